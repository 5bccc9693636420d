#pragma once

#include <cstdint>
#include <string>

namespace platform {

// How numbers appear on the screen: a blank before a number that is not
// negative, the minus sign before a negative one.
std::string number_text(int32_t value);
// At most 7 significant digits; E notation past them; " .5" below 1.
std::string number_text(float value);
// At most 15 significant digits, in the same manner.
std::string number_text(double value);

// A number printed as an item of its own: its text and the blank behind it.
template <typename Number>
std::string number_item(Number value) {
  return number_text(value) + " ";
}

// 0 to 99 as two digits: the last two characters of number_text(value + 100).
std::string two_digits(float value);

}  // namespace platform
