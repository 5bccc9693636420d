#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "model/track_list.h"

// The bytes of the image's file-system header: a directory of 16 entries of
// 16 bytes (magic, 14 track slots, the pointer to the track records), then one
// 32-byte record per track slot, up to `data_start`. Multi-byte numbers are
// 24-bit big-endian.

using entry_bytes = std::array<uint8_t, 16>;
using record_bytes = std::array<uint8_t, 32>;

inline constexpr int32_t entry_size = 16;
inline constexpr int32_t record_size = 32;
inline constexpr int32_t trackinfos_entry_offset = 240;
inline constexpr int32_t first_record_offset = 256;

// Where slot `number` (1 to max_tracks) of the directory and its record lie.
constexpr int32_t track_entry_offset(int number) {
  return entry_size * number;
}
constexpr int32_t track_info_offset(int number) {
  return first_record_offset + record_size * (number - 1);
}

// A number made into one byte: rounded to nearest, ties to even; nullopt when
// the result lies outside 0 to 255 (the caller reports that).
std::optional<uint8_t> byte_form(double value);

// The 24-bit big-endian form of x, most significant byte first. The high part
// is split off in double precision, the middle and low parts in single
// precision; for 0 to 16777215 every step is exact, so the bytes are those of
// x shifted. nullopt when a part has no byte form: x negative or 16777216 or more.
std::optional<std::array<uint8_t, 3>> split_24bit(int32_t x);

// "ZELTORIN03REUFS" and the byte 15.
entry_bytes magic_entry();
// "reserved entry" and two blanks: a slot without a track.
entry_bytes reserved_entry();
// "TRACKINFOS", then the offset (256) and the length (448) of all 14 records.
entry_bytes trackinfos_entry();
// "TRACK " + two_digits(number) + two blanks + start offset + stored size.
// nullopt when either field has no 24-bit form.
std::optional<entry_bytes> track_entry(int number, int32_t start_offset, int32_t stored_size);

// 128 x video_standard + 64 x (channels - 1) + the code of the stored form,
// in single precision, rounded to an integer. A 4-bit track has code 2
// whatever its format; an 8-bit one the mode code of its format (1 + 4 x the
// key's number, 4 more for "4" and "5", 15 for "3"), or 1 for a key outside
// the five formats. Odd inputs (0 channels, say) give values outside 0 to 255,
// which the caller must check; values beyond +-1e9 come back as +-1e9, NaN as -1.
int mode_byte(float video_standard, float channels, float bit_depth,
              const std::string& format_choice);

// 16 x whole thousands of the rate + its hundreds digit, in single precision.
// Rates of 16000 Hz or more give values above 255, which the caller must check.
int rate_code(float sample_rate);

// The track's record: to_screen_codes(title, title_width), mode byte,
// bit-depth byte (4 for a 4-bit track, else 8) and rate code. nullopt when
// the mode byte or the rate code has no byte form.
std::optional<record_bytes> track_info(const track& t, float video_standard);
