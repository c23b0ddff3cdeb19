// The work behind script commands that belongs to the scene, text, sound and screen units:
// the interpreter decodes each record and calls one of these with the decoded operands.
// Their bodies live in those units; command_defaults.cpp holds do-nothing stand-ins for the
// ones whose unit has not landed yet.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ansi_string.h"

namespace script {

using platform::AnsiString;

// ---- Scene: backgrounds, overlay, zoom, shake --------------------------------------------
// BG / GRA (keep_characters false) and BGKEEP (true), outside the credits roll: empties the
// name plate and speaker, turns a non-zero transition into 4 while effects are off (G62) and
// S3 is 0, clears the characters unless kept, shows the background. The interpreter yields
// afterwards when `transition` is not 0.
void CommandBg(bool keep_characters, int32_t transition, const AnsiString& name);
// OVR: shows the overlay picture (empty name: none).
void CommandOvr(int32_t transition, const AnsiString& name);
// BGZOOM: the four words in record order (the interpreter sets RunAgain when `b` is 0).
void CommandBgZoom(int16_t a, int16_t b, int16_t c, int16_t d);
// SHAKE: kind byte, amplitude and duration words as stored; starts the shake and its wait.
void CommandShake(uint8_t kind, int16_t amplitude, int16_t duration);

// ---- Characters, face, objects -----------------------------------------------------------
// SPR: `line` is the record's source line; a name of "-" leaves its slot unchanged.
void CommandSpr(int32_t transition, const std::vector<AnsiString>& names, int32_t line);
void CommandClearCharacters(int32_t transition);                               // CLRS, CLRB
void CommandBring(uint8_t speed, const std::vector<uint8_t>& zooms);            // BRING
void CommandFace(uint8_t mode, const AnsiString& name);                        // FACE
void CommandAnimateCharacter(int kind, uint8_t slot, int16_t a, int16_t b, int16_t c);  // IN/OUT/MOV_SPR
void CommandMoveCharacter(uint8_t slot, int16_t a, int16_t b, int16_t c);      // POS_SPR
void CommandSetCharacter(uint8_t slot, const AnsiString& name, int16_t x, int16_t y);  // CHAR
void CommandDeleteCharacter(uint8_t slot);                                     // DEL_CHAR
void CommandCharacterAlpha(uint8_t slot, uint8_t alpha);                       // TRANS_SPR
void CommandCharacterZoom(uint8_t slot, int16_t zoom);                         // ZOOM_SPR
void CommandSetObject(uint8_t n, const AnsiString& name, int16_t x, int16_t y, uint8_t k);  // OBJ_SET
void CommandDeleteObject(uint8_t n);                                           // OBJ_DEL
void CommandAnimateObject(uint8_t kind, uint8_t n, int16_t a, int16_t b, int16_t c, int16_t d);
void CommandClearObjects();   // object mode above 3: every object's name emptied, graph freed
void CommandScroll(const AnsiString& name, uint8_t a, uint8_t b);             // SCROLL

// ---- Transitions and masks ---------------------------------------------------------------
void CommandUpdate(int32_t transition);                                        // UPDATE
void CommandMask(const AnsiString& name, bool has_name);                       // MASK
void CommandMakeMask(uint8_t n);                                               // MAKE_MASK
void CommandRuleFade(int16_t speed, const AnsiString& name);                   // MFADE

// ---- Message text and window -------------------------------------------------------------
bool IsTypingLine();        // the text engine is still typing a line
bool IsWindowFading();      // the message window is fading in or out
AnsiString SubstituteNameVariables(const AnsiString& text);
// A message line: PendingLine := text, TextColor := color, then one typing step.
void HandOverMessageLine(const AnsiString& text, int32_t color);
// Speaker records: SetSpeakerName(shown, S30) and PageSpeaker := page_speaker.
void SetSpeaker(const AnsiString& shown, const AnsiString& page_speaker);
// Choice headers: a name plate in state 2 goes to 0 and the speaker is emptied.
void DismissNamePlate();
// Page wait: when MessageWaitMode is set, the auto wait from AutoTextLength; then
// AutoTextLength := 0.
void StartPageWaitAuto();
// Click wait: SetAutoWaitFromLength(20); AutoTextLength := 0 when `reset_length`.
void StartClickWaitAuto(bool reset_length);
void UpdateQuickButtonStates();
void CommandWindowOpen(int16_t w);                                             // WIN_OPEN
void CommandWindowClose(int16_t w);                                            // WIN_CLOSE
void CommandClearPage();                                                       // CLS
void CommandChangeWindow(const AnsiString& picture, const std::vector<int16_t>& layout);  // CHG_TW
void CommandWindowType(uint8_t type);                                          // TW_MODE

// ---- Choices and click maps --------------------------------------------------------------
void ShowChoices();
void ShowClickMap(const AnsiString& name);

// ---- Sound -------------------------------------------------------------------------------
bool IsVoicePlaying();
bool IsSePlaying();
void CommandVoice(const AnsiString& name);                                     // CV
void CommandSe(const AnsiString& name);                                        // SE
void CommandLoopSe(const AnsiString& name, uint8_t channel);                   // SELOOP
void CommandStopLoopSe(uint8_t channel);                                       // SEOFF
void CommandMusic(int16_t n);                                                  // MUSIC
void CommandMultiSound(const AnsiString& name);                                // MULTI
void CommandFadeOutLoopSe(uint8_t channel, int16_t time);                      // LPSEFO
void CommandFadeInLoopSe(const AnsiString& name, uint8_t channel, int16_t time);  // LPSEFI
void CommandCrossfadeLoopSe(const AnsiString& name, int16_t time);             // LPSEXF
void CommandMovie(const AnsiString& name);                                     // ANIM

// ---- System screens, saves, credits ------------------------------------------------------
void ReloadSystemGraphics(int mode);
void RestoreGraphics(int mode);
void UpdateWindowMenuItems(int mode);
void EndRecollection();
void AddStaffRollLine(const AnsiString& text);
void HoldStaffRoll();
void SetStaffRollPicture(const AnsiString& name);                              // BG in credits
void CommandRollMode(uint8_t on, int16_t a, int16_t b, uint8_t c);             // ROLLMODE
void CommandGameClear();      // GAMECLR after E999 is set: global save, screens, graphics
void CommandExitGame();                                                        // EXITGAME
void CommandLoad(uint8_t n);                                                   // LOAD
void CommandSetName();                                                         // SETNAME
void CommandConfig();                                                          // CONFIG
void CommandViewer(uint8_t n);                                                 // VIEWER
void CommandMapSelect(const AnsiString& name);                                 // MAP
void CommandWeb(const AnsiString& address);                                    // WEB
void CommandMarkCgSeen(const AnsiString& name);                                // GRA_ENTRY
void CommandDictionary(int16_t n);                                             // DICT

// ---- Game reset --------------------------------------------------------------------------
int32_t ReadRefreshRate();    // the display refresh rate in Hz
void SetTypingDelay(int32_t delay);
void ClearBacklog();

}  // namespace script
