#pragma once

#include <array>

struct track;

// Two columns of 256 single-precision entries, indexed by the unsigned input
// sample. Column 0 serves mono, left and 4-bit samples, column 1 the right channel.
struct sample_table {
  std::array<std::array<float, 256>, 2> columns{};
  float table_column = 0;  // the column the next table load writes
};

// Fills column 0 (and column 1 for 8-bit tracks) from the track's bit depth,
// format and table choice.
void load_sample_table(sample_table& table, const track& t);
