#pragma once

// The REU image a whole run must write, worked out here from the input files
// and the answers given, without the converter's own code: only the Mahoney
// tables are taken from it, as data.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/virtual_run.h"

namespace test_support {

using byte_vector = std::vector<uint8_t>;

inline constexpr size_t image_bytes = 16777216;

// One input file and how the run is told to store it.
struct planned_track {
  std::string file_name;
  std::string title;  // as shown, before the blanks that pad it to 29 characters
  uint16_t channels = 1;
  int32_t sample_rate = 15638;
  byte_vector samples;
  int bits = 8;            // 8, or 4 once switched
  std::string format_key;  // "1" to "5"; a 4-bit track ignores it
  std::string table_key;   // "1" to "3"; ignored after "3" and at 4 bits
  byte_vector file;        // the whole WAV file, made by write_inputs
};

// Where a track lies in the image and how long it is.
struct track_place {
  size_t data_size;  // from the WAV header
  size_t stored;     // the length its directory entry records
  size_t reserved;   // stored, plus an alignment byte in front of an odd-placed stereo track
  size_t start;      // offset of its data
};

std::vector<track_place> expected_places(const std::vector<planned_track>& tracks);

uint8_t expected_mode_byte(const std::vector<planned_track>& tracks, size_t index);
uint8_t expected_rate_code(int32_t sample_rate);
byte_vector expected_screen_codes(const std::string& text, size_t count);

// The whole image, with the data of only the first `finished` tracks.
byte_vector expected_image(const std::vector<planned_track>& tracks, size_t finished);

// Writes each track's WAV file into the folder; gives the paths to pass to the program.
std::vector<std::string> write_inputs(const scratch_folder& folder,
                                      std::vector<planned_track>& tracks);

// Samples that differ from byte to byte and wrap through all 256 values.
byte_vector ramp(size_t count, unsigned step);

// A mono track that may be switched, a stereo one behind an odd size (so an
// alignment byte), and a 4-bit one; taken by three_track_keys: cursor right
// (the switchable track to 4 bits), Enter, format 4, table 2 and a key for
// the closing prompt.
std::vector<planned_track> three_tracks();
inline const std::string three_track_keys = "\x1b[C\r42\n";

byte_vector read_bytes(const std::string& path);

// The first offset at which two images differ; nullopt when they are equal.
std::optional<size_t> first_difference(const byte_vector& actual, const byte_vector& expected);

}  // namespace test_support
