/*
 * Gives the test a pseudo-terminal pair. The program side is handed out as two stdio streams whose
 * size and modes can be set or read. A background thread copies everything written to the program
 * side from the master into a buffer under a mutex. Typing writes to the master, and each wait
 * checks the slave's unread-byte count or the gathered text every 2 ms for up to five seconds.
 */
#include "support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

namespace test_support {
namespace {

using namespace std::chrono_literals;

constexpr auto patience = 5s;

void set_size(int master, int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(master, TIOCSWINSZ, &size);
}

}  // namespace

pseudo_terminal::pseudo_terminal(int columns, int rows) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
  // O_NOCTTY keeps the slave from becoming the test process's controlling terminal.
  slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
  if (slave_ < 0) std::abort();
  set_size(master_, columns, rows);
  // Each stream gets its own duplicate of the slave, so closing one leaves slave_ and the other
  // stream open.
  output_ = fdopen(dup(slave_), "w");
  input_ = fdopen(dup(slave_), "r");
  // Death tests fork while the reader runs: it must hold no lock of the
  // runtime then. So it is past its start-up before the constructor returns,
  // and gathers into room taken in advance rather than allocating.
  sent_.reserve(1 << 20);
  reader_ = std::thread([this] { drain(); });
  while (!reading_) std::this_thread::yield();
}

// The reader is joined before any descriptor closes, so it never polls a closed master.
pseudo_terminal::~pseudo_terminal() {
  stop_reading();
  std::fclose(output_);
  std::fclose(input_);
  close(slave_);
  if (master_ >= 0) close(master_);
}

void pseudo_terminal::hang_up() {
  stop_reading();
  close(master_);
  master_ = -1;
}

void pseudo_terminal::resize(int columns, int rows) {
  set_size(master_, columns, rows);
  // SIGWINCH is raised by hand in the test process because the slave is not its controlling
  // terminal.
  raise(SIGWINCH);
}

bool pseudo_terminal::wait_until_read() {
  return wait_until([&] { return waiting_bytes() == 0; });
}

void pseudo_terminal::type(const std::string& bytes) {
  if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
}

void pseudo_terminal::type_and_settle(const std::string& bytes) {
  const int before = waiting_bytes();
  type(bytes);
  // Waits until the unread count has grown by the typed length; for example, 3 bytes waiting plus
  // 2 typed means waiting for 5.
  wait_until([&] { return waiting_bytes() >= before + static_cast<int>(bytes.size()); });
}

std::string pseudo_terminal::sent() {
  std::lock_guard lock(mutex_);
  return sent_;
}

bool pseudo_terminal::wait_for_sent(const std::string& text) {
  return wait_until([&] { return sent().find(text) != std::string::npos; });
}

void pseudo_terminal::forget_sent() {
  std::lock_guard lock(mutex_);
  sent_.clear();
}

termios pseudo_terminal::modes() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

bool pseudo_terminal::wait_until(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

void pseudo_terminal::stop_reading() {
  // After a join the thread is no longer joinable, so hang_up followed by the destructor joins
  // only once.
  if (!reader_.joinable()) return;
  stop_ = true;
  reader_.join();
}

void pseudo_terminal::drain() {
  char buffer[4096];
  reading_ = true;
  while (!stop_) {
    pollfd ready{master_, POLLIN, 0};
    // The 10 ms poll lets the loop notice stop_ soon after it is set.
    if (poll(&ready, 1, 10) <= 0) continue;
    const ssize_t count = read(master_, buffer, sizeof buffer);
    // Errors and empty reads just start another pass; only stop_ ends the loop.
    if (count <= 0) continue;
    std::lock_guard lock(mutex_);
    sent_.append(buffer, static_cast<size_t>(count));
  }
}

// Bytes typed that the program side has not read yet.
int pseudo_terminal::waiting_bytes() const {
  int waiting = 0;
  // FIONREAD on the slave counts input queued for the program side that it has not yet read.
  ioctl(slave_, FIONREAD, &waiting);
  return waiting;
}

}  // namespace test_support
