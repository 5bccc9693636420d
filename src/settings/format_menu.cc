/*
 * Asks how the run's 8-bit tracks are to be stored. It first counts the tracks to decide whether
 * to ask at all and which answers to offer. A global answer of 1 to 5 goes to every track,
 * together with a table answer when find_format's format asks for one, and it sets output_suffix.
 * The answer 6 hands over to per_track_menu instead, which asks each 8-bit track in turn and
 * leaves the suffix empty. Every question reads its answer through poll_for, which only returns a
 * key the question offers.
 */
#include "settings/format_menu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/formats.h"
#include "platform/screen/number_text.h"

namespace {

using key_list = std::vector<std::string>;

// Single-precision like every count of the converter.
struct track_counts {
  // The two any_ fields are flags that are set to 1 and never cleared. eight_bit_count counts the
  // 8-bit tracks, so it decides whether option 6 makes sense.
  float any_eight_bit = 0;
  float eight_bit_count = 0;
  float any_stereo = 0;
};

// A single pass over tracks 1 to count(); the stereo test looks at every track, 4-bit ones
// included.
track_counts count_tracks(const track_list& tracks) {
  track_counts counts;
  for (int number = 1; number <= tracks.count(); ++number) {
    if (tracks[number].bit_depth == 8) {
      counts.any_eight_bit = 1;
      counts.eight_bit_count = counts.eight_bit_count + 1;
    }
    if (tracks[number].channels == 2) counts.any_stereo = 1;
  }
  return counts;
}

// Polls until one of the offered keys comes; every other key is dropped, so
// keys typed ahead answer the next question that offers them.
std::string poll_for(platform::host& sys, const key_list& offered) {
  // Blocks until an offered key arrives and returns that key; poll_key's own waiting decides how
  // long a question can wait.
  for (;;) {
    std::string key = sys.poll_key();
    if (std::find(offered.begin(), offered.end(), key) != offered.end()) return key;
  }
}

void print_sid_lines(platform::host& sys) {
  sys.print_line({"  1  Mahoney fuer SID 6581"});
  sys.print_line({"  2  Mahoney fuer SID 8580"});
  sys.print_line({"  3  Linear  fuer FPGASID"});
}

// 1 to 3 are always offered; 4 and 5 only when some track is stereo; 6 only when there are at
// least two 8-bit tracks.
std::string ask_global_format(platform::host& sys, const track_counts& counts) {
  key_list offered = {"1", "2", "3"};
  sys.print_line({});
  sys.print_line({"In welches Format sollen die 8 Bit-Tracks konvertiert werden ?"});
  print_sid_lines(sys);
  if (counts.any_stereo == 1) {
    sys.print_line({"  4  Mahoney fuer SID 6581 + 8580 (nur bei Stereotracks, bei Mono nur 6581)"});
    sys.print_line({"  5  Mahoney fuer SID 8580 + 6581 (nur bei Stereotracks, bei Mono nur 8580)"});
    offered.insert(offered.end(), {"4", "5"});
  }
  if (counts.eight_bit_count > 1) {
    sys.print_line({"  6  fuer jeden 8 Bit-Track individuell festlegen"});
    offered.push_back("6");
  }
  return poll_for(sys, offered);
}

std::string ask_table(platform::host& sys) {
  sys.print_line({"  1  256 (von 256) lineare Werte"});
  sys.print_line({"  2  128 (von 256) lineare Werte"});
  sys.print_line({"  3   64 (von 256) lineare Werte"});
  return poll_for(sys, {"1", "2", "3"});
}

std::string ask_global_table(platform::host& sys) {
  sys.print_line({});
  sys.print_line({"Welche Mahoney-Tabelle soll verwendet werden ?"});
  return ask_table(sys);
}

// An empty suffix when find_format knows no format for the key.
std::string suffix_of(const std::string& format_key) {
  const storage_format* format = find_format(format_key);
  return format != nullptr ? std::string(format->suffix) : "";
}

bool table_question_follows(const std::string& format_key) {
  const storage_format* format = find_format(format_key);
  return format != nullptr && asks_for_table(*format);
}

// Only a stereo track is offered the dual-chip options 4 and 5; a mono track gets 1 to 3.
std::string ask_track_format(platform::host& sys, const track& t, int number) {
  key_list offered = {"1", "2", "3"};
  sys.print_line({});
  sys.print_line({"In welches Format soll Track", platform::number_item(static_cast<float>(number)),
                  "konvertiert werden ?"});
  print_sid_lines(sys);
  if (t.channels == 2) {
    sys.print_line({"  4  Mahoney fuer SID 6581 + 8580"});
    sys.print_line({"  5  Mahoney fuer SID 8580 + 6581"});
    offered.insert(offered.end(), {"4", "5"});
  }
  return poll_for(sys, offered);
}

std::string ask_track_table(platform::host& sys, int number) {
  sys.print_line({});
  sys.print_line({"Welche Mahoney-Tabelle soll fuer Track",
                  platform::number_item(static_cast<float>(number)), "verwendet werden ?"});
  return ask_table(sys);
}

}  // namespace

// Expects run.tracks to be filled, with bit depths already set.
void format_menu(platform::host& sys, run_state& run) {
  const track_counts counts = count_tracks(run.tracks);
  // Cleared first, so that a run with only 4-bit tracks, or a per-track run, ends with no suffix
  // left over from before.
  run.output_suffix.clear();
  if (counts.any_eight_bit != 1) return;

  const std::string format_key = ask_global_format(sys, counts);
  // Per track, every track gets its own format and table, so no single suffix applies and
  // output_suffix stays empty.
  if (format_key == "6") {
    per_track_menu(sys, run.tracks);
    return;
  }
  // Format 3 asks no table, and its tracks get an empty table choice.
  const std::string table_key = table_question_follows(format_key) ? ask_global_table(sys) : "";
  // 4-bit tracks get the answer too; their bit depth alone decides how they are stored.
  for (int number = 1; number <= run.tracks.count(); ++number) {
    run.tracks[number].format_choice = format_key;
    run.tracks[number].table_choice = table_key;
  }
  // For example, "1" gives "_6581" and "4" gives "_6581+8580".
  run.output_suffix = suffix_of(format_key);
}

// A track at 4 bits keeps whatever choices it already holds; the table question only follows a
// format that asks for it.
void per_track_menu(platform::host& sys, track_list& tracks) {
  for (int number = 1; number <= tracks.count(); ++number) {
    track& t = tracks[number];
    if (t.bit_depth == 4) continue;
    t.format_choice = ask_track_format(sys, t, number);
    if (table_question_follows(t.format_choice)) t.table_choice = ask_track_table(sys, number);
  }
}
