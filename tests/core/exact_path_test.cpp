// Exact path names: each component as stored on disk, unknown paths unchanged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/params.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh directory under the system temp folder holding "Game
// Data/SubDir/File.Txt" in mixed case, so case-blind lookups have a stored spelling to find.
class ExactPath : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kyve-exact-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX in place, so the string's own writable buffer is
    // passed; if it fails, SetUp stops before anything is created.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ + "/Game Data/SubDir");
    std::FILE* f = std::fopen((root_ + "/Game Data/SubDir/File.Txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  // remove_all takes the whole tree away even after a failed test.
  void TearDown() override { fs::remove_all(root_); }
  std::string root_;
};

TEST_F(ExactPath, ComponentsTakeTheirStoredCase) {
  // Either separator is accepted on input; the result uses '/' and the on-disk case of each
  // component.
  EXPECT_EQ(GetExactPathName(root_ + "\\game data\\SUBDIR\\file.txt"),
            root_ + "/Game Data/SubDir/File.Txt");
  EXPECT_EQ(GetExactPathName(root_ + "/GAME DATA"), root_ + "/Game Data");
}

TEST_F(ExactPath, UnknownPathsComeBackUnchanged) {
  const std::string missing = root_ + "\\game data\\nothing\\file.txt";
  EXPECT_EQ(GetExactPathName(missing), missing);
  // A bare drive is not found on disk but still comes back with its letter uppercased.
  EXPECT_EQ(GetExactPathName("c:"), "C:");
  EXPECT_EQ(GetExactPathName(""), "");
}

TEST_F(ExactPath, DirNamesKeepTheirTrailingSeparatorAndStopAtNul) {
  // The trailing separator keeps its own character, '\' or '/'.
  EXPECT_EQ(GetExactDirName(root_ + "/game data/subdir\\"), root_ + "/Game Data/SubDir\\");
  EXPECT_EQ(GetExactDirName(root_ + "/game data/subdir/"), root_ + "/Game Data/SubDir/");
  EXPECT_EQ(GetExactDirName(root_ + "/game data"), root_ + "/Game Data");
  // A fixed-size buffer: the text ends at its first NUL.
  std::string buffer = root_ + "/GAME DATA/";
  // The text ends at the NUL, so the "junk" after it must not reach the lookup.
  buffer.push_back('\0');
  buffer += "junk";
  EXPECT_EQ(GetExactDirName(buffer), root_ + "/Game Data/");
  EXPECT_EQ(GetExactDirName(std::string(1, '\0')), "");
  EXPECT_EQ(GetExactDirName("/"), "/");
}

}  // namespace
}  // namespace core
