// Stand-ins for the system screens not built yet: nothing is read, written or shown.
#include "screens/pending_calls.h"

namespace screens {

void LoadSave(int) {}
void WriteSave(int) {}
void LoadSystemMessages() {}
void BuildGalleryIndex() {}
void BuildWindowMenu() {}
void TitleInitHook() {}
void TitleFrameHook() {}
void TickStaffRoll() {}
void TickBacklogScreen() {}
void TickConfigScreen() {}
void DictionaryScrollStep() {}

}  // namespace screens
