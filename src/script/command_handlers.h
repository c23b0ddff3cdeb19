// The work behind script commands that belongs to the units above the interpreter (scene,
// text, sound, screens): the interpreter decodes each record and calls one entry of this table
// with the decoded operands. The units fill their entries when the program wires them up; an
// entry whose work is not built yet holds a stand-in (`NotBuiltYet`), so every missing piece
// shows in this one list.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/ansi_string.h"

namespace script {

using platform::AnsiString;

// The stand-in of an entry not built yet: does nothing and answers "no" (0, false, empty).
template <typename R, typename... A>
R NotBuiltYet(A...) {
  if constexpr (!std::is_void_v<R>) return R{};
}

// Until the text unit substitutes names, a line is shown as written.
AnsiString TextAsWritten(const AnsiString& text);

struct CommandTable {
  // ---- Scene: backgrounds, overlay, zoom, shake --------------------------------------------
  // BG / GRA (keep_characters false) and BGKEEP (true), outside the credits roll: empties the
  // name plate and speaker, turns a non-zero transition into 4 while effects are off (G62) and
  // S3 is 0, clears the characters unless kept, shows the background. The interpreter yields
  // afterwards when `transition` is not 0.
  void (*CommandBg)(bool keep_characters, int32_t transition, const AnsiString& name) = NotBuiltYet;
  // OVR: shows the overlay picture (empty name: none).
  void (*CommandOvr)(int32_t transition, const AnsiString& name) = NotBuiltYet;
  // BGZOOM: the four words in record order (the interpreter sets RunAgain when `b` is 0).
  void (*CommandBgZoom)(int16_t a, int16_t b, int16_t c, int16_t d) = NotBuiltYet;
  // SHAKE: kind byte, amplitude and duration words as stored; starts the shake and its wait.
  void (*CommandShake)(uint8_t kind, int16_t amplitude, int16_t duration) = NotBuiltYet;

  // ---- Characters, face, objects -----------------------------------------------------------
  // SPR: `line` is the record's source line; a name of "-" leaves its slot unchanged.
  void (*CommandSpr)(int32_t transition, const std::vector<AnsiString>& names, int32_t line) = NotBuiltYet;
  void (*CommandClearCharacters)(int32_t transition) = NotBuiltYet;                               // CLRS, CLRB
  void (*CommandBring)(uint8_t speed, const std::vector<uint8_t>& zooms) = NotBuiltYet;            // BRING
  void (*CommandFace)(uint8_t mode, const AnsiString& name) = NotBuiltYet;                        // FACE
  void (*CommandAnimateCharacter)(int kind, uint8_t slot, int16_t a, int16_t b, int16_t c) = NotBuiltYet;  // IN/OUT/MOV_SPR
  void (*CommandMoveCharacter)(uint8_t slot, int16_t a, int16_t b, int16_t c) = NotBuiltYet;      // POS_SPR
  void (*CommandSetCharacter)(uint8_t slot, const AnsiString& name, int16_t x, int16_t y) = NotBuiltYet;  // CHAR
  void (*CommandDeleteCharacter)(uint8_t slot) = NotBuiltYet;                                     // DEL_CHAR
  void (*CommandCharacterAlpha)(uint8_t slot, uint8_t alpha) = NotBuiltYet;                       // TRANS_SPR
  void (*CommandCharacterZoom)(uint8_t slot, int16_t zoom) = NotBuiltYet;                         // ZOOM_SPR
  void (*CommandSetObject)(uint8_t n, const AnsiString& name, int16_t x, int16_t y, uint8_t k) = NotBuiltYet;  // OBJ_SET
  void (*CommandDeleteObject)(uint8_t n) = NotBuiltYet;                                           // OBJ_DEL
  void (*CommandAnimateObject)(uint8_t kind, uint8_t n, int16_t a, int16_t b, int16_t c, int16_t d) = NotBuiltYet;
  void (*CommandClearObjects)() = NotBuiltYet;   // object mode above 3: every object's name emptied, graph freed
  void (*CommandScroll)(const AnsiString& name, uint8_t a, uint8_t b) = NotBuiltYet;             // SCROLL

  // ---- Transitions and masks ---------------------------------------------------------------
  void (*CommandUpdate)(int32_t transition) = NotBuiltYet;                                        // UPDATE
  void (*CommandMask)(const AnsiString& name, bool has_name) = NotBuiltYet;                       // MASK
  void (*CommandMakeMask)(uint8_t n) = NotBuiltYet;                                               // MAKE_MASK
  void (*CommandRuleFade)(int16_t speed, const AnsiString& name) = NotBuiltYet;                   // MFADE

  // ---- Message text and window -------------------------------------------------------------
  bool (*IsTypingLine)() = NotBuiltYet;        // the text engine is still typing a line
  bool (*IsWindowFading)() = NotBuiltYet;      // the message window is fading in or out
  AnsiString (*SubstituteNameVariables)(const AnsiString& text) = TextAsWritten;
  // A message line: PendingLine := text, TextColor := color, then one typing step.
  void (*HandOverMessageLine)(const AnsiString& text, int32_t color) = NotBuiltYet;
  // Speaker records: SetSpeakerName(shown, S30) and PageSpeaker := page_speaker.
  void (*SetSpeaker)(const AnsiString& shown, const AnsiString& page_speaker) = NotBuiltYet;
  // Choice headers: a name plate in state 2 goes to 0 and the speaker is emptied.
  void (*DismissNamePlate)() = NotBuiltYet;
  // Page wait: when MessageWaitMode is set, the auto wait from AutoTextLength; then
  // AutoTextLength := 0.
  void (*StartPageWaitAuto)() = NotBuiltYet;
  // Click wait: SetAutoWaitFromLength(20); AutoTextLength := 0 when `reset_length`.
  void (*StartClickWaitAuto)(bool reset_length) = NotBuiltYet;
  void (*UpdateQuickButtonStates)() = NotBuiltYet;
  void (*CommandWindowOpen)(int16_t w) = NotBuiltYet;                                             // WIN_OPEN
  void (*CommandWindowClose)(int16_t w) = NotBuiltYet;                                            // WIN_CLOSE
  void (*CommandClearPage)() = NotBuiltYet;                                                       // CLS
  void (*CommandChangeWindow)(const AnsiString& picture, const std::vector<int16_t>& layout) = NotBuiltYet;  // CHG_TW
  void (*CommandWindowType)(uint8_t type) = NotBuiltYet;                                          // TW_MODE

  // ---- Choices and click maps --------------------------------------------------------------
  void (*ShowChoices)() = NotBuiltYet;
  void (*ShowClickMap)(const AnsiString& name) = NotBuiltYet;

  // ---- Sound -------------------------------------------------------------------------------
  bool (*IsVoicePlaying)() = NotBuiltYet;
  bool (*IsSePlaying)() = NotBuiltYet;
  void (*CommandVoice)(const AnsiString& name) = NotBuiltYet;                                     // CV
  void (*CommandSe)(const AnsiString& name) = NotBuiltYet;                                        // SE
  void (*CommandLoopSe)(const AnsiString& name, uint8_t channel) = NotBuiltYet;                   // SELOOP
  void (*CommandStopLoopSe)(uint8_t channel) = NotBuiltYet;                                       // SEOFF
  void (*CommandMusic)(int16_t n) = NotBuiltYet;                                                  // MUSIC
  void (*CommandMultiSound)(const AnsiString& name) = NotBuiltYet;                                // MULTI
  void (*CommandFadeOutLoopSe)(uint8_t channel, int16_t time) = NotBuiltYet;                      // LPSEFO
  void (*CommandFadeInLoopSe)(const AnsiString& name, uint8_t channel, int16_t time) = NotBuiltYet;  // LPSEFI
  void (*CommandCrossfadeLoopSe)(const AnsiString& name, int16_t time) = NotBuiltYet;             // LPSEXF
  void (*CommandMovie)(const AnsiString& name) = NotBuiltYet;                                     // ANIM

  // ---- System screens, saves, credits ------------------------------------------------------
  void (*ReloadSystemGraphics)(int mode) = NotBuiltYet;
  // Back to plain script play: screens closed, scene and sound cleared, waits ended.
  void (*CloseSystemScreens)() = NotBuiltYet;
  void (*RestoreGraphics)(int mode) = NotBuiltYet;
  void (*UpdateWindowMenuItems)(int mode) = NotBuiltYet;
  void (*EndRecollection)() = NotBuiltYet;
  void (*AddStaffRollLine)(const AnsiString& text) = NotBuiltYet;
  void (*HoldStaffRoll)() = NotBuiltYet;
  void (*SetStaffRollPicture)(const AnsiString& name) = NotBuiltYet;                              // BG in credits
  void (*CommandRollMode)(uint8_t on, int16_t a, int16_t b, uint8_t c) = NotBuiltYet;             // ROLLMODE
  void (*CommandGameClear)() = NotBuiltYet;      // GAMECLR after E999 is set: global save, screens, graphics
  void (*CommandExitGame)() = NotBuiltYet;                                                        // EXITGAME
  void (*CommandLoad)(uint8_t n) = NotBuiltYet;                                                   // LOAD
  void (*CommandSetName)() = NotBuiltYet;                                                         // SETNAME
  void (*CommandConfig)() = NotBuiltYet;                                                          // CONFIG
  void (*CommandViewer)(uint8_t n) = NotBuiltYet;                                                 // VIEWER
  void (*CommandMapSelect)(const AnsiString& name) = NotBuiltYet;                                 // MAP
  void (*CommandWeb)(const AnsiString& address) = NotBuiltYet;                                    // WEB
  void (*CommandMarkCgSeen)(const AnsiString& name) = NotBuiltYet;                                // GRA_ENTRY
  void (*CommandDictionary)(int16_t n) = NotBuiltYet;                                             // DICT

  // ---- Game reset --------------------------------------------------------------------------
  void (*SetTypingDelay)(int32_t delay) = NotBuiltYet;
  void (*ClearBacklog)() = NotBuiltYet;
};

// The one table the interpreter calls through.
extern CommandTable Commands;

}  // namespace script
