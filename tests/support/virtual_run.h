#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/process/program_exit.h"
#include "platform/screen/text_screen.h"
#include "support/virtual_front_end.h"

namespace test_support {

// One whole run of the converter against the virtual front end.
struct run_outcome {
  platform::end_reason reason;
  platform::text_screen screen;  // the screen when the program ended
  // Rows 1 to 25 as text, trailing blanks removed.
  std::vector<std::string> rows() const;
  std::string row(int number) const { return screen.row_text(number); }
};

run_outcome run_converter_with(platform::virtual_front_end& front, const std::string& arguments);

// A scratch folder of its own for each test, removed afterwards. It is made
// in scratch_root(), whose path holds no dot, blank or colon whatever TMPDIR
// is: see there for the rule that tests follow.
class scratch_folder {
 public:
  scratch_folder();
  ~scratch_folder();
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  const std::string& path() const { return path_; }  // with "/" at its end
  // The path as the converter's argument text shows it ("\" between folders).
  std::string argument_path(const std::string& name) const;
  void write_file(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> read_file(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

// A canonical 44-byte WAV header followed by the samples; fields may be bent
// by the caller afterwards.
struct wav_fields {
  uint16_t format_tag = 1;
  uint16_t channels = 1;
  int32_t sample_rate = 15638;
  uint16_t bits = 8;
  uint8_t format_size = 16;
  // The data size written at offset 40; by default the number of samples.
  int64_t data_size = -1;
};
std::vector<uint8_t> make_wav(const wav_fields& fields, const std::vector<uint8_t>& samples);
std::vector<uint8_t> make_wav(const wav_fields& fields, size_t sample_count);  // a ramp of samples

}  // namespace test_support
