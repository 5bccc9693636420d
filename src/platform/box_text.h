#pragma once

#include <string>
#include <string_view>

namespace platform {

// A message box's text as it may be shown: a character given in valid UTF-8
// is shown as itself (a file name reads as the user named it), while a
// control, a byte of no valid UTF-8 form and an invisible formatting
// character (bidirectional overrides among them) show as the code page 437
// glyphs of their bytes. No control reaches the terminal; "\n" stays a line
// break. `fits` may refuse more characters (one that is not one column wide,
// say); those show as glyphs too.
std::u32string box_glyphs(std::string_view text, bool (*fits)(char32_t) = nullptr);

// The same as UTF-8, for a stream.
std::string box_text_utf8(std::string_view text);

}  // namespace platform
