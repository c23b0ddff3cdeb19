// The picture cache (decoded pictures by name within a memory budget, with the scene tint) and
// the three part caches of ready-made graphs that sit on top of it.
#pragma once

#include <cstdint>
#include <string_view>

#include "scene/scene_state.h"

namespace scene {

// Budgets in kilobytes: the normal one, and the one while the low-memory setting G64 is on.
constexpr int32_t kPictureBudgetKb = 40000;
constexpr int32_t kPictureBudgetLowKb = 20000;

// A soft image of the named picture (the cache's; valid until a later call evicts it), or -1.
// An empty name empties the picture cache and answers -1.
int LoadPicture(std::string_view name, int32_t* width, int32_t* height);

// An entry index of the cache, or -1; an empty name empties that cache.
int LoadBackgroundPart(std::string_view name);
int LoadCharacterBody(std::string_view name);
int LoadCharacterPart(std::string_view name);

// Empties every entry of a part cache at once (graphs freed, names emptied, ages 0).
void EmptyPartCache(PartCacheEntry* entries, int count);
// The scene tint applied to loaded pictures: grey tint (mode 0) or colour filter (mode 1).
void ApplySceneTint(int image, int32_t tint);

}  // namespace scene
