#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

// Every field sits at its offset in a canonical 44-byte header; no chunks are walked.
inline constexpr size_t wav_header_size = 44;
using wav_header_bytes = std::span<const uint8_t, wav_header_size>;

inline constexpr float pal = 0;
inline constexpr float ntsc = 1;
// In the order the messages list them; stereo is refused at the first rate of each.
inline constexpr std::array<float, 4> pal_rates = {15638, 11728, 7819, 5864};
inline constexpr std::array<float, 2> ntsc_rates = {15734, 7867};

// Why a header is refused, in the order of its tests; the first four and the
// last two share one message.
enum class wav_fault {
  no_riff_tag,
  no_wave_format,
  format_size,
  compressed,
  too_many_channels,
  pal_rate,
  ntsc_rate,
  pal_stereo_rate,
  ntsc_stereo_rate,
  not_eight_bits,
  no_data_chunk,
  no_channels,
};

// What an accepted header gives its track.
struct wav_properties {
  uint32_t data_size = 0;  // unsigned: a size of 2^31 or more is too long rather than negative
  float channels = 0;
  float sample_rate = 0;
  float bit_depth = 0;
  float video_standard = pal;  // for this file and every later one

  bool operator==(const wav_properties&) const = default;
};

using wav_header_result = std::variant<wav_properties, wav_fault>;

// Tests a header in the fixed order and gives its track's properties or its
// first fault. The first file decides the video standard: NTSC when its rate
// is an NTSC rate, else `video_standard` as it stands; later files are held
// to `video_standard`. Prints nothing and ends nothing.
wav_header_result parse_wav_header(wav_header_bytes header, float video_standard, bool first_file);

// The data size at offset 40, whatever the other fields hold.
uint32_t header_data_size(wav_header_bytes header);
