// The message text engine: taking lines into the page, the typing step with its pace and
// line breaking, control words, ruby, name markers and the speaker's name plate.
#include "scene/message_text.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/game_config.h"
#include "core/params.h"
#include "platform/kit.h"
#include "scene/background_layer.h"
#include "scene/engine_vars.h"
#include "scene/face.h"
#include "scene/message_window.h"
#include "scene/scene_state.h"
#include "scene/text_images.h"
#include "script/engine_variables.h"
#include "sound/channels.h"

namespace scene {

MessageTextState Message;

namespace {

using core::g;

using script::kSWindowShown;
using script::kSForcedAuto;
using script::kSTextColor;
using script::kSIconX;
using script::kSIconY;
using script::kSColumns;
using script::kSPitchX;
using script::kSPitchY;
using script::kGAutoSpeed;
using core::kCfgIndent, core::kCfgMessageWaitMode, core::kCfgNameCentred,
    core::kCfgNamePlateWidth, core::kCfgPitchX;
constexpr int32_t kRowTop = 12;       // characters stand 12 pixels below their row's top
constexpr int32_t kRubyTop = 5;
constexpr int32_t kRubySize = 9;
constexpr int32_t kRubyAdvance = 5;   // pixels per byte of ruby
constexpr int32_t kClickWaitLength = 20;
constexpr int kWordEffect = 4;  // the effect of [BG] and [FACE]: it only ends a capture run

using core::Cfg;

// Positions grow with the row and column counts a script can push far: kept in int32.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int32_t RowStartColumn() { return Cfg(kCfgIndent) != 0 ? 2 : 0; }

// S20 forces auto mode; values of 0 or less mean off (a negative count would never run out).
void ApplyForcedAuto() {
  const int32_t forced = SVar(kSForcedAuto);
  if (forced > 0 && g.AutoMode == 0) {
    g.AutoMode = forced;
    g.AutoCount = forced;
  }
}

void TakePendingLine() {
  ApplyForcedAuto();
  if (Message.PendingLine.empty()) return;
  TextPage.PageLines.Add(std::move(Message.PendingLine));
  Message.PendingLine.clear();
  Message.TypePos = 1;
  Message.TypingState = kTypingPaced;
  if (Message.NamePlateState == kPlateUntilNextLine) {
    Message.NamePlateState = kPlateNone;
    Message.Speaker.clear();
  }
  if (Message.TypingDelay == 0) {
    Message.TypingState = kTypingAtOnce;
    SetSVar(kSWindowShown, 1);
  }
  if (SVar(kSWindowShown) == 0) ShowWindowFade(0);
}

// The auto-mode and [S n] paces: true while this step must wait.
bool PaceHolds() {
  if (g.AutoMode != 0) {
    if (g.AutoCount > 0) {
      --g.AutoCount;
      return true;
    }
    g.AutoCount = g.AutoMode / 4;
  }
  if (Message.CharDelayReload != 0) {
    if (Message.CharDelay > 0) {
      --Message.CharDelay;
      return true;
    }
    Message.CharDelay = Message.CharDelayReload;
  }
  return false;
}

// 0-based index of the ']' closing a word whose text starts at `from`, or npos. The first
// character after '[' never closes it; the search steps over double-byte characters whole.
size_t FindClosingBracket(std::string_view line, size_t from) {
  size_t i = from;
  bool first = true;
  while (i < line.size()) {
    const bool wide = platform::IsLeadByte(line[i]) && i + 1 < line.size();
    if (!first && !wide && line[i] == ']') return i;
    first = false;
    i += wide ? 2 : 1;
  }
  return std::string_view::npos;
}

// Width of the character at the 0-based index: 2 for a whole double-byte one, else 1.
size_t CharWidthAt(std::string_view line, size_t i) {
  return platform::IsLeadByte(line[i]) && i + 1 < line.size() ? 2 : 1;
}

enum class After { kGoOn, kEndStep };

// A single byte at TypePos: '[' runs a control word, anything else is dropped.
After TakeSingleByte(std::string_view line) {
  const size_t at = static_cast<size_t>(Message.TypePos) - 1;
  Message.TypePos += 1;
  if (line[at] != '[') return After::kGoOn;
  const size_t from = at + 1;
  const size_t close = FindClosingBracket(line, from);
  if (close == std::string_view::npos) {
    // An unclosed '[' drops the whole character after it, never half of one.
    if (from < line.size()) Message.TypePos += static_cast<int32_t>(CharWidthAt(line, from));
    return After::kGoOn;
  }
  Message.TypePos = static_cast<int32_t>(close) + 2;
  if (!ControlWord(line.substr(from, close - from))) return After::kGoOn;
  if (Message.TypePos > static_cast<int32_t>(line.size())) Message.TypingState = kTypingIdle;
  return After::kEndStep;
}

void EndTypedLine() {
  if (Cfg(kCfgMessageWaitMode) == core::kMessageWaitEveryLine) {
    SetAutoWaitFromLength(Message.TypePos);
  } else {
    Message.AutoTextLength = Clamp32(static_cast<int64_t>(Message.AutoTextLength) + Message.TypePos);
  }
  Message.TextColumn = RowStartColumn();
  Message.TextLine += 1;
  SetSVar(kSIconX, 0);
  SetSVar(kSIconY, Clamp32(static_cast<int64_t>(Message.TextLine) * SVar(kSPitchY) + kRowTop));
  Message.TypingState = kTypingIdle;
}

// Whether the step types on after a character (`typed` half-width units so far).
bool PaceAllowsMore(int32_t typed) {
  if (g.AutoMode != 0 && Message.AtOnce == 0) return GVar(kGAutoSpeed) == 255;
  return g.SkipHeld != 0 || Message.TypingState != kTypingPaced || typed < Message.TypingDelay || Message.AtOnce == 1;
}

After TypeDoubleByte(std::string_view line, int32_t& typed) {
  const size_t at = static_cast<size_t>(Message.TypePos) - 1;
  const uint32_t code = static_cast<uint32_t>(static_cast<uint8_t>(line[at])) << 8 |
                        static_cast<uint8_t>(line[at + 1]);
  Message.TypePos += 2;
  const TextPlace place = PlaceTypedCharacter(code, line, at + 2, Message.TextColumn, Message.TextLine,
                                              CurrentFaceTextShift());
  MakeCharImage(code, static_cast<uint32_t>(Message.TextColor), place.x, place.y);
  TextPage.PageImageChanged = 1;
  Message.TextColumn += 2;
  typed += 2;
  if (Message.TypePos > static_cast<int32_t>(line.size())) {
    EndTypedLine();
    return After::kEndStep;
  }
  return PaceAllowsMore(typed) ? After::kGoOn : After::kEndStep;
}

void TypeLastLine() {
  if (TextPage.PageLines.Count() == 0) {
    Message.TypingState = kTypingIdle;
    return;
  }
  const std::string_view line = TextPage.PageLines.items.back();
  const auto len = static_cast<int32_t>(line.size());
  int32_t typed = 0;
  while (Message.TypePos >= 1 && Message.TypePos <= len) {
    const size_t at = static_cast<size_t>(Message.TypePos) - 1;
    const After after = CharWidthAt(line, at) == 2 ? TypeDoubleByte(line, typed) : TakeSingleByte(line);
    if (after == After::kEndStep) return;
  }
  // The line ran out after a single byte or a control word: no auto wait, same row.
  Message.TypingState = kTypingIdle;
}

// One of the waits of [U]: set while the sound plays; true when typing stops.
bool WaitForSound(bool playing, int32_t wait) {
  if (g.SkipHeld != 0) return true;
  if (!playing) return false;
  g.InputWait = wait;
  return true;
}

bool UntilWord(std::string_view parameter) {
  if (parameter.empty()) return WaitForSound(sound::IsVoicePlaying() || sound::IsSePlaying(), core::kWaitVoiceAndSound);
  if (parameter == "CV") return WaitForSound(sound::IsVoicePlaying(), core::kWaitVoice);
  if (parameter == "SE") return WaitForSound(sound::IsSePlaying(), core::kWaitSound);
  return true;
}

bool NamedWord(std::string_view word, std::string_view parameter) {
  const bool skipping = g.SkipHeld != 0;
  if (word == "U") return UntilWord(parameter);
  if (word == "SEOFF") {
    sound::StopSe();
  } else if (word == "CV") {
    if (!skipping) sound::PlayVoice(AnsiString(parameter));
  } else if (word == "SE") {
    if (!skipping) sound::PlaySe(AnsiString(parameter));
  } else if (word == "BG") {
    // Shown while skipping too (effect 4 starts no transition of its own), so skipping, typing
    // and a load end on the same background.
    ShowBackground(parameter, kWordEffect);
  } else if (word == "FACE") {
    ShowFace(parameter, kWordEffect);
  } else if (word == "ATONCE") {
    Message.AtOnce = 1;
    return true;
  } else if (word == "W") {
    if (skipping) return false;
    g.WaitTimer = core::ParseNumber(parameter);
    return true;
  } else if (word == "S") {
    // A pace of 0 or less is no pace: a negative count would never run out.
    const int32_t frames = std::max(core::ParseNumber(parameter), 0);
    Message.CharDelay = frames;
    Message.CharDelayReload = frames;
    return true;
  } else if (word == "C") {
    Message.TextColor = ParseColorDigits(parameter);
  }
  return false;
}

// The name a marker at `at` stands for, with the marker's length; nothing when none starts there.
std::optional<std::pair<std::string_view, size_t>> MarkerAt(std::string_view text, size_t at) {
  const std::optional<core::NameMarker> marker = core::NameMarkerAt(text, at);
  if (!marker) return std::nullopt;
  return std::pair<std::string_view, size_t>(g.Config.Names[static_cast<size_t>(marker->number)],
                                             marker->length);
}

}  // namespace

void TypeMessageStep() {
  if (g.SystemScreen != core::kScreenNone) return;
  TakePendingLine();
  if (Message.TypingState == kTypingIdle || PaceHolds()) return;
  TypeLastLine();
}

void FlushMessageText() {
  Message.AtOnce = 1;
  if (Message.TypingState != kTypingPaced) return;
  Message.TypingState = kTypingAtOnce;
  TypeMessageStep();
}

void DropPendingLine() { Message.PendingLine.clear(); }

bool ControlWord(std::string_view text) {
  if (text.empty()) return false;
  if (text[0] == '~') {
    DrawRubyText(text.substr(1));
    return false;
  }
  if (text[0] == '=') {
    g.InputWait = core::kWaitClick;
    SetAutoWaitFromLength(kClickWaitLength);
    return true;
  }
  const AnsiString upper = platform::UpperCase(text);
  const size_t blank = upper.find(' ');
  const std::string_view all(upper);
  if (blank == AnsiString::npos) return NamedWord(all, {});
  return NamedWord(all.substr(0, blank), all.substr(blank + 1));
}

void DrawRubyText(std::string_view text) {
  const int32_t column = Message.TextColumn != 0 ? Message.TextColumn : 2;
  const int64_t x0 = static_cast<int64_t>(column) * SVar(kSPitchX) / 2 + CurrentFaceTextShift();
  const int32_t y = Clamp32(static_cast<int64_t>(Message.TextLine) * SVar(kSPitchY) + kRubyTop);
  const auto colour = static_cast<uint32_t>(SVar(kSTextColor));
  size_t p = 0;
  while (p < text.size()) {
    const size_t w = CharWidthAt(text, p);
    uint32_t code = static_cast<uint8_t>(text[p]);
    if (w == 2) code = code << 8 | static_cast<uint8_t>(text[p + 1]);
    if (code >= 0x20) {
      MakeLiveCharImage(code, colour, Clamp32(x0 + static_cast<int64_t>(p) * kRubyAdvance), kRubySize, y);
    }
    p += w;
  }
}

void SetAutoWaitFromLength(int32_t n) {
  if (g.AutoMode == 0) return;
  g.AutoCount = Clamp32((static_cast<int64_t>(n) / 15 + 5) * (static_cast<int64_t>(g.AutoMode) + 1));
}

// One pass over the text, stepping over double-byte characters whole so that a marker is never
// found across two characters; an inserted name is not searched again, so a marker in a name
// stays as it is.
AnsiString SubstituteNameVariables(std::string_view text) {
  AnsiString out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (const auto marker = MarkerAt(text, i)) {
      out += marker->first;
      i += marker->second;
      continue;
    }
    const size_t w = CharWidthAt(text, i);
    out += text.substr(i, w);
    i += w;
  }
  return out;
}

void SetSpeakerName(const AnsiString& name, int32_t colour) {
  if (name.empty()) {
    Message.NamePlateState = kPlateNone;
    return;
  }
  platform::ClearSoftImageToColor(Message.NameImage, 0, 0, 0, 0);
  int64_t x = 0;
  if (Cfg(kCfgNameCentred) != 0) {
    const int64_t pitch = Cfg(kCfgPitchX);
    x = Cfg(kCfgNamePlateWidth) / 2 - static_cast<int64_t>(name.size()) * pitch / 4 - pitch / 2;
  }
  DrawStringToImageColoured(name, Clamp32(x), 0, static_cast<uint32_t>(colour), Message.NameImage,
                            Cfg(kCfgPitchX));
  Message.NamePlateState = kPlateShown;
  Message.Speaker = name;
  platform::FreeGraph(Message.NameGraph);
  Message.NameGraph = platform::GraphFromSoftImage(Message.NameImage);
}

void DrawMessageGlyphs() {
  const GlyphSprites& list = TextPage.GlyphSpriteList;
  const int64_t ox = static_cast<int64_t>(platform::MouseOffset.x) + SVar(script::kSWindowX) +
                     SVar(script::kSTextX);
  const int64_t oy = static_cast<int64_t>(platform::MouseOffset.y) + SVar(script::kSWindowY) +
                     SVar(script::kSTextY);
  const int32_t count = std::clamp(list.count, 0, kGlyphSpriteCapacity);
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    platform::BlitGraph(Clamp32(ox + list.x[i]), Clamp32(oy + list.y[i]), list.graph[i], 1);
  }
}

void ResetTypingAtPageEnd() {
  Message.TextLine = 0;
  Message.TextColumn = 0;
  Message.CharDelay = 0;
  Message.CharDelayReload = 0;
  Message.AtOnce = 0;
}

void EndPageNamePlate() {
  if (Message.NamePlateState != kPlateShown) return;
  if (Cfg(core::kCfgNameWithoutPlate) != 0) {
    Message.NamePlateState = kPlateNone;
    Message.Speaker.clear();
  } else {
    Message.NamePlateState = kPlateUntilNextLine;
  }
}

void ClearSpeaker() {
  Message.NamePlateState = kPlateNone;
  Message.Speaker.clear();
}

int32_t CurrentFaceTextShift() { return Scene.face.FaceTextShift; }
void SetTypingState(int32_t state) { Message.TypingState = state; }

void ResetMessageText() {
  platform::FreeGraph(Message.NameGraph);
  platform::FreeSoftImage(Message.NameImage);
  Message = MessageTextState{};
}

}  // namespace scene
