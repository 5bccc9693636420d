#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// A file opened by a file_system. Handles are not reused while the file
// system lives, so a handle never names two files.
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

// The place a failure names: the operation and the path in quotes.
std::string failure_place(std::string_view operation, std::string_view path);

// Files as the converter sees them. Paths arrive as the converter writes them
// ("\" between directories). Every operation returns the failure it met, if
// any; it then had no effect. Abstract so that tests can use files in memory.
class file_system {
 public:
  virtual ~file_system() = default;

  // The file must exist and be a regular file.
  virtual std::optional<file_failure> open_for_reading(const std::string& path,
                                                       file_handle& handle) = 0;
  // Read and write, failing that read only, then write only; created when
  // missing, never shortened.
  virtual std::optional<file_failure> open_for_update(const std::string& path,
                                                      file_handle& handle) = 0;
  // Fills the whole buffer; past the end of the file with zero bytes. A read
  // that fails leaves the buffer as it was, also when part of it had come in.
  virtual std::optional<file_failure> read_at(file_handle handle, int64_t offset,
                                              std::span<uint8_t> buffer) = 0;
  // The same for a spare buffer, one the caller drops when the read fails: it
  // may then hold part of the file. Spares the copy that keeping it costs.
  virtual std::optional<file_failure> read_into_spare(file_handle handle, int64_t offset,
                                                      std::span<uint8_t> buffer) = 0;
  // Extends the file when it writes past its end.
  virtual std::optional<file_failure> write_at(file_handle handle, int64_t offset,
                                               std::span<const uint8_t> bytes) = 0;
  virtual std::optional<file_failure> file_length(file_handle handle, int64_t& length) = 0;
  // Afterwards the file is at least `length` bytes long, its first `length`
  // bytes are zero and the bytes past them are kept. Where the file system
  // allows it nothing is written: the file is extended, and old bytes are
  // released as a hole; otherwise they are overwritten from a small block.
  virtual std::optional<file_failure> zero_fill(file_handle handle, int64_t length) = 0;
  // A handle that is not open is left alone. The file is closed even when
  // the close reports a failure (a write that did not reach the disk).
  virtual std::optional<file_failure> close_file(file_handle handle) = 0;
  // Failures are dropped: the program is ending.
  virtual void close_all() = 0;

  // True when both paths name one existing file (also through links).
  virtual bool same_file(const std::string& first, const std::string& second) const = 0;
  // How a failure of the operation on the path names its place.
  virtual std::string place(std::string_view operation, const std::string& path) const = 0;
};

}  // namespace platform
