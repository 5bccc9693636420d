// Fuzzes the argument split and the WAV header checks together: every input
// runs the whole program on the virtual front end, with the files it names
// in a scratch folder of their own.
//
// Input layout:
//   byte 0          answers to the error boxes: bit i answers box i + 1
//                   (1 = Yes); a ninth box is answered No
//   up to "\n"      the argument text, appended to the folder's path (in the
//                   program's "\" form); empty means no argument text at all
//   the rest        up to four file contents, separated by file_separator,
//                   written as a.wav, b.wav, c.wav and d.wav
//
// No keys are scripted, so a run that passes the intake ends at the first key
// the program waits for, and no run ever writes an image.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "run/run_program.h"
#include "support/virtual_front_end.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view file_separator = "\n==file==\n";
constexpr size_t max_files = 4;
constexpr int answer_bits = 8;

struct fuzz_folder {
  fs::path root;
  fs::path inputs;              // root/in/, where the files are written
  std::string argument_prefix;  // inputs as the argument text shows it
};

[[noreturn]] void give_up(const char* why) {
  std::fprintf(stderr, "intake_fuzzer: %s\n", why);
  std::abort();
}

fuzz_folder make_folder() {
  std::string pattern = (fs::temp_directory_path() / "zeltorin_fuzz_XXXXXX").string();
  if (!::mkdtemp(pattern.data())) give_up("cannot make a scratch folder");
  // The split treats these characters as separators; the folder's own path must hold none.
  if (pattern.find_first_of(".: \\") != std::string::npos) give_up("temporary path unsuitable");
  fuzz_folder folder{pattern, fs::path(pattern) / "in", {}};
  fs::create_directory(folder.inputs);
  std::string prefix = folder.inputs.string() + "/";
  for (char& c : prefix) c = c == '/' ? '\\' : c;
  folder.argument_prefix = prefix;
  return folder;
}

const fuzz_folder& folder() {
  static const fuzz_folder made = make_folder();
  return made;
}

struct fuzz_case {
  std::vector<bool> answers;
  std::string arguments;
  std::vector<std::string> files;
};

fuzz_case split_input(std::string_view input) {
  fuzz_case parts;
  if (input.empty()) return parts;
  const auto answers = static_cast<uint8_t>(input.front());
  input.remove_prefix(1);
  for (int bit = 0; bit < answer_bits; ++bit) parts.answers.push_back((answers >> bit & 1) != 0);
  const size_t line_end = input.find('\n');
  parts.arguments = std::string(input.substr(0, line_end));
  if (line_end == std::string_view::npos) return parts;
  input.remove_prefix(line_end + 1);
  while (parts.files.size() < max_files) {
    const size_t separator = input.find(file_separator);
    parts.files.emplace_back(input.substr(0, separator));
    if (separator == std::string_view::npos) break;
    input.remove_prefix(separator + file_separator.size());
  }
  return parts;
}

// Every path the split forms is the folder's path followed by text from the
// argument, so a ".." component is the only way out of the folder.
std::string confined(std::string text) {
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '.' && text[i - 1] == '.') text[i] = '_';
  }
  return text;
}

std::string file_name(size_t index) {
  return std::string(1, static_cast<char>('a' + index)) + ".wav";
}

void write_inputs(const std::vector<std::string>& files) {
  fs::remove_all(folder().inputs);
  fs::create_directory(folder().inputs);
  for (size_t i = 0; i < files.size(); ++i) {
    std::ofstream out(folder().inputs / file_name(i), std::ios::binary);
    out.write(files[i].data(), static_cast<std::streamsize>(files[i].size()));
  }
}

std::string read_back(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t entries_in(const fs::path& directory) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(directory), {}));
}

// Input files are only ever read: none is created, changed or removed.
void check_inputs_untouched(const std::vector<std::string>& files) {
  if (entries_in(folder().root) != 1 || entries_in(folder().inputs) != files.size()) {
    give_up("a file was created or removed");
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (read_back(folder().inputs / file_name(i)) != files[i]) give_up("an input file changed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder();
  // Registered after the folder exists, so it runs before the folder's record is destroyed.
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(folder().root, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_case parts = split_input(std::string_view(reinterpret_cast<const char*>(data), size));
  write_inputs(parts.files);
  platform::virtual_front_end front;
  front.script_answers(parts.answers);
  const std::string arguments = parts.arguments.empty()
                                    ? std::string()
                                    : folder().argument_prefix + confined(parts.arguments);
  run_program(front, arguments);
  check_inputs_untouched(parts.files);
  return 0;
}
