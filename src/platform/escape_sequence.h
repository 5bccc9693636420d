#pragma once

#include <functional>
#include <string>

namespace platform {

// What followed an ESC that a terminal sent.
struct escape_reading {
  // False when the ESC starts no sequence: a lone ESC, or Alt with a key.
  bool sequence = false;
  // The converter's key for the sequence; empty when it gives none.
  std::string key;
  // A byte that was read but belongs to no sequence (a key of its own), or -1.
  int left_over = -1;
};

// Reads what follows an ESC, one byte at a time from next_byte (-1: no byte
// comes). A control sequence (ESC [ ...), an SS3 sequence (ESC O ...), an X10
// mouse report (ESC [ M and three bytes) and the Linux console's ESC [ [ x are
// read whole, so that none of their bytes counts as a key. The cursor keys,
// also with Shift, are cursor keys, and ESC O M (the keypad's Enter) is Enter;
// with Ctrl or Alt they give nothing, as every other sequence does.
escape_reading read_escape_sequence(const std::function<int()>& next_byte);

}  // namespace platform
