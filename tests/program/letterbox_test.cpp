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
  ASSERT_EQ(screens::SetScreenMode(2), 0);  // an 800 × 640 display, the screen 20 rows down
  ASSERT_EQ(platform::MouseOffset.y, 20);
  ASSERT_TRUE(RunFrames(2));
  // As a picture taller than the screen, or rows laid out below it, would draw.
  platform::DrawRectangle(0, 0, kW, kH + 40, 0xFFFFFF, 1);
  platform::PresentScreen();
  std::vector<uint32_t> shown;
  int w = 0, h = 0;
  ASSERT_EQ(kt::ReadShownPicture(&shown, &w, &h), 0);
  ASSERT_EQ(h, 1024);  // at 1.6 times: bands of 32 rows
  auto white_pixels_in_row = [&](int y) {
    return std::count(shown.begin() + static_cast<ptrdiff_t>(y) * w, shown.begin() + static_cast<ptrdiff_t>(y + 1) * w,
                      0xFFFFFFFFu);
  };
  for (int y : {0, 31, 993, 1023}) EXPECT_EQ(white_pixels_in_row(y), 0) << y;
  for (int y : {33, 512, 990}) EXPECT_EQ(white_pixels_in_row(y), w) << y;
}

}  // namespace
