/*
 * A bounded first-in, first-out queue of keys: type drops a key once capacity keys wait, and take
 * returns an empty string when none waits.
 */
#include "platform/keys/keys.h"

namespace platform {

void key_queue::type(const std::string& key) {
  if (keys_.size() < capacity) keys_.push_back(key);
}

std::string key_queue::take() {
  if (keys_.empty()) return {};
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace platform
