// Fuzzes the WAV header parser on its own: no files, no screen, no image block,
// so a process runs hundreds of thousands of inputs a second.
//
// Input layout:
//   byte 0     bit 0 set: the first file of the run; bit 1 set: NTSC so far
//   the rest   the header: cut to 44 bytes, or filled up with zeros as the
//              read of a short file leaves it
//
// Besides the sanitizers' checks, every result must keep the promises the
// later phases rely on.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <variant>

#include "wav/wav_header.h"

namespace {

void require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "wav_header_fuzzer: broken promise: %s\n", promise);
  std::abort();
}

bool holds_text(std::span<const uint8_t> bytes, size_t offset, std::string_view text) {
  return std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char wanted, uint8_t byte) { return static_cast<uint8_t>(wanted) == byte; });
}

template <size_t n>
bool is_one_of(float rate, const std::array<float, n>& rates) {
  return std::find(rates.begin(), rates.end(), rate) != rates.end();
}

void check_accepted(const wav_properties& p, wav_header_bytes header, float standard_before,
                    bool first_file) {
  require(p.channels == 1 || p.channels == 2, "one or two channels");
  require(p.bit_depth == 8, "8 bits per sample");
  require(p.data_size == header_data_size(header), "the data size from offset 40");
  const float implied = first_file && is_one_of(p.sample_rate, ntsc_rates) ? ntsc : standard_before;
  require(p.video_standard == implied, "only the first file changes the standard");
  if (p.video_standard == pal) {
    require(is_one_of(p.sample_rate, pal_rates), "a PAL rate under PAL");
    require(p.channels == 1 || p.sample_rate != pal_rates[0], "no stereo at 15638 Hz");
  } else {
    require(is_one_of(p.sample_rate, ntsc_rates), "an NTSC rate under NTSC");
    require(p.channels == 1 || p.sample_rate != ntsc_rates[0], "no stereo at 15734 Hz");
  }
  require(holds_text(header, 0, "RIFF") && holds_text(header, 8, "WAVEfmt ") && header[16] == 16 &&
              holds_text(header, 36, "data"),
          "the canonical tags");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool first_file = (data[0] & 1) != 0;
  const float standard_before = (data[0] & 2) != 0 ? ntsc : pal;
  std::array<uint8_t, wav_header_size> bytes{};
  std::copy_n(data + 1, std::min(size - 1, wav_header_size), bytes.begin());
  const wav_header_bytes header(bytes);

  const wav_header_result result = parse_wav_header(header, standard_before, first_file);
  require(parse_wav_header(header, standard_before, first_file) == result, "the same answer twice");
  if (const auto* accepted = std::get_if<wav_properties>(&result)) {
    check_accepted(*accepted, header, standard_before, first_file);
  } else {
    const bool riff = holds_text(header, 0, "RIFF");
    require(riff == (std::get<wav_fault>(result) != wav_fault::no_riff_tag),
            "the RIFF fault exactly when the tag is missing");
  }
  return 0;
}
