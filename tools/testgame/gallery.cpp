// The gallery chapter's assets: the page pictures in their normal, selected and hovered looks
// with the labels of their buttons (the current page's lit), the plate over locked entries, the
// digit strip of the percentage with its label and four gallery pictures.
#include <initializer_list>
#include <vector>

#include "testgame_data.h"

namespace testgame {

namespace {

constexpr int kW = 1280, kH = 720;

// A page: a vertical ramp, so that a picture drawn in the wrong place shows.
Picture Page(uint8_t r, uint8_t b) {
  Picture p = Solid(kW, kH, 0xFF000000);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = b;
      px[1] = static_cast<uint8_t>(y * 255 / (kH - 1));
      px[2] = r;
    }
  return p;
}

// The labels of the pages' buttons (as _view places them): the four pages at the top right,
// EXIT at the bottom right; PREV and NEXT beside it and the set buttons of the picture page; the
// music room's PREV, NEXT and two tracks at its entries.
const std::vector<Label> kPageButtons = {
    {1130, 0, 150, 40, "ＣＧ", 20}, {1130, 40, 150, 40, "回想", 20}, {1130, 80, 150, 40, "音楽", 20},
    {1130, 120, 150, 40, "キャラ", 20}, {1130, 640, 150, 80, "戻る", 20},
};
const std::vector<Label> kSetButtons = {{80, 640, 150, 80, "１", 20}, {230, 640, 150, 80, "２", 20},
                                        {830, 640, 150, 80, "前へ", 20}, {980, 640, 150, 80, "次へ", 20}};
const std::vector<Label> kTracks = {{80, 120, 160, 90, "１曲目", 20}, {300, 120, 160, 90, "２曲目", 20},
                                    {830, 640, 150, 80, "前の曲", 20}, {980, 640, 150, 80, "次の曲", 20}};
// The seen percentage: the digit strip draws three places from (1030, 20).
const std::vector<Label> kPercent = {{830, 20, 196, 24, "見た割合", 16, Align::kRight},
                                     {1080, 20, 30, 24, "％", 18, Align::kLeft}};

// A framed box with its label; the frame is `frame` (0xAARRGGBB), the inside `fill`.
void Box(Picture& p, const Label& e, uint32_t fill, uint32_t frame, int edge_width) {
  for (int y = e.top; y < e.top + e.height; ++y)
    for (int x = e.left; x < e.left + e.width; ++x) {
      const bool edge = x < e.left + edge_width || y < e.top + edge_width || x >= e.left + e.width - edge_width ||
                        y >= e.top + e.height - edge_width;
      p.Set(x, y, edge ? frame : fill);
    }
  DrawLabel(p, e);
}

// The entries of a picture page: a framed box under each (a locked one is covered by the plate).
Picture WithEntries(Picture p, std::initializer_list<Label> entries) {
  for (const Label& e : entries) Box(p, e, 0xFF506070u, 0xFFF0F0F0u, 2);
  return p;
}

// The hovered look of the same entries: a yellow frame round the box, its label kept.
// It stands on the lit look, which the buttons are cut from when hovered.
Picture Hovered(Picture p, std::initializer_list<Label> entries) {
  for (const Label& e : entries) Box(p, e, 0xFF707848u, 0xFFFFE040u, 5);
  return p;
}

// A look with the buttons' labels, the current page's button lit (`page`, from 0; -1 none), the
// title and the further labels of its page.
Picture Labelled(Picture p, int page, const char* title, const std::vector<Label>& more) {
  if (page >= 0) {
    Label tab = kPageButtons[static_cast<size_t>(page)];
    tab.colour = 0x302000u;
    Box(p, tab, 0xFFF0D060u, 0xFFFFFFFFu, 2);
  }
  for (size_t i = 0; i < kPageButtons.size(); ++i)
    if (static_cast<int>(i) != page) DrawLabel(p, kPageButtons[i]);
  DrawLabels(p, more);
  if (title != nullptr) DrawLabel(p, {80, 40, 600, 48, title, 32, Align::kLeft});
  return p;
}

// Digits 0-9 of 16 × 24 stacked on a dark grey of 20 + 20 × digit.
Picture Digits() {
  Picture p(16, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = px[1] = px[2] = static_cast<uint8_t>(20 + 4 * (y / 24));
      px[3] = 255;
    }
  for (int d = 0; d < 10; ++d) {
    const char digit[] = {static_cast<char>('0' + d), 0};
    DrawLabel(p, {0, 24 * d, 16, 24, digit, 18});
  }
  return p;
}

// The cover of a locked entry: opaque, so that the entry's own label does not show through.
Picture Plate() {
  Picture p = Solid(160, 90, 0xFF303030);
  DrawLabels(p, {{0, 8, 160, 50, "？", 40}, {0, 58, 160, 24, "まだ見ていません", 14}});
  return p;
}

}  // namespace

void AddGalleryAssets(TestGameData& data) {
  std::vector<Label> cg_page = kSetButtons;
  cg_page.insert(cg_page.end(), kPercent.begin(), kPercent.end());
  const std::initializer_list<Label> first = {{80, 120, 160, 90, "１枚目", 20}, {300, 120, 160, 90, "２枚目", 20}};
  const std::initializer_list<Label> second = {{80, 120, 160, 90, "３枚目", 20}};
  const std::initializer_list<Label> scenes = {{80, 120, 160, 90, "夕焼け", 20}};
  const Picture lit = Solid(kW, kH, 0xFFE0C040);
  const writers::ArchiveEntry pictures[] = {
      Entry("GAL_PAGE", Labelled(WithEntries(Page(40, 90), first), 0, "ＣＧ　その１", cg_page)),
      Entry("GAL_PAGE_ON", Labelled(Hovered(lit, first), -1, nullptr, kSetButtons)),
      Entry("GAL_PAGE2", Labelled(WithEntries(Page(90, 40), second), 0, "ＣＧ　その２", cg_page)),
      Entry("GAL_PAGE2_ON", Labelled(Hovered(lit, second), -1, nullptr, kSetButtons)),
      Entry("GAL_RECALL", Labelled(WithEntries(Page(60, 120), scenes), 1, "回想", {})),
      Entry("GAL_RECALL_ON", Labelled(Hovered(lit, scenes), -1, nullptr, {})),
      Entry("GAL_SEL", Labelled(lit, -1, nullptr, kSetButtons)),
      Entry("GAL_MUSIC", Labelled(Page(120, 60), 2, "音楽", kTracks)),
      Entry("GAL_MUSIC_SEL", Labelled(lit, -1, nullptr, kTracks)),
      Entry("GAL_PLATE", Plate()),
      Entry("GAL_DIGITS", Digits()),
      Entry("GAL_CG01", Solid(kW, kH, 0xFFC03030)),
      Entry("GAL_CG02", Solid(kW, kH, 0xFF30C030)),
      Entry("GAL_CG03", Solid(kW, kH, 0xFF3030C0)),
      Entry("GAL_CG04", Solid(kW, kH, 0xFFC0C030)),
  };
  for (const writers::ArchiveEntry& e : pictures) data.pictures.push_back(e);
}

}  // namespace testgame
