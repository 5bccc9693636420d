#include "platform/screen/box_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/screen/cp437.h"
#include "platform/screen/utf8.h"

namespace platform {
namespace {

// Stands for a line break that is no break of the box's lines: no file name
// and no message holds a NUL byte.
constexpr char kept_line_break = '\0';

struct character_range {
  char32_t first;
  char32_t last;
};

// C1 controls and the formatting characters that show nothing but change how
// the text around them shows: bidirectional marks and overrides, joiners,
// line and paragraph separators, the byte order mark, annotation marks.
constexpr std::array<character_range, 9> invisible = {{
    {0x0080, 0x009F},
    {0x061C, 0x061C},
    {0x180E, 0x180E},
    {0x200B, 0x200F},
    {0x2028, 0x202E},
    {0x2060, 0x206F},
    {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB},
    {0xE0000, 0xE007F},
}};

bool shows_as_itself(char32_t character) {
  for (const character_range& range : invisible) {
    if (character >= range.first && character <= range.last) return false;
  }
  return true;
}

}  // namespace

std::u32string box_glyphs(std::string_view text, bool (*fits)(char32_t)) {
  std::u32string glyphs;
  while (!text.empty()) {
    const auto decoded = decode_utf8(text);
    if (decoded && shows_as_itself(decoded->character) &&
        (fits == nullptr || fits(decoded->character))) {
      glyphs.push_back(decoded->character);
      text.remove_prefix(decoded->length);
      continue;
    }
    const auto byte = static_cast<uint8_t>(text.front());
    if (byte == '\n') {
      glyphs.push_back(U'\n');
    } else {
      glyphs.push_back(cp437_glyph(byte == kept_line_break ? '\n' : byte));
    }
    text.remove_prefix(1);
  }
  return glyphs;
}

std::string one_box_line(std::string_view line) {
  std::string kept(line);
  std::replace(kept.begin(), kept.end(), '\n', kept_line_break);
  return kept;
}

std::string box_text_utf8(std::string_view text) {
  return utf8_of(box_glyphs(text));
}

}  // namespace platform
