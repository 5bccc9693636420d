/*
 * Keeps a table of open POSIX file descriptors indexed by handle and carries out each file
 * operation on it, turning errno into an error_number and a place string that names the operation
 * and the path. Opening converts "\" to "/" through native_path, opens the file, turns away
 * directories after fstat, and appends an open_file whose vector index becomes the handle. Every
 * later call goes through find, which refuses handles out of range or already closed, so such a
 * handle gives bad_file_name_or_number. Closing only marks the descriptor -1 and leaves the entry
 * in place, so handle numbers are never reused. Interrupted reads, writes, truncation and hole
 * punching are retried.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// A bare name counts as lying in an existing folder. Otherwise the part before the last slash is
// stat'ed, "/" for a path such as "/a.wav", and it must be a directory.
bool parent_directory_exists(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;
  const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat info {};
  return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// ENOENT becomes file_not_found only when the file is not being created and its folder exists.
// With O_CREAT a missing file would have been made, so ENOENT points at the folder. Any errno not
// listed, EISDIR included, is a general access error.
error_number error_for_open(int error, const std::string& path, bool creates) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return error_number::permission_denied;
    case ENOTDIR:
      return error_number::path_not_found;
    case ENOENT:
      if (creates || !parent_directory_exists(path)) return error_number::path_not_found;
      return error_number::file_not_found;
    default:
      return error_number::path_file_access_error;
  }
}

// Errors of pread, pwrite, ftruncate and fallocate: only EACCES and EPERM are told apart, and
// every other errno is a general access error.
error_number error_for_transfer(int error) {
  return error == EACCES || error == EPERM ? error_number::permission_denied
                                           : error_number::path_file_access_error;
}

// Extended bytes read back as zero without being written. Gives errno, or 0.
int extend(int descriptor, int64_t length) {
  // Retried only on EINTR. Any other errno goes back to the caller unchanged.
  while (::ftruncate(descriptor, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// The first `count` bytes read back as zero; their blocks are given back. Gives errno, or 0.
int punch_hole(int descriptor, int64_t count) {
  // FALLOC_FL_KEEP_SIZE keeps the file's length, so only bytes 0 to count-1 become a hole.
  // EOPNOTSUPP or ENOSYS comes back where holes are not supported, and zero_fill then writes zeros
  // instead.
  while (::fallocate(descriptor, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0,
                     static_cast<off_t>(count)) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// The operation "read_at" and the path a/b.wav give: read_at "a/b.wav".
std::string place(const char* operation, const std::string& path) {
  return std::string(operation) + " \"" + path + "\"";
}

}  // namespace

// The final return catches a value that matches none of the enumerators, which the switch then
// leaves unmatched.
const char* error_message(error_number number) {
  switch (number) {
    case error_number::illegal_function_call:
      return "Illegal function call";
    case error_number::bad_file_name_or_number:
      return "Bad file name or number";
    case error_number::file_not_found:
      return "File not found";
    case error_number::permission_denied:
      return "Permission denied";
    case error_number::path_file_access_error:
      return "Path/File access error";
    case error_number::path_not_found:
      return "Path not found";
  }
  return "Unknown error";
}

// Only separators change: dir\a.wav becomes dir/a.wav.
std::string file_table::native_path(const std::string& path) {
  std::string native = path;
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

// Both paths are converted and stat'ed, which follows links. They match when device and inode
// agree, so two spellings or a hard link of one file compare equal. A path that cannot be stat'ed
// matches nothing.
bool file_table::same_file(const std::string& first, const std::string& second) {
  struct stat first_info {};
  struct stat second_info {};
  return ::stat(native_path(first).c_str(), &first_info) == 0 &&
         ::stat(native_path(second).c_str(), &second_info) == 0 &&
         first_info.st_dev == second_info.st_dev && first_info.st_ino == second_info.st_ino;
}

std::optional<file_failure> file_table::open_for_reading(const std::string& path,
                                                         file_handle& handle) {
  // Set first so that the caller sees no_file after any failure.
  handle = no_file;
  const std::string native = native_path(path);
  const int descriptor = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    // false: the file is not created, so ENOENT is examined further to tell a missing file from a
    // missing folder.
    return file_failure{error_for_open(errno, native, false), place("open_for_reading", native)};
  }
  struct stat info {};
  // A directory can be opened read only, so it is turned away here. Its descriptor is closed first
  // so that it does not leak.
  if (::fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(descriptor);
    return file_failure{error_number::path_file_access_error, place("open_for_reading", native)};
  }
  // A read-only entry. Its handle is its index in files_.
  handle = add({descriptor, native, true, false});
  return std::nullopt;
}

std::optional<file_failure> file_table::open_for_update(const std::string& path,
                                                        file_handle& handle) {
  handle = no_file;
  const std::string native = native_path(path);
  // Read and write; failing that read only, then write only, each created when missing.
  struct attempt {
    int flags;
    bool readable;
    bool writable;
  };
  // Holds the errno of the first failed attempt, so the report gives the reason for the strongest
  // mode that failed rather than the reason for a later fallback.
  int first_error = 0;
  for (const attempt& mode : {attempt{O_RDWR, true, true}, attempt{O_RDONLY, true, false},
                              attempt{O_WRONLY, false, true}}) {
    // O_CREAT with mode 0666, reduced by the umask. Without O_TRUNC an existing file keeps its
    // bytes.
    const int descriptor = ::open(native.c_str(), mode.flags | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      struct stat info {};
      // A descriptor that names a directory is closed and counts as EISDIR, and the next mode is
      // tried.
      if (::fstat(descriptor, &info) == 0 && !S_ISDIR(info.st_mode)) {
        handle = add({descriptor, native, mode.readable, mode.writable});
        return std::nullopt;
      }
      ::close(descriptor);
      // An earlier errno is kept. EISDIR only fills in when nothing failed before.
      first_error = first_error ? first_error : EISDIR;
      continue;
    }
    if (!first_error) first_error = errno;
  }
  // true: ENOENT is reported as path_not_found without looking at the folder. For example, three
  // EACCES failures give permission_denied.
  return file_failure{error_for_open(first_error, native, true), place("open_for_update", native)};
}

std::optional<file_failure> file_table::read_at(file_handle handle, int64_t offset,
                                                std::span<uint8_t> buffer) {
  open_file* file = find(handle);
  if (!file) return file_failure{error_number::bad_file_name_or_number, "read_at"};
  // A write-only handle or a negative offset is refused before anything is read.
  if (!file->readable || offset < 0) {
    return file_failure{error_number::path_file_access_error, place("read_at", file->path)};
  }
  size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t got = ::pread(file->descriptor, buffer.data() + filled, buffer.size() - filled,
                                static_cast<off_t>(offset + static_cast<int64_t>(filled)));
    // Interrupted by a signal, so the same pread is made again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return file_failure{error_for_transfer(errno), place("read_at", file->path)};
    // 0 marks the end of file. For example, a 10-byte file read at offset 6 into 8 bytes gets 4
    // file bytes, and the fill below adds 4 zeros.
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(filled), buffer.end(), uint8_t{0});
  return std::nullopt;
}

std::optional<file_failure> file_table::write_at(file_handle handle, int64_t offset,
                                                 std::span<const uint8_t> bytes) {
  open_file* file = find(handle);
  if (!file) return file_failure{error_number::bad_file_name_or_number, "write_at"};
  if (!file->writable || offset < 0) {
    return file_failure{error_number::path_file_access_error, place("write_at", file->path)};
  }
  // pwrite writes at absolute offsets and leaves the file position alone. A short write carries on
  // from offset+written.
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = ::pwrite(file->descriptor, bytes.data() + written, bytes.size() - written,
                                 static_cast<off_t>(offset + static_cast<int64_t>(written)));
    if (put < 0 && errno == EINTR) continue;
    // A full disk or a file size limit shows as a short write followed by an error.
    if (put <= 0) {
      // A zero return makes no progress, so it is reported as an access error instead of looping.
      return file_failure{
          put < 0 ? error_for_transfer(errno) : error_number::path_file_access_error,
          place("write_at", file->path)};
    }
    written += static_cast<size_t>(put);
  }
  return std::nullopt;
}

// The length comes from fstat on the open descriptor. On failure, length keeps its old value.
std::optional<file_failure> file_table::file_length(file_handle handle, int64_t& length) {
  open_file* file = find(handle);
  if (!file) return file_failure{error_number::bad_file_name_or_number, "file_length"};
  struct stat info {};
  if (::fstat(file->descriptor, &info) != 0) {
    return file_failure{error_number::path_file_access_error, place("file_length", file->path)};
  }
  length = info.st_size;
  return std::nullopt;
}

std::optional<file_failure> file_table::zero_fill(file_handle handle, int64_t length) {
  open_file* file = find(handle);
  if (!file) return file_failure{error_number::bad_file_name_or_number, "zero_fill"};
  const std::string where = place("zero_fill", file->path);
  if (!file->writable || length < 0)
    return file_failure{error_number::path_file_access_error, where};
  struct stat info {};
  if (::fstat(file->descriptor, &info) != 0) {
    return file_failure{error_number::path_file_access_error, where};
  }
  // The file only grows. A file longer than length is not shortened, so the bytes past length are
  // kept.
  if (info.st_size < length) {
    if (const int error = extend(file->descriptor, length)) {
      return file_failure{error_for_transfer(error), where};
    }
  }
  // These bytes existed before and must turn to zero. A 100-byte file with length 40 gives 40.
  // With length 300 the file grows to 300, the extension already reads as zero, and only the first
  // 100 need zeroing.
  const int64_t old_bytes = std::min<int64_t>(info.st_size, length);
  // An empty file, or length 0, leaves nothing to clear.
  if (old_bytes == 0) return std::nullopt;
  const int error = punch_hole(file->descriptor, old_bytes);
  if (error == 0) return std::nullopt;
  // Only EOPNOTSUPP and ENOSYS lead to the fallback. Any other error is reported.
  if (error != EOPNOTSUPP && error != ENOSYS) return file_failure{error_for_transfer(error), where};
  // No holes on this file system: the old bytes are overwritten.
  static constexpr std::array<uint8_t, 65536> zeros{};
  // The zeros are written in 65536-byte chunks, the last one shorter. For example, 150000 old
  // bytes give writes of 65536, 65536 and 18928.
  for (int64_t offset = 0; offset < old_bytes; offset += int64_t{zeros.size()}) {
    const auto count = std::min<int64_t>(int64_t{zeros.size()}, old_bytes - offset);
    const auto failure =
        write_at(handle, offset, std::span(zeros.data(), static_cast<size_t>(count)));
    // The failure keeps write_at's number but names zero_fill as its place.
    if (failure) return file_failure{failure->number, where};
  }
  return std::nullopt;
}

// The entry stays in files_ with descriptor -1, so find refuses the handle from now on and the
// number is not handed out again.
void file_table::close_file(file_handle handle) {
  open_file* file = find(handle);
  if (!file) return;
  ::close(file->descriptor);
  file->descriptor = -1;
}

// Entries that are already closed are skipped, so calling this after close_file, or twice, closes
// no descriptor twice. The destructor calls it.
void file_table::close_all() {
  for (open_file& file : files_) {
    if (file.descriptor >= 0) ::close(file.descriptor);
    file.descriptor = -1;
  }
}

// Handles are vector indices, handed out in order from 0.
file_handle file_table::add(open_file file) {
  files_.push_back(std::move(file));
  return static_cast<file_handle>(files_.size() - 1);
}

// Null for a negative handle, one past the table, or a closed entry. The pointer is valid only
// until the next add, which may move the vector's storage.
file_table::open_file* file_table::find(file_handle handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= files_.size()) return nullptr;
  open_file& file = files_[static_cast<size_t>(handle)];
  return file.descriptor >= 0 ? &file : nullptr;
}

}  // namespace platform
