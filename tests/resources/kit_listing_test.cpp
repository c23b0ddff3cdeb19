// Kit archive folder listings (wildcards, subfolders, "." and ".."), directory changes, archives
// held in memory, and listings through the file layer.
#include <gtest/gtest.h>

#include <set>

#include "resources/kit_archive.h"
#include "resources/kit_file_layer.h"
#include "resources/resources_fixture.h"
#include "writers/kit_archive_writer.h"

namespace resources {
namespace {

using Bytes = std::vector<uint8_t>;
using Names = std::set<std::string>;
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

const std::vector<writers::KitArchiveFile> kFiles = {
    {"VOICE01.OGG", Text("one"), false},   {"voice02.ogg", Text("two two two two"), true},
    {"Readme.txt", Text("read"), false},   {"sub\\Deep.ogg", Text("deep"), true},
    {"sub\\more\\x.ogg", Text("x"), false}, {"\x83\x5c\x83\x41.ogg", Text("sjis"), false},
};

Names List(const DxaArchive& archive, const std::string& path) {
  Names names;
  DxaFindState state;
  DxaFindData item;
  for (bool more = DxaFindFirst(archive, path, state, item); more; more = DxaFindNext(state, item))
    names.insert(item.name + ((item.Attributes & kDxaDirectoryBit) ? "/" : ""));
  DxaFindClose(state);
  return names;
}

TEST(KitListing, Wildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool fits;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"*", "anything.ogg", true},      {"*", "", true},
           {"*.ogg", "A.OGG", true},         {"*.ogg", "a.ogg.txt", false},
           {"a*b*c", "aXbYbZc", true},       {"a*b*c", "aXbYc!", false},
           {"?.ogg", "x.ogg", true},         {"?.ogg", "xy.ogg", false},
           {"voice0?.*", "VOICE01.OGG", true}, {"abc", "ab", false},
           {"ab", "abc", false},             {"", "", true},
           {"", "a", false},                 {"**?", "", false},
           {"*.*", "noext", false},          {"?", "\x83\x41", true},    // one two-byte character
           {"\x83\x41", "\x83\x61", false},  {"\x83?", "\x83\x41", false},  // never half of one
       })
    EXPECT_EQ(MatchDxaWildcard(c.pattern, c.name, false), c.fits) << c.pattern << " " << c.name;
  // Code page 949: any byte of 0x80 or more leads, so "?" takes it with the next byte whole.
  EXPECT_TRUE(MatchDxaWildcard("?", "\xA1z", true));
  EXPECT_FALSE(MatchDxaWildcard("?", "\xA1z", false));
}

TEST(KitListing, FoldersPatternsAndDots) {
  for (uint16_t version : {1, 4}) {
    DxaArchive archive;
    ASSERT_EQ(OpenDxaArchiveFromMemory(archive, writers::BuildKitArchive(kFiles, {version, 932, "", true}), ""), 0);
    EXPECT_EQ(List(archive, "*.ogg"), (Names{"VOICE01.OGG", "voice02.ogg", "\x83\x5c\x83\x41.ogg"}));
    EXPECT_EQ(List(archive, "*"), (Names{"VOICE01.OGG", "voice02.ogg", "Readme.txt", "sub/",
                                         "\x83\x5c\x83\x41.ogg"}));
    EXPECT_EQ(List(archive, "SUB\\*"), (Names{"Deep.ogg", "more/"}));
    EXPECT_EQ(List(archive, "sub\\.\\*.OGG"), (Names{"Deep.ogg"}));
    EXPECT_EQ(List(archive, "sub\\more\\..\\..\\*.TXT"), (Names{"Readme.txt"}));
    EXPECT_EQ(List(archive, "/sub/more/?.ogg"), (Names{"x.ogg"}));
    EXPECT_EQ(List(archive, "\x83\x5c*"), (Names{"\x83\x5c\x83\x41.ogg"}));
    // Nothing fits, a folder that is not there, a climb above the root, "." and "..": none.
    for (const char* none : {"*.wav", "nope\\*", "..\\*", "sub\\", ".", "..", "sub\\x.ogg"})
      EXPECT_EQ(List(archive, none), Names{}) << version << " " << none;
    DxaFindState state;
    DxaFindData item;
    ASSERT_TRUE(DxaFindFirst(archive, "voice02.ogg", state, item));
    EXPECT_EQ(item.DataSize, 15u);
    EXPECT_FALSE(DxaFindNext(state, item));
    DxaFindClose(state);
    EXPECT_FALSE(DxaFindNext(state, item));  // a closed listing has no more items
  }
}

TEST(KitListing, ChangingDirectories) {
  DxaArchive archive;
  ASSERT_EQ(OpenDxaArchiveFromMemory(archive, writers::BuildKitArchive(kFiles), ""), 0);
  EXPECT_EQ(ChangeDxaDirectory(archive, "sub\\more\\", true), 0);
  EXPECT_TRUE(FindDxaFileEntry(archive, "X.OGG"));
  EXPECT_EQ(List(archive, "*"), (Names{"x.ogg"}));
  EXPECT_EQ(ChangeDxaDirectory(archive, "..", true), 0);
  EXPECT_TRUE(FindDxaFileEntry(archive, "deep.ogg"));
  EXPECT_EQ(ChangeDxaDirectory(archive, ".", true), 0);
  EXPECT_TRUE(FindDxaFileEntry(archive, "deep.ogg"));
  // A failed walk hands back the component it could not enter, and stays or goes back.
  DxaSearchName failed;
  EXPECT_EQ(ChangeDxaDirectory(archive, "more\\nope\\x", true, &failed), -1);
  EXPECT_EQ(failed.form, Text(std::string("NOPE\0\0\0\0", 8)));
  EXPECT_TRUE(FindDxaFileEntry(archive, "deep.ogg"));  // restored to sub
  EXPECT_EQ(ChangeDxaDirectory(archive, "more\\nope\\x", false, &failed), -1);
  EXPECT_TRUE(FindDxaFileEntry(archive, "x.ogg"));  // left at the last folder reached
  EXPECT_EQ(ChangeDxaDirectory(archive, "deep.ogg", true), -1);  // a file is no folder
  EXPECT_EQ(ChangeDxaDirectory(archive, "\\", true), 0);
  EXPECT_EQ(ChangeDxaDirectory(archive, "..", true), -1);  // no parent above the root
  EXPECT_EQ(EnterDxaSubdirectory(archive, MakeDxaSearchName("Sub", false)), 0);
  EXPECT_TRUE(FindDxaFileEntry(archive, "deep.ogg"));
  EXPECT_EQ(EnterDxaSubdirectory(archive, MakeDxaSearchName("deep.ogg", false)), -1);
}

TEST(KitListing, MemoryImageRoundTrip) {
  testing::GameFolder game;
  const Bytes file = writers::BuildKitArchive(kFiles);
  ASSERT_TRUE(game.Write("kv_cv.kyv", file));
  DxaArchive archive;
  ASSERT_EQ(LoadDxaArchiveToMemory(archive, game.Sub("kv_cv.kyv"), ""), 0);
  EXPECT_EQ(PollDxaArchiveLoad(archive), 1);
  std::span<const uint8_t> image = GetDxaArchiveImage(archive);
  ASSERT_EQ(image.size(), file.size());
  EXPECT_EQ(image[0], 'D');  // unscrambled
  DxaFileEntry entry;
  std::optional<std::span<const uint8_t>> stored = GetDxaEntryImage(archive, "voice01.ogg", &entry);
  ASSERT_TRUE(stored);
  EXPECT_EQ(Bytes(stored->begin(), stored->end()), Text("one"));
  stored = GetDxaEntryImage(archive, "VOICE02.OGG", &entry);
  ASSERT_TRUE(stored);
  Bytes unpacked;
  ASSERT_TRUE(DecompressKitData(*stored, unpacked, entry.DataSize));
  EXPECT_EQ(unpacked, Text("two two two two"));
  EXPECT_FALSE(GetDxaEntryImage(archive, "sub", &entry));
  // The image opens again (read with the alternative key) and reads the same entries.
  DxaArchive again;
  ASSERT_EQ(OpenDxaArchiveFromMemory(again, Bytes(image.begin(), image.end()), ""), 0);
  Bytes data;
  ASSERT_TRUE(ReadDxaEntryData(again, *FindDxaFileEntry(again, "sub\\deep.ogg"), data));
  EXPECT_EQ(data, Text("deep"));
  EXPECT_EQ(List(again, "sub\\*"), (Names{"Deep.ogg", "more/"}));
  // An archive read from its file is not in memory; a file over the limit or missing fails.
  DxaArchive on_disk;
  ASSERT_EQ(OpenDxaArchiveFile(on_disk, game.Sub("kv_cv.kyv"), ""), 0);
  EXPECT_EQ(PollDxaArchiveLoad(on_disk), -1);
  EXPECT_TRUE(GetDxaArchiveImage(on_disk).empty());
  EXPECT_FALSE(GetDxaEntryImage(on_disk, "voice01.ogg"));
  EXPECT_EQ(LoadDxaArchiveToMemory(archive, game.Sub("kv_cv.kyv"), "", file.size() - 1), -1);
  EXPECT_EQ(PollDxaArchiveLoad(archive), -1);
  EXPECT_EQ(LoadDxaArchiveToMemory(archive, game.Sub("none.kyv"), ""), -1);
}

// Header-block fields of an unscrambled archive changed one at a time.
class MalformedListing : public ::testing::Test {
 protected:
  uint32_t U32(size_t at) const {
    return good[at] | good[at + 1] << 8 | good[at + 2] << 16 | uint32_t(good[at + 3]) << 24;
  }
  Bytes With(size_t at, uint32_t value) const {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(value >> (8 * i));
    return b;
  }
  size_t Head() const { return U32(12); }
  size_t RootRecord() const { return Head() + U32(20); }
  size_t FirstEntry() const { return Head() + U32(16) + U32(RootRecord() + 12); }
  const Bytes good = writers::BuildKitArchive({{"A.ogg", Text("a"), false}, {"B.ogg", Text("b"), true}},
                                              {4, 932, "", false});
};

TEST_F(MalformedListing, OutOfRangeTablesAndNamesEndTheListing) {
  DxaArchive archive;
  ASSERT_EQ(OpenDxaArchiveFromMemory(archive, good, ""), 0);
  ASSERT_EQ(List(archive, "*"), (Names{"A.ogg", "B.ogg"}));
  // An entry count far past the table: the listing ends where the header block ends.
  ASSERT_EQ(OpenDxaArchiveFromMemory(archive, With(RootRecord() + 8, 0xFFFFFFFF), ""), 0);
  EXPECT_EQ(List(archive, "*"), (Names{"A.ogg", "B.ogg"}));
  // Tables outside the block: nothing is listed.
  for (size_t at : {size_t{16}, size_t{20}, RootRecord() + 12}) {
    ASSERT_EQ(OpenDxaArchiveFromMemory(archive, With(at, 0xFFFFFF00), ""), 0) << at;
    EXPECT_EQ(List(archive, "*"), Names{}) << at;
  }
  // A name record outside the block, or one whose unit count runs past it: that item is left out.
  ASSERT_EQ(OpenDxaArchiveFromMemory(archive, With(FirstEntry(), 0xFFFFFFF0), ""), 0);
  EXPECT_EQ(List(archive, "*").size(), 1u);
  Bytes long_name = With(Head() + U32(FirstEntry()), 0x0000FFFF);
  ASSERT_EQ(OpenDxaArchiveFromMemory(archive, long_name, ""), 0);
  EXPECT_EQ(List(archive, "*").size(), 1u);
  // A header block of letters only (names without their NUL, tables of nonsense): nothing.
  Bytes open_name = good;
  const size_t head_end = Head() + U32(4);
  std::fill(open_name.begin() + Head(), open_name.begin() + head_end, 'N');
  ASSERT_EQ(OpenDxaArchiveFromMemory(archive, open_name, ""), 0);
  EXPECT_EQ(List(archive, "*"), Names{});
}

class KitFileListing : public ::testing::Test {
 protected:
  void SetUp() override {
    EndArchiveFileLayer();
    SetArchiveExtension("KYV");
    InitArchiveFileLayer();
    ASSERT_TRUE(game.Write("kv_cv.KYV", writers::BuildKitArchive(kFiles)));
    game.MakeFolder("kv_se/deeper");
    ASSERT_TRUE(game.Write("kv_se/E1.ogg", Text("effect")));
    ASSERT_TRUE(game.Write("kv_se/e2.OGG", Text("ef")));
    ASSERT_TRUE(game.Write("kv_se/note.txt", Text("n")));
  }
  void TearDown() override {
    EndArchiveFileLayer();
    SetArchiveExtension("");
  }
  Names ListLayer(const std::string& path) {
    Names names;
    DxaFindData item;
    uint32_t handle = ArchiveStreamFindFirst(path, item);
    if (handle == 0) return names;
    do names.insert(item.name + ((item.Attributes & kDxaDirectoryBit) ? "/" : ""));
    while (ArchiveStreamFindNext(handle, item) == 0);
    EXPECT_EQ(ArchiveStreamFindClose(handle), 0);
    EXPECT_EQ(ArchiveStreamFindClose(handle), -1);
    return names;
  }
  testing::GameFolder game;
};

TEST_F(KitFileListing, ArchiveOrPlainFolder) {
  EXPECT_EQ(ListLayer("kv_cv\\voice*"), (Names{"VOICE01.OGG", "voice02.ogg"}));
  EXPECT_EQ(ListLayer("KV_CV/sub/*"), (Names{"Deep.ogg", "more/"}));
  EXPECT_EQ(ListLayer("kv_cv\\nope\\*"), Names{});
  EXPECT_EQ(ListLayer("kv_se\\*.ogg"), (Names{"E1.ogg", "e2.OGG"}));
  EXPECT_EQ(ListLayer(game.path() + "\\kv_se\\deeper\\..\\*"), (Names{"E1.ogg", "e2.OGG", "note.txt", "deeper/"}));
  EXPECT_EQ(ListLayer("kv_se\\*.wav"), Names{});
  EXPECT_EQ(ListLayer("none\\*"), Names{});
  DxaFindData item;
  EXPECT_EQ(ArchiveStreamFindNext(0, item), -1);
  uint32_t handle = ArchiveStreamFindFirst("kv_se\\E1.OGG", item);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(item.DataSize, 6u);
  EXPECT_EQ(ArchiveStreamFindNext(handle, item), -1);
  // A listing keeps its archive open; the layer's end closes what is left.
  handle = ArchiveStreamFindFirst("kv_cv\\*", item);
  ASSERT_NE(handle, 0u);
  EndArchiveFileLayer();
  EXPECT_EQ(ArchiveStreamFindNext(handle, item), -1);
}

}  // namespace
}  // namespace resources
