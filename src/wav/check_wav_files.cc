/*
 * Reads each input file's header in turn, checks it, and copies the channels, rate, bit depth,
 * play time and size into its track, printing one information line per file. The first refused
 * header clears the screen, prints that fault's own lines and makes the phase return
 * `file_refused`. Once every file is accepted, the track list's capacity is set, and a selection
 * that cannot fit even with every switchable track at 4 bits ends the program with the capacity
 * message. `minimum_total` and `switchable_count` are reset at the start and built up by
 * `take_track` as files are accepted.
 */
#include "wav/check_wav_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "model/input_path.h"
#include "model/track_sizes.h"
#include "platform/screen/number_text.h"
#include "wav/wav_header.h"

namespace {

// Only mono tracks at one of these rates are marked switchable between 8 and 4 bits.
constexpr std::array<float, 3> switchable_rates = {7819, 5864, 7867};

std::string item(float value) {
  return platform::number_item(value);
}

// A size of 2^31 or more has no 32-bit signed form; as a double every 32-bit
// size still prints with all its digits.
std::string size_item(uint32_t size) {
  return platform::number_item(static_cast<double>(size));
}

// Several header faults share the general "not a standard WAV" text. The rate messages list the
// rates of the video standard being checked, and for stereo they leave out the top rate.
void print_fault_lines(platform::host& sys, wav_fault which) {
  switch (which) {
    case wav_fault::no_riff_tag:
    case wav_fault::no_wave_format:
    case wav_fault::format_size:
    case wav_fault::no_data_chunk:
    case wav_fault::no_channels:
      sys.print_line({"Eingabedatei ist keine Standard-Wave-Datei !"});
      break;
    case wav_fault::compressed:
      sys.print_line({"Wavedatei ist komprimiert und kann von diesem Programm"});
      sys.print_line({"nicht verarbeitet werden !"});
      break;
    case wav_fault::too_many_channels:
      sys.print_line({"Wavedatei hat mehr als 2 Kanaele und kann von diesem"});
      sys.print_line({"Programm nicht verarbeitet werden !"});
      break;
    case wav_fault::pal_rate:
      sys.print_line({"Es werden nur folgende Sampleraten fuer PAL unterstuetzt:"});
      sys.print_line({item(pal_rates[0]), ",", item(pal_rates[1]), ",", item(pal_rates[2]), ",",
                      item(pal_rates[3])});
      break;
    case wav_fault::ntsc_rate:
      // The NTSC rate list follows on the same line as its heading, so the heading is printed
      // without ending the line.
      sys.print_text({"Es werden nur folgende Sampleraten fuer NTSC unterstuetzt:"}, false);
      sys.print_line({item(ntsc_rates[0]), ",", item(ntsc_rates[1])});
      break;
    case wav_fault::pal_stereo_rate:
      sys.print_line(
          {"Stereo ist mit einer Samplerate von", item(pal_rates[0]), "nicht moeglich !"});
      sys.print_line({"Unterstuetze Sampleraten:", item(pal_rates[1]), ",", item(pal_rates[2]), ",",
                      item(pal_rates[3])});
      break;
    case wav_fault::ntsc_stereo_rate:
      sys.print_line(
          {"Stereo ist mit einer Samplerate von", item(ntsc_rates[0]), "nicht moeglich !"});
      sys.print_line({"Unterstuetze Samplerate:", item(ntsc_rates[1])});
      break;
    case wav_fault::not_eight_bits:
      sys.print_line({"Es werden nur Wavedateien mit 8 Bit/Sample unterstuetzt !"});
      break;
  }
}

void show_fault(platform::host& sys, wav_fault which) {
  sys.clear_screen();
  print_fault_lines(sys, which);
}

// Clears the screen first so the two lines stand alone, then ends the program itself instead of
// returning to the caller.
[[noreturn]] void refuse_capacity(platform::host& sys) {
  sys.clear_screen();
  sys.print_line({"Gewaehlte wav-Datei(en) sind zu lang, Konvertierung nicht moeglich."});
  sys.print_line({"Bitte weniger bzw. kuerzere wav-Datei(en) waehlen."});
  sys.end_program();
}

// Opened for reading only, so a missing input is reported and never created.
// A file that cannot be opened or read leaves the buffer all zero.
void read_header(platform::host& sys, run_state& run, const track& t) {
  // Zeroing comes before the open, so a failed open or read leaves a header that fails the RIFF
  // test.
  std::fill(run.read_buffer.begin(), run.read_buffer.end(), uint8_t{0});
  platform::file_handle file = platform::no_file;
  // The file is closed whether or not the open succeeded.
  if (sys.open_for_reading(input_path(run.tracks, t), file)) sys.read_at(file, 0, run.read_buffer);
  sys.close_file(file);
}

bool is_one_of(float rate, std::span<const float> rates) {
  return std::find(rates.begin(), rates.end(), rate) != rates.end();
}

// Single-precision division, floored. For example, 100000 bytes of mono at 15638 Hz gives 6.39,
// shown as 6 seconds.
float play_seconds_of(uint32_t data_size, float channels, float sample_rate) {
  const float per_channel = static_cast<float>(data_size) / channels;
  return std::floor(per_channel / sample_rate);
}

// 85 seconds gives 1 minute and 25 seconds, shown as 01:25.
std::string play_time_of(float play_seconds) {
  const float minutes = std::floor(play_seconds / 60.0f);
  const float seconds = play_seconds - 60.0f * minutes;
  return platform::two_digits(minutes) + ":" + platform::two_digits(seconds);
}

void take_track(platform::host& sys, track_list& tracks, int number, const wav_properties& p) {
  track& t = tracks[number];
  t.channels = p.channels;
  t.sample_rate = p.sample_rate;
  t.bit_depth = p.bit_depth;
  // Each accepted file writes the standard the header parse reported, so the list ends up holding
  // the last accepted file's value.
  tracks.video_standard = p.video_standard;
  sys.print_text({t.channels == 1 ? "Mono," : "Stereo,", item(t.sample_rate), "Hz,",
                  item(t.bit_depth), "Bit,"},
                 false);
  t.play_seconds = play_seconds_of(p.data_size, t.channels, t.sample_rate);
  sys.print_line({item(t.play_seconds), "Sek."});
  t.play_time = play_time_of(t.play_seconds);
  t.data_size = static_cast<float>(p.data_size);
  // A switchable track counts only half its header size, rounded up by `half_size_for`, toward the
  // smallest possible total: 901 counts 451.
  if (t.channels == 1 && is_one_of(t.sample_rate, switchable_rates)) {
    tracks.minimum_total += half_size_for(p.data_size);
    tracks.switchable_count += 1;
    t.switchable = 1;
  } else {
    tracks.minimum_total += p.data_size;
    t.switchable = 0;
  }
}

// The size part of the information line stands once the RIFF tag matched; a
// later fault clears it again with the rest of the screen.
bool check_file(platform::host& sys, run_state& run, int number) {
  const wav_header_bytes header =
      std::span<const uint8_t>(run.read_buffer).first<wav_header_size>();
  // The first file decides the video standard; each later file is checked against the standard
  // already stored.
  const wav_header_result result = parse_wav_header(header, run.tracks.video_standard, number == 1);
  const wav_fault* fault = std::get_if<wav_fault>(&result);
  if (fault == nullptr || *fault != wav_fault::no_riff_tag) {
    sys.print_text({"Groesse: ", size_item(header_data_size(header)), "Bytes, "}, false);
  }
  if (fault != nullptr) {
    show_fault(sys, *fault);
    return false;
  }
  take_track(sys, run.tracks, number, std::get<wav_properties>(result));
  return true;
}

// The track list's own total with every switchable track at 4 bits, alignment
// bytes included; no setting of the bit depths gives less.
int64_t smallest_reserved_total(const track_list& tracks) {
  // Works on a copy, so the caller's bit depths and stored sizes stay as they were.
  track_list smallest = tracks;
  for (int number = 1; number <= smallest.count(); ++number) {
    if (smallest[number].switchable == 1) smallest[number].bit_depth = 4;
  }
  return assign_track_sizes(smallest);
}

// minimum_total first: once it fits, every size is small enough for the
// track list's single-precision rule.
bool tracks_fit(const track_list& tracks) {
  return tracks.minimum_total <= tracks.sample_capacity &&
         smallest_reserved_total(tracks) <= tracks.sample_capacity;
}

}  // namespace

// The reset values must be in place before the loop, because `take_track` adds to them for each
// accepted file.
intake_end check_wav_files(platform::host& sys, run_state& run) {
  track_list& tracks = run.tracks;
  tracks.switchable_count = 0;
  tracks.minimum_total = 0;
  for (int number = 1; number <= tracks.count(); ++number) {
    read_header(sys, run, tracks[number]);
    if (!check_file(sys, run, number)) return intake_end::file_refused;
  }
  // The capacity is set only after all headers passed, just before the fit test that needs it.
  tracks.sample_capacity = sample_capacity_bytes;
  if (!tracks_fit(tracks)) refuse_capacity(sys);
  return intake_end::accepted;
}
