#pragma once

#include <deque>
#include <string>

namespace platform {

// Keys as poll_key returns them: one character, or a zero byte and a scan code.
inline const std::string key_enter = "\r";
inline const std::string key_up = std::string("\0H", 2);     // scan code 72
inline const std::string key_down = std::string("\0P", 2);   // scan code 80
inline const std::string key_left = std::string("\0K", 2);   // scan code 75
inline const std::string key_right = std::string("\0M", 2);  // scan code 77

// The keyboard buffer: at most 15 keys wait; a key typed while 15 wait is lost.
class key_queue {
 public:
  static constexpr size_t capacity = 15;
  void type(const std::string& key);
  // The oldest waiting key, removed; empty when none waits.
  std::string take();
  void discard_all() { keys_.clear(); }
  size_t waiting() const { return keys_.size(); }

 private:
  std::deque<std::string> keys_;
};

}  // namespace platform
