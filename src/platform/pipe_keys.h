#pragma once

#include <functional>
#include <string>

namespace platform {

// Keys from a byte stream that a terminal may have typed: each escape
// sequence is read whole (see escape_sequence.h), so that none of its bytes
// counts as a key; an ESC that starts none gives nothing. CR, LF and CR LF
// are one Enter each.
class pipe_key_decoder {
 public:
  // read_byte returns the next byte, or -1 at the end of the stream.
  explicit pipe_key_decoder(std::function<int()> read_byte) : read_byte_(std::move(read_byte)) {}

  // The next key; empty at the end of the stream.
  std::string next_key();

 private:
  int take();
  void put_back(int byte) { pushed_back_ = byte; }

  std::function<int()> read_byte_;
  int pushed_back_ = -1;
  bool after_return_ = false;
};

}  // namespace platform
