// The backlog replay: an earlier page put back onto the real scene (background with its zoom,
// standing characters, speaker, text in the replay colour, first voice), stepped page by page,
// and the scene as it was restored on leaving.
#include <array>
#include <optional>

#include "screens/backlog.h"
#include "core/game_config.h"
#include "core/params.h"
#include "scene/background_layer.h"
#include "scene/characters.h"
#include "scene/face.h"
#include "scene/message_text.h"
#include "scene/scene_state.h"
#include "scene/text_images.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"
#include "script/variables.h"
#include "sound/channels.h"

namespace screens {

namespace {

using core::g;
using script::GetS;
using script::SetS;

constexpr int kReplayEffect = 4;

const scene::BacklogLists& Lists() { return scene::TextPage.Backlog; }

// Entry k of a list, empty where a list (read from a save) is shorter.
AnsiString EntryOf(const StringList& list, int32_t k) {
  return k >= 0 && k < list.Count() ? list.items[static_cast<size_t>(k)] : AnsiString{};
}

void SaveScene() {
  ReplaySavedScene& s = Backlog.saved;
  const scene::SceneState& sc = scene::Scene;
  s.characterCount = sc.characters.shownCount;
  s.background = sc.background.BackgroundName;
  s.shownBackground = sc.background.shownName;
  s.scrollView = GetS(script::kSScrollView);
  for (size_t i = 0; i < s.characters.size(); ++i) s.characters[i] = sc.characters.slots[i].name;
  s.speaker = scene::Message.Speaker;
  s.namePlate = scene::Message.NamePlateState;
  s.face = sc.face.name;
}

void SaveZoom() {
  std::array<int32_t, kReplayZoomVariables>& zoom = Backlog.saved.zoom;
  for (size_t i = 0; i < zoom.size(); ++i) zoom[i] = GetS(script::kSZoomState + static_cast<int>(i));
}

// Zoom fields of a background entry: the zoom goes on at the stored target at once; an entry
// without them ends a zoom that is on.
void ShowEntryZoom(std::string_view entry) {
  const int32_t zoom = core::GetNumberParameter(entry, 1);
  if (zoom != 0) {
    if (GetS(script::kSZoomState) == script::kZoomOff)
      SetS(script::kSZoomState, script::kZoomPrepared);
    SetS(script::kSZoomFactor, zoom);
    SetS(script::kSZoomCentreX, core::GetNumberParameter(entry, 2));
    SetS(script::kSZoomCentreY, core::GetNumberParameter(entry, 3));
  } else if (GetS(script::kSZoomState) != script::kZoomOff) {
    SetS(script::kSZoomState, script::kZoomEnding);
  }
}

// A characters entry: names fill the slots from 0; a field that starts with a digit is the
// script line of its SPR and takes no slot (one that is not a whole number is passed over).
// An entry from a save may hold more names than the layout has slots: the rest are dropped.
void ShowEntryCharacters(std::string_view entry) {
  scene::CharacterLayer& c = scene::Scene.characters;
  for (int slot = 0; slot < kReplayCharacterSlots; ++slot) c.slots[static_cast<size_t>(slot)].name.clear();
  int32_t filled = 0;
  for (const AnsiString& field : SplitFields(entry, ',').items) {
    if (!field.empty() && field[0] >= '0' && field[0] <= '9') {
      if (std::optional<int32_t> line = platform::ParseDecimalStrict(field)) c.CharacterLine = *line;
    } else if (filled < kReplayCharacterSlots) {
      c.slots[static_cast<size_t>(filled++)].name = AnsiString(field);
    }
  }
  scene::SetShownCharacterCount(filled);
  scene::ShowCharacters(kReplayEffect);
}

void ShowEntryScene(int32_t k) {
  const AnsiString background = EntryOf(Lists().background, k);
  ShowEntryZoom(background);
  scene::ShowBackground(core::GetParameter(background, 0), kReplayEffect);
  ShowEntryCharacters(EntryOf(Lists().characters, k));
}

void PutBackCharacters() {
  const ReplaySavedScene& s = Backlog.saved;
  scene::CharacterLayer& c = scene::Scene.characters;
  for (size_t i = 0; i < s.characters.size(); ++i) c.slots[i].name = s.characters[i];
  scene::SetShownCharacterCount(s.characterCount);
}

// The background as the screen showed it at the replay's start (the caller put its name
// back), made again as a load makes it: the picture an empty or unlisted name left on screen,
// a SCROLL's end view, and the zoom as it stood, prepared, gliding or ending; the zoom picture
// of a replayed page goes.
void RestoreBackground() {
  const ReplaySavedScene& s = Backlog.saved;
  scene::ClearZoomLayers();
  for (size_t i = 0; i < s.zoom.size(); ++i) SetS(script::kSZoomState + static_cast<int>(i), s.zoom[i]);
  scene::Scene.background.shownName = s.shownBackground;
  SetS(script::kSScrollView, s.scrollView);
  scene::ShowBackgroundAgain();
}

void RestoreScene() {
  RestoreBackground();
  PutBackCharacters();
  scene::ShowCharacters(kReplayEffect);
}

void ShowEntrySpeaker(int32_t k) {
  const AnsiString speaker = EntryOf(Lists().speaker, k);
  const AnsiString voice = core::GetParameter(speaker, 1);
  if (!voice.empty()) PlayBacklogVoice(voice, k);
  scene::SetSpeakerName(core::GetParameter(speaker, 0), GetS(35));
}

void StepNewer() {
  if (Backlog.BacklogPosition > 1) {
    --Backlog.BacklogPosition;
    ShowBacklogEntry(0);
  } else {
    LeaveBacklogReplay();
  }
}

}  // namespace

void EnterBacklogReplay() {
  if (g.GameMode < core::kModeScript || g.GameMode > core::kModeClickMap) return;
  Backlog.saved.CharacterLine = scene::Scene.characters.CharacterLine;
  script::Commands.UpdateWindowMenuItems(3);
  scene::FlushMessageText();
  g.SystemScreen = core::kScreenBacklogReplay;
  SaveScene();
  scene::HideFaceForReplay();
  Backlog.BacklogPosition = 1;
  SetS(script::kSWindowShown, 1);
  SaveZoom();
  ShowBacklogEntry(0);
}

void ShowBacklogEntry(int restore) {
  const int32_t k = Lists().text.Count() - Backlog.BacklogPosition;
  if (k < 0) return;
  const bool has_scene = k < Lists().background.Count();
  if (restore == 0) {
    scene::RetypesetPage(static_cast<uint32_t>(GetS(35)), SplitFields(Lists().text.items[static_cast<size_t>(k)], '\n'));
    if (!has_scene) return;
    ShowEntryScene(k);
    ShowEntrySpeaker(k);
    return;
  }
  const StringList page = scene::TextPage.PageLines;
  // A line still being typed shows as far as it was typed; the typing goes on from there.
  const bool typing = scene::Message.TypingState != scene::kTypingIdle &&
                      scene::Message.TypePos >= 1;
  scene::RetypesetPage(static_cast<uint32_t>(GetS(script::kSTextColor)), page,
                       typing ? static_cast<size_t>(scene::Message.TypePos) - 1
                              : std::string_view::npos);
  RestoreScene();
  scene::SetSpeakerName(Backlog.saved.speaker, GetS(script::kSTextColor));
  scene::Message.Speaker = Backlog.saved.speaker;
  if (!Backlog.saved.speaker.empty()) scene::Message.NamePlateState = Backlog.saved.namePlate;
}

void LeaveBacklogReplay() {
  PutBackCharacters();
  scene::Scene.background.BackgroundName = Backlog.saved.background;
  if (!Backlog.saved.face.empty()) scene::ShowFace(Backlog.saved.face, 0);
  ShowBacklogEntry(1);
  g.SystemScreen = core::kScreenNone;
  g.SkipHeld = 0;
  script::Commands.UpdateWindowMenuItems(0);
  scene::Scene.characters.CharacterLine = Backlog.saved.CharacterLine;
}

void WheelBacklogReplay() {
  if (g.WheelDelta > 0) {
    if (Lists().text.Count() - Backlog.BacklogPosition <= 0) return;
    ++Backlog.BacklogPosition;
    ShowBacklogEntry(0);
  } else if (g.WheelDelta < 0) {
    StepNewer();
  }
}

void ClickBacklogReplay(int buttons) {
  if ((buttons & 1) != 0) {
    StepNewer();
  } else if ((buttons & 2) != 0) {
    LeaveBacklogReplay();
  }
}

}  // namespace screens
