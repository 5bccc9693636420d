/*
 * Gives each folder a number and a token, with the start folder as number 0, opened when the table
 * is made. `spelling_of` adds further folders by the text typed for them, and `opened` opens them
 * on first use, even from the const lookups. `locate` turns a tokened path into a descriptor and
 * the rest to open from it. `shown_path` does the reverse for display, using the /proc link of
 * each descriptor, the real path found when it was opened, or the typed name.
 */
#include "platform/files/folder_table.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>
#include <optional>

namespace platform {
namespace {

constexpr char token_mark = '\0';

// For example, folder 3 gives the mark followed by the digit "3".
std::string token(size_t number) {
  std::string text(1, token_mark);
  text += std::to_string(number);
  return text;
}

struct token_read {
  size_t number = 0;
  size_t end = 0;  // the position after its digits
  bool valid = false;
};

// The token whose mark stands at `at`.
token_read read_token(std::string_view path, size_t at) {
  // The number is parsed in decimal after the mark; it is valid only with at least one digit and
  // no overflow. With the mark at 0 followed by "12////a", the number is 12 and `end` is 3.
  token_read read;
  const char* first = path.data() + at + 1;
  const char* last = path.data() + path.size();
  const auto [after, error] = std::from_chars(first, last, read.number);
  read.valid = error == std::errc() && after != first;
  read.end = static_cast<size_t>(after - path.data());
  return read;
}

int open_folder(int from, const char* path) {
  // `O_PATH` gives a descriptor that serves only as a starting point for the `*at` calls, and
  // opening one needs no read permission on the folder.
  return ::openat(from, path, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Empty where the system cannot tell.
std::string current_folder_path() {
  const std::unique_ptr<char, decltype(&::free)> path(::getcwd(nullptr, 0), &::free);
  // A result that is not an absolute path counts as unknown.
  return path && path.get()[0] == '/' ? std::string(path.get()) : std::string();
}

std::string real_path(const std::string& path) {
  const std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
  return real ? std::string(real.get()) : std::string();
}

// What a link in /proc says; nothing without /proc, or for a path too long for it.
std::optional<std::string> link_target(const std::string& link) {
  // `readlink` truncates without saying so, so a result that fills the buffer is retried with
  // double the size, from 4096 bytes up to 1 MiB.
  for (std::string target(4096, '\0'); target.size() <= (size_t{1} << 20);
       target.resize(target.size() * 2)) {
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length < 0) return std::nullopt;
    if (static_cast<size_t>(length) < target.size())
      return target.substr(0, static_cast<size_t>(length));
  }
  return std::nullopt;
}

folder_table::location nowhere(int error) {
  return {-1, error, {}};
}

}  // namespace

folder_table::folder_table() {
  folder start;
  start.opened = true;
  // Folder 0 is always the start folder, and `numbers_` never holds it.
  start.descriptor = open_folder(AT_FDCWD, ".");
  // Without search permission the start folder cannot be opened; names under
  // it then fail as the system says.
  if (start.descriptor < 0) start.descriptor = AT_FDCWD;
  start.start_path = current_folder_path();
  folders_.push_back(std::move(start));
}

folder_table::~folder_table() {
  for (const folder& f : folders_) {
    if (f.descriptor >= 0) ::close(f.descriptor);
  }
}

std::string folder_table::start_spelling() const {
  return token(0) + std::string(token_padding);
}

std::string folder_table::spelling_of(const std::string& typed_folder) {
  // A typed folder seen before returns its first number; a new one takes the next free number,
  // opened later. Two different spellings of the same folder get two numbers.
  auto [known, added] = numbers_.try_emplace(typed_folder, folders_.size());
  if (added) {
    folder f;
    f.typed = typed_folder;
    folders_.push_back(std::move(f));
  }
  return token(known->second) + std::string(token_padding);
}

const folder_table::folder* folder_table::opened(size_t number) const {
  // `opened` is set before the attempt, so a failed open is recorded with its errno and never
  // retried.
  folder& f = folders_[number];
  if (f.opened) return &f;
  f.opened = true;
  const folder& start = folders_.front();
  // Opened from the start folder's descriptor, or from AT_FDCWD when the start folder could not be
  // opened.
  f.descriptor = open_folder(start.descriptor, f.typed.c_str());
  if (f.descriptor < 0) {
    f.error = errno;
    return &f;
  }
  if (!start.start_path.empty()) f.start_path = real_path(start.start_path + "/" + f.typed);
  return &f;
}

folder_table::location folder_table::locate(std::string_view path) const {
  if (path.starts_with('/')) {
    // A full path may not hold a token anywhere.
    if (path.find(token_mark) != std::string_view::npos) return nowhere(ENOENT);
    return {AT_FDCWD, 0, std::string(path)};
  }
  if (!path.starts_with(token_mark)) return nowhere(ENOENT);
  const token_read read = read_token(path, 0);
  if (!read.valid || read.number >= folders_.size()) return nowhere(ENOENT);
  std::string_view rest = path.substr(read.end);
  // The digits must be followed by "/" or the end of the path, so digits that run on into a name
  // are refused.
  if (!rest.empty() && !rest.starts_with('/')) return nowhere(ENOENT);
  // Strips the padding slashes; when only slashes remain, `find_first_not_of` gives npos and the
  // `min` empties `rest`.
  rest.remove_prefix(std::min(rest.find_first_not_of('/'), rest.size()));
  if (rest.find(token_mark) != std::string_view::npos) return nowhere(ENOENT);
  const folder* f = opened(read.number);
  if (f->descriptor == -1) return nowhere(f->error);
  return {f->descriptor, 0, rest.empty() ? std::string(".") : std::string(rest)};
}

std::string folder_table::folder_path(size_t number) const {
  const folder* f = opened(number);
  // Prefers what /proc says now; after that, the real path found at opening, then ".", then the
  // start folder's path joined to the typed text. A folder that failed to open has descriptor -1
  // and goes straight to these fallbacks.
  if (f->descriptor != -1) {
    std::string link = "/proc/self/";
    link += f->descriptor == AT_FDCWD ? "cwd" : "fd/" + std::to_string(f->descriptor);
    if (std::optional<std::string> target = link_target(link)) return *target;
  }
  if (!f->start_path.empty()) return f->start_path;
  // Nothing better to tell than the way the user named it.
  if (number == 0) return ".";
  return folder_path(0) + "/" + f->typed;
}

std::string folder_table::shown_path(std::string_view path) const {
  std::string shown;
  size_t from = 0;
  while (from < path.size()) {
    const size_t mark = path.find(token_mark, from);
    // When no mark remains, `mark - from` is huge and `substr` takes the rest of the path.
    shown += path.substr(from, mark - from);
    if (mark == std::string_view::npos) break;
    const token_read read = read_token(path, mark);
    const bool known = read.valid && read.number < folders_.size();
    shown += known ? folder_path(read.number) : std::string("(unknown folder)");
    // Slashes after the token are dropped and one "/" is put back, so with the start folder at
    // "/s", token 0 with its padding and "a.wav" shows as "/s/a.wav".
    from = path.find_first_not_of('/', read.end);
    if (from == std::string_view::npos) break;
    if (!shown.ends_with('/')) shown += '/';  // the root folder ends with one
  }
  return shown;
}

}  // namespace platform
