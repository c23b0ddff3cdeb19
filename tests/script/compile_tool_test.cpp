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

}  // namespace
