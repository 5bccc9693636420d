/*
 * Types keys from its own thread. The thread calls ready once and types. If ready failed, it types
 * again after each return of terminal.wait_until_read, until finish sets call_returned_. finish,
 * also called by the destructor, joins the thread and reports whether ready held.
 */
#include "support/typist.h"

#include <utility>

namespace test_support {

// awaited is copied into the lambda but terminal is held by reference, so the terminal must
// outlive the typist.
typist::typist(pseudo_terminal& terminal, std::string awaited, std::function<void()> type_keys)
    : typist(
          terminal, [&terminal, awaited] { return terminal.wait_for_sent(awaited); },
          std::move(type_keys)) {}

typist::typist(pseudo_terminal& terminal, std::function<bool()> ready,
               std::function<void()> type_keys)
    : thread_([this, &terminal, ready = std::move(ready), type_keys = std::move(type_keys)] {
        saw_it_ = ready();
        type_keys();
        while (!saw_it_ && !call_returned_) {
          terminal.wait_until_read();
          if (!call_returned_) type_keys();
        }
      }) {}

typist::~typist() {
  finish();
}

bool typist::finish() {
  // Set before the join so the loop stops typing and ends after its next wait.
  call_returned_ = true;
  if (thread_.joinable()) thread_.join();
  return saw_it_;
}

}  // namespace test_support
