#include "wav/check_wav_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/track_sizes.h"
#include "platform/number_text.h"
#include "run/run_converter.h"

namespace {

// Every field sits at its offset in a canonical 44-byte header; no chunks are walked.
constexpr size_t riff_offset = 0;
constexpr size_t form_offset = 8;  // "WAVEfmt "
constexpr size_t format_size_offset = 16;
constexpr size_t format_tag_offset = 20;
constexpr size_t channels_offset = 22;
constexpr size_t rate_offset = 24;
constexpr size_t bits_offset = 34;
constexpr size_t data_id_offset = 36;
constexpr size_t data_size_offset = 40;

constexpr float pal = 0;
constexpr float ntsc = 1;
// In the order the messages list them; stereo is refused at the first rate of each.
constexpr std::array<float, 4> pal_rates = {15638, 11728, 7819, 5864};
constexpr std::array<float, 2> ntsc_rates = {15734, 7867};
constexpr std::array<float, 3> switchable_rates = {7819, 5864, 7867};

constexpr double size_rounding = 0.6;

enum class fault {
  not_standard_wave,
  compressed,
  too_many_channels,
  pal_rate,
  ntsc_rate,
  pal_stereo_rate,
  ntsc_stereo_rate,
  not_eight_bits,
};

bool holds_text(const std::vector<uint8_t>& header, size_t offset, std::string_view text) {
  return std::equal(text.begin(), text.end(), header.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char wanted, uint8_t byte) { return static_cast<uint8_t>(wanted) == byte; });
}

uint32_t little_endian(const std::vector<uint8_t>& header, size_t offset, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | header[offset + static_cast<size_t>(i)];
  return value;
}

// Exact equality: a rate one hertz off is refused like any other.
bool is_one_of(float rate, std::span<const float> rates) {
  return std::find(rates.begin(), rates.end(), rate) != rates.end();
}

std::string item(float value) {
  return platform::number_item(value);
}

// A size of 2^31 or more has no 32-bit signed form; as a double every 32-bit
// size still prints with all its digits.
std::string size_item(uint32_t size) {
  return platform::number_item(static_cast<double>(size));
}

void print_fault_lines(platform::host& sys, fault which) {
  switch (which) {
    case fault::not_standard_wave:
      sys.print_line({"Eingabedatei ist keine Standard-Wave-Datei !"});
      break;
    case fault::compressed:
      sys.print_line({"Wavedatei ist komprimiert und kann von diesem Programm"});
      sys.print_line({"nicht verarbeitet werden !"});
      break;
    case fault::too_many_channels:
      sys.print_line({"Wavedatei hat mehr als 2 Kanaele und kann von diesem"});
      sys.print_line({"Programm nicht verarbeitet werden !"});
      break;
    case fault::pal_rate:
      sys.print_line({"Es werden nur folgende Sampleraten fuer PAL unterstuetzt:"});
      sys.print_line({item(pal_rates[0]), ",", item(pal_rates[1]), ",", item(pal_rates[2]), ",",
                      item(pal_rates[3])});
      break;
    case fault::ntsc_rate:
      sys.print_text({"Es werden nur folgende Sampleraten fuer NTSC unterstuetzt:"}, false);
      sys.print_line({item(ntsc_rates[0]), ",", item(ntsc_rates[1])});
      break;
    case fault::pal_stereo_rate:
      sys.print_line(
          {"Stereo ist mit einer Samplerate von", item(pal_rates[0]), "nicht moeglich !"});
      sys.print_line({"Unterstuetze Sampleraten:", item(pal_rates[1]), ",", item(pal_rates[2]), ",",
                      item(pal_rates[3])});
      break;
    case fault::ntsc_stereo_rate:
      sys.print_line(
          {"Stereo ist mit einer Samplerate von", item(ntsc_rates[0]), "nicht moeglich !"});
      sys.print_line({"Unterstuetze Samplerate:", item(ntsc_rates[1])});
      break;
    case fault::not_eight_bits:
      sys.print_line({"Es werden nur Wavedateien mit 8 Bit/Sample unterstuetzt !"});
      break;
  }
}

[[noreturn]] void refuse_file(platform::host& sys, fault which) {
  sys.clear_screen();
  print_fault_lines(sys, which);
  read_error_exit(sys);
}

[[noreturn]] void refuse_capacity(platform::host& sys) {
  sys.clear_screen();
  sys.print_line({"Gewaehlte wav-Datei(en) sind zu lang, Konvertierung nicht moeglich."});
  sys.print_line({"Bitte weniger bzw. kuerzere wav-Datei(en) waehlen."});
  sys.end_program();
}

// Opened for reading only, so a missing input is reported and never created.
// A file that cannot be opened or read leaves the buffer all zero.
void read_header(platform::host& sys, run_state& run, const track& t) {
  std::fill(run.read_buffer.begin(), run.read_buffer.end(), uint8_t{0});
  const std::string path = run.tracks.source_directory + t.base_name + t.extension;
  platform::file_handle file = platform::no_file;
  if (sys.open_for_reading(path, file)) sys.read_at(file, 0, run.read_buffer);
  sys.close_file(file);
}

// The rate tests come before the bits test, so a 16-bit file at an unknown rate
// is refused for its rate.
void check_rate(platform::host& sys, float video_standard, const track& t) {
  if (video_standard == pal && !is_one_of(t.sample_rate, pal_rates)) {
    refuse_file(sys, fault::pal_rate);
  }
  if (video_standard == ntsc && !is_one_of(t.sample_rate, ntsc_rates)) {
    refuse_file(sys, fault::ntsc_rate);
  }
  if (video_standard == pal && t.channels == 2 && t.sample_rate == pal_rates[0]) {
    refuse_file(sys, fault::pal_stereo_rate);
  }
  if (video_standard == ntsc && t.channels == 2 && t.sample_rate == ntsc_rates[0]) {
    refuse_file(sys, fault::ntsc_stereo_rate);
  }
}

// Tests the header in its fixed order and takes over channels, rate and bits.
void check_header(platform::host& sys, const std::vector<uint8_t>& header, track_list& tracks,
                  int number) {
  track& t = tracks[number];
  if (!holds_text(header, form_offset, "WAVEfmt ")) refuse_file(sys, fault::not_standard_wave);
  if (header[format_size_offset] != 16) refuse_file(sys, fault::not_standard_wave);
  if (little_endian(header, format_tag_offset, 2) != 1) refuse_file(sys, fault::compressed);
  t.channels = static_cast<float>(little_endian(header, channels_offset, 2));
  if (t.channels > 2) refuse_file(sys, fault::too_many_channels);
  t.sample_rate = static_cast<float>(static_cast<int32_t>(little_endian(header, rate_offset, 4)));
  // The first file alone decides the standard.
  if (number == 1 && is_one_of(t.sample_rate, ntsc_rates)) tracks.video_standard = ntsc;
  check_rate(sys, tracks.video_standard, t);
  t.bit_depth = static_cast<float>(little_endian(header, bits_offset, 2));
  if (t.bit_depth != 8) refuse_file(sys, fault::not_eight_bits);
  // Samples are read from offset 44, so the data chunk must begin at 36; a
  // track without channels has nothing to play. Both come last so that every
  // other fault keeps its precedence.
  if (!holds_text(header, data_id_offset, "data")) refuse_file(sys, fault::not_standard_wave);
  if (t.channels == 0) refuse_file(sys, fault::not_standard_wave);
}

float play_seconds_of(uint32_t data_size, float channels, float sample_rate) {
  const float per_channel = static_cast<float>(data_size) / channels;
  return std::floor(per_channel / sample_rate);
}

std::string play_time_of(float play_seconds) {
  const float minutes = std::floor(play_seconds / 60.0f);
  const float seconds = play_seconds - 60.0f * minutes;
  return platform::two_digits(minutes) + ":" + platform::two_digits(seconds);
}

// floor(size / 2 + 0.6) in extended precision: the size halved and rounded up.
int64_t half_size(uint32_t data_size) {
  return static_cast<int64_t>(std::floor(static_cast<long double>(data_size) / 2 +
                                         static_cast<long double>(size_rounding)));
}

void take_track(platform::host& sys, track_list& tracks, int number, uint32_t data_size) {
  track& t = tracks[number];
  sys.print_text({t.channels == 1 ? "Mono," : "Stereo,", item(t.sample_rate), "Hz,",
                  item(t.bit_depth), "Bit,"},
                 false);
  t.play_seconds = play_seconds_of(data_size, t.channels, t.sample_rate);
  sys.print_line({item(t.play_seconds), "Sek."});
  t.play_time = play_time_of(t.play_seconds);
  t.data_size = static_cast<float>(data_size);
  if (t.channels == 1 && is_one_of(t.sample_rate, switchable_rates)) {
    tracks.minimum_total += half_size(data_size);
    tracks.switchable_count += 1;
    t.switchable = 1;
  } else {
    tracks.minimum_total += data_size;
    t.switchable = 0;
  }
}

void check_file(platform::host& sys, run_state& run, int number) {
  const std::vector<uint8_t>& header = run.read_buffer;
  if (!holds_text(header, riff_offset, "RIFF")) refuse_file(sys, fault::not_standard_wave);
  // Unsigned: a size of 2^31 or more is too long rather than negative.
  const uint32_t data_size = little_endian(header, data_size_offset, 4);
  sys.print_text({"Groesse: ", size_item(data_size), "Bytes, "}, false);
  check_header(sys, header, run.tracks, number);
  take_track(sys, run.tracks, number, data_size);
}

// The track list's own total with every switchable track at 4 bits, alignment
// bytes included; no setting of the bit depths gives less.
int64_t smallest_reserved_total(const track_list& tracks) {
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

void check_wav_files(platform::host& sys, run_state& run) {
  track_list& tracks = run.tracks;
  tracks.switchable_count = 0;
  tracks.minimum_total = 0;
  for (int number = 1; number <= tracks.count(); ++number) {
    read_header(sys, run, tracks[number]);
    check_file(sys, run, number);
  }
  tracks.sample_capacity = sample_capacity_bytes;
  if (!tracks_fit(tracks)) refuse_capacity(sys);
}
