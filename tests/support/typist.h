#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "support/pseudo_terminal.h"

namespace test_support {

// Types keys for a call on the test's thread that waits for them, once
// `awaited` went out. When it does not come in time the keys are typed all
// the same, and again until the call returned (keys typed before the call
// looked may count as typed ahead): a slow machine fails the test rather than
// leaving the call waiting for ever.
class typist {
 public:
  typist(pseudo_terminal& terminal, std::string awaited, std::function<void()> type_keys);
  // The same once `ready` returns, true when the state the keys are for came.
  typist(pseudo_terminal& terminal, std::function<bool()> ready, std::function<void()> type_keys);
  ~typist();
  typist(const typist&) = delete;
  typist& operator=(const typist&) = delete;

  // The call returned; true when the awaited state came before the keys were typed.
  bool finish();

 private:
  std::atomic<bool> saw_it_{false};
  std::atomic<bool> call_returned_{false};
  std::thread thread_;  // last: it starts once the flags are there
};

}  // namespace test_support
