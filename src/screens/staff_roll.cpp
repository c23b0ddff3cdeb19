// The credits roll: its ring of line slots, the two background pictures, the per-frame tick
// that moves and fades them and paces the script, the drawing with the closing fade, and the
// credits commands.
#include "screens/staff_roll.h"

#include <algorithm>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/picture_cache.h"
#include "scene/screen_hooks.h"
#include "scene/text_images.h"
#include "screens/graph_handles.h"
#include "screens/graphics_restore.h"
#include "script/engine_variables.h"
#include "script/variables.h"
#include "sound/channels.h"

namespace screens {

StaffRollState Roll;

namespace {

using core::g;

constexpr int32_t kDefaultRefreshRate = 60;
constexpr int32_t kFadeBelowY = 128;
constexpr int32_t kCompletedFlag = 999;
constexpr int32_t kBgmFadeStep = 4;

using core::Cfg;

void EmptySlot(StaffRollSlot& slot) {
  FreeGraph(slot.graph);
  FreeSoftImage(slot.image);
}

void EmptyAllSlots() {
  for (StaffRollSlot& slot : Roll.slots) EmptySlot(slot);
}

// One tick's movement of a line: up a pixel unless held, fading in, fading out near the top.
void StepLine(StaffRollSlot& slot) {
  if (Roll.hold == 0) slot.y -= 1;
  if (slot.alpha < 255) slot.alpha += 2;
  if (slot.y < kFadeBelowY) slot.alpha = 2 * slot.y;
  if (slot.y < 1) EmptySlot(slot);
}

// The current picture fades in; once it is whole, the other one fades out.
void StepPictures() {
  StaffRollPicture& current = Roll.pictures[static_cast<size_t>(Roll.currentPicture)];
  StaffRollPicture& other = Roll.pictures[static_cast<size_t>(1 - Roll.currentPicture)];
  if (current.alpha < 255) {
    current.alpha += 1;
  } else if (other.alpha != 0) {
    other.alpha -= 1;
  }
}

void SubStep(int32_t step) {
  Roll.accumulator += step;
  for (StaffRollSlot& slot : Roll.slots) {
    if (slot.image != -1) StepLine(slot);
  }
  StepPictures();
  if (Roll.accumulator > Roll.interval) {
    g.StaffRollReady = 1;
    Roll.accumulator = 0;
  }
}

// Sub-steps this frame: thirty in fast mode (lag not added), else one plus the lag frames.
int32_t SubStepCount() {
  if (Roll.fast != 0 && Roll.ending == 0) return kStaffRollFastSteps;
  const int32_t count = 1 + std::max(g.LagFrames, 0);
  g.LagFrames = 0;
  return count;
}

// A display that reports no rate would divide by zero: it counts as 60 Hz.
int32_t StepPerSubStep() {
  const int32_t rate = script::GetS(script::kSRefreshRate);
  return 10000 / (rate > 0 ? rate : kDefaultRefreshRate);
}

void Blit(int32_t graph, int32_t x, int32_t y, int32_t alpha, int trans) {
  if (graph == -1) return;
  platform::SetBlendMode(1, std::clamp(alpha, 0, 255));
  platform::BlitGraph(platform::MouseOffset.x + x, platform::MouseOffset.y + y, graph, trans);
}

// After the last fade frame: the roll's graphs go, the scene is rebuilt, normal play resumes.
void FinishStaffRoll() {
  for (StaffRollPicture& picture : Roll.pictures) FreeGraph(picture.graph);
  EmptyAllSlots();
  script::Commands.ReloadSystemGraphics(0);
  RestoreGraphics(0);
  g.GameMode = core::kModeScript;
  script::SetS(script::kSMusicOnce, 0);
  Roll.ending = 0;
  g.InputWait = core::kWaitNone;
}

void CommandRollMode(uint8_t on, int16_t a, int16_t b, uint8_t c) {
  sound::StopVoice();
  if (on != 0) {
    StartStaffRoll(a, b, c);
  } else {
    EndStaffRoll();
  }
}

}  // namespace

int32_t StaffRollSlotCount(int32_t screen_height, int32_t line_height) {
  const int32_t count = screen_height / std::max(line_height, 1) + 10;
  return std::clamp(count, 1, kStaffRollMaxSlots);
}

void StartStaffRoll(int32_t x, int32_t speed, int32_t line_height) {
  Roll.lineHeight = line_height;
  Roll.centerX = x;
  Roll.interval = speed * 10;
  g.StaffRollReady = 1;
  Roll.lastSlot = 0;
  Roll.currentPicture = 0;
  Roll.accumulator = 0;
  Roll.slotCount = StaffRollSlotCount(g.Config.ScreenHeight, line_height);
  EmptyAllSlots();
  for (StaffRollPicture& picture : Roll.pictures) {
    FreeGraph(picture.graph);
    picture.image = -1;
  }
  g.GameMode = core::kModeCredits;
  script::SetS(script::kSMusicOnce, 1);
  Roll.fast = 0;
  Roll.ending = 0;
  Roll.hold = 0;
}

void AddStaffRollLine(const platform::AnsiString& text) {
  g.StaffRollReady = 0;
  if (Roll.ending != 0) return;
  Roll.lastSlot = Roll.lastSlot + 1 >= Roll.slotCount ? 0 : Roll.lastSlot + 1;
  StaffRollSlot& slot = Roll.slots[static_cast<size_t>(Roll.lastSlot)];
  EmptySlot(slot);
  if (text.empty()) return;
  const int64_t width = static_cast<int64_t>(text.size()) * Cfg(core::kCfgPitchX) / 2 + 20;
  slot.image = platform::NewArgbSoftImage(static_cast<int>(std::clamp<int64_t>(width, 1, INT32_MAX)),
                                          Roll.lineHeight);
  if (slot.image == -1) return;
  scene::DrawStringToImage(text, 0, 0, slot.image, Cfg(core::kCfgPitchX) - 2);
  slot.graph = platform::GraphFromSoftImage(slot.image);
  slot.y = kStaffRollStartY;
  slot.x = static_cast<int32_t>(Roll.centerX - width / 2);
  slot.alpha = 1;
}

void SetStaffRollPicture(const platform::AnsiString& name) {
  Roll.currentPicture = 1 - Roll.currentPicture;
  StaffRollPicture& picture = Roll.pictures[static_cast<size_t>(Roll.currentPicture)];
  int32_t width = 0;
  int32_t height = 0;
  picture.image = scene::LoadPicture(name, &width, &height);
  FreeGraph(picture.graph);
  if (picture.image != -1) picture.graph = platform::GraphFromSoftImage(picture.image);
  picture.alpha = 0;
}

void HoldStaffRoll() { Roll.hold = 1; }

// The graphics restore freed every graph: the lines and pictures are made again from the soft
// images they keep, so a mode switch in the middle of the roll loses nothing.
void RecreateStaffRollTextures() {
  for (StaffRollSlot& slot : Roll.slots)
    slot.graph = slot.image != -1 ? platform::GraphFromSoftImage(slot.image) : -1;
  for (StaffRollPicture& picture : Roll.pictures)
    picture.graph = picture.image != -1 ? platform::GraphFromSoftImage(picture.image) : -1;
}

void EndStaffRoll() {
  for (StaffRollPicture& picture : Roll.pictures) picture.image = -1;
  // The lines keep their graphs: still visible, but without a soft image they no longer move.
  for (StaffRollSlot& slot : Roll.slots) FreeSoftImage(slot.image);
  Roll.ending = 1;
  sound::FadeOutBgm(kBgmFadeStep);
}

void TickStaffRoll() {
  const int32_t step = StepPerSubStep();
  const int32_t count = SubStepCount();
  for (int32_t i = 0; i < count; ++i) SubStep(step);
  if (Roll.ending != 0) g.StaffRollReady = 0;
}

void DrawStaffRoll() {
  int32_t f = 256;
  if (Roll.ending != 0) {
    f = 256 - Roll.ending;
    Roll.ending += 1;
  }
  Blit(Roll.pictures[0].graph, 0, 0, f * Roll.pictures[0].alpha / 256, 0);
  Blit(Roll.pictures[1].graph, 0, 0, f * Roll.pictures[1].alpha / 256, 1);
  for (const StaffRollSlot& slot : Roll.slots) Blit(slot.graph, slot.x, slot.y, f * slot.alpha / 256, 1);
  platform::SetBlendMode(1, 255);
  if (Roll.ending != 0 && f <= 0) FinishStaffRoll();
}

void ClickStaffRoll(int) {
  if (script::TestEFlag(kCompletedFlag) != 0) Roll.fast = 1;
}

void RegisterExtraScreens() { scene::Screens.DrawStaffRoll = DrawStaffRoll; }

void RegisterExtraCommands(script::CommandTable& table) {
  table.AddStaffRollLine = AddStaffRollLine;
  table.HoldStaffRoll = HoldStaffRoll;
  table.SetStaffRollPicture = SetStaffRollPicture;
  table.CommandRollMode = CommandRollMode;
}

}  // namespace screens
