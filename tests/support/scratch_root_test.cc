// Scratch folders stay in TMPDIR when its path is plain and move to /tmp when
// the path holds a character the program's split of names acts on.

#include "support/scratch_root.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "support/tmux_session.h"
#include "support/virtual_run.h"

namespace {

using test_support::scratch_folder;
using test_support::scratch_root_for;

TEST(scratch_root, a_plain_temporary_folder_is_kept_and_any_other_gives_tmp) {
  struct root_case {
    const char* temporary;
    const char* root;
  };
  const root_case cases[] = {
      {"/tmp", "/tmp"},
      {"/var/tmp/build-7_x", "/var/tmp/build-7_x"},
      {"/run/user/1000", "/run/user/1000"},
      {"/tmp/jane.doe tmp", "/tmp"},
      {"/home/jane.doe/tmp", "/tmp"},
      {"/tmp/my tmp", "/tmp"},
      {"/tmp/c:", "/tmp"},
      {"/tmp/a\\b", "/tmp"},
      {"/tmp/M\xc3\xa4"
       "dchen",
       "/tmp"},
      {"/tmp/tab\there", "/tmp"},
      {"relative", "/tmp"},
  };
  for (const root_case& c : cases) {
    EXPECT_EQ(scratch_root_for(c.temporary), std::filesystem::path(c.root)) << c.temporary;
  }
}

// TMPDIR set for the test's own span, the old value back afterwards.
class temporary_folder_set {
 public:
  explicit temporary_folder_set(const std::filesystem::path& folder) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~temporary_folder_set() {
    if (old_) {
      setenv("TMPDIR", old_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  temporary_folder_set(const temporary_folder_set&) = delete;
  temporary_folder_set& operator=(const temporary_folder_set&) = delete;

 private:
  std::optional<std::string> old_;
};

// The folder that holds `path` ("/" at a folder's end does not count).
std::filesystem::path holder(const std::filesystem::path& path) {
  return (path.has_filename() ? path : path.parent_path()).parent_path();
}

TEST(scratch_root, scratch_folders_are_made_in_tmpdir_unless_its_name_would_be_split) {
  scratch_folder outer;
  const std::filesystem::path plain = outer.path() + "plain";
  const std::filesystem::path dotted = outer.path() + "jane.doe tmp";
  std::filesystem::create_directory(plain);
  std::filesystem::create_directory(dotted);
  for (const auto& [temporary, root] :
       {std::pair{plain, plain}, std::pair{dotted, std::filesystem::path("/tmp")}}) {
    temporary_folder_set set(temporary);
    scratch_folder folder;
    test_support::tmux_server server;
    EXPECT_EQ(holder(folder.path()), root);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path())) << folder.path();
    EXPECT_EQ(holder(server.folder()), root);
    EXPECT_TRUE(std::filesystem::is_directory(server.folder())) << server.folder();
  }
}

}  // namespace
