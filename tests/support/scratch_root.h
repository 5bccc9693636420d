#pragma once

#include <filesystem>

namespace test_support {

// The folder that every scratch folder of the tests is made in.
//
// The rule: tests name their files by full paths inside their scratch
// folders, and the program takes a full path apart at its first dot even in a
// folder's name, ends a name at a blank after it, reads a colon as a drive's
// and a backslash as a folder's end. So the root is the system's temporary
// folder (TMPDIR) only when its path is free of those and of bytes outside
// printable ASCII; otherwise /tmp, and the test says so once on its standard
// error. A test about such folders (a dotted start folder, a blank in a
// folder's name) makes them on purpose inside its scratch folder. How long
// the root's path is stays open: a test that reads a path on the screen reads
// it as the user does, the rows of a wrapped box joined.
std::filesystem::path scratch_root();

// The root chosen for a temporary folder `temporary`.
std::filesystem::path scratch_root_for(const std::filesystem::path& temporary);

}  // namespace test_support
