#include "platform/pipe_keys.h"

#include "platform/keys.h"

namespace platform {
namespace {

constexpr int escape = 0x1B;

// The bytes of a control sequence (ECMA-48): parameters 0x30 to 0x3F and
// intermediates 0x20 to 0x2F, ended by a final byte 0x40 to 0x7E.
bool is_final(int byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool is_inner(int byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
bool is_plain_parameter(int byte) {
  return (byte >= '0' && byte <= '9') || byte == ';';
}

std::string key_for_final(int introducer, int final_byte) {
  switch (final_byte) {
    case 'A':
      return key_up;
    case 'B':
      return key_down;
    case 'C':
      return key_right;
    case 'D':
      return key_left;
    case 'M':
      return introducer == 'O' ? key_enter : std::string();
    default:
      return {};
  }
}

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
    std::string key = escape_sequence();
    if (!key.empty()) return key;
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

std::string pipe_key_decoder::escape_sequence() {
  const int introducer = take();
  if (introducer != '[' && introducer != 'O') {
    put_back(introducer);  // a lone ESC: what follows is a key of its own
    return {};
  }
  // Modifiers come as plain parameters ("1;2" for Shift); anything else marks
  // a sequence that is no key of ours.
  bool plain = true;
  while (true) {
    const int byte = take();
    if (byte < 0) return {};
    if (is_final(byte)) return plain ? key_for_final(introducer, byte) : std::string();
    if (!is_inner(byte)) {
      put_back(byte);  // the sequence broke off: the byte is a key of its own
      return {};
    }
    if (!is_plain_parameter(byte)) plain = false;
  }
}

}  // namespace platform
