// The test game started a second time in one process: after a first run left a zoom, a shake,
// an open message page and a typed story behind, the second start composes the same frames as
// the first did.
#include "program/testgame_fixture.h"

namespace testgame {
namespace {

// The first frames of a start: the story typed into the window, then the picture chapter.
std::vector<Frame> FirstFrames() {
  std::vector<Frame> frames;
  for (int n = 0; n < 90; ++n) {
    if (!program::RunFrameLoopOnce()) return frames;
    frames.push_back(Screen());
  }
  if (script::LoadScript("PICTURES", 0) != 0) return frames;
  for (int n = 0; n < 40; ++n) {
    if (!program::RunFrameLoopOnce()) return frames;
    frames.push_back(Screen());
  }
  return frames;
}

TEST_F(TestGame, ASecondStartInOneProcessComposesAsTheFirst) {
  const std::vector<Frame> first = FirstFrames();
  ASSERT_EQ(first.size(), 130u);
  // The first run goes on into the zoomed and shaken picture, then ends as the program ends.
  ASSERT_TRUE(RunFrames(505));
  platform::LibraryShutdown();
  StartGame();
  const std::vector<Frame> second = FirstFrames();
  ASSERT_EQ(second.size(), first.size());
  for (size_t n = 0; n < first.size(); ++n) {
    ASSERT_EQ(Differences(second[n], first[n]), 0) << "frame " << n + 1;
  }
}

}  // namespace
}  // namespace testgame
