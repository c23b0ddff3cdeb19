// Scene work that is not built yet: each is a stand-in here that does the least sound
// thing until the layer's own definition replaces it (both together fail the link).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ansi_string.h"

namespace scene {

// The height of the message window picture, against which the face is placed.
int32_t WindowHeight();

// Message text state the page end and the relayout change (the text engine's own values).
void ResetTypingAtPageEnd();    // TextLine, TextColumn, CharDelay, CharDelayReload, AtOnce := 0
void EmptyWindowHook();         // the message window's page-end hook
// The name plate at the page end: with Cfg[41] a shown plate goes at once, else it stays
// until the next line starts.
void EndPageNamePlate();
bool ControlWord(std::string_view text);  // runs a control word; true when typing stops
int32_t CurrentFaceTextShift(); // FaceTextShift: pixels added to x while a face is shown
void SetTypingState(int32_t state);

}  // namespace scene
