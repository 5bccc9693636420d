#include "model/track_sizes.h"

#include <cmath>
#include <limits>

namespace {
constexpr double size_rounding = 0.6;

// floor(size + 0.6), with 0.6 the double nearest to it: the one rounding rule
// of every size the converter stores or counts.
double rounded_size(double size) {
  return std::floor(size + size_rounding);
}

}  // namespace

int32_t stored_size_for(float data_size, float bit_depth) {
  const float eighths = data_size * bit_depth / 8.0f;
  const double size = rounded_size(static_cast<double>(eighths));
  // Converting a value outside the 32-bit range would be undefined.
  if (!(size <= std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (size < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(size);
}

// Double holds half of every 32-bit size exactly and rounds its sum with 0.6 by
// far less than 0.1, so the floor is exact without extended precision.
int64_t half_size_for(uint32_t data_size) {
  return static_cast<int64_t>(rounded_size(static_cast<double>(data_size) / 2));
}

int32_t reserved_size_for(const track_list& tracks, int number, int64_t reserved_before,
                          int32_t stored_size) {
  const bool next_is_stereo = number < tracks.count() && tracks[number + 1].channels == 2;
  const bool odd_end = (reserved_before + stored_size) % 2 != 0;
  if (!next_is_stereo || !odd_end) return stored_size;
  // A saturated size has no room left for the byte; intake never lets one through.
  return stored_size < std::numeric_limits<int32_t>::max() ? stored_size + 1 : stored_size;
}

int64_t assign_track_sizes(track_list& tracks) {
  int64_t total = 0;
  for (int number = 1; number <= tracks.count(); ++number) {
    track& t = tracks[number];
    t.stored_size = stored_size_for(t.data_size, t.bit_depth);
    t.reserved_size = reserved_size_for(tracks, number, total, t.stored_size);
    total += t.reserved_size;
  }
  return total;
}
