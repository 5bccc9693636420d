/*
 * Checks how folder_table turns typed folders into tokens and back. A token is a spelling that
 * ends in the padding "////", and the split cannot break it apart. locate turns a token-prefixed
 * path into an open folder plus the rest of the path, or into -1 with the system's error.
 * shown_path gives the real path the user sees. The tests run inside a scratch or root folder, so
 * the start spelling stands for the current folder. Paths with no known token in front lead
 * nowhere, while absolute paths resolve against AT_FDCWD.
 */
#include "platform/files/folder_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/inside_folder.h"
#include "support/virtual_run.h"

namespace platform {
namespace {

using test_support::inside_folder;
using test_support::scratch_folder;

// Every kind of spelling is checked: the start one, a typed one holding dots, spaces and a colon,
// and one that ends in "..".
TEST(folder_table, a_spelling_holds_nothing_the_split_takes_apart_before_its_padding) {
  folder_table folders;
  for (const std::string& spelling :
       {folders.start_spelling(), folders.spelling_of("../a.b c:d"), folders.spelling_of("x/..")}) {
    ASSERT_TRUE(spelling.ends_with(folder_table::token_padding));
    // The 4 is the length of token_padding, which the last line of this test pins to "////".
    const std::string token = spelling.substr(0, spelling.size() - 4);
    EXPECT_FALSE(token.empty());
    // These are the characters the split cuts at, so none of them may appear before the padding.
    EXPECT_EQ(token.find_first_of(".: \\/"), std::string::npos);
  }
  EXPECT_EQ(folder_table::token_padding, "////");
}

// Where a path leads: the file it names, reached from the location's folder.
ino_t file_at(const folder_table::location& where) {
  struct stat info {};
  // A folder of -1 means locate failed, and 0 stands for "no file". Comparing inode numbers lets
  // two routes to one file count as equal.
  if (where.folder == -1 || fstatat(where.folder, where.rest.c_str(), &info, 0) != 0) return 0;
  return info.st_ino;
}

ino_t file_at(const std::string& path) {
  struct stat info {};
  // The expectation side: the same inode, found by a plain path from the canonical root.
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// music/link -> ../other/dir: "link/.." is other/, as `ls link/..` shows, not music/.
TEST(folder_table, paths_under_a_token_lead_into_its_folder_and_show_its_real_path) {
  scratch_folder folder;
  // shown_path gives real paths, so the expected paths are built from the canonical root and not
  // from a path that may pass through links.
  const std::string root = std::filesystem::canonical(folder.path()).string();
  std::filesystem::create_directories(root + "/music/sub");
  std::filesystem::create_directories(root + "/other/dir");
  // The link is relative to music/, so it points at other/dir; "link/.." then leads to other/, not
  // back to music/.
  std::filesystem::create_directory_symlink("../other/dir", root + "/music/link");
  for (const char* file : {"music/a.wav", "music/sub/b.wav", "other/song.wav", "top.wav"})
    folder.write_file(file, {1});
  // With music/ as the current folder, the start spelling stands for music/, as the checks after
  // the loop confirm.
  inside_folder in_music(root + "/music");
  folder_table folders;

  struct path_case {
    std::string path;
    const char* real;  // under the scratch folder
  };
  for (const path_case& c :
       {path_case{folders.start_spelling() + "a.wav", "/music/a.wav"},
        path_case{folders.start_spelling() + "sub/b.wav", "/music/sub/b.wav"},
        path_case{folders.spelling_of("link/..") + "song.wav", "/other/song.wav"},
        path_case{folders.spelling_of("sub/../..") + "top.wav", "/top.wav"},
        // As the split leaves a path after a colon: the padding in two pieces.
        path_case{folders.start_spelling() + "//sub/b.wav", "/music/sub/b.wav"}}) {
    const folder_table::location where = folders.locate(c.path);
    // The paths are compared by inode, and the next check keeps two missing files from passing as
    // two equal zeros.
    EXPECT_EQ(file_at(where), file_at(root + c.real)) << c.real;
    EXPECT_NE(file_at(where), 0u) << c.real;
    EXPECT_EQ(folders.shown_path(c.path), root + c.real);
  }
  EXPECT_EQ(folders.shown_path(folders.start_spelling()), root + "/music");
  // The token alone names its folder itself, with "." as the rest.
  EXPECT_EQ(folders.locate(folders.start_spelling()).rest, ".");
}

TEST(folder_table, a_path_in_the_root_folder_shows_one_slash) {
  inside_folder in_root("/");
  folder_table folders;
  // The folder "/" joined with a name must not come out as "//a.wav".
  EXPECT_EQ(folders.shown_path(folders.start_spelling() + "a.wav"), "/a.wav");
}

TEST(folder_table, a_typed_folder_that_leads_nowhere_fails_as_the_system_says) {
  scratch_folder folder;
  const std::string root = std::filesystem::canonical(folder.path()).string();
  folder.write_file("file.wav", {1});
  inside_folder in_scratch(root);
  folder_table folders;
  struct nowhere_case {
    const char* typed;
    int error;
  };
  for (const nowhere_case& c :
       {nowhere_case{"missing/..", ENOENT}, nowhere_case{"file.wav/..", ENOTDIR}}) {
    const std::string path = folders.spelling_of(c.typed) + "c.wav";
    const folder_table::location where = folders.locate(path);
    EXPECT_EQ(where.folder, -1) << c.typed;
    EXPECT_EQ(where.error, c.error) << c.typed;
    // With no real path to show, the typed spelling is shown under the folder it was typed in.
    EXPECT_EQ(folders.shown_path(path), root + "/" + c.typed + "/c.wav");
  }
}

// The split runs names together when the first holds no dot ("x y.wav"): no
// folder of that name was typed, and none is looked for.
TEST(folder_table, a_path_without_a_known_token_in_front_leads_nowhere_and_shows_no_token) {
  scratch_folder folder;
  const std::string root = std::filesystem::canonical(folder.path()).string();
  folder.write_file("a.wav", {1});
  inside_folder in_scratch(root);
  folder_table folders;
  const std::string start = folders.start_spelling();
  // This is a token shape the table never handed out, so it is shown as "(unknown folder)".
  const std::string unknown = std::string(1, '\0') + "7////";
  struct nowhere_case {
    std::string path;
    std::string shown;
  };
  // The cases are a token after other text, a token cut down to one slash of padding, an absolute
  // path in front, an unknown token, and a bare name. None is located, yet shown_path still
  // expands every token it finds.
  for (const nowhere_case& c :
       {nowhere_case{start + "x " + start + "a.wav", root + "/x " + root + "/a.wav"},
        nowhere_case{start + "x " + start.substr(0, start.size() - 3) + "a.wav",
                     root + "/x " + root + "/a.wav"},
        nowhere_case{"/abs/x " + start + "a.wav", "/abs/x " + root + "/a.wav"},
        nowhere_case{unknown + "a.wav", "(unknown folder)/a.wav"},
        nowhere_case{"a.wav", "a.wav"}}) {
    const folder_table::location where = folders.locate(c.path);
    EXPECT_EQ(where.folder, -1) << c.shown;
    EXPECT_EQ(where.error, ENOENT) << c.shown;
    EXPECT_EQ(folders.shown_path(c.path), c.shown);
  }
  // An absolute path goes to the system unchanged, resolved from the current folder.
  EXPECT_EQ(folders.locate("/abs/a.wav").folder, AT_FDCWD);
  EXPECT_EQ(folders.locate("/abs/a.wav").rest, "/abs/a.wav");
  EXPECT_EQ(folders.shown_path("/abs/a.wav"), "/abs/a.wav");
}

}  // namespace
}  // namespace platform
