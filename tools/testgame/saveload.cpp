// The save/load chapter's screen: its layout in the game description (two columns of five
// panels with thumbnails, four pages of which the third is the quick-save page and the last the
// automatic page, tabs and
// buttons) and its pictures, each of its own colour so that a misplaced draw shows.
#include "testgame/testgame_data.h"

namespace testgame {

namespace {

void SetSaveScreenLayout(core::GameConfig& c) {
  auto& cfg = c.Cfg;
  const int32_t values[][2] = {
      {111, 300}, {112, 80}, {113, 60}, {114, 60}, {115, 340}, {116, 90}, {117, 100}, {118, 4},
      {119, 40}, {120, 24}, {121, 60}, {122, 520}, {123, 50}, {124, 0},
      {125, 80}, {126, 45}, {127, 10}, {128, 20}, {129, 1},
      {130, 700}, {131, 540}, {132, 780}, {133, 580}, {134, 600}, {135, 540}, {136, 680}, {137, 580},
      {154, 600}, {155, 10}, {156, 690}, {157, 40}, {158, 700}, {159, 10}, {160, 790}, {161, 40},
      {171, 276}, {172, 4}, {176, 2}, {177, 5}, {178, 4}, {179, 4}, {180, 3},
  };
  for (const auto& v : values) cfg[static_cast<size_t>(v[0])] = v[1];
}

}  // namespace

void AddSaveLoadAssets(TestGameData& data) {
  SetSaveScreenLayout(data.description.config);
  const struct {
    const char* name;
    int w, h;
    uint32_t colour;
  } pictures[] = {
      {"SYS_SV1", 800, 600, 0xC0283850u}, {"SYS_SV2", 800, 600, 0xFF4070B0u},
      {"SYS_SV_ON", 800, 600, 0xFF60A0E0u}, {"SYS_LD1", 800, 600, 0xC0502838u},
      {"SYS_LD2", 800, 600, 0xFFB07040u}, {"SYS_SV3", 300, 80, 0x80202020u},
      {"SYS_SV4", 300, 80, 0xA0606060u}, {"SYS_SV_LATEST", 20, 20, 0xFFFFD040u},
  };
  for (const auto& p : pictures) data.pictures.push_back(Entry(p.name, FramedBox(p.w, p.h, p.colour, p.colour)));
}

}  // namespace testgame
