#include "platform/escape_sequence.h"

#include <string_view>

#include "platform/keys.h"

namespace platform {
namespace {

// Longer parameters than this are no cursor key's; the rest is still read.
constexpr size_t longest_parameters = 8;

// The bytes of a control sequence (ECMA-48): parameters 0x30 to 0x3F and
// intermediates 0x20 to 0x2F, ended by a final byte 0x40 to 0x7E.
bool is_final(int byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool is_inner(int byte) {
  return byte >= 0x20 && byte <= 0x3F;
}

// The modifier in a key's parameters as xterm numbers it: 1 for none, 2 for
// Shift, more with Alt, Ctrl or Meta; 0 when the parameters are no modifier.
// CSI carries it as "1;m", SS3 as "m".
int modifier_of(int introducer, std::string_view parameters) {
  if (parameters.empty()) return 1;
  if (introducer == '[') {
    if (!parameters.starts_with("1;")) return 0;
    parameters.remove_prefix(2);
  }
  if (parameters.empty() || parameters.size() > 3) return 0;
  int modifier = 0;
  for (const char digit : parameters) {
    if (digit < '0' || digit > '9') return 0;
    modifier = modifier * 10 + (digit - '0');
  }
  return modifier;
}

std::string key_for_sequence(int introducer, std::string_view parameters, int final_byte) {
  const int modifier = modifier_of(introducer, parameters);
  // With Ctrl or Alt a key gives nothing that a question of the converter takes.
  if (modifier != 1 && modifier != 2) return {};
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

escape_reading read_escape_sequence(const std::function<int()>& next_byte) {
  const int introducer = next_byte();
  if (introducer != '[' && introducer != 'O') return {false, {}, introducer};
  int byte = next_byte();
  if (introducer == '[' && byte == '[') {
    next_byte();  // the Linux console's F1 to F5: ESC [ [ A to ESC [ [ E
    return {true, {}, -1};
  }
  if (introducer == '[' && byte == 'M') {
    // An X10 mouse report: button, column and row follow as raw bytes.
    for (int left = 3; left > 0 && next_byte() >= 0; --left) {
    }
    return {true, {}, -1};
  }
  std::string parameters;
  bool too_long = false;
  for (;; byte = next_byte()) {
    if (byte < 0) return {true, {}, -1};  // cut off: nothing of it is a key
    if (is_final(byte)) {
      return {true, too_long ? std::string() : key_for_sequence(introducer, parameters, byte), -1};
    }
    if (!is_inner(byte)) return {true, {}, byte};  // broken off: the byte is a key of its own
    if (parameters.size() < longest_parameters) {
      parameters += static_cast<char>(byte);
    } else {
      too_long = true;
    }
  }
}

}  // namespace platform
