/*
 * Builds the fixed byte layouts of the image: named entries with 24-bit start and length fields,
 * and per-track info records. split_24bit breaks a value into high, middle and low bytes, most
 * significant first. byte_form admits a computed value only if it rounds into 0 to 255. Track
 * entries and info records come back empty when any field fails; trackinfos_entry calls value(),
 * which throws std::bad_optional_access instead.
 */
#include "image/image_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "image/screen_codes.h"
#include "model/formats.h"
#include "platform/screen/number_text.h"

namespace {

// Single-precision results made into an int; far out-of-range values are
// clamped (still outside 0 to 255) so that the conversion stays defined.
int rounded_int(float value) {
  constexpr float limit = 1e9f;
  if (std::isnan(value)) return -1;
  // Clamping before nearbyint keeps the cast within int range. NaN maps to -1, which byte_form
  // rejects.
  return static_cast<int>(std::nearbyint(std::clamp(value, -limit, limit)));
}

float stored_form_code(float bit_depth, const std::string& format_choice) {
  if (bit_depth == 4.0f) return 2.0f;  // 4-bit storage ignores the format
  // A key outside the table, which no 8-bit track gets from the menus, counts as format 0.
  const storage_format* format = find_format(format_choice);
  return format != nullptr ? static_cast<float>(format->mode_code) : 1.0f;
}

template <size_t size>
void put_text(std::array<uint8_t, size>& bytes, size_t offset, std::string_view text) {
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

template <size_t size, size_t part_size>
void put_bytes(std::array<uint8_t, size>& bytes, size_t offset,
               const std::array<uint8_t, part_size>& part) {
  std::copy(part.begin(), part.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

std::optional<uint8_t> byte_form(double value) {
  const double rounded = std::nearbyint(value);
  // The negated range test also rejects NaN, which fails every comparison. Under the default
  // rounding mode 255.4 gives 255, while 255.5 rounds to even 256 and is rejected.
  if (!(rounded >= 0 && rounded <= 255)) return std::nullopt;
  return static_cast<uint8_t>(rounded);
}

std::optional<std::array<uint8_t, 3>> split_24bit(int32_t x) {
  // Dividing a 32-bit integer by 2^16 is exact in double; nothing here needs long double.
  const double high = std::floor(static_cast<double>(x) / 65536.0);
  const float x_single = static_cast<float>(x);
  const float high_single = static_cast<float>(high);
  // Worked: x = 70000 gives high 1, middle floor(4464 / 256) = 17 and low 4464 - 4352 = 112. A
  // negative x, or one of 2^24 or more, gives a high byte outside 0 to 255 and so no result.
  const float middle = std::floor((x_single - 65536.0f * high_single) / 256.0f);
  const float low = x_single - 65536.0f * high_single - 256.0f * middle;
  const auto high_byte = byte_form(high);
  const auto middle_byte = byte_form(middle);
  const auto low_byte = byte_form(low);
  if (!high_byte || !middle_byte || !low_byte) return std::nullopt;
  return std::array<uint8_t, 3>{*high_byte, *middle_byte, *low_byte};
}

entry_bytes magic_entry() {
  entry_bytes entry{};
  put_text(entry, 0, "ZELTORIN03REUFS");
  entry[15] = 15;
  return entry;
}

entry_bytes reserved_entry() {
  entry_bytes entry{};
  put_text(entry, 0, "reserved entry  ");
  return entry;
}

entry_bytes trackinfos_entry() {
  entry_bytes entry{};
  put_text(entry, 0, "TRACKINFOS");
  put_bytes(entry, 10, split_24bit(first_record_offset).value());
  put_bytes(entry, 13, split_24bit(max_tracks * record_size).value());
  return entry;
}

std::optional<entry_bytes> track_entry(int number, int32_t start_offset, int32_t stored_size) {
  const auto start = split_24bit(start_offset);
  const auto length = split_24bit(stored_size);
  if (!start || !length) return std::nullopt;
  entry_bytes entry{};
  // Bytes 0 to 9 hold the label and the two-digit number, 10 to 12 the start and 13 to 15 the
  // stored size.
  put_text(entry, 0, "TRACK ");
  put_text(entry, 6, platform::two_digits(static_cast<float>(number)));
  put_text(entry, 8, "  ");
  put_bytes(entry, 10, *start);
  put_bytes(entry, 13, *length);
  return entry;
}

int mode_byte(float video_standard, float channels, float bit_depth,
              const std::string& format_choice) {
  const float code = stored_form_code(bit_depth, format_choice);
  // For example, video_standard 1, two channels and a 4-bit track give 128 + 64 + 2 = 194.
  return rounded_int(128.0f * video_standard + 64.0f * (channels - 1.0f) + code);
}

int rate_code(float sample_rate) {
  // Whole thousands go in the high nibble and hundreds in the low one: 7812.5 gives 7 and 8, so 16
  // * 7 + 8 = 120. A rate of 16000 or more gives 256 or more, which track_info rejects.
  const float thousands = std::floor(sample_rate / 1000.0f);
  const float hundreds = std::floor((sample_rate - 1000.0f * thousands) / 100.0f);
  return rounded_int(16.0f * thousands + hundreds);
}

std::optional<record_bytes> track_info(const track& t, float video_standard) {
  const auto mode = byte_form(mode_byte(video_standard, t.channels, t.bit_depth, t.format_choice));
  const auto rate = byte_form(rate_code(t.sample_rate));
  if (!mode || !rate) return std::nullopt;
  record_bytes record{};
  put_text(record, 0, to_screen_codes(t.title, title_width));
  record[29] = *mode;
  record[30] = t.bit_depth == 4.0f ? 4 : 8;
  record[31] = *rate;
  return record;
}
