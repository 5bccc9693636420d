#include "run/run_program.h"

#include <new>

#include "platform/host.h"
#include "run/run_converter.h"

platform::end_reason run_program(platform::front_end& front, std::string argument_text) {
  platform::end_reason reason = platform::end_reason::window_closed;
  {
    platform::host sys(front, std::move(argument_text));
    try {
      run_converter(sys);
    } catch (const platform::program_exit& end) {
      reason = end.reason;
    } catch (const std::bad_alloc&) {
      front.show_critical(sys.screen(), "Critical Error #7", "Out of memory");
      reason = platform::end_reason::out_of_memory;
    }
    front.finish(sys.screen());
  }
  return reason;
}
