// The window menu bar the kit draws itself (SDL has none): the items by label, the strip at the
// top of the window, at its own size whatever the picture's scale, with a drop-down list under
// each top-level item, and the mouse and keyboard (Alt, arrows, Enter, Esc, access letters)
// that choose an item for the engine's menu poll.
#include <algorithm>
#include <memory>
#include <optional>

#include "platform/fonts.h"
#include "platform/keyboard_map.h"
#include "platform/kit.h"
#include "platform/kit_state.h"

namespace platform {

using kit_internal::KitState;
using kit_internal::MenuBarState;
using kit_internal::MenuItem;
using kit_internal::State;

namespace {

constexpr int kBarHeight = 20;
constexpr int kRowHeight = 20;
constexpr int kFontSize = 12;
constexpr int kItemPadding = 8;   // left and right of a label on the bar
constexpr int kListPadding = 12;  // left and right of a label in a list
constexpr uint32_t kBarColour = 0xFFF0F0F0u;
constexpr uint32_t kHotColour = 0xFFCCE4F7u;
constexpr uint32_t kEdgeColour = 0xFF808080u;
constexpr uint32_t kTextColour = 0x000000u;
constexpr uint32_t kGreyTextColour = 0x9A9A9Au;

// DirectInput scan codes of the keys the bar reads.
constexpr int kLeftAlt = 0x38, kRightAlt = 0xB8, kLeft = 0xCB, kRight = 0xCD;

// The scan codes of the letters A to Z.
constexpr int kLetterCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                  0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                  0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

char LetterOfScanCode(int code) {
  for (int i = 0; i < 26; ++i) {
    if (kLetterCodes[i] == code) return static_cast<char>('A' + i);
  }
  return 0;
}

Font* MenuFont() {
  static std::unique_ptr<Font> font;
  static bool tried = false;
  if (!tried) {
    // "ＭＳ ゴシック", the kit's default face.
    font = Font::Open("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", kFontSize, false);
    tried = true;
  }
  return font.get();
}

// The text an item shows: its label and its access letter, "セーブ(S)".
AnsiString ShownLabel(const MenuItem& item) {
  AnsiString text = item.label;
  if (item.access_key) text += std::string("(") + item.access_key + ")";
  return text;
}

int TextWidth(const AnsiString& text) {
  Font* font = MenuFont();
  // Without a font the layout still holds: a half-width cell is 6 pixels.
  return font ? font->MeasureText(text) : static_cast<int>(text.size()) * kFontSize / 2;
}

std::vector<int> TopItems() {
  std::vector<int> top;
  const auto& menu = State().menu;
  for (size_t i = 0; i < menu.size(); ++i) {
    if (menu[i].parent.empty()) top.push_back(static_cast<int>(i));
  }
  return top;
}

std::vector<int> ChildrenOf(int top_index) {
  std::vector<int> rows;
  const auto& menu = State().menu;
  if (top_index < 0) return rows;
  const AnsiString& parent = menu[static_cast<size_t>(top_index)].label;
  for (size_t i = 0; i < menu.size(); ++i) {
    if (menu[i].parent == parent) rows.push_back(static_cast<int>(i));
  }
  return rows;
}

struct Box {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool Contains(int x, int y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
};

// The boxes of the top-level items, left to right.
std::vector<Box> TopBoxes(const std::vector<int>& top) {
  std::vector<Box> boxes;
  int x = 2;
  for (int index : top) {
    const int w = TextWidth(ShownLabel(State().menu[static_cast<size_t>(index)])) + 2 * kItemPadding;
    boxes.push_back({x, 0, x + w, kBarHeight});
    x += w;
  }
  return boxes;
}

// The open list's frame under its top-level item, and its rows.
Box ListBox(const Box& under, const std::vector<int>& rows) {
  int width = 0;
  for (int index : rows) width = std::max(width, TextWidth(ShownLabel(State().menu[static_cast<size_t>(index)])));
  const int w = width + 2 * kListPadding;
  return {under.x1, kBarHeight, under.x1 + w, kBarHeight + kRowHeight * static_cast<int>(rows.size()) + 2};
}

Box RowBox(const Box& list, int row) {
  const int y = list.y1 + 1 + row * kRowHeight;
  return {list.x1 + 1, y, list.x2 - 1, y + kRowHeight};
}

MenuBarState& Bar() { return State().menu_bar; }

bool BarActive() { return Bar().hot_top >= 0; }

// An item chosen: the engine's poll takes it once; a greyed item is not taken.
void Choose(MenuItem& item) {
  if (item.enabled) item.selected = true;
}

// Opens (or, for an item without a list, chooses) the top-level item at `position`.
void EnterTopItem(const std::vector<int>& top, int position, bool from_keyboard) {
  MenuBarState& bar = Bar();
  const int index = top[static_cast<size_t>(position)];
  const std::vector<int> rows = ChildrenOf(index);
  if (rows.empty()) {
    Choose(State().menu[static_cast<size_t>(index)]);
    kit_internal::CloseMenuBar();
    return;
  }
  bar.hot_top = position;
  bar.list_open = true;
  bar.hot_row = from_keyboard ? 0 : -1;
}

int TopPositionAt(int x, int y) {
  const std::vector<Box> boxes = TopBoxes(TopItems());
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i].Contains(x, y)) return static_cast<int>(i);
  }
  return -1;
}

// The open list's box and rows, when a list is open.
bool OpenList(Box* list, std::vector<int>* rows) {
  const MenuBarState& bar = Bar();
  const std::vector<int> top = TopItems();
  if (!bar.list_open || bar.hot_top < 0 || bar.hot_top >= static_cast<int>(top.size())) return false;
  *rows = ChildrenOf(top[static_cast<size_t>(bar.hot_top)]);
  *list = ListBox(TopBoxes(top)[static_cast<size_t>(bar.hot_top)], *rows);
  return !rows->empty();
}

int RowAt(const Box& list, const std::vector<int>& rows, int x, int y) {
  for (size_t r = 0; r < rows.size(); ++r) {
    if (RowBox(list, static_cast<int>(r)).Contains(x, y)) return static_cast<int>(r);
  }
  return -1;
}

bool PressOnMenu(int x, int y) {
  Box list;
  std::vector<int> rows;
  if (OpenList(&list, &rows) && list.Contains(x, y)) {
    const int row = RowAt(list, rows, x, y);
    if (row >= 0 && State().menu[static_cast<size_t>(rows[static_cast<size_t>(row)])].enabled) {
      Choose(State().menu[static_cast<size_t>(rows[static_cast<size_t>(row)])]);
      kit_internal::CloseMenuBar();
    }
    return true;
  }
  if (y < kBarHeight) {
    const int position = TopPositionAt(x, y);
    const bool was_open = Bar().list_open && Bar().hot_top == position &&
                          !ChildrenOf(TopItems()[static_cast<size_t>(position)]).empty();
    kit_internal::CloseMenuBar();
    if (position >= 0 && !was_open) EnterTopItem(TopItems(), position, false);
    return true;
  }
  // A press outside closes the menu and goes no further, as on any menu bar.
  if (!BarActive()) return false;
  kit_internal::CloseMenuBar();
  return true;
}

bool MoveOverMenu(int x, int y) {
  Box list;
  std::vector<int> rows;
  if (OpenList(&list, &rows) && list.Contains(x, y)) {
    Bar().hot_row = RowAt(list, rows, x, y);
    return true;
  }
  if (y >= kBarHeight) return false;
  // With a list open the pointer carries it from item to item (an item without a list is only
  // highlighted: it is chosen by a press).
  const int position = TopPositionAt(x, y);
  if (Bar().list_open && position >= 0 && position != Bar().hot_top) {
    Bar().hot_top = position;
    Bar().hot_row = -1;
  }
  return true;
}

void StepTop(int step) {
  const int count = static_cast<int>(TopItems().size());
  MenuBarState& bar = Bar();
  bar.hot_top = (bar.hot_top + step + count) % count;
  bar.hot_row = bar.list_open ? 0 : -1;
  if (bar.list_open && ChildrenOf(TopItems()[static_cast<size_t>(bar.hot_top)]).empty()) bar.list_open = false;
}

void StepRow(int step) {
  Box list;
  std::vector<int> rows;
  if (!OpenList(&list, &rows)) {
    EnterTopItem(TopItems(), Bar().hot_top, true);
    return;
  }
  const int count = static_cast<int>(rows.size());
  Bar().hot_row = (std::max(Bar().hot_row, step > 0 ? -1 : 0) + step + count) % count;
}

void EnterHot() {
  Box list;
  std::vector<int> rows;
  if (!OpenList(&list, &rows)) {
    EnterTopItem(TopItems(), Bar().hot_top, true);
    return;
  }
  const int row = Bar().hot_row;
  if (row < 0) return;
  MenuItem& item = State().menu[static_cast<size_t>(rows[static_cast<size_t>(row)])];
  if (!item.enabled) return;
  Choose(item);
  kit_internal::CloseMenuBar();
}

// The access letter: an item of the open list, else a top-level item.
bool TakeLetter(char letter) {
  Box list;
  std::vector<int> rows;
  if (OpenList(&list, &rows)) {
    for (int index : rows) {
      MenuItem& item = State().menu[static_cast<size_t>(index)];
      if (item.access_key != letter) continue;
      Choose(item);
      kit_internal::CloseMenuBar();
      return true;
    }
  }
  const std::vector<int> top = TopItems();
  for (size_t i = 0; i < top.size(); ++i) {
    if (State().menu[static_cast<size_t>(top[i])].access_key != letter) continue;
    EnterTopItem(top, static_cast<int>(i), true);
    return true;
  }
  return false;
}

bool AltHeld() { return State().keys[kLeftAlt] != 0 || State().keys[kRightAlt] != 0; }

// A key while the bar has the keyboard's focus.
void KeyOnActiveBar(int code) {
  switch (code) {
    case kLeft: StepTop(-1); return;
    case kRight: StepTop(1); return;
    case dik::kUp: StepRow(-1); return;
    case dik::kDown: StepRow(1); return;
    case dik::kReturn:
    case dik::kNumpadEnter: EnterHot(); return;
    case dik::kEscape:
      if (Bar().list_open) {
        Bar().list_open = false;
        Bar().hot_row = -1;
      } else {
        kit_internal::CloseMenuBar();
      }
      return;
    default: break;
  }
  if (const char letter = LetterOfScanCode(code)) TakeLetter(letter);
}

void FillBox(std::vector<uint32_t>& pixels, int width, const Box& b, uint32_t colour) {
  const int height = static_cast<int>(pixels.size()) / width;
  for (int y = std::max(0, b.y1); y < std::min(height, b.y2); ++y) {
    std::fill(pixels.begin() + y * width + std::max(0, b.x1), pixels.begin() + y * width + std::min(width, b.x2), colour);
  }
}

void DrawLabel(std::vector<uint32_t>& pixels, int width, int x, int y, const MenuItem& item) {
  Font* font = MenuFont();
  if (!font) return;
  const int height = static_cast<int>(pixels.size()) / width;
  const int top = y + (kRowHeight - font->Ascent() - font->Descent()) / 2;
  font->DrawText(pixels.data(), width, height, x, top, ShownLabel(item),
                 item.enabled ? kTextColour : kGreyTextColour, 255);
}

void DrawBar(std::vector<uint32_t>& pixels, int width) {
  const std::vector<int> top = TopItems();
  const std::vector<Box> boxes = TopBoxes(top);
  FillBox(pixels, width, {0, 0, width, kBarHeight - 1}, kBarColour);
  FillBox(pixels, width, {0, kBarHeight - 1, width, kBarHeight}, kEdgeColour);
  for (size_t i = 0; i < top.size(); ++i) {
    if (static_cast<int>(i) == Bar().hot_top) FillBox(pixels, width, boxes[i], kHotColour);
    DrawLabel(pixels, width, boxes[i].x1 + kItemPadding, 0, State().menu[static_cast<size_t>(top[i])]);
  }
  Box list;
  std::vector<int> rows;
  if (!OpenList(&list, &rows)) return;
  FillBox(pixels, width, list, kEdgeColour);
  FillBox(pixels, width, {list.x1 + 1, list.y1 + 1, list.x2 - 1, list.y2 - 1}, kBarColour);
  for (size_t r = 0; r < rows.size(); ++r) {
    const Box row = RowBox(list, static_cast<int>(r));
    if (static_cast<int>(r) == Bar().hot_row) FillBox(pixels, width, row, kHotColour);
    DrawLabel(pixels, width, row.x1 + kListPadding - 1, row.y1, State().menu[static_cast<size_t>(rows[r])]);
  }
}

// The bar came or went: the window grows or shrinks by its height.
void MenuChanged(int bar_before) {
  kit_internal::CloseMenuBar();
  if (kit_internal::MenuBarHeightNow() != bar_before) kit_internal::ApplyWindowSize();
}

}  // namespace

namespace kit_internal {

int MenuBarHeightNow() {
  const KitState& s = State();
  if (!s.windowed) return 0;
  for (const MenuItem& m : s.menu) {
    if (m.parent.empty()) return kBarHeight;
  }
  return 0;
}

void ComposeMenuPicture(int width) {
  KitState& s = State();
  Box list;
  std::vector<int> rows;
  const int height = OpenList(&list, &rows) ? std::max(kBarHeight, list.y2) : kBarHeight;
  width = std::max(width, 1);
  s.menu_picture.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  DrawBar(s.menu_picture, width);
  s.menu_picture_width = width;
  s.menu_picture_height = height;
}

bool MenuBarLookChanged(int width) {
  struct Look {
    std::vector<MenuItem> items;
    MenuBarState bar;
    int width = 0;
    int height = 0;
    int font_size = 0;
    bool operator==(const Look&) const = default;
  };
  static std::optional<Look> last;
  const KitState& s = State();
  Look now{s.menu, Bar(), width, MenuBarHeightNow(), s.default_font_size};
  now.bar.alt_alone = false;  // not drawn
  if (last && *last == now) return false;
  last = std::move(now);
  return true;
}

bool MenuTakesMouse(int kind, int x, int y, int button_bits) {
  if (MenuBarHeightNow() == 0) return false;
  if (kind == 0) return MoveOverMenu(x, y);
  // The left button works the menu; any press outside an open menu closes it.
  if (kind == 1) return (button_bits & 1) ? PressOnMenu(x, y) : (y < kBarHeight || PressOnMenu(x, y));
  return y < kBarHeight;
}

bool MenuTakesKey(int code, bool down) {
  MenuBarState& bar = Bar();
  if (MenuBarHeightNow() == 0) {
    bar.alt_alone = false;
    return false;
  }
  const bool alt = code == kLeftAlt || code == kRightAlt;
  if (!down) {
    if (!alt || !bar.alt_alone) return false;
    // Alt pressed and released alone takes the bar's focus, or gives it back.
    bar.alt_alone = false;
    if (BarActive()) {
      CloseMenuBar();
    } else {
      bar.hot_top = 0;
    }
    return true;
  }
  if (alt) {
    bar.alt_alone = true;
    return false;
  }
  bar.alt_alone = false;
  if (BarActive()) {
    KeyOnActiveBar(code);
    return true;
  }
  const char letter = LetterOfScanCode(code);
  return AltHeld() && letter && TakeLetter(letter);
}

void CloseMenuBar() {
  MenuBarState& bar = Bar();
  bar.hot_top = -1;
  bar.list_open = false;
  bar.hot_row = -1;
}

}  // namespace kit_internal

// ----- The menu model ------------------------------------------------------------------------

int ResetWindowMenu() {
  const int before = kit_internal::MenuBarHeightNow();
  State().menu.clear();
  MenuChanged(before);
  return 0;
}

int AddMenuItemByName(const AnsiString& parent, const AnsiString& label, char access_key) {
  const int before = kit_internal::MenuBarHeightNow();
  State().menu.push_back({parent, label, access_key, true, false});
  MenuChanged(before);
  return 0;
}

int DeleteMenuItemByName(const AnsiString& label) {
  const int before = kit_internal::MenuBarHeightNow();
  auto& menu = State().menu;
  auto count = menu.size();
  std::erase_if(menu, [&](const MenuItem& m) { return m.label == label || m.parent == label; });
  MenuChanged(before);
  return menu.size() != count ? 0 : -1;
}

int SetMenuItemEnabledByName(const AnsiString& label, int enabled) {
  for (auto& m : State().menu) {
    if (m.label == label) {
      m.enabled = enabled != 0;
      return 0;
    }
  }
  return -1;
}

int IsMenuItemSelected(const AnsiString& label) {
  for (auto& m : State().menu) {
    if (m.label == label && m.selected) {
      m.selected = false;
      return 1;
    }
  }
  return 0;
}

std::vector<AnsiString> GetMenuItemLabels() {
  std::vector<AnsiString> labels;
  for (const auto& m : State().menu) labels.push_back(m.label);
  return labels;
}

int MenuBarHeight() { return kit_internal::MenuBarHeightNow(); }

namespace kit_testing {

void SelectMenuItem(const AnsiString& label) {
  for (auto& m : State().menu) {
    if (m.label == label) Choose(m);
  }
}

bool MenuItemBox(const AnsiString& label, int* x1, int* y1, int* x2, int* y2) {
  if (kit_internal::MenuBarHeightNow() == 0) return false;
  const std::vector<int> top = TopItems();
  const std::vector<Box> boxes = TopBoxes(top);
  std::optional<Box> found;
  for (size_t i = 0; i < top.size(); ++i) {
    if (State().menu[static_cast<size_t>(top[i])].label == label) found = boxes[i];
  }
  Box list;
  std::vector<int> rows;
  if (!found && OpenList(&list, &rows)) {
    for (size_t r = 0; r < rows.size(); ++r) {
      if (State().menu[static_cast<size_t>(rows[r])].label == label) found = RowBox(list, static_cast<int>(r));
    }
  }
  if (!found) return false;
  *x1 = found->x1;
  *y1 = found->y1;
  *x2 = found->x2;
  *y2 = found->y2;
  return true;
}

AnsiString HotMenuLabel() {
  const std::vector<int> top = TopItems();
  const int hot = Bar().hot_top;
  if (hot < 0 || hot >= static_cast<int>(top.size())) return {};
  return State().menu[static_cast<size_t>(top[static_cast<size_t>(hot)])].label;
}

AnsiString HighlightedMenuRow() {
  Box list;
  std::vector<int> rows;
  if (!OpenList(&list, &rows) || Bar().hot_row < 0) return {};
  return State().menu[static_cast<size_t>(rows[static_cast<size_t>(Bar().hot_row)])].label;
}

}  // namespace kit_testing

}  // namespace platform
