#pragma once

#include <optional>
#include <string>

namespace test_support {

// Sets LC_ALL in the environment for code that calls setlocale, and puts
// environment and character set back afterwards.
class scoped_locale {
 public:
  explicit scoped_locale(const char* value);
  ~scoped_locale();
  scoped_locale(const scoped_locale&) = delete;
  scoped_locale& operator=(const scoped_locale&) = delete;

 private:
  std::optional<std::string> saved_env_;
  std::string saved_locale_;
};

}  // namespace test_support
