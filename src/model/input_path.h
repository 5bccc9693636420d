#pragma once

#include <string>

#include "model/track_list.h"

// The file track `t` of `tracks` is read from: the list's source directory,
// the track's base name and its extension, joined without any separator.
std::string input_path(const track_list& tracks, const track& t);
