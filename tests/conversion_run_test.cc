// Whole runs of the real program through the pipe front end: keys on
// standard input, error boxes on standard error, the last screen on standard
// output. The images are checked against bytes worked out here.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "conversion/mahoney_tables.h"
#include "support/process_run.h"
#include "support/traced_run.h"
#include "support/virtual_run.h"

namespace {

using byte_vector = std::vector<uint8_t>;
using test_support::make_wav;
using test_support::process_options;
using test_support::run_program_binary;
using test_support::scratch_folder;
using test_support::wav_spec;

constexpr size_t image_bytes = 16777216;

const std::string cursor_right = "\x1b[C";

byte_vector read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  byte_vector bytes(in ? static_cast<size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

byte_vector ramp(size_t count, unsigned step) {
  byte_vector samples(count);
  for (size_t i = 0; i < count; ++i) samples[i] = static_cast<uint8_t>(i * step + i / 251);
  return samples;
}

// One input file and what its track must become in the image.
struct input_track {
  std::string file_name;
  std::string title;  // letters, digits and blanks only
  uint16_t channels;
  int32_t rate;
  byte_vector samples;
  int bits;                       // as stored
  const conversion_table* left;   // 8 bits: column 0
  const conversion_table* right;  // 8 bits: column 1
  uint8_t mode;
  uint8_t rate_code;
  byte_vector file;  // as written
};

uint8_t screen_code(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 96) : static_cast<uint8_t>(c);
}

uint8_t sample_at(const byte_vector& file, size_t p) {
  return 44 + p < file.size() ? file[44 + p] : 128;
}

byte_vector converted(const input_track& t, size_t size) {
  byte_vector out;
  for (size_t m = 0; m < size; ++m) {
    if (t.bits == 4) {
      out.push_back(static_cast<uint8_t>((sample_at(t.file, 2 * m) & 0xF0) |
                                         (sample_at(t.file, 2 * m + 1) >> 4)));
    } else {
      out.push_back((m % 2 == 1 && t.channels == 2 ? *t.right : *t.left)[sample_at(t.file, m)]);
    }
  }
  return out;
}

void put_text(byte_vector& image, size_t at, const std::string& text) {
  std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}
void put_be24(byte_vector& image, size_t at, size_t value) {
  image[at] = static_cast<uint8_t>(value >> 16);
  image[at + 1] = static_cast<uint8_t>(value >> 8);
  image[at + 2] = static_cast<uint8_t>(value);
}

// The whole image, or only its first `finished` tracks' data.
byte_vector expected_image(const std::vector<input_track>& tracks, size_t finished) {
  byte_vector image(image_bytes, 0);
  put_text(image, 0, "ZELTORIN03REUFS");
  image[15] = 0x0F;
  for (size_t slot = 1; slot <= 14; ++slot) put_text(image, 16 * slot, "reserved entry  ");
  put_text(image, 240, "TRACKINFOS");
  put_be24(image, 250, 256);
  put_be24(image, 253, 448);
  size_t start = 704;
  for (size_t i = 0; i < tracks.size(); ++i) {
    const input_track& t = tracks[i];
    const size_t data_size = t.samples.size();
    const size_t stored = t.bits == 4 ? (data_size + 1) / 2 : data_size;
    const bool aligned =
        i + 1 < tracks.size() && tracks[i + 1].channels == 2 && (start - 704 + stored) % 2 == 1;
    const size_t reserved = stored + (aligned ? 1 : 0);
    put_text(image, 16 * (i + 1),
             std::string(i < 9 ? "TRACK 0" : "TRACK ") + std::to_string(i + 1) + "  ");
    put_be24(image, 16 * (i + 1) + 10, start);
    put_be24(image, 16 * (i + 1) + 13, stored);
    const size_t record = 256 + 32 * i;
    for (size_t c = 0; c < 29; ++c)
      image[record + c] = c < t.title.size() ? screen_code(t.title[c]) : 32;
    image[record + 29] = t.mode;
    image[record + 30] = static_cast<uint8_t>(t.bits);
    image[record + 31] = t.rate_code;
    if (i < finished) {
      const byte_vector data = converted(t, reserved);
      std::copy(data.begin(), data.end(), image.begin() + static_cast<std::ptrdiff_t>(start));
    }
    start += reserved;
  }
  return image;
}

std::vector<std::string> write_inputs(const scratch_folder& folder,
                                      std::vector<input_track>& tracks) {
  std::vector<std::string> arguments;
  for (input_track& t : tracks) {
    wav_spec spec;
    spec.channels = t.channels;
    spec.sample_rate = t.rate;
    t.file = make_wav(spec, t.samples);
    folder.write_file(t.file_name, t.file);
    arguments.push_back(folder.path() + t.file_name);
  }
  return arguments;
}

// A mono track that may be switched, a stereo one behind an odd size, and a
// 4-bit one; answered with cursor right (the switchable track to 4 bits),
// Enter, format 4, table 2 and a key for the closing prompt.
std::vector<input_track> three_tracks() {
  return {
      {"01 Song.wav",
       "Song",
       1,
       11728,
       ramp(30001, 7),
       8,
       &mahoney_6581_128,
       &mahoney_8580_128,
       0x15,
       0xB7,
       {}},
      {"Duet.wav",
       "Duet",
       2,
       11728,
       ramp(20000, 3),
       8,
       &mahoney_6581_128,
       &mahoney_8580_128,
       0x55,
       0xB7,
       {}},
      {"low.wav", "low", 1, 7819, ramp(15001, 5), 4, nullptr, nullptr, 0x02, 0x78, {}},
  };
}
const std::string three_track_keys = cursor_right + "\r42\n";

TEST(conversion_run, whole_run_writes_the_image_byte_for_byte_and_the_closing_lines) {
  scratch_folder folder;
  std::vector<input_track> tracks = three_tracks();
  const std::vector<std::string> arguments = write_inputs(folder, tracks);

  const auto result = run_program_binary(arguments, three_track_keys);

  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  const byte_vector image = read_bytes(folder.path() + "ZELTORIN_6581+8580.reu");
  ASSERT_EQ(image.size(), image_bytes);
  EXPECT_TRUE(image == expected_image(tracks, tracks.size()));
  const std::vector<std::string> rows = result.rows();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[17], "konvertiere Track 1 ...  30001 Bytes konvertiert");
  EXPECT_EQ(rows[18], "konvertiere Track 2 ...  20000 Bytes konvertiert");
  EXPECT_EQ(rows[19], "konvertiere Track 3 ...  7501 Bytes konvertiert");
  EXPECT_EQ(rows[20], "");
  EXPECT_EQ(rows[21], "Konvertieren beendet.");
  EXPECT_EQ(rows[22],
            "Die Datei ZELTORIN_6581+8580.reu kann nun mit ZELTORIN v03 abgespielt werden.");
  EXPECT_EQ(rows[24], "Press any key to continue");
}

TEST(conversion_run, closing_the_window_mid_conversion_keeps_header_finished_tracks_and_zeros) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the system call watch reads x86-64 registers";
#endif
  scratch_folder folder;
  scratch_folder elsewhere;
  std::vector<input_track> tracks = three_tracks();
  const std::vector<std::string> arguments = write_inputs(folder, tracks);

  // The first write into the data area is track 1's; the window closes right after it.
  const auto result =
      test_support::run_until_write_at(arguments, three_track_keys, 704, elsewhere.path());

  ASSERT_TRUE(result.terminated_after_write);
  EXPECT_EQ(result.exit_code, 0);
  const byte_vector image = read_bytes(folder.path() + "ZELTORIN_6581+8580.reu");
  ASSERT_EQ(image.size(), image_bytes);
  EXPECT_TRUE(image == expected_image(tracks, 1));
  EXPECT_EQ(result.out.find("Konvertieren beendet."), std::string::npos);
}

// Only the folder's owner (root) may write there; everyone may read.
void make_read_only_for_others(const scratch_folder& folder) {
  chmod(folder.path().c_str(), 0755);
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    chmod(entry.path().c_str(), 0644);
  }
}

bool holds_only(const scratch_folder& folder, size_t count) {
  const auto files = std::filesystem::directory_iterator(folder.path());
  return static_cast<size_t>(std::distance(begin(files), end(files))) == count;
}

TEST(conversion_run, output_folder_without_write_permission_reports_and_no_ends_the_run) {
  scratch_folder folder;
  scratch_folder elsewhere;
  std::vector<input_track> tracks = {{"one.wav",
                                      "one",
                                      1,
                                      15638,
                                      ramp(5000, 1),
                                      8,
                                      &mahoney_6581_256,
                                      &mahoney_6581_256,
                                      0x05,
                                      0xF6,
                                      {}}};
  const std::vector<std::string> arguments = write_inputs(folder, tracks);
  make_read_only_for_others(folder);
  chmod(elsewhere.path().c_str(), 0777);
  process_options options;
  options.as_nobody = true;
  options.working_directory = elsewhere.path();

  // Format 1, table 1, then No in the error box.
  const auto result = run_program_binary(arguments, "11n", options);

  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.signal, 0);
  const bool refused = result.err.starts_with("Unhandled Error #70\n") ||
                       result.err.starts_with("Unhandled Error #75\n");
  EXPECT_TRUE(refused) << result.err;
  EXPECT_EQ(result.err.find("Unhandled Error #", 1), std::string::npos) << result.err;
  EXPECT_TRUE(holds_only(folder, 1));
  EXPECT_TRUE(holds_only(elsewhere, 0));
  EXPECT_EQ(read_bytes(folder.path() + "one.wav"), tracks[0].file);
}

TEST(conversion_run, failing_writes_are_reported_as_error_75_and_yes_goes_on) {
  scratch_folder folder;
  std::vector<input_track> tracks = {{"big.wav",
                                      "big",
                                      1,
                                      15638,
                                      ramp(2000000, 1),
                                      8,
                                      &mahoney_6581_256,
                                      &mahoney_6581_256,
                                      0x05,
                                      0xF6,
                                      {}}};
  const std::vector<std::string> arguments = write_inputs(folder, tracks);
  process_options options;
  options.file_size_limit = 1 << 20;

  // Format 1, table 1, Yes to the zero image and Yes to the track's data, then the prompt.
  const auto result = run_program_binary(arguments, "11yy\n", options);

  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.signal, 0);
  const std::string box = "Unhandled Error #75\n";
  const size_t first = result.err.find(box);
  ASSERT_NE(first, std::string::npos) << result.err;
  EXPECT_NE(result.err.find(box, first + 1), std::string::npos) << result.err;
  const std::vector<std::string> rows = result.rows();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Konvertieren beendet."), rows.end());
  // What fits under the limit is there: the whole header.
  const byte_vector image = read_bytes(folder.path() + "ZELTORIN_6581.reu");
  ASSERT_GE(image.size(), 704u);
  const byte_vector expected = expected_image(tracks, 0);
  EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 704, image.begin()));
}

}  // namespace
