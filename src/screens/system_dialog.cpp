// Confirmation panels: texts, pictures and positions, the drawing of each kind, the hover
// and the yes actions.
#include "screens/system_dialog.h"

#include <algorithm>

#include "core/game_config.h"
#include "core/params.h"
#include "platform/kit.h"
#include "resources/archives.h"
#include "resources/picture_loader.h"
#include "scene/background_layer.h"
#include "scene/message_text.h"
#include "scene/screen_hooks.h"
#include "scene/text_images.h"
#include "scene/transitions.h"
#include "screens/name_entry.h"
#include "screens/saveload_screen.h"
#include "screens/save_files.h"
#include "screens/popup_menu.h"
#include "script/engine_variables.h"
#include "script/script_slots.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "sound/channels.h"

namespace screens {

using core::g;
using platform::AnsiString;

// The one state every function here reads and writes: the panel pictures, their sizes and
// positions, the text, the hover, the notice's frame counter and the system message texts. Which
// kind is open lives in g.ConfirmActive instead.
DialogState Dialog;

namespace {

// Pairs a key that a "_sys_mes" line may name with the text used when no line names it.
struct SystemMessageDefault {
  const char* key;
  const char* text;  // CP932
};

// Ordered as SystemMessageIndex: entry i is both the default of SystemMessages[i] and the key
// matched for it. SetDefaultSystemMessages and ApplySystemMessageLine index this table by the size
// of SystemMessages, so that array must not hold more than these 10 entries.
constexpr SystemMessageDefault kSystemMessageDefaults[10] = {
    {"CONFIRM_SAVED", "\x83\x5A\x81\x5B\x83\x75\x82\xB5\x82\xDC\x82\xB5\x82\xBD"},  // セーブしました
    {"CONFIRM_EXIT",  // ゲームを終了しますか？
     "\x83\x51\x81\x5B\x83\x80\x82\xF0\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48"},
    {"CONFIRM_KAISO",  // 回想を終了しますか？
     "\x89\xF1\x91\x7A\x82\xF0\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48"},
    {"CONFIRM_TITLE",  // タイトルへ戻りますか？
     "\x83\x5E\x83\x43\x83\x67\x83\x8B\x82\xD6\x96\xDF\x82\xE8\x82\xDC\x82\xB7\x82\xA9\x81\x48"},
    {"CONFIRM_LOAD", "\x83\x8D\x81\x5B\x83\x68\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48"},  // ロードしますか？
    {"CONFIRM_DELETE", "\x8D\xED\x8F\x9C\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48"},  // 削除しますか？
    {"CONFIRM_OVERCOPY",  // 上書きコピーしますか？
     "\x8F\xE3\x8F\x91\x82\xAB\x83\x52\x83\x73\x81\x5B\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48"},
    {"CONFIRM_OVERSAVE", "\x8F\xE3\x8F\x91\x82\xAB\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48"},  // 上書きしますか？
    {"CONFIRM_CHANGE_NAME",  // 名前を変更しますか？
     "\x96\xBC\x91\x4F\x82\xF0\x95\xCF\x8D\x58\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48"},
    {"CONFIRM_CANTSAVE",  // 通常セーブ不可ページです
     "\x92\xCA\x8F\xED\x83\x5A\x81\x5B\x83\x75\x95\x73\x89\xC2\x83\x79\x81\x5B\x83\x57\x82\xC5\x82\xB7"},
};

// Pictures in PanelPictureIndex order (the text image is made, not loaded).
constexpr const char* kPanelPictureNames[kPanelText] = {
    "sys_panel_back", "sys_panel",    "sys_panel_o1", "sys_panel_o2",
    "sys_panel_y1",   "sys_panel_y2", "sys_panel_n1", "sys_panel_n2",
};

// The saved notice: 32 frames in, held and out.
constexpr int kNoticeFrames = 32;

using core::Cfg;

// Frees both the graph and the soft image of every entry, the made text image included, then
// resets each to a default PanelPicture. Any later free or remake then starts from empty entries.
void FreePanelPictures() {
  for (PanelPicture& p : Dialog.Pictures) {
    platform::FreeGraph(p.graph);
    platform::FreeSoftImage(p.soft);
    p = PanelPicture{};
  }
}

// Frees first, so reopening never keeps old pictures. A missing backdrop is skipped without
// loading, leaving its entry as reset. The panel size comes from the panel picture, and every
// button is placed using the yes button's size alone.
void LoadPanelPictures() {
  FreePanelPictures();
  for (int i = 0; i < kPanelText; ++i) {
    // The backdrop is optional; the others are -1 (drawing nothing) when missing.
    if (i == kPanelBack && resources::ImageExists(kPanelPictureNames[i]) == 0) continue;
    Dialog.Pictures[i].soft = resources::LoadImage(kPanelPictureNames[i]);
  }
  platform::QuerySoftImageSize(Dialog.Pictures[kPanel].soft, &Dialog.PanelWidth, &Dialog.PanelHeight);
  platform::QuerySoftImageSize(Dialog.Pictures[kYesButton].soft, &Dialog.ButtonWidth,
                               &Dialog.ButtonHeight);
}

// The text's lines, split at every line feed, centred by their byte length at pitch Cfg[17]
// and spaced 32 pixels about the baseline.
void DrawPanelText(std::string_view text) {
  // The new image is stored in the text slot without freeing the old one. Callers either free it
  // first (AddSystemDialogLine) or call this right after LoadPanelPictures has reset it. The image
  // takes the panel's size, so it lines up when drawn at the panel's origin.
  const int image = platform::NewArgbSoftImage(Dialog.PanelWidth, Dialog.PanelHeight);
  Dialog.Pictures[kPanelText].soft = image;
  platform::SetBlendMode(1, 255);
  const int pitch = Cfg(core::kCfgPitchX);
  // A non-zero Cfg(199) fixes the baseline; 0 puts it at a quarter of the panel height.
  const int baseline = Cfg(199) != 0 ? Cfg(199) : Dialog.PanelHeight / 4;
  // The line count is the number of line feeds plus one. An empty text still draws one empty line,
  // and a trailing feed adds an empty last line.
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  for (int i = 0; i < lines; ++i) {
    // On the last line find returns npos, which the min clamps to the text's end.
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    // Each byte counts half the pitch. For example, pitch 20 and a 14-byte line in a 400-wide
    // panel give 14*20/2 = 140, so x = (400-140)/2 = 130.
    const int x = (Dialog.PanelWidth - static_cast<int>(line.size()) * pitch / 2) / 2;
    // Lines are 32 apart and centred on the baseline: with 3 lines the offsets are -32, 0 and +32.
    scene::DrawStringToImage(line, x, baseline + 32 * i - 16 * (lines - 1), image, pitch);
    // Drops the line and its feed. On the last line the min stops at the text's end, leaving the
    // view empty.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

// Centres the panel on the screen and puts both buttons 16 pixels above its bottom edge: yes at a
// quarter of its width and no at three quarters. Each is then shifted by its own Cfg offsets
// (193/194 for yes, 195/196 for no).
void PlaceButtons() {
  Dialog.PanelX = (g.Config.ScreenWidth - Dialog.PanelWidth) / 2;
  Dialog.PanelY = (g.Config.ScreenHeight - Dialog.PanelHeight) / 2;
  const int y = Dialog.PanelY + Dialog.PanelHeight - Dialog.ButtonHeight - 16;
  Dialog.YesX = Dialog.PanelX + Dialog.PanelWidth / 4 - Dialog.ButtonWidth / 2 + Cfg(193);
  Dialog.YesY = y + Cfg(194);
  Dialog.NoX = Dialog.PanelX + 3 * Dialog.PanelWidth / 4 - Dialog.ButtonWidth / 2 + Cfg(195);
  Dialog.NoY = y + Cfg(196);
}

// The saved notice's opacity in its c-th frame.
int NoticeOpacity(int c) {
  // Frames 0-7 ramp from 0 to 224, frames 8-23 hold 255, and frames 24-31 fall from 255 to 31. Any
  // later frame gives 0, which makes DrawSavedNotice close the panel. For example, frame 26 gives
  // 255-64 = 191.
  if (c < 8) return 32 * c;
  if (c < 24) return 255;
  if (c < kNoticeFrames) return 255 - 32 * (c - 24);
  return 0;
}

void Blit(int x, int y, int picture) {
  // Every picture is drawn shifted by platform::MouseOffset.
  const platform::KitPoint o = platform::MouseOffset;
  platform::BlitGraph(o.x + x, o.y + y, Dialog.Pictures[picture].graph, 1);
}

void DrawPanel() {
  Blit(Dialog.PanelX, Dialog.PanelY, kPanel);
  Blit(Dialog.PanelX, Dialog.PanelY, kPanelText);
}

void DrawButtons(int kind) {
  const bool yes_hover = Dialog.DialogHover == 1;
  const bool no_hover = Dialog.DialogHover == 2;
  // These two kinds show a single button that uses the OK pictures. It sits in the no button's
  // place, so hover 2 lights it.
  if (kind == kDialogNameEntry || kind == kDialogCannotSave) {
    Blit(Dialog.NoX, Dialog.NoY, no_hover ? kOkButtonHover : kOkButton);
    return;
  }
  Blit(Dialog.YesX, Dialog.YesY, yes_hover ? kYesButtonHover : kYesButton);
  Blit(Dialog.NoX, Dialog.NoY, no_hover ? kNoButtonHover : kNoButton);
}

void DrawSavedNotice() {
  // The counter rises before it is read, so the first drawn frame is 1 (opacity 32) and frame 32
  // closes the panel. Only the panel and its text are drawn, with no backdrop or buttons.
  Dialog.NoticeFadeCount += 1;
  const int opacity = NoticeOpacity(Dialog.NoticeFadeCount);
  if (opacity == 0) {
    CloseSystemDialog();
    return;
  }
  platform::SetBlendMode(1, opacity);
  DrawPanel();
  // Restores full opacity so that whatever is drawn after the notice is not faded.
  platform::SetBlendMode(1, 255);
}

bool InsideButton(int x, int y) {
  // The box is half-open: the right and bottom edges count as outside.
  return g.MouseX >= x && g.MouseX < x + Dialog.ButtonWidth && g.MouseY >= y &&
         g.MouseY < y + Dialog.ButtonHeight;
}

// Closes the system screens and sets the play state to title. It then shows background S000 with
// 133 and waits for the effects to end before loading the title script.
void BackToTitle() {
  script::Commands.CloseSystemScreens();
  script::SetS(script::kSPlayState, script::kPlayTitle);
  scene::ShowBackground("S000", 133);
  scene::WaitEffects();
  // A story that stopped leaves the interpreter stopped; the title script starts it again.
  if (script::LoadScript("stitle", 0) == 0 && g.GameMode == core::kModeStopped) {
    g.GameMode = core::kModeScript;
  }
}

// Called only after the panel has closed (see ClickSystemDialog). Exit merely raises the quit
// request. The four save-file kinds all go to ConfirmSaveLoadAction.
void RunYesAction(int kind) {
  switch (kind) {
    case kDialogExit:
      script::Commands.CloseSystemScreens();
      g.QuitRequested = 1;
      break;
    case kDialogTitle: BackToTitle(); break;
    case kDialogOverwriteSave:
    case kDialogDelete:
    case kDialogLoad:
    case kDialogOverwriteCopy: ConfirmSaveLoadAction(); break;
    case kDialogEndRecollection:
      script::Commands.CloseSystemScreens();
      script::Commands.EndRecollection();
      break;
    default: break;  // the notices have nothing to do
  }
}

AnsiString SystemMessage(int n) {
  // An index outside the table yields an empty string instead of reading past the array.
  if (n < 0 || n >= static_cast<int>(Dialog.SystemMessages.size())) return {};
  return Dialog.SystemMessages[n];
}

void CommandExitGame() {
  // Save 0 is written before the question is shown, whatever the answer turns out to be.
  WriteSave(0);
  ShowSystemDialog(Dialog.SystemMessages[kMessageExit], kDialogExit);
}

void CommandSetName() {
  ShowSystemDialog(Dialog.SystemMessages[kMessageChangeName], kDialogNameEntry);
}

}  // namespace

void SetDefaultSystemMessages() {
  for (size_t i = 0; i < Dialog.SystemMessages.size(); ++i) {
    Dialog.SystemMessages[i] = kSystemMessageDefaults[i].text;
  }
}

void ApplySystemMessageLine(std::string_view line) {
  if (line.empty()) return;
  const AnsiString key = core::GetParameter(line, 0);
  for (size_t i = 0; i < Dialog.SystemMessages.size(); ++i) {
    // Every matching entry takes the line's second parameter, so among several lines with one key
    // the last one applied wins. An unknown key changes nothing.
    if (key == kSystemMessageDefaults[i].key) Dialog.SystemMessages[i] = core::GetParameter(line, 1);
  }
}

void LoadSystemMessages() {
  SetDefaultSystemMessages();
  // A non-zero result keeps the defaults. Otherwise slot 1's string pool is read as the list of
  // lines.
  if (script::LoadScriptIntoSlot("_sys_mes", 1) != 0) return;
  for (const AnsiString& line : script::Script.Slots[1].StringPool.items) ApplySystemMessageLine(line);
}

void ShowSystemDialog(const AnsiString& text, int kind) {
  // While another panel is open the request is dropped whole: no sound is played and no text or
  // picture changes.
  if (g.ConfirmActive != kDialogNone) return;
  sound::PlaySystemSe(5);
  scene::FlushMessageText();
  g.SkipHeld = 0;
  // The order matters. The text image takes its size from the panel size loaded here, PlaceButtons
  // needs the button size, and the graphs are made last, once the text image exists.
  LoadPanelPictures();
  Dialog.PanelText = text;
  DrawPanelText(text);
  PlaceButtons();
  RecreateDialogTextures();
  g.ConfirmActive = kind;
  // Clearing the hover and the notice counter makes every panel start unlit and the saved notice
  // start at frame 1.
  Dialog.DialogHover = 0;
  Dialog.NoticeFadeCount = 0;
  Dialog.NameEntryToldWhy = 0;
  if (kind == kDialogNameEntry) CreateNameField();
}

// The whole accumulated text is drawn again, because every line is re-centred and the block
// re-spaced about the baseline. Only the text graph is remade.
void AddSystemDialogLine(const AnsiString& line) {
  if (g.ConfirmActive == kDialogNone) return;
  PanelPicture& p = Dialog.Pictures[kPanelText];
  platform::FreeGraph(p.graph);
  platform::FreeSoftImage(p.soft);
  Dialog.PanelText += "\n" + line;
  DrawPanelText(Dialog.PanelText);
  p.graph = platform::GraphFromSoftImage(p.soft);
}

void RecreateDialogTextures() {
  for (PanelPicture& p : Dialog.Pictures) {
    platform::FreeGraph(p.graph);
    // Entries with no soft image get no graph, which keeps an absent backdrop at -1.
    p.graph = p.soft == -1 ? -1 : platform::GraphFromSoftImage(p.soft);
  }
}

void DrawSystemDialog() {
  const int kind = g.ConfirmActive;
  if (kind == 0) return;
  if (kind == kDialogSaved) {
    DrawSavedNotice();
    return;
  }
  // The backdrop is placed at the screen's origin, not at the panel's position.
  Blit(0, 0, kPanelBack);
  DrawPanel();
  DrawButtons(kind);
  if (kind == kDialogNameEntry) RunNameField();
}

void UpdateSystemDialogHover() {
  Dialog.DialogHover = 0;
  if (InsideButton(Dialog.YesX, Dialog.YesY)) Dialog.DialogHover = 1;
  // The no button is tested last, so where the two boxes overlap the hover becomes 2.
  if (InsideButton(Dialog.NoX, Dialog.NoY)) Dialog.DialogHover = 2;
}

void ClickSystemDialog(int buttons) {
  const int kind = g.ConfirmActive;
  // The right button closes any kind, name entry included, without running an action.
  if ((buttons & 2) != 0) {
    CloseSystemDialog();
    return;
  }
  if ((buttons & 1) == 0 || Dialog.DialogHover == 0) return;
  if (Dialog.DialogHover == 2) {
    // With a name entry, the single button takes the typed name and the panel is not closed here.
    if (kind == kDialogNameEntry) {
      TakeTypedName();
    } else {
      CloseSystemDialog();
    }
    return;
  }
  if (kind == kDialogNameEntry) return;  // no yes button: the panel stays
  // Closed first, so that the action may open the next panel (the saved notice).
  CloseSystemDialog();
  RunYesAction(kind);
}

void CloseSystemDialog() {
  // The pictures are freed while ConfirmActive still names the kind, so the name field is freed
  // too before the kind is cleared.
  FreePanelPictures();
  if (g.ConfirmActive == kDialogNameEntry) FreeNameField();
  g.ConfirmActive = kDialogNone;
  Dialog.DialogHover = 0;
}

void RegisterDialogScreens() {
  scene::Screens.DrawSystemDialog = DrawSystemDialog;
  scene::Screens.DrawPopupMenu = DrawPopupMenu;
  scene::Screens.ShowSystemDialog = ShowSystemDialog;
  scene::Screens.SystemMessage = SystemMessage;
}

void RegisterDialogCommands(script::CommandTable& table) {
  table.CommandExitGame = CommandExitGame;
  table.CommandSetName = CommandSetName;
}

}  // namespace screens
