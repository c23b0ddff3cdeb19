// The save/load chapter's screen: its layout in the game description (two columns of five
// panels with thumbnails, four pages of which the third is the quick-save page and the last the
// automatic page, tabs and buttons, copy and move among them) and its pictures, each of its own
// colour so that a misplaced draw shows; every look carries the labels of the tabs and buttons
// at the same places, and the background the mode's name, how the buttons work and the panels'
// numbers on the page. The slot frames say that a slot is empty where a saved slot shows its
// thumbnail, which covers it.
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
      {171, 452}, {172, 6}, {core::kCfgSaveColumns, 2}, {core::kCfgSaveRows, 5},
      {core::kCfgSavePages, 4}, {core::kCfgAutoSavePage, 4}, {core::kCfgQuickSavePage, 3},
      {138, 780}, {139, 650}, {140, 880}, {141, 700}, {142, 900}, {143, 650}, {144, 1000}, {145, 700},
  };
  for (const auto& v : values) cfg[static_cast<size_t>(v[0])] = v[1];
}

// The buttons as the layout above places them: tabs of the pages 1, 2, the quick-save page and
// the automatic page; close, delete, copy, move, save mode and load mode.
const Label kButtons[] = {
    {100, 656, 60, 32, "１", 16},    {170, 656, 60, 32, "２", 16},   {240, 656, 60, 32, "Ｑ", 16},
    {310, 656, 60, 32, "自動", 16},  {1140, 650, 100, 50, "戻る", 20}, {1020, 650, 100, 50, "削除", 20},
    {780, 650, 100, 50, "コピー", 20}, {900, 650, 100, 50, "移動", 20},
    {1000, 20, 110, 36, "セーブ", 20}, {1130, 20, 110, 36, "ロード", 20},
};

// Panel i of a page (row by row, two columns) and its number beside it.
constexpr int kPanelX = 100, kPanelY = 100, kColumnStep = 600, kRowStep = 110, kPanelH = 100;
void DrawPanelNumbers(Picture& p) {
  static const char* const kNumbers[] = {"１", "２", "３", "４", "５", "６", "７", "８", "９", "１０"};
  for (int i = 0; i < 10; ++i) {
    const int x = kPanelX + (i % 2) * kColumnStep, y = kPanelY + (i / 2) * kRowStep;
    DrawLabel(p, {x - 60, y, 54, kPanelH, kNumbers[i], 20, Align::kRight});
  }
}

// A look of the screen: its colour, the buttons framed in a lighter one on the background
// (`title` set, with the panels' numbers and the hint), and the labels.
Picture Look(uint32_t colour, const char* title, const char* hint = nullptr) {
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
  if (title == nullptr) return p;
  DrawLabel(p, {100, 18, 300, 40, title, 28, Align::kLeft});
  DrawLabel(p, {100, 60, 1100, 34, hint, 14, Align::kLeft});
  DrawPanelNumbers(p);
  return p;
}

// A slot frame: the panel's box with the word for an empty slot where the thumbnail goes.
Picture SlotFrame(uint32_t fill, uint32_t frame, const char* empty) {
  Picture p = FramedBox(480, 100, fill, frame);
  DrawLabel(p, {14, 14, 128, 72, empty, 16});
  return p;
}

}  // namespace

void AddSaveLoadAssets(TestGameData& data) {
  SetSaveScreenLayout(data.description.config);
  const char* save_hint =
      "スロットを選ぶとセーブします。削除・コピー・移動は、ボタンを押してからスロットを選びます（右クリックで取り消し）";
  const char* load_hint =
      "データを選ぶとロードします。削除・コピー・移動は、ボタンを押してからスロットを選びます（右クリックで取り消し）";
  // The backgrounds are opaque: the message window of the game behind would show between the panels.
  data.pictures.push_back(Entry("SYS_SV1", Look(0xFF283850u, "セーブ", save_hint)));
  data.pictures.push_back(Entry("SYS_SV2", Look(0xFF4070B0u, nullptr)));
  data.pictures.push_back(Entry("SYS_SV_ON", Look(0xFF60A0E0u, nullptr)));
  data.pictures.push_back(Entry("SYS_LD1", Look(0xFF502838u, "ロード", load_hint)));
  data.pictures.push_back(Entry("SYS_LD2", Look(0xFFB07040u, nullptr)));
  data.pictures.push_back(Entry("SYS_LD_ON", Look(0xFFE09060u, nullptr)));
  data.pictures.push_back(Entry("SYS_SV3", SlotFrame(0x80202020u, 0xFF8090B0u, "空き")));
  data.pictures.push_back(Entry("SYS_SV4", SlotFrame(0xA0606060u, 0xFFFFFFFFu, "空き")));
  data.pictures.push_back(Entry("SYS_LD3", SlotFrame(0x80202020u, 0xFFB09080u, "データなし")));
  data.pictures.push_back(Entry("SYS_LD4", SlotFrame(0xA0606060u, 0xFFFFFFFFu, "データなし")));
  data.pictures.push_back(Entry("SYS_SV_LATEST", FramedBox(20, 20, 0xFFFFD040u, 0xFFFFD040u)));
}

}  // namespace testgame
