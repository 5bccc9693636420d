#include "image/write_image.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "image/image_layout.h"
#include "model/input_path.h"

namespace {

// The directory cannot say "right behind the image": a track without a data
// area that would start there is recorded at the image's last byte instead,
// in range and still not before the track in front of it.
int32_t recorded_start(int64_t start, const track& t) {
  if (start == image_size && t.reserved_size == 0) return image_size - 1;
  // Anything else out of range stays out of range, so the entry reports it.
  return static_cast<int32_t>(std::clamp<int64_t>(start, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

template <size_t size>
void write_bytes(platform::host& sys, const run_state& run, int32_t offset,
                 const std::array<uint8_t, size>& bytes) {
  sys.write_at(run.output_file, offset, std::span<const uint8_t>(bytes));
}

void write_track_entry(platform::host& sys, const run_state& run, int number) {
  const track& t = run.tracks[number];
  const auto entry = track_entry(number, t.start_offset, t.stored_size);
  if (!entry) {
    sys.report_error(platform::error_number::illegal_function_call,
                     "track_entry " + std::to_string(number));
    return;
  }
  write_bytes(sys, run, track_entry_offset(number), *entry);
}

void write_track_info(platform::host& sys, const run_state& run, int number) {
  const auto record = track_info(run.tracks[number], run.tracks.video_standard);
  if (!record) {
    sys.report_error(platform::error_number::illegal_function_call,
                     "track_info " + std::to_string(number));
    return;
  }
  write_bytes(sys, run, track_info_offset(number), *record);
}

// The image is written over an existing file of its name, which must never be
// one of the recordings it is made from.
bool names_an_input(const platform::host& sys, const run_state& run, const std::string& path) {
  for (int number = 1; number <= run.tracks.count(); ++number) {
    const track& t = run.tracks[number];
    if (sys.same_file(path, input_path(run.tracks, t))) return true;
  }
  return false;
}

void open_output(platform::host& sys, run_state& run) {
  const std::string path = run.tracks.source_directory + run.output_name;
  if (names_an_input(sys, run, path)) {
    sys.report_error(platform::error_number::permission_denied,
                     sys.file_place("open_for_update", path) + " (one of the input files)");
    return;
  }
  sys.open_for_update(path, run.output_file);
}

}  // namespace

void write_image(platform::host& sys, run_state& run) {
  run.output_name = "ZELTORIN" + run.output_suffix + ".reu";
  open_output(sys, run);
  // The whole image reads as zero bytes before anything is written into it:
  // a skipped or failed write, or a run that ends early, leaves zeros behind,
  // never an older file's bytes. Bytes past the image are kept.
  sys.zero_fill(run.output_file, image_size);

  write_bytes(sys, run, 0, magic_entry());
  for (int slot = 1; slot <= max_tracks; ++slot) {
    write_bytes(sys, run, track_entry_offset(slot), reserved_entry());
  }
  // 64 bits, so that no sum of sizes can wrap into a plausible offset.
  int64_t start = data_start;
  for (int number = 1; number <= run.tracks.count(); ++number) {
    track& t = run.tracks[number];
    t.start_offset = recorded_start(start, t);
    write_track_entry(sys, run, number);
    write_track_info(sys, run, number);
    start += t.reserved_size;
  }
  write_bytes(sys, run, trackinfos_entry_offset, trackinfos_entry());
}
