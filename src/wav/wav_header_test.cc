/*
 * Checks parse_wav_header against one table of cases: accepted headers with the properties they
 * give, each fault alone, and pairs of faults where the earlier test must win. Headers are built
 * from wav_fields by make_wav, then bent with patched or with_byte to make exactly one field
 * wrong. Each case is run through parse, which views the first 44 bytes of the vector as the
 * fixed-size header span.
 */
#include "wav/wav_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "support/virtual_run.h"

namespace {

using bytes = std::vector<uint8_t>;
using test_support::wav_fields;

bytes header(wav_fields fields) {
  return test_support::make_wav(fields, 0);
}
// Writes the text's characters without a terminator. The file is taken by value, so `good` stays
// unchanged for later cases; offset plus text length must stay within the file.
bytes patched(bytes file, size_t offset, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) file[offset + i] = static_cast<uint8_t>(text[i]);
  return file;
}
// For example, with_byte(good, 17, 1) turns the format chunk size 16 into 16 + 256 = 272, which is
// still accepted because the parser reads only the lowest byte.
bytes with_byte(bytes file, size_t offset, uint8_t value) {
  file[offset] = value;
  return file;
}

// The vector must hold at least wav_header_size bytes; any bytes past 44 are not looked at.
wav_header_result parse(const bytes& file, float video_standard, bool first_file) {
  return parse_wav_header(wav_header_bytes(file.data(), wav_header_size), video_standard,
                          first_file);
}

enum class position { first, later };

// `expected` holds either the properties or the fault, so a single comparison checks both which
// alternative came back and its value.
struct parse_case {
  const char* name;
  bytes file;
  float video_standard;  // as it stands before the file
  position file_position;
  wav_header_result expected;
};

// Bit depth is fixed at 8 because any other depth is refused with not_eight_bits.
wav_properties props(uint32_t size, float channels, float rate, float standard) {
  return {.data_size = size,
          .channels = channels,
          .sample_rate = rate,
          .bit_depth = 8,
          .video_standard = standard};
}

TEST(wav_header, gives_the_properties_or_the_first_fault_in_test_order) {
  using enum wav_fault;
  using enum position;
  // As the first case shows, the default fields give an accepted mono 8-bit header at 15638 Hz
  // under PAL.
  const bytes good = header({.data_size = 100000});
  // Precedence cases pair a fault with a later one. For example, 15638 + 65536 = 81174 is refused
  // for its rate, which shows that all four rate bytes are read. Zero channels at 15639 gives
  // pal_rate because the channel count of zero is tested last.
  const std::vector<parse_case> cases = {
      // Accepted headers.
      {"mono at 15638", good, pal, first, props(100000, 1, 15638, pal)},
      {"stereo at 11728, later", header({.channels = 2, .sample_rate = 11728, .data_size = 9}), pal,
       later, props(9, 2, 11728, pal)},
      {"15734 as first file sets NTSC", header({.sample_rate = 15734, .data_size = 5}), pal, first,
       props(5, 1, 15734, ntsc)},
      {"stereo 7867 as first file sets NTSC",
       header({.channels = 2, .sample_rate = 7867, .data_size = 5}), pal, first,
       props(5, 2, 7867, ntsc)},
      {"15734 later under NTSC", header({.sample_rate = 15734, .data_size = 5}), ntsc, later,
       props(5, 1, 15734, ntsc)},
      {"a PAL first file keeps PAL", header({.sample_rate = 5864, .data_size = 5}), pal, first,
       props(5, 1, 5864, pal)},
      {"format chunk size 272", with_byte(good, 17, 1), pal, first, props(100000, 1, 15638, pal)},
      {"the largest size", header({.data_size = 4294967295}), pal, later,
       props(4294967295, 1, 15638, pal)},
      // Each fault alone.
      {"not RIFF", patched(good, 0, "RIFX"), pal, first, no_riff_tag},
      {"all zero", bytes(44), pal, first, no_riff_tag},
      {"RIFF and zeros", patched(bytes(44), 0, "RIFF"), pal, first, no_wave_format},
      {"no WAVEfmt", patched(good, 8, "WAVEfmt_"), pal, first, no_wave_format},
      {"format chunk of 18", header({.format_size = 18}), pal, first, format_size},
      {"format tag 3", header({.format_tag = 3}), pal, first, compressed},
      {"3 channels", header({.channels = 3}), pal, first, too_many_channels},
      {"22050 Hz", header({.sample_rate = 22050}), pal, first, pal_rate},
      {"one hertz above", header({.sample_rate = 15639}), pal, first, pal_rate},
      {"rate with upper bytes set", header({.sample_rate = 15638 + 65536}), pal, first, pal_rate},
      {"15734 later under PAL", header({.sample_rate = 15734}), pal, later, pal_rate},
      {"7867 later under PAL", header({.sample_rate = 7867}), pal, later, pal_rate},
      {"11728 later under NTSC", header({.sample_rate = 11728}), ntsc, later, ntsc_rate},
      {"stereo at 15638", header({.channels = 2}), pal, first, pal_stereo_rate},
      {"stereo at 15734, first", header({.channels = 2, .sample_rate = 15734}), pal, first,
       ntsc_stereo_rate},
      {"stereo at 15734, later", header({.channels = 2, .sample_rate = 15734}), ntsc, later,
       ntsc_stereo_rate},
      {"16 bits at 11728", header({.sample_rate = 11728, .bits = 16}), pal, first, not_eight_bits},
      {"a chunk before the data", patched(good, 36, "LIST"), pal, first, no_data_chunk},
      {"no channels", header({.channels = 0}), pal, first, no_channels},
      // Precedence: the earlier test wins.
      {"not RIFF and compressed", patched(header({.format_tag = 3}), 0, "RIFX"), pal, first,
       no_riff_tag},
      {"no WAVEfmt and 18", patched(header({.format_size = 18}), 8, "WAVEfmX "), pal, first,
       no_wave_format},
      {"18 and compressed", header({.format_tag = 3, .format_size = 18}), pal, first, format_size},
      {"format tag 2 before 6 channels", header({.format_tag = 2, .channels = 6}), pal, first,
       compressed},
      {"6 channels before the rate", header({.channels = 6, .sample_rate = 22050}), pal, first,
       too_many_channels},
      {"16 bits at an unlisted rate", header({.sample_rate = 44100, .bits = 16}), pal, first,
       pal_rate},
      {"stereo at 15638 and 16 bits", header({.channels = 2, .bits = 16}), pal, first,
       pal_stereo_rate},
      {"a chunk before the data of a 16-bit file",
       patched(header({.sample_rate = 11728, .bits = 16}), 36, "LIST"), pal, first, not_eight_bits},
      {"a chunk before the data at 22050", patched(header({.sample_rate = 22050}), 36, "LIST"), pal,
       first, pal_rate},
      {"no channels and no data chunk", patched(header({.channels = 0}), 36, "LIST"), pal, first,
       no_data_chunk},
      {"no channels and 16 bits", header({.channels = 0, .bits = 16}), pal, first, not_eight_bits},
      {"no channels and format tag 2", header({.format_tag = 2, .channels = 0}), pal, first,
       compressed},
      {"no channels at 15639", header({.channels = 0, .sample_rate = 15639}), pal, first, pal_rate},
  };
  for (const parse_case& c : cases) {
    // All cases share one test, so the trace names the case that fails.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse(c.file, c.video_standard, c.file_position == first), c.expected);
  }
}

// The RIFX tag would make parse_wav_header refuse the header, but header_data_size still reads
// offset 40. The value 0x89abcdef is at least 2^31, so the check also shows that it comes back
// unsigned.
TEST(wav_header, data_size_is_read_whatever_the_other_fields_hold) {
  EXPECT_EQ(header_data_size(wav_header_bytes(
                patched(header({.data_size = 0x89abcdef}), 0, "RIFX").data(), wav_header_size)),
            0x89abcdefu);
}

}  // namespace
