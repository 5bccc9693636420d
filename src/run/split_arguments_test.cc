/*
 * Tests for split_argument_text and for the hint that ends a run without usable files. Fixed
 * Windows paths check how a path splits into directory, base name, extension and title. Relative
 * names are turned into argument text through a folder_table. Texts longer than 2^24 characters
 * run on a detached thread with a time limit, so a split that never ends fails the test instead of
 * stalling it. Two runs through run_converter_with check the hint screen. Entries are numbered
 * from 1, and every expected title is compared after padded() fills it to 29 columns.
 */
#include "run/split_arguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/input_path.h"
#include "platform/files/argument_text.h"
#include "platform/files/folder_table.h"
#include "support/virtual_run.h"

namespace {

// Titles are held at 29 characters, so the expectation is filled with blanks: "Intro" (5
// characters) gets 24 blanks. Callers pass titles of at most 29 characters.
std::string padded(const std::string& title) {
  return title + std::string(29 - title.size(), ' ');
}

// One path that splits into exactly one entry; the title is given without its padding.
struct split_case {
  const char* text;
  const char* source_directory;
  const char* base_name;
  const char* extension;
  const char* title;
};

class split_examples : public testing::TestWithParam<split_case> {};

// A single path must give exactly one entry, numbered 1, and set the list's source directory.
TEST_P(split_examples, gives_directory_name_extension_and_title) {
  track_list tracks;
  ASSERT_TRUE(split_argument_text(GetParam().text, tracks));
  EXPECT_EQ(tracks.count(), 1);
  EXPECT_EQ(tracks.source_directory, GetParam().source_directory);
  EXPECT_EQ(tracks[1].base_name, GetParam().base_name);
  EXPECT_EQ(tracks[1].extension, GetParam().extension);
  EXPECT_EQ(tracks[1].title, padded(GetParam().title));
}

// A leading two-digit number and one blank leave the title but stay in the base name ("01 Intro"
// has the title "Intro"); "1 Intro" and "01Intro" keep everything. The extension starts at the
// first dot, even a dot in a folder: "C:\My.Dir\beat.wav" gives the directory "C:\" and the
// extension ".Dir\beat.wav". Case is kept, and a trailing blank is dropped from the extension.
INSTANTIATE_TEST_SUITE_P(
    cases, split_examples,
    testing::Values(
        split_case{"C:\\Samples\\01 Intro.wav", "C:\\Samples\\", "01 Intro", ".wav", "Intro"},
        split_case{"C:\\Samples\\Loop.Part2.wav", "C:\\Samples\\", "Loop", ".Part2.wav", "Loop"},
        split_case{"C:\\My.Dir\\beat.wav", "C:\\", "My", ".Dir\\beat.wav", "My"},
        split_case{"C:\\My Music\\a.wav", "C:\\My Music\\", "a", ".wav", "a"},
        split_case{"C:\\x\\1 Intro.wav", "C:\\x\\", "1 Intro", ".wav", "1 Intro"},
        split_case{"C:\\x\\01Intro.wav", "C:\\x\\", "01Intro", ".wav", "01Intro"},
        split_case{"C:\\x\\01 .wav", "C:\\x\\", "01 ", ".wav", ""},
        split_case{"C:\\x\\.wav", "C:\\x\\", "", ".wav", ""},
        split_case{"C:\\x\\SONG.WAV", "C:\\x\\", "SONG", ".WAV", "SONG"},
        split_case{"C:\\x\\a.wav ", "C:\\x\\", "a", ".wav", "a"}));

// A 40-character name keeps all 40 characters in its base name, but its title is cut to the first
// 29.
TEST(split_arguments, long_name_keeps_its_base_name_and_cuts_the_title) {
  const std::string name(40, 'n');
  track_list tracks;
  ASSERT_TRUE(split_argument_text("C:\\x\\" + name + ".wav", tracks));
  EXPECT_EQ(tracks[1].base_name, name);
  EXPECT_EQ(tracks[1].title, std::string(29, 'n'));
}

// The expected split of one entry among several, with the title unpadded.
struct entry {
  const char* base_name;
  const char* extension;
  const char* title;
};

// name becomes the test's name in the gtest output, so it may hold only letters, digits and
// underscores.
struct multi_entry_case {
  const char* name;
  const char* text;
  const char* source_directory;
  std::vector<entry> entries;
};

class multi_entry_examples : public testing::TestWithParam<multi_entry_case> {};

// The entries must come out in the order of the paths, entry i + 1 for the path at index i, and
// all of them share the first path's directory.
TEST_P(multi_entry_examples, split_each_path_into_its_own_entry) {
  const multi_entry_case& c = GetParam();
  track_list tracks;
  ASSERT_TRUE(split_argument_text(c.text, tracks));
  ASSERT_EQ(tracks.count(), static_cast<int>(c.entries.size()));
  EXPECT_EQ(tracks.source_directory, c.source_directory);
  for (size_t i = 0; i < c.entries.size(); ++i) {
    const track& t = tracks[static_cast<int>(i) + 1];
    SCOPED_TRACE("entry " + std::to_string(i + 1));
    EXPECT_EQ(t.base_name, c.entries[i].base_name);
    EXPECT_EQ(t.extension, c.entries[i].extension);
    EXPECT_EQ(t.title, padded(c.entries[i].title));
  }
}

INSTANTIATE_TEST_SUITE_P(cases, multi_entry_examples,
                         testing::Values(
                             // Every file is read from the first path's folder; later paths count
                             // from their last backslash before the dot.
                             multi_entry_case{"later_paths_from_their_last_backslash",
                                              "C:\\one\\a.wav D:\\two\\b.wav",
                                              "C:\\one\\",
                                              {{"a", ".wav", "a"}, {"b", ".wav", "b"}}},
                             multi_entry_case{"a_blank_after_the_dot_ends_the_extension",
                                              "C:\\x\\a.b c\\d.wav",
                                              "C:\\x\\",
                                              {{"a", ".b", "a"}, {"d", ".wav", "d"}}},
                             // Without a dot the search stops three places before the next path's
                             // drive colon: the name's last character becomes its extension.
                             multi_entry_case{"a_name_without_a_dot_before_a_drive_path",
                                              "C:\\x\\name D:\\y\\b.wav",
                                              "C:\\x\\",
                                              {{"nam", "e", "nam"}, {"b", ".wav", "b"}}}),
                         [](const testing::TestParamInfo<multi_entry_case>& info) {
                           return info.param.name;
                         });

// Fifteen paths are given, but only fourteen entries are filled. The fifteenth slot exists and
// keeps its empty state: channels 0 and no base name.
TEST(split_arguments, takes_fourteen_paths_and_ignores_the_rest) {
  std::string text;
  for (int i = 1; i <= 15; ++i)
    text += (i > 1 ? " " : "") + std::string("C:\\d\\t") + std::to_string(i) + ".wav";
  track_list tracks;
  ASSERT_TRUE(split_argument_text(text, tracks));
  EXPECT_EQ(tracks.count(), 14);
  EXPECT_EQ(tracks[14].base_name, "t14");
  EXPECT_EQ(tracks[15].channels, 0.0f);
  EXPECT_TRUE(tracks[15].base_name.empty());
}

// Each case ends on an entry that cannot be finished: a path without a dot, a dot at the very end,
// or trailing blanks. The entries before it stay. "b.wav" without a backslash still counts,
// because the backslash search reaches back into the entry before it. A lone name without a
// backslash gives no entry at all.
TEST(split_arguments, entries_before_an_unfinished_one_are_kept) {
  struct unfinished {
    const char* text;
    int count;
  };
  for (const unfinished& c :
       {unfinished{"C:\\x\\a.wav C:\\x\\noext", 1}, unfinished{"C:\\x\\a.wav C:\\x\\b.", 1},
        unfinished{"C:\\x\\a.wav  ", 1},
        unfinished{"C:\\x\\a.wav b.wav", 2},  // "\" found in the entry before
        unfinished{"a.wav", 0}, unfinished{"noext", 0}}) {
    track_list tracks;
    // The split reports success exactly when at least one entry was kept.
    EXPECT_EQ(split_argument_text(c.text, tracks), c.count > 0) << c.text;
    EXPECT_EQ(tracks.count(), c.count) << c.text;
  }
}

// The argument text uses backslashes, while folder_table locates paths written with forward
// slashes.
std::string slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// A run given relative names. image and files are written relative to the folder where the first
// name starts.
struct relative_case {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> titles;
  const char* image;  // where the image goes, from the folder the first name starts in
  // The files read, from that folder; the arguments themselves when empty.
  std::vector<std::string> files = {};
};

class relative_names_split : public testing::TestWithParam<relative_case> {};

// A relative name's folder is spelled by a token and padding: wherever a
// colon cuts, the name is taken apart at or after the padding, so each entry's
// file is the name as typed, the image lands in the token's folder or a
// folder typed under it, and no title ever holds a piece of a token.
TEST_P(relative_names_split, cut_nothing_out_of_the_folders_token) {
  // Every file and the image must resolve to the same folder as the source directory, with the
  // rest of each path spelled as typed.
  const relative_case& c = GetParam();
  platform::folder_table folders;
  track_list tracks;
  // argument_text_from builds the text the program would receive for these relative names, with
  // folders recording where each folder's spelling lies.
  ASSERT_TRUE(split_argument_text(platform::argument_text_from(c.arguments, folders), tracks));
  ASSERT_EQ(tracks.count(), static_cast<int>(c.titles.size()));
  const auto first_folder = folders.locate(slashed(tracks.source_directory)).folder;
  for (int number = 1; number <= tracks.count(); ++number) {
    SCOPED_TRACE("entry " + std::to_string(number));
    EXPECT_EQ(tracks[number].title, padded(c.titles[static_cast<size_t>(number - 1)]));
    // input_path joins the list's source directory and the entry's name, so this checks that the
    // split put the cut at a place that rebuilds the file as typed.
    const auto file = folders.locate(slashed(input_path(tracks, tracks[number])));
    EXPECT_EQ(file.folder, first_folder);
    EXPECT_EQ(file.rest,
              (c.files.empty() ? c.arguments : c.files)[static_cast<size_t>(number - 1)]);
  }
  // The image's name is appended to the source directory, so a typed subfolder that the directory
  // keeps also holds the image.
  const auto image = folders.locate(slashed(tracks.source_directory + "ZELTORIN.reu"));
  EXPECT_EQ(image.folder, first_folder);
  EXPECT_EQ(image.rest, c.image);
  EXPECT_NE(first_folder, -1);
}

// With a colon among the first four characters the title is empty; from the fifth character on,
// the title keeps what comes before the cut, as in "abcd:e.wav" giving "a". After "../" the file
// is checked against "x:y.wav", its name inside the folder the text starts in.
INSTANTIATE_TEST_SUITE_P(
    cases, relative_names_split,
    testing::Values(
        relative_case{"plain", {"a.wav"}, {"a"}, "ZELTORIN.reu"},
        relative_case{"colon_first", {":x.wav"}, {""}, "ZELTORIN.reu"},
        relative_case{"colon_second", {"a:b.wav"}, {""}, "ZELTORIN.reu"},
        relative_case{"colon_third", {"ab:c.wav"}, {""}, "ZELTORIN.reu"},
        relative_case{"colon_fourth", {"abc:d.wav"}, {""}, "ZELTORIN.reu"},
        relative_case{"colon_fifth", {"abcd:e.wav"}, {"a"}, "ZELTORIN.reu"},
        relative_case{"colon_in_a_typed_folder", {"sub:x/a.wav"}, {""}, "ZELTORIN.reu"},
        relative_case{"colon_early_under_a_typed_folder", {"sub/a:b.wav"}, {"su"}, "ZELTORIN.reu"},
        relative_case{
            "colon_late_under_a_typed_folder", {"sub/abcd:e.wav"}, {"a"}, "sub/ZELTORIN.reu"},
        relative_case{"colon_after_double_dots", {"../x:y.wav"}, {""}, "ZELTORIN.reu", {"x:y.wav"}},
        // The backslash search of a later entry stops in its own padding.
        relative_case{"colon_in_a_later_name",
                      {"a.wav", "b:c.wav", "d:e.wav"},
                      {"a", "", ""},
                      "ZELTORIN.reu"},
        relative_case{
            "colon_late_in_a_later_name", {"a.wav", "bcde:f.wav"}, {"a", "b"}, "ZELTORIN.reu"}),
    [](const testing::TestParamInfo<relative_case>& info) { return info.param.name; });

// The result of one split on the worker thread: whether an entry was found, and the list it
// filled.
struct split_outcome {
  bool found = false;
  track_list tracks;
};

// The split on a thread of its own; nothing when it has not ended within a
// time that only a split that never ends reaches, also on a loaded machine
// under the sanitizers (the thread is then left running: the test has failed).
std::optional<split_outcome> split_unless_it_hangs(std::string text) {
  // The promise is held through a shared pointer so that a detached thread still owns it after
  // this function has returned with nothing.
  auto result = std::make_shared<std::promise<split_outcome>>();
  std::future<split_outcome> done = result->get_future();
  // The text is moved into the thread, so it stays alive while a split that has run too long goes
  // on.
  std::thread([result, text = std::move(text)] {
    split_outcome outcome;
    outcome.found = split_argument_text(text, outcome.tracks);
    result->set_value(std::move(outcome));
  }).detach();
  // A split still running after 30 seconds counts as never ending.
  if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return std::nullopt;
  return done.get();
}

// 2^24 is where single precision stops holding every whole number: 2^24 + 1 has no float, so a
// float count of positions can no longer step past that point. The extra 16 puts the text clearly
// beyond it.
constexpr size_t beyond_single_precision = (size_t{1} << 24) + 16;

// The directory alone is 2^24 + 20 characters, so the split must walk past the float limit to
// reach "b.wav" and still return the full directory.
TEST(split_arguments, a_text_longer_than_single_precision_counts_ends_the_split) {
  // The only dot lies past 2^24 characters.
  const std::string directory = "C:\\" + std::string(beyond_single_precision, 'd') + "\\";
  const auto outcome = split_unless_it_hangs(directory + "b.wav");
  ASSERT_TRUE(outcome.has_value()) << "the split did not end";
  ASSERT_TRUE(outcome->found);
  EXPECT_EQ(outcome->tracks.count(), 1);
  EXPECT_EQ(outcome->tracks.source_directory, directory);
  EXPECT_EQ(outcome->tracks[1].base_name, "b");
  EXPECT_EQ(outcome->tracks[1].extension, ".wav");
}

// (2^24 + 16) / 4000 gives 4194 names. Each is "/", 4000 'f' characters and "/a", with no dot
// anywhere, so the whole text is searched without finding an entry.
TEST(split_arguments, the_longest_argument_texts_without_an_entry_end_with_none) {
  // Many names without a dot in a deep folder.
  const std::vector<std::string> arguments(beyond_single_precision / 4000,
                                           "/" + std::string(4000, 'f') + "/a");
  platform::folder_table folders;
  std::string text = platform::argument_text_from(arguments, folders);
  ASSERT_GT(text.size(), beyond_single_precision);
  const auto outcome = split_unless_it_hangs(std::move(text));
  ASSERT_TRUE(outcome.has_value()) << "the split did not end";
  EXPECT_FALSE(outcome->found);
  EXPECT_EQ(outcome->tracks.count(), 0);
}

// An empty text must end at once with no entry, not loop looking for a dot.
TEST(split_arguments, an_empty_text_ends_the_split_with_no_entry) {
  const auto outcome = split_unless_it_hangs("");
  ASSERT_TRUE(outcome.has_value()) << "the split did not end";
  EXPECT_FALSE(outcome->found);
  EXPECT_EQ(outcome->tracks.count(), 0);
}

// The scripted "x" answers the prompt, so the run ends with prompt_answered and not on a key
// timeout. Row n of the screen is rows[n - 1]: the banner, the rule and the two hint lines come
// first, rows 5 to 24 stay blank, and the prompt sits on row 25.
TEST(split_arguments, empty_argument_text_shows_banner_hint_and_prompt) {
  platform::virtual_front_end front;
  front.script_keys({"x"});
  const auto outcome = test_support::run_converter_with(front, "");
  EXPECT_EQ(outcome.reason, platform::end_reason::prompt_answered);
  const auto rows = outcome.rows();
  EXPECT_EQ(rows[0], "             ZELTORIN v03 Pimbrask");
  EXPECT_EQ(rows[1], "-+" + std::string(74, '-') + "+-");
  EXPECT_EQ(rows[2], "Bitte die zu konvertierende(n) wav-Datei(en)");
  EXPECT_EQ(rows[3], "auf die ZELTORIN_v03_Pimbrask.exe per Drag & Drop ziehen !");
  for (int row = 5; row <= 24; ++row) EXPECT_EQ(rows[static_cast<size_t>(row - 1)], "");
  EXPECT_EQ(rows[24], "Press any key to continue");
}

// A word with neither a backslash nor a dot gives no entry, so the same hint and prompt appear.
TEST(split_arguments, text_without_a_usable_entry_shows_the_hint) {
  platform::virtual_front_end front;
  front.script_keys({"x"});
  const auto outcome = test_support::run_converter_with(front, "justaword");
  EXPECT_EQ(outcome.row(3), "Bitte die zu konvertierende(n) wav-Datei(en)");
  EXPECT_EQ(outcome.row(25), "Press any key to continue");
}

}  // namespace
