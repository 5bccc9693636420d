/*
 * Swaps LC_ALL for an object's lifetime, saving the old variable and the current LC_CTYPE locale
 * to restore both afterwards.
 */
#include "support/scoped_locale.h"

#include <clocale>
#include <cstdlib>

namespace test_support {

scoped_locale::scoped_locale(const char* value) {
  if (const char* old = std::getenv("LC_ALL")) saved_env_ = old;
  saved_locale_ = std::setlocale(LC_CTYPE, nullptr);
  setenv("LC_ALL", value, 1);
}

scoped_locale::~scoped_locale() {
  if (saved_env_) {
    setenv("LC_ALL", saved_env_->c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  std::setlocale(LC_CTYPE, saved_locale_.c_str());
}

}  // namespace test_support
