/*
 * Pins the code page 437 mapping: a table of sample bytes with their glyph and ASCII look-alike,
 * then loops over every byte for the properties the screen relies on. These are printable ASCII
 * unchanged, no control character produced, a distinct glyph for each non-blank byte, one column
 * per glyph, and the reverse lookup for the upper half.
 */
#include "platform/screen/cp437.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <wchar.h>

#include <set>

namespace platform {
namespace {

struct glyph_case {
  uint8_t byte;
  char32_t glyph;
  char ascii;
};

class cp437_glyph_cases : public testing::TestWithParam<glyph_case> {};

TEST_P(cp437_glyph_cases, shows_the_glyph_and_its_look_alike) {
  const glyph_case& expected = GetParam();
  EXPECT_EQ(cp437_glyph(expected.byte), expected.glyph);
  EXPECT_EQ(cp437_ascii(expected.byte), expected.ascii);
}

// The samples cover both blanks at 0x00 and 0xFF, control bytes, DEL and the upper half, where
// several different glyphs share the look-alike '#'.
INSTANTIATE_TEST_SUITE_P(
    bytes, cp437_glyph_cases,
    testing::Values(glyph_case{0x00, U' ', ' '}, glyph_case{0x01, U'\u263A', 'o'},
                    glyph_case{0x07, U'\u2022', '*'}, glyph_case{0x08, U'\u25D8', '#'},
                    glyph_case{0x0A, U'\u25D9', '#'}, glyph_case{0x0D, U'\u266A', 'd'},
                    glyph_case{0x1B, U'\u2190', '<'}, glyph_case{0x1F, U'\u25BC', 'v'},
                    glyph_case{0x20, U' ', ' '}, glyph_case{'A', U'A', 'A'},
                    glyph_case{'~', U'~', '~'}, glyph_case{0x7F, U'\u2302', '^'},
                    glyph_case{0x80, U'\u00C7', 'C'}, glyph_case{0x84, U'\u00E4', 'a'},
                    glyph_case{0x9B, U'\u00A2', 'c'}, glyph_case{0x9F, U'\u0192', 'f'},
                    glyph_case{0xB0, U'\u2591', '#'}, glyph_case{0xB3, U'\u2502', '|'},
                    glyph_case{0xC4, U'\u2500', '-'}, glyph_case{0xC9, U'\u2554', '+'},
                    glyph_case{0xCD, U'\u2550', '='}, glyph_case{0xDB, U'\u2588', '#'},
                    glyph_case{0xE1, U'\u00DF', 'B'}, glyph_case{0xFE, U'\u25A0', '#'},
                    glyph_case{0xFF, U' ', ' '}));

TEST(cp437, printable_ascii_shows_as_itself) {
  for (int byte = 0x20; byte <= 0x7E; ++byte) {
    EXPECT_EQ(cp437_glyph(static_cast<uint8_t>(byte)), static_cast<char32_t>(byte)) << byte;
    EXPECT_EQ(cp437_ascii(static_cast<uint8_t>(byte)), static_cast<char>(byte)) << byte;
  }
}

// All 256 bytes: the glyph is neither below the space nor DEL or a C1 control, and the look-alike
// stays within printable ASCII.
TEST(cp437, no_byte_shows_as_a_control_character) {
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const char32_t glyph = cp437_glyph(static_cast<uint8_t>(byte));
    EXPECT_GE(glyph, U' ') << byte;
    EXPECT_FALSE(glyph >= 0x7F && glyph <= 0x9F) << byte;  // DEL and the C1 controls
    const char ascii = cp437_ascii(static_cast<uint8_t>(byte));
    EXPECT_TRUE(ascii >= 0x20 && ascii <= 0x7E) << byte;
  }
}

// Runs from 0x01 to 0xFE because 0x00 and 0xFF both give the blank that 0x20 also gives;
// set::insert reports false for a glyph already seen.
TEST(cp437, every_byte_but_the_blanks_has_a_glyph_of_its_own) {
  std::set<char32_t> seen;
  for (int byte = 0x01; byte <= 0xFE; ++byte) {
    EXPECT_TRUE(seen.insert(cp437_glyph(static_cast<uint8_t>(byte))).second) << byte;
  }
}

TEST(cp437, every_glyph_is_one_column_wide) {
  // wcwidth follows the thread's LC_CTYPE, so a UTF-8 locale is put in place for this thread only
  // and the previous one restored afterwards; under a non-UTF-8 locale wcwidth could return -1 for
  // the non-ASCII glyphs.
  const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  // A system without a C.UTF-8 locale skips the test instead of failing it.
  if (utf8 == static_cast<locale_t>(0)) GTEST_SKIP() << "no C.UTF-8 locale";
  const locale_t previous = uselocale(utf8);
  for (int byte = 0; byte <= 0xFF; ++byte) {
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(cp437_glyph(static_cast<uint8_t>(byte)))), 1) << byte;
  }
  uselocale(previous);
  freelocale(utf8);
}

// Every upper-half byte makes the round trip from glyph back to the same byte; ASCII, a control
// byte's glyph and a character outside the code page find none.
TEST(cp437, typed_characters_find_their_upper_half_byte) {
  for (int byte = 0x80; byte <= 0xFE; ++byte) {
    const auto found = cp437_byte_for(cp437_glyph(static_cast<uint8_t>(byte)));
    ASSERT_TRUE(found.has_value()) << byte;
    EXPECT_EQ(*found, byte);
  }
  EXPECT_FALSE(cp437_byte_for(U'A').has_value());
  EXPECT_FALSE(cp437_byte_for(U'\u263A').has_value());  // a control byte's glyph is no key
  EXPECT_FALSE(cp437_byte_for(U'\u20AC').has_value());  // not in the code page
}

}  // namespace
}  // namespace platform
