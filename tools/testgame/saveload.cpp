// The save/load chapter's screen: its layout in the game description (two columns of five
// panels with thumbnails, four pages of which the third is the quick-save page and the last the
// automatic page, tabs and
// buttons) and its pictures, each of its own colour so that a misplaced draw shows; every look
// carries the labels of the tabs and buttons at the same places, and the background the title.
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

// The buttons as the layout above places them: tabs of the pages 1, 2, the quick-save page and
// the automatic page; close, delete, save mode and load mode.
const Label kButtons[] = {
    {60, 520, 40, 24, "１", 14},   {110, 520, 40, 24, "２", 14},  {160, 520, 40, 24, "Ｑ", 14},
    {210, 520, 40, 24, "自動", 14}, {700, 540, 80, 40, "戻る", 18}, {600, 540, 80, 40, "削除", 18},
    {600, 10, 90, 30, "セーブ", 18}, {700, 10, 90, 30, "ロード", 18},
};

// A look of the screen: its colour, the buttons framed in a lighter one on the background
// (`title` set), and the labels.
Picture Look(uint32_t colour, const char* title) {
  Picture p = FramedBox(800, 600, colour, colour);
  for (const Label& b : kButtons) {
    if (title == nullptr) break;
    for (int y = b.top; y < b.top + b.height; ++y)
      for (int x = b.left; x < b.left + b.width; ++x) {
        const bool edge = x == b.left || y == b.top || x == b.left + b.width - 1 || y == b.top + b.height - 1;
        p.Set(x, y, edge ? 0xFFC0C8E0u : (colour | 0xE0000000u) + 0x202020u);
      }
  }
  for (const Label& b : kButtons) DrawLabel(p, b);
  if (title != nullptr) DrawLabel(p, {60, 18, 500, 32, title, 20, Align::kLeft});
  return p;
}

}  // namespace

void AddSaveLoadAssets(TestGameData& data) {
  SetSaveScreenLayout(data.description.config);
  const char* save = "セーブする場所を選んでください";
  const char* load = "ロードするデータを選んでください";
  data.pictures.push_back(Entry("SYS_SV1", Look(0xC0283850u, save)));
  data.pictures.push_back(Entry("SYS_SV2", Look(0xFF4070B0u, nullptr)));
  data.pictures.push_back(Entry("SYS_SV_ON", Look(0xFF60A0E0u, nullptr)));
  data.pictures.push_back(Entry("SYS_LD1", Look(0xC0502838u, load)));
  data.pictures.push_back(Entry("SYS_LD2", Look(0xFFB07040u, nullptr)));
  const struct {
    const char* name;
    int w, h;
    uint32_t colour;
  } pictures[] = {
      {"SYS_SV3", 300, 80, 0x80202020u}, {"SYS_SV4", 300, 80, 0xA0606060u}, {"SYS_SV_LATEST", 20, 20, 0xFFFFD040u},
  };
  for (const auto& p : pictures) data.pictures.push_back(Entry(p.name, FramedBox(p.w, p.h, p.colour, p.colour)));
}

}  // namespace testgame
