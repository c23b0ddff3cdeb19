// The gallery viewer: reading a page of the definition, its pictures with plates and
// thumbnails, hover and clicks, the music room, scene recollection and the page's drawing.
#include "screens/gallery_viewer.h"

#include <algorithm>
#include <optional>

#include "core/game_config.h"
#include "core/params.h"
#include "platform/kit.h"
#include "resources/picture_loader.h"
#include "screens/graph_handles.h"
#include "scene/characters.h"
#include "scene/picture_cache.h"
#include "scene/screen_hooks.h"
#include "scene/soft_image_ops.h"
#include "scene/text_images.h"
#include "scene/transitions.h"
#include "scene/background_layer.h"
#include "script/engine_variables.h"
#include "script/script_error.h"
#include "script/script_slots.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "sound/music_stream.h"

namespace screens {

// The single viewer state shared by every function here. Set memory and the saved recollection
// place outlive each opening.
GalleryViewerState Viewer;

namespace {

using core::g;
using Lines = std::vector<AnsiString>;

// "回想終了" under "終了" in the window menu.
const AnsiString kMenuEndRecollection = "\x89\xF1\x91\x7A\x8F\x49\x97\xB9";
// The existing menu item that the recollection's end item is added under, and which
// StartRecollection adds it beside.
const AnsiString kMenuQuit = "\x8F\x49\x97\xB9";
// Size of the caption image that scene pages write an entry's caption into.
constexpr int kCaptionW = 700;
constexpr int kCaptionH = 40;

constexpr std::string_view kDefinitionScript = "_view";  // the list script of the pages

// The definition's lines, valid only after OpenViewer has loaded `kDefinitionScript` into slot 1.
const Lines& Definition() { return script::Script.Slots[1].StringPool.items; }

// Index of the first exact match, or `lines.size()` when no line matches.
size_t FindLine(const Lines& lines, std::string_view text) {
  return static_cast<size_t>(std::find(lines.begin(), lines.end(), text) - lines.begin());
}

// Positions and sizes of the definition are kept within a million pixels of the screen, far
// off it already, so that sums and products of them (an area's end, a row's top, the drawing
// origin added) stay within 32 bits.
constexpr int32_t kCoordinateLimit = 1 << 20;

std::optional<int32_t> CoordinateField(std::string_view value, int n) {
  auto v = NumberField(value, n);
  // For example, 5,000,000 becomes 1,048,576 and -3,000,000 becomes -1,048,576.
  if (v) *v = std::clamp(*v, -kCoordinateLimit, kCoordinateLimit);
  return v;
}

std::optional<ViewerRect> RectValue(std::string_view value) {
  auto x1 = CoordinateField(value, 0), y1 = CoordinateField(value, 1), x2 = CoordinateField(value, 2),
       y2 = CoordinateField(value, 3);
  // All four corners must be numbers; a rectangle with any field missing is not given at all.
  if (!x1 || !y1 || !x2 || !y2) return std::nullopt;
  return ViewerRect{true, *x1, *y1, *x2, *y2};
}

bool ReadPair(std::string_view value, int32_t* a, int32_t* b) {
  auto x = CoordinateField(value, 0), y = CoordinateField(value, 1);
  // Writes nothing on failure, so the outputs keep their earlier values.
  if (!x || !y) return false;
  *a = *x;
  *b = *y;
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "M" + one digit: a page button; a malformed rectangle skips the line.
bool ReadPageButton(const ViewLine& line) {
  if (line.key.size() != 2 || line.key[0] != 'M' || !IsDigit(line.key[1])) return false;
  // "M3" fills page button 3. The key is claimed even when its rectangle is malformed, so the
  // caller does not read it again as an entry.
  if (auto r = RectValue(line.value)) Viewer.pageButtons[static_cast<size_t>(line.key[1] - '0')] = *r;
  return true;
}

// The page-button section ":VIEW_0".
bool ReadPageButtonSection(const Lines& lines) {
  // Each page takes its page buttons from section 0. Without that section no page can be read.
  size_t i = FindLine(lines, ":VIEW_0");
  if (i == lines.size()) return false;
  for (++i; i < lines.size() && lines[i] != "}"; ++i) ReadPageButton(SplitViewLine(lines[i]));
  return true;
}

// "P" + one or two digits: the button of set n (P0 counts as P1); sets above 40 are ignored.
void ReadSetButton(const ViewLine& line) {
  const std::string_view digits = std::string_view(line.key).substr(1);
  if (digits.empty() || digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), IsDigit)) return;
  // The digits are checked above, so the number is present. "P05" gives set 5, stored at index 4.
  const int n = std::max(*WholeNumber(digits), 1);
  if (n > kViewerSets) return;
  if (auto r = RectValue(line.value)) Viewer.setButtons[static_cast<size_t>(n - 1)] = *r;
}

void ReadEntryPosition(const ViewLine& line) {
  auto k = WholeNumber(line.key);
  int32_t x = 0, y = 0;
  // Keys 1 to `kViewerEntries` with two valid numbers; the size comes from THM_SIZE later, through
  // EntryArea.
  if (!k || *k < 1 || *k > kViewerEntries || !ReadPair(line.value, &x, &y)) return;
  Viewer.entryPos[static_cast<size_t>(*k - 1)] = ViewerRect{true, x, y, 0, 0};
  // The highest key read, not the number of keys: keys 1 and 7 give 7.
  Viewer.entryCount = std::max(Viewer.entryCount, *k);
}

void ReadPlate(int32_t& image, const AnsiString& name) {
  // Frees the previous picture first, so a repeated key does not leak it.
  FreeSoftImage(image);
  image = resources::LoadImage(name);
}

void ReadDigitStrip(const AnsiString& name) {
  FreeSoftImage(Viewer.pictures.digits);
  Viewer.pictures.digits = resources::LoadImage(name);
  int w = 0, h = 0;
  platform::QuerySoftImageSize(Viewer.pictures.digits, &w, &h);
  Viewer.pictures.digitW = w;
  // Ten digits stacked from 0 down; a 24×320 strip gives 24×32 per digit.
  Viewer.pictures.digitH = h / 10;
}

constexpr size_t kCharViewBackgrounds = 30;
constexpr size_t kCharViewCharacters = 40;
constexpr size_t kCharViewParts = 30;

// "label, name, label, name, ...": at most `limit` pairs.
std::vector<CharViewItem> LabelledItems(std::string_view value, size_t limit) {
  std::vector<CharViewItem> items;
  // Pairs at fields 0-1, 2-3 and so on; an empty label ends the list, an empty name does not.
  for (int f = 0; items.size() < limit; f += 2) {
    AnsiString label = core::GetParameter(value, f);
    if (label.empty()) break;
    items.push_back({std::move(label), core::GetParameter(value, f + 1)});
  }
  return items;
}

// A key's position here is its index into `buttons`, and the index that MusicButton and PageButton
// receive.
constexpr std::array<std::string_view, kViewerButtons> kButtonKeys = {"NEXT", "PREV", "EXIT",
                                                                     "PAUSE", "PLAY", "HIDE"};

// One header line; keys are tested in the definition's order and malformed numbers skip it.
void ReadHeaderLine(const ViewLine& line) {
  GalleryViewerState& v = Viewer;
  const AnsiString& key = line.key;
  const AnsiString& value = line.value;
  if (key == "TYPE") {
    if (auto t = NumberField(value, 0)) v.type = *t;
  } else if (key == "GRA") {
    // Picture pages take GRA as the page's picture list and read entries from field 1. Other page
    // types take it as the labelled background list.
    if (v.type <= kTypeMusic) {
      v.pageGra = value;
      v.PictureFieldStart = 1;
    } else {
      v.characterPage.backgrounds = LabelledItems(value, kCharViewBackgrounds);
    }
  } else if (key == "CHARA") {
    v.characterPage.characters.clear();
    for (CharViewItem& item : LabelledItems(value, kCharViewCharacters)) v.characterPage.characters.push_back({item, {}, {}});
  } else if (key == "SEL_Y") {
    ReadPair(value, &v.characterPage.selY, &v.characterPage.pitch);
  } else if (key == "SEL_X") {
    auto a = CoordinateField(value, 0), b = CoordinateField(value, 1), c = CoordinateField(value, 2),
         d = CoordinateField(value, 3);
    // Taken only when all four fields parse. The rest of the character page is kept as it was.
    if (a && b && c && d) v.characterPage = {v.characterPage.backgrounds, v.characterPage.characters, *a, *b, *c, *d, v.characterPage.selY, v.characterPage.pitch};
  } else if (key == "PLATE") {
    ReadPlate(v.pictures.plate, value);
  } else if (key == "PLATE2") {
    if (value.empty()) return;
    ReadPlate(v.pictures.plate2, value);
    // A second plate turns off the completion rule, so partly seen entries stay partly seen and
    // show that plate.
    v.CompletionRule = false;
  } else if (key == "SET") {
    if (auto n = WholeNumber(value)) v.setCount = std::clamp(*n, 0, kViewerSets);
  } else if (key == "MUSIC") {
    if (auto n = WholeNumber(value)) v.music = *n;
  } else if (key == "THM_SIZE") {
    ReadPair(value, &v.thumbW, &v.thumbH);
  } else if (auto b = std::find(kButtonKeys.begin(), kButtonKeys.end(), key); b != kButtonKeys.end()) {
    if (auto r = RectValue(value)) v.buttons[static_cast<size_t>(b - kButtonKeys.begin())] = *r;
  } else if (key == "CAPTION") {
    // The line must hold a full rectangle, but only its first corner is kept.
    if (RectValue(value)) ReadPair(value, &v.captionX, &v.captionY);
  } else if (key == "PER_NUM") {
    ReadDigitStrip(value);
  } else if (key == "PER_POS") {
    ReadPair(value, &v.perX, &v.perY);
  } else if (key == "PER_MPOS") {
    ReadPair(value, &v.perMX, &v.perMY);
  } else if (key == "LOOP") {
    if (auto n = NumberField(value, 0)) v.loop = *n;
  } else if (key == "FADETYPE") {
    if (auto n = NumberField(value, 0)) v.fadeType = *n;
  } else if (key[0] == 'P') {
    ReadSetButton(line);
  } else if (!ReadPageButton(line) && IsDigit(key[0])) {
    ReadEntryPosition(line);
  }
}

// The header: up to the first "}" after the section line. Returns the index after it.
size_t ReadHeader(const Lines& lines, size_t i) {
  for (; i < lines.size(); ++i) {
    if (lines[i] == "}") return i + 1;
    if (lines[i] == "{") continue;
    const ViewLine line = SplitViewLine(lines[i]);
    if (!line.key.empty()) ReadHeaderLine(line);
  }
  // No "}" found: the header ran to the end, and no sets follow.
  return i;
}

// The bits of a CG page's pictures count on from the page's first picture in the registry,
// entry by entry as the registry counted them (a page without GRA after one with it was read
// from field 1 there), and stop at the page's last picture: a bit past it is another page's.
// Returns the first bit of the entry's pictures; `picture` moves past them.
int32_t TakePictureBits(std::string_view value, int32_t& picture) {
  const size_t page = static_cast<size_t>(Viewer.ViewerPage);
  const auto names = EntryPictures(value, GalleryIndex.PageFieldStart[page]);
  const int32_t page_end = GalleryIndex.PageRegistryEnd[page];
  // Bits are clamped to the page's end. With `picture` 12, end 14 and three names, the entry gets
  // bits 12-13 and `picture` becomes 14.
  const int32_t first = std::min(picture, page_end);
  picture = std::min(first + static_cast<int32_t>(names.size()), page_end);
  return first;
}

void ReadCgEntry(ViewerEntry& e, int32_t& picture) {
  // The thumbnail name is normalised the same way as registry names.
  e.thumbnail = platform::UpperCase(RemoveCgMarks(core::GetParameter(e.value, 0)));
  const int32_t first = TakePictureBits(e.value, picture);
  const int32_t pictures = picture - first;
  int32_t seen = 0;
  for (int32_t bit = first; bit < picture; ++bit) seen += script::TestSeenFlag(bit) != 0 ? 1 : 0;
  // Under the completion rule, any seen picture marks the whole entry seen and saves that in the
  // bits.
  if (Viewer.CompletionRule && seen > 0) {
    for (int32_t bit = first; bit < picture; ++bit) script::SetSeenFlag(bit);
    seen = pictures;
  }
  e.pictures = pictures;
  e.seen = seen;
  Viewer.total += e.pictures;
  Viewer.seenCount += seen;
  // An entry with no pictures counts as locked.
  e.EntryState = seen == 0 ? kEntryLocked : seen == e.pictures ? kEntryUnlocked : kEntryPartly;
}

void ReadSceneEntry(ViewerEntry& e) {
  // A missing or malformed flag reads as -1, which no E flag matches, so the entry stays locked.
  const int32_t flag = NumberField(e.value, 0).value_or(-1);
  e.scene = core::GetParameter(e.value, 1);
  e.caption = core::GetParameter(e.value, 2);
  e.thumbnail = core::GetParameter(e.value, 3);
  Viewer.total += 1;
  e.EntryState = kEntryLocked;
  if (flag >= 0 && flag <= 999 && script::TestEFlag(flag) != 0) {
    Viewer.seenCount += 1;
    e.EntryState = kEntryUnlocked;
  }
}

void ReadSetLine(ViewerSetData& set, const ViewLine& line, int32_t& picture) {
  if (line.key == "GRA") {
    set.picture = line.value;
    return;
  }
  // Keys that are not numbers are ignored.
  auto k = IsDigit(line.key[0]) ? WholeNumber(line.key) : std::nullopt;
  if (!k) return;
  if (*k < 1 || *k > kViewerEntries) {
    // No entry of the page, but the registry holds its pictures: the later entries' bits
    // come after them.
    if (Viewer.type == kTypeCg) TakePictureBits(line.value, picture);
    return;
  }
  ViewerEntry& e = set.entries[static_cast<size_t>(*k - 1)];
  e.value = line.value;
  if (Viewer.type == kTypeCg) ReadCgEntry(e, picture);
  if (Viewer.type == kTypeScene) ReadSceneEntry(e);
  // List entries are clickable, and get no counts or plates.
  if (Viewer.type == kTypeList) e.EntryState = kEntryPartly;
}

// One set: up to its own "}", or up to a line with an empty key, which every later set of the
// page ends at too.
// TYPE 4: BODY and FACE of character p, p being the set's index.
void ReadCharacterParts(size_t p, const ViewLine& line) {
  auto& characters = Viewer.characterPage.characters;
  // Parts for a set with no matching character are dropped.
  if (p >= characters.size()) return;
  if (line.key == "BODY") characters[p].bodies = LabelledItems(line.value, kCharViewParts);
  if (line.key == "FACE") characters[p].faces = LabelledItems(line.value, kCharViewParts);
}

size_t ReadSet(const Lines& lines, size_t i, ViewerSetData& set, int32_t& picture, size_t setIndex) {
  // Each set starts empty, so no entry from an earlier page or read survives.
  set = ViewerSetData{};
  for (; i < lines.size(); ++i) {
    if (lines[i] == "{") continue;
    if (lines[i] == "}") return i + 1;
    const ViewLine line = SplitViewLine(lines[i]);
    // A line with an empty key, such as the next ":VIEW_n", is not consumed. Every later set of
    // the page stops at it and is left empty.
    if (line.key.empty()) return i;
    if (Viewer.type <= kTypeList) ReadSetLine(set, line, picture);
    if (Viewer.type == kTypeCharacters) ReadCharacterParts(setIndex, line);
  }
  return i;
}

void ResetPage(int32_t page) {
  GalleryViewerState& v = Viewer;
  v.ViewerPage = page;
  v.PictureFieldStart = 0;
  v.pageButtons = {};
  v.setButtons = {};
  v.entryPos = {};
  // A page without TYPE is read as a CG page.
  v.type = kTypeCg;
  v.setCount = 0;
  v.entryCount = 0;
  v.CompletionRule = true;
  v.perX = v.perY = 0;
  v.pictures.digitW = v.pictures.digitH = 0;
  // -1 for both means no PER_MPOS, so DrawNumbers shows a percentage.
  v.perMX = v.perMY = -1;
  v.buttons = {};
}

}  // namespace

bool ReadViewerPage(int32_t page) {
  const Lines& lines = Definition();
  ResetPage(page);
  if (!ReadPageButtonSection(lines)) return false;
  size_t i = FindLine(lines, platform::Format(":VIEW_%d", page));
  if (i == lines.size()) return false;
  // Sets follow the header's "}".
  i = ReadHeader(lines, i + 1);
  Viewer.seenCount = Viewer.total = 0;
  // Bits start where the index found this page's first picture. `page` must be 0-9, which
  // OpenViewer checks.
  int32_t picture = GalleryIndex.PageRegistryOffset[static_cast<size_t>(page)];
  for (int32_t p = 0; p < Viewer.setCount; ++p) i = ReadSet(lines, i, Viewer.sets[static_cast<size_t>(p)], picture, static_cast<size_t>(p));
  // Sets past SET are cleared, so stale entries cannot be hit or drawn.
  for (int32_t p = Viewer.setCount; p < kViewerSets; ++p) Viewer.sets[static_cast<size_t>(p)] = ViewerSetData{};
  return true;
}

namespace {

// Needs `ViewerSet` within 0 to `kViewerSets`-1; RenderViewerPage resets it to 0 otherwise.
ViewerSetData& CurrentSet() { return Viewer.sets[static_cast<size_t>(Viewer.ViewerSet)]; }

void FreeLooks() {
  for (int32_t& image : Viewer.pictures.images) FreeSoftImage(image);
}

void BlendOnto(std::initializer_list<int32_t> looks, int32_t x, int32_t y, int32_t source) {
  for (int32_t look : looks) {
    // A picture or thumbnail that is missing (-1) is skipped, not blended.
    if (look != -1 && source != -1) scene::BlendSoftImage(look, x, y, source);
  }
}

void BlendThumbnails() {
  const auto& im = Viewer.pictures.images;
  for (int k = 0; k < kViewerEntries; ++k) {
    const ViewerEntry& e = CurrentSet().entries[static_cast<size_t>(k)];
    const ViewerRect& at = Viewer.entryPos[static_cast<size_t>(k)];
    // Locked entries and entries without a position show no thumbnail.
    if (e.EntryState <= kEntryLocked || !at.given) continue;
    int32_t w = 0, h = 0;
    const int thumb = scene::LoadPicture(e.thumbnail, &w, &h);
    BlendOnto({im[1], im[2], im[0]}, at.x1, at.y1, thumb);
  }
}

void BlendPlates() {
  const auto& im = Viewer.pictures.images;
  for (int k = 0; k < kViewerEntries; ++k) {
    const ViewerRect& at = Viewer.entryPos[static_cast<size_t>(k)];
    if (!at.given) continue;
    const int32_t state = CurrentSet().entries[static_cast<size_t>(k)].EntryState;
    // Locked entries get the plate on the base picture only. Partly seen ones get the second plate
    // on all three.
    if (state == kEntryLocked) BlendOnto({im[0]}, at.x1, at.y1, Viewer.pictures.plate);
    if (state == kEntryPartly) BlendOnto({im[0], im[1], im[2]}, at.x1, at.y1, Viewer.pictures.plate2);
  }
}

bool SetInRange() { return Viewer.ViewerSet >= 0 && Viewer.ViewerSet < kViewerSets; }

// ---- Scene recollection and the music room ------------------------------------------------

void StartRecollection(const ViewerEntry& e) {
  // CloseViewer sets the play state to title, so the recollection state is set after it.
  script::Commands.ClearBacklog();
  CloseViewer();
  script::SetS(script::kSPlayState, script::kPlayRecollection);
  // Depths saved so EndRecollection can return inside the same blocks and CALLs.
  Viewer.recollection.blockDepth = script::Script.BlockDepth;
  script::Script.RecollectionCallDepth = script::Script.CallDepth;
  const size_t dot = e.scene.find('.');
  const AnsiString name = e.scene.substr(0, dot);
  script::SetS(script::kSWindowShown, 0);
  // "NAME.LABEL" loads NAME and jumps to LABEL. Without a dot the script runs from its start, and
  // on a failed load there is no jump.
  if (script::LoadScript(name, 1) == 0 && dot != AnsiString::npos) script::GotoLabel(e.scene.substr(dot + 1));
  scene::ShowBackground("S000", 2);
  platform::AddMenuItemByName(kMenuQuit, kMenuEndRecollection);
}

// A page's music, and the room's tracks, are said missing where the page is written: in the
// definition, not at the VIEWER line that opened it.
void PlayPageMusic(int32_t n) {
  // Alive only for the PlayBgm call. A missing track is then reported at a place such as "script
  // _VIEW, :VIEW_3".
  const script::NamesWrittenAt place("script " + platform::UpperCase(kDefinitionScript) +
                                     ", :VIEW_" + std::to_string(Viewer.ViewerPage));
  Viewer.PlayBgm(n);
}

void PlayMusic(int32_t m) {
  // Remembered so NEXT, PREV and PLAY continue from this track.
  Viewer.musicNumber = m;
  PlayPageMusic(m);
}

void MusicButton(int32_t button) {
  // Tracks run from 1 to the highest entry key. With 12, NEXT from 12 gives 1 and PREV from 1
  // gives 12.
  const int32_t last = std::max(Viewer.entryCount, 1);
  const int32_t state = sound::Wady.WadyState;
  int32_t m = Viewer.musicNumber;
  switch (button) {
    case kButtonNext: PlayMusic(m + 1 > last ? 1 : m + 1); break;
    case kButtonPrev: PlayMusic(m - 1 < 1 ? last : m - 1); break;
    case kButtonExit:
      Viewer.PlayBgm(0);
      CloseViewer();
      break;
    case kButtonPause:
      // Player state 1 pauses and 2 resumes; DrawMusicMarks lights PLAY for 1 and PAUSE for 2.
      if (state == 1) sound::PauseWady();
      else if (state == 2) sound::ResumeWady();
      break;
    case kButtonPlay:
      // Stopped: start the chosen track, or track 1 when none is chosen. Playing: stop. Otherwise:
      // resume.
      if (state == 0) PlayMusic(m == 0 ? 1 : m);
      else if (state == 1) Viewer.PlayBgm(0);
      else sound::ResumeWady();
      break;
    default: break;
  }
}

// NEXT and PREV wrap within the page's sets; a page without sets stays on set 0.
void StepSet(int32_t delta) {
  const int32_t count = std::max(Viewer.setCount, 1);
  // The second modulo makes a negative remainder positive: set 0 with delta -1 and 5 sets gives
  // ((-1)%5+5)%5 = 4.
  Viewer.ViewerSet = ((Viewer.ViewerSet + delta) % count + count) % count;
  RenderViewerPage();
}

void PageButton(int32_t button) {
  switch (button) {
    case kButtonNext: StepSet(1); break;
    case kButtonPrev: StepSet(-1); break;
    case kButtonExit: CloseViewer(); break;
    // Hidden until the next click, which ClickViewer uses only to show the page again.
    case kButtonHide: Viewer.ViewerHidden = 1; break;
    default: break;
  }
}

void ClickEntry(int32_t k) {
  // `k` runs from 1, so entry k is at index k-1.
  const ViewerEntry& e = CurrentSet().entries[static_cast<size_t>(k - 1)];
  switch (Viewer.type) {
    case kTypeCg: OpenCgView(k); break;
    case kTypeScene: StartRecollection(e); break;
    case kTypeMusic: PlayMusic(k); break;
    default: break;
  }
  // Cleared so the item just used is not acted on again before the next hover update.
  Viewer.ViewerHover = 0;
}

// ---- Drawing --------------------------------------------------------------------------------

void CopyFrom(int32_t graph, int32_t x1, int32_t y1, int32_t w, int32_t h, int32_t alpha) {
  if (graph == -1) return;
  platform::SetBlendMode(1, std::clamp(alpha, 0, 255));
  // Copies a rectangle of the graph to the same place on screen, so only that part of the overlay
  // shows.
  platform::BlitGraphRect(platform::MouseOffset.x + x1, platform::MouseOffset.y + y1, x1, y1, w, h, graph, 1);
}

void CopyRect(int32_t graph, const ViewerRect& r, int32_t alpha) {
  CopyFrom(graph, r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1, alpha);
}

ViewerRect EntryArea(int k) {
  const ViewerRect& at = Viewer.entryPos[static_cast<size_t>(k)];
  // A hit and draw area is the entry's position plus the THM_SIZE thumbnail size.
  return {at.given, at.x1, at.y1, at.x1 + Viewer.thumbW, at.y1 + Viewer.thumbH};
}

// One highlight: the hovered item at full strength, the others fading by `fade` a frame.
void Highlight(int32_t& glow, bool hovered, const ViewerRect& r, int32_t source, int32_t fade) {
  if (hovered) glow = kHighlightFull;
  if (glow <= 0 || !r.given) return;
  // Alpha is 16 per glow step.
  CopyRect(source, r, glow * 16);
  if (hovered) return;
  // FADETYPE non-zero drops the glow at once. Otherwise it falls by `fade` a frame: glow 10 fades
  // to 8 with step 2.
  glow = Viewer.fadeType != 0 ? 0 : std::max(glow - fade, 0);
}

void DrawHighlights() {
  GalleryViewerState& v = Viewer;
  // Highlights come from the third picture when the page has one, else from the second.
  const int32_t source = v.pictures.graphs[2] != -1 ? v.pictures.graphs[2] : v.pictures.graphs[1];
  for (int k = 0; k < kViewerEntries; ++k) {
    Highlight(v.entryGlow[static_cast<size_t>(k)], v.ViewerHover == k + 1, EntryArea(k), source, 1);
  }
  for (int b = 0; b < kViewerButtons; ++b) {
    Highlight(v.buttonGlow[static_cast<size_t>(b)], v.ViewerHover == kHoverButton + b,
              v.buttons[static_cast<size_t>(b)], source, 2);
  }
  for (int s = 0; s < kViewerSets; ++s) {
    const ViewerRect& r = v.setButtons[static_cast<size_t>(s)];
    // The current set's button is lit from the second picture before its hover glow is added.
    if (s == v.ViewerSet && r.given) CopyRect(v.pictures.graphs[1], r, 255);
    Highlight(v.setGlow[static_cast<size_t>(s)], v.ViewerHover == kHoverSetButton + s, r, source, 2);
  }
  for (int d = 0; d < kViewerPageButtons; ++d) {
    Highlight(v.pageGlow[static_cast<size_t>(d)], v.ViewerHover == kHoverPageButton + d,
              v.pageButtons[static_cast<size_t>(d)], source, 2);
  }
}

void DrawMusicMarks() {
  const int32_t playing = script::GetS(script::kSMusic);
  const int32_t selected = Viewer.pictures.graphs[1];
  if (playing >= 1 && playing <= kViewerEntries) {
    // Frame count folded into a 0-31 triangle. Frame 40 gives t = 63-40 = 23 and alpha 184, so the
    // playing entry pulses.
    int32_t t = Viewer.frames % 64;
    if (t >= 32) t = 63 - t;
    const ViewerRect r = EntryArea(playing - 1);
    if (r.given) CopyRect(selected, r, 8 * t);
  }
  if (sound::Wady.WadyState == 1) CopyRect(selected, Viewer.buttons[kButtonPlay], 255);
  if (sound::Wady.WadyState == 2) CopyRect(selected, Viewer.buttons[kButtonPause], 255);
}

// Digits needed for the total: 250 needs 3, and anything from 1000 needs 4.
int32_t DigitsOf(int32_t total) { return total < 10 ? 1 : total < 100 ? 2 : total < 1000 ? 3 : 4; }

void DrawNumbers() {
  const GalleryViewerState& v = Viewer;
  if ((v.type != kTypeCg && v.type != kTypeScene) || v.perX <= 0) return;
  if (v.perMX == -1 && v.perMY == -1) {
    // 64-bit product, then a whole percentage: 7 seen of 20 gives 35. A total of 0 draws nothing.
    if (v.total != 0) DrawViewerNumber(static_cast<int32_t>(int64_t{v.seenCount} * 100 / v.total), 3, v.perX, v.perY);
    return;
  }
  // Both numbers are padded to the width of the total, so 7 of 120 reads "  7" and "120".
  const int32_t d = DigitsOf(v.total);
  DrawViewerNumber(v.seenCount, d, v.perX, v.perY);
  DrawViewerNumber(v.total, d, v.perMX, v.perMY);
}

// The top-left corner of a button the page gives.
std::optional<platform::KitPoint> CornerOf(const ViewerRect& r) {
  if (!r.given) return std::nullopt;
  return platform::KitPoint{r.x1, r.y1};
}

void BlitAtOrigin(int32_t graph, int32_t x, int32_t y, int trans) {
  if (graph != -1) platform::BlitGraph(platform::MouseOffset.x + x, platform::MouseOffset.y + y, graph, trans);
}

}  // namespace

// ---- Opening and closing --------------------------------------------------------------------

namespace {

// Nothing is saved or loaded from the gallery, on any of its pages, nor after it until the
// script allows it again.
void RestrictSaving() {
  // Called both when the gallery opens and when it closes.
  script::SetS(script::kSSaveRestriction, 2);
  script::Commands.UpdateWindowMenuItems(2);
}

}  // namespace

void OpenViewer(int32_t page) {
  // The calling script's place is saved before slot 1 is loaded, so a recollection can return
  // there.
  Viewer.recollection.name = script::Script.Slots[0].name;
  Viewer.recollection.pc = script::Script.Slots[0].pc;
  if (script::LoadScriptIntoSlot(kDefinitionScript, 1) != 0) return;
  scene::ClearCharacters(0);
  scene::StartTransition(2);
  // A page outside 0-9, or one that cannot be read, stops here after the characters were cleared
  // and the transition started.
  if (page < 0 || page >= kViewerPages || !ReadViewerPage(page)) return;
  // A fresh opening: the selector is shown and the music room has no track chosen, however the
  // gallery was left before (a title return or a load close it without a click on it).
  Viewer.ViewerHidden = 0;
  Viewer.musicNumber = 0;
  Viewer.ViewerSet = Viewer.ViewerSetMemory[static_cast<size_t>(page)];
  // A remembered set beyond this page's sets falls back to 0.
  if (Viewer.ViewerSet >= std::max(Viewer.setCount, 1)) Viewer.ViewerSet = 0;
  // Music pages start nothing; their tracks play only on a click.
  if (Viewer.type != kTypeMusic) PlayPageMusic(Viewer.music);
  if (Viewer.type == kTypeCharacters) OpenCharacterViewer(Viewer.characterPage);
  RenderViewerPage();
  FreeSoftImage(Viewer.pictures.caption);
  Viewer.pictures.caption = platform::NewArgbSoftImage(kCaptionW, kCaptionH);
  RemakeGraph(Viewer.pictures.captionGraph, Viewer.pictures.caption);
  CloseCgView();
  g.GameMode = core::kModeGallery;
  RestrictSaving();
  // -1 matches no hover, so the first update draws the caption.
  Viewer.lastHover = -1;
  UpdateViewerHover();
}

void CloseViewer() {
  PagePictures& p = Viewer.pictures;
  if (Viewer.type == kTypeCharacters) CloseCharacterViewer();
  platform::DeleteMenuItemByName(kMenuEndRecollection);
  // Each graph and image of the page is freed. `ViewerSetMemory` is kept for the next opening.
  for (int32_t& graph : p.graphs) FreeGraph(graph);
  FreeGraph(p.captionGraph);
  FreeGraph(p.digitsGraph);
  FreeLooks();
  FreeSoftImage(p.caption);
  FreeSoftImage(p.digits);
  FreeSoftImage(p.plate);
  FreeSoftImage(p.plate2);
  RestrictSaving();
  g.GameMode = core::kModeScript;
  script::SetS(script::kSPlayState, script::kPlayTitle);
}

void RenderViewerPage() {
  GalleryViewerState& v = Viewer;
  if (v.type == kTypeCharacters) {
    RecreateViewerTextures();
    return;
  }
  if (!SetInRange()) v.ViewerSet = 0;
  const ViewerSetData& set = CurrentSet();
  // On a picture page without GRA, the set's own GRA names its pictures. Otherwise the set's GRA
  // is used when given, else the page's.
  const AnsiString text = v.PictureFieldStart == 0 && v.type != kTypeMusic ? set.picture
                          : !set.picture.empty()                            ? set.picture
                                                                            : v.pageGra;
  FreeLooks();
  for (int i = 0; i < 3; ++i) {
    const AnsiString name = core::GetParameter(text, i);
    // Pictures 0 and 1 are loaded even for an empty name; the third only when named.
    if (i < 2 || !name.empty()) v.pictures.images[static_cast<size_t>(i)] = resources::LoadImage(name);
  }
  // The set is remembered per page, so reopening the page returns to it.
  v.ViewerSetMemory[static_cast<size_t>(v.ViewerPage)] = v.ViewerSet;
  v.entryGlow = {};
  // Thumbnails are only blended on pages whose entries list pictures from field 1.
  if (v.PictureFieldStart == 1) BlendThumbnails();
  if (v.type == kTypeMusic) {
    // Each music entry is made clickable, and music pages get no plates.
    for (ViewerEntry& e : v.sets[0].entries) e.EntryState = kEntryPartly;
  } else {
    BlendPlates();
  }
  RecreateViewerTextures();
}

void RecreateViewerTextures() {
  PagePictures& p = Viewer.pictures;
  if (Viewer.type == kTypeCharacters) {
    RecreateCharacterViewerTextures();
    return;
  }
  // Graphs are rebuilt from the current images after each change to them.
  for (size_t i = 0; i < 3; ++i) RemakeGraph(p.graphs[i], p.images[i]);
  RemakeGraph(p.digitsGraph, p.digits);
  RemakeGraph(p.captionGraph, p.caption);
}

// ---- Hover and clicks -----------------------------------------------------------------------

int32_t HitTestViewer(int32_t x, int32_t y) {
  const GalleryViewerState& v = Viewer;
  for (int k = 0; k < kViewerEntries; ++k) {
    // Entries are tested first and win over overlapping buttons; locked entries cannot be hovered.
    if (CurrentSet().entries[static_cast<size_t>(k)].EntryState > kEntryLocked && EntryArea(k).Contains(x, y)) {
      return k + 1;
    }
  }
  for (int b = 0; b < kViewerButtons; ++b) {
    if (v.buttons[static_cast<size_t>(b)].Contains(x, y)) return kHoverButton + b;
  }
  for (int d = 0; d < kViewerPageButtons; ++d) {
    if (v.pageButtons[static_cast<size_t>(d)].Contains(x, y)) return kHoverPageButton + d;
  }
  for (int s = 0; s < kViewerSets; ++s) {
    if (v.setButtons[static_cast<size_t>(s)].Contains(x, y)) return kHoverSetButton + s;
  }
  if (v.type == kTypeCharacters) return HitTestCharacterViewerArrows(x, y);
  return 0;
}

void UpdateViewerHover() {
  GalleryViewerState& v = Viewer;
  int mx = 0, my = 0;
  platform::GetMousePosition(&mx, &my);
  // Mouse position is made relative to the drawing origin, matching the coordinates the definition
  // uses.
  v.ViewerHover = HitTestViewer(mx - platform::MouseOffset.x, my - platform::MouseOffset.y);
  // Only scene pages show captions, and the caption is redrawn only when the hover changes.
  if (v.ViewerHover != v.lastHover && v.type == kTypeScene && v.pictures.caption != -1) {
    platform::ClearSoftImageToColor(v.pictures.caption, 0, 0, 0, 0);
    if (v.ViewerHover >= 1 && v.ViewerHover <= kViewerEntries) {
      const ViewerEntry& e = CurrentSet().entries[static_cast<size_t>(v.ViewerHover - 1)];
      scene::DrawStringToImage(e.caption, 0, 0, v.pictures.caption, g.Config.Cfg[core::kCfgPitchX]);
    }
    RemakeGraph(v.pictures.captionGraph, v.pictures.caption);
  }
  v.lastHover = v.ViewerHover;
}

void ClickViewer(int buttons) {
  GalleryViewerState& v = Viewer;
  const bool right = (buttons & 2) != 0;
  // While the page is hidden, any click only shows it again.
  if (v.ViewerHidden != 0) {
    v.ViewerHidden = 0;
    return;
  }
  // With a CG open, a right click closes it and any other click steps to the next picture.
  if (v.cg.CgViewOpen != 0) {
    if (right) CloseCgView();
    else ShowNextCgImage();
    return;
  }
  // Otherwise a right click leaves the gallery; any other click acts on the hovered item.
  if (right) {
    CloseViewer();
    return;
  }
  const int32_t hover = v.ViewerHover;
  if (hover >= 1 && hover <= kViewerEntries) {
    ClickEntry(hover);
  } else if (hover >= kHoverButton && hover < kHoverButton + kViewerButtons) {
    if (v.type == kTypeMusic) MusicButton(hover - kHoverButton);
    else PageButton(hover - kHoverButton);
  } else if (hover >= kHoverPageButton && hover < kHoverPageButton + kViewerPageButtons) {
    // The page being left is closed before the new one opens.
    CloseViewer();
    OpenViewer(hover - kHoverPageButton);
  } else if (hover >= kHoverSetButton && hover < kHoverSetButton + kViewerSets) {
    v.ViewerSet = hover - kHoverSetButton;
    RenderViewerPage();
  } else if (hover >= kHoverArrows && hover < kHoverArrows + 8) {
    ClickCharacterViewerArrow(hover);
  }
}

// The gallery takes no action on a button release or the wheel.
void ReleaseViewer() {}
void ViewerWheel() {}

// ---- Drawing --------------------------------------------------------------------------------

void DrawViewer() {
  GalleryViewerState& v = Viewer;
  // The frame count drives the pulse in DrawMusicMarks.
  ++v.frames;
  if (v.type == kTypeCharacters) {
    DrawCharacterViewer(v.ViewerHover, v.ViewerHidden != 0, CornerOf(v.buttons[kButtonHide]),
                        CornerOf(v.buttons[kButtonExit]));
    return;
  }
  // The base picture is drawn opaque; everything after it is blended.
  platform::SetBlendMode(0, 255);
  BlitAtOrigin(v.pictures.graphs[0], 0, 0, 0);
  platform::SetBlendMode(1, 255);
  DrawNumbers();
  if (v.type == kTypeScene) BlitAtOrigin(v.pictures.captionGraph, v.captionX, v.captionY, 1);
  if (v.cg.CgViewOpen != 0) {
    DrawCgView();
  } else {
    DrawHighlights();
    if (v.type == kTypeMusic) DrawMusicMarks();
  }
  platform::SetBlendMode(1, 255);
}

void DrawViewerNumber(int32_t value, int32_t digits, int32_t x, int32_t y) {
  const PagePictures& p = Viewer.pictures;
  if (digits < 1 || digits > 4) digits = 3;
  // Right-aligned to `digits`: 7 in 3 gives "  7". The spaces are skipped, so the digit lands at
  // x+2×digitW.
  const AnsiString text = platform::Format("%*d", digits, value);
  // A value wider than `digits` is cut to its first characters: 1234 in 3 draws "123".
  for (size_t i = 0; i < text.size() && i < static_cast<size_t>(digits); ++i) {
    if (!IsDigit(text[i])) continue;
    platform::BlitGraphRect(platform::MouseOffset.x + x + static_cast<int32_t>(i) * p.digitW,
                            platform::MouseOffset.y + y, 0, (text[i] - '0') * p.digitH, p.digitW,
                            p.digitH, p.digitsGraph, 1);
  }
}

// ---- Recollection's end, the name filter and the wiring ----------------------------------

void EndRecollection() {
  // Variable 100 is cleared before the gallery's script is restored.
  script::Script.Vars.V[100] = 0;
  script::SetS(script::kSPlayState, script::kPlayTitle);
  scene::ShowBackground("S000", 0);
  scene::ClearCharacters(1);
  g.SkipHeld = 0;
  g.SkipUnread = 0;
  // The gallery's script comes back as it was, inside the CALL that reached it, if any.
  if (script::LoadScript(Viewer.recollection.name, 0) == 0) {
    script::Script.BlockDepth = Viewer.recollection.blockDepth;
    script::Script.CallDepth = script::Script.RecollectionCallDepth;
    script::Script.Slots[0].pc = Viewer.recollection.pc;
  }
  // Reopens the page that started the recollection, with its remembered set.
  OpenViewer(Viewer.ViewerPage);
  g.InputWait = core::kWaitNone;
  script::SetS(script::kSWindowShown, 0);
}

void RegisterGalleryScreens() {
  // Hooks the scene layer calls to draw the gallery and to mark a shown picture as seen.
  scene::Screens.DrawViewer = DrawViewer;
  scene::Screens.MarkCgSeen = MarkCgSeen;
}

void RegisterGalleryCommands(script::CommandTable& table) {
  // VIEWER n: the ten pages 0-9; any other number opens nothing. A scene recollection comes
  // back after the VIEWER record, not onto it, which would open the page again for ever.
  table.CommandViewer = [](uint8_t n) {
    OpenViewer(n);
    // Set after OpenViewer, which has just stored the slot's current pc. `n` is 0-255, and
    // OpenViewer rejects anything from 10 up.
    Viewer.recollection.pc = script::Script.RecordEnd;
  };
  // The command marks a shown picture's seen bit through the registry.
  table.CommandMarkCgSeen = [](const AnsiString& name) { MarkCgSeen(name); };
  table.EndRecollection = EndRecollection;
}

}  // namespace screens
