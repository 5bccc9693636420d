/*
 * Builds, byte for byte, the image the converter should write for a list of planned tracks, so
 * tests can compare a real image with it through first_difference. expected_places lays the
 * tracks' data out one after another from offset 704. expected_image zero-fills image_bytes,
 * writes the directory and one 32-byte record per track, then copies the converted samples of the
 * first `finished` tracks into their reserved spans. Helpers also write the tracks' wav inputs,
 * make ramp samples and read files back.
 */
#include "support/expected_image.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <utility>

#include "conversion/mahoney_tables.h"

namespace test_support {
namespace {

// 256 bytes of directory plus 14 records of 32 bytes: 256 + 448 = 704.
constexpr size_t first_data = 704;
// Samples start after a 44-byte header; bytes 40 to 43 hold the data size.
constexpr size_t wav_header = 44;

using column = std::array<uint8_t, 256>;

bool is_ntsc(int32_t first_rate) {
  return first_rate == 15734 || first_rate == 7867;
}

// Reads the data size little-endian, so the file must hold at least 44 bytes.
size_t header_data_size(const byte_vector& file) {
  return static_cast<size_t>(file[40]) | static_cast<size_t>(file[41]) << 8 |
         static_cast<size_t>(file[42]) << 16 | static_cast<size_t>(file[43]) << 24;
}

// For example 'a' (97) gives 1 and '@' gives 0; any byte not listed shows as 32.
uint8_t screen_code(uint8_t a) {
  if (a == 64) return 0;
  if ((a >= 33 && a <= 63) || (a >= 65 && a <= 90)) return a;
  if (a >= 97 && a <= 122) return static_cast<uint8_t>(a - 96);
  switch (a) {
    case 91:
      return 27;
    case 92:
      return 44;
    case 93:
      return 29;
    case 94:
      return 30;
    case 95:
      return 100;
    default:
      return 32;
  }
}

// Format 3 maps each sample to itself with the top bit flipped: 128 becomes 0, 0 becomes 128.
column top_bit_flipped() {
  column values{};
  for (size_t i = 0; i < 256; ++i) values[i] = static_cast<uint8_t>(i ^ 0x80);
  return values;
}

// Key "1" picks the 256 tables, "2" the 128 tables, any other key the 64 tables.
const column& chip_table(bool sid_8580, const std::string& table_key) {
  if (table_key == "1") return sid_8580 ? mahoney_8580_256 : mahoney_6581_256;
  if (table_key == "2") return sid_8580 ? mahoney_8580_128 : mahoney_6581_128;
  return sid_8580 ? mahoney_8580_64 : mahoney_6581_64;
}

// The tables of an 8-bit track: the first (or only) channel, then the second.
std::pair<column, column> track_columns(const planned_track& t) {
  const std::string& f = t.format_key;
  if (f == "3") return {top_bit_flipped(), top_bit_flipped()};
  // Format 4 thus pairs a 6581 first channel with an 8580 second one, and format 5 the reverse.
  const bool first_8580 = f == "2" || f == "5";
  const bool second_8580 = f == "2" || f == "4";
  return {chip_table(first_8580, t.table_key), chip_table(second_8580, t.table_key)};
}

// Sample position p of the file; silence (128) past its end.
uint8_t sample_at(const byte_vector& file, size_t p) {
  return wav_header + p < file.size() ? file[wav_header + p] : 128;
}

byte_vector converted(const planned_track& t, size_t size) {
  byte_vector out(size);
  // Two samples per byte, high nibbles only: 0xA3 then 0x5F pack to 0xA5.
  if (t.bits == 4) {
    for (size_t m = 0; m < size; ++m) {
      out[m] = static_cast<uint8_t>((sample_at(t.file, 2 * m) >> 4) << 4 |
                                    sample_at(t.file, 2 * m + 1) >> 4);
    }
    return out;
  }
  const auto [left, right] = track_columns(t);
  for (size_t m = 0; m < size; ++m) {
    // In stereo, odd bytes use the second column; a pad byte past the data converts the silence
    // value 128.
    out[m] = (t.channels == 2 && m % 2 == 1 ? right : left)[sample_at(t.file, m)];
  }
  return out;
}

void put(byte_vector& image, size_t at, const byte_vector& bytes) {
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}
void put_text(byte_vector& image, size_t at, const std::string& text) {
  put(image, at, byte_vector(text.begin(), text.end()));
}
void put_be24(byte_vector& image, size_t at, size_t value) {
  put(image, at,
      {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
       static_cast<uint8_t>(value)});
}

void put_directory(byte_vector& image, const std::vector<planned_track>& tracks,
                   const std::vector<track_place>& places) {
  put_text(image, 0, "ZELTORIN03REUFS");
  image[15] = 0x0F;
  // Fills all 14 slots first; the tracks' entries then overwrite slots 1 onward, 16 bytes each.
  for (size_t slot = 1; slot <= 14; ++slot) put_text(image, 16 * slot, "reserved entry  ");
  for (size_t i = 0; i < tracks.size(); ++i) {
    const size_t number = i + 1;
    // Two digits, so track 3 reads "TRACK 03  ", ten bytes before the start and stored size.
    put_text(image, 16 * number,
             "TRACK " + std::string(1, char('0' + number / 10)) + char('0' + number % 10) + "  ");
    put_be24(image, 16 * number + 10, places[i].start);
    put_be24(image, 16 * number + 13, places[i].stored);
  }
  // Slot 15 points at the records: offset 256, length 448.
  put_text(image, 240, "TRACKINFOS");
  put_be24(image, 250, 256);
  put_be24(image, 253, 14 * 32);
}

void put_track_infos(byte_vector& image, const std::vector<planned_track>& tracks) {
  for (size_t i = 0; i < tracks.size(); ++i) {
    // 29 screen codes, mode, bits and rate code make one 32-byte record.
    byte_vector record = expected_screen_codes(tracks[i].title, 29);
    record.push_back(expected_mode_byte(tracks, i));
    record.push_back(static_cast<uint8_t>(tracks[i].bits));
    record.push_back(expected_rate_code(tracks[i].sample_rate));
    put(image, 256 + 32 * i, record);
  }
}

}  // namespace

std::vector<track_place> expected_places(const std::vector<planned_track>& tracks) {
  std::vector<track_place> places;
  size_t start = first_data;
  for (size_t i = 0; i < tracks.size(); ++i) {
    const size_t data_size = header_data_size(tracks[i].file);
    // A 4-bit track stores half its samples, rounded up: 15001 bytes become 7501.
    const size_t stored = tracks[i].bits == 4 ? (data_size + 1) / 2 : data_size;
    const bool stereo_next = i + 1 < tracks.size() && tracks[i + 1].channels == 2;
    // A pad byte keeps a stereo track at an even distance from 704: the first of three_tracks
    // stores 30001 bytes, the next is stereo, so 30002 are reserved.
    const size_t reserved = stored + (stereo_next && (start - first_data + stored) % 2 == 1);
    places.push_back({data_size, stored, reserved, start});
    start += reserved;
  }
  return places;
}

uint8_t expected_mode_byte(const std::vector<planned_track>& tracks, size_t index) {
  const planned_track& t = tracks[index];
  int code = 2;
  if (t.bits == 8) {
    const int key = t.format_key[0] - '0';
    // Keys 1, 2, 4, 5 give 5, 9, 21, 25; key 3 gives 15; 4-bit tracks keep 2.
    code = key == 3 ? 15 : 1 + 4 * key + (key >= 4 ? 4 : 0);
  }
  // The first track's rate decides the NTSC bit for every track.
  const int ntsc = is_ntsc(tracks.front().sample_rate) ? 1 : 0;
  return static_cast<uint8_t>(128 * ntsc + 64 * (t.channels - 1) + code);
}

uint8_t expected_rate_code(int32_t sample_rate) {
  // 11728 gives 16 * 11 + 7 = 183; the tens and ones of the rate are dropped.
  return static_cast<uint8_t>(16 * (sample_rate / 1000) + sample_rate % 1000 / 100);
}

byte_vector expected_screen_codes(const std::string& text, size_t count) {
  byte_vector codes;
  for (size_t i = 0; i < count; ++i) {
    codes.push_back(i < text.size() ? screen_code(static_cast<uint8_t>(text[i])) : 32);
  }
  return codes;
}

byte_vector expected_image(const std::vector<planned_track>& tracks, size_t finished) {
  byte_vector image(image_bytes, 0);
  const std::vector<track_place> places = expected_places(tracks);
  put_directory(image, tracks, places);
  put_track_infos(image, tracks);
  // Tracks past `finished` keep their directory entry and record but zero data.
  for (size_t i = 0; i < finished && i < tracks.size(); ++i) {
    put(image, places[i].start, converted(tracks[i], places[i].reserved));
  }
  return image;
}

std::vector<std::string> write_inputs(const scratch_folder& folder,
                                      std::vector<planned_track>& tracks) {
  std::vector<std::string> arguments;
  for (planned_track& t : tracks) {
    wav_fields fields;
    fields.channels = t.channels;
    fields.sample_rate = t.sample_rate;
    t.file = make_wav(fields, t.samples);
    folder.write_file(t.file_name, t.file);
    arguments.push_back(folder.path() + t.file_name);
  }
  return arguments;
}

byte_vector ramp(size_t count, unsigned step) {
  byte_vector samples(count);
  // Wraps to a byte: step 3 at i = 300 gives 900 + 1 = 901, stored as 133.
  for (size_t i = 0; i < count; ++i) samples[i] = static_cast<uint8_t>(i * step + i / 251);
  return samples;
}

std::vector<planned_track> three_tracks() {
  return {
      {"01 Song.wav", "Song", 1, 11728, ramp(30001, 7), 8, "4", "2", {}},
      {"Duet.wav", "Duet", 2, 11728, ramp(20000, 3), 8, "4", "2", {}},
      {"low.wav", "low", 1, 7819, ramp(15001, 5), 4, "4", "2", {}},
  };
}

byte_vector read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // A file that cannot be opened yields an empty vector.
  byte_vector bytes(in ? static_cast<size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

std::optional<size_t> first_difference(const byte_vector& actual, const byte_vector& expected) {
  // Different lengths count as a difference; where one is a prefix, the shorter length is
  // returned.
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  if (a == actual.end() && e == expected.end()) return std::nullopt;
  return static_cast<size_t>(a - actual.begin());
}

}  // namespace test_support
