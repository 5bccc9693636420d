#include "run/split_arguments.h"

#include <cmath>

namespace {

// Character positions count from 1 and are single precision, like every
// position of the split; a position outside the text holds no character.
class positions {
 public:
  explicit positions(const std::string& text) : text_(text) {}
  float last() const { return static_cast<float>(text_.size()); }
  bool holds(float position, char wanted) const {
    const long index = std::lrint(position) - 1;
    return index >= 0 && index < static_cast<long>(text_.size()) &&
           text_[static_cast<size_t>(index)] == wanted;
  }
  // Characters from `first` to `last`, both included.
  std::string range(float first, float last_position) const {
    const long from = std::lrint(first);
    const long to = std::lrint(last_position);
    if (to < from) return {};
    return text_.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
  }

 private:
  const std::string& text_;
};

bool starts_with_track_number(const std::string& name) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return name.size() >= 3 && digit(name[0]) && digit(name[1]) && name[2] == ' ';
}

std::string display_title(const std::string& name) {
  std::string title = starts_with_track_number(name) ? name.substr(3) : name;
  title.resize(title_width, ' ');
  return title;
}

}  // namespace

bool split_argument_text(const std::string& text, track_list& tracks) {
  const positions at(text);
  tracks.track_count = 0;
  tracks.source_directory.clear();
  float search = 0;
  while (true) {
    // The first dot, or the character three places before a drive's colon.
    float dot = search + 1;
    while (!at.holds(dot, '.') && !at.holds(dot + 3, ':') && dot != at.last()) dot += 1;
    // An entry needs characters after its dot and a "\" before it; without
    // them the entries found so far are all there is.
    if (dot >= at.last()) break;
    float end = dot + 1;
    while (!at.holds(end, ' ') && end != at.last()) end += 1;
    float backslash = dot - 1;
    while (backslash >= 1 && !at.holds(backslash, '\\')) backslash -= 1;
    if (backslash < 1) break;

    if (tracks.source_directory.empty()) tracks.source_directory = at.range(1, backslash);
    const float blank = at.holds(end, ' ') ? 1.0f : 0.0f;
    const std::string name = at.range(backslash + 1, dot - 1);
    tracks.track_count += 1;
    track& t = tracks[tracks.count()];
    t.extension = at.range(dot, end - blank);
    t.base_name = name;
    t.title = display_title(name);

    if (tracks.count() >= max_tracks || end >= at.last()) break;
    search = end;
  }
  return tracks.count() > 0;
}

void split_arguments(platform::host& sys, track_list& tracks) {
  const std::string& text = sys.argument_text();
  if (text.empty() || !split_argument_text(text, tracks)) show_hint(sys);
}

void show_hint(platform::host& sys) {
  sys.print_line({"Bitte die zu konvertierende(n) wav-Datei(en)"});
  sys.print_line({"auf die ZELTORIN_v03_Pimbrask.exe per Drag & Drop ziehen !"});
  sys.end_program();
}
