#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/track_list.h"
#include "platform/host.h"
#include "support/memory_files.h"
#include "support/virtual_front_end.h"
#include "support/virtual_run.h"

namespace test_support {

// Appends a track with the settings the earlier phases would have given it.
inline track& append_track(run_state& run, float channels, float bit_depth, int32_t stored_size,
                           int32_t reserved_size, std::string format_choice = "1",
                           std::string table_choice = "1") {
  run.tracks.track_count += 1;
  track& t = run.tracks[run.tracks.count()];
  t.base_name = "track" + std::to_string(run.tracks.count());
  t.extension = ".wav";
  t.title = std::string(29, ' ');
  t.channels = channels;
  t.sample_rate = 11728;
  t.bit_depth = bit_depth;
  t.stored_size = stored_size;
  t.reserved_size = reserved_size;
  t.format_choice = std::move(format_choice);
  t.table_choice = std::move(table_choice);
  return t;
}

// One phase of the converter run on its own: a host over the virtual front
// end, a run state filled in by the test, and a scratch folder as the source
// directory.
struct phase_fixture {
  phase_fixture() { run->tracks.source_directory = folder.argument_path(""); }

  track& add_track(float channels, float bit_depth, int32_t stored_size, int32_t reserved_size,
                   std::string format_choice = "1", std::string table_choice = "1") {
    return append_track(*run, channels, bit_depth, stored_size, reserved_size,
                        std::move(format_choice), std::move(table_choice));
  }

  std::string file_name(const track& t) const { return t.base_name + t.extension; }
  std::vector<uint8_t> image() const {
    // Read in one piece: the image is 16 MiB.
    std::ifstream in(folder.path() + run->output_name, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes(in ? static_cast<size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }

  scratch_folder folder;
  platform::virtual_front_end front;
  platform::host sys{front, ""};
  std::unique_ptr<run_state> run = std::make_unique<run_state>();
};

// The same on files in memory, so that any file operation can be made to fail.
struct memory_phase_fixture {
  memory_phase_fixture() {
    run->tracks.source_directory = folder;
    files.add_folder(folder);
  }

  track& add_track(float channels, float bit_depth, int32_t stored_size, int32_t reserved_size) {
    return append_track(*run, channels, bit_depth, stored_size, reserved_size);
  }
  std::string file_name(const track& t) const { return t.base_name + t.extension; }

  std::string path(const std::string& name) const { return folder + name; }
  std::string image_path() const { return folder + run->output_name; }
  std::vector<uint8_t> image() const { return files.bytes(image_path()); }

  const std::string folder = "\\music\\";
  platform::memory_file_system files;
  platform::virtual_front_end front;
  platform::host sys{front, "", files};
  std::unique_ptr<run_state> run = std::make_unique<run_state>();
};

// Bytes [offset, offset + length) of a byte string.
inline std::vector<uint8_t> bytes_at(const std::vector<uint8_t>& bytes, size_t offset,
                                     size_t length) {
  return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                              bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

}  // namespace test_support
