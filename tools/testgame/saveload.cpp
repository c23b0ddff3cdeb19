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
      {111, 480}, {112, 100}, {113, 100}, {114, 90}, {115, 600}, {116, 110}, {117, 160}, {118, 10},
      {119, 60}, {120, 32}, {121, 100}, {122, 656}, {123, 70}, {124, 0},
      {125, 128}, {126, 72}, {127, 14}, {128, 14}, {129, 1},
      {130, 1140}, {131, 650}, {132, 1240}, {133, 700}, {134, 1020}, {135, 650}, {136, 1120}, {137, 700},
      {154, 1000}, {155, 20}, {156, 1110}, {157, 56}, {158, 1130}, {159, 20}, {160, 1240}, {161, 56},
      {171, 452}, {172, 6}, {176, 2}, {177, 5}, {178, 4}, {179, 4}, {180, 3},
  };
  for (const auto& v : values) cfg[static_cast<size_t>(v[0])] = v[1];
}

// The buttons as the layout above places them: tabs of the pages 1, 2, the quick-save page and
// the automatic page; close, delete, save mode and load mode.
const Label kButtons[] = {
    {100, 656, 60, 32, "１", 16},    {170, 656, 60, 32, "２", 16},   {240, 656, 60, 32, "Ｑ", 16},
    {310, 656, 60, 32, "自動", 16},  {1140, 650, 100, 50, "戻る", 20}, {1020, 650, 100, 50, "削除", 20},
    {1000, 20, 110, 36, "セーブ", 20}, {1130, 20, 110, 36, "ロード", 20},
};

// A look of the screen: its colour, the buttons framed in a lighter one on the background
// (`title` set), and the labels.
Picture Look(uint32_t colour, const char* title) {
  Picture p = FramedBox(1280, 720, colour, colour);
  for (const Label& b : kButtons) {
    if (title == nullptr) break;
    for (int y = b.top; y < b.top + b.height; ++y)
      for (int x = b.left; x < b.left + b.width; ++x) {
        const bool edge = x == b.left || y == b.top || x == b.left + b.width - 1 || y == b.top + b.height - 1;
        p.Set(x, y, edge ? 0xFFC0C8E0u : (colour | 0xE0000000u) + 0x202020u);
      }
  }
  for (const Label& b : kButtons) DrawLabel(p, b);
  if (title != nullptr) DrawLabel(p, {100, 22, 700, 36, title, 24, Align::kLeft});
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
      {"SYS_SV3", 480, 100, 0x80202020u}, {"SYS_SV4", 480, 100, 0xA0606060u}, {"SYS_SV_LATEST", 20, 20, 0xFFFFD040u},
  };
  for (const auto& p : pictures) data.pictures.push_back(Entry(p.name, FramedBox(p.w, p.h, p.colour, p.colour)));
}

}  // namespace testgame
