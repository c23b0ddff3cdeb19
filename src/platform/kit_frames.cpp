// Frames: the presentation rate (a measured vertical blank near 60 or 50 Hz, else the clock at
// 60), the pacing of each frame by the vertical blank or by the clock, a simulated display for
// headless runs, and PresentScreen, which does not show an unchanged frame again.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_sdl.h"

namespace platform {

using kit_internal::KitState;
using kit_internal::State;
using kit_internal::Sdl;
using kit_internal::S;
using kit_internal::MakeTexture;
using kit_internal::ShowPicture;
using kit_internal::SetVsyncWait;
using kit_internal::NowNanoseconds;

// ----- Presentation clock --------------------------------------------------------------------

namespace {

bool Simulated() { return State().simulated_vsync_hz > 0.0; }

// A renderer made with vsync can wait for the vertical blank; the framebuffer path cannot.
bool VsyncAvailable() { return Simulated() ? S().renderer != nullptr : S().vsync_capable; }

}  // namespace

void kit_internal::SetVsyncWait(bool on) {
  Sdl& sdl = S();
  if (!VsyncAvailable()) {
    sdl.vsync_on = false;
  } else if (Simulated() || SDL_RenderSetVSync(sdl.renderer, on ? 1 : 0) == 0) {
    sdl.vsync_on = on;
  }
}

namespace {

uint64_t PresentationNs() { return Simulated() ? State().simulated_ns : NowNanoseconds(); }

void SleepUntilNs(uint64_t target) {
  if (Simulated()) {
    State().simulated_ns = std::max(State().simulated_ns, target);
    return;
  }
  uint64_t now = NowNanoseconds();
  if (target > now) std::this_thread::sleep_for(std::chrono::nanoseconds(target - now));
}

}  // namespace

// A simulated present returns at the next vertical blank of the simulated display.
void kit_internal::WaitSimulatedVblank() {
  KitState& s = State();
  if (!Simulated() || !S().vsync_on) return;
  const auto period = static_cast<uint64_t>(1e9 / s.simulated_vsync_hz);
  s.simulated_ns = (s.simulated_ns / period + 1) * period;
}

// ----- The presentation rate -----------------------------------------------------------------

namespace {

// Frames a second of the vertical-blank wait: the median interval of a few presents of the
// picture on screen, so that one late frame does not count.
double MeasureVsyncHz() {
  constexpr int kIntervals = 15;
  std::vector<uint64_t> intervals;
  ShowPicture(false);
  uint64_t last = PresentationNs();
  for (int i = 0; i < kIntervals; ++i) {
    ShowPicture(false);
    uint64_t now = PresentationNs();
    intervals.push_back(now - last);
    last = now;
  }
  std::nth_element(intervals.begin(), intervals.begin() + kIntervals / 2, intervals.end());
  uint64_t median = intervals[kIntervals / 2];
  return median ? 1e9 / static_cast<double>(median) : 0.0;
}

// The vertical blank paces the frames only at a rate the game's frame counts fit: near 60 Hz,
// or a television's 50 Hz. A faster display, or a virtual display whose wait comes at an odd
// rate, is paced by the clock at 60 with the wait switched off, and that is the rate reported.
void DecidePresentationRate() {
  KitState& s = State();
  s.rate_stale = false;
  s.vsync = false;
  s.presentation_rate = 60;
  s.quick_frames = 0;
  if (s.headless && !Simulated()) return;
  if (!VsyncAvailable()) return;
  SetVsyncWait(true);
  const double hz = MeasureVsyncHz();
  constexpr double kTolerance = 1.5;
  for (int rate : {60, 50}) {
    if (std::fabs(hz - rate) <= kTolerance) {
      s.vsync = true;
      s.presentation_rate = rate;
      return;
    }
  }
  SetVsyncWait(false);
}

}  // namespace

// ----- Frames --------------------------------------------------------------------------------

namespace {

// A fingerprint of a picture: four interleaved multiply-xor lanes over its 64-bit words.
// Each step is a bijection of the lane, so a frame that differs from the last in one word
// always differs in its fingerprint; unrelated frames collide with odds of 2^-64.
uint64_t PictureFingerprint(const uint32_t* pixels, size_t count) {
  constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;
  uint64_t lanes[4] = {1, 2, 3, 4};
  const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
  const size_t words = count / 2;
  size_t i = 0;
  for (; i + 4 <= words; i += 4) {
    for (size_t k = 0; k < 4; ++k) {
      uint64_t w;
      std::memcpy(&w, bytes + (i + k) * 8, 8);
      lanes[k] = (lanes[k] ^ w) * kOdd;
    }
  }
  for (; i < words; ++i) {
    uint64_t w;
    std::memcpy(&w, bytes + i * 8, 8);
    lanes[0] = (lanes[0] ^ w) * kOdd;
  }
  if (count % 2) lanes[1] = (lanes[1] ^ pixels[count - 1]) * kOdd;
  uint64_t h = count;
  for (uint64_t lane : lanes) h = (h ^ (lane >> 29) ^ lane) * kOdd;
  return h;
}

// A fingerprint of the back buffer last shown tells an unchanged frame; no copy of the screen
// is kept.
bool BackBufferChanged() {
  KitState& s = State();
  const uint64_t print = PictureFingerprint(s.back_buffer.data(), s.back_buffer.size());
  const bool changed = s.force_present || !s.fingerprint_valid || s.on_screen_width != s.display_width ||
                       s.on_screen_height != s.display_height || print != s.shown_fingerprint;
  if (!changed) return false;
  s.shown_fingerprint = print;
  s.fingerprint_valid = true;
  s.on_screen_width = s.display_width;
  s.on_screen_height = s.display_height;
  s.force_present = false;
  return true;
}

// The menu bar's picture, drawn again when its look changed (or the presentation was made
// anew); let go without a bar.
void FollowMenuBar(bool changed) {
  KitState& s = State();
  if (kit_internal::MenuBarHeightNow() == 0) {
    std::vector<uint32_t>().swap(s.menu_picture);
    return;
  }
  if (changed || s.menu_picture.empty()) kit_internal::ComposeMenuPicture(kit_internal::MenuPictureWidth());
}

// Waits for the next frame. A shown frame under vsync has waited already; it also watches that
// the wait keeps its rate (a window moved to a faster display). Any other frame sleeps to one
// period after the last; a headless run asked for goes on at once.
void PaceFrame(bool shown) {
  KitState& s = State();
  const uint64_t period = 1000000000ull / static_cast<uint64_t>(s.presentation_rate);
  uint64_t now = PresentationNs();
  const bool follows_shown = s.last_frame_shown && s.last_frame_ns != 0;
  s.last_frame_shown = shown;
  if (s.headless && !Simulated()) {
    s.last_frame_ns = now;
    return;
  }
  if (s.vsync && shown) {
    if (follows_shown && now - s.last_frame_ns < period * 3 / 4) {
      if (++s.quick_frames >= 30) {
        s.vsync = false;
        SetVsyncWait(false);
      }
    } else {
      s.quick_frames = 0;
    }
    s.last_frame_ns = now;
    return;
  }
  uint64_t target = s.last_frame_ns ? s.last_frame_ns + period : now;
  if (target > now && target - now < period * 2) {
    SleepUntilNs(target);
    now = target;
  }
  s.last_frame_ns = now;
}

}  // namespace

int GetDisplayRefreshRate() {
  KitState& s = State();
  if (!s.initialized) return 60;
  if (s.rate_stale) DecidePresentationRate();
  return s.presentation_rate;
}

int PresentScreen() {
  KitState& s = State();
  Sdl& sdl = S();
  kit_internal::ProcessEvents();
  ++s.presented_frames;
  if (!s.initialized || !(sdl.renderer || sdl.surface_path)) return -1;
  if (s.rate_stale) DecidePresentationRate();
  if (sdl.renderer && (!sdl.texture || sdl.texture_width != s.display_width || sdl.texture_height != s.display_height))
    MakeTexture();
  // A still screen is not shown again: the upload and the present are most of a frame's cost
  // while the story waits. With the back buffer unwritten and the bar unchanged since the last
  // frame, the back buffer is not even compared.
  const bool bar_changed = kit_internal::MenuBarLookChanged(kit_internal::MenuPictureWidth());
  const bool unwritten = s.on_screen_writes == s.frame_draws.writes;
  bool shown = false;
  if (s.force_present || bar_changed || !unwritten) {
    s.on_screen_writes = s.frame_draws.writes;
    FollowMenuBar(bar_changed || s.force_present);
    shown = BackBufferChanged() || bar_changed;
  }
  if (shown) {
    ShowPicture(true);
    ++s.shown_frames;
  }
  PaceFrame(shown);
  return 0;
}

// A kit started again in this process starts as the first did: its settings, drawing and input
// state and the picture's origin go back to their start values. What a test arranged for the
// whole process (the clock, the simulated display), why the last start failed, and the handle
// tables (whose generations keep a stale handle from naming a new object) stay.

}  // namespace platform
