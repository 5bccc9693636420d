#pragma once

#include <string>
#include <string_view>

namespace platform {

// A message box's text as it may be shown: a character given in valid UTF-8
// is shown as itself (a file name reads as the user named it), while a
// control, a byte of no valid UTF-8 form and an invisible formatting
// character (bidirectional overrides among them) show as the code page 437
// glyphs of their bytes. No control reaches the terminal; "\n" stays a line
// break, and a line break kept by one_box_line shows as the glyph of "\n".
// `fits` may refuse more characters (one that is not one column wide, say);
// those show as glyphs too.
std::u32string box_glyphs(std::string_view text, bool (*fits)(char32_t) = nullptr);

// A line that stays one line of the box: its own line breaks (a file name
// may hold them) show as glyphs, as the screen shows a name's bytes.
std::string one_box_line(std::string_view line);

// The same as UTF-8, for a stream.
std::string box_text_utf8(std::string_view text);

}  // namespace platform
