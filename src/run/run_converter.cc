#include "run/run_converter.h"

#include <memory>

#include "conversion/convert_tracks.h"
#include "image/write_image.h"
#include "run/split_arguments.h"
#include "settings/format_menu.h"
#include "settings/track_list_screen.h"
#include "wav/check_wav_files.h"

void run_converter(platform::host& sys) {
  // Created in full before the first phase; the read buffer is reused.
  auto run = std::make_unique<run_state>();
  show_banner(sys);
  split_arguments(sys, run->tracks);
  if (check_wav_files(sys, *run) == intake_end::file_refused) read_error_exit(sys);
  track_list_screen(sys, run->tracks);
  format_menu(sys, *run);
  write_image(sys, *run);
  convert_tracks(sys, *run);
  finish_run(sys, *run);
}

void show_banner(platform::host& sys) {
  sys.clear_screen();
  sys.print_line({"             ZELTORIN v03 Pimbrask"});
  sys.print_line(
      {"-+--------------------------------------------------------------------------+-"});
}

void read_error_exit(platform::host& sys) {
  sys.print_line({});
  sys.print_line({"Es ist ein Fehler beim Lesen der Wave-Datei aufgetreten !"});
  sys.end_program();
}

void finish_run(platform::host& sys, run_state& run) {
  sys.close_file(run.output_file);
  sys.print_line({});
  sys.print_line({"Konvertieren beendet."});
  // An image whose open, a write or the close failed (and the user went on) is not playable.
  if (sys.file_without_failure(run.output_file)) {
    sys.print_line(
        {"Die Datei ", run.output_name, " kann nun mit ZELTORIN v03 abgespielt werden."});
  } else {
    sys.print_line(
        {"Die Datei ", run.output_name, " konnte nicht vollstaendig geschrieben werden !"});
  }
  sys.end_program();
}
