// The message window: system pictures, window types and their layout values, the tint, the
// nine-slice frame, the fade, and the window's drawing steps with the click-wait icon.
#include "scene/message_window.h"

#include <algorithm>

#include "core/game_config.h"
#include "platform/kit.h"
#include "resources/picture_loader.h"
#include "scene/engine_vars.h"
#include "scene/face.h"
#include "scene/message_text.h"
#include "scene/quick_buttons.h"
#include "scene/scene_state.h"
#include "scene/screen_hooks.h"
#include "scene/text_images.h"
#include "script/engine_variables.h"

namespace scene {

MessageWindowState Window;

namespace {

using script::kSWindowShown;
using script::kSWindowType;
using script::kGWindowTint;
using script::kGWindowOpacity;
constexpr int32_t kMissingPartsSize = 48;
constexpr int32_t kMissingChoiceWidth = 500;
constexpr int32_t kMissingChoiceHeight = 40;
constexpr int32_t kFrameCentreTile = 16;

using core::Cfg;
// Writes straight into the game description's values, so the derived column and row counts below
// replace whatever the description held for them.
void SetCfg(int n, int32_t v) { core::g.Config.Cfg[static_cast<size_t>(n)] = v; }

// A game description may hold 0 where a size is divided by: such a quotient counts as 0.
int32_t DivideOrZero(int32_t a, int32_t b) { return b == 0 ? 0 : a / b; }

// Frees the soft image the field holds before taking the new one, so each field keeps at most one
// image; storing -1 leaves the field empty.
void Replace(int32_t* soft, int32_t image) {
  platform::FreeSoftImage(*soft);
  *soft = image;
}

// The graph of a soft image made again (none for none).
void RemakeGraph(int32_t* graph, int32_t soft) {
  platform::FreeGraph(*graph);
  *graph = soft == -1 ? -1 : platform::GraphFromSoftImage(soft);
}

void LoadBacklogAndChoiceParts() {
  static constexpr const char* kBacklogNames[kBacklogParts] = {
      "sys_bl_bar", "sys_bl_cur", "sys_bl_up1", "sys_bl_up2",
      "sys_bl_down1", "sys_bl_down2", "sys_bl_vr1", "sys_bl_vr2"};
  for (int i = 0; i < kBacklogParts; ++i) {
    // Each backlog part is loaded by its fixed name into the slot of the same index; a missing
    // picture leaves -1 in that slot.
    Replace(&Window.BacklogPartImages[static_cast<size_t>(i)], resources::LoadImage(kBacklogNames[i]));
  }
  Replace(&Window.ChoiceFrameImage, resources::LoadImage("sys_sel"));
  // A missing "sys_sel" is replaced by a 500 x 40 frame built from the parts picture, which is why
  // LoadWindowPictures loads "win_parts" before calling this.
  if (Window.ChoiceFrameImage == -1) {
    Window.ChoiceFrameImage = MakeFrameImage(kMissingChoiceWidth, kMissingChoiceHeight);
  }
  // The hover picture has no replacement and stays -1 when missing.
  Replace(&Window.ChoiceFrameHoverImage, resources::LoadImage("sys_sel2"));
}

void LoadWindowPictures() {
  Replace(&Window.WindowPartsImage, resources::LoadImage("win_parts"));
  // Without "win_parts", a plain 48 x 48 ARGB picture filled with one colour takes its place, so
  // MakeFrameImage always has a source to cut from.
  if (Window.WindowPartsImage == -1) {
    Window.WindowPartsImage = platform::NewArgbSoftImage(kMissingPartsSize, kMissingPartsSize);
    platform::ClearSoftImageToColor(Window.WindowPartsImage, 64, 64, 64, 128);
  }
  // With no icon frames configured, no icon picture is loaded at all and the graph made below is
  // none.
  Replace(&Window.ClickIconImage,
          Cfg(core::kCfgClickIconFrames) > 0 ? resources::LoadImage("sys_clickw") : -1);
  RemakeGraph(&Window.ClickIconGraph, Window.ClickIconImage);
  int32_t w = 0;
  int32_t h = 0;
  platform::QuerySoftImageSize(Window.ClickIconImage, &w, &h);
  // The icon picture is a strip of equal frames side by side, for example 256 pixels wide with 8
  // frames gives 32-pixel frames; zero frames gives width 0.
  Window.ClickIconFrameWidth = DivideOrZero(w, Cfg(core::kCfgClickIconFrames));
  Window.ClickIconFrameHeight = h;
  Replace(&Window.NamePlateImage, resources::LoadImage("sys_np"));
  RemakeGraph(&Window.NamePlateGraph, Window.NamePlateImage);
  LoadBacklogAndChoiceParts();
  // The name picture is sized by the name plate values of the game description, replacing any
  // earlier one.
  Replace(&Message.NameImage, platform::NewArgbSoftImage(Cfg(core::kCfgNamePlateWidth),
                                                         Cfg(core::kCfgNamePlateHeight)));
}

// Column and row counts derived from the text areas when the game description asks for it.
void DeriveTextGrid() {
  if (Cfg(core::kCfgGridFromTextArea) == 0) return;
  // For example, a text width of 600 with pitch 24 gives 25 - 1 = 24 columns, and a text height of
  // 130 with pitch 30 gives 120 / 30 = 4 rows.
  SetCfg(core::kCfgColumns, DivideOrZero(Cfg(core::kCfgTextWidth), Cfg(core::kCfgPitchX)) - 1);
  SetCfg(core::kCfgRows, DivideOrZero(Cfg(core::kCfgTextHeight) - 10, Cfg(core::kCfgPitchY)));
  // The same derivation for window type 1, whose values sit at kCfgType1 past those of type 0.
  SetCfg(core::kCfgType1 + core::kCfgColumns,
         DivideOrZero(Cfg(core::kCfgType1 + core::kCfgTextWidth),
                      Cfg(core::kCfgType1 + core::kCfgPitchX)) - 1);
  SetCfg(core::kCfgType1 + core::kCfgRows,
         DivideOrZero(Cfg(core::kCfgType1 + core::kCfgTextHeight) - 10,
                      Cfg(core::kCfgType1 + core::kCfgPitchY)));
}

// Relies on the second value's engine variable directly following the first, as Y after X, height
// after width and rows after columns.
void SetPair(int s, int32_t a, int32_t b) {
  SetSVar(s, a);
  SetSVar(s + 1, b);
}

void SetLayout(int32_t type) {
  switch (type) {
    // Type 0 copies all six pairs from the game description, including the name plate position.
    case 0:
      SetPair(script::kSWindowX, Cfg(core::kCfgWindowX), Cfg(core::kCfgWindowY));
      SetPair(script::kSTextX, Cfg(core::kCfgTextX), Cfg(core::kCfgTextY));
      SetPair(script::kSTextWidth, Cfg(core::kCfgTextWidth), Cfg(core::kCfgTextHeight));
      SetPair(script::kSColumns, Cfg(core::kCfgColumns), Cfg(core::kCfgRows));
      SetPair(script::kSPitchX, Cfg(core::kCfgPitchX), Cfg(core::kCfgPitchY));
      SetPair(script::kSNamePlateX, Cfg(core::kCfgNamePlateX), Cfg(core::kCfgNamePlateY));
      break;
    case 1:
      // Full-screen text has its window origin at 0, 0 and leaves the name plate values as they
      // were.
      SetPair(script::kSWindowX, 0, 0);
      SetPair(script::kSTextX, Cfg(core::kCfgType1 + core::kCfgTextX),
              Cfg(core::kCfgType1 + core::kCfgTextY));
      SetPair(script::kSTextWidth, Cfg(core::kCfgType1 + core::kCfgTextWidth),
              Cfg(core::kCfgType1 + core::kCfgTextHeight));
      SetPair(script::kSColumns, Cfg(core::kCfgType1 + core::kCfgColumns),
              Cfg(core::kCfgType1 + core::kCfgRows));
      SetPair(script::kSPitchX, Cfg(core::kCfgType1 + core::kCfgPitchX),
              Cfg(core::kCfgType1 + core::kCfgPitchY));
      break;
    default:  // type 2: the rest came with CHG_TW
      SetPair(script::kSPitchX, Cfg(core::kCfgPitchX), Cfg(core::kCfgPitchY));
      break;
  }
}

void TakeWindowSize() {
  // Without a window picture the size set before stays in place.
  if (Window.WindowImage == -1) return;
  platform::QuerySoftImageSize(Window.WindowImage, &Window.WindowWidth, &Window.WindowHeight);
}

void LoadWindowPicturesOfType(int32_t type) {
  if (type == 0) {
    // The configured size is only a fallback; TakeWindowSize below replaces it with the size of
    // "sys_tw" when that picture loaded.
    Window.WindowWidth = Cfg(core::kCfgWindowWidth);
    Window.WindowHeight = Cfg(core::kCfgWindowHeight);
    // Passing 0 skips remaking the window graph here; SetWindowType remakes it once the pictures
    // of the type are in place.
    LoadWindowImage(0);
    Replace(&Window.WindowOverlayImage, resources::LoadImage("sys_tw2"));
    Replace(&Window.WindowFaceImage, resources::LoadImage("sys_tw_face"));
    RemakeGraph(&Window.WindowOverlayGraph, Window.WindowOverlayImage);
    RemakeGraph(&Window.WindowFaceGraph, Window.WindowFaceImage);
    TakeWindowSize();
    Window.WindowPitchX = Cfg(core::kCfgPitchX);
    Window.WindowPitchY = Cfg(core::kCfgPitchY);
  } else if (type == 1) {
    // Type 1 loads no picture: the window picture and its graph from before stay, and the drawing
    // steps skip them for this type.
    Window.WindowPitchX = Cfg(core::kCfgType1 + core::kCfgPitchX);
    Window.WindowPitchY = Cfg(core::kCfgType1 + core::kCfgPitchY);
  } else {
    Window.WindowPitchX = Cfg(core::kCfgPitchX);
    Window.WindowPitchY = Cfg(core::kCfgPitchY);
    // Type 2 takes the picture named in WindowPicture, which CHG_TW set, together with its size.
    Replace(&Window.WindowImage, resources::LoadImage(Window.WindowPicture));
    TakeWindowSize();
  }
}

// Copies a rectangle of the parts picture into the frame, cut to both.
void CopyPart(int32_t frame, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
  platform::CopySoftImageRect(sx, sy, w, h, Window.WindowPartsImage, frame, dx, dy);
}

// Alpha of the window and of its text in this frame; advances a running fade.
struct WindowAlphas {
  int32_t window;
  int32_t glyphs;
};

WindowAlphas StepWindowFade() {
  // The player's opacity setting, clamped to 0-255, scales the window picture but not the text.
  const int32_t setting = std::clamp(GVar(kGWindowOpacity), 0, 255);
  // With no fade running the window uses the plain setting and the text is opaque.
  if (Window.WindowFadeSteps == 0) return {setting, 255};
  Window.WindowLevel += Window.WindowFadeStep;
  if (--Window.WindowFadeSteps == 0) {
    // Integer steps fall short of the target, so the last step snaps to it, for example 31 steps
    // of 2114 reach 65534, not 65535.
    Window.WindowLevel = Window.WindowFadeTarget;
    // Only a fade in marks the window shown here; HideWindowFade already cleared the flag when its
    // fade out started.
    if (Window.WindowFadeTarget == kWindowLevelFull) SetSVar(kSWindowShown, 1);
  }
  const int32_t level = std::clamp(Window.WindowLevel, 0, kWindowLevelFull);
  // The level scales the setting, for example level 32768 with setting 200 gives 100 for the
  // window and 128 for the text.
  return {static_cast<int32_t>((static_cast<int64_t>(level) * setting) >> 16), level >> 8};
}

void DrawNamePlate(int32_t ox, int32_t oy, const WindowAlphas& alpha) {
  if (Message.NamePlateState == kPlateNone) return;
  // Sums are made in 64 bits and clamped when drawn, so large script offsets do not overflow.
  const int64_t wx = static_cast<int64_t>(ox) + SVar(script::kSWindowX);
  const int64_t wy = static_cast<int64_t>(oy) + SVar(script::kSWindowY);
  if (Cfg(core::kCfgNameWithoutPlate) == 0) {
    // The plate picture follows the opacity setting while the name on it follows the text alpha.
    platform::SetBlendMode(1, std::clamp(GVar(kGWindowOpacity), 0, 255));
    platform::BlitGraph(ClampPosition(wx + SVar(script::kSNamePlateX)),
                        ClampPosition(wy + SVar(script::kSNamePlateY)),
                        Window.NamePlateGraph, 1);
    platform::SetBlendMode(1, alpha.glyphs);
    platform::BlitGraph(ClampPosition(wx + SVar(script::kSNamePlateX) + Cfg(core::kCfgNameX)),
                        ClampPosition(wy + SVar(script::kSNamePlateY) + Cfg(core::kCfgNameY)),
                        Message.NameGraph, 1);
  } else {
    // Without a plate only the name is drawn, offset from the window origin, with whatever blend
    // mode is already set.
    platform::BlitGraph(ClampPosition(wx + Cfg(core::kCfgNameX)),
                        ClampPosition(wy + Cfg(core::kCfgNameY)),
                        Message.NameGraph, 1);
  }
}

}  // namespace

void LoadWindowParts() {
  LoadQuickButtons();
  LoadWindowPictures();
  // Setting the type to -1 first keeps the equality check in SetWindowType from skipping this
  // first selection of type 0.
  SetSVar(kSWindowType, -1);
  SetWindowType(0);
  EndMessagePage();
}

void SetWindowType(int32_t type) {
  // Selecting the current type again does nothing, so no picture is reloaded.
  if (type == SVar(kSWindowType)) return;
  // The grid is derived before SetLayout copies the column and row counts into the engine
  // variables.
  DeriveTextGrid();
  SetSVar(kSWindowType, type);
  // A type outside 0-2 is recorded in the engine variable, but changes nothing else.
  if (type < 0 || type > 2) return;
  SetLayout(type);
  LoadWindowPicturesOfType(type);
  if (type != 1) RemakeGraph(&Window.WindowGraph, Window.WindowImage);
  // The page image takes the text area size that SetLayout has just stored, so that call must come
  // first.
  Replace(&TextPage.PageImage,
          platform::NewArgbSoftImage(SVar(script::kSTextWidth), SVar(script::kSTextHeight)));
  TextPage.PageImageChanged = 1;
  EmptyWindowHook();
}

void LoadWindowImage(int32_t remake) {
  Replace(&Window.WindowImage, resources::LoadImage("sys_tw"));
  // A nonzero tint overwrites the blue, green and red bytes of every pixel with one colour and
  // keeps each pixel's alpha, so the window's shape stays while its colour becomes flat.
  if (GVar(kGWindowTint) != 0) {
    uint8_t* px = platform::GetSoftImagePixels(Window.WindowImage);
    int32_t w = 0;
    int32_t h = 0;
    platform::QuerySoftImageSize(Window.WindowImage, &w, &h);
    const int pitch = platform::GetSoftImagePitch(Window.WindowImage);
    const auto blue = static_cast<uint8_t>(GVar(script::kGWindowTintBlue));
    const auto green = static_cast<uint8_t>(GVar(script::kGWindowTintGreen));
    const auto red = static_cast<uint8_t>(GVar(script::kGWindowTintRed));
    for (int32_t y = 0; px != nullptr && y < h; ++y) {
      // Rows are stepped by the image pitch, which may be wider than four bytes per pixel.
      uint8_t* row = px + static_cast<ptrdiff_t>(y) * pitch;
      for (int32_t x = 0; x < w; ++x) {
        row[4 * x] = blue;
        row[4 * x + 1] = green;
        row[4 * x + 2] = red;
      }
    }
  }
  // Callers outside a type change pass a nonzero value so the tinted picture is drawn at once.
  if (remake != 0) RemakeGraph(&Window.WindowGraph, Window.WindowImage);
}

// Tiles step by a third of the parts picture, at least one pixel, so that a parts picture
// narrower or lower than 3 pixels still ends the loops.
int32_t MakeFrameImage(int32_t w, int32_t h) {
  const int32_t frame = platform::NewArgbSoftImage(w, h);
  int32_t pw = 0;
  int32_t ph = 0;
  // A frame that cannot be made, or a parts picture whose size is unknown, is returned as it
  // stands, with no parts copied.
  if (frame == -1 || platform::QuerySoftImageSize(Window.WindowPartsImage, &pw, &ph) != 0) return frame;
  // The parts picture is cut in thirds, for example 48 pixels gives a = 16 and right = 32.
  const int32_t a = pw / 3;
  const int32_t b = ph / 3;
  const int32_t step_x = std::max(a, 1);
  const int32_t step_y = std::max(b, 1);
  const int32_t right = 2 * pw / 3;
  const int32_t bottom = 2 * ph / 3;
  // The centre is filled first with 16 x 16 tiles, so the edges and corners copied later lie over
  // it.
  for (int32_t y = b; y < h - b; y += step_y) {
    for (int32_t x = a; x < w - a; x += step_x) CopyPart(frame, 8, 8, kFrameCentreTile, kFrameCentreTile, x, y);
  }
  for (int32_t x = a; x < w - a; x += step_x) {
    CopyPart(frame, a, 0, right, b, x, 0);
    CopyPart(frame, a, bottom, right, ph, x, h - b);
  }
  for (int32_t y = b; y < h - b; y += step_y) {
    CopyPart(frame, 0, b, a, bottom, 0, y);
    CopyPart(frame, right, b, pw - right, bottom, w - a, y);
  }
  // Corners come last so that they cover where the edge tiles overran.
  CopyPart(frame, 0, 0, a, b, 0, 0);
  CopyPart(frame, right, 0, pw - right, ph, w - a, 0);
  CopyPart(frame, 0, bottom, pw, ph - bottom, 0, h - b);
  CopyPart(frame, right, bottom, pw - right, ph - bottom, w - a, h - b);
  return frame;
}

void ShowWindowFade(int32_t n) {
  if (SVar(kSWindowShown) != 0) return;
  // For example, n = 500 with a refresh rate of 16 gives 31 steps.
  Window.WindowFadeSteps = n / RefreshRate();
  // Fewer than 2 steps, or a held skip, shows the window at once at full level.
  if (Window.WindowFadeSteps < 2 || core::g.SkipHeld != 0) {
    SetSVar(kSWindowShown, 1);
    Window.WindowLevel = kWindowLevelFull;
    Window.WindowFadeSteps = 0;
    return;
  }
  // The step starts from the present level, so a fade in begun during a fade out continues from
  // where that fade out stopped.
  Window.WindowFadeStep = (kWindowLevelFull - Window.WindowLevel) / Window.WindowFadeSteps;
  Window.WindowFadeTarget = kWindowLevelFull;
}

void HideWindowFade(int32_t n) {
  // Returns only when the window is hidden and still; a fade in still running (shown not yet set)
  // can be turned around.
  if (SVar(kSWindowShown) == 0 && Window.WindowFadeSteps == 0) return;
  Window.WindowFadeSteps = n / RefreshRate();
  // The flag is cleared at once; DrawMessageWindow keeps drawing while the fade steps remain.
  SetSVar(kSWindowShown, 0);
  if (Window.WindowFadeSteps < 2 || core::g.SkipHeld != 0) {
    Window.WindowLevel = 0;
    Window.WindowFadeSteps = 0;
    return;
  }
  // For example, from level 65535 over 31 steps the step is -2114, and the last step snaps to 0.
  Window.WindowFadeStep = -Window.WindowLevel / Window.WindowFadeSteps;
  Window.WindowFadeTarget = 0;
}

void DrawMessageWindow() {
  // The fade advances before the check below, because its last step of a fade in is what sets the
  // shown flag.
  const WindowAlphas alpha = StepWindowFade();
  if (SVar(kSWindowShown) == 0 && Window.WindowFadeSteps == 0) return;
  // The drawing origin comes from platform::MouseOffset, as in the other drawing steps.
  const platform::KitPoint o = platform::MouseOffset;
  const int32_t wx = ClampPosition(static_cast<int64_t>(o.x) + SVar(script::kSWindowX));
  const int32_t wy = ClampPosition(static_cast<int64_t>(o.y) + SVar(script::kSWindowY));
  // Window type 1 draws only the text and face, none of the window pictures.
  const bool full_screen_text = SVar(kSWindowType) == 1;
  platform::SetBlendMode(1, alpha.window);
  if (!full_screen_text) platform::BlitGraph(wx, wy, Window.WindowGraph, 1);
  platform::SetBlendMode(1, alpha.glyphs);
  DrawMessageGlyphs();
  const bool face_shown = Scene.face.shown != 0;
  // Faces are drawn with the scene's shake added to the origin.
  DrawFacePictures(o.x + Scene.shakeX, o.y + Scene.shakeY);
  // The face frame "sys_tw_face" goes over the face pictures only while a face is shown.
  if (face_shown && !full_screen_text) platform::BlitGraph(wx, wy, Window.WindowFaceGraph, 1);
  // The overlay "sys_tw2" lies over both text and faces.
  if (!full_screen_text) platform::BlitGraph(wx, wy, Window.WindowOverlayGraph, 1);
  DrawNamePlate(o.x, o.y, alpha);
  DrawQuickButtons(0);
  Screens.TitleDrawHook();
}

void DrawClickWaitIcon() {
  // The frame advances once every config entry 86 calls and wraps at the configured frame count.
  if (++Window.ClickIconCounter >= Cfg(86)) {
    Window.ClickIconCounter = 0;
    if (++Window.ClickIconFrame >= Cfg(core::kCfgClickIconFrames)) Window.ClickIconFrame = 0;
  }
  const platform::KitPoint o = platform::MouseOffset;
  // Window type 0 places the icon by fixed configured offsets; the other types use the icon
  // position in the engine variables.
  const bool window_picture = SVar(kSWindowType) == 0;
  const int64_t x = static_cast<int64_t>(o.x) + SVar(script::kSWindowX) +
                    (window_picture ? Cfg(87) : SVar(script::kSIconX));
  const int64_t y = static_cast<int64_t>(o.y) + SVar(script::kSWindowY) +
                    (window_picture ? Cfg(88) : SVar(script::kSIconY));
  // The source rectangle moves along the strip, for example frame 3 of 32-pixel frames starts at x
  // = 96.
  const int64_t src_x = static_cast<int64_t>(Window.ClickIconFrameWidth) * Window.ClickIconFrame;
  platform::BlitGraphRect(ClampPosition(x), ClampPosition(y), ClampPosition(src_x), 0,
                          Window.ClickIconFrameWidth,
                          Window.ClickIconFrameHeight, Window.ClickIconGraph, 1);
}

void DrawPanicScreen() {
  platform::BlitGraph(platform::MouseOffset.x, platform::MouseOffset.y, Window.PanicGraph, 0);
}

void EmptyWindowHook() {}

void ResetMessageWindow() {
  // Soft images are freed first, then graphs, then the quick buttons, before the whole state
  // returns to its defaults, with every handle set to -1.
  platform::FreeSoftImage(Window.WindowPartsImage);
  platform::FreeSoftImage(Window.ClickIconImage);
  platform::FreeSoftImage(Window.NamePlateImage);
  for (int32_t soft : Window.BacklogPartImages) platform::FreeSoftImage(soft);
  platform::FreeSoftImage(Window.ChoiceFrameImage);
  platform::FreeSoftImage(Window.ChoiceFrameHoverImage);
  platform::FreeSoftImage(Window.WindowImage);
  platform::FreeSoftImage(Window.WindowOverlayImage);
  platform::FreeSoftImage(Window.WindowFaceImage);
  for (int32_t graph : {Window.ClickIconGraph, Window.NamePlateGraph, Window.WindowOverlayGraph,
                        Window.WindowFaceGraph, Window.WindowGraph, Window.PanicGraph}) {
    platform::FreeGraph(graph);
  }
  FreeQuickButtons();
  Window = MessageWindowState{};
}

}  // namespace scene
