#pragma once

#include <cstdint>

#include "model/track_list.h"

// The bytes a track's converted data takes: floor(data_size x bit_depth / 8 + 0.6),
// the product and the quotient in single precision, so that sizes of 2^24 bytes
// and more round as the player's directory records them. A result past the
// 32-bit range saturates; intake refuses every selection that could get there.
int32_t stored_size_for(float data_size, float bit_depth);

// The least a switchable track's data can take, counted at intake:
// floor(data_size / 2 + 0.6) by the same rule, which is the size halved and
// rounded up. Unlike stored_size_for, the header's exact size is halved, not
// its single-precision copy.
int64_t half_size_for(uint32_t data_size);

// The stored size of track `number`, plus one alignment byte when track
// `number` + 1 exists and is stereo and `reserved_before` (the reserved sizes of
// tracks 1 to `number` - 1) plus `stored_size` is odd: every stereo track must
// start at an even distance from the data start.
int32_t reserved_size_for(const track_list& tracks, int number, int64_t reserved_before,
                          int32_t stored_size);

// Sets stored_size and reserved_size of tracks 1 to count() at their current
// bit depths and returns the sum of the reserved sizes; reserved_total is left
// to the caller.
int64_t assign_track_sizes(track_list& tracks);
