// Files by Windows-style paths: case-insensitive resolution, drive prefixes, and the file
// operations by such paths.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files_fixture.h"

namespace platform {
namespace {

// Each test gets a fresh temporary root containing Game/Save/Data.BIN, which holds the five bytes
// "12345"; that is why the sizes below are 5.
class FileSystem : public FilesFixture {};

TEST_F(FileSystem, ResolvesAnyCaseAndSeparators) {
  // Each component is matched against the disk without regard to case, and the result uses the
  // on-disk spelling; backslashes count as separators.
  EXPECT_EQ(ResolvePath("game\\SAVE\\data.bin", root), root + "/Game/Save/Data.BIN");
  // "x" does not exist, but ".." cancels it before lookup; "." and doubled slashes are dropped.
  EXPECT_EQ(ResolvePath("GAME/./x/../save//DATA.bin", root), root + "/Game/Save/Data.BIN");
  EXPECT_EQ(ResolvePath("C:" + root + "\\game\\save"), root + "/Game/Save");  // drive: the root
  EXPECT_EQ(ResolvePath(root + "/game"), root + "/Game");
  // A missing component, or an empty path, gives an empty result.
  EXPECT_FALSE(ResolvePath("game\\none\\data.bin", root));
  EXPECT_FALSE(ResolvePath("", root));
  // Components that exist take their on-disk case, and the ones not yet created keep their case as
  // written.
  EXPECT_EQ(ResolveNewPath("GAME\\save\\New\\File.txt", root), root + "/Game/Save/New/File.txt");
  EXPECT_TRUE(FileExists(root + "\\GAME\\SAVE\\DATA.BIN"));
  // FileExists is false for a folder.
  EXPECT_FALSE(FileExists(root + "\\game\\save"));
  EXPECT_TRUE(FolderExists(root + "\\game\\save"));
  EXPECT_EQ(FileSize(root + "/game/save/data.bin"), 5u);
}

TEST_F(FileSystem, FileOperations) {
  const std::string data = root + "\\GAME\\SAVE\\DATA.BIN";
  EXPECT_TRUE(CopyFile(data, root + "\\game\\copy.bin"));
  EXPECT_EQ(FileSize(root + "/Game/copy.bin"), 5u);
  EXPECT_FALSE(CopyFile(root + "\\none", root + "\\x"));
  // The copy fails when the destination folder is missing rather than creating it.
  EXPECT_FALSE(CopyFile(data, root + "\\nofolder\\x"));
  EXPECT_TRUE(RenameFile(root + "\\game\\COPY.BIN", root + "\\game\\moved.bin"));
  EXPECT_TRUE(FileExists(root + "/Game/moved.bin"));
  EXPECT_TRUE(DeleteFile(root + "\\GAME\\MOVED.BIN"));
  EXPECT_FALSE(DeleteFile(root + "\\GAME\\MOVED.BIN"));
  // Intermediate folders are created as needed, and an existing folder still counts as success.
  EXPECT_TRUE(CreateFolder(root + "\\game\\a\\b"));
  EXPECT_TRUE(std::filesystem::is_directory(root + "/Game/a/b"));
  EXPECT_TRUE(CreateFolder(root + "\\GAME\\A"));  // already there
  std::vector<FolderItem> items = ListFolder(root + "\\game");
  // There are two items because moved.bin was deleted, leaving Save and the new folder a.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, "Save");
  EXPECT_TRUE(items[0].is_folder);
  EXPECT_EQ(items[1].name, "a");
  EXPECT_TRUE(ListFolder(root + "\\none").empty());
  EXPECT_EQ(TempFolder().back(), '/');
  // The doubled separator at the join collapses to one.
  EXPECT_EQ(JoinPath("a/", "/b"), "a/b");
}

}  // namespace
}  // namespace platform
