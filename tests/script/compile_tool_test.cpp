// kyve-make as a user runs it: what it prints and the exit status for sources that crashed it,
// failed without a word or were accepted silently. The program is found beside this test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

TEST_F(KyveMake, TextThatIsNotShiftJisIsWarnedAbout) {
  const std::string def = Write("_DEF.S", "defs\n");
  const std::string source = Write("B.S", "=\n\xE3\x81\x93\xE3\x82\x93\n\x82\xA0\x82\n");
  std::string output;
  EXPECT_EQ(Run(Dir() + " '" + def + "' '" + source + "'", output), 0) << output;
  EXPECT_NE(output.find(source + ":2: warning: Shift-JIS"), std::string::npos) << output;
  EXPECT_NE(output.find("(UTF-8"), std::string::npos) << output;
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
