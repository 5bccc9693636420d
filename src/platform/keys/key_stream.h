#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/keys/key_decoder.h"

namespace platform {

// Keys from a descriptor: bytes are read in blocks, as many as have arrived,
// and decoded only as far as the next input, so that a flood of bytes waits
// in the descriptor rather than as keys in memory.
class key_stream {
 public:
  explicit key_stream(key_decoder_options options) : decoder_(options) {}

  // The next input from the bytes read so far; nullopt when they complete no further one.
  std::optional<std::string> next_input();

  enum class read_outcome {
    bytes,        // a block came
    nothing_yet,  // none has arrived (or the read was interrupted)
    end,          // the end of the input, or an error
  };
  // One read of what has arrived, once next_input() found nothing more in the
  // bytes read before. Blocks on a descriptor that blocks and has nothing.
  read_outcome read_from(int descriptor);

  // A lone ESC, or part of a character, waits for what follows: see key_decoder.
  bool waiting_for_more() const { return decoder_.waiting_for_more(); }
  void time_out() { decoder_.time_out(inputs_); }

  // Drops the inputs in the bytes read so far; the key in progress gives none.
  void discard();

 private:
  key_decoder decoder_;
  decoded_inputs inputs_;
  std::array<uint8_t, 4096> block_{};
  size_t next_ = 0;
  size_t filled_ = 0;
};

}  // namespace platform
