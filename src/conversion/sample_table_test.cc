/*
 * Tests load_sample_table over the key pairs the selection table lists. An 8-bit track fills both
 * columns from its format and table keys and leaves table_column at 1. A 4-bit track loads the
 * nibble table into column 0 only and leaves table_column at 0. An unknown key pair leaves both
 * columns untouched. Columns are pre-filled with markers, so any entry a load skipped, or wrote to
 * the wrong column, is caught.
 */
#include "conversion/sample_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

#include "conversion/mahoney_tables.h"
#include "model/track_list.h"

namespace {

using column_values = std::array<float, 256>;

// Values no conversion table holds, so an entry a load skipped stands out.
constexpr float column_0_marker = 300.0f;
// The two markers differ, so content left in the wrong column is also told apart.
constexpr float column_1_marker = 301.0f;

column_values as_column(const conversion_table& values) {
  column_values column{};
  for (size_t i = 0; i < values.size(); ++i) column[i] = static_cast<float>(values[i]);
  return column;
}

column_values filled(float value) {
  column_values column{};
  column.fill(value);
  return column;
}

sample_table marked_table() {
  sample_table table;
  table.columns[0] = filled(column_0_marker);
  table.columns[1] = filled(column_1_marker);
  return table;
}

// Reports the first differing entry with its column and index; returning an AssertionResult lets
// EXPECT_TRUE print that message.
testing::AssertionResult column_is(const sample_table& table, size_t column,
                                   const column_values& expected) {
  for (size_t i = 0; i < expected.size(); ++i) {
    if (table.columns[column][i] != expected[i]) {
      return testing::AssertionFailure()
             << "column " << column << " entry " << i << " is " << table.columns[column][i]
             << ", expected " << expected[i];
    }
  }
  return testing::AssertionSuccess();
}

// Sets only the three fields the table selection depends on; the rest keep track's defaults.
track make_track(float bit_depth, const std::string& format_choice,
                 const std::string& table_choice) {
  track t;
  t.bit_depth = bit_depth;
  t.format_choice = format_choice;
  t.table_choice = table_choice;
  return t;
}

struct selection {
  const char* format_choice;
  const char* table_choice;
  const conversion_table* column_0;
  const conversion_table* column_1;
};

class eight_bit_selection : public testing::TestWithParam<selection> {};

// Formats 1 and 2 put one chip's variant in both columns. Format 3 loads linear_fpgasid whatever
// the table key, even empty or 9. Formats 4 and 5 put one chip in each column, in opposite orders.
// Table keys 1, 2 and 3 choose the 256, 128 and 64 level variants.
const selection selections[] = {
    {"1", "1", &mahoney_6581_256, &mahoney_6581_256},
    {"1", "2", &mahoney_6581_128, &mahoney_6581_128},
    {"1", "3", &mahoney_6581_64, &mahoney_6581_64},
    {"2", "1", &mahoney_8580_256, &mahoney_8580_256},
    {"2", "2", &mahoney_8580_128, &mahoney_8580_128},
    {"2", "3", &mahoney_8580_64, &mahoney_8580_64},
    {"3", "", &linear_fpgasid, &linear_fpgasid},
    {"3", "1", &linear_fpgasid, &linear_fpgasid},
    {"3", "9", &linear_fpgasid, &linear_fpgasid},
    {"4", "1", &mahoney_6581_256, &mahoney_8580_256},
    {"4", "2", &mahoney_6581_128, &mahoney_8580_128},
    {"4", "3", &mahoney_6581_64, &mahoney_8580_64},
    {"5", "1", &mahoney_8580_256, &mahoney_6581_256},
    {"5", "2", &mahoney_8580_128, &mahoney_6581_128},
    {"5", "3", &mahoney_8580_64, &mahoney_6581_64},
};

std::string selection_name(const testing::TestParamInfo<selection>& info) {
  // An empty table key prints as none, so that, for example, the pair "3", "" becomes
  // format_3_table_none.
  const std::string table_choice = info.param.table_choice;
  return std::string("format_") + info.param.format_choice + "_table_" +
         (table_choice.empty() ? "none" : table_choice);
}

TEST_P(eight_bit_selection, fills_both_columns_with_the_chosen_tables) {
  const selection& s = GetParam();
  sample_table table = marked_table();
  table.table_column = 1;  // left over from an earlier load; must not decide the first column
  load_sample_table(table, make_track(8, s.format_choice, s.table_choice));
  EXPECT_TRUE(column_is(table, 0, as_column(*s.column_0)));
  EXPECT_TRUE(column_is(table, 1, as_column(*s.column_1)));
  // An 8-bit load ends having just written column 1, so table_column is 1 whatever it was before.
  EXPECT_EQ(table.table_column, 1.0f);
}

TEST_P(eight_bit_selection, loading_the_same_track_again_changes_nothing) {
  const selection& s = GetParam();
  const track t = make_track(8, s.format_choice, s.table_choice);
  sample_table once;
  load_sample_table(once, t);
  // The first load leaves table_column at 1, and the second load on that table must still give the
  // same columns as one load on a fresh table.
  sample_table twice;
  load_sample_table(twice, t);
  load_sample_table(twice, t);
  EXPECT_TRUE(column_is(twice, 0, once.columns[0]));
  EXPECT_TRUE(column_is(twice, 1, once.columns[1]));
}

INSTANTIATE_TEST_SUITE_P(all_key_pairs, eight_bit_selection, testing::ValuesIn(selections),
                         selection_name);

struct key_pair {
  const char* format_choice;
  const char* table_choice;
};

class four_bit_selection : public testing::TestWithParam<key_pair> {};

TEST_P(four_bit_selection, loads_only_the_nibble_table_into_column_zero) {
  const key_pair& keys = GetParam();
  sample_table table = marked_table();
  table.table_column = 1;
  load_sample_table(table, make_track(4, keys.format_choice, keys.table_choice));
  EXPECT_TRUE(column_is(table, 0, as_column(nibble_table)));
  EXPECT_TRUE(column_is(table, 1, filled(column_1_marker)));
  // A 4-bit load sets table_column to 0 and never moves it.
  EXPECT_EQ(table.table_column, 0.0f);
}

// The keys of a 4-bit track are never looked at, even those a global format choice gave it.
INSTANTIATE_TEST_SUITE_P(any_keys, four_bit_selection,
                         testing::Values(key_pair{"", ""}, key_pair{"2", ""}, key_pair{"2", "1"},
                                         key_pair{"3", ""}, key_pair{"5", "3"}));

TEST(load_sample_table, four_bit_track_keeps_the_second_table_of_the_track_before) {
  sample_table table;
  // Format 5 with table 3 leaves mahoney_6581_64 in column 1, which the 4-bit load then keeps.
  load_sample_table(table, make_track(8, "5", "3"));
  load_sample_table(table, make_track(4, "", ""));
  EXPECT_TRUE(column_is(table, 0, as_column(nibble_table)));
  EXPECT_TRUE(column_is(table, 1, as_column(mahoney_6581_64)));
}

TEST(load_sample_table, four_bit_track_before_any_eight_bit_track_leaves_column_one_zero) {
  sample_table table;
  // The {} member initialiser zero-fills a fresh sample_table's columns, so column 1 stays all
  // 0.0.
  load_sample_table(table, make_track(4, "", ""));
  EXPECT_TRUE(column_is(table, 0, as_column(nibble_table)));
  EXPECT_TRUE(column_is(table, 1, filled(0.0f)));
}

TEST(load_sample_table, nibble_table_gives_the_stated_entries) {
  sample_table table;
  load_sample_table(table, make_track(4, "", ""));
  // Entries are i / 16: the first 16 give 0, then 16 gives 1, 0x80 gives 8 and 0xFF gives 15.
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(table.columns[0][i], 0.0f) << "entry " << i;
  EXPECT_EQ(table.columns[0][16], 1.0f);
  EXPECT_EQ(table.columns[0][0x80], 8.0f);
  EXPECT_EQ(table.columns[0][0xFF], 15.0f);
}

TEST(load_sample_table, fpgasid_gives_the_stated_entries) {
  sample_table table;
  load_sample_table(table, make_track(8, "3", ""));
  for (size_t column = 0; column < 2; ++column) {
    EXPECT_EQ(table.columns[column][0], 128.0f);
    EXPECT_EQ(table.columns[column][127], 255.0f);
    EXPECT_EQ(table.columns[column][128], 0.0f);
    EXPECT_EQ(table.columns[column][255], 127.0f);
  }
}

TEST(load_sample_table, next_track_replaces_both_columns_of_the_one_before) {
  sample_table table;
  load_sample_table(table, make_track(8, "2", "1"));
  // Format 4 with table 3 overwrites every entry of both columns that format 2 with table 1 left.
  load_sample_table(table, make_track(8, "4", "3"));
  EXPECT_TRUE(column_is(table, 0, as_column(mahoney_6581_64)));
  EXPECT_TRUE(column_is(table, 1, as_column(mahoney_8580_64)));
}

class key_pair_outside_the_selection : public testing::TestWithParam<key_pair> {};

TEST_P(key_pair_outside_the_selection, loads_nothing) {
  const key_pair& keys = GetParam();
  // Each pair below fails an exact one-character match on its format or table key. Examples are
  // "01" or "1 " as a format, or an empty table key with a Mahoney format. No column is then
  // written, so the markers remain.
  sample_table table = marked_table();
  load_sample_table(table, make_track(8, keys.format_choice, keys.table_choice));
  EXPECT_TRUE(column_is(table, 0, filled(column_0_marker)));
  EXPECT_TRUE(column_is(table, 1, filled(column_1_marker)));
}

// Keys are compared as exact one-character strings.
INSTANTIATE_TEST_SUITE_P(unknown_keys, key_pair_outside_the_selection,
                         testing::Values(key_pair{"1", ""}, key_pair{"2", "4"}, key_pair{"4", "0"},
                                         key_pair{"5", ""}, key_pair{"", "1"}, key_pair{"6", "1"},
                                         key_pair{"1 ", "1"}, key_pair{"01", "1"},
                                         key_pair{"1", "11"}));

}  // namespace
