// Picture loading by name in the engine's search order, decoding JPEG and engine pictures
// straight into the soft image's pixels; and the 32-bit BMP export.
#include "resources/picture_loader.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "platform/kit.h"
#include "platform/text_encoding.h"
#include "resources/archives.h"
#include "resources/picture_codec.h"

namespace resources {

namespace {

// A picture that was found but is not shown gets one line on stderr: the player sees only a
// missing picture. Always false.
bool Refused(std::string_view name, const std::string& why) {
  std::fprintf(stderr, "kyve: picture %s refused: %s\n",
               platform::Cp932ToUtf8(platform::UpperCase(name)).c_str(), why.c_str());
  return false;
}

// An engine picture is read by its own header: the header and the packed bytes it counts,
// whatever size the archive's record gives the entry (other archive writers count it
// otherwise); only the end of the archive file bounds it.
bool ReadEngineImageEntry(const ArchiveIndex& archive, int record, std::vector<uint8_t>& bytes) {
  const uint32_t offset = archive.Offset[static_cast<size_t>(record)];
  std::optional<std::vector<uint8_t>> header =
      ReadArchiveRange(archive, offset, kEngineImageHeaderSize);
  uint32_t packed = 0;
  if (!header || !platform::ReadU32At(*header, 4, packed)) return false;
  std::optional<std::vector<uint8_t>> entry =
      ReadArchiveRange(archive, offset, kEngineImageHeaderSize + size_t{packed});
  if (!entry) return false;
  bytes = std::move(*entry);
  return true;
}

// The entry's bytes and its kind, or false when no archive holds the name or the file has
// become unreadable (said on stderr: the name was found).
bool ReadPicture(std::string_view name, std::vector<uint8_t>& bytes, bool& jpeg) {
  PictureEntry entry;
  if (!FindPicture(platform::UpperCase(name), entry)) return false;
  jpeg = entry.jpeg;
  const bool read = jpeg ? ReadArchiveEntry(*entry.archive, entry.record, bytes)
                         : ReadEngineImageEntry(*entry.archive, entry.record, bytes);
  return read || Refused(name, "the archive file ends before it or cannot be read");
}

std::string NoMemoryFor(int width, int height) {
  return "memory cannot hold its " + std::to_string(width) + "x" + std::to_string(height) +
         " pixels";
}

// Decodes entry `name` into a buffer of width × height × 4 bytes that `make` provides once the
// size is known; a refusal is told on stderr.
template <typename Make>
bool DecodeEntry(std::string_view name, std::span<const uint8_t> bytes, bool jpeg, Make make) {
  if (jpeg) {
    int width = 0, height = 0;
    if (!platform::ReadJpegSize(bytes, width, height)) return Refused(name, platform::JpegRefusal());
    uint8_t* pixels = make(width, height);
    if (!pixels) return Refused(name, NoMemoryFor(width, height));
    return platform::DecodeJpegInto(bytes, pixels, width, height) ||
           Refused(name, platform::JpegRefusal());
  }
  EngineImageHeader header;
  if (!ReadEngineImageHeader(bytes, header))
    return Refused(name, "its header is malformed or claims more than the picture size limit");
  uint8_t* pixels = make(header.Width, header.Height);
  if (!pixels) return Refused(name, NoMemoryFor(header.Width, header.Height));
  return DecodeEngineImagePixels(bytes, header, pixels) ||
         Refused(name, "its packed pixels are corrupt");
}

}  // namespace

int LoadPicture(std::string_view name, platform::BgraPicture& out) {
  std::vector<uint8_t> bytes;
  bool jpeg = false;
  if (!ReadPicture(name, bytes, jpeg)) return 1;
  platform::BgraPicture picture;
  bool ok = DecodeEntry(name, bytes, jpeg, [&](int width, int height) -> uint8_t* {
    return platform::AllocatePicture(picture, width, height) ? picture.pixels.data() : nullptr;
  });
  if (!ok) return 1;
  out = std::move(picture);
  return 0;
}

int LoadImage(const platform::AnsiString& name) {
  std::vector<uint8_t> bytes;
  bool jpeg = false;
  if (!ReadPicture(name, bytes, jpeg)) return -1;
  int soft = -1;
  bool ok = DecodeEntry(name, bytes, jpeg, [&](int width, int height) -> uint8_t* {
    soft = platform::NewArgbSoftImageForOverwrite(width, height);
    if (soft < 0 || platform::GetSoftImagePitch(soft) != width * 4) return nullptr;
    return platform::GetSoftImagePixels(soft);
  });
  if (!ok) {
    platform::FreeSoftImage(soft);
    return -1;
  }
  return soft;
}

namespace {


bool WriteBmp(const std::string& path, const uint8_t* pixels, int width, int height, int pitch) {
  if (width <= 0 || height <= 0 || !pixels) return false;
  const uint32_t row = uint32_t(width) * 4;
  const uint32_t image_size = row * uint32_t(height);
  std::vector<uint8_t> out;
  out.reserve(54 + image_size);
  out.push_back('B');
  out.push_back('M');
  platform::AppendU32(out, 54 + image_size);
  platform::AppendU32(out, 0);
  platform::AppendU32(out, 54);
  platform::AppendU32(out, 40);  // BITMAPINFOHEADER
  platform::AppendU32(out, uint32_t(width));
  platform::AppendU32(out, uint32_t(height));  // positive: rows bottom-up
  platform::AppendU16(out, 1);
  platform::AppendU16(out, 32);
  platform::AppendU32(out, 0);  // uncompressed
  platform::AppendU32(out, image_size);
  platform::AppendU32(out, 2835);
  platform::AppendU32(out, 2835);
  platform::AppendU32(out, 0);
  platform::AppendU32(out, 0);
  for (int y = height - 1; y >= 0; --y) {
    const uint8_t* src = pixels + size_t(y) * pitch;
    out.insert(out.end(), src, src + row);
  }
  return platform::WriteFileAtomically(platform::ResolveNewPath(path), out);
}

}  // namespace

bool SaveSoftImageToBmp(const std::string& path, int soft_image) {
  int width = 0, height = 0;
  if (platform::QuerySoftImageSize(soft_image, &width, &height) != 0) return false;
  if (platform::IsPalettedSoftImage(soft_image)) return false;
  return WriteBmp(path, platform::ReadSoftImagePixels(soft_image), width, height,
                  platform::GetSoftImagePitch(soft_image));
}

bool SavePictureToBmp(const std::string& path, const platform::BgraPicture& picture) {
  if (picture.pixels.size() != size_t(picture.width) * picture.height * 4) return false;
  return WriteBmp(path, picture.pixels.data(), picture.width, picture.height, picture.width * 4);
}

}  // namespace resources
