// The archive set: opening order and fallbacks, malformed indexes, and the script, music and
// picture lookups.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "resources/archives.h"
#include "resources/resources_fixture.h"
#include "writers/engine_archive_writer.h"
#include "writers/engine_picture_encoder.h"
#include "writers/kit_archive_writer.h"
#include "writers/wady_writer.h"

namespace resources {
namespace {

using testing::CompiledScript;
using testing::GameFolder;
using testing::SetRecordSize;
using writers::ArchiveEntry;
using writers::BuildEngineArchive;

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> b) { return b; }

// An engine picture of one pixel: pictures are read by their own header, which must fit.
std::vector<uint8_t> Picture() { return writers::EncodeEngineImage(Bytes({1, 2, 3, 255}), 1, 1); }

// The smallest game: one script and one picture archive.
void WriteRequired(const GameFolder& game) {
  ASSERT_TRUE(game.Write("kv_scr.kyv", writers::BuildScriptArchive({{"_START", CompiledScript({0})}})));
  ASSERT_TRUE(game.Write("kv_gra.kyv", BuildEngineArchive(writers::kKindPicture, {{"BG01", Picture()}})));
}

TEST(OpenArchives, RequiredArchivesAndDiscFolder) {
  GameFolder game;
  EXPECT_EQ(OpenArchivesIn(game.path(), ""), 1);  // no script archive, no disc folder
  ASSERT_TRUE(game.Write("kv_scr.kyv", writers::BuildScriptArchive({{"_START", CompiledScript({0})}})));
  EXPECT_EQ(OpenArchivesIn(game.path(), ""), 1);  // no picture archive
  // With a disc folder set, archives in neither place are skipped without a failure.
  game.MakeFolder("disc");
  EXPECT_EQ(OpenArchivesIn(game.path(), game.Sub("disc")), 0);
  // An archive only on the disc is read from there, and the voice folder points there too.
  ASSERT_TRUE(game.Write("disc/KV_GRA.KYV", BuildEngineArchive(writers::kKindPicture, {{"bg", Picture()}})));
  ASSERT_TRUE(game.Write("disc/kv_jpg.kyv", BuildEngineArchive(writers::kKindJpeg, {{"cg01", Bytes({1})}})));
  ASSERT_TRUE(game.Write("disc/kv_cv.kyv", Bytes({0})));
  EXPECT_EQ(OpenArchivesIn(game.path(), game.Sub("disc")), 0);
  EXPECT_EQ(Res.PictureArchives[1].Find("BG"), 0);
  EXPECT_EQ(Res.JpegArchive.Find("CG01"), 0);
  EXPECT_EQ(Res.VoiceFolders[0], game.Sub("disc") + "\\kv_cv\\");
  EXPECT_EQ(Res.VoiceFolders[1], "kv_cv2\\");
  EXPECT_EQ(Res.SeFolders[4], "kv_se5\\");
}

// A FIFO, a folder or a device in place of an archive is a missing archive, not an empty one,
// and opening it does not wait for a writer.
TEST(OpenArchives, OnlyRegularFilesAreArchives) {
  GameFolder game;
  WriteRequired(game);
  std::filesystem::remove(game.Sub("kv_scr.kyv"));
  ASSERT_EQ(::mkfifo(game.Sub("kv_scr.kyv").c_str(), 0600), 0);
  EXPECT_EQ(OpenArchivesIn(game.path(), ""), 1);
  std::filesystem::remove(game.Sub("kv_scr.kyv"));
  game.MakeFolder("kv_scr.kyv");
  EXPECT_EQ(OpenArchivesIn(game.path(), ""), 1);
  std::filesystem::remove(game.Sub("kv_scr.kyv"));
  ASSERT_TRUE(game.Write("kv_scr.kyv", writers::BuildScriptArchive({{"_START", CompiledScript({0})}})));
  ASSERT_EQ(::mkfifo(game.Sub("kv_jpg.kyv").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(game.Sub("kv_apnd1.kyv").c_str(), 0600), 0);
  game.MakeFolder("kv_anim.kyv");
  ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);
  EXPECT_EQ(Res.JpegArchive.path, "");
  EXPECT_EQ(Res.MovieArchive.path, "");
  EXPECT_EQ(Res.AppendArchivePresent[1], 0);
}

// A music track as the music archive holds it: its stream header and a few samples.
std::vector<uint8_t> MusicTrack(size_t samples = 4) {
  writers::WadyStreamFields fields;
  fields.data.assign(samples, 0x80);
  return writers::WriteWadyStream(fields);
}

TEST(OpenArchives, MusicKindAndAppendFlags) {
  GameFolder game;
  WriteRequired(game);
  // A track is bounded by its own header: a record size past the end of the file is no matter.
  std::vector<uint8_t> music = BuildEngineArchive('x', {{"m07", MusicTrack()}, {"M100", MusicTrack()}});
  SetRecordSize(music, 1, 0x7FFFFFFF);
  ASSERT_TRUE(game.Write("kv_bgm.kyv", music));
  ASSERT_TRUE(game.Write("kv_apnd3.kyv", BuildEngineArchive(writers::kKindAppend, {})));
  ASSERT_TRUE(game.Write("kv_apnd4.kyv", BuildEngineArchive(writers::kKindPicture, {})));  // wrong kind
  ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);
  EXPECT_EQ(Res.BgmArchiveKind, 1);
  EXPECT_EQ(Res.AppendArchivePresent[3], 1);
  EXPECT_EQ(Res.AppendArchivePresent[4], 0);
  std::string path;
  uint32_t offset = 0;
  EXPECT_TRUE(FindBgmTrack(7, path, offset));  // "M07", stored as m07
  EXPECT_EQ(offset, Res.MusicArchive.Offset[0]);
  EXPECT_TRUE(FindBgmTrack(100, path, offset));
  EXPECT_FALSE(FindBgmTrack(8, path, offset));
  // With the Ogg music archive too, Ogg music wins.
  ASSERT_TRUE(game.Write("kv_ogm.kyv", BuildEngineArchive('x', {{"BGM01", Bytes({1})}})));
  ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);
  EXPECT_EQ(Res.BgmArchiveKind, 0);
}

TEST(ArchiveIndex, MalformedIndexesAreEmptyAndSayWhy) {
  const std::vector<uint8_t> good = BuildEngineArchive(writers::kKindAppend, {{"abc", Picture(), 5, 1}});
  ArchiveIndex index;
  ASSERT_TRUE(ParseArchiveIndex(good, good.size(), ArchiveFamily::Append, index));
  ASSERT_EQ(index.entry_count, 1);
  EXPECT_EQ(index.names.items[0], "ABC");
  EXPECT_EQ(index.Extra[0], 5u);
  EXPECT_EQ(index.EntryType[0], 1);
  EXPECT_EQ(index.damage, "");

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* damage;  // the start of the reason given; "" for none
  };
  std::vector<uint8_t> no_nul = BuildEngineArchive(writers::kKindAppend, {{"abcdefgh", {}}}, 21);
  std::vector<Case> cases = {
      {"record too small for the fields", BuildEngineArchive(writers::kKindAppend, {{"", {}}}, 13),
       "its index records of 13 bytes are too small"},
      {"name without NUL", no_nul, "the name of index record 1 runs into its fields"},
      {"index cut short", std::vector<uint8_t>(good.begin(), good.begin() + 20),
       "the file ends inside its index (1 records of 17 bytes, 20 bytes in the file)"},
      {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 9),
       "the file ends inside its header (9 of 16 bytes)"},
      {"wrong kind", BuildEngineArchive(writers::kKindPicture, {}), ""},
  };
  for (Case& c : cases) {
    EXPECT_FALSE(ParseArchiveIndex(c.bytes, c.bytes.size(), ArchiveFamily::Append, index)) << c.what;
    EXPECT_EQ(index.entry_count, 0) << c.what;
    EXPECT_EQ(index.names.Count(), 0) << c.what;
    EXPECT_EQ(index.damage.rfind(c.damage, 0), 0u) << c.what << ": " << index.damage;
    if (!*c.damage) {
      EXPECT_EQ(index.damage, "") << c.what;
    }
  }
}

// One record whose entry passes the end of the file is left out, said once on stderr with its
// name; the others stay.
TEST(ArchiveIndex, ARecordPastTheEndIsLeftOutAndTheOthersKept) {
  GameFolder game;
  WriteRequired(game);
  std::vector<uint8_t> jpeg = BuildEngineArchive(writers::kKindJpeg,
      {{"a", Bytes({1})}, {"b", Bytes({2})}, {"c", Bytes({3})}});
  SetRecordSize(jpeg, 1, 1000);
  ASSERT_TRUE(game.Write("kv_jpg.kyv", jpeg));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(OpenArchivesIn(game.path(), ""), 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "kyve: " + Res.JpegArchive.path +
                      ": 1 record reaches past the end of the file and is left out (B)\n");
  ASSERT_EQ(Res.JpegArchive.entry_count, 2);
  EXPECT_EQ(ImageExists("a"), 1);
  EXPECT_EQ(ImageExists("b"), 0);
  EXPECT_EQ(ImageExists("c"), 1);
  const int c = Res.JpegArchive.Find("C");
  ASSERT_GE(c, 0);
  EXPECT_EQ(Res.JpegArchive.Size[static_cast<size_t>(c)], 1u);

  // Many records past the end: counted, the first five named.
  std::vector<ArchiveEntry> entries;
  for (char name = 'a'; name <= 'g'; ++name) entries.push_back({std::string(1, name), Bytes({1})});
  std::vector<uint8_t> cut = BuildEngineArchive(writers::kKindJpeg, entries);
  cut.resize(cut.size() - 7);
  ArchiveIndex index;
  ASSERT_TRUE(ParseArchiveIndex(cut, cut.size(), ArchiveFamily::Jpeg, index));
  EXPECT_EQ(index.entry_count, 0);
  EXPECT_EQ(index.damage,
            "7 records reach past the end of the file and are left out (A, B, C, D, E, ...)");
}

// Pictures (of picture archives, and of type 1 in append archives) and music tracks are read by
// their own header, so a record size past the end of the file leaves them in; a header that
// runs past it leaves them out. Every other entry is read by its record's size.
TEST(ArchiveIndex, PicturesAndMusicTracksAreBoundedByTheirOwnHeader) {
  const std::vector<uint8_t> picture = writers::EncodeEngineImage(Bytes({1, 2, 3, 255}), 1, 1);
  const std::vector<uint8_t> track = MusicTrack();
  struct Case {
    const char* what;
    ArchiveFamily family;
    char kind;
    std::vector<uint8_t> entry;
    int8_t type;
    size_t header;  // the bytes of the entry's own header; 0 when read by the record's size
  };
  const Case cases[] = {
      {"picture archive", ArchiveFamily::Picture, writers::kKindPicture, picture, 0, 16},
      {"append picture", ArchiveFamily::Append, writers::kKindAppend, picture, 1, 16},
      {"music track", ArchiveFamily::Music, 'x', track, 0, 48},
      {"append Ogg sound", ArchiveFamily::Append, writers::kKindAppend, track, 2, 0},
      {"append script", ArchiveFamily::Append, writers::kKindAppend, track, 0, 0},
      {"Ogg music track", ArchiveFamily::OggMusic, 'x', track, 0, 0},
      {"JPEG picture", ArchiveFamily::Jpeg, writers::kKindJpeg, picture, 0, 0},
  };
  for (const Case& c : cases) {
    // KEPT claims far more than the file holds; CUT, the last entry, keeps its header but one
    // byte (or, read by its size, its last byte).
    std::vector<uint8_t> archive = BuildEngineArchive(c.kind,
        {{"KEPT", c.entry, 0, c.type}, {"CUT", c.entry, 0, c.type}});
    SetRecordSize(archive, 0, 0x7FFFFFFF);
    archive.resize(archive.size() - c.entry.size() + (c.header ? c.header - 1 : c.entry.size() - 1));
    ArchiveIndex index;
    ASSERT_TRUE(ParseArchiveIndex(archive, archive.size(), c.family, index)) << c.what;
    const int expected = c.header ? 1 : 0;
    ASSERT_EQ(index.entry_count, expected) << c.what;
    if (expected == 1) {
      EXPECT_EQ(index.Find("KEPT"), 0) << c.what;
    }
    EXPECT_EQ(index.damage, std::string(c.header ? "1 record reaches" : "2 records reach") +
                                " past the end of the file and " + (c.header ? "is" : "are") +
                                " left out (" + (c.header ? "CUT" : "KEPT, CUT") + ")")
        << c.what;
  }
}

TEST(ArchiveIndex, HandMadeRecordsFieldsFromTheEnd) {
  // Append archive, E = 20: EntryType at 7, Extra at 8, Size at 12, Offset at 16. Only the kind
  // digit is tested, not the magic letters.
  const std::vector<uint8_t> append = {
      'X', 'Y', '?', '2', 20, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      'a', 'b', 0, 0, 0, 0, 0, 0x81, 4, 3, 2, 0x81, 2, 0, 0, 0, 36, 0, 0, 0,
      7, 8};
  ArchiveIndex index;
  ASSERT_TRUE(ParseArchiveIndex(append, append.size(), ArchiveFamily::Append, index));
  ASSERT_EQ(index.entry_count, 1);
  EXPECT_EQ(index.names.items[0], "AB");
  EXPECT_EQ(index.EntryType[0], -127);
  EXPECT_EQ(index.Extra[0], 0x81020304u);
  EXPECT_EQ(index.Size[0], 2u);
  EXPECT_EQ(index.Offset[0], 36u);
  // Picture archive, E = 12: the name may run up to the Size field at 4. The file goes on
  // past the bytes given here, far enough for the picture's header.
  const std::vector<uint8_t> picture = {
      'K', 'V', 0, '1', 12, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      'b', 'g', '1', 0, 1, 0, 0, 0, 28, 0, 0, 0, 9};
  ASSERT_TRUE(ParseArchiveIndex(picture, 28 + 16, ArchiveFamily::Picture, index));
  ASSERT_EQ(index.entry_count, 1);
  EXPECT_EQ(index.names.items[0], "BG1");
  EXPECT_EQ(index.Offset[0], 28u);
  // Script archive, E = 16: Extra at 4; it needs its variant 'N' besides the kind.
  std::vector<uint8_t> script = {
      'K', 'V', 'N', '0', 16, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      's', 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 32, 0, 0, 0, 9};
  ASSERT_TRUE(ParseArchiveIndex(script, script.size(), ArchiveFamily::Script, index));
  EXPECT_EQ(index.Extra[0], 5u);
  EXPECT_EQ(index.Offset[0], 32u);
  script[2] = 'M';
  EXPECT_FALSE(ParseArchiveIndex(script, script.size(), ArchiveFamily::Script, index));
}

TEST(OpenArchives, IndexLongerThanTheFileLeavesItEmpty) {
  GameFolder game;
  WriteRequired(game);
  std::vector<uint8_t> bad = BuildEngineArchive(writers::kKindJpeg, {{"X", Bytes({1})}});
  bad[6] = 0xFF;  // 65,535 records claimed
  bad[7] = 0xFF;
  ASSERT_TRUE(game.Write("kv_jpg.kyv", bad));
  ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);
  EXPECT_EQ(Res.JpegArchive.entry_count, 0);
  EXPECT_EQ(ImageExists("X"), 0);
}

TEST(LoadScriptFromArchive, SearchOrderAndReadFlagBase) {
  GameFolder game;
  WriteRequired(game);
  auto script = [](uint8_t marker) { return CompiledScript({marker, 0}, {"TEXT"}, {{"L1", 1}}); };
  ASSERT_TRUE(game.Write("kv_scr.kyv", writers::BuildScriptArchive({{"A", script(1)}, {"B", script(9), 0x80000000u}})));
  ASSERT_TRUE(game.Write("kv_apnd3.kyv", BuildEngineArchive(writers::kKindAppend, {{"a", script(3), 30, 0}})));
  ASSERT_TRUE(game.Write("kv_apnd7.kyv", BuildEngineArchive(writers::kKindAppend, {{"A", script(7), 70, 0}})));
  // A picture named B comes first in append archive 8; its later script record is passed over.
  ASSERT_TRUE(game.Write("kv_apnd8.kyv", BuildEngineArchive(writers::kKindAppend,
      {{"B", Picture(), 0, 1}, {"B", script(8), 0, 0}, {"C", script(8), 0, -1}})));
  ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);

  CompiledScriptImage image;
  ASSERT_EQ(LoadScriptFromArchive("a", 0, image), 0);
  EXPECT_EQ(image.code[0], 7);
  EXPECT_EQ(Res.ReadFlagBase, 70);
  EXPECT_EQ(image.strings, std::vector<std::string>{"TEXT"});
  EXPECT_EQ(image.label_names, std::vector<std::string>{"L1"});
  EXPECT_EQ(image.label_offsets, std::vector<uint16_t>{1});

  ASSERT_EQ(LoadScriptFromArchive("b", 0, image), 0);
  EXPECT_EQ(image.code[0], 9);
  EXPECT_LT(Res.ReadFlagBase, 0);  // a base with its top bit set

  ASSERT_EQ(LoadScriptFromArchive("A", 2, image), 0);  // another slot keeps the base
  EXPECT_LT(Res.ReadFlagBase, 0);
  EXPECT_EQ(LoadScriptFromArchive("C", 0, image), 1);  // entry type 0xFF matches nothing
  EXPECT_EQ(LoadScriptFromArchive("D", 0, image), 1);
}

TEST(LoadScriptFromArchive, OversizedOrMalformedScriptsAreRefused) {
  GameFolder game;
  WriteRequired(game);
  std::vector<std::pair<std::string, uint16_t>> labels(257, {"L", 0});
  std::vector<uint8_t> cut = CompiledScript({1, 2, 3}, {"TEXT"});
  cut.pop_back();  // the pool text loses its NUL
  ASSERT_TRUE(game.Write("kv_scr.kyv", writers::BuildScriptArchive({
      {"FULL", CompiledScript(std::vector<uint8_t>(60000, 0), {}, std::vector<std::pair<std::string, uint16_t>>(256, {"L", 0}))},
      {"LONG", CompiledScript(std::vector<uint8_t>(60001, 0)), 5},
      {"LABELS", CompiledScript({0}, {}, labels), 6},
      {"CUT", cut, 7}})));
  ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);
  CompiledScriptImage image;
  ASSERT_EQ(LoadScriptFromArchive("FULL", 0, image), 0);
  EXPECT_EQ(image.code.size(), 60000u);
  const int32_t base = Res.ReadFlagBase;
  image.code = {42};
  for (const char* name : {"LONG", "LABELS", "CUT"}) {
    EXPECT_EQ(LoadScriptFromArchive(name, 0, image), kScriptUnreadable) << name;
    EXPECT_EQ(image.code, std::vector<uint8_t>{42}) << name;
    EXPECT_EQ(Res.ReadFlagBase, base) << name;
  }
}

// A script archive is read whole at start, and so are the scripts of an append archive, which
// come before it: an archive rebuilt while the game runs (put at the name as a new file,
// written over in place, or removed) leaves the run reading the scripts it started with, and
// the change is said once.
TEST(LoadScriptFromArchive, AnArchiveChangedWhileTheGameRunsIsReadAsItWasAtTheStart) {
  struct Case {
    const char* how;
    const char* said;
  };
  const Case cases[] = {
      {"replaced", " was replaced while the game runs: this run goes on with the scripts it "
                   "started with; a restart plays the new ones\n"},
      {"changed", " was changed while the game runs: this run goes on with the scripts it "
                  "started with; a restart plays the new ones\n"},
      {"removed", " was removed while the game runs: this run goes on with the scripts it "
                  "started with\n"},
  };
  for (const bool append : {false, true}) {
    const std::string file = append ? "kv_apnd1.kyv" : "kv_scr.kyv";
    // An archive of A and B; rebuilt, every entry elsewhere and a script the run's index does
    // not know.
    auto archive = [append](const std::vector<std::pair<std::string, std::vector<uint8_t>>>& scripts) {
      if (!append) {
        std::vector<writers::ScriptArchiveEntry> entries;
        for (const auto& [name, code] : scripts) entries.emplace_back(name, CompiledScript(code));
        return writers::BuildScriptArchive(entries);
      }
      std::vector<ArchiveEntry> entries = {{"PIC", Bytes({1}), 0, 1}};
      for (const auto& [name, code] : scripts) entries.push_back({name, CompiledScript(code), 0, 0});
      return BuildEngineArchive(writers::kKindAppend, entries);
    };
    const std::vector<uint8_t> rebuilt =
        archive({{"NEW", std::vector<uint8_t>(40, 9)}, {"B", {7, 7, 0}}, {"A", {6, 6, 0}}});
    for (const Case& c : cases) {
      GameFolder game;
      WriteRequired(game);
      ASSERT_TRUE(game.Write(file, archive({{"A", {1, 0}}, {"B", {2, 0}}})));
      ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);
      const std::string how = c.how;
      const std::string label = file + " " + how + " ";
      if (how == "replaced") {
        ASSERT_TRUE(game.Write(file, rebuilt));
      } else if (how == "changed") {  // as cp does: the same file, its inode kept
        std::ofstream out(game.Sub(file), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(rebuilt.data()), static_cast<std::streamsize>(rebuilt.size()));
        ASSERT_TRUE(out.good());
      } else {
        std::filesystem::remove(game.Sub(file));
      }
      ::testing::internal::CaptureStderr();
      CompiledScriptImage image;
      for (const auto& [name, first] : {std::pair{"A", 1}, std::pair{"B", 2}, std::pair{"A", 1}}) {
        EXPECT_EQ(LoadScriptFromArchive(name, 0, image), kScriptLoaded) << label << name;
        EXPECT_EQ(image.code, std::vector<uint8_t>({static_cast<uint8_t>(first), 0})) << label << name;
      }
      EXPECT_EQ(LoadScriptFromArchive("NEW", 0, image), kScriptMissing) << label;
      const std::string said = ::testing::internal::GetCapturedStderr();
      const std::string path = (append ? Res.AppendArchives[1] : Res.ScriptArchives[1]).path;
      EXPECT_EQ(said, "kyve: " + path + c.said) << label;
    }
  }
}

// A damaged script archive is named with what is wrong with it, for the message of a start
// whose start script cannot be found; a picture archive's damage is not a script's.
TEST(OpenArchives, DamagedScriptArchivesAreNamedWithTheirFault) {
  const std::vector<uint8_t> whole = writers::BuildScriptArchive(
      {{"A", CompiledScript({1, 0})}, {"_START", CompiledScript({2, 0})}});
  struct Case {
    const char* what;
    size_t keep;  // bytes of the archive kept
    const char* damage;
  };
  const Case cases[] = {
      {"cut in the last entry", whole.size() - 3,
       "kv_scr.kyv is damaged: 1 record reaches past the end of the file and is left out (_START)"},
      {"cut in the index", 30,
       "kv_scr.kyv is damaged: the file ends inside its index (2 records of 19 bytes, 30 bytes in the file)"},
      {"empty", 0, "kv_scr.kyv is damaged: the file ends inside its header (0 of 16 bytes)"},
      {"whole", whole.size(), ""},
  };
  for (const Case& c : cases) {
    GameFolder game;
    WriteRequired(game);
    ASSERT_TRUE(game.Write("kv_scr.kyv", std::vector<uint8_t>(whole.begin(), whole.begin() + c.keep)));
    ASSERT_TRUE(game.Write("kv_gra2.kyv", Bytes({'K', 'V', 0, '1'})));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(OpenArchivesIn(game.path(), ""), 0) << c.what;
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ScriptArchiveDamage(), c.damage) << c.what;
    CompiledScriptImage image;
    EXPECT_EQ(LoadScriptFromArchive("_start", 0, image), *c.damage ? kScriptMissing : kScriptLoaded) << c.what;
  }
  // A file far larger than any game's scripts is not taken into memory (a sparse file here).
  GameFolder game;
  WriteRequired(game);
  std::filesystem::resize_file(game.Sub("kv_scr.kyv"), (uintmax_t{1} << 30) + 1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(OpenArchivesIn(game.path(), ""), 0);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ScriptArchiveDamage(),
            "kv_scr.kyv is damaged: it is too large to be held as a script archive (1073741825 bytes)");
}

// A damaged sound archive (the effects', the voices', the music's) is named at start with its
// fault, as the picture and script archives are; the game still starts without it. A sound
// archive in good order says nothing.
TEST(OpenArchives, DamagedSoundArchivesAreNamedWithTheirFault) {
  std::vector<uint8_t> noise(300);
  uint32_t seed = 12345;
  for (uint8_t& b : noise) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  const std::vector<uint8_t> kit = writers::BuildKitArchive({{"BELL.ogg", std::vector<uint8_t>(64, 7)}});
  struct Archive {
    const char* file;
    std::vector<uint8_t> whole;
    const char* cut;  // what is said of it cut short by ten bytes
    const char* empty;
    const char* noise;  // the start of what is said of random bytes
  };
  const char* kit_cut = "its header block (";
  const char* kit_empty = "the file ends inside its header (0 of 24 bytes)";
  const char* kit_noise = "it is not a kit archive";
  const Archive archives[] = {
      {"kv_se.kyv", kit, kit_cut, kit_empty, kit_noise},
      {"kv_se3.kyv", kit, kit_cut, kit_empty, kit_noise},
      {"kv_cv.kyv", kit, kit_cut, kit_empty, kit_noise},
      {"kv_cv5.kyv", kit, kit_cut, kit_empty, kit_noise},
      {"kv_bgm.kyv", BuildEngineArchive('x', {{"M01", MusicTrack()}}),
       "1 record reaches past the end of the file and is left out (M01)",
       "the file ends inside its header (0 of 16 bytes)", "the file ends inside its index"},
      {"kv_ogm.kyv", BuildEngineArchive('x', {{"BGM01", MusicTrack()}}),
       "1 record reaches past the end of the file and is left out (BGM01)",
       "the file ends inside its header (0 of 16 bytes)", "the file ends inside its index"},
  };
  for (const Archive& a : archives) {
    const std::vector<uint8_t> cut(a.whole.begin(), a.whole.end() - 10);
    const std::pair<std::vector<uint8_t>, const char*> damages[] = {
        {a.whole, nullptr}, {cut, a.cut}, {{}, a.empty}, {noise, a.noise}};
    for (const auto& [bytes, said] : damages) {
      SCOPED_TRACE(std::string(a.file) + ", " + (said ? said : "whole"));
      GameFolder game;
      WriteRequired(game);
      ASSERT_TRUE(game.Write(a.file, bytes));
      ::testing::internal::CaptureStderr();
      EXPECT_EQ(OpenArchivesIn(game.path(), ""), 0);
      const std::string told = ::testing::internal::GetCapturedStderr();
      if (!said) {
        EXPECT_EQ(told, "");
        continue;
      }
      EXPECT_EQ(told.rfind("kyve: ", 0), 0u) << told;
      EXPECT_NE(told.find(std::string(a.file) + ": " + said), std::string::npos) << told;
      EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    }
  }
}

TEST(OpenArchives, TheMissingRequiredArchiveIsNamed) {
  GameFolder game;
  EXPECT_EQ(OpenArchivesIn(game.path(), ""), 1);
  EXPECT_EQ(MissingRequiredArchive(), "kv_scr.kyv");
  ASSERT_TRUE(game.Write("kv_scr.kyv", writers::BuildScriptArchive({{"_START", CompiledScript({0})}})));
  EXPECT_EQ(OpenArchivesIn(game.path(), ""), 1);
  EXPECT_EQ(MissingRequiredArchive(), "kv_gra.kyv");
  WriteRequired(game);
  EXPECT_EQ(OpenArchivesIn(game.path(), ""), 0);
  EXPECT_EQ(MissingRequiredArchive(), "");
}

TEST(ImageExists, SpecialNamesAndSearch) {
  GameFolder game;
  WriteRequired(game);
  ASSERT_TRUE(game.Write("kv_apnd2.kyv", BuildEngineArchive(writers::kKindAppend,
      {{"EV01", Picture(), 0, 1}, {"VOICE", Bytes({1}), 0, 2}})));
  ASSERT_EQ(OpenArchivesIn(game.path(), ""), 0);
  EXPECT_EQ(ImageExists(""), 0);
  EXPECT_EQ(ImageExists("S123"), 1);
  EXPECT_EQ(ImageExists("s0f0"), 1);
  EXPECT_EQ(ImageExists("S12"), 0);
  EXPECT_EQ(ImageExists("bg01"), 1);
  EXPECT_EQ(ImageExists("ev01"), 1);
  EXPECT_EQ(ImageExists("VOICE"), 0);  // an Ogg entry is no picture
  EXPECT_EQ(ImageExists("#AKA1"), 0);
  Res.SpriteRuleLines.items = {"#AKA1", "AK_B01"};
  Res.SpriteRulesBuilt = true;
  EXPECT_EQ(ImageExists("#AKA1"), 1);
}

TEST(ScriptArchiveWriter, WritesTheMaintenanceLayoutByteForByte) {
  // Two scripts "AB" (3 lines) and "C": record size 2 + 13 = 15, reserved and unset bytes 0.
  std::vector<uint8_t> ab = CompiledScript({0}, {}, {}, 3);
  std::vector<uint8_t> c = CompiledScript({0}, {}, {}, 4);
  std::vector<uint8_t> archive = writers::BuildScriptArchive({{"AB", ab}, {"C", c}});
  const std::vector<uint8_t> head = {'K', 'V', 'N', '0', 15, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_GE(archive.size(), 46u);
  EXPECT_EQ(std::vector<uint8_t>(archive.begin(), archive.begin() + 16), head);
  const uint32_t first = 16 + 2 * 15;
  // Record 0: "AB", its NUL on byte E - 13, Extra 0, Size 17, Offset after the index.
  const std::vector<uint8_t> record0 = {'A', 'B', 0, 0, 0, 0, 0, 17, 0, 0, 0, first, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(archive.begin() + 16, archive.begin() + 31), record0);
  // Record 1: name "C", Extra = 3 (the lines before it), Size 17, Offset after the first entry.
  const std::vector<uint8_t> record1 = {'C', 0, 0, 3, 0, 0, 0, 17, 0, 0, 0, first + 17, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(archive.begin() + 31, archive.begin() + 46), record1);
  EXPECT_EQ(archive, writers::BuildScriptArchive({{"AB", ab}, {"C", c}}));
}

// The test game's and the seed corpora's files are put in place as the engine writes its own:
// whole, and never through a link at the name (the link and the file it names stay as they
// are).
TEST(ArchiveWriter, WritesWholeFilesAndNeverThroughALink) {
  GameFolder game;
  ASSERT_TRUE(game.Write("kept.bin", Bytes({7})));
  std::filesystem::create_symlink(game.Sub("kept.bin"), game.Sub("kv_gra.kyv"));
  EXPECT_FALSE(writers::WriteEngineArchive(game.Sub("kv_gra.kyv"), writers::kKindPicture,
                                           {{"BG01", Bytes({1})}}));
  EXPECT_FALSE(game.Write("kv_gra.kyv", Bytes({1})));
  EXPECT_TRUE(std::filesystem::is_symlink(game.Sub("kv_gra.kyv")));
  EXPECT_EQ(std::filesystem::file_size(game.Sub("kept.bin")), 1u);
  ASSERT_TRUE(game.Write("kept.bin", Bytes({1, 2})));
  EXPECT_EQ(std::filesystem::file_size(game.Sub("kept.bin")), 2u);
  // no temporary
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(game.path()), {}), 2);
}

}  // namespace
}  // namespace resources
