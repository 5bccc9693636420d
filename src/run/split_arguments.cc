#include "run/split_arguments.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Character positions count from 1 and are whole numbers, not single
// precision: a single-precision count stops moving at 2^24, and on a longer
// text a search would never end. Below 2^24 the two count alike, so the split
// gives the same entries. A position outside the text holds no character.
class positions {
 public:
  explicit positions(const std::string& text)
      : text_(text), last_(static_cast<int64_t>(text.size())) {}
  int64_t last() const { return last_; }
  bool holds(int64_t position, char wanted) const {
    return position >= 1 && position <= last_ && text_.data()[position - 1] == wanted;
  }
  // The first position from `from` on that holds `wanted`; `none` when no
  // position does.
  static constexpr int64_t none = std::numeric_limits<int64_t>::max();
  int64_t first_from(int64_t from, char wanted) const {
    const size_t index = text_.find(wanted, static_cast<size_t>(from - 1));
    return index == std::string::npos ? none : static_cast<int64_t>(index) + 1;
  }
  // The last position up to `from` that holds `wanted`; 0 when none does.
  int64_t last_up_to(int64_t from, char wanted) const {
    if (from < 1) return 0;
    const size_t index = text_.rfind(wanted, static_cast<size_t>(from - 1));
    return index == std::string::npos ? 0 : static_cast<int64_t>(index) + 1;
  }
  // Characters from `first` to `last`, both included.
  std::string range(int64_t first, int64_t last_position) const {
    if (last_position < first) return {};
    return text_.substr(static_cast<size_t>(first - 1),
                        static_cast<size_t>(last_position - first + 1));
  }

 private:
  const std::string& text_;
  int64_t last_;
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
  int64_t search = 0;
  while (true) {
    // The first dot after the search position, or the position three places
    // before a drive's colon, or the last position, whichever comes first.
    const int64_t dot =
        std::min({at.first_from(search + 1, '.'), at.first_from(search + 4, ':') - 3, at.last()});
    // An entry needs characters after its dot and a "\" before it; without
    // them the entries found so far are all there is.
    if (dot >= at.last()) break;
    // The next blank after the dot, or the last position.
    const int64_t end = std::min(at.first_from(dot + 1, ' '), at.last());
    const int64_t backslash = at.last_up_to(dot - 1, '\\');
    if (backslash < 1) break;

    if (tracks.source_directory.empty()) tracks.source_directory = at.range(1, backslash);
    const int64_t blank = at.holds(end, ' ') ? 1 : 0;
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
