// The face picture: its composites from the character set, its anchors against the message
// window, and the room it takes from the text beside it.
#include "scene/face.h"

#include <algorithm>
#include <vector>

#include "core/game_config.h"
#include "core/params.h"
#include "platform/kit.h"
#include "resources/resources_state.h"
#include "scene/engine_vars.h"
#include "scene/message_window.h"
#include "scene/picture_cache.h"
#include "scene/scene_state.h"
#include "scene/transitions.h"
#include "scene/screen_hooks.h"
#include "scene/set_rules.h"
#include "script/engine_variables.h"

namespace scene {

namespace {

using platform::AnsiString;

constexpr int kFaceRuleLines = 2;  // the face and one part
// Far outside any screen, yet safe to add offsets to: draw positions are cut to this.


// FaceLayout: horizontal anchor, vertical anchor, base x, base y, the face narrows the text.
int32_t Layout(int i) { return core::g.Config.FaceLayout[static_cast<size_t>(i)]; }

// S190, the columns of a message line beside a face `face_width` pixels wide. A game
// description without a character pitch leaves the count alone.
void SetLineColumns(int32_t face_width) {
  const auto& cfg = core::g.Config.Cfg;
  if (cfg[core::kCfgPitchX] == 0) return;
  SetSVar(script::kSColumns,
          WrapInt32((int64_t{cfg[core::kCfgTextWidth]} - face_width) / cfg[core::kCfgPitchX] - 1));
}

// A picture of a set line or a script; an empty name would empty the picture cache.
int LoadFacePicture(const AnsiString& file, int32_t* width, int32_t* height) {
  return file.empty() ? -1 : LoadPicture(file, width, height);
}

// The pictures' names go with their graphs.
void FreeFaceGraphs(FaceLayer& f) {
  platform::FreeGraph(f.graph);
  platform::FreeGraph(f.partGraph);
  f.graph = -1;
  f.partGraph = -1;
  f.file.clear();
  f.partFile.clear();
}

// x by the horizontal anchor: left edge, centre or right edge at the base x; false for others.
bool AnchoredX(int32_t width, int32_t* x) {
  switch (Layout(0)) {
    case 0:
      *x = Layout(2);
      return true;
    case 1:
      *x = WrapInt32(int64_t{Layout(2)} - width / 2);
      return true;
    case 2:
      *x = WrapInt32(int64_t{Layout(2)} - width);
      return true;
    default:
      return false;
  }
}

// The face's own picture: its graph, and the room it takes from the text.
void TakeFacePicture(FaceLayer& f, const AnsiString& file, int soft, int32_t width) {
  f.file = file;
  f.graph = platform::GraphFromSoftImage(soft);
  if (Layout(4) != 0) {
    f.FaceTextShift = width;
    SetLineColumns(width);
  }
  f.shown = 1;
}

// A face whose picture is missing is taken away on every path, and the text gets its whole
// width back.
void DropMissingFace(FaceLayer& f) {
  f.FaceTextShift = 0;
  f.shown = 0;
  f.name.clear();
  SetLineColumns(0);
}

// False when the entry is not listed: the face stays hidden and no transition starts.
bool ShowCompositeFace(FaceLayer& f, const AnsiString& name) {
  std::vector<AnsiString> lines;
  if (!FindRuleEntry(resources::Res.SpriteRuleLines, name, kFaceRuleLines, &lines)) return false;
  const int64_t window_y = SVar(script::kSWindowY);
  const int64_t window_h = Window.WindowHeight;
  const int64_t base_y = Layout(3);
  for (size_t k = 1; k <= lines.size(); ++k) {
    const AnsiString& line = lines[k - 1];
    if (k == 2) {
      const SpritePart part = ParseSpritePart(line);
      int32_t w = 0;
      int32_t h = 0;
      f.partFile = part.file;
      f.partGraph = platform::GraphFromSoftImage(LoadFacePicture(part.file, &w, &h));
      f.shown = 2;
      f.partX = part.x;
      f.partY = part.y;
      continue;
    }
    int32_t w = 0;
    int32_t h = 0;
    const AnsiString file = core::GetParameter(line, 0);
    const int soft = LoadFacePicture(file, &w, &h);
    if (soft == -1) {
      DropMissingFace(f);
      continue;
    }
    const int64_t fx = core::GetNumberParameter(line, 1);
    const int64_t fy = core::GetNumberParameter(line, 2);
    if (AnchoredX(w, &f.x)) f.x = WrapInt32(f.x + fx);
    switch (Layout(1)) {
      case 0:
        f.y = WrapInt32(window_y - h + window_h + base_y + fy);
        break;
      case 1:
        f.y = WrapInt32(window_y + base_y - h / 2 + fy);
        break;
      case 2:
        f.y = WrapInt32(window_y + window_h - base_y + fy);
        break;
      default:
        break;
    }
    TakeFacePicture(f, file, soft, w);
  }
  return true;
}

// A plain face hangs from the window's bottom edge; with the vertical anchor 2 it is placed as
// a composite face is, base y above that edge.
void ShowPlainFace(FaceLayer& f, const AnsiString& name) {
  int32_t w = 0;
  int32_t h = 0;
  const int soft = LoadFacePicture(name, &w, &h);
  if (soft == -1) {
    DropMissingFace(f);
    return;
  }
  AnchoredX(w, &f.x);
  const int64_t bottom = int64_t{SVar(script::kSWindowY)} + Window.WindowHeight;
  switch (Layout(1)) {
    case 0:
      f.y = WrapInt32(bottom - h + Layout(3));
      break;
    case 1:
      f.y = WrapInt32(bottom + Layout(3));
      break;
    case 2:
      f.y = WrapInt32(bottom - Layout(3));
      break;
    default:
      break;
  }
  TakeFacePicture(f, name, soft, w);
}

}  // namespace

void ShowFace(std::string_view name, int effect) {
  FaceLayer& f = Scene.face;
  f.name = Screens.FilterCgName(name, 3);
  FreeFaceGraphs(f);
  if (f.name.empty()) {
    f.shown = 0;
    return;
  }
  const AnsiString shown = f.name;
  if (shown[0] == '#') {
    if (!ShowCompositeFace(f, shown)) return;
  } else {
    ShowPlainFace(f, shown);
  }
  if (effect >= 0) StartTransition(effect);
}

void HideFaceForReplay() {
  FaceLayer& f = Scene.face;
  f.shown = 0;
  f.name.clear();
  if (Layout(4) != 0) SetLineColumns(0);
  f.FaceTextShift = 0;
}

void DrawFacePictures(int32_t x, int32_t y) {
  const FaceLayer& f = Scene.face;
  if (f.shown == 0) return;
  const int64_t fx = int64_t{x} + f.x;
  const int64_t fy = int64_t{y} + f.y;
  platform::BlitGraph(ClampPosition(fx), ClampPosition(fy), f.graph, 1);
  if (f.partGraph != -1) platform::BlitGraph(ClampPosition(fx + f.partX),
                                             ClampPosition(fy + f.partY), f.partGraph, 1);
}

}  // namespace scene
