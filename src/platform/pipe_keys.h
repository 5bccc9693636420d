#pragma once

#include <functional>
#include <string>

namespace platform {

// Keys from a byte stream that a terminal may have typed: each escape
// sequence (ESC [ ... and ESC O ...) is read whole, so that none of its bytes
// counts as a key. The cursor keys, also with Shift, Ctrl or Alt, are cursor
// keys and ESC O M (the keypad's Enter) is Enter; every other sequence, and
// an ESC that starts none, gives nothing. CR, LF and CR LF are one Enter each.
class pipe_key_decoder {
 public:
  // read_byte returns the next byte, or -1 at the end of the stream.
  explicit pipe_key_decoder(std::function<int()> read_byte) : read_byte_(std::move(read_byte)) {}

  // The next key; empty at the end of the stream.
  std::string next_key();

 private:
  int take();
  void put_back(int byte) { pushed_back_ = byte; }
  // After an ESC: the key of the sequence, or empty when it gives none.
  std::string escape_sequence();

  std::function<int()> read_byte_;
  int pushed_back_ = -1;
  bool after_return_ = false;
};

}  // namespace platform
