// The keyboard table: SDL scancodes to the DirectInput scan codes that the engine's key
// snapshot is indexed by (Esc 1, Enter 28, Ctrl 29, Shift 42, Up 200, ...).
#pragma once

namespace platform {

// The DirectInput scan code of an SDL scancode, or 0 for a key without one.
int DirectInputCodeFromSdl(int sdl_scancode);
// The SDL scancode of a DirectInput scan code, or 0 (SDL_SCANCODE_UNKNOWN).
int SdlScancodeFromDirectInput(int dik);

// DirectInput scan codes the engine names.
namespace dik {
constexpr int kEscape = 0x01;
constexpr int kBackspace = 0x0E;
constexpr int kW = 0x11;
constexpr int kR = 0x13;
constexpr int kReturn = 0x1C;
constexpr int kLeftControl = 0x1D;
constexpr int kA = 0x1E;
constexpr int kS = 0x1F;
constexpr int kL = 0x26;
constexpr int kLeftShift = 0x2A;
constexpr int kRightShift = 0x36;
constexpr int kSpace = 0x39;
constexpr int kNumpadEnter = 0x9C;
constexpr int kRightControl = 0x9D;
constexpr int kUp = 0xC8;
constexpr int kPageUp = 0xC9;
constexpr int kDown = 0xD0;
constexpr int kPageDown = 0xD1;
}  // namespace dik

}  // namespace platform
