// Throughput of the conversion kernels over one block of 10000 positions, the
// size the track conversion works in, in input bytes per second; and the
// once-per-track cost of building their pair tables.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "conversion/encode_block.h"
#include "conversion/mahoney_tables.h"

namespace {

constexpr size_t block_size = 10000;

// A block of varied samples, so the lookups do not all hit one entry.
std::vector<uint8_t> sample_block() {
  std::vector<uint8_t> samples(block_size);
  uint32_t state = 12345;
  for (uint8_t& sample : samples) {
    state = state * 1103515245u + 12345u;
    sample = static_cast<uint8_t>(state >> 24);
  }
  return samples;
}

void run_eight_bit(benchmark::State& state, const byte_column& first, const byte_column& second) {
  const std::vector<uint8_t> samples = sample_block();
  std::vector<uint8_t> out(block_size);
  eight_bit_pairs pairs;
  fill_pairs(pairs, first, second);
  for (auto _ : state) {
    encode_eight_bit(samples, pairs, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * block_size);
}

void eight_bit_mono(benchmark::State& state) {
  run_eight_bit(state, mahoney_6581_256, mahoney_6581_256);
}
BENCHMARK(eight_bit_mono);

void eight_bit_stereo(benchmark::State& state) {
  run_eight_bit(state, mahoney_6581_128, mahoney_8580_128);
}
BENCHMARK(eight_bit_stereo);

void four_bit(benchmark::State& state) {
  const std::vector<uint8_t> samples = sample_block();
  std::vector<uint8_t> out(block_size / 2);
  four_bit_pairs pairs;
  fill_pairs(pairs, nibble_table);
  for (auto _ : state) {
    encode_four_bit(samples, pairs, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * block_size);
}
BENCHMARK(four_bit);

// Once per track, before its first block.
void eight_bit_pair_table(benchmark::State& state) {
  eight_bit_pairs pairs;
  for (auto _ : state) {
    fill_pairs(pairs, mahoney_6581_64, mahoney_8580_64);
    benchmark::DoNotOptimize(pairs.bytes.data());
  }
}
BENCHMARK(eight_bit_pair_table);

void four_bit_pair_table(benchmark::State& state) {
  four_bit_pairs pairs;
  for (auto _ : state) {
    fill_pairs(pairs, nibble_table);
    benchmark::DoNotOptimize(pairs.bytes.data());
  }
}
BENCHMARK(four_bit_pair_table);

}  // namespace
