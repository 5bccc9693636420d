#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// A conversion table: the output byte for each unsigned 8-bit input sample.
using conversion_table = std::array<uint8_t, 256>;

// Mahoney tables for the SID 6581, by the number of input levels they step over.
extern const conversion_table mahoney_6581_256;
extern const conversion_table mahoney_6581_128;
extern const conversion_table mahoney_6581_64;

// Mahoney tables for the SID 8580, by the number of input levels they step over.
extern const conversion_table mahoney_8580_256;
extern const conversion_table mahoney_8580_128;
extern const conversion_table mahoney_8580_64;

// FPGASID plays unsigned samples as signed ones: the input with its top bit inverted.
inline constexpr conversion_table linear_fpgasid = [] {
  conversion_table values{};
  for (std::size_t i = 0; i < 128; ++i) values[i] = static_cast<uint8_t>(i + 128);
  for (std::size_t i = 128; i < 256; ++i) values[i] = static_cast<uint8_t>(i - 128);
  return values;
}();

// 4-bit tracks keep the upper four bits of each sample.
inline constexpr conversion_table nibble_table = [] {
  conversion_table values{};
  for (std::size_t i = 0; i < 256; ++i) values[i] = static_cast<uint8_t>(i / 16);
  return values;
}();
