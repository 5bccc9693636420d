/*
 * Checks that key_queue keeps fifteen keys in order and refills a freed place, that each cursor
 * key is a zero byte followed by its scan code (72 up, 80 down, 75 left, 77 right), and that Enter
 * is a single carriage return.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(key_queue, keeps_fifteen_keys_in_order_and_loses_the_rest) {
  key_queue keyboard;
  for (int i = 0; i < 17; ++i) keyboard.type(std::string(1, static_cast<char>('a' + i)));
  EXPECT_EQ(keyboard.waiting(), 15u);
  std::string taken;
  for (std::string key = keyboard.take(); !key.empty(); key = keyboard.take()) taken += key;
  EXPECT_EQ(taken, "abcdefghijklmno");
}

TEST(key_queue, a_freed_place_takes_the_next_key) {
  key_queue keyboard;
  for (int i = 0; i < 15; ++i) keyboard.type("1");
  keyboard.take();
  keyboard.type(key_up);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(keyboard.take(), "1");
  EXPECT_EQ(keyboard.take(), key_up);
  EXPECT_EQ(keyboard.take(), "");
}

// Spelled with char values, not the constants, so that a changed constant fails the test.
TEST(keys, cursor_keys_are_a_zero_byte_and_their_scan_code) {
  EXPECT_EQ(key_up, std::string({'\0', char{72}}));
  EXPECT_EQ(key_down, std::string({'\0', char{80}}));
  EXPECT_EQ(key_left, std::string({'\0', char{75}}));
  EXPECT_EQ(key_right, std::string({'\0', char{77}}));
  EXPECT_EQ(key_enter, std::string(1, char{13}));
}

}  // namespace
}  // namespace platform
