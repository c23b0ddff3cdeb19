// SCROLL: the pan of a large picture in its own draw-and-present loop (no input or sound is
// serviced meanwhile; only the mouse buttons are read, to stop it) and its end view, which
// becomes the background graph.
#include "scene/scroll.h"

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/engine_vars.h"
#include "scene/picture_cache.h"
#include "scene/scene_state.h"
#include "scene/screen_hooks.h"
#include "scene/soft_image_ops.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"

namespace scene {

namespace {

constexpr int kDirections = 4;
constexpr int kSpeeds = 6;
// The window menu is greyed at this level while the scroll holds the engine.
constexpr int kMenuLevelScrolling = 3;

int ScreenW() { return core::g.Config.ScreenWidth; }
int ScreenH() { return core::g.Config.ScreenHeight; }

// Where the pan starts, how it moves, how far, and which part of the picture stays on screen.
struct ScrollPlan {
  int x0 = 0;
  int y0 = 0;
  int dx = 0;
  int dy = 0;
  int length = 0;
  int view_x = 0;  // the end view: source position and size copied to the screen's (0, 0)
  int view_y = 0;
  int view_w = 0;
  int view_h = 0;
};

// The sizes of the end views of directions 2 and 3 reach past the picture's edge; the copy cuts
// them there, so the screen receives the last screenful in the direction of the scroll.
ScrollPlan PlanScroll(int direction, int w, int h, int screen_w, int screen_h) {
  switch (direction) {
    case 0:
      return {0, screen_h - h, 0, 1, h - screen_h, 0, 0, screen_w, screen_h};
    case 1:
      return {screen_w - w, 0, 1, 0, w - screen_w, 0, 0, screen_w, screen_h};
    case 2:
      return {0, 0, 0, -1, h - screen_h, 0, h - screen_h, screen_w, h};
    default:
      return {0, 0, -1, 0, w - screen_w, w - screen_w, 0, w, screen_h};
  }
}

// The end view as a graph: whole rows of a picture as wide as the screen are the picture's own
// pixels (a vertical scroll); any other view is copied into a screen of its own, clear where
// the picture does not reach.
int EndViewGraph(const ScrollPlan& plan, int picture) {
  const int screen_w = ScreenW(), screen_h = ScreenH();
  if (plan.view_x == 0 && platform::GetSoftImageWidth(picture) == screen_w) {
    const int rows = platform::GraphFromSoftImageRows(picture, plan.view_y, screen_h);
    if (rows != -1) return rows;
  }
  const int screen = platform::NewArgbSoftImage(screen_w, screen_h);
  BlitSoftImageRect(screen, 0, 0, picture, plan.view_x, plan.view_y, plan.view_w, plan.view_h);
  const int graph = platform::GraphFromSoftImage(screen);
  platform::FreeSoftImage(screen);
  return graph;
}

// S860 holds the direction under a tag, told apart from the 0 of older saves and of scripts.
constexpr int32_t kScrollViewTag = 0x53430000;
constexpr int32_t kScrollViewDirection = 0xFF;

// The direction of the SCROLL whose end view is the background, or -1.
int ScrollViewDirection() {
  const int32_t view = SVar(script::kSScrollView);
  const int32_t direction = view & kScrollViewDirection;
  return (view & ~kScrollViewDirection) == kScrollViewTag && direction < kDirections ? direction : -1;
}

// The picture of the end view on screen and its plan; -1 when there is none.
int EndViewPicture(ScrollPlan* plan) {
  const int direction = ScrollViewDirection();
  const BackgroundLayer& bg = Scene.background;
  if (direction == -1 || bg.shownName.empty()) return -1;
  int32_t w = 0;
  int32_t h = 0;
  const int picture = LoadPicture(bg.shownName, &w, &h);
  *plan = PlanScroll(direction, w, h, ScreenW(), ScreenH());
  return picture;
}

void ReplaceBackgroundGraph(const ScrollPlan& plan, int picture) {
  platform::FreeGraph(Scene.background.graph);
  Scene.background.graph = EndViewGraph(plan, picture);
  // The graph no longer shows the remembered picture: the next background makes its own even
  // when the cache answers the same picture.
  Scene.background.soft = -1;
}

// The picture becomes the background, shown as its end view: the parts and the solid colour of
// the background before go, and its name is the picture's, so that a snapshot, a restore and a
// load show what the screen shows.
void ShowEndView(std::string_view name, int direction, const ScrollPlan& plan, int picture) {
  BackgroundLayer& bg = Scene.background;
  bg.BackgroundName = AnsiString(name);
  bg.shownName = bg.BackgroundName;
  bg.partCount = 0;
  LoadBackgroundPart({});
  platform::FreeSoftImage(bg.solidImage);
  bg.solidImage = -1;
  SetSVar(script::kSScrollView, kScrollViewTag | direction);
  ReplaceBackgroundGraph(plan, picture);
}

// The pan itself: the picture alone, opaque, one step a frame until the end or a mouse button.
void Pan(const ScrollPlan& plan, int graph, int step) {
  for (int p = 0; p < plan.length; p += step) {
    if (platform::GetMouseButtons() != 0) return;
    platform::ClearDrawTarget();
    platform::SetBlendMode(1, 255);
    platform::BlitGraph(platform::MouseOffset.x + plan.x0 + p * plan.dx,
                        platform::MouseOffset.y + plan.y0 + p * plan.dy, graph, 0);
    platform::PresentScreen();
  }
}

}  // namespace

void ScrollPicture(std::string_view name, int direction, int speed) {
  if (direction < 0 || direction >= kDirections || speed < 0 || speed >= kSpeeds) return;
  Screens.MarkCgSeen(name);
  int32_t w = 0;
  int32_t h = 0;
  const int picture = LoadPicture(name, &w, &h);
  if (picture == -1) return;
  const int graph = platform::GraphFromSoftImage(picture);
  script::Commands.UpdateWindowMenuItems(kMenuLevelScrolling);
  const ScrollPlan plan = PlanScroll(direction, w, h, ScreenW(), ScreenH());
  ShowEndView(name, direction, plan, picture);
  Pan(plan, graph, 1 << speed);
  platform::FreeGraph(graph);
  script::Commands.UpdateWindowMenuItems(0);
}

void ForgetScrollView() {
  // A value a script keeps in S860 is its own: only the engine's mark goes.
  if (ScrollViewDirection() != -1) SetSVar(script::kSScrollView, 0);
}

void ShowScrollEndView() {
  ScrollPlan plan;
  const int picture = EndViewPicture(&plan);
  if (picture != -1) ReplaceBackgroundGraph(plan, picture);
}

bool BlitScrollEndView(int target) {
  ScrollPlan plan;
  if (ScrollViewDirection() == -1) return false;
  const int picture = EndViewPicture(&plan);
  if (picture != -1)
    BlitSoftImageRect(target, 0, 0, picture, plan.view_x, plan.view_y, plan.view_w, plan.view_h);
  return true;
}

}  // namespace scene
