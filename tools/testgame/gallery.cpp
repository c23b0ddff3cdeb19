// The gallery chapter's assets: the page pictures in their normal and selected looks with the
// labels of their buttons, the plate over locked entries, the digit strip of the percentage
// and four gallery pictures.
#include <initializer_list>
#include <vector>

#include "testgame_data.h"

namespace testgame {

namespace {

Picture Filled(int w, int h, uint32_t argb) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = argb & 0xFF;
      px[1] = (argb >> 8) & 0xFF;
      px[2] = (argb >> 16) & 0xFF;
      px[3] = static_cast<uint8_t>(argb >> 24);
    }
  return p;
}

// A page: a vertical ramp, so that a picture drawn in the wrong place shows.
Picture Page(uint8_t r, uint8_t b) {
  Picture p = Filled(800, 600, 0xFF000000);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = b;
      px[1] = static_cast<uint8_t>(y * 255 / 599);
      px[2] = r;
    }
  return p;
}

// The labels of the pages' buttons (as _view places them): the three pages at the top right,
// EXIT at the bottom right; PREV and NEXT beside it and the set buttons of the picture page; the
// music room's PREV, NEXT and two tracks at its entries.
const std::vector<Label> kPageButtons = {
    {700, 0, 100, 40, "ＣＧ", 18}, {700, 40, 100, 40, "回想", 18}, {700, 80, 100, 40, "音楽", 18},
    {700, 540, 100, 60, "戻る", 18},
};
const std::vector<Label> kSetButtons = {{50, 540, 100, 60, "１", 18}, {150, 540, 100, 60, "２", 18},
                                        {500, 540, 100, 60, "前へ", 18}, {600, 540, 100, 60, "次へ", 18}};
const std::vector<Label> kTracks = {{50, 100, 100, 75, "１曲目", 18}, {200, 100, 100, 75, "２曲目", 18},
                                    {500, 540, 100, 60, "前の曲", 18}, {600, 540, 100, 60, "次の曲", 18}};

// The entries of a picture page: a framed box under each (a locked one is covered by the plate).
Picture WithEntries(Picture p, std::initializer_list<Label> entries) {
  for (const Label& e : entries) {
    for (int y = e.top; y < e.top + e.height; ++y)
      for (int x = e.left; x < e.left + e.width; ++x) {
        const bool edge = x < e.left + 2 || y < e.top + 2 || x >= e.left + e.width - 2 || y >= e.top + e.height - 2;
        p.Set(x, y, edge ? 0xFFF0F0F0u : 0xFF506070u);
      }
    DrawLabel(p, e);
  }
  return p;
}

// A look with the buttons' labels, the title and the further labels of its page.
Picture Labelled(Picture p, const char* title, const std::vector<Label>& more) {
  DrawLabels(p, kPageButtons);
  DrawLabels(p, more);
  if (title != nullptr) DrawLabel(p, {50, 30, 400, 40, title, 24, Align::kLeft});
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

Picture Plate() {
  Picture p = Filled(100, 75, 0xC0303030);
  DrawLabel(p, {0, 0, 100, 75, "？", 32});
  return p;
}

}  // namespace

void AddGalleryAssets(TestGameData& data) {
  const writers::ArchiveEntry pictures[] = {
      Entry("GAL_PAGE", Labelled(WithEntries(Page(40, 90), {{50, 100, 100, 75, "１枚目", 18},
                                                            {200, 100, 100, 75, "２枚目", 18}}),
                                 "ＣＧ　その１", kSetButtons)),
      Entry("GAL_PAGE2", Labelled(WithEntries(Page(90, 40), {{50, 100, 100, 75, "３枚目", 18}}), "ＣＧ　その２",
                                  kSetButtons)),
      Entry("GAL_RECALL", Labelled(WithEntries(Page(60, 120), {{50, 100, 100, 75, "夕焼け", 18}}), "回想", {})),
      Entry("GAL_SEL", Labelled(Filled(800, 600, 0xFFE0C040), nullptr, kSetButtons)),
      Entry("GAL_MUSIC", Labelled(Page(120, 60), "音楽", kTracks)),
      Entry("GAL_MUSIC_SEL", Labelled(Filled(800, 600, 0xFFE0C040), nullptr, kTracks)),
      Entry("GAL_PLATE", Plate()),
      Entry("GAL_DIGITS", Digits()),
      Entry("GAL_CG01", Filled(800, 600, 0xFFC03030)),
      Entry("GAL_CG02", Filled(800, 600, 0xFF30C030)),
      Entry("GAL_CG03", Filled(800, 600, 0xFF3030C0)),
      Entry("GAL_CG04", Filled(800, 600, 0xFFC0C030)),
  };
  for (const writers::ArchiveEntry& e : pictures) data.pictures.push_back(e);
}

}  // namespace testgame
