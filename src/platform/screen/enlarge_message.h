#pragma once

#include <string>
#include <vector>

namespace platform {

// What a terminal smaller than the screen shows instead of it, wrapped at
// the terminal's width so that the size asked for stays readable: a line
// breaks between words, "80 x 25" is kept whole where it fits, and only a
// word wider than the terminal is cut into pieces. At least one column.
std::vector<std::string> enlarge_message_lines(int width);

}  // namespace platform
