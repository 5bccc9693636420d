#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/files/folder_table.h"

namespace platform {

// The system calls the file table makes. Tests replace some of them to show
// how the table meets failures the real system rarely gives on demand.
struct system_calls {
  int (*openat)(int folder, const char* path, int flags, mode_t mode);
  int (*fstatat)(int folder, const char* path, struct stat* info, int flags);
  int (*close)(int descriptor);
  int (*fstat)(int descriptor, struct stat* info);
  int (*flock)(int descriptor, int operation);
  ssize_t (*pread)(int descriptor, void* buffer, size_t size, off_t offset);
  ssize_t (*pwrite)(int descriptor, const void* bytes, size_t size, off_t offset);
  int (*ftruncate)(int descriptor, off_t length);
  int (*fallocate)(int descriptor, int mode, off_t offset, off_t length);
};
const system_calls& posix_system_calls();

// Open files by handle, on the POSIX file system. Paths are turned from the
// converter's "\" into "/" here; a path that begins with a folder's token is
// opened from that folder's descriptor, and an error box shows real paths
// only (see folder_table.h). Inputs must be regular files and are opened
// without waiting on one that is not; the image is never opened through a
// link and is locked against a second run while it is open. A call that a
// signal interrupted is made again.
class file_table final : public file_system {
 public:
  // Relative paths from the folders of `folders`, which outlives the table.
  explicit file_table(const folder_table& folders, const system_calls& calls = posix_system_calls())
      : folders_(folders), calls_(calls) {}
  // From a folder table of its own, which holds the start folder.
  explicit file_table(const system_calls& calls = posix_system_calls())
      : own_folders_(std::make_unique<folder_table>()), folders_(*own_folders_), calls_(calls) {}
  file_table(const file_table&) = delete;
  file_table& operator=(const file_table&) = delete;
  ~file_table() override { close_all(); }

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
    int descriptor = -1;
    std::string path;  // as an error box shows it
    bool readable = false;
    bool writable = false;
  };
  static std::string native_path(const std::string& path);
  // Opens the path with the flags (and the mode for a file it creates).
  int open_path(const std::string& native, int flags, mode_t mode) const;
  bool parent_directory_exists(const std::string& native) const;
  bool is_regular_file(int descriptor) const;
  bool locked_by_another(int descriptor) const;
  file_handle add(open_file file);
  open_file* find(file_handle handle);

  std::unique_ptr<folder_table> own_folders_;
  const folder_table& folders_;
  system_calls calls_;
  std::vector<open_file> files_;
  // Where read_at gathers a read before it touches the caller's buffer.
  std::vector<uint8_t> gathered_;
};

}  // namespace platform
