// Installed Japanese faces through fontconfig and glyph rendering with FreeType.
#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/pixel_ops.h"
#include "platform/text_encoding.h"

namespace platform {

namespace {

// One mutex serialises every fontconfig query and every FreeType call on the shared library and
// faces. It is not recursive, so a function holding it must not call another that takes it.
std::mutex& FontMutex() {
  static std::mutex m;
  return m;
}

bool InitFontconfig() {
  // The static local runs FcInit once even when several threads arrive together; a failure is
  // remembered and never retried.
  static const bool ok = [] {
    bool started = FcInit() == FcTrue;
    if (started) std::atexit(FcFini);  // fontconfig's caches are freed at exit
    return started;
  }();
  return ok;
}

FT_Library FreeTypeLibrary() {
  // Created once and never freed. A failed init leaves nullptr, which OpenSized checks before any
  // use.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

// True when a lead byte sits before the last byte, that is, when the name holds at least one
// complete two-byte character. A name of single-byte characters only gives false.
bool HasLeadByteBeforeLast(const AnsiString& name) {
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    if (IsLeadByte(name[i])) return true;
  }
  return false;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool HasJapanese(FcPattern* font) {
  FcCharSet* charset = nullptr;
  // A face counts as Japanese only if its charset covers both characters, whatever language tags
  // it carries.
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !charset) return false;
  return FcCharSetHasChar(charset, 0x3042) && FcCharSetHasChar(charset, 0x6F22);  // あ, 漢
}

std::optional<FontFile> FileOf(FcPattern* font) {
  FcChar8* file = nullptr;
  // The path and family strings belong to the pattern, so they are copied into the FontFile before
  // the caller destroys it. Every family name is kept, and the first becomes `family`.
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
  FontFile out;
  out.path = reinterpret_cast<const char*>(file);
  int index = 0;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
  FcChar8* family = nullptr;
  for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &family) == FcResultMatch && family; ++n)
    out.families.emplace_back(reinterpret_cast<const char*>(family));
  if (!out.families.empty()) out.family = out.families.front();
  return out;
}

// The best match of a pattern, when it has Japanese characters and (if `family` is given)
// carries that family name.
std::optional<FontFile> Match(const char* family, const char* lang, bool bold, bool must_name) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  if (lang) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // FcFontMatch returns the closest installed font even when its family differs, which is why
  // `must_name` then scans every family name of the match for the one asked for.
  FcPattern* font = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!font) return std::nullopt;
  std::optional<FontFile> out;
  bool named = !must_name;
  for (int n = 0; must_name; ++n) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, n, &name) != FcResultMatch) break;
    if (EqualNoCase(reinterpret_cast<const char*>(name), family)) named = true;
  }
  if (named && HasJapanese(font)) out = FileOf(font);
  FcPatternDestroy(font);
  return out;
}

// The last resort: the first face in list order, among those tagged lang=ja, that passes
// HasJapanese.
std::optional<FontFile> AnyJapaneseFont() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_CHARSET, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  std::optional<FontFile> out;
  for (int i = 0; set && i < set->nfont && !out; ++i) {
    if (HasJapanese(set->fonts[i])) out = FileOf(set->fonts[i]);
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return out;
}

// Decodes the first UTF-8 character of a text.
uint32_t FirstCodePoint(const std::string& utf8) {
  if (utf8.empty()) return 0;
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(utf8[i])); };
  uint32_t c = b(0);
  if (c < 0x80) return c;
  // Example: "あ" is E3 81 82, giving (3 << 12) | (1 << 6) | 2 = 0x3042. A truncated sequence or a
  // leading continuation byte gives 0.
  if (c >= 0xF0 && utf8.size() >= 4) return ((c & 7) << 18) | ((b(1) & 63) << 12) | ((b(2) & 63) << 6) | (b(3) & 63);
  if (c >= 0xE0 && utf8.size() >= 3) return ((c & 15) << 12) | ((b(1) & 63) << 6) | (b(2) & 63);
  if (c >= 0xC0 && utf8.size() >= 2) return ((c & 31) << 6) | (b(1) & 63);
  return 0;
}

}  // namespace

namespace {
// Converting through iconv costs far more than rendering allows (a glyph cache build asks for
// 9,000 characters): each code is converted once and remembered.
constexpr uint32_t kUnknownCodePoint = 0xFFFFFFFFu;
// One slot for each 16-bit CP932 code, allocated once and never freed. Relaxed order is enough
// because each entry is a single independent value; two threads converting the same code store the
// same result.
std::array<std::atomic<uint32_t>, 0x10000>& CodePointTable() {
  static auto* table = [] {
    auto* t = new std::array<std::atomic<uint32_t>, 0x10000>;
    for (auto& entry : *t) entry.store(kUnknownCodePoint, std::memory_order_relaxed);
    return t;
  }();
  return *table;
}

uint32_t ConvertCodePoint(uint32_t code) {
  std::string bytes;
  // A code up to 0xFF is one byte; above that the high byte goes first, so 0x82A0 is sent as 0x82
  // then 0xA0. A failed strict conversion gives 0, which RenderGlyph treats as no glyph.
  if (code <= 0xFF) {
    bytes.push_back(static_cast<char>(code));
  } else {
    bytes.push_back(static_cast<char>((code >> 8) & 0xFF));
    bytes.push_back(static_cast<char>(code & 0xFF));
  }
  auto utf8 = Cp932ToUtf8Strict(bytes);
  if (!utf8) return 0;
  return FirstCodePoint(*utf8);
}
}  // namespace

uint32_t CodePointFromCp932(uint32_t code) {
  // Codes wider than 16 bits have no slot. A 0 result is cached as well, so a failed conversion is
  // not retried.
  if (code > 0xFFFF) return 0;
  std::atomic<uint32_t>& entry = CodePointTable()[code];
  uint32_t cp = entry.load(std::memory_order_relaxed);
  if (cp == kUnknownCodePoint) {
    cp = ConvertCodePoint(code);
    entry.store(cp, std::memory_order_relaxed);
  }
  return cp;
}

std::vector<AnsiString> ListJapaneseFontFaces() {
  std::lock_guard lock(FontMutex());
  std::vector<AnsiString> faces;
  if (!InitFontconfig()) return faces;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  std::set<AnsiString> names;
  for (int i = 0; set && i < set->nfont; ++i) {
    for (int n = 0;; ++n) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) != FcResultMatch) break;
      auto name = Utf8ToCp932Strict(reinterpret_cast<const char*>(family));
      // Names that do not convert strictly to CP932 are skipped, as are empty names, names
      // starting with '@' and names without a two-byte character. The set removes duplicates and
      // sorts the rest by bytes.
      if (!name || name->empty() || (*name)[0] == '@' || !HasLeadByteBeforeLast(*name)) continue;
      names.insert(*name);
    }
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  faces.assign(names.begin(), names.end());
  return faces;
}

std::optional<FontFile> ResolveFontFace(const AnsiString& face, bool bold) {
  std::lock_guard lock(FontMutex());
  if (!InitFontconfig()) return std::nullopt;
  std::string name = Cp932ToUtf8(face);
  if (!name.empty()) {
    if (auto exact = Match(name.c_str(), nullptr, bold, true)) return exact;
  }
  // Windows faces not installed here: a Mincho face is a serif, everything else a sans-serif.
  bool mincho = name.find("明朝") != std::string::npos || name.find("incho") != std::string::npos ||
                name.find("INCHO") != std::string::npos;
  if (auto generic = Match(mincho ? "serif" : "sans-serif", "ja", bold, false)) return generic;
  return AnyJapaneseFont();
}

// ----- Font ----------------------------------------------------------------------------------

struct Font::Impl {
  FT_Face face = nullptr;
};

Font::~Font() {
  if (impl_) {
    if (impl_->face) FT_Done_Face(impl_->face);
    delete impl_;
  }
}

std::unique_ptr<Font> Font::Open(const AnsiString& face, int pixel_size, bool bold) {
  return OpenSized(face, pixel_size, bold, false);
}

std::unique_ptr<Font> Font::OpenCellHeight(const AnsiString& face, int cell_height, bool bold) {
  return OpenSized(face, cell_height, bold, true);
}

std::unique_ptr<Font> Font::OpenSized(const AnsiString& face, int pixel_size, bool bold, bool cell) {
  // Sizes outside 1 to 1024 pixels are refused before any font lookup. ResolveFontFace takes the
  // mutex itself, so the lock here is taken only after it returns.
  if (pixel_size <= 0 || pixel_size > 1024) return nullptr;
  auto file = ResolveFontFace(face, bold);
  if (!file) return nullptr;
  std::lock_guard lock(FontMutex());
  FT_Library library = FreeTypeLibrary();
  if (!library) return nullptr;
  FT_Face ft = nullptr;
  if (FT_New_Face(library, file->path.c_str(), file->index, &ft) != 0) return nullptr;
  FT_Size_RequestRec request{};
  request.type = cell ? FT_SIZE_REQUEST_TYPE_CELL : FT_SIZE_REQUEST_TYPE_NOMINAL;
  // FreeType takes sizes in 26.6 fixed point, so 24 pixels become 1536. A width of 0 in the
  // request means the same as the height.
  request.height = static_cast<FT_Long>(pixel_size) << 6;
  if (FT_Request_Size(ft, &request) != 0) {
    FT_Done_Face(ft);
    return nullptr;
  }
  std::unique_ptr<Font> font(new Font());
  font->impl_ = new Impl{ft};
  font->pixel_size_ = pixel_size;
  // Synthetic bolding is used only when bold is asked for and the face is not bold already, so a
  // bold face is never emboldened twice.
  font->bold_ = bold && !(ft->style_flags & FT_STYLE_FLAG_BOLD);
  font->family_ = file->family;
  return font;
}

int Font::Ascent() const {
  // 26.6 values are rounded up to whole pixels: an ascender of 1000 (15.625 px) gives (1000 + 63)
  // >> 6 = 16. The descender is negative and is negated first.
  return static_cast<int>((impl_->face->size->metrics.ascender + 63) >> 6);
}

int Font::Descent() const {
  return static_cast<int>((-impl_->face->size->metrics.descender + 63) >> 6);
}

bool Font::RenderGlyph(uint32_t code, GlyphImage* out) {
  uint32_t cp = CodePointFromCp932(code);
  if (cp == 0 || !out) return false;
  std::lock_guard lock(FontMutex());
  FT_Face face = impl_->face;
  FT_UInt index = FT_Get_Char_Index(face, cp);
  if (index == 0) return false;
  // FT_LOAD_NO_BITMAP skips embedded bitmaps so the glyph comes as an outline, which is the only
  // format the emboldening below applies to.
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
  if (bold_ && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Embolden(face->glyph);
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  out->width = static_cast<int>(bitmap.width);
  out->height = static_cast<int>(bitmap.rows);
  out->left = face->glyph->bitmap_left;
  out->top = face->glyph->bitmap_top;
  // The advance is rounded to the nearest pixel: 26.6 plus 32, then shifted.
  out->advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  out->coverage.assign(static_cast<size_t>(out->width) * static_cast<size_t>(out->height), 0);
  for (int y = 0; y < out->height; ++y) {
    // Coverage is stored row-major, width times height. Gray levels are scaled to 0–255, mono bits
    // become 0 or 255, and any other pixel mode stays 0.
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < out->width; ++x) {
      uint8_t v = 0;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        v = bitmap.num_grays == 256 ? row[x]
                                    : static_cast<uint8_t>(row[x] * 255 / std::max(1, bitmap.num_grays - 1));
      } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        // Example: x = 10 reads byte 1 with mask 0x80 >> 2 = 0x20.
        v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      }
      out->coverage[static_cast<size_t>(y) * static_cast<size_t>(out->width) + static_cast<size_t>(x)] = v;
    }
  }
  return true;
}

namespace {
// Walks a CP932 text character by character.
template <typename F>
void ForEachCharacter(const AnsiString& text, F&& f) {
  for (size_t i = 0; i < text.size();) {
    uint32_t code = static_cast<uint8_t>(text[i]);
    // A lead byte in the last position is taken alone. A pair becomes lead << 8 | trail, the same
    // index that CodePointFromCp932 uses.
    if (IsLeadByte(text[i]) && i + 1 < text.size()) {
      code = (code << 8) | static_cast<uint8_t>(text[i + 1]);
      i += 2;
    } else {
      i += 1;
    }
    f(code);
  }
}
}  // namespace

// Each glyph is rendered only to learn its advance; a character without a glyph adds no width.
int Font::MeasureText(const AnsiString& text) {
  int width = 0;
  GlyphImage glyph;
  ForEachCharacter(text, [&](uint32_t code) {
    if (RenderGlyph(code, &glyph)) width += glyph.advance;
  });
  return width;
}

void Font::DrawText(uint32_t* pixels, int width, int height, int x, int y, const AnsiString& text,
                    uint32_t color, uint32_t alpha, bool edge, uint32_t edge_color) {
  if (!pixels || alpha == 0) return;
  const int baseline = y + Ascent();
  auto plot = [&](const GlyphImage& g, int ox, int oy, uint32_t c) {
    for (int row = 0; row < g.height; ++row) {
      int py = oy + row;
      if (py < 0 || py >= height) continue;
      for (int col = 0; col < g.width; ++col) {
        int px = ox + col;
        if (px < 0 || px >= width) continue;
        uint32_t cov = g.coverage[static_cast<size_t>(row) * static_cast<size_t>(g.width) + static_cast<size_t>(col)];
        if (!cov) continue;
        uint32_t& d = pixels[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)];
        // The blend weight is the glyph coverage times `alpha`, passed through Div255. Pixels
        // outside the buffer are skipped, so text may start off-canvas.
        d = pixel_ops::BlendPixel(c, d, pixel_ops::Div255(cov * alpha));
      }
    }
  };
  GlyphImage glyph;
  int pen = x;
  ForEachCharacter(text, [&](uint32_t code) {
    if (!RenderGlyph(code, &glyph)) return;
    int ox = pen + glyph.left, oy = baseline - glyph.top;
    if (edge) {
      // The edge colour is plotted at the eight one-pixel offsets before the glyph itself is drawn
      // on top, which leaves a one-pixel outline. This costs nine plots per glyph.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (dx || dy) plot(glyph, ox + dx, oy + dy, edge_color);
    }
    plot(glyph, ox, oy, color);
    // The pen moves only for glyphs that rendered, so a character with no glyph takes no space.
    pen += glyph.advance;
  });
}

}  // namespace platform
