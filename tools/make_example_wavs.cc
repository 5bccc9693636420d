// Writes the two example tracks of the project: synthesized tones at PAL rates,
// one mono at 7819 Hz (so it can be switched to 4 bits) and one stereo at 11728 Hz, 8-bit unsigned
// PCM with the canonical header.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Appends the low width bytes of value, least significant first.
void put_le(std::vector<uint8_t>& bytes, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The header is fixed at PCM (tag 1), a 16-byte format chunk and 8 bits. With one byte per sample,
// the byte rate is rate * channels and the block size is channels.
void write_wav(const std::string& path, int channels, int rate,
               const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> bytes;
  for (char c : std::string("RIFF")) bytes.push_back(static_cast<uint8_t>(c));
  // 36 plus the data length is the file size minus the 8 bytes of "RIFF" and this field.
  put_le(bytes, static_cast<uint32_t>(36 + samples.size()), 4);
  for (char c : std::string("WAVEfmt ")) bytes.push_back(static_cast<uint8_t>(c));
  put_le(bytes, 16, 4);
  put_le(bytes, 1, 2);
  put_le(bytes, static_cast<uint32_t>(channels), 2);
  put_le(bytes, static_cast<uint32_t>(rate), 4);
  put_le(bytes, static_cast<uint32_t>(rate * channels), 4);
  put_le(bytes, static_cast<uint32_t>(channels), 2);
  put_le(bytes, 8, 2);
  for (char c : std::string("data")) bytes.push_back(static_cast<uint8_t>(c));
  put_le(bytes, static_cast<uint32_t>(samples.size()), 4);
  bytes.insert(bytes.end(), samples.begin(), samples.end());
  // The temporary stream is closed at the end of the statement, which flushes the file.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

uint8_t sample(double value) {
  // Maps -1..1 onto 28..228 around the unsigned 8-bit midpoint 128. For example, 0.5 becomes 178.
  return static_cast<uint8_t>(std::lround(128.0 + 100.0 * value));
}

// A fading sine per channel, interleaved.
std::vector<uint8_t> tone(int rate, double seconds, const std::vector<double>& frequencies) {
  std::vector<uint8_t> samples;
  // The frame count is truncated: 7819 * 2.0 gives 15638 frames, so the mono track has 15638 data
  // bytes.
  const int frames = static_cast<int>(rate * seconds);
  for (int n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / rate;
    for (double frequency : frequencies) {
      // The amplitude falls linearly from 1 at the first frame towards 0 at the last. One sample
      // per frequency per frame makes each frequency a channel, interleaved in the order given.
      samples.push_back(
          sample((1.0 - t / seconds) * std::sin(2 * std::numbers::pi * frequency * t)));
    }
  }
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  // With an argument, the files go into that folder. Without one, they go into the current
  // directory.
  const std::string folder = argc > 1 ? std::string(argv[1]) + "/" : "";
  constexpr double seconds = 2.0;
  write_wav(folder + "01 Mono tone.wav", 1, 7819, tone(7819, seconds, {440.0}));
  // 23456 frames of two samples each give 46912 data bytes.
  write_wav(folder + "02 Stereo chord.wav", 2, 11728, tone(11728, seconds, {261.63, 392.0}));
}
