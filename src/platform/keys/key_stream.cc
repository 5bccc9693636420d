/*
 * Bridges a descriptor and key_decoder. read_from refills a fixed 4096-byte block only after every
 * byte of the last one has been decoded, and next_input decodes it lazily, stopping as soon as one
 * input is complete.
 */
#include "platform/keys/key_stream.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

std::optional<std::string> key_stream::next_input() {
  while (inputs_.empty() && next_ < filled_) decoder_.feed(block_[next_++], inputs_);
  if (inputs_.empty()) return std::nullopt;
  std::string input = std::move(inputs_.front());
  inputs_.pop_front();
  return input;
}

key_stream::read_outcome key_stream::read_from(int descriptor) {
  // Refilling now would overwrite bytes not yet decoded.
  if (next_ < filled_) return read_outcome::bytes;  // still undecoded: nothing is read
  const ssize_t got = ::read(descriptor, block_.data(), block_.size());
  if (got > 0) {
    next_ = 0;
    filled_ = static_cast<size_t>(got);
    return read_outcome::bytes;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
    return read_outcome::nothing_yet;
  }
  return read_outcome::end;
}

void key_stream::discard() {
  while (next_ < filled_) decoder_.feed(block_[next_++], inputs_);
  inputs_.clear();
  decoder_.forget_pending();
}

}  // namespace platform
