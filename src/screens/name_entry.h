// The name entry of the confirmation panel (kind 1): the kit's text field run every frame,
// the typed name taken or refused, and player name 1 stored as NAME1 with S6.
#pragma once

#include <string_view>

namespace screens {

// At most 12 bytes: six double-byte characters.
constexpr int kNameFieldBytes = 12;

// A new field that receives the keyboard (the old one, if any, freed).
void CreateNameField();
void FreeNameField();
// One frame of the field by its state: re-made when gone, drawn while editing, taken on
// Enter, the default name on Esc (the panel then closes).
void RunNameField();
// Takes the typed name: an empty field gives the default name; a name with any half-width
// character is refused (the field is emptied and the panel stays). True when taken; the
// panel is then closed.
bool TakeTypedName();
// True when the text is whole double-byte characters only.
bool IsDoubleByteOnly(std::string_view text);
// NameChanged and S6 from Names[0] against DefaultNames[0]; Names[0] written as NAME1.
void CommitPlayerName();

}  // namespace screens
