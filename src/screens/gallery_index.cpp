// Reading the gallery definition at start-up into the picture registry, and the seen marks of
// shown pictures.
#include "screens/gallery_index.h"

#include "core/params.h"
#include "script/script_slots.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace screens {

// The registry and page tables that every function below fills in or reads. They are rebuilt from
// nothing on each build.
GalleryIndexState GalleryIndex;

namespace {

// ↑ ↓ → ← □ ◎ ○ in CP932.
constexpr std::array<std::string_view, 7> kCgMarks = {"\x81\xAA", "\x81\xAB", "\x81\xA8", "\x81\xA9",
                                                      "\x81\xA0", "\x81\x9D", "\x81\x9B"};

// Position of a double-byte mark at a character boundary, or npos.
size_t FindMark(std::string_view text, std::string_view mark) {
  // Steps one whole character at a time, two bytes after a lead byte. A mark's bytes that start at
  // a trailing byte are therefore never matched.
  for (size_t i = 0; i < text.size(); i += platform::IsLeadByte(text[i]) ? 2 : 1) {
    if (text.substr(i, 2) == mark) return i;
  }
  return std::string_view::npos;
}

constexpr int kKindNone = -1;
constexpr int kKindCg = 0;

// The block being read: its TYPE, whether its header is still open, and how many sets, each closed
// by a "}", remain before the block ends.
struct IndexReader {
  int32_t kind = kKindNone;
  bool inHeader = false;
  int32_t setsLeft = 0;
};

void CloseBlock(IndexReader& r) {
  // The first "}" after a TYPE closes the header. Each later one closes a set. With SET:2, the
  // second set's "}" brings `setsLeft` to 0, and numbered lines are then ignored until the next
  // TYPE.
  if (r.inHeader) {
    r.inHeader = false;
    return;
  }
  if (r.setsLeft > 0) --r.setsLeft;
  if (r.setsLeft == 0) r.kind = kKindNone;
}

void AddPictures(std::string_view value) {
  for (const AnsiString& name : EntryPictures(value, GalleryIndex.PictureFieldStart)) {
    // The seen bits hold 16,384 pictures: the registry stops there.
    if (GalleryIndex.CgRegistry.Count() >= kMaxCgPictures) return;
    GalleryIndex.CgRegistry.Add(platform::UpperCase(RemoveCgMarks(name)));
  }
}

// One setting line; a malformed number skips the line.
void ReadSetting(IndexReader& r, const ViewLine& line) {
  if (line.key == "SET") {
    // SET only stores the count. The count is used up one set at a time by CloseBlock.
    if (auto n = WholeNumber(line.value)) r.setsLeft = *n;
  } else if (line.key == "TYPE") {
    if (auto t = NumberField(line.value, 0)) {
      r.kind = *t;
      r.inHeader = true;
    }
  } else if (line.key == "GRA") {
    // Once set, the field start stays at 1 for the rest of the build: nothing here turns it back
    // to 0.
    if (r.kind == kKindCg && r.inHeader) GalleryIndex.PictureFieldStart = 1;
  } else if (line.key[0] >= '0' && line.key[0] <= '9') {
    if (!r.inHeader && r.kind == kKindCg && WholeNumber(line.key)) AddPictures(line.value);
  }
}

}  // namespace

ViewLine SplitViewLine(std::string_view line) {
  const size_t colon = line.find(':');
  // "12:A,B" gives key "12" and value "A,B"; a section line such as ":VIEW_2" gives an empty key.
  if (colon == std::string_view::npos) return {AnsiString(line), {}};
  return {AnsiString(line.substr(0, colon)), AnsiString(line.substr(colon + 1))};
}

std::optional<int32_t> WholeNumber(std::string_view text) { return platform::ParseDecimalStrict(text); }

std::optional<int32_t> NumberField(std::string_view value, int n) {
  return WholeNumber(core::GetParameter(value, n));
}

std::optional<int32_t> ViewSectionNumber(std::string_view line) {
  constexpr std::string_view kSection = ":VIEW_";
  if (line.substr(0, kSection.size()) != kSection) return std::nullopt;
  const std::string_view digits = line.substr(kSection.size());
  // Exactly one digit, so the page is 0-9 and fits the ten-slot page arrays; ":VIEW_10" is not a
  // page.
  if (digits.size() != 1 || digits[0] < '0' || digits[0] > '9') return std::nullopt;
  return digits[0] - '0';
}

bool HasCgMark(std::string_view name, std::string_view mark) {
  return FindMark(name, mark) != std::string_view::npos;
}

AnsiString RemoveCgMarks(std::string_view name) {
  AnsiString out(name);
  for (std::string_view mark : kCgMarks) {
    // Only the first occurrence of each mark is removed, in the list's order, so a name with two
    // arrows keeps the second.
    const size_t at = FindMark(out, mark);
    if (at != std::string_view::npos) out.erase(at, mark.size());
  }
  return out;
}

std::vector<AnsiString> EntryPictures(std::string_view value, int first) {
  std::vector<AnsiString> names;
  for (int f = first; f < kEntryFields; ++f) {
    AnsiString name = core::GetParameter(value, f);
    // The first empty field ends the list, so a gap hides any pictures after it.
    if (name.empty()) break;
    names.push_back(std::move(name));
  }
  return names;
}

void BuildGalleryIndexFrom(const std::vector<AnsiString>& lines) {
  GalleryIndex = GalleryIndexState{};
  IndexReader r;
  std::optional<int32_t> page_open;
  // A page's pictures end where the next section starts; its field start is the one in force
  // when its entries were read (a header GRA comes before them).
  auto close_page = [&page_open] {
    if (!page_open) return;
    const size_t p = static_cast<size_t>(*page_open);
    GalleryIndex.PageRegistryEnd[p] = GalleryIndex.CgRegistry.Count();
    GalleryIndex.PageFieldStart[p] = GalleryIndex.PictureFieldStart;
  };
  for (const AnsiString& text : lines) {
    // Blank and "{" lines carry nothing; a block is known by its TYPE line and its "}" lines.
    if (text.empty() || text == "{") continue;
    if (text == "}") {
      CloseBlock(r);
      continue;
    }
    if (auto page = ViewSectionNumber(text)) {
      // A section line closes the page before it and starts the new one. The page's offset is the
      // registry count at that moment, so the page's bits begin there.
      close_page();
      page_open = page;
      GalleryIndex.PageRegistryOffset[static_cast<size_t>(*page)] = GalleryIndex.CgRegistry.Count();
    }
    // Section lines, and lines starting with '#', are not settings.
    if (text[0] == ':' || text[0] == '#') continue;
    const ViewLine line = SplitViewLine(text);
    if (!line.key.empty()) ReadSetting(r, line);
  }
  // Closes the last page, which no later section line ends.
  close_page();
}

void BuildGalleryIndex() {
  // A non-zero load result leaves an empty registry, so every picture counts as unregistered.
  if (script::LoadScriptIntoSlot("_VIEW", 1) != 0) {
    GalleryIndex = GalleryIndexState{};
    return;
  }
  BuildGalleryIndexFrom(script::Script.Slots[1].StringPool.items);
}

int32_t CgRegistryPosition(std::string_view name) { return GalleryIndex.CgRegistry.IndexOf(name); }

bool IsCgSeen(std::string_view name) {
  const int32_t at = CgRegistryPosition(name);
  // A name that is not registered reads as not seen; the bit's index is the picture's registry
  // position.
  return at >= 0 && script::TestSeenFlag(at) != 0;
}

void MarkCgSeen(std::string_view name) {
  // Upper-cased first, since registry names are stored in upper case.
  const int32_t at = CgRegistryPosition(platform::UpperCase(name));
  if (at >= 0) script::SetSeenFlag(at);
}

}  // namespace screens
