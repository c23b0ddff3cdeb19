// The name entry: the kit's text field of the open panel, the typed name's check and the
// stored player name.
#include "screens/name_entry.h"

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/kit.h"
#include "screens/system_dialog.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace screens {

using core::g;

namespace {

// Text input states of the kit.
constexpr int kFieldEditing = 0;
constexpr int kFieldConfirmed = 1;
constexpr int kFieldCancelled = 2;

// Said on the panel once a half-width character was refused.
// 全角文字で入力してください
constexpr const char* kFullWidthOnlyText =
    "\x91\x53\x8A\x70\x95\xB6\x8E\x9A\x82\xC5"
    "\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";

// The panel says why a typed character did not show, once.
void TellWhyRefused() {
  if (Dialog.NameEntryToldWhy != 0 || platform::GetTextInputRefusals(Dialog.NameInputHandle) <= 0)
    return;
  Dialog.NameEntryToldWhy = 1;
  AddSystemDialogLine(kFullWidthOnlyText);
}

void DrawNameField() {
  const platform::KitPoint o = platform::MouseOffset;
  platform::DrawTextInput(o.x + Dialog.PanelX + 80, o.y + Dialog.PanelY + 3 * Dialog.PanelHeight / 4 - 20,
                          Dialog.NameInputHandle);
  platform::DrawImeInputModeName(o.x + Dialog.PanelX + 30, o.y + Dialog.PanelY + Dialog.PanelHeight - 30);
}

}  // namespace

void CreateNameField() {
  FreeNameField();
  // A name takes full-width characters only: half-width ones are refused as they are typed
  // (and the panel says why), so that Enter never finds a name it must throw away.
  Dialog.NameInputHandle = platform::NewTextInput(kNameFieldBytes, 1, 0, 0, 1);
  platform::ActivateTextInput(Dialog.NameInputHandle);
}

void FreeNameField() {
  platform::FreeTextInput(Dialog.NameInputHandle);
  Dialog.NameInputHandle = -1;
}

void RunNameField() {
  switch (platform::GetTextInputState(Dialog.NameInputHandle)) {
    case kFieldEditing:
      TellWhyRefused();
      DrawNameField();
      break;
    case kFieldConfirmed: TakeTypedName(); break;
    case kFieldCancelled:
      g.Config.Names[0] = g.Config.DefaultNames[0];
      CommitPlayerName();
      CloseSystemDialog();
      break;
    default: CreateNameField(); break;  // a refused name freed the field
  }
}

bool IsDoubleByteOnly(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (!platform::IsLeadByte(text[i])) return false;
    i += 2;
  }
  return i == text.size();
}

bool TakeTypedName() {
  platform::AnsiString name;
  platform::GetTextInputString(Dialog.NameInputHandle, &name);
  // The game's own default name is taken as it is, even with half-width characters: checking
  // it would leave a player who presses Enter on an empty field unable to go on.
  if (name.empty()) {
    name = g.Config.DefaultNames[0];
  } else if (!IsDoubleByteOnly(name)) {
    // Every field goes; the next frame makes an empty one.
    platform::FreeAllTextInputs();
    return false;
  }
  g.Config.Names[0] = name;
  CommitPlayerName();
  CloseSystemDialog();
  return true;
}

void CommitPlayerName() {
  g.Settings.NameChanged = g.Config.Names[0] != g.Config.DefaultNames[0] ? 1 : 0;
  script::SetS(script::kSPlayerNameChanged, g.Settings.NameChanged);
  core::WriteGameSettingText("NAME1", g.Config.Names[0]);
}

}  // namespace screens
