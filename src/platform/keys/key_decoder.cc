#include "platform/keys/key_decoder.h"

#include <string_view>

#include "platform/keys/keys.h"
#include "platform/screen/cp437.h"

namespace platform {
namespace {

constexpr uint8_t escape = 0x1B;

// The bytes of a control sequence (ECMA-48): parameters 0x30 to 0x3F and
// intermediates 0x20 to 0x2F, ended by a final byte 0x40 to 0x7E.
bool is_final(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool is_inner(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}

// The modifier in a key's parameters as xterm numbers it: 1 for none, 2 for
// Shift, more with Alt, Ctrl or Meta; 0 when the parameters are no modifier.
// CSI carries it as "1;m", SS3 as "m".
int modifier_of(uint8_t introducer, std::string_view parameters) {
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

std::string key_for_sequence(uint8_t introducer, std::string_view parameters, uint8_t final_byte) {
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
    default:
      break;
  }
  if (introducer != 'O') return {};
  // The keypad in application mode: Enter, and the digits 0 to 9 as p to y.
  if (final_byte == 'M') return key_enter;
  if (final_byte >= 'p' && final_byte <= 'y')
    return std::string(1, static_cast<char>(final_byte - 'p' + '0'));
  return {};
}

}  // namespace

void key_decoder::feed(uint8_t byte, decoded_inputs& inputs) {
  const bool after_return = after_return_;
  after_return_ = false;
  switch (state_) {
    case state::ground:
      return ground(byte, after_return, inputs);
    case state::escape:
      return after_escape(byte, inputs);
    case state::escape_timed_out:
      if (byte == '[' || byte == 'O') {
        // The rest of a key whose ESC counted already (or was forgotten): none of it answers.
        if (fate_ == fate::its_own) fate_ = fate::answers_nothing;
        return open_sequence(byte);
      }
      fate_ = fate::its_own;
      state_ = state::ground;
      return ground(byte, false, inputs);
    case state::control_start:
      return control_start(byte, inputs);
    case state::parameters:
      return parameter(byte, inputs);
    case state::console_key:
      return emit({}, inputs);
    case state::mouse_bytes:
      if (--raw_bytes_left_ == 0) emit({}, inputs);
      return;
    case state::character:
      return continue_character(byte, inputs);
  }
}

bool key_decoder::waiting_for_more() const {
  return state_ == state::escape || state_ == state::character;
}

void key_decoder::time_out(decoded_inputs& inputs) {
  if (state_ == state::escape) {
    emit("\x1b", inputs);
    state_ = state::escape_timed_out;
  } else if (state_ == state::character) {
    emit({}, inputs);
  }
}

void key_decoder::forget_pending() {
  if (state_ == state::escape) state_ = state::escape_timed_out;
  if (state_ != state::ground) fate_ = fate::no_input;
}

void key_decoder::ground(uint8_t byte, bool after_return, decoded_inputs& inputs) {
  if (byte == escape) {
    state_ = state::escape;
    return;
  }
  if (byte == '\n' && after_return && options_.cr_lf_is_one_enter) return;
  if (byte == '\r' || byte == '\n') {
    after_return_ = byte == '\r';
    return emit(key_enter, inputs);
  }
  if (byte < 0x80 || options_.characters == key_characters::bytes) {
    return emit(key_for_byte(byte), inputs);
  }
  if (options_.characters == key_characters::ascii) return emit({}, inputs);
  start_character(byte, inputs);
}

void key_decoder::after_escape(uint8_t byte, decoded_inputs& inputs) {
  if (byte == '[' || byte == 'O') return open_sequence(byte);
  if (options_.escape_is_alt) {
    // Alt with a key: the whole key, a sequence or a character, answers nothing.
    fate_ = fate::answers_nothing;
    if (byte == escape) return;
  } else if (byte == escape) {
    return;  // the first ESC was a lone one; this one may start a sequence
  }
  state_ = state::ground;
  ground(byte, false, inputs);
}

void key_decoder::open_sequence(uint8_t introducer) {
  introducer_ = introducer;
  parameter_count_ = 0;
  parameters_overlong_ = false;
  state_ = introducer == '[' ? state::control_start : state::parameters;
}

void key_decoder::control_start(uint8_t byte, decoded_inputs& inputs) {
  if (byte == '[') {
    state_ = state::console_key;  // the Linux console's F1 to F5: ESC [ [ A to ESC [ [ E
    return;
  }
  if (byte == 'M') {
    // An X10 mouse report: button, column and row follow as raw bytes.
    state_ = state::mouse_bytes;
    raw_bytes_left_ = 3;
    return;
  }
  state_ = state::parameters;
  parameter(byte, inputs);
}

void key_decoder::parameter(uint8_t byte, decoded_inputs& inputs) {
  if (is_inner(byte)) {
    if (parameter_count_ < parameters_.size()) {
      parameters_[parameter_count_++] = static_cast<char>(byte);
    } else {
      parameters_overlong_ = true;  // dropped whole, still read up to its final byte
    }
    return;
  }
  if (is_final(byte)) {
    if (parameters_overlong_) return emit({}, inputs);
    return emit(key_for_sequence(introducer_, {parameters_.data(), parameter_count_}, byte),
                inputs);
  }
  // No sequence holds this byte: the sequence broke off, the byte is a key of its own.
  emit({}, inputs);
  ground(byte, false, inputs);
}

void key_decoder::start_character(uint8_t lead, decoded_inputs& inputs) {
  // The lead byte tells the length; the first continuation byte's range rules
  // out overlong forms, surrogates and characters past U+10FFFF.
  next_lowest_ = 0x80;
  next_highest_ = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuation_left_ = 1;
    character_ = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuation_left_ = 2;
    character_ = lead & 0x0F;
    if (lead == 0xE0) next_lowest_ = 0xA0;
    if (lead == 0xED) next_highest_ = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuation_left_ = 3;
    character_ = lead & 0x07;
    if (lead == 0xF0) next_lowest_ = 0x90;
    if (lead == 0xF4) next_highest_ = 0x8F;
  } else {
    return emit({}, inputs);  // a continuation byte astray, or no UTF-8 byte at all
  }
  state_ = state::character;
}

void key_decoder::continue_character(uint8_t byte, decoded_inputs& inputs) {
  if (byte < next_lowest_ || byte > next_highest_) {
    // The character broke off: it answers nothing, the byte counts on its own.
    emit({}, inputs);
    return ground(byte, false, inputs);
  }
  character_ = (character_ << 6) | (byte & 0x3F);
  next_lowest_ = 0x80;
  next_highest_ = 0xBF;
  if (--continuation_left_ > 0) return;
  const std::optional<uint8_t> glyph_byte = cp437_byte_for(character_);
  emit(glyph_byte ? std::string(1, static_cast<char>(*glyph_byte)) : std::string(), inputs);
}

std::string key_decoder::key_for_byte(uint8_t byte) const {
  if (options_.characters != key_characters::bytes) {
    if (byte == 0x7F) return "\b";  // what most terminals send for Backspace
    if (byte == 0) return {};       // a lone zero byte would read as a scan-code prefix
  }
  return std::string(1, static_cast<char>(byte));
}

void key_decoder::emit(const std::string& key, decoded_inputs& inputs) {
  if (fate_ == fate::its_own) inputs.push_back(key);
  if (fate_ == fate::answers_nothing) inputs.emplace_back();
  fate_ = fate::its_own;
  state_ = state::ground;
}

}  // namespace platform
