// Removing by the exact name: never another entry that differs in letter case, a link itself
// and not what it names, and never a folder.
#include "platform/exact_remove.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(ExactRemoveTest, RemovesTheEntryAtTheExactNameOnly) {
  const test_files::TempFolder dir;
  const fs::path folder = dir.path();
  std::ofstream(folder / "SAVE05.SAV") << "other";
  std::ofstream(folder / "target") << "target";
  fs::create_symlink(folder / "target", folder / "link");
  fs::create_directory(folder / "folder");

  errno = 0;
  EXPECT_FALSE(RemoveEntry((folder / "save05.sav").string()));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(fs::exists(folder / "SAVE05.SAV"));
  EXPECT_TRUE(RemoveEntry((folder / "SAVE05.SAV").string()));
  EXPECT_FALSE(fs::exists(folder / "SAVE05.SAV"));

  EXPECT_TRUE(RemoveEntry((folder / "link").string()));
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "link")));
  EXPECT_TRUE(fs::exists(folder / "target"));

  EXPECT_FALSE(RemoveEntry((folder / "folder").string()));
  EXPECT_TRUE(fs::is_directory(folder / "folder"));
}

}  // namespace
}  // namespace platform
