/*
 * Checks the mapping between SDL scancodes and DirectInput key codes in both directions. Unknown
 * or out-of-range input maps to 0, and no two scancodes share a code.
 */
#include "platform/keyboard_map.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <map>

namespace platform {
namespace {

TEST(KeyboardMap, TheEngineKeys) {
  struct Case {
    SDL_Scancode sdl;
    int dik;
  } cases[] = {{SDL_SCANCODE_ESCAPE, 1},    {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_W, 17},
               {SDL_SCANCODE_R, 19},        {SDL_SCANCODE_RETURN, 28},    {SDL_SCANCODE_LCTRL, 29},
               {SDL_SCANCODE_A, 30},        {SDL_SCANCODE_S, 31},         {SDL_SCANCODE_L, 38},
               {SDL_SCANCODE_LSHIFT, 42},   {SDL_SCANCODE_RSHIFT, 54},    {SDL_SCANCODE_SPACE, 57},
               {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157},   {SDL_SCANCODE_UP, 200},
               {SDL_SCANCODE_PAGEUP, 201},  {SDL_SCANCODE_DOWN, 208},     {SDL_SCANCODE_PAGEDOWN, 209},
               {SDL_SCANCODE_F1, 0x3B},     {SDL_SCANCODE_INTERNATIONAL3, 0x7D}};
  // Each pair must round-trip, so the two lookups must stay inverse to each other.
  for (const Case& c : cases) {
    EXPECT_EQ(DirectInputCodeFromSdl(c.sdl), c.dik) << c.sdl;
    EXPECT_EQ(SdlScancodeFromDirectInput(c.dik), c.sdl) << c.dik;
  }
  EXPECT_EQ(DirectInputCodeFromSdl(SDL_SCANCODE_UNKNOWN), 0);
  // Values outside the scancode range, below zero or at SDL_NUM_SCANCODES, give 0.
  EXPECT_EQ(DirectInputCodeFromSdl(-1), 0);
  EXPECT_EQ(DirectInputCodeFromSdl(SDL_NUM_SCANCODES), 0);
  EXPECT_EQ(SdlScancodeFromDirectInput(0), 0);
  // Codes run from 1 to 255, so 0 and 256 both give 0.
  EXPECT_EQ(SdlScancodeFromDirectInput(256), 0);
}

TEST(KeyboardMap, NoTwoKeysShareACode) {
  std::map<int, int> seen;
  // The loop starts at 1 to skip SDL_SCANCODE_UNKNOWN, which maps to 0.
  for (int sdl = 1; sdl < SDL_NUM_SCANCODES; ++sdl) {
    int dik = DirectInputCodeFromSdl(sdl);
    if (!dik) continue;
    EXPECT_LT(dik, 256);
    // emplace fails when a code has already been seen for another scancode, which flags a
    // duplicate.
    EXPECT_TRUE(seen.emplace(dik, sdl).second) << dik;
    EXPECT_EQ(SdlScancodeFromDirectInput(dik), sdl);
  }
  // More than 100 distinct keys must be mapped.
  EXPECT_GT(seen.size(), 100u);
}

}  // namespace
}  // namespace platform
