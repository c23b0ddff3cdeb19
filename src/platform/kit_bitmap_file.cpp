// Bitmap files read as graphs: the header checked against the file before the decoder takes
// memory, the file read through the kit's file opener; any other file is tried as a movie.
#include <SDL.h>

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/jpeg.h"
#include "platform/kit.h"
#include "platform/kit_state.h"
#include "platform/movie_player.h"

namespace platform {

using kit_internal::Graph;

namespace {

// Whether the file opens and begins with the bitmap mark "BM"; read through the kit's file
// opener, so that an archive standing in for the file's folder serves it.
bool IsBitmapFile(const KitFileOps& ops, uint32_t file) {
  uint8_t mark[2] = {};
  return ops.read(file, mark, 2) == 2 && mark[0] == 'B' && mark[1] == 'M';
}

// The whole of an open file of at most `max_size` bytes, or nothing.
std::optional<std::vector<uint8_t>> ReadOpenFile(const KitFileOps& ops, uint32_t file,
                                                 int64_t max_size) {
  if (ops.seek(file, 0, 2) != 0) return std::nullopt;
  const int64_t size = ops.tell(file);
  if (size < 0 || size > max_size || ops.seek(file, 0, 0) != 0) return std::nullopt;
  try {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    size_t got = 0;
    while (got < bytes.size()) {
      const int64_t n = ops.read(file, bytes.data() + got, bytes.size() - got);
      if (n <= 0) return std::nullopt;
      got += static_cast<size_t>(n);
    }
    return bytes;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// Whether a bitmap's header describes a picture of an allowed size whose rows all lie in the
// file: uncompressed or with colour masks (compressions 0, 3 and 6), the 24- and 32-bit
// pictures the kit reads. A header claiming a huge picture over a few bytes is refused before
// the decoder takes memory for it.
bool BitmapFits(std::span<const uint8_t> bytes) {
  ByteReader r(bytes);
  r.Seek(10);
  const uint32_t data_offset = r.U32();
  const uint32_t info_size = r.U32();
  int64_t width = 0;
  int64_t height = 0;
  uint32_t compression = 0;
  if (info_size == 12) {  // the old core header
    width = r.U16();
    height = r.U16();
  } else if (info_size >= 40) {
    width = r.I32();
    height = r.I32();
  } else {
    return false;
  }
  r.U16();  // planes
  const uint32_t bits = r.U16();
  if (info_size >= 40) compression = r.U32();
  if (r.Failed() || bits == 0 || bits > 32) return false;
  if (compression != 0 && compression != 3 && compression != 6) return false;
  height = height < 0 ? -height : height;
  if (!PictureSizeAllowed(width, height)) return false;
  const uint64_t row_bytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  return data_offset <= bytes.size() &&
         row_bytes * static_cast<uint64_t>(height) <= bytes.size() - data_offset;
}

}  // namespace

// A bitmap file begins with "BM"; any other file is tried as a movie through the file opener.
int LoadGraphFromFile(const AnsiString& path, int /*not_used*/) {
  const KitFileOps ops = GetKitFileOps();
  const uint32_t file = ops.open(path.c_str());
  const bool bitmap = file != 0 && IsBitmapFile(ops, file);
  std::optional<std::vector<uint8_t>> bytes;
  if (bitmap) bytes = ReadOpenFile(ops, file, int64_t{256} << 20);
  if (file != 0) ops.close(file);
  if (!bitmap) return kit_internal::LoadMovieGraph(path.c_str());
  if (!bytes || !BitmapFits(*bytes)) return -1;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  if (!rw) return -1;
  SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
  if (!loaded) return -1;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  const bool had_alpha = loaded->format->Amask != 0;
  SDL_FreeSurface(loaded);
  if (!argb) return -1;
  int result = -1;
  if (PictureSizeAllowed(argb->w, argb->h) && SDL_LockSurface(argb) == 0) {
    auto graph = std::make_unique<Graph>();
    graph->width = argb->w;
    graph->height = argb->h;
    graph->pixels.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
    for (int y = 0; y < argb->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(argb->pixels) +
          static_cast<size_t>(y) * static_cast<size_t>(argb->pitch));
      uint32_t* out = graph->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(argb->w);
      for (int x = 0; x < argb->w; ++x) out[x] = had_alpha ? row[x] : (row[x] | 0xFF000000u);
    }
    SDL_UnlockSurface(argb);
    result = kit_internal::AddGraph(std::move(graph));
  }
  SDL_FreeSurface(argb);
  return result;
}

}  // namespace platform
