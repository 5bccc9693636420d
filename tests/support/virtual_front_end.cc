/*
 * Implements a front end for tests in which keys come first from the keyboard buffer filled by
 * type_ahead and, once that is empty, one at a time from the scripted deque, while error-box
 * answers come from a second deque. When the program wants a key or an answer that neither source
 * can give, the window counts as closed and ran_out_ is set, so the run ends instead of hanging.
 * Every error box is recorded with the screen behind it. final_screen_ is captured at the key
 * prompt and again at finish.
 */
#include "support/virtual_front_end.h"

namespace platform {

void virtual_front_end::script_keys(const std::vector<std::string>& keys) {
  script_.insert(script_.end(), keys.begin(), keys.end());
}

void virtual_front_end::script_answers(const std::vector<bool>& answers) {
  answers_.insert(answers_.end(), answers.begin(), answers.end());
}

void virtual_front_end::close_when(std::function<bool(const text_screen&)> condition) {
  close_condition_ = std::move(condition);
}

// This only ever sets closed_ and never clears it, so once the condition held the window stays
// closed for the rest of the run.
void virtual_front_end::screen_changed(const text_screen& screen) {
  if (close_condition_ && close_condition_(screen)) closed_ = true;
}

// Every call is counted. A key already waiting is returned before the script is touched, so
// typed-ahead keys always come ahead of scripted ones.
std::string virtual_front_end::poll_key(const text_screen&) {
  ++polls_;
  if (keyboard_.waiting() == 0) {
    // Nobody is left to type: end as if the window were closed rather than hang.
    if (script_.empty()) {
      ran_out_ = closed_ = true;
      return {};
    }
    keyboard_.type(next_scripted_key());
  }
  return keyboard_.take();
}

// The prompt drops every waiting key and then uses up one scripted key as the answer, whose value
// is not looked at.
void virtual_front_end::wait_for_new_key(const text_screen& screen) {
  prompt_shown_ = true;
  final_screen_ = screen;
  keyboard_.discard_all();
  if (script_.empty()) {
    ran_out_ = closed_ = true;
    return;
  }
  next_scripted_key();
}

// The box is recorded before any answer is looked up, so it shows in error_boxes() even when no
// answer is left and false (No) is returned.
bool virtual_front_end::ask_continue(const text_screen& screen, std::string_view title,
                                     std::string_view text) {
  error_boxes_.push_back({std::string(title), std::string(text), screen});
  if (answers_.empty()) {
    ran_out_ = closed_ = true;
    return false;
  }
  const bool yes = answers_.front();
  answers_.pop_front();
  return yes;
}

void virtual_front_end::show_critical(const text_screen& screen, std::string_view title,
                                      std::string_view text) {
  error_boxes_.push_back({std::string(title), std::string(text), screen});
}

bool virtual_front_end::window_closed() {
  return closed_;
}

void virtual_front_end::finish(const text_screen& screen) {
  final_screen_ = screen;
}

// Precondition: script_ is not empty; each caller checks this first.
std::string virtual_front_end::next_scripted_key() {
  std::string key = script_.front();
  script_.pop_front();
  return key;
}

}  // namespace platform
