// The credits roll (GameMode 7): script lines rendered once into small images that rise up the
// screen over two cross-fading background pictures, paced so that the script's next record
// runs when the roll is ready, and a fade-out that hands back to normal play.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ansi_string.h"
#include "script/command_handlers.h"

namespace screens {

constexpr int kStaffRollMaxSlots = 100;
constexpr int32_t kStaffRollStartY = 600;   // where every line enters, whatever the screen
constexpr int32_t kStaffRollFastSteps = 30;
constexpr int32_t kStaffRollFadeFrames = 256;

struct StaffRollSlot {
  int32_t image = -1;  // soft image; -1 for an empty slot (or a line stopped by the ending)
  int32_t graph = -1;
  int32_t x = 0;
  int32_t y = 0;
  int32_t alpha = 0;
};

struct StaffRollPicture {
  int32_t image = -1;  // the picture cache's soft image: never freed here
  int32_t graph = -1;
  int32_t alpha = 0;
};

struct StaffRollState {
  int32_t centerX = 0;
  int32_t lineHeight = 0;
  int32_t interval = 0;     // tenths of a millisecond between two script records
  int32_t accumulator = 0;
  int32_t fast = 0;
  int32_t ending = 0;       // 0, or the fade-out frame counted from 1
  int32_t hold = 0;
  int32_t slotCount = 0;    // N, the ring's size
  int32_t lastSlot = 0;
  std::array<StaffRollSlot, kStaffRollMaxSlots> slots{};
  std::array<StaffRollPicture, 2> pictures{};
  int32_t currentPicture = 0;
};
extern StaffRollState Roll;

// N for a screen height and a line height: a line height below 1 counts as 1, and the ring
// never grows past its room.
int32_t StaffRollSlotCount(int32_t screen_height, int32_t line_height);

void StartStaffRoll(int32_t x, int32_t speed, int32_t line_height);
void AddStaffRollLine(const platform::AnsiString& text);
void SetStaffRollPicture(const platform::AnsiString& name);
void HoldStaffRoll();
// Makes the line and picture graphs again after the graphics restore freed them all.
void RecreateStaffRollTextures();
void EndStaffRoll();
void TickStaffRoll();
void DrawStaffRoll();
void ClickStaffRoll(int buttons);

// The drawing in the composer's table and the credits commands in the interpreter's.
void RegisterExtraScreens();
void RegisterExtraCommands(script::CommandTable& table);

}  // namespace screens
