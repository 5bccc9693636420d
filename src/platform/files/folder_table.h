#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// The folders that relative names start from, held open as descriptors and
// named in paths by tokens: the start folder (the process's current folder
// when the table is made) and each folder that a typed folder holding ".."
// leads to. A path that begins with a token is reached from the folder's
// descriptor, so no folder name above it is ever spelled, /proc is not
// needed, and no path grows longer than the system allows.
//
// A token is a NUL byte and the folder's number. No argument can hold a NUL
// byte, so a token is never mistaken for part of a typed name, and it holds
// no dot, colon, blank or backslash, which the split would take apart.
class folder_table {
 public:
  // Opens the start folder.
  folder_table();
  ~folder_table();
  folder_table(const folder_table&) = delete;
  folder_table& operator=(const folder_table&) = delete;

  // How a relative name's folder is spelled: its token followed by
  // `token_padding`, which keeps a colon in the name from cutting into the
  // token: the split cuts three characters before a colon and then looks back
  // for a separator, so a colon right after four of them still finds the first.
  static constexpr std::string_view token_padding = "////";
  std::string start_spelling() const;
  // The folder that `typed_folder` (relative to the start folder, holding
  // "..") leads to, as the file system resolves it, links before ".."
  // followed. It is opened when a path under it is first used: a run may
  // name many folders but reads from one.
  std::string spelling_of(const std::string& typed_folder);

  // Where a path ("/" between folders) leads: a descriptor to open `rest`
  // from (AT_FDCWD for a full path), or the errno why it leads nowhere. A path
  // that neither begins with "/" nor with a token, and one that holds a token
  // further on (the split ran two names together), leads nowhere.
  struct location {
    int folder = -1;
    int error = 0;     // when `folder` is -1
    std::string rest;  // never empty: "." names the folder itself
  };
  location locate(std::string_view path) const;

  // The path as a user would recognise it: each token replaced by its
  // folder's real path, as the system tells it at this moment (a removed
  // folder says "(deleted)"); without /proc the path found at the start.
  std::string shown_path(std::string_view path) const;

 private:
  struct folder {
    std::string typed;  // relative to the start folder; empty for the start folder
    bool opened = false;
    int descriptor = -1;     // AT_FDCWD for a start folder that could not be opened
    int error = 0;           // why it could not be opened
    std::string start_path;  // its real path when it was opened, where that could be found
  };
  const folder* opened(size_t number) const;
  std::string folder_path(size_t number) const;

  // Folders are opened on first use, also from the const lookups.
  mutable std::vector<folder> folders_;
  std::unordered_map<std::string, size_t> numbers_;  // by typed folder
};

}  // namespace platform
