/*
 * Picks the folder where test scratch folders are made. It keeps the system temporary folder when
 * that path is absolute and made only of plain characters, and otherwise falls back to /tmp with a
 * one-time note on standard error.
 */
#include "support/scratch_root.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <string>

namespace test_support {
namespace {

const std::filesystem::path plain_fallback = "/tmp";

// No character the program's split of names or its screen treats apart.
bool plain(const std::string& path) {
  return std::all_of(path.begin(), path.end(), [](char c) {
    // Allows only characters from '!' to '~' other than dot, colon and backslash. Blanks, control
    // bytes and bytes from 0x80 up fail whether char is signed or not.
    return c > ' ' && c < 0x7f && c != '.' && c != ':' && c != '\\';
  });
}

}  // namespace

std::filesystem::path scratch_root_for(const std::filesystem::path& temporary) {
  return temporary.is_absolute() && plain(temporary.string()) ? temporary : plain_fallback;
}

std::filesystem::path scratch_root() {
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  const std::filesystem::path root = scratch_root_for(temporary);
  static std::atomic<bool> told{false};
  // exchange means only the first call that falls back prints the note, even across threads.
  if (root != temporary && !told.exchange(true)) {
    std::cerr << "Scratch folders in " << root << ", not in " << temporary
              << ": a dot, blank, colon, backslash or byte outside ASCII in a full path takes "
                 "part in the program's split of names.\n";
  }
  return root;
}

}  // namespace test_support
