/*
 * Runs write_image, convert_tracks and finish_run over an in-memory fixture with one track. It
 * checks how a planned failure of the image's open, a write or its close changes the error boxes,
 * the closing line and whether the image exists. finish_run and a declined error box both end by
 * throwing program_exit, and the helpers catch it and check its reason. Each test adds the track,
 * scripts the answers and plans the failure before the step it must hit.
 */
#include "run/run_converter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "conversion/convert_tracks.h"
#include "image/write_image.h"
#include "platform/process/program_exit.h"
#include "support/phase_fixture.h"

namespace {

using platform::error_number;
using platform::file_operation;
using test_support::memory_phase_fixture;

const std::string playable =
    "Die Datei ZELTORIN_6581.reu kann nun mit ZELTORIN v03 abgespielt werden.";
const std::string not_whole =
    "Die Datei ZELTORIN_6581.reu konnte nicht vollstaendig geschrieben werden !";

// One mono track of 3000 samples in memory, to be written as ZELTORIN_6581.reu.
void add_one_track(memory_phase_fixture& f) {
  const track& t = f.add_track(1, 8, 3000, 3000);
  f.files.add_file(f.path(f.file_name(t)), test_support::make_wav({.sample_rate = 11728}, 3000));
  // Together with the track this names the image ZELTORIN_6581.reu, the name used by the expected
  // lines and the planned failures.
  f.run->output_suffix = "_6581";
}

// Yes in every error box, then a key for the closing prompt.
void answer_yes_throughout(memory_phase_fixture& f) {
  // Many Yes answers, because a failed open is followed by further boxes for the writes on the
  // unopened image, as a test below shows.
  f.front.script_answers(std::vector<bool>(64, true));
  // This key answers the closing prompt, after which finish_run throws prompt_answered.
  f.front.script_keys({"x"});
}

void finish(memory_phase_fixture& f) {
  // finish_run does not return normally, so the check is on the exception's reason.
  try {
    finish_run(f.sys, *f.run);
  } catch (const platform::program_exit& end) {
    EXPECT_EQ(end.reason, platform::end_reason::prompt_answered);
  }
}

// The step must end the run as "No" in an error box ends it.
template <typename step>
void expect_declined(step run_step) {
  try {
    run_step();
    // Reached only if the step returned instead of ending the run.
    ADD_FAILURE() << "the run went on";
  } catch (const platform::program_exit& end) {
    EXPECT_EQ(end.reason, platform::end_reason::error_declined);
  }
}

// The line under "Konvertieren beendet." on the last screen.
std::string closing_line(const memory_phase_fixture& f) {
  const platform::text_screen& screen = f.front.final_screen();
  // Rows run from 1 and stop before the last, so row + 1 is still on the screen.
  for (int row = 1; row < platform::screen_rows; ++row) {
    if (screen.row_text(row) == "Konvertieren beendet.") return screen.row_text(row + 1);
  }
  // Text that matches no expected line, so a missing closing line shows up as a mismatch.
  return "(no closing lines)";
}

struct image_step_case {
  const char* name;
  std::optional<file_operation> failing;
  error_number number;
  int skip;
  std::string last_line;
};

class failed_image_step : public testing::TestWithParam<image_step_case> {};

TEST_P(failed_image_step, answered_yes_changes_the_closing_line) {
  const image_step_case& c = GetParam();
  memory_phase_fixture f;
  add_one_track(f);
  answer_yes_throughout(f);
  // Planned before write_image so that the image's open, its writes or its close meet the failure.
  if (c.failing) {
    f.files.plan_failure({.operation = *c.failing,
                          .path = f.path("ZELTORIN_6581.reu"),
                          .number = c.number,
                          .skip = c.skip});
  }

  write_image(f.sys, *f.run);
  convert_tracks(f.sys, *f.run);
  finish(f);

  EXPECT_TRUE(f.front.prompt_shown());
  EXPECT_EQ(closing_line(f), c.last_line);
  // In every case the image ends closed, even after a failed close answered with Yes.
  EXPECT_FALSE(f.files.is_open(f.image_path()));
  if (!c.failing) {
    EXPECT_TRUE(f.front.error_boxes().empty());
    return;
  }
  ASSERT_FALSE(f.front.error_boxes().empty());
  const auto& box = f.front.error_boxes()[0];
  EXPECT_EQ(box.title, "Unhandled Error #" + std::to_string(static_cast<int>(c.number)));
  // The box names the image in quotes, as a backslash path under \music.
  EXPECT_NE(box.text.find("\"\\music\\ZELTORIN_6581.reu\""), std::string::npos) << box.text;
}

// The "none" case is the baseline: no error box and the playable line.
INSTANTIATE_TEST_SUITE_P(
    image, failed_image_step,
    testing::Values(image_step_case{"none", std::nullopt, error_number::path_file_access_error, 0,
                                    playable},
                    image_step_case{"open", file_operation::open, error_number::permission_denied,
                                    0, not_whole},
                    image_step_case{"first_write", file_operation::write,
                                    error_number::path_file_access_error, 0, not_whole},
                    image_step_case{"header_write", file_operation::write,
                                    error_number::permission_denied, 3, not_whole},
                    image_step_case{"close", file_operation::close,
                                    error_number::path_file_access_error, 0, not_whole}),
    [](const testing::TestParamInfo<image_step_case>& info) { return info.param.name; });

TEST(finish_run, an_image_that_could_not_be_opened_counts_its_skipped_writes_as_failed) {
  memory_phase_fixture f;
  add_one_track(f);
  answer_yes_throughout(f);
  f.files.plan_failure({.operation = file_operation::open,
                        .path = f.path("ZELTORIN_6581.reu"),
                        .number = error_number::path_not_found});

  write_image(f.sys, *f.run);
  convert_tracks(f.sys, *f.run);
  finish(f);

  const auto& boxes = f.front.error_boxes();
  ASSERT_GE(boxes.size(), 2u);
  // The open's box carries 76 for path_not_found. Each later box, one per write on the image that
  // never opened, carries 52.
  EXPECT_EQ(boxes[0].title, "Unhandled Error #76");
  for (size_t i = 1; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].title, "Unhandled Error #52");
  // After a failed open no image file exists at all.
  EXPECT_FALSE(f.files.exists(f.image_path()));
  EXPECT_EQ(closing_line(f), not_whole);
}

TEST(finish_run, no_after_a_refused_image_open_ends_the_run_before_any_write) {
  memory_phase_fixture f;
  add_one_track(f);
  f.front.script_answers({false});
  f.files.plan_failure({.operation = file_operation::open,
                        .path = f.path("ZELTORIN_6581.reu"),
                        .number = error_number::permission_denied});

  // A No in the first box ends the run inside write_image, so no write follows and the closing
  // prompt never appears.
  expect_declined([&] { write_image(f.sys, *f.run); });

  ASSERT_EQ(f.front.error_boxes().size(), 1u);
  EXPECT_EQ(f.front.error_boxes()[0].text,
            "open_for_update \"\\music\\ZELTORIN_6581.reu\"\nPermission denied\n\nContinue?");
  EXPECT_FALSE(f.files.exists(f.image_path()));
  EXPECT_FALSE(f.front.prompt_shown());
}

TEST(finish_run, a_failed_write_of_track_data_changes_the_closing_line) {
  memory_phase_fixture f;
  add_one_track(f);
  answer_yes_throughout(f);
  write_image(f.sys, *f.run);
  // The image is written cleanly first, so the planned failure hits only the track data written by
  // convert_tracks.
  ASSERT_TRUE(f.front.error_boxes().empty());
  f.files.plan_failure({.operation = file_operation::write,
                        .path = f.image_path(),
                        .number = error_number::path_file_access_error});

  convert_tracks(f.sys, *f.run);
  finish(f);

  ASSERT_EQ(f.front.error_boxes().size(), 1u);
  EXPECT_NE(f.front.error_boxes()[0].text.find("write_at"), std::string::npos);
  EXPECT_EQ(closing_line(f), not_whole);
  // The image keeps its header and the data area that was not written stays zero.
  const std::vector<uint8_t> image = f.image();
  // The image keeps its full size of 16777216 bytes despite the failed write.
  ASSERT_EQ(image.size(), 16777216u);
  EXPECT_EQ(image[0], 'Z');
  EXPECT_EQ(image[704], 0);
}

TEST(finish_run, no_after_a_failed_close_ends_the_run_without_closing_lines) {
  memory_phase_fixture f;
  add_one_track(f);
  f.front.script_answers({false});
  f.files.plan_failure({.operation = file_operation::close,
                        .path = f.path("ZELTORIN_6581.reu"),
                        .number = error_number::path_file_access_error});
  write_image(f.sys, *f.run);
  convert_tracks(f.sys, *f.run);

  // A No in the close's box ends the run inside finish_run, before any closing line is printed.
  expect_declined([&] { finish_run(f.sys, *f.run); });

  ASSERT_EQ(f.front.error_boxes().size(), 1u);
  EXPECT_EQ(f.front.error_boxes()[0].title, "Unhandled Error #75");
  EXPECT_EQ(f.front.error_boxes()[0].text,
            "close_file \"\\music\\ZELTORIN_6581.reu\"\nPath/File access error\n\nContinue?");
  EXPECT_FALSE(f.front.prompt_shown());
  // Unlike closing_line, this scans every row up to and including screen_rows.
  for (int row = 1; row <= platform::screen_rows; ++row) {
    EXPECT_NE(f.sys.screen().row_text(row), "Konvertieren beendet.");
  }
}

}  // namespace
