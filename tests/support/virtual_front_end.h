#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/front_end.h"
#include "platform/keys/keys.h"
#include "platform/screen/text_screen.h"

namespace platform {

// A front end for tests: the screen stays in memory, keys come from a script.
class virtual_front_end : public front_end {
 public:
  struct error_box {
    std::string title;
    std::string text;
    text_screen screen;  // the screen behind the box
  };

  // A key typed now: it waits in the keyboard buffer (15 at most).
  void type_ahead(const std::string& key) { keyboard_.type(key); }
  // Keys typed one at a time, each when the program polls and no key waits.
  void script_keys(const std::vector<std::string>& keys);
  // Answers to error boxes, in order (true = Yes).
  void script_answers(const std::vector<bool>& answers);
  // The window is closed as soon as this holds for the screen shown.
  void close_when(std::function<bool(const text_screen&)> condition);

  void screen_changed(const text_screen& screen) override;
  std::string poll_key(const text_screen& screen) override;
  // The script types as soon as the program polls: nothing to wait for.
  void wait_for_input(const text_screen&) override {}
  void wait_for_new_key(const text_screen& screen) override;
  bool ask_continue(const text_screen& screen, std::string_view title,
                    std::string_view text) override;
  void show_critical(const text_screen& screen, std::string_view title,
                     std::string_view text) override;
  bool window_closed() override;
  void finish(const text_screen& screen) override;

  // What the test can look at afterwards.
  const std::vector<error_box>& error_boxes() const { return error_boxes_; }
  bool prompt_shown() const { return prompt_shown_; }
  // The script ran dry while the program still wanted a key or an answer.
  bool ran_out_of_input() const { return ran_out_; }
  int polls() const { return polls_; }
  const text_screen& final_screen() const { return final_screen_; }

 private:
  std::string next_scripted_key();

  key_queue keyboard_;
  std::deque<std::string> script_;
  std::deque<bool> answers_;
  std::function<bool(const text_screen&)> close_condition_;
  std::vector<error_box> error_boxes_;
  text_screen final_screen_;
  bool closed_ = false;
  bool ran_out_ = false;
  bool prompt_shown_ = false;
  int polls_ = 0;
};

}  // namespace platform
