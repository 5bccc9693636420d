/*
 * Tests the file table on real scratch folders. Images opened for update refuse links and anything
 * but a regular file, and stay locked while open. Inputs refuse non-regular files but follow
 * links. Relative paths are reached only through folder tokens. The last group routes the table's
 * system calls through a global `call_plan`, which `planned_calls` reads on every call and each
 * fixture test resets in `SetUp`, so a test can make chosen calls fail.
 */
#include "platform/files/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/inside_folder.h"
#include "support/virtual_run.h"

namespace platform {
namespace {

using byte_vector = std::vector<uint8_t>;
using test_support::scratch_folder;

// `lstat` looks at the link itself, so this holds for a dangling link too.
bool is_link(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Runs once with a link to an existing file and once with a dangling link: the open must fail, the
// place must name the link's own path rather than its target, and the link and target must stay as
// they were.
TEST(image_open, a_link_under_the_image_name_is_refused_and_its_target_stays_as_it_was) {
  struct link_case {
    const char* name;
    bool target_exists;
  };
  for (const link_case c : {link_case{"to_a_file", true}, link_case{"dangling", false}}) {
    scratch_folder folder;
    scratch_folder elsewhere;
    if (c.target_exists) elsewhere.write_file("victim", {1, 2, 3});
    ASSERT_EQ(
        ::symlink((elsewhere.path() + "victim").c_str(), (folder.path() + "ZELTORIN.reu").c_str()),
        0);
    file_table files;
    file_handle handle = no_file;

    const auto failure = files.open_for_update(folder.argument_path("ZELTORIN.reu"), handle);

    ASSERT_TRUE(failure) << c.name;
    EXPECT_EQ(failure->number, error_number::permission_denied) << c.name;
    EXPECT_EQ(failure->place, "open_for_update \"" + folder.path() + "ZELTORIN.reu\"") << c.name;
    EXPECT_EQ(handle, no_file);
    EXPECT_TRUE(is_link(folder.path() + "ZELTORIN.reu")) << c.name;
    // In the dangling case this shows that no file was created at the link's target.
    EXPECT_EQ(elsewhere.exists("victim"), c.target_exists) << c.name;
    if (c.target_exists) {
      EXPECT_EQ(elsewhere.read_file("victim"), (byte_vector{1, 2, 3}));
    }
  }
}

// A socket bound at the path; -1 when the path is too long for a socket's address.
int bind_socket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // `sun_path` must keep room for the terminating NUL, so a path as long as the array is refused;
  // the zeroed `address` supplies that NUL, since `copy` does not append one.
  if (path.size() >= sizeof address.sun_path) return -1;
  path.copy(address.sun_path, path.size());
  const int socket_descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (::bind(socket_descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket_descriptor);
    return -1;
  }
  return socket_descriptor;
}

// A directory, a FIFO and a bound socket under the image name must each give `permission_denied`,
// with a place that names the file.
TEST(image_open, anything_but_a_regular_file_under_the_image_name_is_refused_with_error_70) {
  scratch_folder folder;
  ASSERT_EQ(::mkdir((folder.path() + "folder.reu").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((folder.path() + "fifo.reu").c_str(), 0644), 0);
  // Bound from inside the folder: a socket's address is short, the scratch path may not be.
  const int socket_descriptor = [&] {
    test_support::inside_folder in_scratch(folder.path());
    return bind_socket("socket.reu");
  }();
  ASSERT_GE(socket_descriptor, 0);
  for (const char* name : {"folder.reu", "fifo.reu", "socket.reu"}) {
    file_table files;
    file_handle handle = no_file;
    const auto failure = files.open_for_update(folder.argument_path(name), handle);
    ASSERT_TRUE(failure) << name;
    EXPECT_EQ(failure->number, error_number::permission_denied) << name;
    EXPECT_NE(failure->place.find(name), std::string::npos) << failure->place;
  }
  ::close(socket_descriptor);
}

// Two tables stand for two runs; the second must be refused while the first holds the image open.
TEST(image_open, a_second_open_while_the_first_holds_the_image_is_refused_as_in_use) {
  scratch_folder folder;
  const std::string image = folder.argument_path("ZELTORIN.reu");
  file_table first;
  file_table second;
  file_handle first_handle = no_file;
  file_handle second_handle = no_file;
  ASSERT_FALSE(first.open_for_update(image, first_handle));
  const std::array<uint8_t, 3> bytes{7, 8, 9};
  // Written before the refused open so that the check below shows the refused open left the
  // image's contents as they were.
  ASSERT_FALSE(first.write_at(first_handle, 0, bytes));

  const auto refused = second.open_for_update(image, second_handle);

  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->number, error_number::permission_denied);
  // The refused open's place carries " (in use)" after the quoted path.
  EXPECT_EQ(refused->place, "open_for_update \"" + folder.path() + "ZELTORIN.reu\" (in use)");
  EXPECT_EQ(second_handle, no_file);
  EXPECT_EQ(folder.read_file("ZELTORIN.reu"), (byte_vector{7, 8, 9}));
  // Closing the image lets the next run have it.
  ASSERT_FALSE(first.close_file(first_handle));
  // Once the first table closes the image, the second table's open succeeds.
  EXPECT_FALSE(second.open_for_update(image, second_handle));
}

// `device.wav` is a link to a character device, so following an input's link still ends at a
// non-regular file and is refused with `path_file_access_error`.
TEST(input_open, anything_but_a_regular_file_fails_at_once_with_error_75) {
  scratch_folder folder;
  ASSERT_EQ(::mkfifo((folder.path() + "fifo.wav").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir((folder.path() + "folder.wav").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("/dev/null", (folder.path() + "device.wav").c_str()), 0);
  for (const char* name : {"fifo.wav", "folder.wav", "device.wav"}) {
    file_table files;
    file_handle handle = no_file;
    const auto failure = files.open_for_reading(folder.argument_path(name), handle);
    ASSERT_TRUE(failure) << name;
    EXPECT_EQ(failure->number, error_number::path_file_access_error) << name;
    // The place shows the path as the user named it under the scratch folder, not the link's
    // target.
    EXPECT_EQ(failure->place, "open_for_reading \"" + folder.path() + name + "\"");
    EXPECT_EQ(handle, no_file);
  }
}

// Unlike the image, an input may be reached through a link, and its target's bytes are read.
TEST(input_open, an_input_reached_through_a_link_is_read) {
  scratch_folder folder;
  folder.write_file("real.wav", {4, 5});
  ASSERT_EQ(::symlink((folder.path() + "real.wav").c_str(), (folder.path() + "link.wav").c_str()),
            0);
  file_table files;
  file_handle handle = no_file;
  ASSERT_FALSE(files.open_for_reading(folder.argument_path("link.wav"), handle));
  std::array<uint8_t, 2> buffer{};
  ASSERT_FALSE(files.read_at(handle, 0, buffer));
  EXPECT_EQ(buffer, (std::array<uint8_t, 2>{4, 5}));
}

// Relative paths are opened from the folders' descriptors and shown at their
// real paths; a path that names no folder is never looked for in the
// process's current folder.
TEST(relative_paths, are_opened_under_their_folders_token_and_nowhere_else) {
  scratch_folder folder;
  // The table shows folders at their real paths, so the expected strings are built from the
  // canonical root.
  const std::string root = std::filesystem::canonical(folder.path()).string();
  std::filesystem::create_directories(root + "/start/sub");
  folder.write_file("start/a.wav", {4, 5});
  folder.write_file("start/sub/b.wav", {6});
  // The table takes its start folder from the current folder when it is made, so the start folder
  // here is `root/start`.
  const auto folders = [&] {
    test_support::inside_folder in_start(root + "/start");
    return std::make_unique<folder_table>();
  }();
  const std::string start = folders->start_spelling();
  file_table files(*folders);
  file_handle handle = no_file;

  ASSERT_FALSE(files.open_for_reading(start + "a.wav", handle));
  std::array<uint8_t, 2> buffer{};
  ASSERT_FALSE(files.read_at(handle, 0, buffer));
  EXPECT_EQ(buffer, (std::array<uint8_t, 2>{4, 5}));
  EXPECT_TRUE(files.same_file(start + "a.wav", root + "/start/a.wav"));
  // The backslash is turned into "/", so `sub\b.wav` names a different file.
  EXPECT_FALSE(files.same_file(start + "a.wav", start + "sub\\b.wav"));

  // Opening for update creates a missing image in the subfolder reached through the token.
  ASSERT_FALSE(files.open_for_update(start + "sub\\image.reu", handle));
  EXPECT_TRUE(std::filesystem::exists(root + "/start/sub/image.reu"));

  struct failing_case {
    std::string path;
    error_number number;
    std::string shown;
  };
  // A bare `a.wav` would find this file if it were looked up from the current folder, which is set
  // to `root` next; the case below expects `path_not_found`.
  folder.write_file("a.wav", {1});  // in the test's own folder, never to be found
  test_support::inside_folder in_scratch(root);
  // The cases are: a missing file (`file_not_found`), a missing folder (`path_not_found`), a path
  // with no token (shown as typed), and two names run together, where the second token is refused
  // but both tokens are still shown as real paths.
  for (const failing_case& c :
       {failing_case{start + "missing.wav", error_number::file_not_found,
                     root + "/start/missing.wav"},
        failing_case{start + "none\\c.wav", error_number::path_not_found,
                     root + "/start/none/c.wav"},
        failing_case{"a.wav", error_number::path_not_found, "a.wav"},
        failing_case{start + "x " + start + "a.wav", error_number::path_not_found,
                     root + "/start/x " + root + "/start/a.wav"}}) {
    const auto failure = files.open_for_reading(c.path, handle);
    ASSERT_TRUE(failure) << c.shown;
    EXPECT_EQ(failure->number, c.number) << c.shown;
    EXPECT_EQ(failure->place, "open_for_reading \"" + c.shown + "\"");
  }
}

// System calls that fail as a test plans, then do what the real ones do.
struct call_plan {
  // Each count is how many of the next calls of that kind fail with EINTR before the real call is
  // made.
  int interrupted_opens = 0;
  int interrupted_locks = 0;
  int interrupted_reads = 0;
  int interrupted_writes = 0;
  int close_error = 0;  // errno of the next close, after it closed the descriptor
  int write_error = 0;  // errno of every write
  int closes = 0;
  // A bad sector from this offset: a read that reaches it gives the bytes
  // before it, and the next read fails with EIO.
  off_t bad_from = -1;
};
// Global because `system_calls` holds plain function pointers, which only lambdas without captures
// convert to.
call_plan plan;

// Uses up one planned interruption: it sets EINTR and returns true while the count is above zero.
bool interrupt(int& count) {
  if (count == 0) return false;
  --count;
  errno = EINTR;
  return true;
}

system_calls planned_calls() {
  system_calls calls = posix_system_calls();
  calls.openat = [](int folder, const char* path, int flags, mode_t mode) {
    return interrupt(plan.interrupted_opens)
               ? -1
               : posix_system_calls().openat(folder, path, flags, mode);
  };
  calls.flock = [](int descriptor, int operation) {
    return interrupt(plan.interrupted_locks) ? -1
                                             : posix_system_calls().flock(descriptor, operation);
  };
  calls.pread = [](int descriptor, void* buffer, size_t size, off_t offset) -> ssize_t {
    if (interrupt(plan.interrupted_reads)) return -1;
    // For example, a 100-byte read at offset 0 with `bad_from` 40 returns the first 40 bytes; the
    // next read, at offset 40, fails with EIO.
    if (plan.bad_from >= 0 && offset + static_cast<off_t>(size) > plan.bad_from) {
      if (offset < plan.bad_from) {
        return posix_system_calls().pread(descriptor, buffer,
                                          static_cast<size_t>(plan.bad_from - offset), offset);
      }
      errno = EIO;
      return -1;
    }
    return posix_system_calls().pread(descriptor, buffer, size, offset);
  };
  calls.pwrite = [](int descriptor, const void* bytes, size_t size, off_t offset) -> ssize_t {
    if (interrupt(plan.interrupted_writes)) return -1;
    if (plan.write_error) {
      errno = plan.write_error;
      return -1;
    }
    return posix_system_calls().pwrite(descriptor, bytes, size, offset);
  };
  calls.close = [](int descriptor) {
    ++plan.closes;
    const int result = posix_system_calls().close(descriptor);
    // The planned error applies only after the real close succeeded, so the descriptor is already
    // gone; `std::exchange` makes the error apply to a single close.
    if (result != 0 || plan.close_error == 0) return result;
    errno = std::exchange(plan.close_error, 0);
    return -1;
  };
  return calls;
}

class planned_system_calls : public testing::Test {
 protected:
  void SetUp() override { plan = {}; }
  scratch_folder folder;
  // Built with its own folder table; the folder table opens its start folder with the real
  // `openat`, not through the plan.
  file_table files{planned_calls()};
  file_handle handle = no_file;
};

// Two interruptions of each kind must be retried without surfacing as failures.
TEST_F(planned_system_calls, an_interrupted_call_is_made_again_and_never_shown) {
  plan.interrupted_opens = 2;
  plan.interrupted_locks = 2;
  plan.interrupted_writes = 2;
  plan.interrupted_reads = 2;
  ASSERT_FALSE(files.open_for_update(folder.argument_path("image.reu"), handle));
  const std::array<uint8_t, 4> bytes{1, 2, 3, 4};
  ASSERT_FALSE(files.write_at(handle, 2, bytes));
  std::array<uint8_t, 6> buffer{};
  ASSERT_FALSE(files.read_at(handle, 0, buffer));
  // Writing four bytes at offset 2 of a new file leaves bytes 0 and 1 reading as zeros.
  EXPECT_EQ(buffer, (std::array<uint8_t, 6>{0, 0, 1, 2, 3, 4}));
  // All counts at zero show that each planned interruption was met and the call was made again.
  EXPECT_EQ(plan.interrupted_opens + plan.interrupted_locks + plan.interrupted_writes +
                plan.interrupted_reads,
            0);
}

// The first table uses the real calls and holds the lock; the second table's interrupted lock
// attempt is retried and still reports the image as in use.
TEST_F(planned_system_calls, an_interrupted_lock_still_finds_the_image_in_use) {
  file_table first;
  file_handle first_handle = no_file;
  ASSERT_FALSE(first.open_for_update(folder.argument_path("image.reu"), first_handle));
  plan.interrupted_locks = 1;
  const auto refused = files.open_for_update(folder.argument_path("image.reu"), handle);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->number, error_number::permission_denied);
  EXPECT_TRUE(refused->place.ends_with("(in use)")) << refused->place;
}

// A close that reports EINTR has already closed the descriptor; `close_all` must not close it a
// second time, so exactly one close is counted.
TEST_F(planned_system_calls, an_interrupted_close_has_closed_and_is_never_repeated) {
  ASSERT_FALSE(files.open_for_update(folder.argument_path("image.reu"), handle));
  plan.close_error = EINTR;
  EXPECT_FALSE(files.close_file(handle));
  files.close_all();
  EXPECT_EQ(plan.closes, 1);
}

// Each pass reopens the same image in the same table, which succeeds only if the failed close
// really released the previous descriptor and its lock.
TEST_F(planned_system_calls, a_failed_close_is_error_75_and_the_file_is_closed) {
  for (const int error : {EIO, ENOSPC, EDQUOT}) {
    ASSERT_FALSE(files.open_for_update(folder.argument_path("image.reu"), handle));
    plan.close_error = error;
    const auto failure = files.close_file(handle);
    ASSERT_TRUE(failure) << error;
    EXPECT_EQ(failure->number, error_number::path_file_access_error) << error;
    EXPECT_EQ(failure->place, "close_file \"" + folder.path() + "image.reu\"");
    int64_t length = 0;
    // After the failed close the handle no longer names a file.
    const auto closed = files.file_length(handle, length);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->number, error_number::bad_file_name_or_number);
  }
}

// Each pass makes every `pwrite` fail with the case's errno; only EPERM maps to
// `permission_denied`.
TEST_F(planned_system_calls, a_refused_write_is_error_70_and_any_other_error_75) {
  struct write_case {
    int error;
    error_number number;
  };
  ASSERT_FALSE(files.open_for_update(folder.argument_path("image.reu"), handle));
  const std::array<uint8_t, 1> byte{1};
  for (const write_case c : {write_case{ENOSPC, error_number::path_file_access_error},
                             write_case{EDQUOT, error_number::path_file_access_error},
                             write_case{EFBIG, error_number::path_file_access_error},
                             write_case{EIO, error_number::path_file_access_error},
                             write_case{EPERM, error_number::permission_denied}}) {
    plan.write_error = c.error;
    const auto failure = files.write_at(handle, 0, byte);
    ASSERT_TRUE(failure) << c.error;
    EXPECT_EQ(failure->number, c.number) << c.error;
    EXPECT_EQ(failure->place, "write_at \"" + folder.path() + "image.reu\"");
  }
}

TEST_F(planned_system_calls, a_read_that_breaks_off_after_some_bytes_leaves_the_buffer_alone) {
  // Opened for update only to write the 100 bytes that the reads below use.
  ASSERT_FALSE(files.open_for_update(folder.argument_path("input.wav"), handle));
  byte_vector file(100);
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i + 1);
  ASSERT_FALSE(files.write_at(handle, 0, file));
  // Set after the write, so only the reads meet the bad sector.
  plan.bad_from = 40;
  byte_vector buffer(100, 0xEE);
  const auto failure = files.read_at(handle, 0, buffer);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number, error_number::path_file_access_error);
  // The first 40 bytes were read before the failure, yet the caller's buffer keeps its fill
  // because the read is gathered elsewhere first.
  EXPECT_EQ(buffer, byte_vector(100, 0xEE));
  // Bytes before the bad sector still read.
  byte_vector front(40);
  // A read that ends right at the bad offset never reaches it and succeeds.
  ASSERT_FALSE(files.read_at(handle, 0, front));
  EXPECT_EQ(front, byte_vector(file.begin(), file.begin() + 40));
}

}  // namespace
}  // namespace platform
