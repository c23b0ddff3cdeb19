// Script objects: setting, deleting, clearing and rebuilding their graphs, and their blocking
// animations; their placement lives in the engine variables S200 + 8i (layer, x, y, alpha).
#include "scene/objects.h"

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/engine_vars.h"
#include "scene/frame_pump.h"
#include "scene/picture_cache.h"
#include "scene/scene_state.h"
#include "scene/scroll.h"
#include "script/engine_variables.h"

namespace scene {

namespace {

using platform::AnsiString;

constexpr int kAllObjects = 255;

// The engine variable of one field of an object's record of eight.
enum ObjectField : int {
  kLayer = script::kObjectLayer,
  kX = script::kObjectX,
  kY = script::kObjectY,
  kAlpha = script::kObjectAlpha
};
int ObjectVar(int object, int field) { return script::ObjectVariable(object, field); }

bool ValidObject(int object) { return object >= 0 && object < kScriptObjects; }

// The snapshot draws an object only while the screen has its graph.
void ForgetObjectPicture(int object) {
  platform::FreeGraph(Scene.ObjectGraphs[object]);
  Scene.ObjectGraphs[object] = -1;
}

// The object's own graph of its picture from the cache (-1 when missing).
void LoadObjectPicture(int object) {
  Scene.ObjectGraphs[object] =
      platform::GraphFromSoftImage(LoadPicture(Scene.ObjectNames[object], nullptr, nullptr));
}

// An object hidden through its layer has a graph too: deleted, it must not come back when the
// layer is shown again.
void DeleteOneObject(int object) {
  ForgetObjectPicture(object);
  SetSVar(ObjectVar(object, kLayer), 0);
  Scene.ObjectNames[object].clear();
}

void PlaceObject(int object, int64_t x, int64_t y) {
  SetSVar(ObjectVar(object, kX), WrapInt32(x));
  SetSVar(ObjectVar(object, kY), WrapInt32(y));
}

// Skipping and the player's effects-off setting (G62) run the animations four times faster.
int32_t AnimationSteps(int time) {
  return time / (core::g.SkipHeld != 0 || GVar(script::kGEffectsOff) != 0 ? 64 : 16);
}

// The record's k and OBJ_SET's fifth value are decoded but not used.
void CommandSetObject(uint8_t n, const AnsiString& name, int16_t x, int16_t y, uint8_t /*k*/) {
  SetObject(n, name, x, y);
}
void CommandDeleteObject(uint8_t n) { DeleteScriptObject(n); }
void CommandAnimateObject(uint8_t kind, uint8_t n, int16_t time, int16_t x, int16_t y, int16_t /*unused*/) {
  AnimateObject(kind, n, time, x, y);
}
void CommandScroll(const AnsiString& name, uint8_t direction, uint8_t speed) {
  ScrollPicture(name, direction, speed);
}

}  // namespace

void SetObject(int object, std::string_view name, int x, int y) {
  if (!ValidObject(object)) return;
  SetSVar(ObjectVar(object, kLayer), script::kObjectBeforeCharacters);
  PlaceObject(object, x, y);
  SetSVar(ObjectVar(object, kAlpha), 255);
  for (int field = 4; field <= 6; ++field) SetSVar(ObjectVar(object, field), 0);
  Scene.ObjectNames[object] = AnsiString(name);
  ForgetObjectPicture(object);
  LoadObjectPicture(object);
}

void DeleteScriptObject(int object) {
  if (object == kAllObjects || object == -1) {
    for (int i = 0; i < kScriptObjects; ++i) DeleteOneObject(i);
  } else if (ValidObject(object)) {
    DeleteOneObject(object);
  }
}

void ClearObjects() {
  for (int i = 0; i < kScriptObjects; ++i) {
    Scene.ObjectNames[i].clear();
    ForgetObjectPicture(i);
  }
}

// Objects hidden through their layer keep their names and may be shown again at any time, so
// they get their graphs too.
void RebuildObjects() {
  for (int i = 0; i < kScriptObjects; ++i) {
    ForgetObjectPicture(i);
    if (!Scene.ObjectNames[i].empty()) LoadObjectPicture(i);
  }
}

void AnimateObject(int mode, int object, int time, int x, int y) {
  if (!ValidObject(object)) return;
  int64_t target_x = x;
  int64_t target_y = y;
  if (mode == 0) {
    target_x = SVar(ObjectVar(object, kX));
    target_y = SVar(ObjectVar(object, kY));
    PlaceObject(object, x, y);
  }
  const int64_t start_x = SVar(ObjectVar(object, kX));
  const int64_t start_y = SVar(ObjectVar(object, kY));
  const int32_t steps = AnimationSteps(time);
  if (steps > 0) {
    const int64_t dx = (target_x - start_x) / steps;
    const int64_t dy = (target_y - start_y) / steps;
    RunAnimationSteps(steps, [&](int64_t n) {
      PlaceObject(object, start_x + n * dx, start_y + n * dy);
      SetSVar(ObjectVar(object, kAlpha), AnimationStepAlpha(mode, n, steps));
    });
  }
  PlaceObject(object, target_x, target_y);
  SetSVar(ObjectVar(object, kAlpha), mode == 1 ? 0 : 255);
}

void RegisterObjectCommands(script::CommandTable& table) {
  table.CommandSetObject = CommandSetObject;
  table.CommandDeleteObject = CommandDeleteObject;
  table.CommandAnimateObject = CommandAnimateObject;
  table.CommandClearObjects = ClearObjects;
  table.CommandScroll = CommandScroll;
}

}  // namespace scene
