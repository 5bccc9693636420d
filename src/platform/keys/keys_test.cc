/*
 * Checks key_queue's bound and order: of seventeen typed keys only the first fifteen stay, taken
 * in typing order, and a place freed by take admits the next key at the back.
 */
#include "platform/keys/keys.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(key_queue, keeps_fifteen_keys_in_order_and_loses_the_rest) {
  key_queue keyboard;
  for (int i = 0; i < 17; ++i) keyboard.type(std::string(1, static_cast<char>('a' + i)));
  EXPECT_EQ(keyboard.waiting(), 15u);
  std::string taken;
  // An empty string from take ends the loop, since no typed key is empty.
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

}  // namespace
}  // namespace platform
