#include "conversion/sample_table.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "conversion/mahoney_tables.h"
#include "model/track_list.h"

namespace {

// Writes all 256 entries of one conversion table into column `table_column`, so nothing
// of an earlier track's table remains there; the other column is left alone.
void load_table(sample_table& table, const conversion_table& values) {
  auto& column = table.columns.at(static_cast<size_t>(std::lrint(table.table_column)));
  for (size_t i = 0; i < values.size(); ++i) column[i] = static_cast<float>(values[i]);
}

// The variant of one chip's tables that the table key names, or none for another key.
const conversion_table* variant(const std::string& table_choice, const conversion_table& levels_256,
                                const conversion_table& levels_128,
                                const conversion_table& levels_64) {
  if (table_choice == "1") return &levels_256;
  if (table_choice == "2") return &levels_128;
  if (table_choice == "3") return &levels_64;
  return nullptr;
}

}  // namespace

void load_sample_table(sample_table& table, const track& t) {
  table.table_column = 0;
  if (t.bit_depth != 8) {
    // Both samples of a 4-bit pair go through column 0; column 1 is never read.
    load_table(table, nibble_table);
    return;
  }

  const conversion_table* sid_6581 =
      variant(t.table_choice, mahoney_6581_256, mahoney_6581_128, mahoney_6581_64);
  const conversion_table* sid_8580 =
      variant(t.table_choice, mahoney_8580_256, mahoney_8580_128, mahoney_8580_64);
  const conversion_table* first = nullptr;
  const conversion_table* second = nullptr;
  if (t.format_choice == "1") {
    first = second = sid_6581;
  } else if (t.format_choice == "2") {
    first = second = sid_8580;
  } else if (t.format_choice == "3") {
    first = second = &linear_fpgasid;
  } else if (t.format_choice == "4") {
    first = sid_6581;
    second = sid_8580;
  } else if (t.format_choice == "5") {
    first = sid_8580;
    second = sid_6581;
  }

  // A key pair the menus cannot give leaves both columns as they were.
  if (first != nullptr) load_table(table, *first);
  table.table_column = 1;
  if (second != nullptr) load_table(table, *second);
}
