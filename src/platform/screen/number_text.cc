/*
 * Formats numbers for the screen with a leading blank or a minus sign. Integers are widened to 64
 * bits before negation, so the most negative value prints without overflow. Floating values go
 * through printf's %e to get rounded significant digits and an exponent, from which fixed or E
 * notation is rebuilt.
 */
#include "platform/screen/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

std::string with_sign(bool negative, const std::string& digits) {
  std::string text(1, negative ? '-' : ' ');
  return text += digits;
}

// Digits of |value| rounded to `precision` significant digits, trailing zeros
// dropped, in fixed notation while the decimal exponent stays below `precision`
// and no more than `precision` decimals are needed, else in E notation.
std::string format_significant(double value, int precision) {
  // NaN always gets the blank and never a minus sign; infinities keep their sign.
  if (std::isnan(value)) return " NaN";
  if (std::isinf(value)) return with_sign(value < 0, "Inf");
  // Zero, negative zero included, prints as " 0"; without this check the trimming of trailing
  // zeros below would leave no digits at all.
  if (value == 0) return " 0";

  char text[64];
  // With precision - 1 decimals, %e gives exactly `precision` significant digits, rounded:
  // 12345678 at 7 becomes 1.234568e+07.
  std::snprintf(text, sizeof text, "%.*e", precision - 1, std::fabs(value));
  const std::string_view formatted(text);
  const size_t e_position = formatted.find('e');
  std::string digits;
  for (char c : formatted.substr(0, e_position)) {
    if (c != '.') digits.push_back(c);
  }
  // The exponent follows the 'e', sign included, so atoi reads "e-08" as -8.
  const int exponent = std::atoi(text + e_position + 1);
  digits.erase(digits.find_last_not_of('0') + 1);
  const int digit_count = static_cast<int>(digits.size());
  // Counts the digits to the right of the point in fixed form: 1.5e-8 has 2 digits and exponent
  // -8, so 9 decimals, more than 7, and it goes to E notation. 1e-7 needs 7 and stays fixed as
  // .0000001.
  const int decimals = std::max(0, digit_count - 1 - exponent);

  std::string body;
  if (exponent < precision && decimals <= precision) {
    if (exponent >= 0) {
      const size_t whole = static_cast<size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        body = digits + std::string(whole - digits.size(), '0');
      } else {
        body = digits.substr(0, whole) + "." + digits.substr(whole);
      }
    } else {
      // Below 1 the form is a point, then -exponent - 1 zeros, then the digits, with no leading 0:
      // 0.5 gives ".5".
      body.assign(1, '.').append(static_cast<size_t>(-exponent - 1), '0').append(digits);
    }
  } else {
    char exponent_text[16];
    // The exponent has its sign and at least two digits, as in E+07.
    std::snprintf(exponent_text, sizeof exponent_text, "E%c%02d", exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    body = digits.substr(0, 1);
    if (digit_count > 1) body.append(1, '.').append(digits, 1);
    body += exponent_text;
  }
  return with_sign(std::signbit(value), body);
}

}  // namespace

std::string number_text(int32_t value) {
  const int64_t wide = value;
  return with_sign(wide < 0, std::to_string(wide < 0 ? -wide : wide));
}

std::string number_text(float value) {
  return format_significant(value, 7);
}

std::string number_text(double value) {
  return format_significant(value, 15);
}

std::string two_digits(float value) {
  // Adding 100 makes 7 print as " 107", whose last two characters are "07"; any value from 0 to 99
  // gives a three-digit number here.
  const std::string text = number_text(value + 100.0f);
  return text.substr(text.size() - 2);
}

}  // namespace platform
