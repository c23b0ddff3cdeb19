// kyve-make as a user runs it: what it prints and the exit status for sources that crashed it,
// failed without a word or were accepted silently. The program is found beside this test.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "resources/archive_index.h"
#include "script/record_maps.h"
#include "writers/game_description_writer.h"

#include "script/kyve_make_fixture.h"

namespace {

namespace fs = std::filesystem;
using kyve_make_test::KyveMake;

TEST_F(KyveMake, HelpSaysDefMustBeListed) {
  std::string output;
  EXPECT_EQ(Run("--help", output), 0);
  EXPECT_NE(output.find("_DEF.S must be listed with the other sources"), std::string::npos);
}

TEST_F(KyveMake, ABlankSplitCharacterBeforeTheCommandIsAnErrorNotACrash) {
  Write("_DEF.S", "defs\n");
  Write("A.S", std::string("\x40\x49\x46\x20\xf8\x20\xea\x40\x0a", 9));
  std::string output;
  EXPECT_EQ(Run(Dir(), output), 1) << output;
  EXPECT_NE(output.find("A.S:1: Syntax: "), std::string::npos) << output;
  EXPECT_NE(output.find("A.S:1: warning: Shift-JIS"), std::string::npos) << output;
}

TEST_F(KyveMake, AFailedScriptIsReportedByEveryRun) {
  Write("_DEF.S", "defs\n");
  Write("A.S", "=\n@NOSUCH\n");
  for (int run = 0; run < 2; ++run) {
    std::string output;
    EXPECT_EQ(Run(Dir(), output), 1) << output;
    EXPECT_NE(output.find("A.S:2: Syntax: NOSUCH"), std::string::npos) << output;
    EXPECT_NE(output.find("kv_scr.kyv: not written"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir_ / "A.CMP"));
    EXPECT_FALSE(fs::exists(dir_ / "kv_scr.kyv"));
  }
  Write("A.S", "=\n@STOP\n");
  std::string output;
  EXPECT_EQ(Run(Dir(), output), 0) << output;
  EXPECT_TRUE(fs::exists(dir_ / "kv_scr.kyv"));
}

// The record maps of the archive at `path`, which must read as a script archive of `scripts`.
std::vector<script::RecordMap> MapsOf(const fs::path& path, const std::vector<std::string>& scripts) {
  const auto bytes = platform::ReadWholeFile(path.string());
  EXPECT_TRUE(bytes);
  if (!bytes) return {};
  resources::ArchiveIndex index;
  EXPECT_TRUE(resources::ParseArchiveIndex(*bytes, bytes->size(), resources::ArchiveFamily::Script, index));
  EXPECT_EQ(index.names.items, scripts);
  std::vector<script::RecordMap> maps;
  std::string why;
  EXPECT_TRUE(script::ReadRecordMaps(resources::BytesAfterEntries(index, *bytes), maps, why)) << why;
  return maps;
}

// Each build puts after the archive's scripts the record maps from every earlier build to its
// own, read from the archive it replaces; the archive's index reads as before. Old maps that
// cannot be read are warned about, and the archive is written all the same.
TEST_F(KyveMake, EachBuildCarriesTheRecordMapsOfTheBuildsBefore) {
  Write("_DEF.S", "defs\n");
  Write("B.S", "@STOP\n");
  const std::vector<std::string> names = {"A", "B", "_DEF"};
  const fs::path archive = dir_ / "kv_scr.kyv";
  std::string output;
  const char* builds[] = {"!V1=1\nA page\n@STOP\n", "!V0=0\n!V1=1\nA page\n@STOP\n",
                          "!V0=0\n!V0=0\n!V1=1\nA page\n@STOP\n"};
  for (size_t n = 0; n < 3; ++n) {
    Write("A.S", builds[n]);
    ASSERT_EQ(Run((n == 2 ? "--all " : "") + Dir(), output), 0) << output;
    const std::vector<script::RecordMap> maps = MapsOf(archive, names);
    ASSERT_EQ(maps.size(), n) << n;  // one from each earlier build of A
    for (const script::RecordMap& map : maps) EXPECT_EQ(map.script, "A");
  }
  // Old maps that cannot be read: told, and the archive goes on without them.
  {
    std::ofstream(archive, std::ios::binary | std::ios::app) << 'x';
  }
  ASSERT_EQ(Run("--all " + Dir(), output), 0) << output;
  EXPECT_NE(output.find(archive.string() + ": warning: the record maps of the archive it "
                        "replaces are damaged (bytes follow the last record map): saves made "
                        "before this build are refused where their scripts changed"),
            std::string::npos)
      << output;
  EXPECT_TRUE(MapsOf(archive, names).empty());
}

// A SELECT without its { } block would hang the game on a page with no choices: the run names
// the header's line and writes nothing.
TEST_F(KyveMake, ASelectWithoutItsBlockIsAnError) {
  Write("_DEF.S", "defs\n");
  // A page line, then the header, and two items (はい, いいえ) with tab-indented lines.
  Write("A.S", "\x82\xA0\x82\xA2\n@SELECT\n<\x82\xCD\x82\xA2\n\tA\n<\x82\xA2\x82\xA2\x82\xA6\n\tB\n");
  std::string output;
  EXPECT_EQ(Run(Dir(), output), 1) << output;
  EXPECT_NE(output.find("A.S:2: "), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(dir_ / "kv_scr.kyv"));
}

// A story saved as UTF-8 gets one warning, in English, at its first such line; half a
// double-byte character is still told at its own line.
TEST_F(KyveMake, TextThatIsNotShiftJisIsWarnedAbout) {
  const std::string def = Write("_DEF.S", "defs\n");
  const std::string kon = "\xE3\x81\x93\xE3\x82\x93";  // こん in UTF-8
  const std::string source = Write("B.S", "=\n" + kon + "\n\x82\xA0\x82\n" + kon + "\n" + kon + "\n");
  std::string output;
  EXPECT_EQ(Run(Dir() + " '" + def + "' '" + source + "'", output), 0) << output;
  EXPECT_NE(output.find(source + ":2: warning: the file is saved as UTF-8, not Shift-JIS"),
            std::string::npos) << output;
  EXPECT_EQ(output.find("UTF-8"), output.rfind("UTF-8")) << output;
  EXPECT_NE(output.find(source + ":3: warning: Shift-JIS"), std::string::npos) << output;
  EXPECT_TRUE(fs::exists(dir_ / "kv_scr.kyv"));
}

TEST_F(KyveMake, AMissingSourceIsNamedAsMissing) {
  const std::string def = Write("_DEF.S", "defs\n");
  const std::string missing = (dir_ / "gone.S").string();
  std::string output;
  EXPECT_EQ(Run(Dir() + " '" + def + "' '" + missing + "'", output), 1) << output;
  EXPECT_NE(output.find(missing + ": no such file"), std::string::npos) << output;
}

// kyve-make never writes through a link nor replaces anything but a regular file: a link (to a
// file, to a missing name) or a folder at the archive's, a compiled file's or a compile
// record's name is reported, left alone, and the run exits 1; a link planted where a fixed
// temporary name once was is never opened. Incremental runs and --all alike.
TEST_F(KyveMake, NoOutputIsWrittenThroughALink) {
  struct Case { const char* at; const char* target; const char* args; int status; bool reported; };
  const Case cases[] = {
      {"kv_scr.kyv", "victim.rc", "", 1, true},   {"kv_scr.kyv", "made", "--all ", 1, true},
      {"kv_scr.kyv", "", "", 1, true},            {"A.CMP", "victim.rc", "", 1, true},
      {"A.CMP", "made", "--all ", 1, true},       {"A.CMP", "", "--all ", 1, true},
      {"A.CMP.tmp", "victim.rc", "--all ", 0, false}, {"A.CMP.tmp", "made", "", 0, false},
      {"A.DEP", "victim.rc", "", 1, true},        {"A.DEP", "made", "--all ", 1, true},
      {"A.DEP", "", "", 1, true},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.at) + " -> " + c.target + " " + c.args;
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write("_DEF.S", "defs\n");
    Write("A.S", "=\n@STOP\n");
    Write("victim.rc", "keep");
    const fs::path at = dir_ / c.at;
    if (*c.target) fs::create_symlink(dir_ / c.target, at);
    else fs::create_directory(at);
    const auto before = fs::symlink_status(at).type();
    std::string output;
    EXPECT_EQ(Run(c.args + Dir(), output), c.status) << label << "\n" << output;
    EXPECT_EQ(output.find(at.string() + ": not a regular file; left alone") != std::string::npos, c.reported)
        << label << "\n" << output;
    EXPECT_EQ(fs::symlink_status(at).type(), before) << label;
    EXPECT_EQ(platform::ReadWholeFile((dir_ / "victim.rc").string()), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}))
        << label;
    EXPECT_FALSE(fs::exists(dir_ / "made")) << label;
    // The archive is written only when every output could be.
    EXPECT_EQ(fs::is_regular_file(fs::symlink_status(dir_ / "kv_scr.kyv")), c.status == 0) << label;
    if (c.status == 0) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / "A.CMP"))) << label;
    }
  }
}

// A list without _DEF fails the same way whether the other scripts are up to date or all are
// compiled: each reports the missing _DEF, no archive is written and the old one stays.
TEST_F(KyveMake, ARunWithoutDefFailsEvenWhenEverythingIsUpToDate) {
  const std::string def = Write("_DEF.S", "defs\n");
  const std::string source = Write("A.S", "=\n@STOP\n");
  std::string output;
  ASSERT_EQ(Run(Dir() + " '" + def + "' '" + source + "'", output), 0) << output;
  const auto archive = platform::ReadWholeFile((dir_ / "kv_scr.kyv").string());
  ASSERT_TRUE(archive);
  for (const char* mode : {"", "--all "}) {
    EXPECT_EQ(Run(std::string(mode) + Dir() + " '" + source + "'", output), 1) << mode << output;
    EXPECT_NE(output.find("kyve-make: _DEF\xE3\x81\x8C\xE3\x81\xAA\xE3\x81\x84: _DEF.S, which "
                          "holds the global macros, must be given on the command line with the "
                          "other sources"),
              std::string::npos)
        << mode << output;
    EXPECT_EQ(platform::ReadWholeFile((dir_ / "kv_scr.kyv").string()), archive) << mode;
  }
}

// A list without _DEF.S is named as the list that lacks it, not as a script's fault.
TEST_F(KyveMake, AListWithoutDefIsNamed) {
  Write("_DEF.S", "defs\n");
  Write("A.S", "=\n@STOP\n");
  const std::string list = Write("scripts.lst", "A.S\n");
  std::string output;
  EXPECT_EQ(Run("--list '" + list + "' " + Dir(), output), 1) << output;
  EXPECT_NE(output.find(list + ": _DEF\xE3\x81\x8C\xE3\x81\xAA\xE3\x81\x84: _DEF.S, which holds "
                        "the global macros, must be listed with the other sources"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("A.S:"), std::string::npos) << output;
  EXPECT_EQ(output.find("A.S: "), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(dir_ / "kv_scr.kyv"));
}

// Without any source the run has nothing to pack: it says so, naming the folder or the list
// it read, exits 1 and leaves the working archive as it was.
TEST_F(KyveMake, NoSourcesIsAnErrorAndTheArchiveStays) {
  fs::create_directories(dir_ / "g" / "src");
  const std::string def = Write("g/src/_DEF.S", "defs\n");
  const std::string start = Write("g/src/_start.S", "=\n@STOP\n");
  const std::string game = "'" + (dir_ / "g").string() + "'";
  std::string output;
  ASSERT_EQ(Run(game + " '" + def + "' '" + start + "'", output), 0) << output;
  const auto archive = platform::ReadWholeFile((dir_ / "g" / "kv_scr.kyv").string());
  ASSERT_TRUE(archive);
  const std::string list = Write("g/src/comments.lst", "; nothing yet\n\n;_DEF.S\n");
  // _DEF.S alone holds macros only: its archive would not start the game either.
  const std::string def_only = Write("g/src/def.lst", "_DEF.S\n");
  struct Case { std::string args; std::string named; };
  const Case cases[] = {
      {game, (dir_ / "g").string() + ": no script sources"},
      {"--all " + game, (dir_ / "g").string() + ": no script sources"},
      {"--list '" + list + "' " + game, list + ": no script sources"},
      {"--list '" + def_only + "' " + game, def_only + ": no script sources"},
      {game + " '" + def + "'", "kyve-make: no script sources (.S files other than _DEF.S) given "
                                "on the command line"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args, output), 1) << c.args << "\n" << output;
    EXPECT_NE(output.find(c.named), std::string::npos) << c.args << "\n" << output;
    EXPECT_EQ(platform::ReadWholeFile((dir_ / "g" / "kv_scr.kyv").string()), archive) << c.args;
  }
}

// Puts the file times back as a copy that keeps them (cp -p, a checkout) may: each file an
// hour older than the compiled files, so no time says that anything changed.
void SetOldTimes(const fs::path& dir, std::initializer_list<const char*> names) {
  const auto then = fs::file_time_type::clock::now() - std::chrono::hours(3);
  for (const char* name : names) fs::last_write_time(dir / name, then);
}

// A macro changed in _DEF.S reaches every script that uses it, though _DEF.S was put back
// with a time older than every compiled file; unchanged, nothing is compiled again.
TEST_F(KyveMake, ADefinitionsChangeRecompilesTheScripts) {
  Write("_DEF.S", "defs\n#PLACE BG_NIGHT\n");
  Write("_start.S", "=\n@BG #PLACE,0\n");
  std::string output;
  ASSERT_EQ(Run(Dir(), output), 0) << output;
  Write("_DEF.S", "defs\n#PLACE BG_FOREST\n");
  SetOldTimes(dir_, {"_DEF.S", "_start.S"});
  ASSERT_EQ(Run(Dir(), output), 0) << output;
  // (_DEF's own compiled file holds its lines as text: the script's file is looked at.)
  const auto compiled = platform::ReadWholeFile((dir_ / "_start.CMP").string());
  const auto archive = platform::ReadWholeFile((dir_ / "kv_scr.kyv").string());
  ASSERT_TRUE(compiled && archive);
  const std::string script(compiled->begin(), compiled->end());
  EXPECT_NE(script.find("BG_FOREST"), std::string::npos);
  EXPECT_EQ(script.find("BG_NIGHT"), std::string::npos);
  EXPECT_NE(std::string(archive->begin(), archive->end()).find(script), std::string::npos);
  // Rebuilt, nothing is compiled again while nothing changes: the file is not even touched.
  SetOldTimes(dir_, {"_start.CMP"});
  const auto written = fs::last_write_time(dir_ / "_start.CMP");
  ASSERT_EQ(Run(Dir(), output), 0) << output;
  EXPECT_EQ(fs::last_write_time(dir_ / "_start.CMP"), written);
}

// The game description's modes change what is compiled: a description that is changed, put
// back with an old time or removed rebuilds every script, as --all does, though no file time
// says so.
TEST_F(KyveMake, AModeChangeInTheGameDescriptionRecompilesTheScripts) {
  Write("_DEF.S", "defs\n");
  Write("_start.S", "=\n\x81\x79\x88\xA8\x81\x7A\n\x82\xA0\n@STOP\n");  // 【葵】, あ
  std::string output;
  ASSERT_EQ(Run(Dir(), output), 0) << output;
  const auto plain = platform::ReadWholeFile((dir_ / "_start.CMP").string());
  writers::GameDescription description = writers::DefaultGameDescription();
  for (int mode : {core::kBracketsSpeaker, core::kBracketsWholeLine, -1}) {
    SCOPED_TRACE(mode);
    if (mode < 0) {
      fs::remove(dir_ / "_CONFIG.KYV");
    } else {
      description.config.Cfg[core::kCfgSpeakerBracketMode] = mode;
      ASSERT_TRUE(writers::WriteGameDescriptionFile(dir_.string(), description));
      SetOldTimes(dir_, {"_CONFIG.KYV"});
    }
    SetOldTimes(dir_, {"_DEF.S", "_start.S"});
    ASSERT_EQ(Run(Dir(), output), 0) << output;
    const auto rebuilt = platform::ReadWholeFile((dir_ / "_start.CMP").string());
    const auto archive = platform::ReadWholeFile((dir_ / "kv_scr.kyv").string());
    ASSERT_EQ(Run("--all " + Dir(), output), 0) << output;
    EXPECT_EQ(rebuilt != plain, mode >= 0);
    EXPECT_EQ(rebuilt, platform::ReadWholeFile((dir_ / "_start.CMP").string()));
    EXPECT_EQ(archive, platform::ReadWholeFile((dir_ / "kv_scr.kyv").string()));
  }
}

// Message text shows full-width characters only: a name marker whose name in _CONFIG.KYV
// holds half-width ones is warned about, once per name and file, at its first use in text.
// The default description's names show whole; a speaker plate shows any name.
TEST_F(KyveMake, ANameThatTextCannotShowIsWarnedAbout) {
  Write("_DEF.S", "defs\n");
  // ＄０ and $3 in text, ＄０ again, >$1 on the plate.
  const std::string source = Write(
      "A.S", "=\n\x81\x90\x82\x4F\x82\xA0\n$3\n\x82\xA0\x81\x90\x82\x4F\n>$1\n@STOP\n");
  writers::GameDescription description = writers::DefaultGameDescription();
  ASSERT_TRUE(writers::WriteGameDescriptionFile(dir_.string(), description));
  std::string output;
  ASSERT_EQ(Run(Dir(), output), 0) << output;
  EXPECT_EQ(output.find("warning"), std::string::npos) << output;
  const auto archive = platform::ReadWholeFile((dir_ / "kv_scr.kyv").string());

  description.config.DefaultNames = {"Taro", "Hana", "\x82\x60", "\x82\x60" "b"};  // Ａ, Ａb
  ASSERT_TRUE(writers::WriteGameDescriptionFile(dir_.string(), description));
  ASSERT_EQ(Run(Dir(), output), 0) << output;
  const std::string said[] = {
      source + ":2: warning: \xEF\xBC\x84\xEF\xBC\x90 in text is the name \"Taro\" of "
               "_CONFIG.KYV, which holds half-width characters: text shows only full-width ones, "
               "so it shows nothing (a speaker's plate shows it whole); write the name "
               "full-width\n",
      source + ":3: warning: $3 in text is the name \"\xEF\xBC\xA1" "b\" of _CONFIG.KYV, "
               "which holds half-width characters: text shows only full-width ones, so it shows "
               "\"\xEF\xBC\xA1\" (a speaker's plate shows it whole); write the name full-width\n",
  };
  EXPECT_EQ(output, said[0] + said[1]);
  // The names change no byte of the output.
  EXPECT_EQ(platform::ReadWholeFile((dir_ / "kv_scr.kyv").string()), archive);
}

// Warnings go to stderr as FILE:LINE: warning: message and change neither the exit status nor
// a byte of the output: the archive is the one that the same lines written plainly give.
TEST_F(KyveMake, WarningsChangeNoByteOfTheOutput) {
  Write("_DEF.S", "defs\n#FADE 300\n");
  const std::string source = Write("A.S", "=\n@SAVECTRL l\n@BG BG_ROOM,FADE\n@MUSIC 1,2\n@STOP\n");
  std::string output;
  ASSERT_EQ(Run("--all " + Dir(), output), 0) << output;
  for (const char* said : {":2: warning: @SAVECTRL argument 1", ":3: warning: @BG argument 2",
                           ":4: warning: @MUSIC reads no argument after its 1st"}) {
    EXPECT_NE(output.find(source + said), std::string::npos) << said << "\n" << output;
  }
  const auto warned = platform::ReadWholeFile((dir_ / "kv_scr.kyv").string());
  ASSERT_TRUE(warned);
  Write("A.S", "=\n@SAVECTRL 0\n@BG BG_ROOM,0\n@MUSIC 1\n@STOP\n");
  ASSERT_EQ(Run("--all " + Dir(), output), 0) << output;
  EXPECT_EQ(output.find("warning"), std::string::npos) << output;
  EXPECT_EQ(platform::ReadWholeFile((dir_ / "kv_scr.kyv").string()), warned);
}

// A _CONFIG.KYV that is there but is no game description the engine would read is an error:
// its modes would build another game's scripts. The archive stays as it was. A missing one
// keeps the default modes.
TEST_F(KyveMake, AnUnusableGameDescriptionIsAnError) {
  Write("_DEF.S", "defs\n");
  Write("A.S", "=\n@STOP\n");
  std::vector<uint8_t> random(2048);
  uint32_t seed = 12345;  // a fixed sequence: the same bytes on every run
  for (uint8_t& b : random) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  ASSERT_GT(random[524], 2);  // its message-wait mode is none
  struct Case {
    const char* what;
    std::string said;  // empty: none, the run succeeds
  };
  const Case cases[] = {
      {"missing", ""},
      {"a game description", ""},
      {"a FIFO", "not a regular file"},
      {"a folder", "not a regular file"},
      {"cut short", "1000 bytes, where a game description has 2048"},
      {"random bytes", "its message-wait mode is "},
      {"longer", "4096 bytes, where a game description has 2048"},
  };
  const fs::path config = dir_ / "_CONFIG.KYV";
  const fs::path archive = dir_ / "kv_scr.kyv";
  std::string output;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(config);
    fs::remove(archive);
    const std::string what = c.what;
    const std::vector<uint8_t> good =
        writers::WriteGameDescription(writers::DefaultGameDescription());
    if (what == "a game description") {
      platform::WriteFileAtomically(config.string(), good);
    } else if (what == "a FIFO") {
      ASSERT_EQ(mkfifo(config.c_str(), 0600), 0);
    } else if (what == "a folder") {
      fs::create_directory(config);
    } else if (what == "cut short") {
      platform::WriteFileAtomically(config.string(), std::span(good).first(1000));
    } else if (what == "random bytes") {
      platform::WriteFileAtomically(config.string(), random);
    } else if (what == "longer") {
      std::vector<uint8_t> longer = good;
      longer.resize(4096);
      platform::WriteFileAtomically(config.string(), longer);
    }
    const int status = Run("--all " + Dir(), output);
    if (c.said.empty()) {
      EXPECT_EQ(status, 0) << output;
      EXPECT_TRUE(fs::exists(archive));
      continue;
    }
    EXPECT_EQ(status, 1) << output;
    const std::string said = ": not a game description the engine can read (" + c.said;
    EXPECT_NE(output.find(config.string() + said), std::string::npos) << output;
    EXPECT_NE(output.find(archive.string() + " is left as it is"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(archive));
  }
}

// A file that cannot be written is said as a write failure, with the file and the cause: here
// a compiled file's name one past what the file system takes.
TEST_F(KyveMake, AWriteFailureSaysWhichFileAndWhy) {
  Write("_DEF.S", "defs\n");
  const std::string stem(NAME_MAX - 2, 'A');
  Write(stem + ".S", "=\n@STOP\n");
  std::string output;
  EXPECT_EQ(Run(Dir(), output), 1) << output;
  const std::string compiled = (dir_ / (stem + ".CMP")).string();
  const std::string said = compiled + ": write failed: " + std::strerror(ENAMETOOLONG);
  EXPECT_NE(output.find(said), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(dir_ / "kv_scr.kyv"));
}

// The game folder may be spelled relative (with "..") or absolute, from any current folder:
// the archive is written into that folder and nowhere else.
TEST_F(KyveMake, EverySpellingOfTheGameFolderNamesTheSameFolder) {
  fs::create_directories(dir_ / "g" / "src");
  const std::string src = (dir_ / "g" / "src").string();
  Write("g/src/_DEF.S", "defs\n");
  Write("g/src/_start.S", "=\n@STOP\n");
  struct Case { std::string from; std::string game; std::string sources; };
  const Case cases[] = {
      {src, "..", "_DEF.S _start.S"},
      {src, "../", "_DEF.S _start.S"},
      {src, "../../g", "_DEF.S _start.S"},
      {src, "'" + (dir_ / "g").string() + "'", "_DEF.S _start.S"},
      {dir_.string(), "g/src/..", "g/src/_DEF.S g/src/_start.S"},
      {dir_.string(), "./g", "--list g/src/../src/scripts.lst"},
  };
  Write("g/src/scripts.lst", "_DEF.S\n_start.S\n");
  for (const Case& c : cases) {
    fs::remove(dir_ / "g" / "kv_scr.kyv");
    std::string output;
    EXPECT_EQ(RunIn(c.from, "--all " + c.game + " " + c.sources, output), 0) << c.game << output;
    EXPECT_TRUE(fs::exists(dir_ / "g" / "kv_scr.kyv")) << c.game;
    EXPECT_FALSE(fs::exists(dir_ / "g" / "src" / "kv_scr.kyv")) << c.game;
    EXPECT_FALSE(fs::exists(dir_ / "kv_scr.kyv")) << c.game;
  }
  std::string output;
  EXPECT_EQ(RunIn(src, "--all ../missing _DEF.S", output), 2);
  EXPECT_NE(output.find("missing: not a folder"), std::string::npos) << output;
}

}  // namespace
