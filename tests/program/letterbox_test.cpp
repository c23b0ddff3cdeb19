// The played test game maximised on a desktop of another shape: the program tells the kit the
// game screen's size, so whatever is drawn in the letterbox bands stays unseen.
#include "program/testgame_fixture.h"
#include "screens/screen_modes.h"

namespace {

using namespace testgame;
namespace kt = platform::kit_testing;

TEST_F(TestGame, TheLetterboxBandsShowNothingDrawnInThem) {
  struct DesktopBack {
    ~DesktopBack() { kt::SetHeadlessDesktop(1920, 1080, 1040); }  // the kit's default desktop
  } desktop_back;
  kt::SetHeadlessDesktop(1280, 1024, 1000);
  ASSERT_TRUE(RunFrames(2));
  // a 1280 × 1024 display, the screen 152 rows down
  ASSERT_EQ(screens::SetScreenMode(core::kMaximised), 0);
  ASSERT_EQ(platform::MouseOffset.y, 152);
  ASSERT_TRUE(RunFrames(2));
  // As a picture taller than the screen, or rows laid out above and below it, would draw.
  platform::DrawRectangle(0, 0, kW, platform::GetBackBuffer().height, 0xFFFFFF, 1);
  platform::PresentScreen();
  std::vector<uint32_t> shown;
  int w = 0, h = 0;
  ASSERT_EQ(kt::ReadShownPicture(&shown, &w, &h), 0);
  ASSERT_EQ(h, 1024);  // at 1.0 times: bands of 152 rows
  auto white_pixels_in_row = [&](int y) {
    return std::count(shown.begin() + static_cast<ptrdiff_t>(y) * w, shown.begin() + static_cast<ptrdiff_t>(y + 1) * w,
                      0xFFFFFFFFu);
  };
  for (int y : {0, 151, 872, 1023}) EXPECT_EQ(white_pixels_in_row(y), 0) << y;
  for (int y : {152, 512, 871}) EXPECT_EQ(white_pixels_in_row(y), w) << y;
}

}  // namespace
