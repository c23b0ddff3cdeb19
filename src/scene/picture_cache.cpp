// The picture cache and the part caches: lookups by name, eviction within the budget, the
// scene tint, and the aging by which part entries that are no longer asked for fall out.
#include "scene/picture_cache.h"

#include <cstring>

#include "platform/kit.h"
#include "resources/archives.h"
#include "resources/picture_loader.h"
#include "scene/characters.h"
#include "scene/engine_vars.h"
#include "script/engine_variables.h"
#include "script/script_error.h"

namespace scene {

namespace {

// Each load or hit sets an entry's age to its fresh value; each aging pass lowers it by one, and
// at 0 the entry is emptied.
constexpr int32_t kFreshAgeBackgroundPart = 10;
constexpr int32_t kFreshAgeCharacterBody = 10;
constexpr int32_t kFreshAgeCharacterPart = 14;
// Tinted pictures are stored under this one name, and the cache is emptied whenever the tint
// changes, so a tinted picture is never found by the name of its source.
constexpr const char* kTintedName = "$$$$$";

void EmptyPictureEntry(PictureCache& cache, int i) {
  // The cache owns its soft images, so each one is freed here along with its slot.
  platform::FreeSoftImage(cache.images[i]);
  cache.images[i] = -1;
  cache.names[i].clear();
  cache.sizes[i] = 0;
}

void EmptyPictureCache(PictureCache& cache) {
  for (int i = 0; i < kPictureCacheEntries; ++i) EmptyPictureEntry(cache, i);
  cache.total = 0;
  cache.count = 0;
  cache.position = 0;
}

// Makes room before a load: removes the entry at the position (or the first one), moving the
// later counted entries down. Stops when nothing counted is left, even over the budget.
void EvictForBudget(PictureCache& cache, int32_t budget) {
  // For example, with a budget of 2000 KB and a total of 2400 KB, entries are removed one by one
  // until the total is within the budget or none are left.
  while ((cache.total > budget || cache.count == kPictureCacheEntries) && cache.count > 0) {
    // A position past the counted entries evicts the first entry instead.
    const int i = cache.position < cache.count ? cache.position : 0;
    platform::FreeSoftImage(cache.images[i]);
    cache.total -= cache.sizes[i];
    // Later entries move down one slot, keeping their order.
    for (int k = i; k + 1 < cache.count; ++k) {
      cache.names[k] = std::move(cache.names[k + 1]);
      cache.images[k] = cache.images[k + 1];
      cache.sizes[k] = cache.sizes[k + 1];
      cache.widths[k] = cache.widths[k + 1];
      cache.heights[k] = cache.heights[k + 1];
    }
    const int last = cache.count - 1;
    cache.images[last] = -1;
    cache.sizes[last] = 0;
    cache.names[last].clear();
    --cache.count;
    // The position is kept within the counted range after the shrink.
    if (cache.position > cache.count) cache.position = cache.count;
  }
}

void StorePicture(PictureCache& cache, std::string_view name, int image, int32_t width,
                  int32_t height) {
  // The picture goes in at the position; an occupied slot is freed there first and its size taken
  // from the total.
  const int i = cache.position;
  if (cache.images[i] != -1) {
    platform::FreeSoftImage(cache.images[i]);
    cache.total -= cache.sizes[i];
  }
  cache.names[i] = AnsiString(name);
  cache.images[i] = image;
  cache.widths[i] = width;
  cache.heights[i] = height;
  // Sizes are in KB at four bytes per pixel, for example 640 x 480 gives 1200.
  cache.sizes[i] = static_cast<int32_t>(static_cast<int64_t>(width) * height * 4 / 1024);
  cache.total += cache.sizes[i];
  // Writing at the end grows the count, and at the last slot the position wraps to 0.
  if (cache.count == cache.position) {
    if (cache.position < kPictureCacheEntries - 1) {
      ++cache.position;
      ++cache.count;
    } else {
      cache.position = 0;
    }
  } else {
    // Inside the counted range the position only advances.
    ++cache.position;
  }
}

void EmptyPartEntry(PartCacheEntry& e) {
  // The entry owns its graph but not its soft image, which belongs to the picture cache, so only
  // the graph is freed here.
  platform::FreeGraph(e.graph);
  e.graph = -1;
  e.name.clear();
  e.soft = -1;
  e.age = 0;
}

// Whether a shown layer still draws this entry: such an entry neither ages out nor becomes a
// victim, whatever the number of loads between two frames.
using InUseTest = bool (*)(int index);

bool BackgroundPartInUse(int index) {
  const BackgroundLayer& bg = Scene.background;
  for (int k = 0; k < bg.partCount && k < kBackgroundPartSlots; ++k) {
    if (bg.parts[k] == index) return true;
  }
  return false;
}
bool CharacterBodyInUse(int index) { return CharacterEntryInUse(true, index); }
bool CharacterPartInUse(int index) { return CharacterEntryInUse(false, index); }

// One aging pass; answers the first entry that is empty afterwards, or -1.
int AgeEntries(PartCacheEntry* entries, int count, InUseTest in_use) {
  int free_entry = -1;
  for (int i = 0; i < count; ++i) {
    PartCacheEntry& e = entries[i];
    if (e.age > 0) {
      // An entry that is down to age 1 keeps that age while it is in use, so it never ages out
      // while it is shown.
      if (e.age > 1 || !in_use(i)) --e.age;
      if (e.age == 0) EmptyPartEntry(e);
    }
    if (e.age == 0 && free_entry == -1) free_entry = i;
  }
  return free_entry;
}

void FillPartEntry(PartCacheEntry& e, std::string_view name, int soft, int32_t width,
                   int32_t height, int32_t age) {
  platform::FreeGraph(e.graph);
  e.graph = platform::GraphFromSoftImage(soft);
  e.soft = soft;
  e.name = AnsiString(name);
  e.width = width;
  e.height = height;
  e.age = age;
}

// LoadBackgroundPart and LoadCharacterBody: a miss replaces the youngest entry not in use.
int LoadAgedPart(PartCacheEntry* entries, int count, std::string_view name, InUseTest in_use,
                 int32_t fresh_age, int flush_answer) {
  // An empty name flushes every entry; the answer differs by cache (0 for background parts, -1 for
  // bodies).
  if (name.empty()) {
    EmptyPartCache(entries, count);
    return flush_answer;
  }
  // Aging comes before the lookup, so an entry at age 1 that is not in use is emptied even when it
  // is asked for now, and is then loaded again.
  AgeEntries(entries, count, in_use);
  int victim = -1;
  int32_t lowest = 100;
  for (int i = 0; i < count; ++i) {
    if (entries[i].age > 0 && entries[i].name == name) {
      entries[i].age = fresh_age;
      return i;
    }
    // Empty entries have age 0, so they become the victim before any entry still holding a
    // picture.
    if (entries[i].age < lowest && !in_use(i)) {
      lowest = entries[i].age;
      victim = i;
    }
  }
  int32_t width = 0;
  int32_t height = 0;
  const int soft = LoadPicture(name, &width, &height);
  // A failed load, or every entry in use, answers -1 and changes nothing in the part cache.
  if (soft == -1 || victim == -1) return -1;
  FillPartEntry(entries[victim], name, soft, width, height, fresh_age);
  return victim;
}

}  // namespace

void EmptyPartCache(PartCacheEntry* entries, int count) {
  for (int i = 0; i < count; ++i) EmptyPartEntry(entries[i]);
}

void ApplySceneTint(int image, int32_t tint) {
  // Bits 24-26 choose the tint mode: 0 tints a grey copy of each pixel, 1 multiplies each channel,
  // and any other mode leaves the picture as it is.
  const int mode = (tint >> 24) & 7;
  if (mode > 1) return;
  int width = 0;
  int height = 0;
  if (platform::QuerySoftImageSize(image, &width, &height) != 0) return;
  uint8_t* pixels = platform::GetSoftImagePixels(image);
  const int pitch = platform::GetSoftImagePitch(image);
  // A pitch narrower than four bytes per pixel leaves the picture untouched.
  if (pixels == nullptr || pitch < width * 4) return;
  const unsigned red = (tint >> 16) & 0xFF;
  const unsigned green = (tint >> 8) & 0xFF;
  const unsigned blue = tint & 0xFF;
  for (int y = 0; y < height; ++y) {
    uint8_t* p = pixels + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < width; ++x, p += 4) {
      if (mode == 0) {
        // For example, a pixel of 30, 60, 90 has grey 60, and with blue 255 its blue byte becomes
        // 60 * 255 >> 8 = 59.
        const unsigned grey = (p[0] + p[1] + p[2]) / 3;
        p[0] = static_cast<uint8_t>(grey * blue >> 8);
        p[1] = static_cast<uint8_t>(grey * green >> 8);
        p[2] = static_cast<uint8_t>(grey * red >> 8);
      } else {
        // For example, a red of 200 with tint red 128 becomes 200 * 128 >> 8 = 100.
        p[0] = static_cast<uint8_t>(p[0] * blue >> 8);
        p[1] = static_cast<uint8_t>(p[1] * green >> 8);
        p[2] = static_cast<uint8_t>(p[2] * red >> 8);
      }
    }
  }
}

int LoadPicture(std::string_view name, int32_t* width, int32_t* height) {
  PictureCache& cache = Scene.pictureCache;
  const int32_t tint = SVar(script::kSPictureTint);
  // A tint change empties this cache and all three part caches, since the part entries hold graphs
  // of pictures in the old tint and refer to soft images that are freed here.
  if (tint != cache.lastTint) {
    cache.lastTint = tint;
    EmptyPictureCache(cache);
    LoadCharacterPart({});
    LoadBackgroundPart({});
    LoadCharacterBody({});
  }
  if (name.empty()) {
    EmptyPictureCache(cache);
    return -1;
  }
  // Only untinted pictures are looked up by name; a tinted picture is always loaded and tinted
  // again.
  if (tint == 0) {
    for (int i = 0; i < cache.count; ++i) {
      if (cache.names[i] == name) {
        if (width != nullptr) *width = cache.widths[i];
        if (height != nullptr) *height = cache.heights[i];
        return cache.images[i];
      }
    }
  }
  // Room is made before loading, against the lower budget when G64 is nonzero.
  EvictForBudget(cache, GVar(64) != 0 ? kPictureBudgetLowKb : kPictureBudgetKb);
  const int image = resources::LoadImage(AnsiString(name));
  if (image == -1) {
    // A picture that is there but cannot be decoded was reported by the loader.
    if (resources::ImageExists(name) == 0) script::TellMissingName("picture", name);
    return -1;
  }
  if (tint != 0) ApplySceneTint(image, tint);
  int w = 0;
  int h = 0;
  platform::QuerySoftImageSize(image, &w, &h);
  StorePicture(cache, tint != 0 ? std::string_view(kTintedName) : name, image, w, h);
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  return image;
}

int LoadBackgroundPart(std::string_view name) {
  return LoadAgedPart(Scene.BackgroundPartCache.data(), kBackgroundPartEntries, name,
                      BackgroundPartInUse, kFreshAgeBackgroundPart, 0);
}

int LoadCharacterBody(std::string_view name) {
  return LoadAgedPart(Scene.CharacterBodyCache.data(), kCharacterBodyEntries, name,
                      CharacterBodyInUse, kFreshAgeCharacterBody, -1);
}

int LoadCharacterPart(std::string_view name) {
  PartCacheEntry* entries = Scene.CharacterPartCache.data();
  if (name.empty()) {
    EmptyPartCache(entries, kCharacterPartEntries);
    return -1;
  }
  // Aging comes first; unlike LoadAgedPart, the first empty entry receives the load, whether or
  // not other entries are in use.
  const int free_entry = AgeEntries(entries, kCharacterPartEntries, CharacterPartInUse);
  if (free_entry == -1) {
    // "エンジンの設計ミス": with 15 entries and a fresh age of 14 this does not occur in play.
    script::ReportScriptError(script::kRunTimeError,
                              "\x83\x47\x83\x93\x83\x57\x83\x93\x82\xcc\x90\xdd\x8c\x76\x83\x7e\x83\x58");
    return -1;
  }
  // The lookup follows aging, so a name whose entry just aged out is loaded again.
  for (int i = 0; i < kCharacterPartEntries; ++i) {
    if (entries[i].age > 0 && entries[i].name == name) {
      entries[i].age = kFreshAgeCharacterPart;
      return i;
    }
  }
  int32_t width = 0;
  int32_t height = 0;
  const int soft = LoadPicture(name, &width, &height);
  // A picture that fails to load leaves the free entry empty.
  if (soft == -1) return -1;
  FillPartEntry(entries[free_entry], name, soft, width, height, kFreshAgeCharacterPart);
  return free_entry;
}

}  // namespace scene
