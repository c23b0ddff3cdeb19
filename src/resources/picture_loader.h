// Picture loading by name: the JPEG archive first, then the append archives (9 to 1), then the
// picture archives (5 to 1); JPEG and engine pictures become 32-bit soft images.
#pragma once

#include <string>
#include <string_view>

#include "platform/ansi_string.h"
#include "platform/jpeg.h"

namespace resources {

// A new 32-bit soft image holding the named picture (the caller frees it), or -1 when no
// archive holds it or its entry is malformed.
int LoadImage(const platform::AnsiString& name);

// The same picture as a plain B, G, R, A buffer; 0 when loaded, 1 when missing or malformed.
int LoadPicture(std::string_view name, platform::BgraPicture& out);

// Writes a soft image as a 32-bit .bmp file (rows stored bottom-up as the format wants);
// false when the image or the file is unusable.
bool SaveSoftImageToBmp(const std::string& path, int soft_image);
// The same for a plain picture buffer.
bool SavePictureToBmp(const std::string& path, const platform::BgraPicture& picture);

}  // namespace resources
