#pragma once

#include <termios.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace test_support {

// A pseudo-terminal of the test's own, for code that runs in the test
// process: that code gets the program side as two streams, the test types
// into the master side and reads what was sent there.
class pseudo_terminal {
 public:
  pseudo_terminal(int columns, int rows);
  ~pseudo_terminal();
  pseudo_terminal(const pseudo_terminal&) = delete;
  pseudo_terminal& operator=(const pseudo_terminal&) = delete;

  // As when the terminal emulator is killed: the master side closes. The
  // program side is no controlling terminal, so no SIGHUP comes.
  void hang_up();
  // A new size, told as a terminal tells its controlling process.
  void resize(int columns, int rows);
  // Waits until the program side has read everything typed.
  bool wait_until_read();

  std::FILE* output() const { return output_; }
  std::FILE* input() const { return input_; }

  // Types bytes, as while the front end is reading.
  void type(const std::string& bytes);
  // Types bytes and waits until the program side can read all of them.
  void type_and_settle(const std::string& bytes);

  std::string sent();
  bool wait_for_sent(const std::string& text);
  void forget_sent();

  termios modes() const;

  // Waits a few seconds at most for `done`; false when it never came.
  static bool wait_until(const std::function<bool()>& done);

 private:
  void stop_reading();
  void drain();
  int waiting_bytes() const;

  int master_ = -1;
  int slave_ = -1;
  std::FILE* output_ = nullptr;
  std::FILE* input_ = nullptr;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> reading_{false};
  std::mutex mutex_;
  std::string sent_;
};

}  // namespace test_support
