/*
 * Checks that input_path joins directory, base name and extension with no separator added.
 */
#include "model/input_path.h"

#include <gtest/gtest.h>

namespace {

TEST(input_path, joins_directory_base_name_and_extension_without_separator) {
  track_list tracks;
  tracks.source_directory = "C:\\music\\";
  tracks.track_count = 2;
  tracks[1].base_name = "01 intro";
  tracks[1].extension = ".wav";
  tracks[2].base_name = "song";
  EXPECT_EQ(input_path(tracks, tracks[1]), "C:\\music\\01 intro.wav");
  // Track 2's extension is left empty, so its path ends at the base name.
  EXPECT_EQ(input_path(tracks, tracks[2]), "C:\\music\\song");
}

}  // namespace
