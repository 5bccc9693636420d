/*
 * Keeps files as byte vectors keyed by path, and folders as a set of paths ending in a backslash.
 * Each open adds an entry to handles_, and the handle is its index. Entries are never reused:
 * closing only clears their open flag, so a stale handle finds nothing. Before doing any work,
 * every operation asks planned(), which counts the call against each matching planned_failure and
 * may return a failure. Reads also check the bad byte ranges, so a test can make chosen calls fail
 * at chosen places without touching the stored bytes.
 */
#include "support/memory_files.h"

#include <algorithm>
#include <utility>

namespace platform {

std::string memory_file_system::folder_of(const std::string& path) {
  // The folder keeps its trailing backslash, as "\music\f.bin" gives "\music\". A path without a
  // backslash gives the empty string, which the opens treat as a folder that exists.
  const size_t separator = path.find_last_of('\\');
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

void memory_file_system::add_folder(const std::string& path) {
  // Adds the trailing backslash if it is missing, so the entry matches what folder_of gives for
  // files inside the folder.
  folders_.insert(path.ends_with('\\') ? path : path + '\\');
}

void memory_file_system::add_file(const std::string& path, std::vector<uint8_t> bytes) {
  // Adding a file also makes its folder exist.
  folders_.insert(folder_of(path));
  files_[path] = std::move(bytes);
}

void memory_file_system::remove_file(const std::string& path) {
  files_.erase(path);
}

void memory_file_system::plan_failure(planned_failure failure) {
  failures_.push_back(std::move(failure));
}

void memory_file_system::add_bad_bytes(const std::string& path, int64_t first, int64_t count) {
  bad_bytes_.push_back({path, first, count});
}

std::vector<uint8_t> memory_file_system::bytes(const std::string& path) const {
  const auto file = files_.find(path);
  // Returns a copy of the bytes, so later writes do not change what the caller holds.
  return file == files_.end() ? std::vector<uint8_t>() : file->second;
}

bool memory_file_system::is_open(const std::string& path) const {
  return std::any_of(handles_.begin(), handles_.end(),
                     [&](const open_file& file) { return file.open && file.path == path; });
}

std::optional<file_failure> memory_file_system::open_for_reading(const std::string& path,
                                                                 file_handle& handle) {
  // The handle is reset first, so any failure leaves it as no_file.
  handle = no_file;
  // Planned failures come before the real checks, so they also fire for files that are missing.
  if (auto failure = planned(file_operation::open, "open_for_reading", path)) return failure;
  if (!exists(path)) {
    // A missing file in a folder that exists gives file_not_found; a folder that was never added
    // gives path_not_found.
    const bool folder_exists = folder_of(path).empty() || folders_.contains(folder_of(path));
    return file_failure{folder_exists ? error_number::file_not_found : error_number::path_not_found,
                        place("open_for_reading", path)};
  }
  handle = add(path, false);
  return std::nullopt;
}

std::optional<file_failure> memory_file_system::open_for_update(const std::string& path,
                                                                file_handle& handle) {
  handle = no_file;
  if (auto failure = planned(file_operation::open, "open_for_update", path)) return failure;
  if (!folder_of(path).empty() && !folders_.contains(folder_of(path))) {
    return file_failure{error_number::path_not_found, place("open_for_update", path)};
  }
  // An existing file keeps its bytes; a missing one is created empty.
  files_.try_emplace(path);  // created empty when missing, never shortened
  handle = add(path, true);
  return std::nullopt;
}

std::optional<file_failure> memory_file_system::read_at(file_handle handle, int64_t offset,
                                                        std::span<uint8_t> buffer) {
  return read(handle, offset, buffer, false);
}

std::optional<file_failure> memory_file_system::read_into_spare(file_handle handle, int64_t offset,
                                                                std::span<uint8_t> buffer) {
  return read(handle, offset, buffer, true);
}

// A spare buffer keeps what came in before a bad byte, as a real read that
// breaks off does; read_at leaves the buffer alone.
std::optional<file_failure> memory_file_system::read(file_handle handle, int64_t offset,
                                                     std::span<uint8_t> buffer, bool spare) {
  const open_file* file = find(handle);
  if (!file) return file_failure{error_number::bad_file_name_or_number, "read_at"};
  if (auto failure = planned(file_operation::read, "read_at", file->path)) return failure;
  if (offset < 0)
    return file_failure{error_number::path_file_access_error, place("read_at", file->path)};
  const std::vector<uint8_t>& bytes = files_[file->path];
  // An offset past the end moves start to the size, which makes count 0, so the whole buffer is
  // zeroed. For example, 6 bytes read from offset 3 into 5 bytes give 4, 5, 6, 0, 0.
  const size_t start = std::min(static_cast<size_t>(offset), bytes.size());
  const size_t count = std::min(buffer.size(), bytes.size() - start);
  // Only the bytes that exist are checked, so the zero tail past the end never meets a bad byte.
  const auto bad = first_bad_byte(file->path, offset, static_cast<int64_t>(count));
  if (bad && spare) {
    // Copies the bytes from the offset up to the first bad one. A bad byte is found only inside
    // the file, so start equals offset here.
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                static_cast<size_t>(*bad - offset), buffer.begin());
  }
  if (bad) return file_failure{error_number::path_file_access_error, place("read_at", file->path)};
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), count, buffer.begin());
  // The part of the buffer beyond the file's end reads as zeros.
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(count), buffer.end(), uint8_t{0});
  return std::nullopt;
}

std::optional<int64_t> memory_file_system::first_bad_byte(const std::string& path, int64_t offset,
                                                          int64_t length) const {
  std::optional<int64_t> first;
  for (const bad_bytes& bad : bad_bytes_) {
    if (bad.path != path) continue;
    // Intersects the read [offset, offset+length) with each range [first, first+count) and keeps
    // the smallest start. For example, a read of 6 bytes from offset 2 against bytes 4 and 5 gives
    // from 4, which is below min(8, 6), so the result is 4.
    const int64_t from = std::max(offset, bad.first);
    if (from < std::min(offset + length, bad.first + bad.count) && (!first || from < *first)) {
      first = from;
    }
  }
  return first;
}

std::optional<file_failure> memory_file_system::write_at(file_handle handle, int64_t offset,
                                                         std::span<const uint8_t> bytes) {
  const open_file* file = find(handle);
  if (!file) return file_failure{error_number::bad_file_name_or_number, "write_at"};
  if (auto failure = planned(file_operation::write, "write_at", file->path)) return failure;
  if (!file->writable || offset < 0) {
    return file_failure{error_number::path_file_access_error, place("write_at", file->path)};
  }
  std::vector<uint8_t>& contents = files_[file->path];
  const size_t end = static_cast<size_t>(offset) + bytes.size();
  // A write past the end grows the file with zeros. For example, 2 bytes at offset 8 of a 6-byte
  // file make 10 bytes, with bytes 6 and 7 zero.
  if (contents.size() < end) contents.resize(end, 0);
  std::copy(bytes.begin(), bytes.end(), contents.begin() + static_cast<std::ptrdiff_t>(offset));
  return std::nullopt;
}

std::optional<file_failure> memory_file_system::file_length(file_handle handle, int64_t& length) {
  const open_file* file = find(handle);
  if (!file) return file_failure{error_number::bad_file_name_or_number, "file_length"};
  if (auto failure = planned(file_operation::length, "file_length", file->path)) return failure;
  length = static_cast<int64_t>(files_[file->path].size());
  return std::nullopt;
}

std::optional<file_failure> memory_file_system::zero_fill(file_handle handle, int64_t length) {
  const open_file* file = find(handle);
  if (!file) return file_failure{error_number::bad_file_name_or_number, "zero_fill"};
  if (auto failure = planned(file_operation::zero_fill, "zero_fill", file->path)) return failure;
  if (!file->writable || length < 0) {
    return file_failure{error_number::path_file_access_error, place("zero_fill", file->path)};
  }
  std::vector<uint8_t>& contents = files_[file->path];
  const size_t zeroed = static_cast<size_t>(length);
  // Zeroes the first `length` bytes and grows the file to `length` if it is shorter. Bytes past
  // `length` stay as they are.
  if (contents.size() < zeroed) contents.resize(zeroed, 0);
  std::fill_n(contents.begin(), zeroed, uint8_t{0});
  return std::nullopt;
}

std::optional<file_failure> memory_file_system::close_file(file_handle handle) {
  open_file* file = find(handle);
  // Closing a handle that is unknown or already closed reports nothing.
  if (!file) return std::nullopt;
  file->open = false;  // closed also when the close reports a failure
  return planned(file_operation::close, "close_file", file->path);
}

void memory_file_system::close_all() {
  for (open_file& file : handles_) file.open = false;
}

bool memory_file_system::same_file(const std::string& first, const std::string& second) const {
  // Paths are compared as written, so two spellings of one file count as different files.
  return first == second && exists(first);
}

std::string memory_file_system::place(std::string_view operation, const std::string& path) const {
  return failure_place(operation, path);
}

std::optional<file_failure> memory_file_system::planned(file_operation operation,
                                                        std::string_view name,
                                                        const std::string& path) {
  // Every plan counts the call, also when an earlier one already fails it.
  std::optional<file_failure> first;
  // A plan's skip counts down first. After that, a positive times counts down to 0, where the plan
  // is used up, and every_time (-1) never counts down. For example, skip 1 and times 2 let the
  // first call pass, fail the second and third, and let the fourth pass.
  for (planned_failure& failure : failures_) {
    if (failure.operation != operation || failure.path != path) continue;
    if (failure.skip > 0) {
      --failure.skip;
      continue;
    }
    if (failure.times == 0) continue;
    if (failure.times > 0) --failure.times;
    // When several plans fail the same call, the earliest one in failures_ gives the error number.
    if (!first) first = file_failure{failure.number, place(name, path)};
  }
  return first;
}

memory_file_system::open_file* memory_file_system::find(file_handle handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= handles_.size()) return nullptr;
  open_file& file = handles_[static_cast<size_t>(handle)];
  // A closed handle gives nullptr, which the callers report as bad_file_name_or_number.
  return file.open ? &file : nullptr;
}

file_handle memory_file_system::add(const std::string& path, bool writable) {
  handles_.push_back({path, writable, true});
  // The handle is the index of the new entry, so handles only grow.
  return static_cast<file_handle>(handles_.size() - 1);
}

}  // namespace platform
