/*
 * Tests the size rules that decide where each track's bytes sit in the image. Fixed cases check
 * stored_size_for's single-precision rounding and its saturation. half_size_for is compared over a
 * wide sweep of sizes both with the size halved and rounded up and with an extended-precision form
 * of the same rule. Small track lists built by list_of run through assign_track_sizes, to check
 * where the stereo alignment byte is added and that stored sizes stay unpadded.
 */
#include "model/track_sizes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// One stored_size_for case: the data bytes, the bit depth and the stored bytes expected.
struct size_case {
  float data_size;
  float bit_depth;
  int32_t stored;
};

TEST(track_sizes, stored_size_is_the_data_rounded_up_at_the_bit_depth) {
  // Traced through floor(size x depth / 8 + 0.6): 701 bytes at 4 bits give 350.5 + 0.6 = 351.1, so
  // 351; 700 give 350.6, so 350; 1 byte gives 1.1, so 1.
  const std::vector<size_case> cases = {
      {301, 8, 301},
      {202, 4, 101},
      {701, 4, 351},
      {700, 4, 350},
      {1, 4, 1},
      {0, 4, 0},
      {16776512, 8, 16776512},
      // Held as 16777216 in single precision before it is halved.
      {static_cast<float>(16777217), 4, 8388608},
  };
  for (const size_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.data_size << " bytes at " << c.bit_depth << " bits");
    EXPECT_EQ(stored_size_for(c.data_size, c.bit_depth), c.stored);
  }
}

// The rule as first written, in extended precision; double must give the same.
int64_t extended_half_size(uint32_t data_size) {
  // Long double is the reference that the double-based half_size_for must match on every probe.
  return static_cast<int64_t>(
      std::floor(static_cast<long double>(data_size) / 2 + static_cast<long double>(0.6)));
}

// Every size below 2^16, every size within 1024 of a power of two, and a
// stride across the whole 32-bit range. (All 2^32 sizes were compared once
// outside the suite; the sweep keeps the suite fast.)
std::vector<uint32_t> half_size_probes() {
  std::vector<uint32_t> sizes;
  for (uint32_t size = 0; size < 65536; ++size) sizes.push_back(size);
  for (int power = 16; power <= 32; ++power) {
    const int64_t centre = int64_t{1} << power;
    // For power 32 the centre 2^32 is past UINT32_MAX, so only the 1024 sizes below it are taken.
    for (int64_t size = centre - 1024; size < centre + 1024 && size <= UINT32_MAX; ++size) {
      sizes.push_back(static_cast<uint32_t>(size));
    }
  }
  // A prime stride of 65521 reaches sizes spread over the whole range, starting just above 2^16.
  for (uint64_t size = 65537; size <= UINT32_MAX; size += 65521) {
    sizes.push_back(static_cast<uint32_t>(size));
  }
  return sizes;
}

TEST(track_sizes, half_size_is_the_exact_size_halved_and_rounded_up) {
  EXPECT_EQ(half_size_for(901), 451);
  EXPECT_EQ(half_size_for(900), 450);
  // Above 2^24, unlike stored_size_for at 4 bits.
  EXPECT_EQ(half_size_for(16777217), 8388609);
  // 4294967295 / 2 + 0.6 = 2147483648.1, one past the int32 range, which is why the result is
  // 64-bit.
  EXPECT_EQ(half_size_for(UINT32_MAX), 2147483648);
  for (const uint32_t size : half_size_probes()) {
    const int64_t half = half_size_for(size);
    // (size + 1) / 2 is the size halved and rounded up; break stops at the first mismatch so that
    // one fault reports once.
    if (half != (int64_t{size} + 1) / 2 || half != extended_half_size(size)) {
      ADD_FAILURE() << "half size of " << size << " is " << half;
      break;
    }
  }
}

TEST(track_sizes, a_size_past_the_32_bit_range_saturates) {
  // 4294967295 is held as 2^32 in single precision, past int32's maximum, so the result saturates.
  EXPECT_EQ(stored_size_for(4294967295.0f, 8), std::numeric_limits<int32_t>::max());
}

struct list_track {
  float channels;
  float data_size;
  float bit_depth;
};

// track_count is raised first, so count() numbers each added track from 1, leaving record 0
// unused.
track_list list_of(const std::vector<list_track>& tracks) {
  track_list list;
  for (const list_track& t : tracks) {
    list.track_count += 1;
    track& added = list[list.count()];
    added.channels = t.channels;
    added.data_size = t.data_size;
    added.bit_depth = t.bit_depth;
  }
  return list;
}

std::vector<int32_t> reserved_sizes(const track_list& list) {
  std::vector<int32_t> sizes;
  for (int number = 1; number <= list.count(); ++number)
    sizes.push_back(list[number].reserved_size);
  return sizes;
}

struct list_case {
  const char* name;
  std::vector<list_track> tracks;
  std::vector<int32_t> reserved;
  int64_t total;
};

TEST(track_sizes, alignment_byte_only_before_a_stereo_track_at_an_odd_total) {
  // Traced: 301 + 202 = 503 is odd before stereo track 3, so track 2 reserves 203 and the total is
  // 301 + 203 + 240 = 744; one byte at 4 bits stores 1.1 floored to 1, odd before stereo, so it
  // reserves 2.
  const std::vector<list_case> cases = {
      {"even total before the stereo track",
       {{1, 301, 8}, {1, 202, 4}, {2, 240, 8}},
       {301, 101, 240},
       642},
      {"odd total before the stereo track",
       {{1, 301, 8}, {1, 202, 8}, {2, 240, 8}},
       {301, 203, 240},
       744},
      {"mono after an odd track", {{1, 1, 8}, {1, 3, 8}}, {1, 3}, 4},
      {"stereo track 1 and the last track get none", {{2, 3, 8}, {2, 3, 8}}, {4, 3}, 7},
      {"a 4-bit track in front of stereo", {{1, 1, 4}, {2, 16776511, 8}}, {2, 16776511}, 16776513},
  };
  for (const list_case& c : cases) {
    SCOPED_TRACE(c.name);
    track_list list = list_of(c.tracks);
    EXPECT_EQ(assign_track_sizes(list), c.total);
    EXPECT_EQ(reserved_sizes(list), c.reserved);
    // Only reserved_size takes the alignment byte; stored_size stays as stored_size_for computes
    // it.
    for (int number = 1; number <= list.count(); ++number) {
      const track& t = list[number];
      EXPECT_EQ(t.stored_size, stored_size_for(t.data_size, t.bit_depth));
    }
  }
}

TEST(track_sizes, track_14_has_no_next_track) {
  std::vector<list_track> tracks(14, list_track{1, 3, 8});
  track_list list = list_of(tracks);
  list[15].channels = 2;  // never a track: the list ends at 14
  EXPECT_EQ(reserved_size_for(list, 14, 39, 3), 3);
}

}  // namespace
