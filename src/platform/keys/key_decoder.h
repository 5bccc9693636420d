#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace platform {

// Inputs as a decoder completes them, oldest first: a key as poll_key returns
// it, or "" for an input that answers nothing (a function key, a mouse report).
using decoded_inputs = std::deque<std::string>;

// What a byte that starts no escape sequence means.
enum class key_characters {
  bytes,  // each byte a key of its own, as a script types it
  ascii,  // a terminal without a UTF-8 locale: a byte from 0x80 on answers nothing
  utf8,   // a terminal with one: a character is its code page 437 byte, if it has one
};

struct key_decoder_options {
  key_characters characters = key_characters::bytes;
  // A terminal sends Alt with a key as an ESC before the key; it answers
  // nothing. Otherwise an ESC that starts no sequence gives nothing, and what
  // follows it is a key of its own.
  bool escape_is_alt = false;
  // CR LF, as a script may end its lines, is one Enter.
  bool cr_lf_is_one_enter = false;
};

// Turns the bytes a terminal sends into the converter's keys, one byte at a
// time, keeping its state between calls (the states of the ECMA-48 parser:
// ground, escape, control sequence, SS3): a key whose bytes arrive apart is
// the same key, and no timer decides what a sequence is.
//
// Once ESC [ or ESC O came, every byte up to the sequence's final byte belongs
// to it, however late; the cursor keys, also with Shift, are cursor keys, the
// keypad's digits and Enter in application mode (ESC O p to y, ESC O M) are
// digits and Enter, every other sequence answers nothing. A sequence is given
// up at a byte that no sequence holds (a control byte, say), which is then a
// key of its own.
class key_decoder {
 public:
  explicit key_decoder(key_decoder_options options) : options_(options) {}

  // Decodes one byte; what it completes goes to the end of `inputs`.
  void feed(uint8_t byte, decoded_inputs& inputs);

  // True while a lone ESC, or the start of a character, waits for what
  // follows: if nothing comes within a short while, call time_out().
  bool waiting_for_more() const;
  // Nothing came: a lone ESC is the key "\x1b" (a [ or O after it still opens
  // a sequence, which then answers nothing); a character cut short answers nothing.
  void time_out(decoded_inputs& inputs);

  // The key in progress gives no input when its remaining bytes come.
  void forget_pending();

 private:
  enum class state {
    ground,
    escape,
    escape_timed_out,
    control_start,  // after ESC [
    parameters,     // of a control sequence or an SS3 one
    console_key,    // the Linux console's ESC [ [ and one byte
    mouse_bytes,    // an X10 mouse report's three raw bytes
    character,      // the continuation bytes of a UTF-8 character
  };
  // What becomes of the key in progress.
  enum class fate { its_own, answers_nothing, no_input };

  void ground(uint8_t byte, bool after_return, decoded_inputs& inputs);
  void after_escape(uint8_t byte, decoded_inputs& inputs);
  void open_sequence(uint8_t introducer);
  void control_start(uint8_t byte, decoded_inputs& inputs);
  void parameter(uint8_t byte, decoded_inputs& inputs);
  void start_character(uint8_t lead, decoded_inputs& inputs);
  void continue_character(uint8_t byte, decoded_inputs& inputs);
  std::string key_for_byte(uint8_t byte) const;
  // Ends the key in progress with `key`, as its fate has it; back to ground.
  void emit(const std::string& key, decoded_inputs& inputs);

  key_decoder_options options_;
  state state_ = state::ground;
  fate fate_ = fate::its_own;
  bool after_return_ = false;

  // Longer parameters than these belong to no key the converter takes.
  static constexpr size_t parameter_room = 16;
  uint8_t introducer_ = 0;
  std::array<char, parameter_room> parameters_{};
  size_t parameter_count_ = 0;
  bool parameters_overlong_ = false;

  int raw_bytes_left_ = 0;

  char32_t character_ = 0;
  int continuation_left_ = 0;
  uint8_t next_lowest_ = 0x80;
  uint8_t next_highest_ = 0xBF;
};

}  // namespace platform
