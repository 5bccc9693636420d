#pragma once

#include <array>
#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/file_system.h"

// Sizes of the image and the track list. Single-precision fields are `float`
// on purpose: their rounding decides sizes and bytes in the image.
// This assert and -ffp-contract=off (no fused multiply-add) make every float
// operation round to float, as those sizes and bytes need.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must be evaluated in float");

inline constexpr int max_tracks = 14;
inline constexpr int title_width = 29;
inline constexpr int32_t image_size = 16777216;
inline constexpr int32_t data_start = 704;
inline constexpr int32_t sample_capacity_bytes = image_size - data_start;  // 16776512
inline constexpr int read_buffer_size = 50000;

struct track {
  std::string base_name;
  std::string extension;
  std::string title;  // exactly title_width characters once split
  float data_size = 0;
  float sample_rate = 0;
  float channels = 0;
  float bit_depth = 0;
  float switchable = 0;
  float play_seconds = 0;
  std::string play_time;
  int32_t stored_size = 0;
  int32_t reserved_size = 0;
  int32_t start_offset = 0;
  std::string format_choice;
  std::string table_choice;
};

struct track_list {
  // Records 1 to 14 are the tracks; record 15 stays empty so that the
  // "channels of the next track" lookup after track 14 reads 0.
  std::array<track, max_tracks + 2> records{};
  float track_count = 0;
  std::string source_directory;
  float video_standard = 0;  // 0 PAL, 1 NTSC
  float switchable_count = 0;
  int64_t minimum_total = 0;  // 64-bit so that huge headers cannot wrap the sum
  int32_t reserved_total = 0;
  int32_t sample_capacity = 0;

  track& operator[](int number) { return records.at(static_cast<size_t>(number)); }
  const track& operator[](int number) const { return records.at(static_cast<size_t>(number)); }
  int count() const { return static_cast<int>(track_count); }
};

// Everything a run keeps from start to end, created in full before the first phase.
struct run_state {
  track_list tracks;
  std::vector<uint8_t> read_buffer = std::vector<uint8_t>(read_buffer_size);
  platform::file_handle output_file = platform::no_file;
  std::string output_name;
  std::string output_suffix;
};
