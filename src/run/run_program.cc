/*
 * Runs the converter on a host built over the front end, on its default files or on given ones,
 * and turns the way it ends into an end_reason. A program_exit carries its own reason. Running out
 * of memory first shows a critical box. In either case front.finish then gets the last screen.
 */
#include "run/run_program.h"

#include <new>

#include "platform/host.h"
#include "run/run_converter.h"

namespace {

platform::end_reason run_on(platform::front_end& front, platform::host& sys) {
  platform::end_reason reason = platform::end_reason::window_closed;
  try {
    run_converter(sys);
  } catch (const platform::program_exit& end) {
    reason = end.reason;
  } catch (const std::bad_alloc&) {
    front.show_critical(sys.screen(), "Critical Error #7", "Out of memory");
    reason = platform::end_reason::out_of_memory;
  }
  front.finish(sys.screen());
  return reason;
}

}  // namespace

platform::end_reason run_program(platform::front_end& front, std::string argument_text) {
  platform::host sys(front, std::move(argument_text));
  return run_on(front, sys);
}

platform::end_reason run_program(platform::front_end& front, std::string argument_text,
                                 platform::file_system& files) {
  platform::host sys(front, std::move(argument_text), files);
  return run_on(front, sys);
}
