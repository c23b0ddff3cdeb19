// The kit's file layer: archive files standing in for folders, the plain-folder fallback, the
// resolution cache, handles, seeks, reads and the extension setting.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "resources/kit_file_layer.h"
#include "resources/resources_fixture.h"
#include "writers/kit_archive_writer.h"

namespace resources {
namespace {

using Bytes = std::vector<uint8_t>;
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

class KitFileLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    EndArchiveFileLayer();
    SetArchiveExtension("KYV");
    InitArchiveFileLayer();
    ASSERT_TRUE(game.Write("kv_cv.KYV", writers::BuildKitArchive({{"a.OGG", Text("from archive"), false},
                                                                   {"P.ogg", Bytes(300, 'p'), true}})));
    game.MakeFolder("KV_CV");
    game.MakeFolder("kv_se");
    ASSERT_TRUE(game.Write("KV_CV/A.ogg", Text("from folder")));
    ASSERT_TRUE(game.Write("KV_CV/B.ogg", Text("only in folder")));
    ASSERT_TRUE(game.Write("kv_se/E.ogg", Text("effect")));
  }
  void TearDown() override {
    EndArchiveFileLayer();
    SetArchiveExtension("");
  }
  Bytes ReadAll(const std::string& path) {
    Bytes bytes;
    return ReadKitFile(path, bytes) ? bytes : Text("<none>");
  }
  testing::GameFolder game;
};

TEST_F(KitFileLayer, ArchiveStandsInForItsFolder) {
  EXPECT_EQ(ReadAll("kv_cv\\A.ogg"), Text("from archive"));
  EXPECT_EQ(ReadAll("KV_CV/p.OGG"), Bytes(300, 'p'));
  // The archive covers the folder: an entry it lacks is missing even beside a plain file.
  EXPECT_EQ(ReadAll("kv_cv\\B.ogg"), Text("<none>"));
  // Another folder walks the prefixes again and replaces the cache.
  EXPECT_EQ(ReadAll("kv_se\\e.OGG"), Text("effect"));
  std::string archive, inside;
  ASSERT_TRUE(ResolveArchivePath("kv_cv\\x\\y.ogg", archive, inside));
  EXPECT_EQ(inside, "X\\Y.OGG");
  EXPECT_NE(archive.find("KV_CV.KYV"), std::string::npos);
  EXPECT_FALSE(ResolveArchivePath("kv_se\\E.ogg", archive, inside));
  // Without the archive the plain folder is read.
  std::filesystem::remove(game.Sub("kv_cv.KYV"));
  EndArchiveFileLayer();
  EXPECT_EQ(ReadAll(game.path() + "\\kv_cv\\a.ogg"), Text("from folder"));
  EXPECT_EQ(ReadAll("kv_cv\\b.ogg"), Text("only in folder"));
  EXPECT_EQ(ReadAll("kv_cv\\none.ogg"), Text("<none>"));
}

// Shift-JIS paths reach the file system as UTF-8 names, and a trail byte 0x5C ("ソ" is 83 5C,
// "表" 95 5C) does not split a component. Folder names of the system (the current folder "あ",
// whose UTF-8 form ends in a byte that would lead in Shift-JIS) are taken as they are.
TEST_F(KitFileLayer, ShiftJisNamesInPlainFoldersAndArchives) {
  game.MakeFolder("kv_se/ソ");
  ASSERT_TRUE(game.Write("kv_se/ソ/表示.ogg", Text("japanese")));
  EXPECT_EQ(ReadAll("kv_se\\\x83\x5C\\\x95\x5C\x8E\xA6.ogg"), Text("japanese"));
  EXPECT_EQ(ReadAll(game.path() + "\\KV_SE\\\x83\x5C\\\x95\x5C\x8E\xA6.OGG"), Text("japanese"));
  ASSERT_TRUE(game.Write("kv_cv.KYV", writers::BuildKitArchive({{"\x95\x5C.ogg", Text("entry"), false}})));
  EndArchiveFileLayer();
  EXPECT_EQ(ReadAll("kv_cv\\\x95\x5C.ogg"), Text("entry"));
  game.MakeFolder("あ/kv_se");
  ASSERT_TRUE(game.Write("あ/kv_se/E.ogg", Text("below")));
  std::filesystem::current_path(game.Sub("あ"));
  EXPECT_EQ(ReadAll("kv_se\\e.ogg"), Text("below"));
  EXPECT_EQ(ReadAll("..\\kv_se\\E.ogg"), Text("effect"));
}

// A FIFO or a folder where a file is expected is no file: the open does not wait.
TEST_F(KitFileLayer, OnlyRegularFilesAreOpened) {
  ASSERT_EQ(::mkfifo(game.Sub("kv_se/F.ogg").c_str(), 0600), 0);
  game.MakeFolder("kv_se/D.ogg");
  EXPECT_EQ(ArchiveStreamOpen("kv_se\\F.ogg"), 0u);
  EXPECT_EQ(ArchiveStreamOpen("kv_se\\D.ogg"), 0u);
  ASSERT_EQ(::mkfifo(game.Sub("kv_vo.KYV").c_str(), 0600), 0);  // an archive that is a FIFO
  game.MakeFolder("kv_vo");
  ASSERT_TRUE(game.Write("kv_vo/V.ogg", Text("plain")));
  EXPECT_EQ(ReadAll("kv_vo\\V.ogg"), Text("plain"));
}

TEST_F(KitFileLayer, SeeksReadsAndEndFlag) {
  for (const char* path : {"kv_cv\\a.ogg", "kv_cv\\p.ogg", "kv_se\\E.ogg"}) {
    uint32_t h = ArchiveStreamOpen(path);
    ASSERT_NE(h, 0u) << path;
    ASSERT_EQ(ArchiveStreamSeek(h, 0, 2), 0);
    const int64_t size = ArchiveStreamTell(h);
    EXPECT_GT(size, 0) << path;
    EXPECT_EQ(ArchiveStreamSeek(h, -5, 0), 0);
    EXPECT_EQ(ArchiveStreamTell(h), 0);
    ArchiveStreamSeek(h, 1000, 1);
    EXPECT_EQ(ArchiveStreamTell(h), size);
    char buffer[400];
    EXPECT_EQ(ArchiveStreamRead(buffer, 1, 10, h), 0);  // at the end: 0 and the end flag
    EXPECT_EQ(ArchiveStreamAtEnd(h), -1);
    ArchiveStreamSeek(h, -3, 2);
    EXPECT_EQ(ArchiveStreamAtEnd(h), 0);  // a seek clears it
    // Element size 100 with 3 bytes left: 0 elements, the 3 bytes are copied.
    EXPECT_EQ(ArchiveStreamRead(buffer, 100, 1, h), 0);
    EXPECT_EQ(ArchiveStreamTell(h), size);
    EXPECT_EQ(ArchiveStreamRead(buffer, 0, 5, h), 0);  // element size 0 reads nothing
    EXPECT_EQ(ArchiveStreamPoll(h), 1);
    EXPECT_EQ(ArchiveStreamClose(h), 0) << path;
    EXPECT_EQ(ArchiveStreamClose(h), -1) << path;
  }
  for (uint32_t bad : {0u, 5u, 0xF0000000u | 40000u, 0xF0000123u}) {
    char c;
    EXPECT_EQ(ArchiveStreamClose(bad), -1);
    EXPECT_EQ(ArchiveStreamTell(bad), -1);
    EXPECT_EQ(ArchiveStreamSeek(bad, 0, 0), -1);
    EXPECT_EQ(ArchiveStreamRead(&c, 1, 1, bad), -1);
    EXPECT_EQ(ArchiveStreamAtEnd(bad), -1);
    EXPECT_EQ(ArchiveStreamPoll(bad), -1);
  }
}

TEST_F(KitFileLayer, ManyHandlesShareOneArchive) {
  std::vector<uint32_t> handles;
  for (int i = 0; i < 50; ++i) handles.push_back(ArchiveStreamOpen(i % 2 ? "kv_cv\\A.OGG" : "kv_cv\\P.ogg"));
  int shared = 0;
  for (auto& slot : KitLayer.shared) shared += slot != nullptr;
  EXPECT_EQ(shared, 1);
  char first[4] = {};
  EXPECT_EQ(ArchiveStreamRead(first, 4, 1, handles[1]), 1);
  EXPECT_EQ(std::string(first, 4), "from");
  for (uint32_t h : handles) EXPECT_EQ(ArchiveStreamClose(h), 0);
  EXPECT_EQ(KitLayer.file_count, 0);
}

TEST_F(KitFileLayer, ExtensionSetting) {
  SetArchiveExtension(std::string(64, 'X'));
  EXPECT_EQ(KitLayer.ArchiveExtension, "");  // "DXA"
  SetArchiveExtension(std::string(63, 'X'));
  EXPECT_EQ(KitLayer.ArchiveExtension.size(), 63u);
  SetArchiveExtension("");
  EXPECT_EQ(KitLayer.ArchiveExtension, "");
  ASSERT_TRUE(game.Write("kv_se.dxa", writers::BuildKitArchive({{"E.ogg", Text("dxa"), false}})));
  EXPECT_EQ(ReadAll("kv_se\\E.ogg"), Text("dxa"));
}

}  // namespace
}  // namespace resources
