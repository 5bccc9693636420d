// How fast the pipe front end reads keys behind a flood of bytes: a control
// sequence 5 MB long, then the keys of a whole run ("\r11x"), from a pipe
// that a writer fills as the program reads. In bytes of input per second.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/pipe/pipe_front_end.h"
#include "platform/screen/text_screen.h"

namespace {

const std::string run_keys = "\r11x";

std::string long_sequence_then_keys() {
  return "\x1b[" + std::string(5'000'000, '1') + "A" + run_keys;
}

void write_all(int descriptor, const std::string& bytes) {
  for (size_t written = 0; written < bytes.size();) {
    const ssize_t put = write(descriptor, bytes.data() + written, bytes.size() - written);
    if (put <= 0) return;
    written += static_cast<size_t>(put);
  }
}

void pipe_keys_after_a_long_sequence(benchmark::State& state) {
  const std::string bytes = long_sequence_then_keys();
  std::FILE* sink = std::fopen("/dev/null", "w");
  if (sink == nullptr) std::abort();
  for (auto _ : state) {
    int ends[2];
    if (pipe(ends) != 0) std::abort();
    std::thread writer([&] {
      write_all(ends[1], bytes);
      close(ends[1]);
    });
    std::string keys;
    {
      platform::pipe_front_end front(ends[0], sink, sink);
      const platform::text_screen screen;
      for (std::string key = front.poll_key(screen); !key.empty(); key = front.poll_key(screen)) {
        keys += key;
      }
    }
    writer.join();
    close(ends[0]);
    if (keys != run_keys) state.SkipWithError("the keys behind the sequence came out wrong");
  }
  std::fclose(sink);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}
BENCHMARK(pipe_keys_after_a_long_sequence)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
