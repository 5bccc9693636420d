/*
 * Implements file_table, a file_system over POSIX. Every system call goes through the calls_
 * table, and posix_system_calls supplies the real functions. Every path is converted to "/" and
 * handed to folders_.locate, which gives a folder descriptor and a remainder for openat and
 * fstatat. Opening uses O_NONBLOCK and keeps only regular files, and updates also take an
 * exclusive flock. The entry's index in files_ becomes the handle. Reads, writes, truncation and
 * hole punching go through retried, which repeats calls interrupted by signals. Closing leaves the
 * entry with descriptor -1, so a handle number is never reused.
 */
#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

namespace platform {
namespace {

// openat takes its mode through a variadic parameter. This wrapper gives it the fixed
// four-parameter form that the table stores.
int open_file_descriptor(int folder, const char* path, int flags, mode_t mode) {
  return ::openat(folder, path, flags, mode);
}

// Errors common to both kinds of open: EROFS joins the permission errors, and ENOTDIR means a part
// of the path is not a folder.
error_number error_for_access(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return error_number::permission_denied;
    case ENOTDIR:
      return error_number::path_not_found;
    default:
      return error_number::path_file_access_error;
  }
}

// The folder's existence matters only for ENOENT: a missing file in an existing folder is
// file_not_found, and otherwise it is path_not_found.
error_number error_for_reading(int error, bool parent_directory_exists) {
  if (error != ENOENT) return error_for_access(error);
  return parent_directory_exists ? error_number::file_not_found : error_number::path_not_found;
}

// The errno of the first failed attempt of open_for_update, read against that open's O_CREAT and
// O_NOFOLLOW.
error_number error_for_update(int error) {
  switch (error) {
    case ENOENT:  // the file is created when missing, so its folder is
      return error_number::path_not_found;
    case ELOOP:   // a link under the image's name
    case EISDIR:  // a folder under the image's name
    case ENXIO:   // a socket (or a device without its driver) under the image's name
      return error_number::permission_denied;
    default:
      return error_for_access(error);
  }
}

error_number error_for_transfer(int error) {
  return error == EACCES || error == EPERM ? error_number::permission_denied
                                           : error_number::path_file_access_error;
}

// Makes the call again for as long as a signal interrupts it.
template <typename system_call>
auto retried(system_call call) {
  while (true) {
    const auto result = call();
    // Hands back the first result that is not negative, or the first failure whose errno is not
    // EINTR, with errno left for the caller to read.
    if (result >= 0 || errno != EINTR) return result;
  }
}

// Extended bytes read back as zero without being written. Gives errno, or 0.
int extend(const system_calls& calls, int descriptor, int64_t length) {
  // errno is read after retried returns, and still holds the error of the last failing call.
  return retried([&] { return calls.ftruncate(descriptor, static_cast<off_t>(length)); }) == 0
             ? 0
             : errno;
}

// The first `count` bytes read back as zero; their blocks are given back. Gives errno, or 0.
int punch_hole(const system_calls& calls, int descriptor, int64_t count) {
  return retried([&] {
           // FALLOC_FL_KEEP_SIZE leaves the length alone. EOPNOTSUPP or ENOSYS tells zero_fill to
           // overwrite the bytes instead.
           return calls.fallocate(descriptor, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0,
                                  static_cast<off_t>(count));
         }) == 0
             ? 0
             : errno;
}

}  // namespace

const system_calls& posix_system_calls() {
  // A function-local static: built on the first call, after which every call returns the same
  // table.
  static const system_calls calls{.openat = open_file_descriptor,
                                  .fstatat = ::fstatat,
                                  .close = ::close,
                                  .fstat = ::fstat,
                                  .flock = ::flock,
                                  .pread = ::pread,
                                  .pwrite = ::pwrite,
                                  .ftruncate = ::ftruncate,
                                  .fallocate = ::fallocate};
  return calls;
}

std::string file_table::native_path(const std::string& path) {
  std::string native = path;
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

// folders_.locate gives a folder descriptor and the part of the path below it. When it fails, with
// folder -1, its error is put in errno, so callers read errno just as they would after a failed
// openat.
int file_table::open_path(const std::string& native, int flags, mode_t mode) const {
  const folder_table::location where = folders_.locate(native);
  if (where.folder == -1) {
    errno = where.error;
    return -1;
  }
  return retried([&] { return calls_.openat(where.folder, where.rest.c_str(), flags, mode); });
}

bool file_table::parent_directory_exists(const std::string& native) const {
  const size_t slash = native.find_last_of('/');
  // A path without a slash gives false.
  if (slash == std::string::npos) return false;
  // The folder part keeps its trailing slash, so a/b/c.wav locates "a/b/". What locate gives must
  // then be fstatat'ed as a directory.
  const folder_table::location where = folders_.locate(native.substr(0, slash + 1));
  struct stat info {};
  return where.folder != -1 && calls_.fstatat(where.folder, where.rest.c_str(), &info, 0) == 0 &&
         S_ISDIR(info.st_mode);
}

std::string file_table::place(std::string_view operation, const std::string& path) const {
  // The failure quotes the path as folders_.shown_path gives it for the converted path, not as
  // typed.
  return failure_place(operation, folders_.shown_path(native_path(path)));
}

bool file_table::same_file(const std::string& first, const std::string& second) const {
  const folder_table::location first_place = folders_.locate(native_path(first));
  const folder_table::location second_place = folders_.locate(native_path(second));
  struct stat first_info {};
  struct stat second_info {};
  // Flags 0 make fstatat follow links. Device and inode must agree, and a path that locate cannot
  // resolve matches nothing.
  return first_place.folder != -1 && second_place.folder != -1 &&
         calls_.fstatat(first_place.folder, first_place.rest.c_str(), &first_info, 0) == 0 &&
         calls_.fstatat(second_place.folder, second_place.rest.c_str(), &second_info, 0) == 0 &&
         first_info.st_dev == second_info.st_dev && first_info.st_ino == second_info.st_ino;
}

std::optional<file_failure> file_table::open_for_reading(const std::string& path,
                                                         file_handle& handle) {
  // Set first so that the caller sees no_file after any failure.
  handle = no_file;
  const std::string native = native_path(path);
  // Without waiting: opening a FIFO would otherwise hold the run until a writer came.
  const int descriptor = open_path(native, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (descriptor < 0) {
    // Saved at once, because parent_directory_exists makes further calls that may change errno.
    const int error = errno;
    return file_failure{error_for_reading(error, parent_directory_exists(native)),
                        place("open_for_reading", path)};
  }
  // O_NONBLOCK changes nothing for a regular file, and nothing else is read.
  if (!is_regular_file(descriptor)) {
    // FIFOs, devices, sockets and directories are refused. The descriptor is closed first so that
    // it does not leak.
    calls_.close(descriptor);
    return file_failure{error_number::path_file_access_error, place("open_for_reading", path)};
  }
  // The entry keeps the shown path, which the failures of later operations on this handle quote.
  handle = add({descriptor, folders_.shown_path(native), true, false});
  return std::nullopt;
}

std::optional<file_failure> file_table::open_for_update(const std::string& path,
                                                        file_handle& handle) {
  handle = no_file;
  const std::string native = native_path(path);
  struct attempt {
    int flags;
    bool readable;
    bool writable;
  };
  // Never through a link, which would put the image wherever the link points.
  const int always = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // Only the first errno is kept, so the report gives why the strongest mode failed.
  int first_error = 0;
  // The loop stops at the first descriptor obtained. A file that only O_RDONLY could open comes
  // back readable but not writable.
  for (const attempt& mode : {attempt{O_RDWR, true, true}, attempt{O_RDONLY, true, false},
                              attempt{O_WRONLY, false, true}}) {
    const int descriptor = open_path(native, mode.flags | always, 0666);
    if (descriptor < 0) {
      if (!first_error) first_error = errno;
      continue;
    }
    if (!is_regular_file(descriptor)) {
      calls_.close(descriptor);
      // A file that is not regular ends the loop at once, without trying the weaker modes.
      return file_failure{error_number::permission_denied, place("open_for_update", path)};
    }
    if (locked_by_another(descriptor)) {
      calls_.close(descriptor);
      // Another run holding the lock gives permission_denied, with " (in use)" added to the place.
      return file_failure{error_number::permission_denied,
                          place("open_for_update", path) + " (in use)"};
    }
    // The exclusive lock taken in locked_by_another stays with this descriptor until it is closed.
    handle = add({descriptor, folders_.shown_path(native), mode.readable, mode.writable});
    return std::nullopt;
  }
  // Reached only when all three opens failed.
  return file_failure{error_for_update(first_error), place("open_for_update", path)};
}

std::optional<file_failure> file_table::read_at(file_handle handle, int64_t offset,
                                                std::span<uint8_t> buffer) {
  // Read aside and copied over only once the whole read went through.
  gathered_.resize(buffer.size());
  // gathered_ is resized to the buffer's size on each call. On failure the caller's buffer is
  // untouched.
  if (auto failure = read_into_spare(handle, offset, gathered_)) return failure;
  // The copy happens only after the whole read succeeded.
  std::copy(gathered_.begin(), gathered_.end(), buffer.begin());
  return std::nullopt;
}

std::optional<file_failure> file_table::read_into_spare(file_handle handle, int64_t offset,
                                                        std::span<uint8_t> buffer) {
  open_file* file = find(handle);
  // Failures name read_at, since read_at reaches this path as well.
  if (!file) return file_failure{error_number::bad_file_name_or_number, "read_at"};
  if (!file->readable || offset < 0) {
    return file_failure{error_number::path_file_access_error, failure_place("read_at", file->path)};
  }
  size_t filled = 0;
  while (filled < buffer.size()) {
    // Interrupted preads are repeated. A short read carries on at offset+filled.
    const ssize_t got = retried([&] {
      return calls_.pread(file->descriptor, buffer.data() + filled, buffer.size() - filled,
                          static_cast<off_t>(offset + static_cast<int64_t>(filled)));
    });
    if (got < 0)
      return file_failure{error_for_transfer(errno), failure_place("read_at", file->path)};
    // End of file. For example, a 10-byte file read at offset 6 into 8 bytes gets 4 file bytes and
    // 4 zeros.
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
    return file_failure{error_number::path_file_access_error,
                        failure_place("write_at", file->path)};
  }
  size_t written = 0;
  while (written < bytes.size()) {
    // pwrite writes at absolute offsets and leaves the file position alone. A short write carries
    // on from offset+written.
    const ssize_t put = retried([&] {
      return calls_.pwrite(file->descriptor, bytes.data() + written, bytes.size() - written,
                           static_cast<off_t>(offset + static_cast<int64_t>(written)));
    });
    // A full disk or a file size limit shows as a short write followed by an error.
    if (put <= 0) {
      // A zero return makes no progress, so it is reported as an access error instead of looping.
      return file_failure{
          put < 0 ? error_for_transfer(errno) : error_number::path_file_access_error,
          failure_place("write_at", file->path)};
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
  if (calls_.fstat(file->descriptor, &info) != 0) {
    return file_failure{error_number::path_file_access_error,
                        failure_place("file_length", file->path)};
  }
  length = info.st_size;
  return std::nullopt;
}

std::optional<file_failure> file_table::zero_fill(file_handle handle, int64_t length) {
  open_file* file = find(handle);
  if (!file) return file_failure{error_number::bad_file_name_or_number, "zero_fill"};
  const std::string where = failure_place("zero_fill", file->path);
  if (!file->writable || length < 0)
    return file_failure{error_number::path_file_access_error, where};
  struct stat info {};
  if (calls_.fstat(file->descriptor, &info) != 0) {
    return file_failure{error_number::path_file_access_error, where};
  }
  // The file only grows, so the bytes past length are kept.
  if (info.st_size < length) {
    if (const int error = extend(calls_, file->descriptor, length)) {
      return file_failure{error_for_transfer(error), where};
    }
  }
  // A 100-byte file with length 300 grows to 300, the extension already reads as zero, and only
  // the first 100 bytes need clearing. With length 40, 40 bytes do.
  const int64_t old_bytes = std::min<int64_t>(info.st_size, length);
  if (old_bytes == 0) return std::nullopt;
  const int error = punch_hole(calls_, file->descriptor, old_bytes);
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

std::optional<file_failure> file_table::close_file(file_handle handle) {
  open_file* file = find(handle);
  // A handle that is unknown or already closed is no failure.
  if (!file) return std::nullopt;
  // The descriptor is released whatever close says, also after EINTR: closing
  // it again could close a file opened since.
  const int descriptor = std::exchange(file->descriptor, -1);
  // Other errors are reported, but the entry is already marked closed, so find refuses the handle
  // either way and its number is not reused.
  if (calls_.close(descriptor) != 0 && errno != EINTR) {
    return file_failure{error_for_transfer(errno), failure_place("close_file", file->path)};
  }
  return std::nullopt;
}

void file_table::close_all() {
  for (open_file& file : files_) {
    // Results of close are not looked at here.
    if (file.descriptor >= 0) calls_.close(file.descriptor);
    file.descriptor = -1;
  }
}

bool file_table::is_regular_file(int descriptor) const {
  struct stat info {};
  // S_ISREG, not merely "not a directory", so FIFOs, devices and sockets are refused too.
  return calls_.fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
}

// A run holds its image locked while it is open, so that a second run cannot
// write into it. A file system without locks lets the run go on unlocked.
bool file_table::locked_by_another(int descriptor) const {
  // LOCK_NB makes flock fail at once with EWOULDBLOCK when the lock is held through another open
  // of the file, which includes another open in this process. Any other failure, such as a file
  // system without locks, counts as not locked.
  return retried([&] { return calls_.flock(descriptor, LOCK_EX | LOCK_NB); }) != 0 &&
         errno == EWOULDBLOCK;
}

file_handle file_table::add(open_file file) {
  // Handles are vector indices, handed out in order from 0.
  files_.push_back(std::move(file));
  return static_cast<file_handle>(files_.size() - 1);
}

file_table::open_file* file_table::find(file_handle handle) {
  // Null for a negative handle, one past the table, or a closed entry. The pointer is valid only
  // until the next add, which may move the vector's storage.
  if (handle < 0 || static_cast<size_t>(handle) >= files_.size()) return nullptr;
  open_file& file = files_[static_cast<size_t>(handle)];
  return file.descriptor >= 0 ? &file : nullptr;
}

}  // namespace platform
