#include "wav/wav_header.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

constexpr size_t riff_offset = 0;
constexpr size_t form_offset = 8;  // "WAVEfmt "
constexpr size_t format_size_offset = 16;
constexpr size_t format_tag_offset = 20;
constexpr size_t channels_offset = 22;
constexpr size_t rate_offset = 24;
constexpr size_t bits_offset = 34;
constexpr size_t data_id_offset = 36;
constexpr size_t data_size_offset = 40;

bool holds_text(wav_header_bytes header, size_t offset, std::string_view text) {
  return std::equal(text.begin(), text.end(), header.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char wanted, uint8_t byte) { return static_cast<uint8_t>(wanted) == byte; });
}

uint32_t little_endian(wav_header_bytes header, size_t offset, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | header[offset + static_cast<size_t>(i)];
  return value;
}

// Exact equality: a rate one hertz off is refused like any other.
bool is_one_of(float rate, std::span<const float> rates) {
  return std::find(rates.begin(), rates.end(), rate) != rates.end();
}

// The rate tests come before the bits test, so a 16-bit file at an unknown rate
// is refused for its rate.
std::optional<wav_fault> rate_fault(const wav_properties& p) {
  if (p.video_standard == pal && !is_one_of(p.sample_rate, pal_rates)) return wav_fault::pal_rate;
  if (p.video_standard == ntsc && !is_one_of(p.sample_rate, ntsc_rates)) {
    return wav_fault::ntsc_rate;
  }
  if (p.video_standard == pal && p.channels == 2 && p.sample_rate == pal_rates[0]) {
    return wav_fault::pal_stereo_rate;
  }
  if (p.video_standard == ntsc && p.channels == 2 && p.sample_rate == ntsc_rates[0]) {
    return wav_fault::ntsc_stereo_rate;
  }
  return std::nullopt;
}

}  // namespace

wav_header_result parse_wav_header(wav_header_bytes header, float video_standard, bool first_file) {
  wav_properties p;
  if (!holds_text(header, riff_offset, "RIFF")) return wav_fault::no_riff_tag;
  p.data_size = header_data_size(header);
  if (!holds_text(header, form_offset, "WAVEfmt ")) return wav_fault::no_wave_format;
  // Only the lowest byte of the format chunk's size is looked at.
  if (header[format_size_offset] != 16) return wav_fault::format_size;
  if (little_endian(header, format_tag_offset, 2) != 1) return wav_fault::compressed;
  p.channels = static_cast<float>(little_endian(header, channels_offset, 2));
  if (p.channels > 2) return wav_fault::too_many_channels;
  p.sample_rate = static_cast<float>(static_cast<int32_t>(little_endian(header, rate_offset, 4)));
  p.video_standard = first_file && is_one_of(p.sample_rate, ntsc_rates) ? ntsc : video_standard;
  if (const std::optional<wav_fault> fault = rate_fault(p)) return *fault;
  p.bit_depth = static_cast<float>(little_endian(header, bits_offset, 2));
  if (p.bit_depth != 8) return wav_fault::not_eight_bits;
  // Samples are read from offset 44, so the data chunk must begin at 36; a
  // track without channels has nothing to play. Both come last so that every
  // other fault keeps its precedence.
  if (!holds_text(header, data_id_offset, "data")) return wav_fault::no_data_chunk;
  if (p.channels == 0) return wav_fault::no_channels;
  return p;
}

uint32_t header_data_size(wav_header_bytes header) {
  return little_endian(header, data_size_offset, 4);
}
