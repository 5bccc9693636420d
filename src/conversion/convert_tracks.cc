#include "conversion/convert_tracks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "conversion/block_reader.h"
#include "conversion/encode_block.h"
#include "conversion/sample_table.h"
#include "model/input_path.h"
#include "platform/files/large_buffer.h"
#include "platform/screen/number_text.h"

namespace {

constexpr int64_t block_size = block_reader::block_size;
constexpr int64_t nibble_block_size = block_size / 2;  // output bytes of a 4-bit block
constexpr int progress_column = 25;

// The input file of the track being converted. A file that could not be
// opened is read as one of length 0: every position is silence.
struct input_file {
  platform::file_handle handle = platform::no_file;
  bool open = false;
  int64_t length = 0;
};

// The converted bytes of one track, kept from track to track so that memory
// is taken once for the largest track rather than anew for each.
class gathered_bytes {
 public:
  uint8_t* reserve(int64_t size) {
    if (size > static_cast<int64_t>(bytes_.size())) {
      bytes_ = platform::large_buffer();  // the old block goes before the new one comes
      bytes_ = platform::large_buffer(static_cast<size_t>(size));
    }
    return bytes_.data();
  }
  const uint8_t* data() const { return bytes_.data(); }

 private:
  platform::large_buffer bytes_;
};

// What the phase keeps from track to track: the gathered bytes and the pair
// tables, each built anew only for columns that differ from the last ones
// (tracks under one global choice share them).
struct workspace {
  sample_table table;  // loaded anew for each track
  gathered_bytes gathered;
  eight_bit_pairs eight_bit;
  std::optional<std::array<byte_column, 2>> eight_bit_columns;
  four_bit_pairs four_bit;
  std::optional<byte_column> four_bit_column;
};

void prepare_eight_bit(workspace& work, const byte_column& first, const byte_column& second) {
  if (work.eight_bit_columns == std::array{first, second}) return;
  fill_pairs(work.eight_bit, first, second);
  work.eight_bit_columns = std::array{first, second};
}

void prepare_four_bit(workspace& work, const byte_column& column_0) {
  if (work.four_bit_column == column_0) return;
  fill_pairs(work.four_bit, column_0);
  work.four_bit_column = column_0;
}

// Floor division, so that a negative bound gives no block at all.
int64_t last_block(int32_t bound, int64_t per_block) {
  const int64_t quotient = bound / per_block;
  return (bound % per_block != 0 && bound < 0) ? quotient - 1 : quotient;
}

// Prints the track's progress line and gives its row: the row above the
// cursor after the line break, also when that break scrolled the screen.
int print_progress_line(platform::host& sys, int number) {
  sys.print_line({"konvertiere Track", platform::number_item(static_cast<float>(number)), "..."});
  return sys.cursor_row() - 1;
}

// Each count is printed over the one before, from the same column.
void print_count(platform::host& sys, int progress_row, const std::string& count) {
  sys.place_cursor(progress_row, progress_column);
  sys.print_line({count, "Bytes konvertiert"});
}

input_file open_input(platform::host& sys, const run_state& run, const track& t) {
  input_file input;
  const std::string path = input_path(run.tracks, t);
  // Reading only: an input that has vanished is reported, never created.
  if (!sys.open_for_reading(path, input.handle)) return input;
  input.open = true;
  if (!sys.file_length(input.handle, input.length)) input.length = 0;
  return input;
}

// 8-bit tracks: blocks up to the stored size, one output byte per position.
int64_t convert_eight_bit(platform::host& sys, run_state& run, const track& t,
                          const input_file& input, int progress_row, workspace& work) {
  const int64_t blocks = last_block(t.stored_size, block_size) + 1;
  uint8_t* out = work.gathered.reserve(blocks * block_size);
  // Mono reads column 0 alone; every other track takes column 1 for its second samples.
  const byte_column column_0 = column_bytes(work.table.columns[0]);
  prepare_eight_bit(work, column_0,
                    t.channels == 1 ? column_0 : column_bytes(work.table.columns[1]));
  block_reader reader(sys, run.read_buffer, input.open ? input.handle : platform::no_file,
                      input.length, blocks);
  for (int64_t k = 0; k < blocks; ++k) {
    const int64_t block_start = block_size * k;
    print_count(sys, progress_row, platform::number_item(static_cast<int32_t>(block_start)));
    encode_eight_bit(reader.block(k), work.eight_bit, out + block_start);
  }
  return blocks * block_size;
}

// 4-bit tracks: blocks up to the reserved size, one output byte per pair.
int64_t convert_four_bit(platform::host& sys, run_state& run, const track& t,
                         const input_file& input, int progress_row, workspace& work) {
  const int64_t blocks = last_block(t.reserved_size, nibble_block_size) + 1;
  uint8_t* out = work.gathered.reserve(blocks * nibble_block_size);
  prepare_four_bit(work, column_bytes(work.table.columns[0]));
  block_reader reader(sys, run.read_buffer, input.open ? input.handle : platform::no_file,
                      input.length, blocks);
  for (int64_t k = 0; k < blocks; ++k) {
    const int64_t block_start = block_size * k;
    // The bytes converted before this block: half the positions, all digits.
    print_count(sys, progress_row, platform::number_item(static_cast<double>(block_start) / 2));
    encode_four_bit(reader.block(k), work.four_bit, out + nibble_block_size * k);
  }
  return blocks * nibble_block_size;
}

// The first reserved_size bytes go into the image in one write. Nothing goes
// over the header or past the image's end, and a track without a data area
// writes nothing.
void write_track(platform::host& sys, const run_state& run, const track& t, const uint8_t* bytes,
                 int64_t gathered_size) {
  const int64_t room = int64_t{image_size} - t.start_offset;
  const int64_t kept = std::min({int64_t{t.reserved_size}, gathered_size, room});
  if (kept <= 0 || t.start_offset < data_start) return;
  sys.write_at(run.output_file, t.start_offset,
               std::span<const uint8_t>(bytes, static_cast<size_t>(kept)));
}

void convert_track(platform::host& sys, run_state& run, int number, workspace& work) {
  const track& t = run.tracks[number];
  load_sample_table(work.table, t);
  const int progress_row = print_progress_line(sys, number);
  const input_file input = open_input(sys, run, t);
  const int64_t gathered_size = t.bit_depth == 8
                                    ? convert_eight_bit(sys, run, t, input, progress_row, work)
                                    : convert_four_bit(sys, run, t, input, progress_row, work);
  print_count(sys, progress_row, platform::number_item(t.stored_size));
  write_track(sys, run, t, work.gathered.data(), gathered_size);
  if (input.open) sys.close_file(input.handle);
}

}  // namespace

void convert_tracks(platform::host& sys, run_state& run) {
  sys.print_line({});
  workspace work;
  for (int number = 1; number <= run.tracks.count(); ++number) {
    convert_track(sys, run, number, work);
  }
}
