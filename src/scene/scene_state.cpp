// The one instance of the scene's state, and the reset that brings the scene unit's states back
// to their start values before a game starts.
#include "scene/scene_state.h"

#include "scene/choices.h"
#include "scene/glyph_cache.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/small_font.h"
#include "scene/text_images.h"

namespace scene {

SceneState Scene;

void ResetSceneState() {
  Scene = SceneState{};
  Window = MessageWindowState{};
  Message = MessageTextState{};
  TextPage = TextImagesState{};
  Glyphs = GlyphCacheState{};
  Choices = ChoiceState{};
  SmallFont = SmallFontState{};
}

}  // namespace scene
