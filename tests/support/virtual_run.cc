/*
 * Runs the converter against a virtual front end and keeps its end reason and final screen. It
 * gives each test its own temporary folder under scratch_root(), and builds WAV byte images whose
 * header fields a test can set to odd values. make_wav writes a fixed 44-byte little-endian header
 * and then appends the samples.
 */
#include "support/virtual_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "run/run_program.h"
#include "support/scratch_root.h"

namespace test_support {

std::vector<std::string> run_outcome::rows() const {
  std::vector<std::string> result;
  for (int row = 1; row <= platform::screen_rows; ++row) result.push_back(screen.row_text(row));
  return result;
}

// The screen is whatever the front end last stored, at finish or at the key prompt. If neither
// ran, it is a default text_screen.
run_outcome run_converter_with(platform::virtual_front_end& front, const std::string& arguments) {
  const platform::end_reason reason = run_program(front, arguments);
  return run_outcome{reason, front.final_screen()};
}

// mkdtemp replaces the trailing XXXXXX in place and creates the folder. If it fails the process
// aborts, since the test has nowhere to work. The trailing "/" lets names be appended directly.
scratch_folder::scratch_folder() {
  std::string pattern = (scratch_root() / "zeltorin_test_XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  path_ = pattern + "/";
}

// Errors are swallowed so the destructor cannot throw.
scratch_folder::~scratch_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// Slashes in the name are converted too. For example, path_ "/s/zeltorin_test_ab12/" with "in.wav"
// gives "\s\zeltorin_test_ab12\in.wav".
std::string scratch_folder::argument_path(const std::string& name) const {
  std::string shown = path_ + name;
  std::replace(shown.begin(), shown.end(), '/', '\\');
  return shown;
}

// trunc makes a second write replace the file rather than extend it.
void scratch_folder::write_file(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(path_ + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A missing file cannot be opened, so the stream yields nothing and the result is an empty vector.
std::vector<uint8_t> scratch_folder::read_file(const std::string& name) const {
  std::ifstream in(path_ + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool scratch_folder::exists(const std::string& name) const {
  return std::filesystem::exists(path_ + name);
}

namespace {
// Writes the low width bytes of value, least significant first, and drops the higher bytes. For
// example, 0x1234 with width 2 gives 34 12.
void put_le(std::vector<uint8_t>& bytes, size_t offset, uint64_t value, int width) {
  for (int i = 0; i < width; ++i)
    bytes[offset + static_cast<size_t>(i)] = (value >> (8 * i)) & 0xFF;
}
void put_text(std::vector<uint8_t>& bytes, size_t offset, const char* text) {
  for (size_t i = 0; text[i]; ++i) bytes[offset + i] = static_cast<uint8_t>(text[i]);
}
}  // namespace

// The RIFF size is 36 plus the data: the whole file minus the 8 bytes of "RIFF" and the size field
// itself.
std::vector<uint8_t> make_wav(const wav_fields& fields, const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> bytes(44);
  put_text(bytes, 0, "RIFF");
  put_le(bytes, 4, 36 + samples.size(), 4);
  put_text(bytes, 8, "WAVEfmt ");
  put_le(bytes, 16, fields.format_size, 4);
  put_le(bytes, 20, fields.format_tag, 2);
  put_le(bytes, 22, fields.channels, 2);
  put_le(bytes, 24, static_cast<uint32_t>(fields.sample_rate), 4);
  // The byte rate is computed in 64 bits before being cut to 4 bytes. With the defaults, 15638 * 1
  // * 8 / 8 = 15638.
  put_le(bytes, 28, static_cast<uint64_t>(fields.sample_rate) * fields.channels * fields.bits / 8,
         4);
  put_le(bytes, 32, static_cast<uint64_t>(fields.channels) * fields.bits / 8, 2);
  put_le(bytes, 34, fields.bits, 2);
  put_text(bytes, 36, "data");
  // A negative data_size (the default -1) writes the real sample count. Any other value is written
  // as given, so the header can claim more or fewer bytes than actually follow.
  put_le(bytes, 40,
         fields.data_size >= 0 ? static_cast<uint64_t>(fields.data_size) : samples.size(), 4);
  bytes.insert(bytes.end(), samples.begin(), samples.end());
  return bytes;
}

std::vector<uint8_t> make_wav(const wav_fields& fields, size_t sample_count) {
  std::vector<uint8_t> samples(sample_count);
  // The ramp wraps at 8 bits: 3, 10, 17 and so on, reaching 255 at i = 36, with i = 37 giving 262
  // - 256 = 6.
  for (size_t i = 0; i < sample_count; ++i) samples[i] = static_cast<uint8_t>(i * 7 + 3);
  return make_wav(fields, samples);
}

}  // namespace test_support
