/*
 * Supplies the pieces shared by every file_system: the message for each error_number and the place
 * string a failure carries. For example, failure_place("write_at", "a/b.wav") gives write_at
 * "a/b.wav".
 */
#include "platform/files/file_system.h"

namespace platform {

const char* error_message(error_number number) {
  switch (number) {
    case error_number::illegal_function_call:
      return "Illegal function call";
    case error_number::bad_file_name_or_number:
      return "Bad file name or number";
    case error_number::file_not_found:
      return "File not found";
    case error_number::permission_denied:
      return "Permission denied";
    case error_number::path_file_access_error:
      return "Path/File access error";
    case error_number::path_not_found:
      return "Path not found";
  }
  return "Unknown error";
}

std::string failure_place(std::string_view operation, std::string_view path) {
  std::string place(operation);
  place += " \"";
  place += path;
  place += "\"";
  return place;
}

}  // namespace platform
