// Media extraction: names, temporary files, the search of the append archives, safe names,
// short copies and the clean-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/game_config.h"
#include "platform/byte_reader.h"
#include "resources/media_extraction.h"
#include "resources/resources_fixture.h"

namespace resources {
namespace {

using Bytes = std::vector<uint8_t>;

class MediaExtraction : public ::testing::Test {
 protected:
  void SetUp() override {
    game.MakeFolder("tmp");
    core::g.TempDir = game.Sub("tmp") + "\\";
    ASSERT_TRUE(game.Write("kv_scr.kyv", writers::BuildScriptArchive({})));
    ASSERT_TRUE(game.Write("kv_gra.kyv", writers::BuildEngineArchive(writers::kKindPicture, {})));
  }
  void TearDown() override { core::g.TempDir.clear(); }
  // A file in the run's private folder.
  static std::string Media(const std::string& name) { return Res.MediaFolder + "/" + name; }
  testing::GameFolder game;
};

TEST_F(MediaExtraction, MoviesMusicAndCleanUp) {
  ASSERT_TRUE(game.Write("kv_anim.kyv", writers::BuildEngineArchive('x', {{"op", Bytes{1, 2, 3}}})));
  ASSERT_TRUE(game.Write("kv_ogm.kyv", writers::BuildEngineArchive('x', {{"BGM02", Bytes{4}}, {"BGM03", Bytes{5}}})));
  ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);

  const std::string movie = ExtractMediaFile("op.mpg", 0);  // looks up OP
  EXPECT_EQ(movie, Media("OP.mpg"));
  EXPECT_EQ(std::filesystem::path(Res.MediaFolder).parent_path(), game.Sub("tmp"));
  EXPECT_EQ(platform::ReadWholeFile(movie), (Bytes{1, 2, 3}));
  EXPECT_EQ(ExtractMediaFile("ed", 0), "");
  EXPECT_EQ(Res.ExtractedMovie, movie);  // a miss records nothing

  // A music track replaces the movie as the recorded file; the superseded file is deleted.
  const std::string track2 = ExtractMediaFile("BGM02", 1);
  EXPECT_EQ(track2, Media("BGM02.ogg"));
  EXPECT_FALSE(std::filesystem::exists(movie));
  DeleteExtractedMediaFiles();
  EXPECT_FALSE(std::filesystem::exists(track2));
  EXPECT_EQ(Res.ExtractedMovie, "");
  DeleteExtractedMediaFiles();  // a second clean-up does nothing
  const std::string track3 = ExtractMediaFile("bgm03", 1);
  EXPECT_EQ(track3, Media("BGM03.ogg"));
  EndResources();  // whatever is left goes at shutdown, with the private folder
  EXPECT_FALSE(std::filesystem::exists(track3));
  EXPECT_TRUE(std::filesystem::is_empty(game.Sub("tmp")));
  EXPECT_EQ(Res.MediaFolder, "");
}

// A run that ends by exit() without the shutdown still takes its private folder away.
TEST_F(MediaExtraction, ThePrivateFolderGoesAtExit) {
  ASSERT_TRUE(game.Write("kv_ogm.kyv", writers::BuildEngineArchive('x', {{"BGM02", Bytes{4}}})));
  ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);
  EXPECT_EXIT(std::exit(ExtractMediaFile("BGM02", 1).empty() ? 1 : 0), ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(std::filesystem::is_empty(game.Sub("tmp")));
}

TEST_F(MediaExtraction, AppendVoicesByTypeFromTheHighestArchive) {
  ASSERT_TRUE(game.Write("kv_apnd4.kyv", writers::BuildEngineArchive(writers::kKindAppend,
      {{"V001", Bytes{4}, 0, 2}, {"M1", Bytes{7}, 0, 7}})));
  ASSERT_TRUE(game.Write("kv_apnd6.kyv", writers::BuildEngineArchive(writers::kKindAppend,
      {{"V001", Bytes{6}, 0, 1}})));  // a picture of that name passes the search on
  ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);
  const std::string voice = ExtractAppendMediaFile("v001", 0);
  EXPECT_EQ(voice, Media("V001.ogg"));
  EXPECT_EQ(platform::ReadWholeFile(voice), Bytes{4});
  EXPECT_EQ(ExtractAppendMediaFile("V001", 1), "");
  EXPECT_EQ(ExtractAppendMediaFile("m1.mpg", 1), Media("M1.mpg"));
  EXPECT_FALSE(std::filesystem::exists(voice));  // superseded
  DeleteExtractedMediaFiles();
  EXPECT_TRUE(std::filesystem::is_empty(Res.MediaFolder));
}

TEST_F(MediaExtraction, NamesStayInTheTemporaryFolder) {
  ASSERT_TRUE(game.Write("kv_anim.kyv", writers::BuildEngineArchive('x',
      {{"..\\..\\EVIL", Bytes{1}}, {"C:/X", Bytes{2}}, {"..", Bytes{3}}})));
  ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);
  const std::string first = ExtractMediaFile("..\\..\\evil", 0);
  EXPECT_EQ(first, Media(".._.._EVIL.mpg"));
  EXPECT_EQ(ExtractMediaFile("c:/x", 0), Media("C__X.mpg"));
  EXPECT_EQ(ExtractMediaFile("..", 0), Media("_...mpg"));
  int outside = 0;
  for (auto& item : std::filesystem::directory_iterator(game.path()))
    outside += item.path().extension() == ".mpg";
  EXPECT_EQ(outside, 0);
  EXPECT_FALSE(std::filesystem::exists(game.Sub("../EVIL.mpg")));
}

TEST_F(MediaExtraction, ShortCopyIsAFailure) {
  Bytes archive = writers::BuildEngineArchive('x', {{"OP", Bytes(100, 9)}});
  ASSERT_TRUE(game.Write("kv_anim.kyv", archive));
  ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);
  // The archive loses its end after start-up.
  std::filesystem::resize_file(game.Sub("kv_anim.kyv"), archive.size() - 10);
  EXPECT_EQ(ExtractMediaFile("OP", 0), "");
  EXPECT_FALSE(std::filesystem::exists(Media("OP.mpg")));
  EXPECT_EQ(Res.ExtractedMovie, "");
}

// Names planted in the shared temporary folder are never written through: the files go into a
// folder of this run that only this user can enter.
TEST_F(MediaExtraction, PlantedLinksInTheTemporaryFolderAreNotFollowed) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(game.Write("victim", Bytes{7, 7}));
  fs::create_symlink(game.Sub("victim"), game.Sub("tmp/OP.mpg"));
  ASSERT_TRUE(game.Write("kv_anim.kyv", writers::BuildEngineArchive('x', {{"OP", Bytes{1, 2}}})));
  ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);
  const std::string movie = ExtractMediaFile("OP", 0);
  EXPECT_EQ(movie, Media("OP.mpg"));
  EXPECT_EQ(platform::ReadWholeFile(game.Sub("victim")), (Bytes{7, 7}));
  EXPECT_EQ(fs::status(Res.MediaFolder).permissions() & fs::perms::all, fs::perms::owner_all);
  // A link planted inside the private folder (only this user could) is refused, not followed.
  DeleteExtractedMediaFiles();
  fs::create_symlink(game.Sub("victim"), Media("OP.mpg"));
  EXPECT_EQ(ExtractMediaFile("OP", 0), "");
  EXPECT_EQ(platform::ReadWholeFile(game.Sub("victim")), (Bytes{7, 7}));
  // The same name extracted twice replaces the earlier copy.
  fs::remove(Media("OP.mpg"));
  EXPECT_EQ(ExtractMediaFile("OP", 0), movie);
  EXPECT_EQ(ExtractMediaFile("op", 0), movie);
  EXPECT_EQ(platform::ReadWholeFile(movie), (Bytes{1, 2}));
}

}  // namespace
}  // namespace resources
