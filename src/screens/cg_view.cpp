// The CG view of a gallery picture entry: its seen pictures one per click, growing out of the
// entry's area, scrolled, fitted or zoomed by the marks on their names, composites included.
#include <algorithm>

#include "core/game_config.h"
#include "core/params.h"
#include "platform/kit.h"
#include "resources/picture_loader.h"
#include "resources/resources_state.h"
#include "scene/picture_cache.h"
#include "scene/soft_image_ops.h"
#include "screens/gallery_viewer.h"
#include "screens/graph_handles.h"

namespace screens {

namespace {

constexpr int kDirectionFitted = 6;
constexpr int kGrowSteps = 16;
constexpr int kHoldRounds = 500;

// The marks of the CG view, tested in this order: scroll directions 1-4, then fit modes 1-2.
struct CgMark {
  std::string_view text;
  int direction;
  int fit;
};
constexpr std::array<CgMark, 6> kViewMarks = {{{"\x81\xAA", 1, 0},
                                                {"\x81\xAB", 2, 0},
                                                {"\x81\xA8", 3, 0},
                                                {"\x81\xA9", 4, 0},
                                                {"\x81\xA0", 0, 1},
                                                {"\x81\x9D", 0, 2}}};

int32_t W() { return core::g.Config.ScreenWidth; }
int32_t H() { return core::g.Config.ScreenHeight; }

// Reads the marks into the direction and fit mode; the name comes back without any of the
// seven marks, so that "○" pictures are found in the registry as well.
AnsiString TakeMarks(std::string_view name, CgViewState& c) {
  c.fit = 0;
  for (const CgMark& m : kViewMarks) {
    if (!HasCgMark(name, m.text)) continue;
    if (m.direction != 0) c.direction = m.direction;
    if (m.fit != 0) c.fit = m.fit;
  }
  return RemoveCgMarks(name);
}

const AnsiString& OpenEntryValue() {
  return Viewer.sets[static_cast<size_t>(Viewer.ViewerSet)].entries[static_cast<size_t>(Viewer.cg.entry - 1)].value;
}

void FreeCgGraph() { FreeGraph(Viewer.cg.graph); }

// A composite "#NAME": the base picture of its background set lines with the next lines'
// layers blended on, each cut to the base.
int LoadComposite(std::string_view name) {
  const platform::StringList& rules = resources::Res.BgRuleLines;
  const int at = rules.IndexOf(name);
  if (at < 0) return 1;
  int32_t base = -1;
  int used = 0;
  for (int i = at + 1; i < rules.Count() && used < 3; ++i) {
    const AnsiString& line = rules.items[static_cast<size_t>(i)];
    if (!line.empty() && line[0] == '#') break;
    if (line.empty()) continue;
    ++used;
    const int32_t image = resources::LoadImage(core::GetParameter(line, 0));
    if (base == -1) {
      base = image;
      continue;
    }
    scene::BlendSoftImage(base, core::GetNumberParameter(line, 1), core::GetNumberParameter(line, 2), image);
    platform::FreeSoftImage(image);
  }
  if (base == -1) return 1;
  int w = 0, h = 0;
  platform::QuerySoftImageSize(base, &w, &h);
  Viewer.cg.w = w;
  Viewer.cg.h = h;
  Viewer.cg.graph = platform::GraphFromSoftImage(base);
  platform::FreeSoftImage(base);
  return Viewer.cg.graph == -1 ? 1 : 0;
}

void CloseWhenDone() {
  FreeCgGraph();
  Viewer.cg.CgViewOpen = 0;
  UpdateViewerHover();
}

// A scrolling picture by its phase; true when the click is done.
bool StepScroll(CgViewState& c, const AnsiString& name) {
  if (!IsCgSeen(name)) {
    ++c.CgPictureIndex;
    return false;
  }
  if (c.ScrollPhase == 0) {
    c.step = 0;
    LoadViewerPicture(name);
    c.ScrollPhase = 1;
    return true;
  }
  if (c.ScrollPhase == 1) {
    c.ScrollPhase = 2;
    return true;
  }
  c.ScrollPhase = 0;
  ++c.CgPictureIndex;
  return false;
}

bool ShowFitted(CgViewState& c, const AnsiString& name) {
  ++c.CgPictureIndex;
  if (LoadViewerPicture(name) != 0) return false;
  c.direction = kDirectionFitted;
  if (c.zoom == 0) {
    c.cx = c.w / 2;
    c.cy = c.h / 2;
    // A picture without width cannot be scaled to the screen: it stays at its own size.
    c.zoom = c.fit == 2 && c.w > 0 ? W() * 1000 / c.w : 1000;
  }
  if (c.fit == 1) c.zoom = 1000;
  return true;
}

struct Span {
  int32_t left, top, right, bottom;
};

Span ZoomSpan(const CgViewState& c) {
  const int64_t z = c.zoom;
  return {static_cast<int32_t>(W() / 2 - c.cx * z / 1000), static_cast<int32_t>(H() / 2 - c.cy * z / 1000),
          static_cast<int32_t>(W() / 2 + (c.w - c.cx) * z / 1000),
          static_cast<int32_t>(H() / 2 + (c.h - c.cy) * z / 1000)};
}

void DrawZoomed(CgViewState& c) {
  Span s = ZoomSpan(c);
  for (int round = 0; round < kHoldRounds; ++round) {
    s = ZoomSpan(c);
    if (s.left > 0) ++c.cx;
    else if (s.top > 0) ++c.cy;
    else if (s.right < W()) --c.cx;
    else if (s.bottom < H()) --c.cy;
    else break;
  }
  const platform::KitPoint o = platform::MouseOffset;
  platform::BlitGraphStretched(o.x + s.left, o.y + s.top, o.x + s.right, o.y + s.bottom, c.graph, 0);
}

void DrawGrowing(CgViewState& c) {
  if (c.CgViewOpen < kGrowSteps) ++c.CgViewOpen;
  const int64_t n = c.CgViewOpen;
  const ViewerRect& at = Viewer.entryPos[static_cast<size_t>(c.entry - 1)];
  const int64_t x = at.x1, y = at.y1, tw = Viewer.thumbW, th = Viewer.thumbH;
  const platform::KitPoint o = platform::MouseOffset;
  platform::BlitGraphStretched(o.x + static_cast<int32_t>(x * (16 - n) / 16), o.y + static_cast<int32_t>(y * (16 - n) / 16),
                               o.x + static_cast<int32_t>((W() - x - tw) * n / 16 + x + tw),
                               o.y + static_cast<int32_t>((H() - y - th) * n / 16 + y + th), c.graph, 0);
}

// The scroll position for the current step, clamped at the end; the end is reached in the
// direction the picture moves.
void ScrollPosition(CgViewState& c, int32_t* x, int32_t* y) {
  *x = 0;
  *y = 0;
  int32_t end = 0;
  bool reached = false;
  switch (c.direction) {
    case 1: *y = H() - c.h + 4 * c.step; end = 0; reached = *y >= end; if (reached) *y = end; break;
    case 2: *x = W() - c.w + 8 * c.step; end = 0; reached = *x >= end; if (reached) *x = end; break;
    case 3: *y = -4 * c.step; end = H() - c.h; reached = *y <= end; if (reached) *y = end; break;
    default: *x = -8 * c.step; end = W() - c.w; reached = *x <= end; if (reached) *x = end; break;
  }
  if (c.ScrollPhase == 2) {
    if (c.direction == 1 || c.direction == 3) *y = end;
    else *x = end;
    return;
  }
  if (reached) c.ScrollPhase = 2;
  ++c.step;
}

void BlitGraphOpaque(int32_t graph, int32_t x, int32_t y) {
  platform::BlitGraph(platform::MouseOffset.x + x, platform::MouseOffset.y + y, graph, 0);
}

void DrawScrolling(CgViewState& c) {
  if (c.ScrollPhase == 0) return;
  int32_t x = 0, y = 0;
  ScrollPosition(c, &x, &y);
  BlitGraphOpaque(c.graph, x, y);
}

}  // namespace

void OpenCgView(int32_t entry) {
  CgViewState& c = Viewer.cg;
  c.cx = c.cy = c.zoom = 0;
  c.ScrollPhase = 0;
  c.CgViewOpen = 1;
  c.entry = entry;
  if (Viewer.loop == 0) c.CgPictureIndex = Viewer.PictureFieldStart;
  ShowNextCgImage();
}

void CloseCgView() {
  FreeCgGraph();
  Viewer.cg.CgPictureIndex = Viewer.PictureFieldStart;
  Viewer.cg.CgViewOpen = 0;
  UpdateViewerHover();
}

void ShowNextCgImage() {
  CgViewState& c = Viewer.cg;
  if (c.entry < 1 || c.entry > kViewerEntries) return;
  const AnsiString& value = OpenEntryValue();
  if (Viewer.PictureFieldStart == 1 && c.CgPictureIndex == 0) c.CgPictureIndex = 1;
  // Every round moves on one field or one scroll phase, so the fields run out.
  for (;;) {
    const AnsiString field = c.CgPictureIndex < kEntryFields ? core::GetParameter(value, c.CgPictureIndex) : AnsiString();
    c.direction = 0;
    if (field.empty()) {
      if (Viewer.loop != 0) c.CgPictureIndex = Viewer.PictureFieldStart;
      else CloseWhenDone();
      return;
    }
    const AnsiString name = TakeMarks(field, c);
    if (c.direction != 0) {
      if (StepScroll(c, name)) return;
      continue;
    }
    if (c.fit != 0) {
      if (ShowFitted(c, name)) return;
      continue;
    }
    ++c.CgPictureIndex;
    if (LoadViewerPicture(name) == 0) return;
  }
}

int LoadViewerPicture(std::string_view name) {
  FreeCgGraph();
  if (name.empty() || !IsCgSeen(name)) return 1;
  if (name[0] == '#') return LoadComposite(name);
  int32_t w = 0, h = 0;
  const int soft = scene::LoadPicture(name, &w, &h);
  if (soft == -1) return 1;
  Viewer.cg.w = w;
  Viewer.cg.h = h;
  Viewer.cg.graph = platform::GraphFromSoftImage(soft);
  return Viewer.cg.graph == -1 ? 1 : 0;
}

void DrawCgView() {
  CgViewState& c = Viewer.cg;
  platform::SetBlendMode(0, 255);
  if (c.direction == 0) DrawGrowing(c);
  else if (c.direction == kDirectionFitted) DrawZoomed(c);
  else DrawScrolling(c);
  platform::SetBlendMode(1, 255);
}

}  // namespace screens
