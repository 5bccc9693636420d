/*
 * Shows the track list from row 3 and lets the user, with the cursor keys, set which switchable
 * tracks are stored at 8 or 4 bits. Each drawing first recomputes every track's size and the
 * list's total through assign_track_sizes, so a toggled bit depth shows its new size at once. The
 * total turns to the warning colour when it is larger than sample_capacity. While that holds,
 * Enter is refused and its hint is blanked out. The cursor is a track number, moved by
 * step_cursor, or no_cursor when no track can be switched.
 */
#include "settings/track_list_screen.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "model/track_sizes.h"
#include "platform/keys/keys.h"
#include "platform/screen/number_text.h"

namespace {

constexpr int first_list_row = 3;
constexpr int size_column = 65;
constexpr int no_cursor = -1;
// The colour of the total's row while the sizes exceed the capacity.
constexpr int over_capacity_colour = 12;

bool is_switchable(const track& t) {
  return t.switchable != 0;
}

bool total_fits(const track_list& tracks) {
  return tracks.reserved_total <= tracks.sample_capacity;
}

// The last `count` characters of `text`, or all of it when it is shorter.
std::string last_characters(const std::string& text, size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

// Pads on the left and keeps the last width characters: "123" at width 8 becomes five blanks and
// "123", and a longer text loses its leading characters.
std::string right_aligned(const std::string& text, size_t width) {
  return last_characters(std::string(width, ' ') + text, width);
}

// Intake keeps every selection far inside the 32-bit range; the clamp only keeps
// the conversion defined.
int32_t shown_total(int64_t total) {
  return static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The line under the cursor is framed by ">" and "<". The sample rate shows at most its last 5
// characters, and the size is right-aligned to 8 columns.
void print_track_line(platform::host& sys, const track& t, int number, int cursor_track) {
  const bool marked = number == cursor_track;
  sys.print_line(
      {marked ? ">" : " ", platform::two_digits(static_cast<float>(number)), " ", t.title, "  ",
       t.play_time, " ", t.channels == 1 ? "Mono  " : "Stereo", platform::number_text(t.bit_depth),
       " Bit, ", last_characters(platform::number_text(t.sample_rate), 5), " Hz", " ",
       right_aligned(platform::number_text(t.reserved_size), 8), " Bytes", marked ? "<" : " "});
}

void print_total(platform::host& sys, const track_list& tracks) {
  sys.tab_to_column(size_column);
  sys.print_line({"--------"});
  // Set before the leading blanks so that the whole row warns.
  if (!total_fits(tracks)) sys.set_colour(over_capacity_colour);
  sys.tab_to_column(size_column);
  sys.print_line({right_aligned(platform::number_text(tracks.reserved_total), 8), " Bytes"});
  sys.set_colour(platform::normal_foreground);
}

void print_hints(platform::host& sys, const track_list& tracks) {
  sys.print_line({});
  sys.print_line({"Mit Cursor hoch/runter zum naechsten einstellbaren Track springen"});
  sys.print_line({"Mit Cursor links/rechts zwischen 8 und 4 Bit wechseln"});
  if (total_fits(tracks)) {
    sys.print_line({"Mit Enter Einstellung beenden und mit Konvertierung fortfahren"});
  } else {
    // Wipes the Enter hint of an earlier drawing.
    sys.print_line({std::string(79, ' ')});
  }
}

// switchable_count above 0 is what lets the search stop on a switchable track.
int first_cursor(const track_list& tracks) {
  if (tracks.switchable_count == 0) return no_cursor;
  int number = 1;
  while (!is_switchable(tracks[number])) ++number;
  return number;
}

// The next switchable track in direction `step` (+1 or -1), wrapping at
// both ends; the same track when it is the only switchable one.
int step_cursor(const track_list& tracks, int cursor_track, int step) {
  int number = cursor_track;
  do {
    number += step;
    if (number < 1) number = tracks.count();
    if (number > tracks.count()) number = 1;
  } while (!is_switchable(tracks[number]));
  return number;
}

void toggle_bit_depth(track& t) {
  // Any depth other than 8 becomes 8.
  t.bit_depth = t.bit_depth == 8 ? 4.0f : 8.0f;
}

// Other keys are read and dropped, so they neither redraw nor change anything.
std::string next_list_key(platform::host& sys) {
  for (;;) {
    std::string key = sys.poll_key();
    if (key == platform::key_up || key == platform::key_down || key == platform::key_left ||
        key == platform::key_right || key == platform::key_enter) {
      return key;
    }
  }
}

}  // namespace

// The total is stored clamped to 32 bits before it is printed or compared with the capacity.
void draw_track_list(platform::host& sys, track_list& tracks, int cursor_track) {
  tracks.reserved_total = shown_total(assign_track_sizes(tracks));
  sys.place_cursor(first_list_row, 1);
  for (int number = 1; number <= tracks.count(); ++number) {
    print_track_line(sys, tracks[number], number, cursor_track);
  }
  print_total(sys, tracks);
  // Without a switchable track there is nothing to steer, so no hints are shown.
  if (tracks.switchable_count != 0) print_hints(sys, tracks);
}

void track_list_screen(platform::host& sys, track_list& tracks) {
  int cursor_track = first_cursor(tracks);
  draw_track_list(sys, tracks, cursor_track);
  // With no switchable track the list is only shown, and no key is read.
  if (tracks.switchable_count == 0) return;
  for (;;) {
    const std::string key = next_list_key(sys);
    // Enter while the total is over the capacity falls through to a redraw and changes nothing.
    if (key == platform::key_enter && total_fits(tracks)) return;
    if (key == platform::key_up) cursor_track = step_cursor(tracks, cursor_track, -1);
    if (key == platform::key_down) cursor_track = step_cursor(tracks, cursor_track, +1);
    if (key == platform::key_left || key == platform::key_right) {
      toggle_bit_depth(tracks[cursor_track]);
    }
    draw_track_list(sys, tracks, cursor_track);
  }
}
