#pragma once

#include <array>
#include <string_view>

// The conversion tables a sample-table column can be loaded from. The model
// names them only; the conversion maps each to its tables.
enum class column_tables {
  mahoney_6581,    // the SID 6581 tables, in the variant the table key names
  mahoney_8580,    // the SID 8580 tables, in the variant the table key names
  linear_fpgasid,  // one table, whatever the table key holds
};

// One storage format of the 8-bit tracks: the menu key kept in format_choice,
// the suffix a global choice gives the image's name, the code of the stored
// form in the mode byte, and the tables of column 0 (mono and first channel)
// and column 1 (second channel).
struct storage_format {
  std::string_view key;
  std::string_view suffix;
  int mode_code;
  column_tables column_0;
  column_tables column_1;
};

inline constexpr std::array<storage_format, 5> storage_formats = {{
    {"1", "_6581", 5, column_tables::mahoney_6581, column_tables::mahoney_6581},
    {"2", "_8580", 9, column_tables::mahoney_8580, column_tables::mahoney_8580},
    {"3", "_FPGA", 15, column_tables::linear_fpgasid, column_tables::linear_fpgasid},
    {"4", "_6581+8580", 21, column_tables::mahoney_6581, column_tables::mahoney_8580},
    {"5", "_8580+6581", 25, column_tables::mahoney_8580, column_tables::mahoney_6581},
}};

// The format whose key is exactly `key`, or nullptr for any other text.
constexpr const storage_format* find_format(std::string_view key) {
  for (const storage_format& format : storage_formats) {
    if (format.key == key) return &format;
  }
  return nullptr;
}

// Whether the format converts through a Mahoney table, so that a table question follows it.
constexpr bool asks_for_table(const storage_format& format) {
  return format.column_0 != column_tables::linear_fpgasid ||
         format.column_1 != column_tables::linear_fpgasid;
}
