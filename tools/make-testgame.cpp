// make-testgame: writes the data of the test game into a folder: its game description
// (800 x 600), the picture archive of generated pictures (gradients, shapes, photo-like
// pictures with alpha) and a JPEG archive. The scripts are compiled by kyve-make.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "writers/engine_archive_writer.h"
#include "writers/engine_picture_encoder.h"
#include "writers/game_description_writer.h"
#include "writers/jpeg_writer.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;

  Picture(int w, int h) : width(w), height(h), bgra(static_cast<size_t>(w) * h * 4) {}
  uint8_t* At(int x, int y) { return &bgra[(static_cast<size_t>(y) * width + x) * 4]; }
};

uint8_t Byte(double v) { return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v)))); }

void Put(uint8_t* p, double r, double g, double b, double a) {
  p[0] = Byte(b);
  p[1] = Byte(g);
  p[2] = Byte(r);
  p[3] = Byte(a);
}

// Evening sky: blue at the top to orange at the horizon, a darker band of hills below.
Picture Sky() {
  Picture p(kScreenWidth, kScreenHeight);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const double t = static_cast<double>(y) / p.height;
      const bool hill = y > 430 + 40 * std::sin(x / 90.0);
      if (hill) {
        Put(p.At(x, y), 40 + 30 * t, 70 + 20 * std::sin(x / 25.0), 50, 255);
      } else {
        Put(p.At(x, y), 40 + 210 * t, 80 + 90 * t, 200 - 120 * t, 255);
      }
    }
  }
  return p;
}

// A grid of coloured squares over a diagonal gradient.
Picture Grid() {
  Picture p(kScreenWidth, kScreenHeight);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const bool line = x % 50 < 3 || y % 50 < 3;
      const double t = (x + y) / static_cast<double>(p.width + p.height);
      if (line) {
        Put(p.At(x, y), 20, 20, 30, 255);
      } else {
        Put(p.At(x, y), 255 * t, 120 + 60 * ((x / 50 + y / 50) % 2), 255 * (1 - t), 255);
      }
    }
  }
  return p;
}

Picture PhotoLike(int w, int h, uint32_t seed) {
  Picture p(w, h);
  p.bgra = writers::MakePhotoLikePicture(w, h, seed);
  return p;
}

// A soft disc: full inside, a 12-pixel alpha ramp at the rim.
Picture Sun() {
  Picture p(200, 200);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const double d = std::hypot(x - 99.5, y - 99.5);
      const double a = d < 88 ? 255 : d < 100 ? 255 * (100 - d) / 12 : 0;
      Put(p.At(x, y), 255, 220 - d / 2, 60, a);
    }
  }
  return p;
}

// A fir tree: a green triangle on a brown trunk, transparent around them.
Picture Tree(int w, int h) {
  Picture p(w, h);
  const int crown_h = h * 5 / 6;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const bool crown = y < crown_h && std::abs(x - w / 2) < y * (w / 2) / crown_h;
      const bool trunk = y >= crown_h && std::abs(x - w / 2) < w / 13;
      if (crown) {
        Put(p.At(x, y), 30, 110 + (y % 20), 40, 255);
      } else if (trunk) {
        Put(p.At(x, y), 100, 60, 30, 255);
      } else {
        Put(p.At(x, y), 0, 0, 0, 0);
      }
    }
  }
  return p;
}

// A pane of frosted glass: white at alpha 96 with an opaque frame.
Picture Glass() {
  Picture p(300, 200);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const bool frame = x < 4 || y < 4 || x >= 296 || y >= 196;
      Put(p.At(x, y), frame ? 90 : 255, frame ? 90 : 255, frame ? 110 : 255, frame ? 255 : 96);
    }
  }
  return p;
}

// A photo-like picture cut out by an ellipse with a soft edge.
Picture Vignette() {
  Picture p = PhotoLike(480, 360, 7);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const double dx = (x - 239.5) / 240.0;
      const double dy = (y - 179.5) / 180.0;
      const double r = std::sqrt(dx * dx + dy * dy);
      p.At(x, y)[3] = Byte(r < 0.8 ? 255 : r < 1.0 ? 255 * (1.0 - r) / 0.2 : 0);
    }
  }
  return p;
}

writers::ArchiveEntry Entry(const char* name, const Picture& p) {
  return {name, writers::EncodeEngineImage(p.bgra, p.width, p.height)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make-testgame OUT_DIR\n", stderr);
    return 2;
  }
  const std::string out = argv[1];
  if (!platform::FolderExists(out) && !platform::CreateFolder(out)) {
    std::fprintf(stderr, "make-testgame: cannot make %s\n", out.c_str());
    return 1;
  }

  writers::GameDescription description = writers::DefaultGameDescription();
  description.config.GameTitle = "KYVE TEST GAME";
  description.config.WindowCaption = "kyve test game";
  description.config.ScreenWidth = kScreenWidth;
  description.config.ScreenHeight = kScreenHeight;
  description.screen_preset = 4;  // the size above, not a built-in one

  const std::vector<writers::ArchiveEntry> pictures = {
      Entry("BG_SKY", Sky()),        Entry("BG_GRID", Grid()),   Entry("BG_PHOTO", PhotoLike(1024, 768, 3)),
      Entry("PT_SUN", Sun()),        Entry("PT_TREE", Tree(160, 240)),   Entry("PT_GLASS", Glass()),
      Entry("PT_PHOTOA", Vignette()), Entry("PT_TREE2", Tree(110, 170)),
  };
  const Picture photo = PhotoLike(kScreenWidth, kScreenHeight, 11);
  const std::vector<writers::ArchiveEntry> jpegs = {
      {"JP_PHOTO", writers::EncodeJpeg(photo.bgra, photo.width, photo.height, 90)},
  };

  const bool ok = writers::WriteGameDescriptionFile(out, description) &&
                  writers::WriteEngineArchive(out + "/kv_gra.kyv", writers::kKindPicture, pictures) &&
                  !jpegs[0].bytes.empty() &&
                  writers::WriteEngineArchive(out + "/kv_jpg.kyv", writers::kKindJpeg, jpegs);
  if (!ok) {
    std::fprintf(stderr, "make-testgame: cannot write the game data into %s\n", out.c_str());
    return 1;
  }
  return 0;
}
