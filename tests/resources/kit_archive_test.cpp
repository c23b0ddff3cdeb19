// The kit's archive format: search forms, lookups through folders, versions and code pages,
// the kit LZ by hand-made streams, keys and malformed archives.
#include <gtest/gtest.h>

#include "resources/kit_archive.h"
#include "writers/kit_archive_writer.h"

namespace resources {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Read(const DxaArchive& archive, const std::string& path) {
  std::optional<DxaFileEntry> entry = FindDxaFileEntry(archive, path);
  Bytes data;
  if (!entry || !ReadDxaEntryData(archive, *entry, data)) return Text("<none>");
  return data;
}

TEST(KitArchive, SearchForms) {
  DxaSearchName n = MakeDxaSearchName("abcd\\rest", false);
  EXPECT_EQ(n.form, (Bytes{'A', 'B', 'C', 'D', 0, 0, 0, 0}));  // a length of 4 gets four NULs
  EXPECT_EQ(n.units, 2);
  EXPECT_EQ(n.sum, 'A' + 'B' + 'C' + 'D');
  EXPECT_EQ(n.length, 4u);
  // A Shift-JIS character whose second byte is '\' stays whole; its letters are not touched.
  n = MakeDxaSearchName("\x83\x5cz", false);
  EXPECT_EQ(n.form, (Bytes{0x83, 0x5C, 'Z', 0}));
  // Code page 949: any byte of 0x80 or more begins a two-byte character.
  EXPECT_EQ(MakeDxaSearchName("\xA1z", true).form, (Bytes{0xA1, 'z', 0, 0}));
  EXPECT_EQ(MakeDxaSearchName("\xA1z", false).form, (Bytes{0xA1, 'Z', 0, 0}));
}

TEST(KitArchive, LookupsThroughFoldersAndVersions) {
  Bytes big(5000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t((i / 7) * 13);
  const std::vector<writers::KitArchiveFile> files = {
      {"VOICE01.OGG", Text("plain voice"), false},
      {"sub\\Deep.ogg", big, true},
      {"sub/more\\x.ogg", Text("x"), true},
      {"\x83\x5c.ogg", Text("sjis"), false},
  };
  for (uint16_t version : {0, 1, 2, 3, 4}) {
    Bytes file = writers::BuildKitArchive(files, {version, 932, "", true});
    DxaArchive archive;
    ASSERT_EQ(OpenDxaArchiveFromMemory(archive, file, ""), 0) << version;
    EXPECT_EQ(Read(archive, "voice01.ogg"), Text("plain voice")) << version;
    EXPECT_EQ(Read(archive, "SUB\\deep.OGG"), big) << version;
    EXPECT_EQ(Read(archive, "sub/more/X.OGG"), Text("x")) << version;
    EXPECT_EQ(Read(archive, "\\sub\\..\\VOICE01.ogg"), Text("plain voice")) << version;
    EXPECT_EQ(Read(archive, "\x83\x5c.OGG"), Text("sjis")) << version;
    for (const char* none : {"sub", "sub\\", "nope\\Deep.ogg", "..\\VOICE01.OGG", "deep.ogg"})
      EXPECT_FALSE(FindDxaFileEntry(archive, none)) << version << none;
    std::optional<DxaFileEntry> deep = FindDxaFileEntry(archive, "sub\\deep.ogg");
    ASSERT_TRUE(deep);
    // Versions 0 and 1 never pack; from 2 on a packed entry has a real packed size.
    if (version <= 1)
      EXPECT_EQ(deep->CompressedSize, kDxaPlain);
    else
      EXPECT_LT(deep->CompressedSize, big.size());
  }
}

TEST(KitArchive, HandMadeVersion2Archive) {
  // Laid out by hand, unscrambled (the alternative key of twelve equal bytes reads it): a
  // 24-byte header, the data area at 24, the header block at 40 with the names at 0, the file
  // table at 32 and the root directory's record at 120.
  Bytes file;
  auto u16 = [&](uint16_t v) { file.insert(file.end(), {uint8_t(v), uint8_t(v >> 8)}); };
  auto u32 = [&](uint32_t v) { u16(uint16_t(v)); u16(uint16_t(v >> 16)); };
  auto bytes = [&](Bytes b) { file.insert(file.end(), b.begin(), b.end()); };
  bytes({'D', 'X'});
  u16(2);    // Version
  u32(136);  // HeadSize
  u32(24);   // DataStart
  u32(40);   // HeadAddress
  u32(32);   // FileTableStart
  u32(120);  // DirectoryTableStart
  bytes({'h', 'i'});                                        // "a.og", stored, DataOffset 0
  bytes({6, 0, 0, 0, 14, 0, 0, 0, 0xFF, 'x', 'y', 0xFF, 0x00, 0x01});  // "b", packed, at 2
  // Names: unit count, byte sum, search form, the name as given.
  u16(2), u16('A' + '.' + 'O' + 'G'), bytes({'A', '.', 'O', 'G', 0, 0, 0, 0, 'a', '.', 'o', 'g', 0, 0, 0, 0});
  u16(1), u16('B'), bytes({'B', 0, 0, 0, 'b', 0, 0, 0});
  // File table: NameOffset, Attributes, three times, DataOffset, DataSize, CompressedSize.
  u32(0), u32(0x20), bytes(Bytes(24, 0)), u32(0), u32(2), u32(0xFFFFFFFF);
  u32(20), u32(0x20), bytes(Bytes(24, 0)), u32(2), u32(6), u32(14);
  // Root: not read, ParentOffset, EntryCount, FirstEntryOffset.
  u32(0), u32(0xFFFFFFFF), u32(2), u32(0);
  ASSERT_EQ(file.size(), 40u + 136u);
  DxaArchive archive;
  ASSERT_EQ(OpenDxaArchiveFromMemory(archive, file, ""), 0);
  EXPECT_EQ(Read(archive, "A.og"), Text("hi"));
  EXPECT_EQ(Read(archive, "\\B"), Text("xyxyxy"));  // copy of length 4 from 2 back
  EXPECT_EQ(Read(archive, "a.ogg"), Text("<none>"));
  // Scrambled with the key made without a key text, the same bytes read the same.
  ApplyDxaKey(file.data(), file.size(), 0, MakeDxaKey(""));
  ASSERT_EQ(OpenDxaArchiveFromMemory(archive, file, ""), 0);
  EXPECT_EQ(Read(archive, "b"), Text("xyxyxy"));
}

TEST(KitArchive, CodePageDecidesTwoByteCharacters) {
  // 0xA1 begins a two-byte character only under 936, 949 and 950, whose second byte then
  // keeps its letter case; any other code page counts as 932.
  for (auto [code_page, two_byte] : {std::pair{949u, true}, {936u, true}, {950u, true},
                                     {932u, false}, {1252u, false}}) {
    Bytes file = writers::BuildKitArchive({{"\xA1" "a.ogg", Text("v"), false}}, {4, code_page, "", true});
    DxaArchive archive;
    ASSERT_EQ(OpenDxaArchiveFromMemory(archive, file, ""), 0);
    EXPECT_EQ(FindDxaFileEntry(archive, "\xA1" "a.OGG").has_value(), true) << code_page;
    EXPECT_EQ(FindDxaFileEntry(archive, "\xA1" "A.OGG").has_value(), !two_byte) << code_page;
  }
}

TEST(KitArchive, KeysAndAlternativeKey) {
  const std::vector<writers::KitArchiveFile> files = {{"A", Text("a"), false}};
  DxaArchive archive;
  // Unscrambled: read with the alternative key of twelve equal bytes.
  EXPECT_EQ(OpenDxaArchiveFromMemory(archive, writers::BuildKitArchive(files, {4, 932, "", false}), ""), 0);
  EXPECT_EQ(Read(archive, "a"), Text("a"));
  Bytes keyed = writers::BuildKitArchive(files, {4, 932, "secret", true});
  EXPECT_EQ(OpenDxaArchiveFromMemory(archive, keyed, ""), -1);
  EXPECT_EQ(OpenDxaArchiveFromMemory(archive, keyed, "secret"), 0);
  EXPECT_EQ(Read(archive, "A"), Text("a"));
}

TEST(KitArchive, MalformedArchivesAreRefusedOrMissing) {
  const std::vector<writers::KitArchiveFile> files = {{"dir\\A", Text("abc"), false}, {"B", Text("bbbb"), true}};
  const Bytes good = writers::BuildKitArchive(files, {4, 932, "", false});
  DxaArchive archive;
  auto with = [&](size_t at, uint32_t value) {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(value >> (8 * i));
    return b;
  };
  EXPECT_EQ(OpenDxaArchiveFromMemory(archive, Bytes(good.begin(), good.begin() + 20), ""), -1);
  EXPECT_EQ(OpenDxaArchiveFromMemory(archive, with(0, 'D' | 'Y' << 8), ""), -1);      // magic
  EXPECT_EQ(OpenDxaArchiveFromMemory(archive, with(0, 'D' | 'X' << 8 | 5 << 16), ""), -1);  // version
  EXPECT_EQ(OpenDxaArchiveFromMemory(archive, with(4, 0x7FFFFFFF), ""), -1);  // header block size
  EXPECT_EQ(OpenDxaArchiveFromMemory(archive, with(12, 0xFFFFFFF0), ""), -1); // header block address
  // Tables and data outside the file: opening works, the entries are missing.
  for (auto [at, value] : {std::pair<size_t, uint32_t>{16, 0xFFFFFF00}, {20, 0xFFFFFF00},
                           {8, 0x7FFFFFFF}, {16, 1}}) {
    ASSERT_EQ(OpenDxaArchiveFromMemory(archive, with(at, value), ""), 0) << at;
    EXPECT_EQ(Read(archive, "dir\\a"), Text("<none>")) << at;
    EXPECT_EQ(Read(archive, "b"), Text("<none>")) << at;
  }
}

TEST(KitLz, HandMadeStreams) {
  auto stream = [](uint32_t unpacked, uint8_t escape, Bytes codes) {
    Bytes s = {uint8_t(unpacked), uint8_t(unpacked >> 8), 0, 0, 0, 0, 0, 0, escape};
    s.insert(s.end(), codes.begin(), codes.end());
    s[4] = uint8_t(s.size());
    s[5] = uint8_t(s.size() >> 8);
    return s;
  };
  Bytes out;
  // K, K is the byte K.
  ASSERT_TRUE(DecompressKitData(stream(2, 0xF0, {0xF0, 0xF0, 7}), out, 100));
  EXPECT_EQ(out, (Bytes{0xF0, 7}));
  // Distance 1, length 100: code 4 (an extra byte), x = 3, one distance byte 0.
  ASSERT_TRUE(DecompressKitData(stream(101, 0xF0, {'Z', 0xF0, 4, 3, 0}), out, 1000));
  EXPECT_EQ(out, Bytes(101, 'Z'));
  // With K = 8 the code 9 stands for 8: length 5, one distance byte.
  ASSERT_TRUE(DecompressKitData(stream(6, 8, {'A', 8, 9, 0}), out, 100));
  EXPECT_EQ(out, Bytes(6, 'A'));
  // Two-byte and three-byte distances: copy 4 bytes from 260 back.
  Bytes codes;
  for (int i = 0; i < 260; ++i) codes.push_back(uint8_t(i % 200));
  Bytes two = codes;
  two.insert(two.end(), {0xFF, 1, 3, 1});          // distance field 259: 260 back
  Bytes three = codes;
  three.insert(three.end(), {0xFF, 2, 3, 1, 0});   // the same as a three-byte field
  for (const Bytes& c : {two, three}) {
    ASSERT_TRUE(DecompressKitData(stream(264, 0xFF, c), out, 1000));
    EXPECT_EQ(Bytes(out.end() - 4, out.end()), (Bytes{0, 1, 2, 3}));
  }
  struct Case {
    const char* what;
    Bytes s;
  };
  const Case bad[] = {
      {"undefined distance code", stream(8, 0xF0, {'A', 0xF0, 3, 0})},
      {"copy before the start", stream(8, 0xF0, {'A', 0xF0, 0, 5})},
      {"copy past the end", stream(3, 0xF0, {'A', 0xF0, 0, 0})},
      {"stream not filling the size", stream(9, 0xF0, {'A'})},
      {"literal past the end", stream(1, 0xF0, {'A', 'B'})},
      {"escape at the end", stream(2, 0xF0, {'A', 0xF0})},
      {"unpacked size over the limit", stream(200, 0xF0, {'A', 0xF0, 4, 6, 0})},
  };
  for (const Case& c : bad) EXPECT_FALSE(DecompressKitData(c.s, out, 150)) << c.what;
  Bytes cut = stream(2, 0xF0, {1, 2});
  cut[4] = 40;  // packed size beyond the data
  EXPECT_FALSE(DecompressKitData(cut, out, 100));
}

TEST(KitLz, RoundTripsThroughTheEncoder) {
  Bytes data(200000);
  uint32_t s = 9;
  for (size_t i = 0; i < data.size(); ++i) {
    s = s * 1103515245u + 12345u;
    data[i] = (i % 3000 < 1000) ? uint8_t(i % 17) : uint8_t(s >> 27);
  }
  Bytes packed = writers::EncodeKitLz(data);
  EXPECT_LT(packed.size(), data.size());
  Bytes out;
  ASSERT_TRUE(DecompressKitData(packed, out, data.size()));
  EXPECT_EQ(out, data);
}

}  // namespace
}  // namespace resources
