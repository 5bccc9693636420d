#include "conversion/sample_table.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "conversion/mahoney_tables.h"
#include "model/formats.h"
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

// The table a column of the format is loaded from; the linear table ignores the table key.
const conversion_table* column_table(column_tables tables, const std::string& table_choice) {
  switch (tables) {
    case column_tables::mahoney_6581:
      return variant(table_choice, mahoney_6581_256, mahoney_6581_128, mahoney_6581_64);
    case column_tables::mahoney_8580:
      return variant(table_choice, mahoney_8580_256, mahoney_8580_128, mahoney_8580_64);
    case column_tables::linear_fpgasid:
      return &linear_fpgasid;
  }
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

  const storage_format* format = find_format(t.format_choice);
  const conversion_table* first =
      format != nullptr ? column_table(format->column_0, t.table_choice) : nullptr;
  const conversion_table* second =
      format != nullptr ? column_table(format->column_1, t.table_choice) : nullptr;

  // A key pair the menus cannot give leaves both columns as they were.
  if (first != nullptr) load_table(table, *first);
  table.table_column = 1;
  if (second != nullptr) load_table(table, *second);
}
