// Gathering the game in play into a slot save, the thumbnail from its first source, and
// putting a loaded game back: banks, strings, scene, script position, sound and page.
#include "screens/save_game_state.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "core/game_config.h"
#include "platform/exact_files.h"
#include "platform/kit.h"
#include "resources/archives.h"
#include "resources/picture_loader.h"
#include "scene/background_layer.h"
#include "scene/characters.h"
#include "scene/face.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/objects.h"
#include "scene/scene_state.h"
#include "scene/transitions.h"
#include "scene/snapshot.h"
#include "scene/text_images.h"
#include "screens/gallery_viewer.h"
#include "screens/screens_state.h"
#include "screens/title_hooks.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"
#include "script/makescr.h"
#include "script/record_maps.h"
#include "script/script_slots.h"
#include "script/script_state.h"
#include "sound/channels.h"

namespace screens {

using script::Script;

namespace {

using script::kSCallDepth, script::kSBlockDepth, script::kSResumePosition, script::kSWindowType;
using script::kSNamePlate, script::kSGameMode, script::kSInputWait, script::kSShownCount;
using script::kSMusic, script::kSLineRead, script::kSCallerMarks, script::kSReturnPcs;
using script::kSBlockDepths, script::kSChoiceEnds, script::kSSourceLine;
using script::kSTextColumn, script::kSTextLine, script::kSPlayerNameChanged;
constexpr int kLoadTransition = 15;

int32_t& S(int n) { return Script.Vars.S[static_cast<size_t>(n)]; }
int32_t S(const script::VariableBanks& b, int n) { return b.S[static_cast<size_t>(n)]; }
using core::Cfg;

AnsiString MakeCaption() {
  platform::LocalDateTime t;
  platform::GetLocalDateTime(&t);
  AnsiString title = core::g.Config.Names[9];
  // A title of "0" counts as none, and none is written as the text "(null)".
  if (title == "0" || title.empty()) title = "(null)";
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%d/%02d/%02d %02d:%02d:%02d\n", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return stamp + title;
}

AnsiString JoinLines(const platform::StringList& lines) {
  AnsiString out;
  for (size_t i = 0; i < lines.items.size(); ++i) {
    if (i != 0) out += '\n';
    out += lines.items[i];
  }
  return out;
}

// Split at every "\n"; a non-empty rest after the last one is the last line.
platform::StringList SplitLines(const AnsiString& text) {
  platform::StringList lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t nl = text.find('\n', start);
    if (nl == AnsiString::npos) {
      lines.Add(text.substr(start));
      break;
    }
    lines.Add(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

// Thumbnail pixel (x, y) takes source pixel (x0 + x * step_x / unit, y0 + y * step_y / unit);
// a source pixel outside the picture leaves transparent black.
struct Sampling {
  int64_t x0 = 0, y0 = 0, step_x = 0, step_y = 0, unit = 1;
};

void SampleImage(int image, const Sampling& s, int32_t width, int32_t height,
                 std::vector<uint8_t>& out) {
  int w = 0, h = 0;
  const uint8_t* pixels = platform::ReadSoftImagePixels(image);
  const int pitch = platform::GetSoftImagePitch(image);
  if (!pixels || pitch < 0 || platform::QuerySoftImageSize(image, &w, &h) != 0) return;
  for (int32_t y = 0; y < height; ++y) {
    const int64_t sy = s.y0 + y * s.step_y / s.unit;
    if (sy < 0 || sy >= h) continue;
    for (int32_t x = 0; x < width; ++x) {
      const int64_t sx = s.x0 + x * s.step_x / s.unit;
      if (sx < 0 || sx >= w) continue;
      const uint8_t* p = pixels + sy * pitch + sx * 4;
      std::copy_n(p, 4, out.begin() + (static_cast<int64_t>(y) * width + x) * 4);
    }
  }
}

// A named picture scaled to the thumbnail; false when it cannot be loaded.
bool SampleNamedPicture(const AnsiString& name, int32_t width, int32_t height,
                        std::vector<uint8_t>& out) {
  const int image = resources::LoadImage(name);
  if (image == -1) return false;
  Sampling s;
  s.step_x = int64_t{platform::GetSoftImageWidth(image)} * 256 / width;
  s.step_y = int64_t{platform::GetSoftImageHeight(image)} * 256 / height;
  s.unit = 256;
  SampleImage(image, s, width, height, out);
  platform::FreeSoftImage(image);
  return true;
}

// The zoomed view around the zoom centre; false when the zoom is off or has no size.
bool SampleZoomView(int32_t width, int32_t height, std::vector<uint8_t>& out) {
  const int picture = scene::Scene.zoom.picture;
  const int64_t z = S(script::kSZoomFactor) / 256;
  // A prepared zoom is not on screen yet, even with the picture an ended one left.
  const int32_t state = S(script::kSZoomState);
  if ((state != script::kZoomActive && state != script::kZoomEnding) || picture == -1 || z <= 0)
    return false;
  Sampling s;
  s.step_x = int64_t{S(script::kSZoomPictureWidth)} * 8000 / width / z;
  s.step_y = int64_t{S(script::kSZoomPictureHeight)} * 8000 / height / z;
  s.x0 = S(script::kSZoomCentreX) / 256 - int64_t{S(script::kSZoomPictureWidth)} * 250 / z;
  s.y0 = S(script::kSZoomCentreY) / 256 - int64_t{S(script::kSZoomPictureHeight)} * 250 / z;
  s.unit = 16;
  SampleImage(picture, s, width, height, out);
  return true;
}

void SampleSnapshot(int32_t width, int32_t height, std::vector<uint8_t>& out) {
  const int snapshot = scene::CaptureSceneSnapshot();
  Sampling s;
  s.step_x = int64_t{core::g.Config.ScreenWidth} * 16 / width;
  s.step_y = int64_t{core::g.Config.ScreenHeight} * 16 / height;
  s.unit = 16;
  SampleImage(snapshot, s, width, height, out);
  scene::FreeSceneSnapshot();
}

void RestoreBacklog(const std::vector<BacklogEntry>& entries) {
  scene::BacklogLists& b = scene::TextPage.Backlog;
  b = {};
  for (const BacklogEntry& e : entries) {
    b.characters.Add(e.characters);
    b.background.Add(e.background);
    b.speaker.Add(e.speaker);
    b.text.Add(e.text);
  }
}

// Banks of the slot, but never the global bytes or the player-name flag.
void RestoreBanks(const script::VariableBanks& from) {
  script::VariableBanks& to = Script.Vars;
  const int32_t name_flag = to.S[kSPlayerNameChanged];
  to.V = from.V;
  std::copy_n(from.B.begin(), script::kBKeptFrom, to.B.begin());
  to.F = from.F;
  to.D = from.D;
  to.R = from.R;
  to.L = from.L;
  to.S = from.S;
  to.S[kSPlayerNameChanged] = name_flag;
}

void RestoreStrings(const SlotText& t) {
  const auto& s = t.strings;
  for (int i = 0; i < script::kCallStackSize; ++i)
    Script.CallerNames[static_cast<size_t>(i)] = s[static_cast<size_t>(kTextCallers + i)];
  scene::Scene.background.BackgroundName = s[kTextBackground];
  scene::Scene.background.shownName = s[kTextBackground];
  scene::Scene.overlay.name = s[kTextOverlay];
  scene::Scene.transition.RulePictureName = s[kTextRulePicture];
  for (int i = 0; i < scene::kCharacterSlots; ++i)
    scene::Scene.characters.slots[static_cast<size_t>(i)].name = s[static_cast<size_t>(kTextCharacters + i)];
  scene::Message.Speaker = s[kTextSpeaker];
  scene::Message.CurrentVoice = s[kTextVoice];
  Script.ThumbnailSource = s[kTextThumbnailSource];
  scene::TextPage.PageLines = SplitLines(s[kTextPage]);
  for (int i = 0; i < 6; ++i) core::g.Config.Names[static_cast<size_t>(4 + i)] = s[static_cast<size_t>(kTextNames + i)];
  for (int i = 0; i < scene::kScriptObjects; ++i) scene::Scene.ObjectNames[static_cast<size_t>(i)] = s[static_cast<size_t>(kTextObjects + i)];
  scene::Window.WindowPicture = s[kTextWindowPicture];
  scene::TextPage.PageSpeaker = s[kTextPageSpeaker];
  scene::TextPage.PageVoices = s[kTextPageVoices];
  scene::TextPage.PageVoicePlaces.clear();  // the save does not keep where they were written
  RestoreBacklog(t.backlog);
}

void RestoreFace(const AnsiString& name) {
  if (!name.empty()) {
    scene::ShowFace(name, 0);
    return;
  }
  scene::ShowFace("", -1);
  scene::Scene.face.shown = 0;
  scene::Scene.face.FaceTextShift = 0;
  // Without a face the line is as long as the window allows.
  if (core::g.Config.FaceLayout[4] != 0 && Cfg(17) != 0)
    S(script::kSColumns) = Cfg(25) / Cfg(17) - 1;
}

void RestoreRuleMask() {
  scene::TransitionState& t = scene::Scene.transition;
  platform::FreeSoftImage(t.RuleMaskImage);
  t.RuleMaskImage = t.RulePictureName.empty() ? -1 : resources::LoadImage(t.RulePictureName);
}

void RebuildScene(const SlotText& t) {
  scene::ShowBackgroundAgain();
  scene::ShowOverlay(t.strings[kTextOverlay], -1);
  scene::SetShownCharacterCount(S(kSShownCount));
  scene::ShowLoadedCharacters();
  scene::RebuildObjects();
  // The window is rebuilt even when its type is unchanged.
  const int32_t type = S(kSWindowType);
  S(kSWindowType) = -1;
  scene::SetWindowType(type);
  RestoreFace(t.strings[kTextFace]);
  RestoreRuleMask();
}

void RestoreScriptPosition(const AnsiString& script, int32_t pc) {
  Script.CallDepth = S(kSCallDepth);
  script::LoadScriptIntoSlot(script, 0);
  Script.CallDepth = S(kSCallDepth);
  Script.BlockDepth = S(kSBlockDepth);
  script::ContinueAt(pc);
}

// The saved block depths are entries 1 to 10 (a call at depth d keeps its caller's blocks in
// entry d; at depth 0 there is none). S831-S839 hold entries 1 to 9 and S830 entry 10: the
// first place of the ten held entry 0, which no call writes, so older saves carry 0 there.
size_t BlockDepthEntryOf(size_t place) { return place == 0 ? script::kCallStackSize : place; }

// The return places and choice block ends as the plan found them in the scripts of this run.
void RestoreArrays(const ResumePlan& plan) {
  Script.SavedBlockDepths[0] = 0;
  for (size_t i = 0; i < 10; ++i) {
    Script.ReturnPcs[i] = plan.return_pcs[i];
    Script.SavedBlockDepths[BlockDepthEntryOf(i)] = S(kSBlockDepths + static_cast<int>(i));
    Script.ChoiceBlockEnds[i] = plan.choice_ends[i];
  }
}

void RestorePage() {
  const bool read = S(kSLineRead) != 0 && Script.Vars.G[script::kGReadLineColor] != 0;
  scene::RetypesetPage(static_cast<uint32_t>(S(read ? 31 : 30)), scene::TextPage.PageLines);
  const AnsiString& speaker = scene::Message.Speaker;
  if (!speaker.empty()) scene::SetSpeakerName(speaker, S(script::kSTextColor));
  // A speaker line without a name hides the plate but keeps the name: the plate comes back as
  // it was shown.
  scene::Message.NamePlateState = speaker.empty() ? scene::kPlateNone : S(kSNamePlate);
}

void RestorePlayState(const SlotText& t, const ResumePlan& plan) {
  core::CoreState& g = core::g;
  g.InputWait = core::kWaitNone;
  g.GameMode = core::kModeScript;
  scene::SetShownCharacterCount(S(kSShownCount));
  g.AutoMode = 0;
  scene::SetTypingState(scene::kTypingIdle);
  RestoreArrays(plan);
  TitleRestoreHook();
  sound::PlayBgm(0);
  sound::PlayBgm(S(kSMusic));
  RestorePage();
  if (!t.strings[kTextLoopSe].empty()) {
    sound::PlayLoopSe(t.strings[kTextLoopSe], 0);
  } else {
    sound::StopLoopSe(0);
  }
  scene::Message.TextColumn = S(kSTextColumn);
  scene::Message.TextLine = S(kSTextLine);
  script::Commands.UpdateWindowMenuItems(0);
  scene::StartTransition(kLoadTransition);
}

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// The script `name` as this run reads it; false when it cannot be loaded.
bool ReadScript(const AnsiString& name, resources::CompiledScriptImage& image) {
  return !name.empty() &&
         resources::LoadScriptFromArchive(platform::UpperCase(name), 1, image) == 0;
}

script::ScriptText TextOf(const resources::CompiledScriptImage& image) {
  return {image.code, image.strings, image.label_names};
}

// A save's marks in S810-S819: for each script of its call chain, its callers from the first
// and then its own script, which code it was made with: a tag in the top 8 bits and the print
// of the script's whole compiled code in the low 24. A save d calls deep has d + 1 scripts in
// its chain, so up to nine calls deep every one has its mark; ten calls deep there is no room
// and the save has none.
constexpr uint32_t kCodeMarkTag = 0x6B000000u;
constexpr uint32_t kCodeMarkTagBits = 0xFF000000u;
bool IsCodeMark(int32_t mark) {
  return (static_cast<uint32_t>(mark) & kCodeMarkTagBits) == kCodeMarkTag;
}
uint32_t PrintOfMark(int32_t mark) { return static_cast<uint32_t>(mark) & script::kCodePrintMask; }
int32_t CodeMark(std::span<const uint8_t> code) {
  return static_cast<int32_t>(kCodeMarkTag | script::CodePrint(code));
}

// The mark of script `i` of the call chain of the game in play (the last is slot 0's own).
int32_t CodeMarkOf(size_t i) {
  if (static_cast<int32_t>(i) == Script.CallDepth) return CodeMark(script::ScriptTextOf(0).code);
  resources::CompiledScriptImage image;
  return ReadScript(Script.CallerNames[i], image) ? CodeMark(image.code) : 0;
}

// Whether every script of a save's call chain has its mark; saves of older engines have none
// (an engine before this one left the source line of a caller's CALL, tagged, in its entry).
bool HasCodeMarks(const script::VariableBanks& b, int32_t depth) {
  if (depth < 0 || depth >= script::kCallStackSize) return false;
  for (int i = 0; i <= depth; ++i)
    if (!IsCodeMark(S(b, kSCallerMarks + i))) return false;
  return true;
}
// Ten calls deep, as engines before the code marks did for every caller: the source line of
// the CALL in front of each caller's return place, tagged.
constexpr int32_t kCallMarkTag = 0x4B430000;
constexpr int32_t kCallMarkLine = 0xFFFF;
bool IsCallMark(int32_t mark) { return (mark & ~kCallMarkLine) == kCallMarkTag; }
int32_t CallMarkOf(size_t caller) {
  resources::CompiledScriptImage image;
  if (!ReadScript(Script.CallerNames[caller], image)) return 0;
  const int32_t call = script::RecordBefore(image.code, Script.ReturnPcs[caller]);
  return call < 0 ? 0 : kCallMarkTag | script::RecordLine(image.code, call);
}

// The most blocks open at once: each script of the call stack may nest its own.
constexpr int32_t kMaxOpenBlocks = script::kMaxBlockDepth * (script::kCallStackSize + 1);
// Window types set by TW_MODE are a byte; only 0 to 2 lay the window out.
constexpr int32_t kMaxWindowType = 255;
// Source lines are stored in 16 bits with their records; typing positions and pitches stay
// small enough that their products in the text layout fit.
constexpr int32_t kMaxSourceLine = 0xFFFF;
constexpr int32_t kMaxTextPlace = 0x7FFF;
using script::kSPitchX, script::kSPitchY;

}  // namespace

SlotText CollectSlotText() {
  SlotText t;
  auto& s = t.strings;
  s[kTextCaption] = MakeCaption();
  s[kTextScript] = Script.Slots[0].name;
  for (int i = 0; i < script::kCallStackSize; ++i)
    s[static_cast<size_t>(kTextCallers + i)] = Script.CallerNames[static_cast<size_t>(i)];
  // The picture on screen, which an empty name or a missing entry kept.
  s[kTextBackground] = scene::Scene.background.shownName;
  s[kTextOverlay] = scene::Scene.overlay.name;
  s[kTextRulePicture] = scene::Scene.transition.RulePictureName;
  for (int i = 0; i < scene::kCharacterSlots; ++i)
    s[static_cast<size_t>(kTextCharacters + i)] = scene::Scene.characters.slots[static_cast<size_t>(i)].name;
  s[kTextSpeaker] = scene::Message.Speaker;
  s[kTextVoice] = scene::Message.CurrentVoice;
  s[kTextThumbnailSource] = Script.ThumbnailSource;
  s[kTextPage] = JoinLines(scene::TextPage.PageLines);
  for (int i = 0; i < 6; ++i) s[static_cast<size_t>(kTextNames + i)] = core::g.Config.Names[static_cast<size_t>(4 + i)];
  s[kTextLoopSe] = sound::Channels.LoopSeName;
  for (int i = 0; i < scene::kScriptObjects; ++i) s[static_cast<size_t>(kTextObjects + i)] = scene::Scene.ObjectNames[static_cast<size_t>(i)];
  s[kTextFace] = scene::Scene.face.name;
  s[kTextWindowPicture] = scene::Window.WindowPicture;
  s[kTextPageSpeaker] = scene::TextPage.PageSpeaker;
  s[kTextPageVoices] = scene::TextPage.PageVoices;
  const scene::BacklogLists& b = scene::TextPage.Backlog;
  const size_t n = std::min({b.text.items.size(), b.background.items.size(),
                             b.characters.items.size(), b.speaker.items.size()});
  for (size_t i = 0; i < n; ++i)
    t.backlog.push_back({b.characters.items[i], b.background.items[i], b.speaker.items[i], b.text.items[i]});
  return t;
}

void FillEngineState(bool offering_choice) {
  const int mode = core::g.GameMode;
  // The choice or click map that opened the last block runs again after a load.
  const bool header_again = offering_choice || mode == core::kModeChoices || mode == core::kModeClickMap;
  S(kSBlockDepth) = header_again ? Script.BlockDepth - 1 : Script.BlockDepth;
  S(kSCallDepth) = Script.CallDepth;
  S(kSNamePlate) = scene::Message.NamePlateState;
  S(kSGameMode) = mode;
  S(kSInputWait) = core::g.InputWait;
  S(kSShownCount) = scene::Scene.characters.shownCount;
  // Ten calls deep the chain has no room for its marks: the callers' lines are marked instead.
  const bool room = Script.CallDepth >= 0 && Script.CallDepth < script::kCallStackSize;
  for (size_t i = 0; i < 10; ++i) {
    const bool in_chain = static_cast<int32_t>(i) <= Script.CallDepth;
    S(kSCallerMarks + static_cast<int>(i)) = !in_chain ? 0 : room ? CodeMarkOf(i) : CallMarkOf(i);
    S(kSReturnPcs + static_cast<int>(i)) = Script.ReturnPcs[i];
    S(kSBlockDepths + static_cast<int>(i)) = Script.SavedBlockDepths[BlockDepthEntryOf(i)];
    S(kSChoiceEnds + static_cast<int>(i)) = Script.ChoiceBlockEnds[i];
  }
  S(kSSourceLine) = Script.Slots[0].CurrentLine;
  S(kSTextColumn) = scene::Message.TextColumn;
  S(kSTextLine) = scene::Message.TextLine;
}

std::vector<uint8_t> BuildThumbnail(int32_t width, int32_t height) {
  std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  if (width <= 0 || height <= 0) return out;
  const AnsiString ready = "thm1_" + scene::Scene.background.shownName;
  if (resources::ImageExists(ready) && SampleNamedPicture(ready, width, height, out)) return out;
  // A SAVE_THMB picture that cannot be loaded leaves the thumbnail black.
  if (!Script.ThumbnailSource.empty()) {
    SampleNamedPicture(Script.ThumbnailSource, width, height, out);
    return out;
  }
  if (SampleZoomView(width, height, out)) return out;
  SampleSnapshot(width, height, out);
  return out;
}

bool SlotSaveResumable(const SlotSave& save) {
  const script::VariableBanks& b = *save.banks;
  if (!InRange(S(b, kSCallDepth), 0, script::kCallStackSize) ||
      !InRange(S(b, kSBlockDepth), 0, kMaxOpenBlocks) ||
      !InRange(S(b, kSWindowType), -1, kMaxWindowType) || !InRange(S(b, kSNamePlate), 0, 2) ||
      !InRange(S(b, kSGameMode), 0, 7) || !InRange(S(b, kSInputWait), 0, 5) ||
      !InRange(S(b, kSShownCount), -1, scene::kLayoutSlots) ||
      !InRange(S(b, kSSourceLine), 0, kMaxSourceLine) ||
      !InRange(S(b, kSTextColumn), 0, kMaxTextPlace) || !InRange(S(b, kSTextLine), 0, kMaxTextPlace) ||
      !InRange(S(b, kSPitchX), -kMaxTextPlace, kMaxTextPlace) ||
      !InRange(S(b, kSPitchY), -kMaxTextPlace, kMaxTextPlace))
    return false;
  for (int i = 0; i < 10; ++i)
    if (!InRange(S(b, kSBlockDepths + i), 0, kMaxOpenBlocks)) return false;
  return true;
}

namespace {

// How the offsets saved in one script of the call chain lead into its code as it is now.
struct Lead {
  const script::RecordMap* map = nullptr;  // none: the offsets stand as saved
  bool marked = false;  // the save knows which code it was made with
};

// The record maps of the script archive, read when a save first needs them.
class ArchiveMaps {
 public:
  // The lead into `now` of the script `name` (chain entry `i` of a save with marks or not);
  // false, with `why`, when the save's code of it changed and no map leads on from there.
  bool LeadInto(const script::VariableBanks& b, bool marked, int32_t i, const AnsiString& name,
                const script::ScriptText& now, Lead& lead, std::string& why) {
    lead = {nullptr, marked};
    if (!marked) return true;
    const uint32_t saved = PrintOfMark(S(b, kSCallerMarks + i));
    const uint32_t print = script::CodePrint(now.code);
    if (saved == print) return true;
    if (!read_) {
      read_ = true;
      sound_ = script::ReadRecordMaps(resources::ScriptArchiveTail(), maps_, damage_);
    }
    if (!sound_) {
      why = "the record maps of " + std::string(script::kScriptArchiveName) +
            " cannot be read (" + damage_ + ")";
      return false;
    }
    lead.map = script::FindRecordMap(maps_, name, saved);
    if (lead.map && lead.map->to_print == print) return true;
    why = "no record map of " + std::string(script::kScriptArchiveName) +
          " leads from the build the save was made with to this one";
    return false;
  }

 private:
  bool read_ = false;
  bool sound_ = true;
  std::string damage_;
  std::vector<script::RecordMap> maps_;
};

// The save's own place in its script as it is now: where the rebuild moved the record the
// save was made before, the saved offset in the same code, or, for a save without marks, the
// saved offset while its record still carries the saved line. -1 when there is none.
int32_t OwnPlace(const script::ScriptText& now, const Lead& lead, int32_t pc, int32_t line) {
  if (lead.map) pc = lead.map->PlaceOf(pc);
  if (!lead.marked && !script::PlaceHoldsLine(now.code, pc, line)) return -1;
  return script::IsRecordStart(now.code, pc) ? pc : -1;
}

// A caller's return place in its script as it is now: after its CALL of `callee` that ended at
// the saved place, where the rebuild moved it (or where it was, in the same code; for an older
// save, also on the source line it marked). -1 when that CALL is gone.
int32_t ReturnPlace(const script::ScriptText& now, const Lead& lead, int32_t pc, int32_t mark,
                    const AnsiString& callee) {
  const int32_t call = lead.map ? lead.map->RecordEndingAt(pc) : script::RecordBefore(now.code, pc);
  if (!script::CallsScript(now, call, callee)) return -1;
  if (!lead.marked && IsCallMark(mark) && script::RecordLine(now.code, call) != (mark & kCallMarkLine))
    return -1;
  return call + script::kRecordHeaderSize + now.code[static_cast<size_t>(call + script::kRecordLengthOffset)];
}

// The choice blocks open in one script of the call stack (block depths `low` to `high`) end at
// the block closes around its place, where the lead moved their saved ends. False when one
// does not: something changed inside them.
bool MoveChoiceEnds(std::span<const uint8_t> code, const Lead& lead, int32_t pc, int32_t low,
                    int32_t high, std::array<int32_t, script::kChoiceDepths>& ends) {
  low = std::max(low, 1);
  high = std::min(high, script::kChoiceDepths - 1);
  if (high < low) return true;
  const std::vector<int32_t> closes = script::EnclosingCloses(code, pc, high - low + 1);
  for (int32_t d = low; d <= high; ++d) {
    int32_t& end = ends[static_cast<size_t>(d)];
    if (end <= 0) continue;  // a plain block records no end
    const auto k = static_cast<size_t>(high - d);
    const int32_t moved = lead.map ? lead.map->PlaceOf(end) : end;
    if (k >= closes.size() || closes[k] != moved) return false;
    end = moved;
  }
  return true;
}

// The blocks open when call depth `d` was entered (S830-S839); none at depth 0.
int32_t BlocksAtCall(const script::VariableBanks& b, int32_t d) {
  if (d <= 0 || d > script::kCallStackSize) return 0;
  return S(b, kSBlockDepths + (d == script::kCallStackSize ? 0 : d));
}

ResumePlan Refuse(const AnsiString& name, bool missing, std::string why = {}) {
  ResumePlan plan;
  plan.refused = name;
  plan.script_missing = missing;
  plan.why = std::move(why);
  return plan;
}

// Why a place that a save with marks (or one without) had in a script is not there now.
std::string PlaceGone(bool marked, bool own, bool choice) {
  if (!marked)
    return "a save that does not mark which code it was made with (an earlier engine's, or one "
           "ten calls deep), and its place there cannot be found for certain";
  if (choice) return "a choice open at the save was changed";
  return own ? "the line the save was made at was removed or changed"
             : "the @CALL it goes back after was removed or changed";
}

}  // namespace

ResumePlan PlanResume(const SlotSave& save) {
  const auto& text = save.text.strings;
  const script::VariableBanks& b = *save.banks;
  const int32_t depth = S(b, kSCallDepth);
  const bool marked = HasCodeMarks(b, depth);
  ResumePlan plan;
  for (size_t i = 0; i < 10; ++i) {
    plan.return_pcs[i] = S(b, kSReturnPcs + static_cast<int>(i));
    plan.choice_ends[i] = S(b, kSChoiceEnds + static_cast<int>(i));
  }
  ArchiveMaps maps;
  // The save's own script, then its callers out to the first: each one's place in the script
  // as it is now, and the ends of the choice blocks it has open there.
  for (int32_t f = depth; f >= 0; --f) {
    const bool own = f == depth;
    const auto caller = static_cast<size_t>(kTextCallers + f);
    const AnsiString name = platform::UpperCase(own ? text[kTextScript] : text[caller]);
    resources::CompiledScriptImage image;
    if (!ReadScript(name, image)) return Refuse(name, true);
    const script::ScriptText now = TextOf(image);
    Lead lead;
    std::string why;
    if (!maps.LeadInto(b, marked, f, name, now, lead, why)) return Refuse(name, false, why);
    const int32_t old = own ? S(b, kSResumePosition) : S(b, kSReturnPcs + f);
    const AnsiString& callee = f + 1 < depth ? text[caller + 1] : text[kTextScript];
    const int32_t place = own ? OwnPlace(now, lead, old, S(b, kSSourceLine))
                              : ReturnPlace(now, lead, old, S(b, kSCallerMarks + f), callee);
    if (place < 0) return Refuse(name, false, PlaceGone(marked, own, false));
    const int32_t low = BlocksAtCall(b, f) + 1;
    const int32_t high = own ? S(b, kSBlockDepth) : BlocksAtCall(b, f + 1);
    if (!MoveChoiceEnds(now.code, lead, place, low, high, plan.choice_ends))
      return Refuse(name, false, PlaceGone(marked, own, true));
    (own ? plan.pc : plan.return_pcs[static_cast<size_t>(f)]) = place;
  }
  return plan;
}

void RestoreGame(const SlotSave& save, const ResumePlan& plan) {
  scene::DeleteScriptObject(-1);
  scene::DeleteCharacter(-1);
  if (core::g.GameMode == core::kModeGallery) CloseViewer();
  script::Commands.ReloadSystemGraphics(0);
  script::Commands.RestoreGraphics(0);
  script::Commands.CloseSystemScreens();
  RestoreBanks(*save.banks);
  RestoreStrings(save.text);
  RebuildScene(save.text);
  RestoreScriptPosition(save.text.strings[kTextScript], plan.pc);
  RestorePlayState(save.text, plan);
}

SlotFileCheck CheckSlotFile(const std::string& path, std::vector<uint8_t>& bytes, SlotSave& save) {
  const int32_t w = Cfg(core::kCfgThumbnailWidth), h = Cfg(core::kCfgThumbnailHeight);
  errno = 0;
  // One byte more than a slot file shows a longer one, which is refused.
  switch (State.saves.reader(path, SlotFileSize(w, h) + 1, bytes)) {
    case platform::FileRead::kMissing:
      return SlotFileCheck::kMissing;
    case platform::FileRead::kFailed:
      return SlotFileCheck::kUnreadable;
    case platform::FileRead::kRead:
      break;
  }
  if (!ParseSlotSave(bytes, w, h, save) || !SlotSaveResumable(save))
    return SlotFileCheck::kNotLoadable;
  // Where it resumes in its script is the load's question; the script must be there.
  resources::CompiledScriptImage image;
  return ReadScript(save.text.strings[kTextScript], image) ? SlotFileCheck::kLoadable
                                                           : SlotFileCheck::kScriptMissing;
}

std::string NeedsScript(const AnsiString& name) {
  return "not a save this game can load: it needs script " + platform::UpperCase(name) +
         ", which the game does not have";
}

}  // namespace screens
