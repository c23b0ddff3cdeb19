// Text images: glyph cells coloured into page images and soft images, the page end with its
// backlog record, and the relayout of a whole page.
#include "scene/text_images.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/game_config.h"
#include "platform/kit.h"
#include "platform/text_encoding.h"
#include "scene/background_layer.h"
#include "scene/characters.h"
#include "scene/glyph_cache.h"
#include "scene/message_text.h"
#include "scene/message_window.h"
#include "scene/scene_state.h"
#include "script/engine_variables.h"
#include "script/script_error.h"
#include "script/variables.h"

namespace scene {

TextImagesState TextPage;

namespace {

using core::g;

using core::kCfgIndent;

// A cell of w × h (coverage plane, then outline plane) in ARGB pixels. `or_into` merges into
// what the image holds; the cell is cut to the image.
void PutCell(const uint8_t* cell, int w, int h, uint32_t colour, int image, int x, int y, bool or_into) {
  int iw = 0, ih = 0;
  uint8_t* pixels = platform::GetSoftImagePixels(image);
  if (!cell || !pixels || platform::IsPalettedSoftImage(image) ||
      platform::QuerySoftImageSize(image, &iw, &ih) != 0) return;
  const int pitch = platform::GetSoftImagePitch(image);
  const size_t plane = static_cast<size_t>(w) * static_cast<size_t>(h);
  for (int r = std::max(0, -y); r < h && y + r < ih; ++r) {
    const uint8_t* cov = cell + static_cast<size_t>(r) * w;
    const uint8_t* out = cov + plane;
    auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y + r) * pitch);
    for (int c = std::max(0, -x); c < w && x + c < iw; ++c) {
      const uint32_t v = GlyphColour(colour, cov[c], out[c]);
      row[x + c] = or_into ? (row[x + c] | v) : v;
    }
  }
}

// Codes below 0x20 draw nothing; from 0xE0 up only double-byte codes with a cell draw.
const uint8_t* CellToDraw(uint32_t code) { return code < 0x20 ? nullptr : GlyphCell(code); }

void AppendCharImage(const uint8_t* cell, int w, int h, uint32_t colour, int32_t x, int32_t y) {
  GlyphSprites& list = TextPage.GlyphSpriteList;
  if (!cell || list.count >= kGlyphSpriteCapacity) return;
  const int soft = platform::NewArgbSoftImage(w, h);
  if (soft < 0) return;
  PutCell(cell, w, h, colour, soft, 0, 0, false);
  const int n = list.count++;
  list.soft[n] = soft;
  list.graph[n] = platform::GraphFromSoftImage(soft);
  list.x[n] = x;
  list.y[n] = y;
}

const uint8_t* LiveCell(uint32_t code, int32_t size) {
  if (code < 0x20 || size <= 0) return nullptr;
  RenderGlyph(code, size);
  return Glyphs.LiveGlyphBuffer.data();
}

// Draws a string with `draw`(code, x) at x + pitch × column / 2 until the next place would
// reach the image's right edge.
template <typename Draw>
void DrawString(std::string_view text, int32_t x, int32_t image, int32_t pitch, Draw&& draw) {
  const int width = platform::GetSoftImageWidth(image);
  int32_t column = 0;
  for (size_t i = 0; i < text.size();) {
    const TextChar ch = CharAt(text, i);
    i += ch.bytes;
    draw(ch.code, x + pitch * column / 2);
    column += static_cast<int32_t>(ch.bytes);
    if (x + pitch * (column + 1) / 2 >= width) break;
  }
}

// The position after the first single-byte ']' from `from` on, stepping over double-byte
// characters whole (their bytes are never brackets); npos when there is none.
size_t ClosingBracketEnd(std::string_view text, size_t from) {
  for (size_t i = from; i < text.size();) {
    const TextChar ch = CharAt(text, i);
    if (ch.bytes == 1 && ch.code == ']') return i + 1;
    i += ch.bytes;
  }
  return std::string_view::npos;
}

// The end (after its ']') of a tag opened by the '[' at `open`.
size_t TagEnd(std::string_view text, size_t open) { return ClosingBracketEnd(text, open + 1); }

// The end of a control word whose text starts at `start` (right after its '['): the
// character at `start` is never the closing bracket.
size_t ControlWordEnd(std::string_view text, size_t start) {
  if (start >= text.size()) return std::string_view::npos;
  return ClosingBracketEnd(text, start + CharAt(text, start).bytes);
}

// Every single-byte '[' up to the next single-byte ']' removed; an unclosed '[' stays.
AnsiString RemoveBracketTags(std::string_view text) {
  AnsiString out;
  for (size_t i = 0; i < text.size();) {
    const TextChar ch = CharAt(text, i);
    if (ch.bytes == 1 && ch.code == '[') {
      const size_t end = TagEnd(text, i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out.append(text.substr(i, ch.bytes));
    i += ch.bytes;
  }
  return out;
}

// The first lower-case voice tag "[cv " at a character boundary, or npos.
size_t FindVoiceTag(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (text.substr(i, 4) == "[cv ") return i;
    i += CharAt(text, i).bytes;
  }
  return std::string_view::npos;
}

// The voice tag that opens at `at`: its name, and where the tag ends (the text's end when it
// is not closed).
struct VoiceTag {
  std::string_view name;
  size_t end;
};
VoiceTag VoiceTagAt(std::string_view text, size_t at) {
  const size_t end = TagEnd(text, at);
  const size_t name_end = end == std::string_view::npos ? text.size() : end - 1;
  return {text.substr(at + 4, name_end - (at + 4)),
          end == std::string_view::npos ? text.size() : end};
}

void AppendVoice(AnsiString& voices, std::string_view name) {
  if (!voices.empty()) voices += ",";
  voices.append(name);
}

AnsiString BackgroundEntry() {
  const AnsiString& name = Scene.background.BackgroundName;
  if (script::GetS(script::kSZoomState) == script::kZoomOff) return name;
  char numbers[48];
  std::snprintf(numbers, sizeof numbers, ",%d,%d,%d", script::GetS(script::kSZoomFactor),
                script::GetS(script::kSZoomTargetX), script::GetS(script::kSZoomTargetY));
  return name + numbers;
}

AnsiString CharactersEntry() {
  const int32_t count = ShownCharacterCount();
  if (count == 0) return {};
  AnsiString entry = CharacterSlotName(0);
  for (int slot = 1; slot < count; ++slot) {
    entry += ',';
    entry += CharacterSlotName(slot);
  }
  entry += ',';
  entry += std::to_string(CharacterLine());
  return entry;
}

template <typename Items>
void DropOldest(Items& items) {
  const size_t n = std::min<size_t>(kBacklogTrim, items.size());
  items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(n));
}

void TrimBacklog() {
  BacklogLists& b = TextPage.Backlog;
  if (b.text.Count() <= kBacklogLimit) return;
  for (StringList* list : {&b.text, &b.background, &b.characters, &b.speaker}) DropOldest(list->items);
  DropOldest(b.voice_places);
}

// The entry just recorded takes the page's voice places; entries before it that were read
// from a save get none, so that entry k keeps its places at k.
void RecordVoicePlaces(BacklogLists& b) {
  b.voice_places.resize(b.text.items.size() - 1);
  b.voice_places.push_back(std::move(TextPage.PageVoicePlaces));
}

const VoicePlace* FindVoicePlace(const VoicePlaces& places, std::string_view name) {
  for (const VoicePlace& p : places)
    if (p.name == name) return &p;
  return nullptr;
}

void ClearPageImage() {
  platform::ClearSoftImageToColor(TextPage.PageImage, 0, 0, 0, 0);
}

// The column a new row starts in: 2 with the indent, else 0.
int32_t RowStartColumn() { return g.Config.Cfg[kCfgIndent] != 0 ? 2 : 0; }

}  // namespace

TextChar CharAt(std::string_view text, size_t i) {
  const auto b = static_cast<uint8_t>(text[i]);
  if (platform::IsLeadByte(text[i]) && i + 1 < text.size()) {
    return {static_cast<uint32_t>(b) << 8 | static_cast<uint8_t>(text[i + 1]), 2};
  }
  return {b, 1};
}

uint32_t GlyphColour(uint32_t colour, uint8_t v, uint8_t o) {
  return (static_cast<uint32_t>(o) << 24) | (colour & 0xFFFFFFu & (v * 0x010101u));
}

void MakeCharImage(uint32_t code, uint32_t colour, int32_t x, int32_t y) {
  AppendCharImage(CellToDraw(code), g.GlyphCellWidth, g.GlyphCellHeight, colour, x, y);
}

void MakeLiveCharImage(uint32_t code, uint32_t colour, int32_t x, int32_t size, int32_t y) {
  if (code < 0x20 || size <= 0 || TextPage.GlyphSpriteList.count >= kGlyphSpriteCapacity) return;
  AppendCharImage(LiveCell(code, size), size + 12, size + 20, colour, x, y);
}

void BlitGlyphToImage(uint32_t code, uint32_t colour, int32_t x, int32_t image, int32_t y) {
  PutCell(CellToDraw(code), g.GlyphCellWidth, g.GlyphCellHeight, colour, image, x, y, true);
}

void BlitLiveGlyphToImage(uint32_t code, uint32_t colour, int32_t x, int32_t size, int32_t image,
                          int32_t y) {
  PutCell(LiveCell(code, size), size + 12, size + 20, colour, image, x, y, true);
}

void DrawStringToImage(std::string_view text, int32_t x, int32_t y, int32_t image, int32_t pitch) {
  DrawStringToImageColoured(text, x, y, static_cast<uint32_t>(script::GetS(script::kSTextColor)),
                            image, pitch);
}

void DrawStringToImageColoured(std::string_view text, int32_t x, int32_t y, uint32_t colour,
                               int32_t image, int32_t pitch) {
  DrawString(text, x, image, pitch,
             [&](uint32_t code, int32_t at) { BlitGlyphToImage(code, colour, at, image, y); });
}

void DrawOutlinedString(std::string_view text, int32_t x, int32_t y, int32_t image,
                        uint32_t colour, int32_t size, int32_t pitch) {
  DrawString(text, x, image, pitch,
             [&](uint32_t code, int32_t at) { BlitLiveGlyphToImage(code, colour, at, size, image, y); });
}

int32_t CountVisibleChars(std::string_view text) {
  int32_t count = 0;
  bool in_tag = false;
  for (size_t i = 0; i < text.size();) {
    const TextChar ch = CharAt(text, i);
    i += ch.bytes;
    if (ch.bytes == 2) {
      count += 2;
    } else if (ch.code == '[') {
      in_tag = true;
    } else if (ch.code == ']' && in_tag) {
      in_tag = false;
    } else if (!in_tag) {
      count += 1;
    }
  }
  return count;
}

void DrawCentredString(std::string_view text, int32_t y, int32_t pitch, int32_t image, uint32_t colour) {
  const int32_t w = platform::GetSoftImageWidth(image);
  const int32_t n = CountVisibleChars(text);
  if (w < n * pitch / 2) return;
  const int32_t x0 = (w - n * pitch / 2) / 2;
  int32_t column = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '[') {
      // The tag runs to the next ']' (or the text's end); "[C rgb]" takes its digits from
      // inside the tag only.
      const size_t close = text.find(']', i + 1);
      const std::string_view tag = text.substr(i + 1, close == std::string_view::npos ? text.npos : close - i - 1);
      if (!tag.empty() && tag[0] == 'C') {
        colour = (colour & 0xFF000000u) | static_cast<uint32_t>(ParseColorDigits(tag.substr(std::min<size_t>(2, tag.size()))));
      }
      if (close == std::string_view::npos) break;
      i = close + 1;
      continue;
    }
    const TextChar ch = CharAt(text, i);
    i += ch.bytes;
    BlitGlyphToImage(ch.code, colour, x0 + pitch * column / 2, image, y);
    column += static_cast<int32_t>(ch.bytes);
    if (x0 + pitch * (column + 2) / 2 >= w) break;
  }
}

bool IsNoLineStartChar(uint32_t code) {
  static constexpr uint16_t kCodes[] = {
      0x8141, 0x8142, 0x8145, 0x8148, 0x8149, 0x8158, 0x815B, 0x815C, 0x8160, 0x8163, 0x8176, 0x8178,
      0x817A, 0x817C, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E,
      0x8395, 0x8396, 0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC};
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

bool HangsPastRow(uint32_t code, bool ends_line) { return ends_line && IsNoLineStartChar(code); }

bool CarriedWithNext(uint32_t code, uint32_t next, bool next_ends_line) {
  return !next_ends_line && !IsNoLineStartChar(code) && IsNoLineStartChar(next);
}

TextPlace PlaceTypedCharacter(uint32_t code, std::string_view line, size_t next, int32_t& column,
                              int32_t& row, int32_t face_shift) {
  const int32_t width = 2 * script::GetS(script::kSColumns);
  const int32_t hang = HangsPastRow(code, next >= line.size()) ? 2 : 0;
  if (column == width - 2 && next < line.size()) {
    const TextChar following = CharAt(line, next);
    if (CarriedWithNext(code, following.code, next + following.bytes >= line.size())) {
      column = 0;
      row += 1;
    }
  }
  if (column >= width + hang) {
    column = RowStartColumn();
    row += 1;
  }
  if (g.Config.Cfg[kCfgIndent] != 0 && column == 0) {
    const bool opening = code == 0x8175 || code == 0x8177 || code == 0x8169 || code == 0x8179;
    column = opening ? 0 : 2;
  }
  return {column * script::GetS(script::kSPitchX) / 2 + face_shift,
          row * script::GetS(script::kSPitchY) + 12};
}

void CreateMessageLists() {
  TextPage.PageLines.Clear();
  TextPage.PageVoicePlaces.clear();
  TextPage.Backlog = BacklogLists{};
}

void NoteVoicePlace(std::string_view name) {
  TextPage.PageVoicePlaces.push_back({AnsiString(name), script::RunningPlace()});
}

void NoteLineVoicePlaces(std::string_view line) {
  for (size_t at = FindVoiceTag(line); at != std::string_view::npos;) {
    const VoiceTag tag = VoiceTagAt(line, at);
    NoteVoicePlace(tag.name);
    const size_t next = FindVoiceTag(line.substr(tag.end));
    at = next == std::string_view::npos ? next : tag.end + next;
  }
}

std::string BacklogVoicePlace(std::string_view name, int32_t entry) {
  const std::vector<VoicePlaces>& places = TextPage.Backlog.voice_places;
  if (entry >= 0) {
    const VoicePlace* p = static_cast<size_t>(entry) < places.size()
                              ? FindVoicePlace(places[static_cast<size_t>(entry)], name)
                              : nullptr;
    return p ? p->place : std::string();
  }
  for (auto it = places.rbegin(); it != places.rend(); ++it)
    if (const VoicePlace* p = FindVoicePlace(*it, name)) return p->place;
  return {};
}

void FreeGlyphSprites() {
  GlyphSprites& list = TextPage.GlyphSpriteList;
  for (int n = 0; n < list.count; ++n) {
    platform::FreeSoftImage(list.soft[n]);
    platform::FreeGraph(list.graph[n]);
  }
  list.count = 0;
}

void RemakeGlyphGraphs() {
  GlyphSprites& list = TextPage.GlyphSpriteList;
  for (int n = 0; n < list.count; ++n) list.graph[n] = platform::GraphFromSoftImage(list.soft[n]);
}

AnsiString PageTextForBacklog(const StringList& lines, AnsiString& voices) {
  AnsiString text;
  for (size_t n = 0; n < lines.items.size(); ++n) {
    if (n == 0) {
      text = lines.items[0];
    } else if (!lines.items[n].empty()) {
      text += "\n" + lines.items[n];
    }
  }
  for (size_t at = FindVoiceTag(text); at != std::string_view::npos; at = FindVoiceTag(text)) {
    const VoiceTag tag = VoiceTagAt(text, at);
    AppendVoice(voices, tag.name);
    text.erase(at, tag.end - at);
  }
  for (size_t at = text.find("\n\n"); at != AnsiString::npos; at = text.find("\n\n")) text.erase(at, 1);
  return RemoveBracketTags(text);
}

void EndMessagePage() {
  FreeGlyphSprites();
  ClearPageImage();
  ResetTypingAtPageEnd();
  TextPage.PageImageChanged = 1;
  EmptyWindowHook();
  if (script::GetS(script::kSPlayState) != script::kPlayTitle) {
    const AnsiString text = PageTextForBacklog(TextPage.PageLines, TextPage.PageVoices);
    if (!text.empty()) {
      BacklogLists& b = TextPage.Backlog;
      b.text.Add(text);
      b.background.Add(BackgroundEntry());
      b.characters.Add(CharactersEntry());
      b.speaker.Add(TextPage.PageSpeaker + "," + TextPage.PageVoices);
      RecordVoicePlaces(b);
    }
  }
  TextPage.PageVoicePlaces.clear();
  TextPage.PageLines.Clear();
  TextPage.PageSpeaker.clear();
  TextPage.PageVoices.clear();
  TrimBacklog();
  EndPageNamePlate();
}

namespace {

// What the relayout leaves as it found them: the typing position, colour and state, and the
// waits. The page's control words run again for their sounds, pictures and pace, but the page
// went through its waits while it was typed: a load resumes at the script's own wait after
// the line, and leaving the replay returns to the wait the game was in.
struct KeptTyping {
  int32_t column, line, colour, state, input_wait, wait_timer, auto_count;
};

KeptTyping KeepTyping() {
  return {Message.TextColumn, Message.TextLine, Message.TextColor, Message.TypingState,
          g.InputWait,        g.WaitTimer,      g.AutoCount};
}

void PutBackTyping(const KeptTyping& k) {
  Message.TextColumn = k.column;
  Message.TextLine = k.line;
  Message.TextColor = k.colour;
  Message.TypingState = k.state;
  g.InputWait = k.input_wait;
  g.WaitTimer = k.wait_timer;
  g.AutoCount = k.auto_count;
}

// One line at once up to byte `end`, from the typing position, as the typing step types it:
// the line starts in `colour` and its colour words change it, no word stops it, and ruby
// stands over the place of the next character.
void LayOutLine(std::string_view text, size_t end, uint32_t colour) {
  Message.TextColor = static_cast<int32_t>(colour);
  for (size_t pos = 0; pos < end;) {
    const TextChar ch = CharAt(text, pos);
    pos += ch.bytes;
    if (ch.bytes == 2) {
      const TextPlace at = PlaceTypedCharacter(ch.code, text, pos, Message.TextColumn,
                                               Message.TextLine, CurrentFaceTextShift());
      MakeCharImage(ch.code, static_cast<uint32_t>(Message.TextColor), at.x, at.y);
      TextPage.PageImageChanged = 1;
      Message.TextColumn += 2;
      if (pos >= text.size()) {
        Message.TextColumn = RowStartColumn();
        Message.TextLine += 1;
      }
    } else if (ch.code == '[') {
      const size_t close = ControlWordEnd(text, pos);
      if (close != std::string_view::npos) {
        ControlWord(text.substr(pos, close - 1 - pos));
        pos = close;
      } else if (pos < text.size()) {
        pos += CharAt(text, pos).bytes;  // an unclosed '[' drops the whole character after it
      }
    }
  }
}

}  // namespace

void RetypesetPage(uint32_t colour, const StringList& lines, size_t last_line_typed) {
  FreeGlyphSprites();
  ClearPageImage();
  const KeptTyping kept = KeepTyping();
  Message.TextColumn = 0;
  Message.TextLine = 0;
  for (size_t n = 0; n < lines.items.size(); ++n) {
    const std::string_view text = lines.items[n];
    const bool last = n + 1 == lines.items.size();
    LayOutLine(text, last ? std::min(last_line_typed, text.size()) : text.size(), colour);
  }
  PutBackTyping(kept);
}

}  // namespace scene
