/*
 * Drives host through a scripted virtual front end, on a scratch folder or a file system in
 * memory. The tests check the error boxes' titles and texts and which handles get marked as
 * failed. They also cover reads and writes past the end and zero_fill, the end-of-program prompt,
 * a closed window, and the order in which keys are polled. Each Yes or No a box needs is scripted
 * beforehand with script_answers.
 */
#include "platform/host.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/screen/box_text.h"
#include "platform/screen/message_box.h"
#include "platform/screen/utf8.h"
#include "support/memory_files.h"
#include "support/virtual_front_end.h"
#include "support/virtual_run.h"

namespace platform {
namespace {

// Runs the step and returns the reason carried by program_exit. If the step returns normally, the
// test fails and a placeholder reason comes back.
end_reason reason_of(const std::function<void()>& step) {
  try {
    step();
  } catch (const program_exit& end) {
    return end.reason;
  }
  ADD_FAILURE() << "the program did not end";
  return end_reason::prompt_answered;
}

TEST(error_report, missing_file_shows_error_53_with_its_place_and_yes_goes_on) {
  test_support::scratch_folder folder;
  virtual_front_end front;
  // One Yes, for the one box this open shows.
  front.script_answers({true});
  host sys(front, "");
  file_handle handle = no_file;
  EXPECT_FALSE(sys.open_for_reading(folder.argument_path("missing.wav"), handle));
  EXPECT_EQ(handle, no_file);
  ASSERT_EQ(front.error_boxes().size(), 1u);
  EXPECT_EQ(front.error_boxes()[0].title, "Unhandled Error #53");
  EXPECT_NE(front.error_boxes()[0].text.find(folder.path() + "missing.wav"), std::string::npos);
  EXPECT_NE(front.error_boxes()[0].text.find("File not found"), std::string::npos);
  EXPECT_NE(front.error_boxes()[0].text.find("Continue?"), std::string::npos);
  // Opening for reading creates nothing when the file is missing.
  EXPECT_FALSE(folder.exists("missing.wav"));
}

// The box's lines as a terminal shows them, as UTF-8.
std::vector<std::string> box_lines_shown(std::string_view text) {
  std::vector<std::string> lines;
  // The box is built with an empty title and the Yes/No hint, so its lines are wrapped as a
  // terminal would show them.
  for (const std::u32string& line : make_box(U"", box_glyphs(text), yes_no_hint).lines) {
    lines.push_back(utf8_of(line));
  }
  return lines;
}

// Thirty line breaks in a name would push the message and the question out
// of the box: they show as glyphs, and the path stays one line of the text.
TEST(error_report, line_breaks_in_a_path_stay_inside_its_line_of_the_box) {
  test_support::scratch_folder folder;
  virtual_front_end front;
  front.script_answers({true});
  host sys(front, "");
  file_handle handle = no_file;
  EXPECT_FALSE(
      sys.open_for_reading(folder.argument_path("a" + std::string(30, '\n') + "b.wav"), handle));
  ASSERT_EQ(front.error_boxes().size(), 1u);
  std::vector<std::string> lines = box_lines_shown(front.error_boxes()[0].text);
  ASSERT_GE(lines.size(), 4u);
  // The last three lines are the message, a blank line, and the question.
  const std::vector<std::string> last_three(lines.end() - 3, lines.end());
  EXPECT_EQ(last_three, (std::vector<std::string>{"File not found", "", "Continue?"}));
  std::string place;
  // The place may wrap over several box lines, so they are joined back into one before the
  // comparison.
  for (auto line = lines.begin(); line != lines.end() - 3; ++line) place += *line;
  std::string glyphs;
  // Each of the 30 line breaks shows as one U+25D9 glyph.
  for (int i = 0; i < 30; ++i) glyphs += "\u25d9";
  EXPECT_EQ(place, "open_for_reading \"" + folder.path() + "a" + glyphs + "b.wav\"");
}

TEST(error_report, no_ends_the_program_at_once_without_the_prompt) {
  virtual_front_end front;
  front.script_answers({false});
  host sys(front, "");
  file_handle handle = no_file;
  EXPECT_EQ(reason_of([&] { sys.open_for_reading("\\no\\such\\folder\\a.wav", handle); }),
            end_reason::error_declined);
  ASSERT_EQ(front.error_boxes().size(), 1u);
  EXPECT_EQ(front.error_boxes()[0].title, "Unhandled Error #76");
  // No has exit_now throw at once, so end_program's prompt is never shown.
  EXPECT_FALSE(front.prompt_shown());
}

TEST(error_report, operations_on_a_file_that_is_not_open_give_error_52) {
  virtual_front_end front;
  // Three boxes need three Yes answers; close_file on no_file shows none.
  front.script_answers({true, true, true});
  host sys(front, "");
  std::array<uint8_t, 4> buffer{1, 2, 3, 4};
  int64_t length = -1;
  EXPECT_FALSE(sys.read_at(no_file, 0, buffer));
  // Handle 7 was never opened, so it fails like no_file.
  EXPECT_FALSE(sys.write_at(7, 0, buffer));
  EXPECT_FALSE(sys.file_length(no_file, length));
  sys.close_file(no_file);  // left alone
  ASSERT_EQ(front.error_boxes().size(), 3u);
  for (const auto& box : front.error_boxes()) EXPECT_EQ(box.title, "Unhandled Error #52");
  // A failed file_length leaves its out value untouched.
  EXPECT_EQ(length, -1);
}

TEST(files, read_past_the_end_fills_zeros_and_update_never_shortens) {
  test_support::scratch_folder folder;
  folder.write_file("f.bin", {1, 2, 3, 4, 5, 6});
  virtual_front_end front;
  host sys(front, "");
  file_handle handle = no_file;
  ASSERT_TRUE(sys.open_for_update(folder.argument_path("f.bin"), handle));
  std::array<uint8_t, 5> buffer{9, 9, 9, 9, 9};
  ASSERT_TRUE(sys.read_at(handle, 3, buffer));
  // Reading 5 bytes at offset 3 of a 6-byte file gives the last three bytes followed by two zeros.
  EXPECT_EQ(buffer, (std::array<uint8_t, 5>{4, 5, 6, 0, 0}));
  ASSERT_TRUE(sys.read_at(handle, 100, buffer));
  EXPECT_EQ(buffer, (std::array<uint8_t, 5>{}));
  const std::array<uint8_t, 2> bytes{7, 8};
  ASSERT_TRUE(sys.write_at(handle, 1, bytes));
  // Writing at offset 8 of a 6-byte file fills offsets 6 and 7 with zeros and makes the length 10.
  ASSERT_TRUE(sys.write_at(handle, 8, bytes));
  int64_t length = 0;
  ASSERT_TRUE(sys.file_length(handle, length));
  EXPECT_EQ(length, 10);
  sys.close_file(handle);
  // The first write replaced bytes 2 and 3; the second added the zero gap and then 7, 8.
  EXPECT_EQ(folder.read_file("f.bin"), (std::vector<uint8_t>{1, 7, 8, 4, 5, 6, 0, 0, 7, 8}));
}

TEST(files, write_to_a_file_opened_for_reading_gives_error_75) {
  test_support::scratch_folder folder;
  folder.write_file("in.wav", {1, 2});
  virtual_front_end front;
  front.script_answers({true});
  host sys(front, "");
  file_handle handle = no_file;
  ASSERT_TRUE(sys.open_for_reading(folder.argument_path("in.wav"), handle));
  const std::array<uint8_t, 1> byte{0};
  EXPECT_FALSE(sys.write_at(handle, 0, byte));
  ASSERT_EQ(front.error_boxes().size(), 1u);
  EXPECT_EQ(front.error_boxes()[0].title, "Unhandled Error #75");
  EXPECT_EQ(folder.read_file("in.wav"), (std::vector<uint8_t>{1, 2}));
}

TEST(files, zero_fill_makes_the_first_bytes_zero_extends_and_keeps_what_lies_past_them) {
  struct fill_case {
    std::vector<uint8_t> before;
    std::vector<uint8_t> after;
  };
  // Six bytes from a file that is empty, shorter or longer.
  const std::vector<fill_case> cases = {
      {{}, {0, 0, 0, 0, 0, 0}},
      {{1, 2, 3}, {0, 0, 0, 0, 0, 0}},
      {{1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 0, 0, 0, 0, 0, 7, 8, 9}},
  };
  for (const fill_case& c : cases) {
    test_support::scratch_folder folder;
    folder.write_file("image.reu", c.before);
    virtual_front_end front;
    host sys(front, "");
    file_handle handle = no_file;
    ASSERT_TRUE(sys.open_for_update(folder.argument_path("image.reu"), handle));
    EXPECT_TRUE(sys.zero_fill(handle, 6));
    sys.close_file(handle);
    EXPECT_EQ(folder.read_file("image.reu"), c.after) << c.before.size() << " bytes before";
    // A zero fill that succeeds shows no box at all.
    EXPECT_TRUE(front.error_boxes().empty());
  }
}

TEST(files, zero_fill_of_a_file_opened_for_reading_gives_error_75_and_changes_nothing) {
  test_support::scratch_folder folder;
  folder.write_file("in.wav", {1, 2});
  virtual_front_end front;
  front.script_answers({true, true});
  host sys(front, "");
  file_handle handle = no_file;
  ASSERT_TRUE(sys.open_for_reading(folder.argument_path("in.wav"), handle));
  EXPECT_FALSE(sys.zero_fill(handle, 6));
  EXPECT_FALSE(sys.zero_fill(no_file, 6));
  ASSERT_EQ(front.error_boxes().size(), 2u);
  EXPECT_EQ(front.error_boxes()[0].title, "Unhandled Error #75");
  // The box text names the operation that failed.
  EXPECT_NE(front.error_boxes()[0].text.find("zero_fill"), std::string::npos);
  EXPECT_EQ(front.error_boxes()[1].title, "Unhandled Error #52");
  EXPECT_EQ(folder.read_file("in.wav"), (std::vector<uint8_t>{1, 2}));
}

// Each file operation in turn fails on a file in memory.
TEST(error_report, every_failing_file_operation_shows_its_box_and_marks_only_its_file) {
  struct operation_case {
    file_operation operation;
    const char* place;
  };
  const std::string failing = "\\m\\a.reu";
  const std::string sound = "\\m\\b.reu";
  // Each pass plans one operation to fail with permission_denied on the first file only. It then
  // runs that operation on both files.
  for (const operation_case c : {operation_case{file_operation::read, "read_at"},
                                 operation_case{file_operation::write, "write_at"},
                                 operation_case{file_operation::length, "file_length"},
                                 operation_case{file_operation::zero_fill, "zero_fill"},
                                 operation_case{file_operation::close, "close_file"}}) {
    memory_file_system files;
    files.add_file(failing, {1, 2, 3});
    files.add_file(sound, {1, 2, 3});
    files.plan_failure(
        {.operation = c.operation, .path = failing, .number = error_number::permission_denied});
    virtual_front_end front;
    front.script_answers({true});
    host sys(front, "", files);
    file_handle handles[2] = {no_file, no_file};
    ASSERT_TRUE(sys.open_for_update(failing, handles[0]));
    ASSERT_TRUE(sys.open_for_update(sound, handles[1]));
    EXPECT_TRUE(sys.file_without_failure(handles[0]));
    std::vector<bool> went_through;
    for (const file_handle handle : handles) {
      std::array<uint8_t, 2> bytes{9, 9};
      int64_t length = 0;
      bool done = false;
      switch (c.operation) {
        case file_operation::read:
          done = sys.read_at(handle, 0, bytes);
          break;
        case file_operation::write:
          done = sys.write_at(handle, 0, bytes);
          break;
        case file_operation::length:
          done = sys.file_length(handle, length);
          break;
        case file_operation::zero_fill:
          done = sys.zero_fill(handle, 2);
          break;
        default:
          done = sys.close_file(handle);
      }
      went_through.push_back(done);
    }
    // Only the file with the planned failure is refused; the other goes through in the same pass.
    EXPECT_EQ(went_through, (std::vector<bool>{false, true})) << c.place;
    EXPECT_FALSE(sys.file_without_failure(handles[0])) << c.place;
    EXPECT_TRUE(sys.file_without_failure(handles[1])) << c.place;
    ASSERT_EQ(front.error_boxes().size(), 1u) << c.place;
    EXPECT_EQ(front.error_boxes()[0].title, "Unhandled Error #70");
    // The box text is the operation and the quoted path on one line, then the message, a blank
    // line and the question.
    EXPECT_EQ(front.error_boxes()[0].text,
              std::string(c.place) + " \"\\m\\a.reu\"\nPermission denied\n\nContinue?");
    // Whichever operation failed, the failing file's bytes stay as they were.
    EXPECT_EQ(files.bytes(failing), (std::vector<uint8_t>{1, 2, 3})) << c.place;
  }
}

TEST(error_report, a_file_that_never_opened_has_not_gone_without_failure) {
  memory_file_system files;
  files.plan_failure({.operation = file_operation::open,
                      .path = "\\m\\a.reu",
                      .number = error_number::path_file_access_error});
  files.add_folder("\\m");
  virtual_front_end front;
  front.script_answers({true});
  host sys(front, "", files);
  file_handle handle = no_file;
  EXPECT_FALSE(sys.open_for_update("\\m\\a.reu", handle));
  // A failed open leaves the handle at no_file and marks nothing.
  EXPECT_FALSE(sys.file_without_failure(handle));
  ASSERT_TRUE(sys.open_for_update("\\m\\a.reu", handle));  // the plan failed one open only
  EXPECT_TRUE(sys.file_without_failure(handle));
  EXPECT_EQ(front.error_boxes().size(), 1u);
}

TEST(end_program, shows_the_prompt_on_row_25_and_waits_for_a_new_key) {
  virtual_front_end front;
  // This key waits before end_program, so the prompt discards it; the scripted "y" answers the
  // prompt.
  front.type_ahead("x");  // typed while the run was busy: discarded
  front.script_keys({"y"});
  host sys(front, "");
  sys.print_line({"text"});
  EXPECT_EQ(reason_of([&] { sys.end_program(); }), end_reason::prompt_answered);
  EXPECT_TRUE(front.prompt_shown());
  EXPECT_FALSE(front.ran_out_of_input());
  // The prompt takes row 25 and leaves the printed text on row 1.
  EXPECT_EQ(front.final_screen().row_text(25), "Press any key to continue");
  EXPECT_EQ(front.final_screen().row_text(1), "text");
}

TEST(end_program, a_key_typed_while_busy_does_not_answer_the_prompt) {
  virtual_front_end front;
  front.type_ahead("x");
  host sys(front, "");
  // Once the typed-ahead key is discarded, nothing is left to answer. The virtual front end runs
  // out of input and the run ends as a closed window.
  EXPECT_EQ(reason_of([&] { sys.end_program(); }), end_reason::window_closed);
  EXPECT_TRUE(front.ran_out_of_input());
}

TEST(window, closing_ends_the_program_before_the_next_step) {
  virtual_front_end front;
  // The window closes once row 1 reads "one". The next print finds the close in begin_step and
  // never prints "two".
  front.close_when([](const text_screen& screen) { return screen.row_text(1) == "one"; });
  host sys(front, "");
  sys.print_line({"one"});
  EXPECT_EQ(reason_of([&] { sys.print_line({"two"}); }), end_reason::window_closed);
  EXPECT_FALSE(front.prompt_shown());
}

TEST(poll_key, never_waits_and_returns_keys_in_the_order_typed) {
  virtual_front_end front;
  front.type_ahead("1");
  front.type_ahead(key_down);
  host sys(front, "");
  // A key is waiting, so wait_for_input returns at once and the keys come back in the order they
  // were typed.
  EXPECT_EQ(sys.poll_key(), "1");
  EXPECT_EQ(sys.poll_key(), key_down);
}

}  // namespace
}  // namespace platform
