// The tests' own temporary folder.
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace test_files {
namespace {

// A folder that cannot be made fails the test at once: its empty path would put every file
// of the test at the root. No one, not even the superuser, makes a folder in /proc.
TEST(TempFolder, AFolderThatCannotBeMadeFailsTheTest) {
  if (!std::filesystem::is_directory("/proc")) GTEST_SKIP() << "no /proc";
  EnvironmentVariable tmpdir("TMPDIR", "/proc");
  EXPECT_THROW(TempFolder(), std::runtime_error);
}

}  // namespace
}  // namespace test_files
