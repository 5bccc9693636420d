#include "platform/pipe_keys.h"

#include "platform/escape_sequence.h"
#include "platform/keys.h"

namespace platform {
namespace {

constexpr int escape = 0x1B;

}  // namespace

std::string pipe_key_decoder::next_key() {
  while (true) {
    const int byte = take();
    if (byte < 0) return {};
    const bool after_return = after_return_;
    after_return_ = byte == '\r';
    if (byte == '\n' && after_return) continue;  // the second half of CR LF
    if (byte == '\r' || byte == '\n') return key_enter;
    if (byte != escape) return std::string(1, static_cast<char>(byte));
    // With no timing to tell them apart, an ESC that starts no sequence is
    // taken for a lone ESC, and what follows it for a key of its own.
    escape_reading reading = read_escape_sequence([this] { return take(); });
    if (reading.left_over >= 0) put_back(reading.left_over);
    if (!reading.key.empty()) return reading.key;
  }
}

int pipe_key_decoder::take() {
  if (pushed_back_ >= 0) {
    const int byte = pushed_back_;
    pushed_back_ = -1;
    return byte;
  }
  return read_byte_();
}

}  // namespace platform
