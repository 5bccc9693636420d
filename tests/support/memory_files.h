#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files/file_system.h"

namespace platform {

enum class file_operation { open, read, write, length, zero_fill, close };

// A failure a test plans: the operation on the file fails with the number
// once `skip` calls of it on that file went through, `times` calls in a row.
struct planned_failure {
  static constexpr int every_time = -1;
  file_operation operation;
  std::string path;  // as the converter names the file
  error_number number;
  int skip = 0;
  int times = 1;
};

// Files in memory, for tests: any open, read, write, length, zero fill or close can be
// made to fail with a chosen error. Paths are kept as the converter writes
// them ("\" between folders); a file's folder exists once a file or the
// folder itself was added.
class memory_file_system final : public file_system {
 public:
  void add_folder(const std::string& path);
  void add_file(const std::string& path, std::vector<uint8_t> bytes);
  void remove_file(const std::string& path);
  void plan_failure(planned_failure failure);
  // A bad sector: every read that touches one of the `count` bytes from
  // `first` fails with error 75, however it is cut.
  void add_bad_bytes(const std::string& path, int64_t first, int64_t count);

  bool exists(const std::string& path) const { return files_.contains(path); }
  // The file's bytes; none for a missing file.
  std::vector<uint8_t> bytes(const std::string& path) const;
  bool is_open(const std::string& path) const;

  std::optional<file_failure> open_for_reading(const std::string& path,
                                               file_handle& handle) override;
  std::optional<file_failure> open_for_update(const std::string& path,
                                              file_handle& handle) override;
  std::optional<file_failure> read_at(file_handle handle, int64_t offset,
                                      std::span<uint8_t> buffer) override;
  std::optional<file_failure> read_into_spare(file_handle handle, int64_t offset,
                                              std::span<uint8_t> buffer) override;
  std::optional<file_failure> write_at(file_handle handle, int64_t offset,
                                       std::span<const uint8_t> bytes) override;
  std::optional<file_failure> file_length(file_handle handle, int64_t& length) override;
  std::optional<file_failure> zero_fill(file_handle handle, int64_t length) override;
  std::optional<file_failure> close_file(file_handle handle) override;
  void close_all() override;

  bool same_file(const std::string& first, const std::string& second) const override;
  std::string place(std::string_view operation, const std::string& path) const override;

 private:
  struct open_file {
    std::string path;
    bool writable = false;
    bool open = false;
  };
  static std::string folder_of(const std::string& path);
  std::optional<file_failure> planned(file_operation operation, std::string_view name,
                                      const std::string& path);
  // The first bad byte that a read of `length` bytes from `offset` touches.
  std::optional<int64_t> first_bad_byte(const std::string& path, int64_t offset,
                                        int64_t length) const;
  std::optional<file_failure> read(file_handle handle, int64_t offset, std::span<uint8_t> buffer,
                                   bool spare);
  open_file* find(file_handle handle);
  file_handle add(const std::string& path, bool writable);

  std::map<std::string, std::vector<uint8_t>> files_;
  std::set<std::string> folders_;
  std::vector<planned_failure> failures_;
  struct bad_bytes {
    std::string path;
    int64_t first;
    int64_t count;
  };
  std::vector<bad_bytes> bad_bytes_;
  std::vector<open_file> handles_;
};

}  // namespace platform
