// The game description, the user settings read at start, and the engine-wide state words
// (frame, input, play state) that every unit reads: all of them live in core::g.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ansi_string.h"

namespace core {

using platform::AnsiString;

// One settings-screen region: a point is inside when left <= x < right and top <= y < bottom.
// kind 0 unused, 1 in use; the settings screen turns its slider slots to 2.
struct HotRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t kind = 0;
};

constexpr int kGameDescriptionSize = 2048;
constexpr int kCfgCount = 263;       // Cfg is indexed 14 to 262; 0 to 13 count the names
constexpr int kHotRectCount = 200;
constexpr int kHotRectNameCount = 16;
constexpr int kBgmTrackCount = 32;

// Values of the game description "_CONFIG.KYV" (read-only data shipped with the title).
struct GameConfig {
  AnsiString GameTitle;
  AnsiString WindowCaption;
  AnsiString RegistryKey;      // empty in the file: GameTitle
  AnsiString RegistrySection;  // empty in the file: WindowCaption
  std::array<AnsiString, 10> Names;  // 0-3 from the file (0 replaced by NAME1); 9 the save title
  std::array<AnsiString, 4> DefaultNames;
  int32_t ScreenWidth = 640;
  int32_t ScreenHeight = 480;
  std::array<int32_t, kCfgCount> Cfg{};
  std::array<int32_t, 6> KeyDisable{};  // W; S and L; A; R; Up and Down; Page Up and Page Down
  std::array<int32_t, kBgmTrackCount> BgmLoopStart{};  // ms, track n at n - 1
  std::array<HotRect, kHotRectCount> HotRects{};
  std::array<AnsiString, kHotRectNameCount> HotRectName;  // names of slots 32 to 47
  std::array<int32_t, 4> HotRectGroup{};                  // variable codes of slots 48 to 63
  std::array<int32_t, 5> FaceLayout{};
  int32_t QuickButtonZoomMax = 0;
  std::array<int32_t, 6> ConfigScreenLayout{};
  int32_t VolumeLink = 0;
  int32_t WindowResizeMode = 0;  // Cfg[94]: 0 free with automatic scale, 1 fixed, 2 grow only
};

// Indexes of Cfg that several units name (the byte map of core/game_description.h names
// every field).
constexpr int kCfgFontFace = 14;
constexpr int kCfgPreferMeiryo = 15;
constexpr int kCfgFontSize = 16;
// The message window of window type 0 (S182 to S195 take them); window type 1's twelve values
// follow in the same order, kCfgType1 further on.
constexpr int kCfgPitchX = 17;            // character pitch; also the credits' text size
constexpr int kCfgPitchY = 18;
constexpr int kCfgColumns = 19;
constexpr int kCfgRows = 20;
constexpr int kCfgWindowWidth = 21;
constexpr int kCfgWindowHeight = 22;
constexpr int kCfgWindowX = 23;
constexpr int kCfgWindowY = 24;
constexpr int kCfgTextWidth = 25;
constexpr int kCfgTextHeight = 26;
constexpr int kCfgTextX = 27;
constexpr int kCfgTextY = 28;
constexpr int kCfgType1 = 12;
// non-zero: the name shows without its plate and goes at the page end
constexpr int kCfgNameWithoutPlate = 41;
constexpr int kCfgNameCentred = 42;
constexpr int kCfgNamePlateX = 45;        // the name plate in the window, S194 and S195
constexpr int kCfgNamePlateY = 46;
constexpr int kCfgNamePlateWidth = 47;
constexpr int kCfgNamePlateHeight = 48;
constexpr int kCfgNameX = 49;             // the name inside its plate
constexpr int kCfgNameY = 50;
constexpr int kCfgSpeakerBracketMode = 51;
constexpr int kCfgQuickButtonsOnScreen = 52;
constexpr int kCfgQuickButtonX = 53;      // 16 x positions
constexpr int kCfgQuickButtonY = 69;      // 16 y positions
constexpr int kCfgClickIconFrames = 85;
constexpr int kCfgIndent = 90;  // non-zero: rows after a page's first begin two columns in
// non-zero: columns and rows follow from the text areas
constexpr int kCfgGridFromTextArea = 91;
constexpr int kCfgMessageWaitMode = 92;   // a MessageWaitMode value
constexpr int kCfgWindowResizeMode = 94;
constexpr int kCfgSavePanelWidth = 111;
constexpr int kCfgSavePanelHeight = 112;
constexpr int kCfgThumbnailWidth = 125;
constexpr int kCfgThumbnailHeight = 126;
constexpr int kCfgSaveColumns = 176;      // 0 is read as 2
constexpr int kCfgSaveRows = 177;         // 0 is read as 5
constexpr int kCfgSavePages = 178;        // 0 is taken as 10 by the save slots
constexpr int kCfgAutoSavePage = 179;     // page of the automatic save, from 1; 0 none
constexpr int kCfgQuickSavePage = 180;    // page of the quick save and load, from 1; 0 none
constexpr int kCfgTextColours = 181;      // 8 RGB colours, S30 to S37
constexpr int kCfgCharacterPlacement = 200;  // a kPlace value
constexpr int kCfgCharacterAnchor = 201;  // percent of the height above the line of Cfg[202]
constexpr int kCfgCharacterLine = 202;    // y of the kPlaceOnLine line (stored in percent)
constexpr int kCfgWindowOpacity = 203;    // default of G67
constexpr int kCfgVolumes = 204;          // defaults of G90 to G94
constexpr int kCfgScreenMode = 209;       // default of CFG_SCR
constexpr int kCfgSoundGlobal = 215;      // default of SOUND_GLOBAL and G57
constexpr int kCfgAutoSpeed = 220;        // default of G69; 0 is read as 127
constexpr int kCfgTextSpeed = 221;        // default of G58; 0 is read as 100
constexpr int kCfgVoiceVolumes = 225;     // 16 volumes, one per HotRectName; 0 is read as 256
constexpr int kCfgCharacterX = 241;       // 15 x positions, S70 to S84
// 0 built-in positions, 1 percent of the width, else pixels
constexpr int kCfgCharacterXUnit = 256;
constexpr int kCfgKeyDisable = 257;

// Values of Cfg[kCfgMessageWaitMode] (the compiler's MessageWaitMode): how message lines wait.
constexpr int32_t kMessageWaitEveryLine = 0;        // a click after every message line
// lines run on; a page wait waits as long as the text
constexpr int32_t kMessageWaitEveryPage = 1;
// as 1, and an empty line after a message ends the page
constexpr int32_t kMessageWaitPageOrEmptyLine = 2;

// Values of Cfg[kCfgSpeakerBracketMode] (the compiler's SpeakerBracketMode): what a line that
// begins with the opening bracket becomes.
constexpr int32_t kBracketsPlain = 0;      // an ordinary message line
constexpr int32_t kBracketsSpeaker = 1;    // the name between the brackets is the speaker
constexpr int32_t kBracketsWholeLine = 2;  // the whole line is the speaker

// Values of Cfg[kCfgCharacterPlacement]: where a standing character's body goes down the screen.
constexpr int32_t kPlaceOnBottom = 0;  // it stands on the screen bottom
constexpr int32_t kPlaceAtTop = 1;     // its top at y 0
constexpr int32_t kPlaceOnLine = 2;    // Cfg[202] less Cfg[201] percent of its height

// User settings read from the game's settings key at start (the G values that the global save
// later replaces are kept here until they are handed to the variable banks).
struct UserSettings {
  int32_t FullScreenX = 0;    // FS_X: 0 lets the screen-mode switch choose
  int32_t FullScreenY = 0;    // FS_Y
  int32_t FontPrimitive = 0;  // FONT_PRIMITIVE
  int32_t NameChanged = 0;    // Names[0] differs from DefaultNames[0]; mirrored in S6
  int32_t SoundGlobal = 0;    // SOUND_GLOBAL, for G57
  int32_t FontAdjust = 0;     // FONT_ADJ, for G53
};

// Values of ScreenMode. A request for full screen or maximised becomes kFullScreenDesktop
// while the desktop has exactly the game screen's size; it behaves as kFullScreen.
constexpr int32_t kWindowed = 0;
constexpr int32_t kFullScreen = 1;
constexpr int32_t kMaximised = 2;
constexpr int32_t kFullScreenDesktop = 3;

// Values of GameMode.
constexpr int32_t kModeStopped = 0;  // a block-nesting fault or a return with nothing to return to
constexpr int32_t kModeScript = 1;
constexpr int32_t kModeChoices = 2;
constexpr int32_t kModeClickMap = 3;
constexpr int32_t kModeTitleScreen = 4;
constexpr int32_t kModeGallery = 5;
constexpr int32_t kModeCredits = 7;

// Values of SystemScreen.
constexpr int32_t kScreenNone = 0;
constexpr int32_t kScreenWindowHidden = 1;
constexpr int32_t kScreenBacklog = 2;
constexpr int32_t kScreenBacklogReplay = 3;
constexpr int32_t kScreenSettings = 4;
constexpr int32_t kScreenSaveLoad = 5;
constexpr int32_t kScreenDictionary = 6;
constexpr int32_t kScreenPanic = 7;  // all sound muted

// Values of InputWait.
constexpr int32_t kWaitNone = 0;          // the interpreter runs
constexpr int32_t kWaitLineClick = 1;     // a click after a message line, which also ends the page
constexpr int32_t kWaitClick = 2;         // the CLICK command or a '=' line
constexpr int32_t kWaitVoice = 3;
constexpr int32_t kWaitSound = 4;         // the sound effect
constexpr int32_t kWaitVoiceAndSound = 5;

// Values of EffectWait.
constexpr int32_t kEffectNone = 0;
constexpr int32_t kEffectUntilDone = 1;        // a shake, a movie, or a transition a click does not end
constexpr int32_t kEffectClickEnds = 2;        // a transition that a click ends
constexpr int32_t kEffectCharacterChange = 3;  // a transition started by a change of the characters

// Values of ConfirmActive: the kind of the open confirmation panel.
enum SystemDialogKind : int32_t {
  kDialogNone = 0,
  kDialogNameEntry = 1,  // the keyboard is ignored while it is open
  kDialogExit = 2,
  kDialogTitle = 3,
  kDialogOverwriteSave = 4,
  kDialogDelete = 5,
  kDialogSaved = 6,
  kDialogLoad = 7,
  kDialogEndRecollection = 8,
  kDialogOverwriteCopy = 9,
  kDialogCannotSave = 10,
};

// Engine-wide state words of the core unit.
struct CoreState {
  GameConfig Config;
  UserSettings Settings;

  // Folders and font choice made at start-up.
  AnsiString CurrentDir;   // the game folder
  AnsiString SaveDir;      // CurrentDir + "\save"
  AnsiString CDDir;        // disc folder (a system path); empty when not on a mounted disc
  AnsiString TempDir;      // the temporary folder, ending in '\'
  platform::StringList InstalledFonts;  // installed faces whose names are written in Japanese
  AnsiString DefaultFontFace;
  AnsiString FontName;     // FONT_NAME, or DefaultFontFace
  int32_t FontSizeBase = 0;
  int32_t GlyphCellWidth = 0;
  int32_t GlyphCellHeight = 0;
  int32_t GlyphCellBytes = 0;

  // Frame state.
  int32_t FrameStartTime = 0;  // kit clock (31 bits) at the start of the frame
  int32_t FrameCounter = 0;
  int32_t LagFrames = 0;       // whole 16 ms periods the last frame took, 0 to 8
  int32_t QuitRequested = 0;
  int32_t ScreenMode = kWindowed;  // kWindowed, kFullScreen, kMaximised, kFullScreenDesktop
  double WindowScale = 1.0;
  int32_t DesktopWidth = 0;
  int32_t DesktopHeight = 0;
  int32_t PrevSystemScreen = kScreenNone;
  int32_t RefreshRate = 60;    // display refresh in Hz (S16); never below 1

  // Input state, filled by the input poll.
  int32_t MouseX = 0;          // game-screen pixels: kit position minus MouseOffset
  int32_t MouseY = 0;
  int32_t RawMouseX = 0;
  int32_t RawMouseY = 0;
  // The game picture's origin inside the drawing area is the kit's platform::MouseOffset.
  int32_t MouseButtons = 0;    // bit 0 left, 1 right, 2 middle
  int32_t WheelDelta = 0;      // notches of this poll, positive away from the player
  int32_t ShiftHeld = 0;
  int32_t CtrlHeld = 0;
  int32_t SkipHeld = 0;
  std::array<std::array<uint8_t, 256>, 2> KeyState{};  // two snapshots by scan code
  int32_t KeyStateToggle = 0;
  int32_t StandardSizeItemShown = 0;

  // Play state shared by the interpreter, the scene and the system screens.
  int32_t GameMode = kModeStopped;      // a kMode value
  int32_t SystemScreen = kScreenNone;   // a kScreen value
  int32_t InputWait = kWaitNone;        // a kWait value
  int32_t EffectWait = kEffectNone;     // a kEffect value
  int32_t ConfirmActive = kDialogNone;  // a SystemDialogKind
  int32_t WaitTimer = 0;      // ms left of a script wait
  int32_t RunAgain = 0;       // one more interpreter step in this frame
  int32_t AutoMode = 0;
  int32_t AutoCount = 0;      // frames left before an auto-mode click wait ends
  int32_t SkipUnread = 0;
  int32_t StaffRollReady = 0; // the credits roll is ready for its next line
  int32_t MovieGraph = -1;    // the graph of a playing movie, -1 none
};

extern CoreState g;

// Cfg[n] of the game description, for the units that read its values by index.
int32_t Cfg(int n);

// Scan codes the core reads.
constexpr int kScanLeftShift = 42;
constexpr int kScanRightShift = 54;
constexpr int kScanLeftCtrl = 29;
constexpr int kScanRightCtrl = 157;

}  // namespace core
