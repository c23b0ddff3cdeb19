// make-testgame on the command line: --help answers with its usage and writes nothing, and an
// unknown option is refused before any folder is made.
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

}  // namespace
}  // namespace kyve_make_test
