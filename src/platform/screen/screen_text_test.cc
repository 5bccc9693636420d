/*
 * Checks that displayable_row turns control bytes into printable glyphs and drops the trailing
 * blank, so no byte below 0x20 and no 0x7F is left.
 */
#include "platform/screen/screen_text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(displayable_row, shows_control_bytes_as_glyphs_never_raw) {
  text_screen screen;
  screen.print_item(std::string("a\x1b[2Jb\x07\xb0 ", 8));
  const std::string row = displayable_row(screen, 1);
  EXPECT_EQ(row, "a\u2190[2Jb\u2022\u2591");
  for (char c : row) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
}

}  // namespace
}  // namespace platform
