// Engine variables (the S bank) and user settings (the G bank) whose meaning several units rely
// on, by name, with the values their states take.
#pragma once

#include <cstdint>

namespace script {

// Engine variables.
constexpr int kSSaveRestriction = 0;  // the save and menu restriction the script sets
constexpr int kSPlayState = 1;        // a kPlay value
constexpr int kSTransitionWait = 3;   // 0: a click ends a transition; non-zero: it runs to its end
constexpr int kSPlayerNameChanged = 6;  // mirrors NameChanged
constexpr int kSTransitionSpeed = 11;   // speed of the blinds, circles and mask wipes, 0-4
constexpr int kSWindowShown = 14;
constexpr int kSPictureTint = 15;     // the tint the picture cache gives every picture it loads
constexpr int kSRefreshRate = 16;     // display refresh in Hz
constexpr int kSMusicOnce = 17;       // non-zero: music plays once instead of looping
constexpr int kSForcedAuto = 20;      // clicks do not advance the text
constexpr int kSTextColor = 30;       // S30 to S37: the text colours
constexpr int kSReadTextColor = 31;
constexpr int kSCharacterY = 55;      // S55 to S69: the y CHAR gave each fixed slot
constexpr int kSCharacterX = 70;      // S70 to S84: x centres of the character layouts, and the
                                      // x CHAR gave each fixed slot
constexpr int kSZoomState = 150;      // a kZoom value
constexpr int kSZoomFactor = 151;     // zoom x 256
constexpr int kSZoomSteps = 152;      // steps left of a glide
constexpr int kSZoomCentreX = 153;    // x 256
constexpr int kSZoomCentreY = 154;
constexpr int kSZoomPictureWidth = 155;
constexpr int kSZoomPictureHeight = 156;
constexpr int kSZoomTargetX = 157;    // x 256
constexpr int kSZoomTargetY = 158;
constexpr int kSIconX = 182;          // S182 to S195: the message layout of the window type in use
constexpr int kSIconY = 183;
constexpr int kSWindowX = 184;
constexpr int kSWindowY = 185;
constexpr int kSTextX = 186;
constexpr int kSTextY = 187;
constexpr int kSTextWidth = 188;
constexpr int kSTextHeight = 189;
constexpr int kSColumns = 190;
constexpr int kSPitchX = 192;
constexpr int kSPitchY = 193;
constexpr int kSNamePlateX = 194;
constexpr int kSNamePlateY = 195;
constexpr int kSTextColumn = 196;     // the typing position in the page, kept by a save
constexpr int kSTextLine = 197;
constexpr int kSObjectRecords = 200;  // S200 + 8 * object + field, see ObjectVariable
constexpr int kSObjectRecordSize = 8;
constexpr int kSCallDepth = 800;
constexpr int kSBlockDepth = 801;
constexpr int kSResumePosition = 802;
constexpr int kSWindowType = 803;
constexpr int kSNamePlate = 804;      // S804 to S807 are written by a save
constexpr int kSGameMode = 805;
constexpr int kSInputWait = 806;
constexpr int kSShownCount = 807;
constexpr int kSMusic = 808;          // the music playing, 0 none
constexpr int kSLineRead = 809;       // the current line was read before
constexpr int kSCallerMarks = 810;    // S810 to S819: what a save knows of each caller's CALL
constexpr int kSReturnPcs = 820;      // S820 to S829: the call stack's return places
constexpr int kSBlockDepths = 830;    // S830 to S839: its saved block depths
constexpr int kSChoiceEnds = 840;     // S840 to S849: the choice table's block ends
constexpr int kSSourceLine = 850;     // the current source line of slot 0, kept by a save
constexpr int kSScrollView = 860;     // the end view a SCROLL left as the background, kept by a save

// Values of S1.
constexpr int32_t kPlayTitle = 0;
constexpr int32_t kPlayGame = 1;
constexpr int32_t kPlayRecollection = 2;

// Values of S150: a zoom is prepared by BGZOOM, starts with the next background and, once
// ended, is cleared by the background after.
constexpr int32_t kZoomOff = 0;
constexpr int32_t kZoomPrepared = 1;
constexpr int32_t kZoomActive = 2;
constexpr int32_t kZoomEnding = 3;

// The fields of a script object's record, and the engine variable that holds one.
constexpr int kObjectLayer = 0;  // a kObject value below
constexpr int kObjectX = 1;
constexpr int kObjectY = 2;
constexpr int kObjectAlpha = 3;
constexpr int ObjectVariable(int object, int field) {
  return kSObjectRecords + kSObjectRecordSize * object + field;
}

// Values of an object's layer.
constexpr int32_t kObjectNone = 0;  // deleted
constexpr int32_t kObjectBehindCharacters = 1;
constexpr int32_t kObjectBeforeCharacters = 2;
constexpr int32_t kObjectBeforeWindow = 3;

// User settings.
constexpr int kGWindowTintBlue = 46;  // G46 to G48 blue, green, red of the window tint
constexpr int kGWindowTintGreen = 47;
constexpr int kGWindowTintRed = 48;
constexpr int kGWindowTint = 49;      // non-zero: the window takes the tint
constexpr int kGBold = 52;
constexpr int kGFontAdjust = 53;      // FONT_ADJ: 0 the size as given, 1 two larger, 2 two smaller
constexpr int kGReadLineColor = 54;
constexpr int kGSkipPastChoices = 55; // 0: a choice stops the skip
constexpr int kGWheelOpensList = 56;  // wheel up opens the backlog list instead of the replay
constexpr int kGSoundGlobal = 57;
constexpr int kGTextSpeed = 58;
constexpr int kGEffectsOff = 62;
constexpr int kGClickKeepsVoice = 63; // 0: a click or a wheel-down stops the voice
constexpr int kGSkipMode = 65;        // 2: Ctrl skips unread lines too
constexpr int kGRightClick = 66;      // the right-click action
constexpr int kGWindowOpacity = 67;   // 0 makes the message window invisible
constexpr int kGAutoSpeed = 69;
constexpr int kGOptionGroups = 86;    // G86 to G89: the settings screen's option groups
constexpr int kGMasterVolume = 90;
constexpr int kGMusicVolume = 91;
constexpr int kGVoiceVolume = 92;
constexpr int kGSoundVolume = 93;
constexpr int kGLoopSoundVolume = 94;

}  // namespace script
