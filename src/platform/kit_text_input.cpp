// Text input fields: text typed through the input method, kept in CP932 within a field's
// limits (bytes, digits, single- or double-byte characters), its composition, Backspace, Enter
// and Esc; drawn in the default font with a caret.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/kit.h"
#include "platform/kit_sdl.h"
#include "platform/text_encoding.h"

namespace platform {

using kit_internal::KitState;
using kit_internal::State;
using kit_internal::S;

namespace {

// A CP932 text's last character removed (a double-byte character whole).
void EraseLastCharacter(AnsiString& text) {
  // Walks from the start, because a trail byte can look like a lead byte; `last` ends at the first
  // byte of the final character. For "a" followed by one double-byte character: last=0, i=1;
  // last=1, i=3; erase(1) removes both bytes. A lead byte at the very end, with no trail byte,
  // counts as one character.
  size_t i = 0, last = 0;
  while (i < text.size()) {
    last = i;
    i += (IsLeadByte(text[i]) && i + 1 < text.size()) ? 2 : 1;
  }
  if (!text.empty()) text.erase(last);
}

}  // namespace

void kit_internal::TypeIntoActiveInput(const std::string& utf8) {
  KitState& s = State();
  kit_internal::TextInput* input = s.text_inputs.Get(s.active_text_input);
  // Any committed text ends the composition, even when no field is active to take it.
  s.text_composition.clear();
  if (!input || input->state != 0) return;
  // Text that has no CP932 form is refused whole: nothing of it is typed.
  std::optional<std::string> converted = Utf8ToCp932Strict(utf8);
  if (!converted) return;
  const AnsiString& add = *converted;
  // Limits are checked one character at a time. With max_bytes 3 and text "ab", a double-byte
  // character is dropped (4 > 3), but a following "c" still fits.
  for (size_t i = 0; i < add.size();) {
    size_t len = (IsLeadByte(add[i]) && i + 1 < add.size()) ? 2 : 1;
    bool ok = true;
    if (len == 2 && (input->single_byte_only || input->digits_only)) ok = false;
    if (len == 1 && input->double_byte_only) ok = false;
    // Only the ASCII digits '0'–'9' pass in a digits-only field.
    if (len == 1 && input->digits_only && !(add[i] >= '0' && add[i] <= '9')) ok = false;
    if (!ok) input->refused += 1;
    // A character that fails only for length is dropped silently; `refused` counts only characters
    // refused for their kind.
    if (ok && input->text.size() + len <= static_cast<size_t>(input->max_bytes))
      input->text.append(add, i, len);
    i += len;
  }
}

void kit_internal::KeyIntoActiveInput(SDL_Scancode code) {
  KitState& s = State();
  kit_internal::TextInput* input = s.text_inputs.Get(s.active_text_input);
  // Only a field still editing (state 0) takes keys; once confirmed or cancelled, its state stays.
  if (!input || input->state != 0) return;
  // While the input method composes, its keys (Enter, Esc, Backspace) are its own.
  if (!s.text_composition.empty()) return;
  // Backspace on empty text leaves it empty.
  if (code == SDL_SCANCODE_BACKSPACE) EraseLastCharacter(input->text);
  if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) input->state = 1;
  if (code == SDL_SCANCODE_ESCAPE && input->cancel_allowed) input->state = 2;
}

int NewTextInput(int max_bytes, int cancel_allowed, int single_byte_only, int digits_only,
                 int double_byte_only) {
  // Returns -1 for a size of zero or less, and also when the handle table is full (Add returns
  // -1).
  if (max_bytes <= 0) return -1;
  auto input = std::make_unique<kit_internal::TextInput>();
  input->max_bytes = max_bytes;
  input->cancel_allowed = cancel_allowed != 0;
  input->single_byte_only = single_byte_only != 0;
  input->digits_only = digits_only != 0;
  input->double_byte_only = double_byte_only != 0;
  return State().text_inputs.Add(std::move(input));
}

int ActivateTextInput(int input) {
  KitState& s = State();
  if (!s.text_inputs.Get(input)) return -1;
  s.active_text_input = input;
  // The field becomes active even before video starts; SDL's text events begin only once video is
  // up.
  if (S().video_started) SDL_StartTextInput();
  return 0;
}

int GetTextInputState(int input) {
  auto* in = State().text_inputs.Get(input);
  return in ? in->state : -1;
}

int GetTextInputString(int input, AnsiString* text) {
  auto* in = State().text_inputs.Get(input);
  if (!in) return -1;
  if (text) *text = in->text;
  return 0;
}

int GetTextInputRefusals(int input) {
  auto* in = State().text_inputs.Get(input);
  return in ? in->refused : -1;
}

int FreeTextInput(int input) {
  KitState& s = State();
  if (!s.text_inputs.Free(input)) return -1;
  // Freeing the active field also drops the composition and stops SDL text input; freeing any
  // other field leaves both alone.
  if (s.active_text_input == input) {
    s.active_text_input = -1;
    s.text_composition.clear();
    if (S().video_started) SDL_StopTextInput();
  }
  return 0;
}

int FreeAllTextInputs() {
  KitState& s = State();
  s.text_inputs.FreeAll();
  s.active_text_input = -1;
  s.text_composition.clear();
  if (S().video_started) SDL_StopTextInput();
  return 0;
}

int GetTextInputComposition(AnsiString* text) {
  if (text) *text = State().text_composition;
  return 0;
}

int DrawTextInput(int x, int y, int input) {
  const KitState& s = State();
  auto* in = s.text_inputs.Get(input);
  if (!in) return -1;
  // Only the active field shows the input method's composition; the others draw with an empty one.
  const bool active = input == s.active_text_input;
  kit_internal::DrawTextField(x, y, in->max_bytes, in->text, active ? s.text_composition : AnsiString());
  return 0;
}

int DrawImeInputModeName(int, int) { return 0; }

}  // namespace platform
