/*
 * Builds a track's input path by plain string concatenation.
 */
#include "model/input_path.h"

std::string input_path(const track_list& tracks, const track& t) {
  return tracks.source_directory + t.base_name + t.extension;
}
