// The kit's images and drawing: soft images, graphs, and every draw into the back buffer, all
// on the processor through the formulas of pixel_ops.h. A graph or a copy made from a soft
// image holds the image's bytes with it until one of them writes.
#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>

#include "platform/jpeg.h"
#include "platform/kit.h"
#include "platform/kit_audio.h"
#include "platform/kit_state.h"
#include "platform/pixel_ops.h"

namespace platform {

using kit_internal::AddGraph;
using kit_internal::ColumnSpan;
using kit_internal::DrawKind;
using kit_internal::Graph;
using kit_internal::KitState;
using kit_internal::SoftFormat;
using kit_internal::SoftImage;
using kit_internal::State;
namespace px = pixel_ops;

KitPoint MouseOffset;

namespace kit_internal {

KitState& State() {
  static KitState state;
  return state;
}

void ResizeBackBuffer(int width, int height) {
  KitState& s = State();
  s.display_width = width;
  s.display_height = height;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // A smaller display gives the larger buffer's memory back before the new one is made.
  if (s.back_buffer.capacity() > count) std::vector<uint32_t>().swap(s.back_buffer);
  s.back_buffer.assign(count, 0xFF000000u);
  s.frame_draws.last_valid = false;
  ++s.frame_draws.writes;
}

uint64_t NextGraphVersion() {
  static uint64_t last = 0;
  return ++last;
}

}  // namespace kit_internal

namespace {

// Soft images and graphs keep the limit of pictures read from files, so that every picture
// the decoders accept can be held.
bool ValidSize(int width, int height) { return PictureSizeAllowed(width, height); }

int NewSoftImage(int width, int height, SoftFormat format, bool cleared = true) {
  if (!ValidSize(width, height)) return -1;
  auto image = std::make_unique<SoftImage>();
  image->format = format;
  image->width = width;
  image->height = height;
  const size_t size = static_cast<size_t>(image->Pitch()) * static_cast<size_t>(height);
  try {
    image->pixels = std::make_shared<kit_internal::PixelBytes>();
    if (cleared) {
      image->pixels->assign(size, 0);
    } else {
      image->pixels->resize(size);
    }
  } catch (const std::bad_alloc&) {
    return -1;  // a size a picture's header may claim but memory cannot hold
  }
  if (format == SoftFormat::kXrgb) {
    auto* p = reinterpret_cast<uint32_t*>(image->pixels->data());
    std::fill(p, p + static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
  }
  if (format == SoftFormat::kPaletted) {
    for (uint32_t& entry : image->palette) entry = 0xFF000000u;
  }
  return State().soft_images.Add(std::move(image));
}

// The pixel (x, y) of a soft image as 0xAARRGGBB.
uint32_t SoftPixel(const SoftImage& image, int x, int y) {
  size_t offset = static_cast<size_t>(y) * static_cast<size_t>(image.Pitch());
  const uint8_t* bytes = image.pixels->data();
  switch (image.format) {
    case SoftFormat::kPaletted:
      return image.palette[bytes[offset + static_cast<size_t>(x)]];
    case SoftFormat::kXrgb: {
      uint32_t v;
      std::memcpy(&v, &bytes[offset + static_cast<size_t>(x) * 4], 4);
      return v | 0xFF000000u;
    }
    case SoftFormat::kArgb:
    default: {
      uint32_t v;
      std::memcpy(&v, &bytes[offset + static_cast<size_t>(x) * 4], 4);
      return v;
    }
  }
}

// The image's bytes are its own (OwnSoftPixels).
void SetSoftPixel(SoftImage& image, int x, int y, uint32_t value) {
  size_t offset = static_cast<size_t>(y) * static_cast<size_t>(image.Pitch());
  uint8_t* bytes = image.pixels->data();
  switch (image.format) {
    case SoftFormat::kPaletted:
      bytes[offset + static_cast<size_t>(x)] = static_cast<uint8_t>(value & 0xFF);
      return;
    case SoftFormat::kXrgb:
      value |= 0xFF000000u;
      [[fallthrough]];
    case SoftFormat::kArgb:
    default:
      std::memcpy(&bytes[offset + static_cast<size_t>(x) * 4], &value, 4);
      return;
  }
}

// Blend factor of the draws that follow SetBlendMode.
uint32_t DrawParam() {
  const auto& s = State();
  return s.blend_mode == 0 ? 255u : static_cast<uint32_t>(std::clamp(s.blend_param, 0, 255));
}

// One row of graph pixels drawn onto one row of the back buffer with the draw's blend factor
// (DrawParam, read once a draw).
void DrawRow(uint32_t* dst, const uint32_t* src, size_t n, bool trans, uint32_t param) {
  if (param == 0) return;
  if (trans) {
    px::BlendRowSourceAlpha(dst, src, n, param);
  } else {
    px::BlendRowConstant(dst, src, n, param);
  }
}

// Cuts a w × h block drawn at (x, y) from (sx, sy) to the back buffer; false when nothing stays.
bool ClipToBackBuffer(int& x, int& y, int& sx, int& sy, int& w, int& h) {
  const auto& s = State();
  if (x < 0) { sx -= x; w += x; x = 0; }
  if (y < 0) { sy -= y; h += y; y = 0; }
  if (x + w > s.display_width) w = s.display_width - x;
  if (y + h > s.display_height) h = s.display_height - y;
  return w > 0 && h > 0;
}

uint32_t* BackRow(int y) {
  auto& s = State();
  return s.back_buffer.data() + static_cast<size_t>(y) * static_cast<size_t>(s.display_width);
}

// The span of a row's pixels that are not clear.
ColumnSpan FindRowSpan(const uint32_t* row, int width) {
  int first = 0;
  while (first < width && (row[first] >> 24) == 0) ++first;
  int end = width;
  while (end > first && (row[end - 1] >> 24) == 0) --end;
  return {first, end};
}

// The graph's row spans, found here should a writer have left them out.
const ColumnSpan* RowSpans(Graph& graph) {
  if (graph.spans.size() != static_cast<size_t>(graph.height)) kit_internal::FindRowSpans(graph);
  return graph.spans.data();
}

// Widens a cut [from, to) of a row of `count` pixels out to whole vector steps of the row blends
// (8 pixels), so that it adds no ragged end to blend pixel by pixel; the pixels it takes in are
// clear and leave the screen as it is.
template <typename Index>
bool WidenToSteps(Index& from, Index& to, Index count) {
  if (from >= to) return false;
  from = from / 8 * 8;
  to = std::min(count, (to + 7) / 8 * 8);
  return true;
}

// The part [from, to) of the columns [offset, offset + count) of a row that its span covers,
// counted from offset; false when none is.
bool CutToSpan(const ColumnSpan& span, int offset, int count, int& from, int& to) {
  from = std::max(0, span.first - offset);
  to = std::min(count, span.end - offset);
  return WidenToSteps(from, to, count);
}

// The destination columns [from, to) of a bilinear draw whose taps (left, right: source columns,
// non-decreasing) reach the span of the top or the bottom source row; false when none does.
// Outside them all four taps are clear, and so is the pixel they make.
bool CutTapsToSpan(const std::vector<int>& left, const std::vector<int>& right, const ColumnSpan& top,
                   const ColumnSpan& bottom, size_t& from, size_t& to) {
  ColumnSpan both = top;
  if (bottom.first < bottom.end) {
    both = top.first < top.end ? ColumnSpan{std::min(top.first, bottom.first), std::max(top.end, bottom.end)}
                               : bottom;
  }
  if (both.first >= both.end) return false;
  from = static_cast<size_t>(std::lower_bound(right.begin(), right.end(), both.first) - right.begin());
  to = static_cast<size_t>(std::lower_bound(left.begin(), left.end(), both.end) - left.begin());
  return WidenToSteps(from, to, left.size());
}

// The destination columns [from, to) whose source column (non-decreasing in `columns`) lies in
// the span; false when none does.
bool CutColumnsToSpan(const std::vector<int>& columns, const ColumnSpan& span, size_t& from, size_t& to) {
  from = static_cast<size_t>(std::lower_bound(columns.begin(), columns.end(), span.first) - columns.begin());
  to = static_cast<size_t>(std::lower_bound(columns.begin(), columns.end(), span.end) - columns.begin());
  return WidenToSteps(from, to, columns.size());
}

}  // namespace

void kit_internal::FindRowSpans(Graph& graph) {
  graph.spans.resize(static_cast<size_t>(graph.height));
  for (int y = 0; y < graph.height; ++y) {
    graph.spans[static_cast<size_t>(y)] =
        FindRowSpan(graph.Pixels() + static_cast<size_t>(y) * static_cast<size_t>(graph.width), graph.width);
  }
}

int kit_internal::AddGraph(std::unique_ptr<Graph> graph) {
  FindRowSpans(*graph);
  return State().graphs.Add(std::move(graph));
}

// ----- Soft images ---------------------------------------------------------------------------

int NewArgbSoftImage(int width, int height) { return NewSoftImage(width, height, SoftFormat::kArgb); }
int NewArgbSoftImageForOverwrite(int width, int height) {
  return NewSoftImage(width, height, SoftFormat::kArgb, false);
}
int NewXrgbSoftImage(int width, int height) { return NewSoftImage(width, height, SoftFormat::kXrgb); }
int NewPalettedSoftImage(int width, int height) {
  return NewSoftImage(width, height, SoftFormat::kPaletted);
}

uint8_t* GetSoftImagePixels(int soft) {
  SoftImage* image = State().soft_images.Get(soft);
  return image && kit_internal::OwnSoftPixels(*image) ? image->pixels->data() : nullptr;
}

const uint8_t* ReadSoftImagePixels(int soft) {
  const SoftImage* image = State().soft_images.Get(soft);
  return image ? image->pixels->data() : nullptr;
}

int GetSoftImagePitch(int soft) {
  SoftImage* image = State().soft_images.Get(soft);
  return image ? image->Pitch() : -1;
}

int QuerySoftImageSize(int soft, int* width, int* height) {
  SoftImage* image = State().soft_images.Get(soft);
  if (width) *width = image ? image->width : 0;
  if (height) *height = image ? image->height : 0;
  return image ? 0 : -1;
}

int GetSoftImageWidth(int soft) {
  SoftImage* image = State().soft_images.Get(soft);
  return image ? image->width : -1;
}

int GetSoftImageHeight(int soft) {
  SoftImage* image = State().soft_images.Get(soft);
  return image ? image->height : -1;
}

bool IsPalettedSoftImage(int soft) {
  SoftImage* image = State().soft_images.Get(soft);
  return image && image->format == SoftFormat::kPaletted;
}

int SetSoftImagePaletteEntry(int soft, int index, int red, int green, int blue, int alpha) {
  SoftImage* image = State().soft_images.Get(soft);
  if (!image || image->format != SoftFormat::kPaletted || index < 0 || index > 255) return -1;
  image->palette[index] = (static_cast<uint32_t>(alpha & 0xFF) << 24) |
                          (static_cast<uint32_t>(red & 0xFF) << 16) |
                          (static_cast<uint32_t>(green & 0xFF) << 8) |
                          static_cast<uint32_t>(blue & 0xFF);
  return 0;
}

int FreeSoftImage(int soft) { return State().soft_images.Free(soft) ? 0 : -1; }

int FreeAllSoftImages() {
  State().soft_images.FreeAll();
  return 0;
}

int ClearSoftImageToColor(int soft, int red, int green, int blue, int alpha) {
  SoftImage* image = State().soft_images.Get(soft);
  if (!image || !kit_internal::OwnSoftPixels(*image)) return -1;
  if (image->format == SoftFormat::kPaletted) {
    std::fill(image->pixels->begin(), image->pixels->end(), static_cast<uint8_t>(red & 0xFF));
    return 0;
  }
  uint32_t value = (static_cast<uint32_t>(alpha & 0xFF) << 24) |
                   (static_cast<uint32_t>(red & 0xFF) << 16) |
                   (static_cast<uint32_t>(green & 0xFF) << 8) | static_cast<uint32_t>(blue & 0xFF);
  if (image->format == SoftFormat::kXrgb) value |= 0xFF000000u;
  auto* p = reinterpret_cast<uint32_t*>(image->pixels->data());
  std::fill(p, p + static_cast<size_t>(image->width) * static_cast<size_t>(image->height), value);
  return 0;
}

int CopySoftImageRect(int src_x, int src_y, int width, int height, int src, int dest,
                      int dest_x, int dest_y) {
  SoftImage* from = State().soft_images.Get(src);
  SoftImage* to = State().soft_images.Get(dest);
  if (!from || !to) return -1;
  // Cut to the source, then to the destination.
  if (src_x < 0) { dest_x -= src_x; width += src_x; src_x = 0; }
  if (src_y < 0) { dest_y -= src_y; height += src_y; src_y = 0; }
  width = std::min(width, from->width - src_x);
  height = std::min(height, from->height - src_y);
  if (dest_x < 0) { src_x -= dest_x; width += dest_x; dest_x = 0; }
  if (dest_y < 0) { src_y -= dest_y; height += dest_y; dest_y = 0; }
  width = std::min(width, to->width - dest_x);
  height = std::min(height, to->height - dest_y);
  if (width <= 0 || height <= 0) return 0;
  // Bytes shared with the source or a graph stay as they are.
  if (!kit_internal::OwnSoftPixels(*to)) return -1;
  if (from->format == to->format && from->format != SoftFormat::kXrgb) {
    size_t bpp = from->format == SoftFormat::kPaletted ? 1 : 4;
    for (int j = 0; j < height; ++j) {
      std::memmove(to->pixels->data() + static_cast<size_t>(dest_y + j) * static_cast<size_t>(to->Pitch()) +
                       static_cast<size_t>(dest_x) * bpp,
                   from->pixels->data() + static_cast<size_t>(src_y + j) * static_cast<size_t>(from->Pitch()) +
                       static_cast<size_t>(src_x) * bpp,
                   static_cast<size_t>(width) * bpp);
    }
    return 0;
  }
  const bool index_copy = to->format == SoftFormat::kPaletted;
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      uint32_t v = SoftPixel(*from, src_x + i, src_y + j);
      if (index_copy && from->format == SoftFormat::kPaletted) {
        v = (*from->pixels)[static_cast<size_t>(src_y + j) * static_cast<size_t>(from->Pitch()) +
                            static_cast<size_t>(src_x + i)];
      }
      SetSoftPixel(*to, dest_x + i, dest_y + j, v);
    }
  }
  return 0;
}

// ----- Graphs --------------------------------------------------------------------------------

namespace {

// Room for a graph's pixels (and its mask); false when memory cannot hold them, so that a
// picture too large for memory becomes a missing graph instead of an exception.
bool AllocateGraphPixels(Graph& graph, bool with_mask) {
  const size_t count = static_cast<size_t>(graph.width) * static_cast<size_t>(graph.height);
  try {
    graph.pixels.resize(count);
    if (with_mask) graph.mask.resize(count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// True when the image's bytes are, pixel for pixel, the 0xAARRGGBB values of its copy: always
// for ARGB bytes read as they are; for a copy whose alpha is 255 (`opaque`), only when every
// alpha byte is 255 already. A paletted image's bytes are indexes, never the values.
bool BytesAreValues(const SoftImage& image, bool opaque) {
  if (image.format == SoftFormat::kPaletted) return false;
  if (!opaque && image.format == SoftFormat::kArgb) return true;
  const uint8_t* bytes = image.pixels->data();
  const size_t size = image.pixels->size();
  uint8_t all = 0xFF;
  for (size_t i = 3; i < size; i += 4) all &= bytes[i];
  return all == 0xFF;
}

}  // namespace

int GraphFromSoftImageRows(int soft, int first_row, int rows) {
  SoftImage* image = State().soft_images.Get(soft);
  if (!image || first_row < 0 || rows <= 0 || rows > image->height - first_row) return -1;
  auto graph = std::make_unique<Graph>();
  graph->width = image->width;
  graph->height = rows;
  if (BytesAreValues(*image, image->format == SoftFormat::kXrgb)) {
    graph->shared = image->pixels;
    graph->shared_first = static_cast<size_t>(first_row) * static_cast<size_t>(image->width);
  } else {
    if (!AllocateGraphPixels(*graph, false)) return -1;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < image->width; ++x)
        graph->pixels[static_cast<size_t>(y) * static_cast<size_t>(image->width) + static_cast<size_t>(x)] =
            SoftPixel(*image, x, first_row + y);
  }
  return AddGraph(std::move(graph));
}

int GraphFromSoftImage(int soft) {
  const SoftImage* image = State().soft_images.Get(soft);
  return image ? GraphFromSoftImageRows(soft, 0, image->height) : -1;
}

int NewXrgbSoftImageCopy(int soft) {
  const SoftImage* from = State().soft_images.Get(soft);
  if (!from) return -1;
  if (BytesAreValues(*from, true)) {
    auto image = std::make_unique<SoftImage>();
    image->format = SoftFormat::kXrgb;
    image->width = from->width;
    image->height = from->height;
    image->pixels = from->pixels;
    return State().soft_images.Add(std::move(image));
  }
  const int copy = NewXrgbSoftImage(from->width, from->height);
  if (copy == -1) return -1;
  CopySoftImageRect(0, 0, from->width, from->height, soft, copy, 0, 0);
  return copy;
}

int NewSoftImageCopy(int soft) {
  const SoftImage* from = State().soft_images.Get(soft);
  return from ? State().soft_images.Add(std::make_unique<SoftImage>(*from)) : -1;
}

int BlendGraphFromSoftImage(int soft) {
  SoftImage* image = State().soft_images.Get(soft);
  if (!image) return -1;
  auto graph = std::make_unique<Graph>();
  graph->width = image->width;
  graph->height = image->height;
  graph->is_mask = true;
  if (!AllocateGraphPixels(*graph, true)) return -1;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      uint8_t level = static_cast<uint8_t>(SoftPixel(*image, x, y) & 0xFF);  // the blue byte
      size_t i = static_cast<size_t>(y) * static_cast<size_t>(image->width) + static_cast<size_t>(x);
      graph->mask[i] = level;
      graph->pixels[i] = 0xFF000000u | (uint32_t{level} << 16) | (uint32_t{level} << 8) | level;
    }
  }
  return AddGraph(std::move(graph));
}

int NewBlankGraph(int width, int height) {
  if (!ValidSize(width, height)) return -1;
  auto graph = std::make_unique<Graph>();
  graph->width = width;
  graph->height = height;
  graph->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
  return AddGraph(std::move(graph));
}

namespace {
void FlushFrameDraws();
bool Recorded(uint64_t version);
}  // namespace

int FreeGraph(int graph) {
  const Graph* g = State().graphs.Get(graph);
  if (g && Recorded(g->version)) FlushFrameDraws();
  return State().graphs.Free(graph) ? 0 : -1;
}

int FreeAllGraphs() {
  FlushFrameDraws();
  State().graphs.FreeAll();
  return 0;
}

int GetGraphSize(int graph, int* width, int* height) {
  Graph* g = State().graphs.Get(graph);
  if (width) *width = g ? g->width : 0;
  if (height) *height = g ? g->height : 0;
  return g ? 0 : -1;
}


// ----- Drawing -------------------------------------------------------------------------------

int SetBlendMode(int mode, int param) {
  State().blend_mode = mode == 0 ? 0 : 1;
  State().blend_param = std::clamp(param, 0, 255);
  return 0;
}

int GetBlendParam() { return static_cast<int>(DrawParam()); }

int SetDrawFilterMode(int mode) {
  State().filter_mode = mode == 1 ? 1 : 0;
  return 0;
}

namespace {

void ClearNow() {
  auto& b = State().back_buffer;
  px::FillRow(b.data(), b.size(), 0xFF000000u);
}

int BlitRectNow(int x, int y, int src_x, int src_y, int width, int height, int graph, int trans) {
  Graph* g = State().graphs.Get(graph);
  if (!g) return -1;
  // Cut the part to the graph first.
  if (src_x < 0) { x -= src_x; width += src_x; src_x = 0; }
  if (src_y < 0) { y -= src_y; height += src_y; src_y = 0; }
  width = std::min(width, g->width - src_x);
  height = std::min(height, g->height - src_y);
  if (width <= 0 || height <= 0) return 0;
  if (!ClipToBackBuffer(x, y, src_x, src_y, width, height)) return 0;
  const uint32_t param = DrawParam();
  // Drawn through the source alpha, a row leaves the screen as it is outside its span.
  const ColumnSpan* spans = trans != 0 ? RowSpans(*g) : nullptr;
  for (int j = 0; j < height; ++j) {
    int from = 0, to = width;
    if (spans && !CutToSpan(spans[src_y + j], src_x, width, from, to)) continue;
    const uint32_t* src = g->Pixels() + static_cast<size_t>(src_y + j) * static_cast<size_t>(g->width) +
                          static_cast<size_t>(src_x + from);
    DrawRow(BackRow(y + j) + x + from, src, static_cast<size_t>(to - from), trans != 0, param);
  }
  return 0;
}

int BlitStretchedNow(int x1, int y1, int x2, int y2, int graph, int trans) {
  Graph* g = State().graphs.Get(graph);
  if (!g) return -1;
  const int dest_w = x2 - x1, dest_h = y2 - y1;
  if (dest_w <= 0 || dest_h <= 0) return 0;
  const auto& s = State();
  const int i0 = std::max(0, -x1), i1 = std::min(dest_w, s.display_width - x1);
  const int j0 = std::max(0, -y1), j1 = std::min(dest_h, s.display_height - y1);
  if (i0 >= i1 || j0 >= j1) return 0;
  const size_t n = static_cast<size_t>(i1 - i0);
  std::vector<uint32_t> row(n);
  const bool bilinear = s.filter_mode == 1;
  const uint32_t param = DrawParam();
  // Drawn through the source alpha, only the columns whose taps reach a row's span are drawn.
  const ColumnSpan* spans = trans != 0 ? RowSpans(*g) : nullptr;
  if (!bilinear) {
    std::vector<int> columns(n);
    for (int i = i0; i < i1; ++i) columns[static_cast<size_t>(i - i0)] = px::NearestIndex(i, g->width, dest_w);
    int gathered = -1;  // the source row `row` holds: scaled up, the next rows often sample it again
    for (int j = j0; j < j1; ++j) {
      const int source_row = px::NearestIndex(j, g->height, dest_h);
      size_t from = 0, to = n;
      if (spans && !CutColumnsToSpan(columns, spans[source_row], from, to)) continue;
      if (source_row != gathered) {
        const uint32_t* src = g->Pixels() + static_cast<size_t>(source_row) * static_cast<size_t>(g->width);
        for (size_t k = from; k < to; ++k) row[k] = src[columns[k]];
        gathered = source_row;
      }
      DrawRow(BackRow(y1 + j) + x1 + i0 + static_cast<int>(from), row.data() + from, to - from, trans != 0, param);
    }
    return 0;
  }
  // Taps of a destination column or row: the two source indexes, clamped, and the weight of
  // the second.
  struct Tap {
    int a, b;
    uint32_t f;
  };
  auto tap = [](int i, int src_size, int dest_size) {
    int64_t u = px::BilinearPosition16(i, src_size, dest_size);
    int base = static_cast<int>(u >> 16);
    uint32_t f = static_cast<uint32_t>((u >> 8) & 0xFF);
    return Tap{std::clamp(base, 0, src_size - 1), std::clamp(base + 1, 0, src_size - 1), f};
  };
  // Only the source columns the taps reach are mixed vertically; offsets count from the first.
  const int first = tap(i0, g->width, dest_w).a, last = tap(i1 - 1, g->width, dest_w).b;
  std::vector<int32_t> offsets(n);
  std::vector<uint32_t> weights(4 * n);
  std::vector<int> left_taps(n), right_taps(n);  // both non-decreasing
  for (int i = i0; i < i1; ++i) {
    const Tap t = tap(i, g->width, dest_w);
    const size_t k = static_cast<size_t>(i - i0);
    offsets[k] = t.a - first;
    left_taps[k] = t.a;
    right_taps[k] = t.b;
    px::BilinearColumnWeights(t.a, t.b, t.f, &weights[4 * k]);
  }
  const size_t span = static_cast<size_t>(last - first + 1);
  // A draw without transparency at full alpha is a copy: rows go straight to the back buffer.
  const bool opaque_copy = trans == 0 && param >= 255;
  // One mixed pixel more than the span: the right half of the last pair, never weighted.
  std::vector<int16_t> mixed((span + 1) * 4, 0);
  std::vector<int16_t> pairs(span * 8);
  for (int j = j0; j < j1; ++j) {
    const Tap t = tap(j, g->height, dest_h);
    // The destination columns drawn, [from, to), and the source columns they tap, [s0, s1].
    size_t from = 0, to = n;
    if (spans && !CutTapsToSpan(left_taps, right_taps, spans[t.a], spans[t.b], from, to)) continue;
    const size_t s0 = static_cast<size_t>(left_taps[from] - first);
    const size_t count = static_cast<size_t>(right_taps[to - 1] - first) + 1 - s0;
    const uint32_t* top = g->Pixels() + static_cast<size_t>(t.a) * static_cast<size_t>(g->width) + first + s0;
    const uint32_t* bottom = g->Pixels() + static_cast<size_t>(t.b) * static_cast<size_t>(g->width) + first + s0;
    px::BilinearVerticalRow(mixed.data() + 4 * s0, top, bottom, count, t.f);
    px::BilinearPairRow(pairs.data() + 8 * s0, mixed.data() + 4 * s0, count);
    const int32_t* offsets_from = offsets.data() + from;
    const uint32_t* weights_from = weights.data() + 4 * from;
    uint32_t* dst = BackRow(y1 + j) + x1 + i0 + static_cast<int>(from);
    if (opaque_copy) {
      px::BilinearHorizontalRow(dst, pairs.data(), offsets_from, weights_from, to - from, 0xFF000000u);
    } else {
      px::BilinearHorizontalRow(row.data() + from, pairs.data(), offsets_from, weights_from, to - from, 0);
      DrawRow(dst, row.data() + from, to - from, trans != 0, param);
    }
  }
  return 0;
}

int BlitMaskedNow(int x, int y, int graph, int trans, int mask_graph, int threshold, int edge) {
  Graph* g = State().graphs.Get(graph);
  Graph* m = State().graphs.Get(mask_graph);
  if (!g || !m || !m->is_mask) return -1;
  int width = std::min(g->width, m->width), height = std::min(g->height, m->height);
  int sx = 0, sy = 0;
  if (!ClipToBackBuffer(x, y, sx, sy, width, height)) return 0;
  const uint32_t param = DrawParam();
  if (param == 0) return 0;
  uint8_t table[256];
  px::MaskAlphaTable(table, std::clamp(threshold, 0, 255), std::clamp(edge, 1, 255), param, trans != 0);
  const ColumnSpan* spans = trans != 0 ? RowSpans(*g) : nullptr;  // as in BlitGraphRect
  for (int j = 0; j < height; ++j) {
    int from = 0, to = width;
    if (spans && !CutToSpan(spans[sy + j], sx, width, from, to)) continue;
    const uint32_t* src = g->Pixels() + static_cast<size_t>(sy + j) * static_cast<size_t>(g->width) +
                          static_cast<size_t>(sx + from);
    const uint8_t* mask = m->mask.data() + static_cast<size_t>(sy + j) * static_cast<size_t>(m->width) +
                          static_cast<size_t>(sx + from);
    px::BlendRowMasked(BackRow(y + j) + x + from, src, mask, static_cast<size_t>(to - from), param, trans != 0,
                       table);
  }
  return 0;
}

int RectangleNow(int x1, int y1, int x2, int y2, uint32_t color, int fill) {
  const uint32_t a = DrawParam();
  auto fill_rect = [&](int left, int top, int right, int bottom) {
    const auto& s = State();
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, s.display_width);
    bottom = std::min(bottom, s.display_height);
    for (int yy = top; yy < bottom && left < right; ++yy)
      px::FillRowBlend(BackRow(yy) + left, static_cast<size_t>(right - left), color & 0xFFFFFFu, a);
  };
  if (x2 <= x1 || y2 <= y1) return 0;
  if (fill) {
    fill_rect(x1, y1, x2, y2);
  } else {
    fill_rect(x1, y1, x2, y1 + 1);
    if (y2 - 1 > y1) fill_rect(x1, y2 - 1, x2, y2);
    fill_rect(x1, y1 + 1, x1 + 1, y2 - 1);
    if (x2 - 1 > x1) fill_rect(x2 - 1, y1 + 1, x2, y2 - 1);
  }
  return 0;
}

// Draws one recorded draw under the blend state it was recorded with.
int Execute(const kit_internal::DrawOp& op) {
  KitState& s = State();
  const int mode = s.blend_mode, param = s.blend_param, filter = s.filter_mode;
  s.blend_mode = op.blend_mode;
  s.blend_param = op.blend_param;
  s.filter_mode = op.filter_mode;
  ++s.frame_draws.writes;
  const int* a = op.args;
  int result = 0;
  switch (op.kind) {
    case DrawKind::kClear: ClearNow(); break;
    case DrawKind::kRect: result = BlitRectNow(a[0], a[1], a[2], a[3], a[4], a[5], op.graph, op.trans); break;
    case DrawKind::kStretched: result = BlitStretchedNow(a[0], a[1], a[2], a[3], op.graph, op.trans); break;
    case DrawKind::kMasked:
      result = BlitMaskedNow(a[0], a[1], op.graph, op.trans, op.mask, a[2], a[3]);
      break;
    case DrawKind::kRectangle: result = RectangleNow(a[0], a[1], a[2], a[3], op.color, op.trans); break;
  }
  s.blend_mode = mode;
  s.blend_param = param;
  s.filter_mode = filter;
  return result;
}

// Draws what the frame recorded so far and draws the rest of it at once: the back buffer is
// about to be read or written outside the record, or a recorded graph changes or goes.
void FlushFrameDraws() {
  kit_internal::FrameDraws& f = State().frame_draws;
  if (!f.recording) return;
  f.recording = false;
  f.last_valid = false;
  for (const kit_internal::DrawOp& op : f.ops) Execute(op);
  f.ops.clear();
}

bool Recorded(uint64_t version) {
  for (const kit_internal::DrawOp& op : State().frame_draws.ops)
    if (op.version == version || op.mask_version == version) return true;
  return false;
}

// A draw: recorded while a frame records (after the same refusals the draw itself makes),
// else drawn at once, which leaves the back buffer holding no recorded frame.
int Draw(kit_internal::DrawOp op) {
  KitState& s = State();
  op.blend_mode = s.blend_mode;
  op.blend_param = s.blend_param;
  op.filter_mode = s.filter_mode;
  if (!s.frame_draws.recording) {
    s.frame_draws.last_valid = false;
    return Execute(op);
  }
  if (op.kind != DrawKind::kClear && op.kind != DrawKind::kRectangle) {
    const Graph* g = s.graphs.Get(op.graph);
    if (!g) return -1;
    op.version = g->version;
    if (op.kind == DrawKind::kMasked) {
      const Graph* m = s.graphs.Get(op.mask);
      if (!m || !m->is_mask) return -1;
      op.mask_version = m->version;
    }
  }
  s.frame_draws.ops.push_back(op);
  return 0;
}

}  // namespace

void kit_internal::WriteBackBufferDirectly() {
  FlushFrameDraws();
  State().frame_draws.last_valid = false;
  ++State().frame_draws.writes;
}

bool kit_internal::GraphPixelsChanging(Graph& graph) {
  if (State().frame_draws.recording && Recorded(graph.version)) FlushFrameDraws();
  if (graph.shared) {
    const uint32_t* from = graph.Pixels();
    try {
      graph.pixels.assign(from, from + static_cast<size_t>(graph.width) * static_cast<size_t>(graph.height));
    } catch (const std::bad_alloc&) {
      return false;
    }
    graph.shared.reset();
  }
  graph.version = NextGraphVersion();
  return true;
}

bool kit_internal::OwnSoftPixels(SoftImage& image) {
  if (image.pixels.use_count() == 1) return true;
  try {
    image.pixels = std::make_shared<PixelBytes>(*image.pixels);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

size_t kit_internal::PixelBufferBytes() {
  std::unordered_set<const void*> counted;
  size_t bytes = 0;
  auto count = [&](const void* buffer, size_t size) {
    if (size != 0 && counted.insert(buffer).second) bytes += size;
  };
  State().soft_images.ForEach([&](const SoftImage& image) { count(image.pixels->data(), image.pixels->size()); });
  State().graphs.ForEach([&](const Graph& graph) {
    if (graph.shared) {
      count(graph.shared->data(), graph.shared->size());
    } else {
      count(graph.pixels.data(), graph.pixels.size() * 4);
    }
    count(graph.mask.data(), graph.mask.size());
  });
  return bytes;
}

void BeginFrameDraws() {
  kit_internal::FrameDraws& f = State().frame_draws;
  FlushFrameDraws();  // a frame never ended
  f.recording = true;
  f.ops.clear();
}

bool EndFrameDraws() {
  kit_internal::FrameDraws& f = State().frame_draws;
  if (!f.recording) return true;  // drawn already, in part at once
  f.recording = false;
  // A frame that starts by clearing does not depend on what the back buffer held before.
  const bool same = f.last_valid && f.ops == f.last && !f.ops.empty() && f.ops.front().kind == DrawKind::kClear;
  if (same) {
    f.ops.clear();
    return false;
  }
  for (const kit_internal::DrawOp& op : f.ops) Execute(op);
  f.last.swap(f.ops);
  f.ops.clear();
  f.last_valid = true;
  return true;
}

int ClearDrawTarget() { return Draw({.kind = DrawKind::kClear}); }

int BlitGraphRect(int x, int y, int src_x, int src_y, int width, int height, int graph,
                  int trans) {
  return Draw({.kind = DrawKind::kRect, .args = {x, y, src_x, src_y, width, height}, .trans = trans, .graph = graph});
}

int BlitGraph(int x, int y, int graph, int trans) {
  Graph* g = State().graphs.Get(graph);
  if (!g) return -1;
  return BlitGraphRect(x, y, 0, 0, g->width, g->height, graph, trans);
}

int BlitGraphStretched(int x1, int y1, int x2, int y2, int graph, int trans) {
  return Draw({.kind = DrawKind::kStretched, .args = {x1, y1, x2, y2}, .trans = trans, .graph = graph});
}

int BlitGraphWithBlendMask(int x, int y, int graph, int trans, int mask_graph, int threshold,
                           int edge) {
  return Draw({.kind = DrawKind::kMasked, .args = {x, y, threshold, edge}, .trans = trans, .graph = graph,
               .mask = mask_graph});
}

int DrawRectangle(int x1, int y1, int x2, int y2, uint32_t color, int fill) {
  return Draw({.kind = DrawKind::kRectangle, .args = {x1, y1, x2, y2}, .trans = fill, .color = color});
}

int CaptureScreenToGraph(int x1, int y1, int x2, int y2, int graph) {
  Graph* g = State().graphs.Get(graph);
  if (!g) return -1;
  FlushFrameDraws();
  if (!kit_internal::GraphPixelsChanging(*g)) return -1;
  const int width = x2 - x1, height = y2 - y1;
  if (width <= 0 || height <= 0 || width > g->width || height > g->height) return -1;
  const auto& s = State();
  for (int j = 0; j < height; ++j) {
    uint32_t* out = g->pixels.data() + static_cast<size_t>(j) * static_cast<size_t>(g->width);
    for (int i = 0; i < width; ++i) {
      int bx = x1 + i, by = y1 + j;
      bool inside = bx >= 0 && by >= 0 && bx < s.display_width && by < s.display_height;
      out[i] = inside ? (s.back_buffer[static_cast<size_t>(by) * static_cast<size_t>(s.display_width) +
                                       static_cast<size_t>(bx)] | 0xFF000000u)
                      : 0xFF000000u;
    }
  }
  kit_internal::FindRowSpans(*g);
  return 0;
}

BackBufferView GetBackBuffer() {
  FlushFrameDraws();
  const auto& s = State();
  return {s.back_buffer.data(), s.display_width, s.display_height};
}

}  // namespace platform
