#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// The test process works in the folder while this lives, and is back in its
// own folder afterwards, also when a failed assertion leaves the test early.
class inside_folder {
 public:
  explicit inside_folder(const std::string& path) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~inside_folder() { std::filesystem::current_path(before_); }
  inside_folder(const inside_folder&) = delete;
  inside_folder& operator=(const inside_folder&) = delete;

 private:
  std::filesystem::path before_;
};

}  // namespace test_support
