#pragma once

#include <string>
#include <vector>

#include "platform/screen/text_screen.h"
#include "support/virtual_front_end.h"

namespace test_support {

// A virtual front end that keeps the screen as the user saw it at every poll,
// with the number of screen changes since the poll before (0: nothing redrawn).
class recording_front_end : public platform::virtual_front_end {
 public:
  struct poll_view {
    platform::text_screen screen;
    int changes_before;
  };

  std::string poll_key(const platform::text_screen& screen) override {
    seen.push_back({screen, changes_since_poll_});
    changes_since_poll_ = 0;
    return virtual_front_end::poll_key(screen);
  }
  void screen_changed(const platform::text_screen& screen) override {
    ++changes_since_poll_;
    virtual_front_end::screen_changed(screen);
  }

  std::vector<poll_view> seen;

 private:
  int changes_since_poll_ = 0;
};

}  // namespace test_support
