// make-testgame on the command line: --help answers with its usage and writes nothing, and an
// unknown option is refused before any folder is made; kyve-make on the test game's scripts.
#include "script/kyve_make_fixture.h"

namespace kyve_make_test {
namespace {

class MakeTestGame : public KyveMake {
 protected:
  void SetUp() override {
    KyveMake::SetUp();
    if (HasFatalFailure()) return;
    tool_ = tool_.parent_path() / "make-testgame";
    ASSERT_TRUE(fs::exists(tool_)) << tool_ << " is missing: build the make-testgame target";
  }
};

TEST_F(MakeTestGame, HelpShowsTheUsageAndUnknownOptionsAreRefused) {
  std::string output;
  EXPECT_EQ(RunIn(dir_.string(), "--help", output), 0);
  EXPECT_NE(output.find("usage: make-testgame"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(dir_ / "--help")) << "no game is written into a folder named --help";

  EXPECT_EQ(RunIn(dir_.string(), "--fast game", output), 2);
  EXPECT_NE(output.find("unknown option --fast"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(dir_ / "game"));
  EXPECT_EQ(RunIn(dir_.string(), "--bogus", output), 2);
  EXPECT_FALSE(fs::exists(dir_ / "--bogus"));
}

// The test game's own scripts are written as the README teaches: compiled with its game
// description, they give no warning.
TEST_F(KyveMake, TheTestGameCompilesWithoutAWarning) {
  const fs::path build = tool_.parent_path();
  fs::copy_file(build / "testgame" / "_CONFIG.KYV", dir_ / "_CONFIG.KYV");
  const fs::path list = build / "testgame-src" / "scripts.lst";
  ASSERT_TRUE(fs::exists(list)) << list << " is missing: build the testgame target";
  // The compiled files go beside the sources: a copy of them keeps the build's own untouched.
  fs::copy(list.parent_path(), dir_ / "src");
  std::string output;
  const std::string copied = (dir_ / "src" / "scripts.lst").string();
  EXPECT_EQ(Run("--all " + Dir() + " --list '" + copied + "'", output), 0) << output;
  EXPECT_EQ(output.find("warning"), std::string::npos) << output;
  EXPECT_TRUE(fs::exists(dir_ / "kv_scr.kyv"));
}

}  // namespace
}  // namespace kyve_make_test
