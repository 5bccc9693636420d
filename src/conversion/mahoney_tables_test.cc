/*
 * Pins the six Mahoney tables and the two computed tables by their shape as well as by value.
 * runs_of splits a table into maximal runs of equal neighbours, and distinct_bytes collects its
 * byte set. The parameterised suites use both to check each table's range, run lengths and
 * distinct counts, and to check facts shared by the 256, 128 and 64 level variants of each chip.
 * Spot entries, plateaus and one FNV-1a digest per table then bind single values.
 */
#include "conversion/mahoney_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// One maximal run: the value held over the inclusive inputs first to last. A run from 0x00 to 0x12
// has length 19, which is the first_run_in_range stated for mahoney_6581_256.
struct run {
  int value;
  size_t first;
  size_t last;
  size_t length() const { return last - first + 1; }
};

// The table split into maximal runs of equal consecutive entries over [from, to].
std::vector<run> runs_of(const conversion_table& values, size_t from = 0, size_t to = 255) {
  // Walks the inclusive range once. An entry equal to the previous one extends the last run, and
  // any other entry opens a new run, so a byte that comes back after a different byte shows up as
  // a second run with the same value.
  std::vector<run> runs;
  for (size_t i = from; i <= to; ++i) {
    if (!runs.empty() && runs.back().value == values[i]) {
      runs.back().last = i;
    } else {
      runs.push_back({values[i], i, i});
    }
  }
  return runs;
}

std::set<int> distinct_bytes(const conversion_table& values, size_t from = 0, size_t to = 255) {
  // to is inclusive, hence the +1 on the end iterator; the defaults cover the whole table.
  return std::set<int>(values.begin() + static_cast<std::ptrdiff_t>(from),
                       values.begin() + static_cast<std::ptrdiff_t>(to) + 1);
}

// Expected facts about one table. range_first and range_last bound an inclusive input range.
// first_run_in_range is the length of the opening run cut at range_first, and
// longest_other_run_in_range is the longest of the runs after it inside the range.
struct table_shape {
  std::string name;
  const conversion_table* values;
  size_t range_first;
  size_t range_last;
  int range_end_byte;  // the byte at the last input of the range
  int distinct_in_range;
  int distinct_in_table;
  size_t first_run_in_range;
  size_t longest_other_run_in_range;
};

std::string shape_name(const testing::TestParamInfo<table_shape>& info) {
  return info.param.name;
}

class mahoney_table_shape : public testing::TestWithParam<table_shape> {};

// Worked check for mahoney_6581_128: byte 0x9F covers inputs 0x00 to 0x48, so inside the range
// starting at 0x40 its run is 0x40 to 0x48, nine entries. The one byte found only outside the
// range is the 0x0F plateau at 0xC1 to 0xFF, which makes 74 against 73.
const table_shape shapes[] = {
    {"mahoney_6581_256", &mahoney_6581_256, 0x00, 0xFF, 0x2F, 85, 85, 19, 8},
    {"mahoney_6581_128", &mahoney_6581_128, 0x40, 0xBF, 0x2F, 73, 74, 9, 3},
    {"mahoney_6581_64", &mahoney_6581_64, 0x60, 0x9F, 0x2F, 52, 53, 5, 2},
    {"mahoney_8580_256", &mahoney_8580_256, 0x00, 0xFF, 0x0F, 88, 88, 2, 6},
    {"mahoney_8580_128", &mahoney_8580_128, 0x40, 0xBF, 0x0F, 84, 85, 1, 3},
    {"mahoney_8580_64", &mahoney_8580_64, 0x60, 0x9F, 0x0F, 60, 61, 1, 2},
};

TEST_P(mahoney_table_shape, counts_distinct_bytes_in_table_and_range) {
  const table_shape& shape = GetParam();
  EXPECT_EQ(distinct_bytes(*shape.values).size(), static_cast<size_t>(shape.distinct_in_table));
  EXPECT_EQ(distinct_bytes(*shape.values, shape.range_first, shape.range_last).size(),
            static_cast<size_t>(shape.distinct_in_range));
}

TEST_P(mahoney_table_shape, is_a_staircase_that_never_returns_to_a_byte_it_left) {
  const table_shape& shape = GetParam();
  // Runs over the whole table, not only the range. insert reports false when a byte is already in
  // left, which happens only if a later run repeats the value of an earlier one.
  const std::vector<run> runs = runs_of(*shape.values);
  std::set<int> left;
  for (const run& r : runs) {
    EXPECT_TRUE(left.insert(r.value).second)
        << "byte " << r.value << " comes back at entry " << r.first;
  }
}

// Outside the range the plateau test below holds the end bytes.
TEST_P(mahoney_table_shape, starts_and_ends_its_range_with_the_stated_bytes) {
  const table_shape& shape = GetParam();
  // All six tables give 0x9F at the start of their range, so the start byte needs no field.
  EXPECT_EQ((*shape.values)[shape.range_first], 0x9F);
  EXPECT_EQ((*shape.values)[shape.range_last], shape.range_end_byte);
}

TEST_P(mahoney_table_shape, holds_each_byte_for_the_stated_inputs_within_its_range) {
  const table_shape& shape = GetParam();
  const std::vector<run> runs = runs_of(*shape.values, shape.range_first, shape.range_last);
  // The first run is measured from range_first, not from where its byte begins in the full table.
  EXPECT_EQ(runs.front().length(), shape.first_run_in_range);
  size_t longest = 0;
  // Starts from r = 1 so the first run, checked separately above, does not count towards the
  // longest; with a single run, longest stays 0.
  for (size_t r = 1; r < runs.size(); ++r) longest = std::max(longest, runs[r].length());
  EXPECT_EQ(longest, shape.longest_other_run_in_range);
}

INSTANTIATE_TEST_SUITE_P(all_variants, mahoney_table_shape, testing::ValuesIn(shapes), shape_name);

struct spot_value {
  const char* table;
  const conversion_table* values;
  size_t input;
  int output;
};

TEST(mahoney_tables, give_the_stated_entries_at_ends_middle_and_borders) {
  // Inputs 0x00 and 0xFF are the table ends and 0x7F and 0x80 the middle. The other pairs sit on
  // either side of a plateau edge, for example 0x12 to 0x13 in mahoney_6581_256, where 0x9F gives
  // way to 0x9E.
  const spot_value spots[] = {
      {"6581_256", &mahoney_6581_256, 0x00, 0x9F}, {"6581_256", &mahoney_6581_256, 0x7F, 0x30},
      {"6581_256", &mahoney_6581_256, 0x80, 0x00}, {"6581_256", &mahoney_6581_256, 0xFF, 0x2F},
      {"6581_256", &mahoney_6581_256, 0x12, 0x9F}, {"6581_256", &mahoney_6581_256, 0x13, 0x9E},
      {"6581_256", &mahoney_6581_256, 0xFB, 0x0E}, {"6581_256", &mahoney_6581_256, 0xFC, 0x2F},
      {"6581_128", &mahoney_6581_128, 0x00, 0x9F}, {"6581_128", &mahoney_6581_128, 0x7F, 0x90},
      {"6581_128", &mahoney_6581_128, 0x80, 0xA1}, {"6581_128", &mahoney_6581_128, 0xFF, 0x0F},
      {"6581_128", &mahoney_6581_128, 0x3F, 0x9F}, {"6581_128", &mahoney_6581_128, 0x40, 0x9F},
      {"6581_128", &mahoney_6581_128, 0x48, 0x9F}, {"6581_128", &mahoney_6581_128, 0x49, 0x9E},
      {"6581_128", &mahoney_6581_128, 0xBE, 0x2F}, {"6581_128", &mahoney_6581_128, 0xBF, 0x2F},
      {"6581_128", &mahoney_6581_128, 0xC0, 0x2F}, {"6581_128", &mahoney_6581_128, 0xC1, 0x0F},
      {"6581_64", &mahoney_6581_64, 0x00, 0x9F},   {"6581_64", &mahoney_6581_64, 0x7F, 0x31},
      {"6581_64", &mahoney_6581_64, 0x80, 0xA2},   {"6581_64", &mahoney_6581_64, 0xFF, 0x0F},
      {"6581_64", &mahoney_6581_64, 0x5F, 0x9F},   {"6581_64", &mahoney_6581_64, 0x60, 0x9F},
      {"6581_64", &mahoney_6581_64, 0x64, 0x9F},   {"6581_64", &mahoney_6581_64, 0x65, 0x9E},
      {"6581_64", &mahoney_6581_64, 0x9F, 0x2F},   {"6581_64", &mahoney_6581_64, 0xA0, 0x0F},
      {"8580_256", &mahoney_8580_256, 0x00, 0x9F}, {"8580_256", &mahoney_8580_256, 0x01, 0x9F},
      {"8580_256", &mahoney_8580_256, 0x02, 0xDF}, {"8580_256", &mahoney_8580_256, 0x7F, 0x17},
      {"8580_256", &mahoney_8580_256, 0x80, 0x37}, {"8580_256", &mahoney_8580_256, 0xFD, 0x2F},
      {"8580_256", &mahoney_8580_256, 0xFE, 0x0F}, {"8580_256", &mahoney_8580_256, 0xFF, 0x0F},
      {"8580_128", &mahoney_8580_128, 0x00, 0x9F}, {"8580_128", &mahoney_8580_128, 0x3F, 0x9F},
      {"8580_128", &mahoney_8580_128, 0x40, 0x9F}, {"8580_128", &mahoney_8580_128, 0x41, 0xDF},
      {"8580_128", &mahoney_8580_128, 0x43, 0xFF}, {"8580_128", &mahoney_8580_128, 0x7F, 0x17},
      {"8580_128", &mahoney_8580_128, 0x80, 0x57}, {"8580_128", &mahoney_8580_128, 0xBF, 0x0F},
      {"8580_128", &mahoney_8580_128, 0xC0, 0x4F}, {"8580_128", &mahoney_8580_128, 0xFF, 0x4F},
      {"8580_64", &mahoney_8580_64, 0x00, 0x9F},   {"8580_64", &mahoney_8580_64, 0x5F, 0x9F},
      {"8580_64", &mahoney_8580_64, 0x60, 0x9F},   {"8580_64", &mahoney_8580_64, 0x61, 0xDF},
      {"8580_64", &mahoney_8580_64, 0x7E, 0x38},   {"8580_64", &mahoney_8580_64, 0x7F, 0x17},
      {"8580_64", &mahoney_8580_64, 0x80, 0x57},   {"8580_64", &mahoney_8580_64, 0x9F, 0x0F},
      {"8580_64", &mahoney_8580_64, 0xA0, 0x4F},   {"8580_64", &mahoney_8580_64, 0xFF, 0x4F},
  };
  for (const spot_value& spot : spots) {
    EXPECT_EQ((*spot.values)[spot.input], spot.output)
        << spot.table << " entry 0x" << std::hex << spot.input;
  }
}

struct plateau {
  const char* table;
  const conversion_table* values;
  int byte;
  size_t first;
  size_t last;
};

// Each byte fills one unbroken run, so the run is found from any entry of it.
TEST(mahoney_tables, hold_the_stated_plateaus) {
  const plateau plateaus[] = {
      {"6581_256", &mahoney_6581_256, 0x9F, 0x00, 0x12},
      {"6581_256", &mahoney_6581_256, 0x2F, 0xFC, 0xFF},
      {"6581_128", &mahoney_6581_128, 0x9F, 0x00, 0x48},
      {"6581_128", &mahoney_6581_128, 0x2F, 0xBE, 0xC0},
      {"6581_128", &mahoney_6581_128, 0x0F, 0xC1, 0xFF},
      {"6581_64", &mahoney_6581_64, 0x9F, 0x00, 0x64},
      {"6581_64", &mahoney_6581_64, 0x2F, 0x9F, 0x9F},
      {"6581_64", &mahoney_6581_64, 0x0F, 0xA0, 0xFF},
      {"8580_256", &mahoney_8580_256, 0x9F, 0x00, 0x01},
      {"8580_256", &mahoney_8580_256, 0x0F, 0xFE, 0xFF},
      {"8580_128", &mahoney_8580_128, 0x9F, 0x00, 0x40},
      {"8580_128", &mahoney_8580_128, 0x4F, 0xC0, 0xFF},
      {"8580_64", &mahoney_8580_64, 0x9F, 0x00, 0x60},
      {"8580_64", &mahoney_8580_64, 0x4F, 0xA0, 0xFF},
  };
  for (const plateau& p : plateaus) {
    const std::vector<run> runs = runs_of(*p.values);
    const auto found =
        std::find_if(runs.begin(), runs.end(), [&](const run& r) { return r.value == p.byte; });
    // ASSERT_NE ends the test at the first byte that has no run, so found is never dereferenced at
    // end(). find_if takes the first run with the byte, which is its only run when the staircase
    // test passes.
    ASSERT_NE(found, runs.end()) << p.table << " byte 0x" << std::hex << p.byte;
    EXPECT_EQ(found->first, p.first) << p.table << " byte 0x" << std::hex << p.byte;
    EXPECT_EQ(found->last, p.last) << p.table << " byte 0x" << std::hex << p.byte;
  }
}

// bytes_in_family is the size of the union of the three variants' byte sets, and largest_byte is
// the highest entry across them.
struct chip_family {
  std::string name;
  std::vector<const conversion_table*> variants;  // 256, 128 and 64 levels
  int bytes_in_family;
  int largest_byte;
  std::set<int> only_in_128;  // bytes of the 128 variant that the 256 variant never gives
  std::set<int> only_in_64;   // bytes of the 64 variant that the 256 variant never gives
};

std::string family_name(const testing::TestParamInfo<chip_family>& info) {
  return info.param.name;
}

class mahoney_chip_family : public testing::TestWithParam<chip_family> {};

const chip_family families[] = {
    {"sid_6581",
     {&mahoney_6581_256, &mahoney_6581_128, &mahoney_6581_64},
     96,
     0xF4,
     {0x0D, 0x0F, 0x11, 0x4D, 0x6F, 0xAB, 0xB6, 0xD8},
     {0x0F, 0x31, 0x52, 0xF3}},
    {"sid_8580",
     {&mahoney_8580_256, &mahoney_8580_128, &mahoney_8580_64},
     91,
     0xFF,
     {0x4F, 0xFF},
     {0x38, 0x4F}},
};

std::set<int> set_difference_of(const std::set<int>& a, const std::set<int>& b) {
  // std::set iterates in ascending order, which meets std::set_difference's need for sorted
  // inputs; the result keeps what a has and b lacks.
  std::set<int> difference;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(),
                      std::inserter(difference, difference.end()));
  return difference;
}

TEST_P(mahoney_chip_family, uses_the_stated_bytes_together) {
  const chip_family& family = GetParam();
  std::set<int> together;
  int largest = 0;
  for (const conversion_table* values : family.variants) {
    // merge moves the temporary set's elements into together and skips those already there, so
    // together ends as the union of the three byte sets.
    together.merge(distinct_bytes(*values));
    largest =
        std::max(largest, static_cast<int>(*std::max_element(values->begin(), values->end())));
  }
  EXPECT_EQ(together.size(), static_cast<size_t>(family.bytes_in_family));
  EXPECT_EQ(largest, family.largest_byte);
}

TEST_P(mahoney_chip_family, narrow_variants_hold_the_stated_bytes_that_the_full_variant_lacks) {
  const chip_family& family = GetParam();
  const std::set<int> full = distinct_bytes(*family.variants[0]);
  EXPECT_EQ(set_difference_of(distinct_bytes(*family.variants[1]), full), family.only_in_128);
  EXPECT_EQ(set_difference_of(distinct_bytes(*family.variants[2]), full), family.only_in_64);
}

// Bytes that two variants share appear in the same order in both.
TEST_P(mahoney_chip_family, variants_list_shared_bytes_in_one_order) {
  const chip_family& family = GetParam();
  for (size_t a = 0; a < family.variants.size(); ++a) {
    for (size_t b = a + 1; b < family.variants.size(); ++b) {
      const std::set<int> in_b = distinct_bytes(*family.variants[b]);
      const std::set<int> in_a = distinct_bytes(*family.variants[a]);
      std::vector<int> order_a;
      std::vector<int> order_b;
      // Each list keeps, in run order, only the bytes the other table also gives. Since no byte
      // has two runs, each shared byte appears once per list, and equal lists mean the same order.
      for (const run& r : runs_of(*family.variants[a])) {
        if (in_b.count(r.value) != 0) order_a.push_back(r.value);
      }
      for (const run& r : runs_of(*family.variants[b])) {
        if (in_a.count(r.value) != 0) order_b.push_back(r.value);
      }
      // Requiring a non-empty list keeps the equality from passing when the tables share no bytes
      // at all.
      EXPECT_FALSE(order_a.empty());
      EXPECT_EQ(order_a, order_b) << "variants " << a << " and " << b;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(both_chips, mahoney_chip_family, testing::ValuesIn(families), family_name);

TEST(mahoney_tables, only_entry0x80_of_the6581_full_table_is_zero) {
  const conversion_table* all[] = {&mahoney_6581_256, &mahoney_6581_128, &mahoney_6581_64,
                                   &mahoney_8580_256, &mahoney_8580_128, &mahoney_8580_64};
  for (const conversion_table* values : all) {
    for (size_t i = 0; i < 256; ++i) {
      // Checks all 1536 entries. The only zero allowed is mahoney_6581_256[0x80], so a zero
      // anywhere else, or a nonzero value there, fails.
      const bool expected_zero = values == &mahoney_6581_256 && i == 0x80;
      EXPECT_EQ((*values)[i] == 0, expected_zero) << "entry 0x" << std::hex << i;
    }
  }
}

TEST(mahoney_tables, full_variants_never_give_the_far_plateau_byte_of_the_narrow_ones) {
  // 0x0F and 0x4F are the far plateau bytes that the narrow variants hold past their range, as the
  // plateau table above states.
  EXPECT_EQ(distinct_bytes(mahoney_6581_256).count(0x0F), 0u);
  EXPECT_EQ(distinct_bytes(mahoney_8580_256).count(0x4F), 0u);
}

TEST(computed_tables, linear_fpgasid_inverts_the_top_bit) {
  EXPECT_EQ(linear_fpgasid[0], 128);
  EXPECT_EQ(linear_fpgasid[127], 255);
  EXPECT_EQ(linear_fpgasid[128], 0);
  EXPECT_EQ(linear_fpgasid[255], 127);
  // i ^ 0x80 flips only the top bit, which is what the two loops of linear_fpgasid compute: inputs
  // 0 to 127 move up by 128, and inputs 128 to 255 move down by 128.
  for (size_t i = 0; i < 256; ++i) EXPECT_EQ(linear_fpgasid[i], i ^ 0x80u) << "entry " << i;
}

TEST(computed_tables, nibble_table_keeps_the_upper_four_bits) {
  EXPECT_EQ(nibble_table[0], 0);
  EXPECT_EQ(nibble_table[15], 0);
  EXPECT_EQ(nibble_table[16], 1);
  EXPECT_EQ(nibble_table[128], 8);
  EXPECT_EQ(nibble_table[255], 15);
  for (size_t i = 0; i < 256; ++i) EXPECT_EQ(nibble_table[i], i >> 4) << "entry " << i;
}

// FNV-1a, 32 bits: a single changed entry always changes the digest.
uint32_t fnv1a_digest(const conversion_table& values) {
  // These are the standard 32-bit FNV-1a offset basis and prime. Each step XORs the byte in before
  // multiplying, and uint32_t wraps modulo 2^32, matching the & 0xFFFFFFFF of the listing's
  // procedure.
  uint32_t digest = 0x811C9DC5u;
  for (const uint8_t value : values) digest = (digest ^ value) * 0x01000193u;
  return digest;
}

// Every one of the 768 values is binding. The digests were worked out from the
// 16 x 16 hex listings the tables were copied from, not from this code: the 256
// entries in index order (row by row, +0 to +F), each listing run through
//   h = 0x811C9DC5; for v in entries: h = ((h ^ v) * 0x01000193) & 0xFFFFFFFF
// in a few lines of Python.
TEST(mahoney_tables, every_value_matches_the_digest_of_its_listing) {
  struct listed_table {
    const char* name;
    const conversion_table* values;
    uint32_t digest;
  };
  const listed_table listings[] = {
      {"mahoney_6581_256", &mahoney_6581_256, 0xEA61D181u},
      {"mahoney_6581_128", &mahoney_6581_128, 0x67F0B7D6u},
      {"mahoney_6581_64", &mahoney_6581_64, 0x12DFA0C6u},
      {"mahoney_8580_256", &mahoney_8580_256, 0x7A05C8C5u},
      {"mahoney_8580_128", &mahoney_8580_128, 0x63DBDCF5u},
      {"mahoney_8580_64", &mahoney_8580_64, 0xE0F010FAu},
  };
  for (const listed_table& listing : listings) {
    EXPECT_EQ(fnv1a_digest(*listing.values), listing.digest) << listing.name;
  }
}

}  // namespace
