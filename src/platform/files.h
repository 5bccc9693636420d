#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

using file_handle = int;
inline constexpr file_handle no_file = -1;

// Error numbers and messages that reach error_report.
enum class error_number {
  illegal_function_call = 5,
  bad_file_name_or_number = 52,
  file_not_found = 53,
  permission_denied = 70,
  path_file_access_error = 75,
  path_not_found = 76,
};
const char* error_message(error_number number);

struct file_failure {
  error_number number;
  std::string place;  // the operation and the file it concerned
};

// Open files by handle, on the POSIX file system. Paths arrive as the
// converter writes them ("\" between directories) and are turned back into
// "/" here. Every operation returns the failure it met, if any; it then had no effect.
class file_table {
 public:
  file_table() = default;
  file_table(const file_table&) = delete;
  file_table& operator=(const file_table&) = delete;
  ~file_table() { close_all(); }

  std::optional<file_failure> open_for_reading(const std::string& path, file_handle& handle);
  std::optional<file_failure> open_for_update(const std::string& path, file_handle& handle);
  // Fills the whole buffer; past the end of the file with zero bytes.
  std::optional<file_failure> read_at(file_handle handle, int64_t offset,
                                      std::span<uint8_t> buffer);
  std::optional<file_failure> write_at(file_handle handle, int64_t offset,
                                       std::span<const uint8_t> bytes);
  std::optional<file_failure> file_length(file_handle handle, int64_t& length);
  // Afterwards the file is at least `length` bytes long, its first `length`
  // bytes are zero and the bytes past them are kept. Where the file system
  // allows it nothing is written: the file is extended, and old bytes are
  // released as a hole; otherwise they are overwritten from a small block.
  std::optional<file_failure> zero_fill(file_handle handle, int64_t length);
  // A handle that is not open is left alone.
  void close_file(file_handle handle);
  void close_all();

  static std::string native_path(const std::string& path);
  static bool same_file(const std::string& first, const std::string& second);

 private:
  struct open_file {
    int descriptor = -1;
    std::string path;
    bool readable = false;
    bool writable = false;
  };
  file_handle add(open_file file);
  open_file* find(file_handle handle);

  std::vector<open_file> files_;
};

}  // namespace platform
