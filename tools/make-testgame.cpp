// make-testgame: writes the data of the test game into a folder: its game description
// (1280 x 720, with the message window's layout), the picture archive of generated pictures
// (gradients, shapes, photo-like pictures with alpha, the message window, name plate,
// click-wait icon and quick buttons) and a JPEG archive. The scripts are compiled by kyve-make.
// Buttons and screens carry their labels, drawn with an installed Japanese face; without one
// the game is not written.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "writers/engine_archive_writer.h"
#include "writers/engine_picture_encoder.h"
#include "writers/game_description_writer.h"
#include "writers/jpeg_writer.h"
#include "testgame/testgame_data.h"

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;

using testgame::Entry;
using testgame::Picture;

uint8_t Byte(double v) { return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v)))); }

void Put(uint8_t* p, double r, double g, double b, double a) {
  p[0] = Byte(b);
  p[1] = Byte(g);
  p[2] = Byte(r);
  p[3] = Byte(a);
}

// Evening sky: blue at the top to orange at the horizon, a darker band of hills below.
Picture Sky(int width = kScreenWidth, int height = kScreenHeight) {
  Picture p(width, height);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const double t = static_cast<double>(y) / p.height;
      const bool hill = y > p.height * 43 / 60 + 40 * std::sin(x / 90.0);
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

// A panel with a rounded frame: the message window, the name plate and the frame parts.
Picture Panel(int w, int h, double r, double g, double b, double alpha) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
      const bool frame = edge < 3;
      const double shade = 1.0 - 0.25 * y / h;
      Put(p.At(x, y), frame ? 220 : r * shade, frame ? 220 : g * shade, frame ? 240 : b * shade,
          frame ? 255 : alpha);
    }
  }
  return p;
}

// The click-wait icon: four 16 x 16 frames side by side, a triangle that grows and shrinks.
Picture ClickIcon() {
  Picture p(64, 16);
  for (int f = 0; f < 4; ++f) {
    const int size = 4 + 2 * (f < 2 ? f : 4 - f);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool inside = y >= 8 - size && y <= 8 + size - 1 && std::abs(x - 8) <= (y - (8 - size)) / 2;
        Put(p.At(16 * f + x, y), 255, 230, 120, inside ? 255 : 0);
      }
    }
  }
  return p;
}

// A quick button in one of its three states (normal, hovered, pressed): a bar in its colour,
// brighter when hovered, with its label. The pressed state is also the state of a mode that is
// on (skip, auto): the bar in its full colour with a white frame and dark text.
constexpr int kQuickButtonW = 56, kQuickButtonH = 20;
Picture QuickButtonPicture(int state, double r, double g, double b, const char* label) {
  Picture p(kQuickButtonW, kQuickButtonH);
  const bool on = state == 2;
  const double light = state == 0 ? 0.45 : state == 1 ? 0.8 : 1.0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const int edge = std::min(std::min(x, p.width - 1 - x), std::min(y, p.height - 1 - y));
      if (on && edge < 2) {
        Put(p.At(x, y), 255, 255, 255, 255);
      } else if (edge == 0) {
        Put(p.At(x, y), r, g, b, 255);
      } else {
        Put(p.At(x, y), r * light, g * light, b * light, on ? 255 : 220);
      }
    }
  }
  testgame::DrawLabel(p, {0, 0, p.width, p.height, label, 12, testgame::Align::kCentre, on ? 0x202020u : 0xFFFFFFu});
  return p;
}

}  // namespace

writers::ArchiveEntry testgame::Entry(const char* name, const Picture& p) {
  return {name, writers::EncodeEngineImage(p.bgra, p.width, p.height)};
}

namespace {

std::vector<writers::ArchiveEntry> WindowPictures() {
  std::vector<writers::ArchiveEntry> entries = {
      Entry("SYS_TW", Panel(1200, 180, 20, 30, 70, 190)), Entry("WIN_PARTS", Panel(48, 48, 30, 40, 80, 200)),
      Entry("SYS_NP", Panel(200, 40, 60, 40, 90, 210)), Entry("SYS_CLICKW", ClickIcon()),
  };
  // Buttons 1 skip, 2 hide, 3 backlog, 4 auto and 10 voice replay, each with its three states.
  const struct { int n; double r, g, b; const char* label; } buttons[] = {
      {1, 250, 120, 120, "スキップ"}, {2, 120, 250, 120, "隠す"}, {3, 120, 160, 250, "ログ"},
      {4, 250, 220, 90, "オート"}, {10, 220, 120, 250, "音声"}};
  for (const auto& button : buttons) {
    for (int state = 0; state < 3; ++state) {
      char name[16];
      std::snprintf(name, sizeof name, "SYS_QB%02d%c", button.n, "ABC"[state]);
      entries.push_back(Entry(name, QuickButtonPicture(state, button.r, button.g, button.b, button.label)));
    }
  }
  return entries;
}

// The window of type 0 along the bottom of the 1280 x 720 screen: 42 columns of 26 pixels and
// four rows of 34, the name plate above its left corner, the buttons at the right of its bottom
// edge. A face beside the text moves the text to its right. The window of type 1 covers the
// screen: 44 columns and 18 rows.
void SetMessageWindowLayout(core::GameConfig& c) {
  auto& cfg = c.Cfg;
  const int32_t values[][2] = {
      {17, 26}, {18, 34}, {19, 42}, {20, 4}, {21, 1200}, {22, 180}, {23, 40}, {24, 520},
      {25, 1120}, {26, 150}, {27, 40}, {28, 12}, {29, 26}, {30, 34}, {31, 44}, {32, 18},
      {37, 1200}, {38, 640}, {39, 40}, {40, 40}, {45, 24}, {46, -42}, {47, 200}, {48, 40},
      {49, 14}, {50, 0}, {85, 4}, {86, 8}, {87, 1172}, {88, 152}, {90, 1},
  };
  for (const auto& v : values) cfg[static_cast<size_t>(v[0])] = v[1];
  const int shown[] = {1, 2, 3, 4, 10};
  for (int i = 0; i < 5; ++i) {
    cfg[static_cast<size_t>(53 + shown[i] - 1)] = 860 + 62 * i;
    cfg[static_cast<size_t>(69 + shown[i] - 1)] = 154;
  }
  // The face stands inside the window's left end, 12 pixels above its bottom edge.
  c.FaceLayout[2] = 52;
  c.FaceLayout[3] = -12;
  c.FaceLayout[4] = 1;
  c.QuickButtonZoomMax = 20;
}

bool WriteTestGame(const std::string& out, const testgame::TestGameData& data) {
  if (!writers::WriteGameDescriptionFile(out, data.description) ||
      !writers::WriteEngineArchive(out + "/kv_gra.kyv", writers::kKindPicture, data.pictures) ||
      !writers::WriteEngineArchive(out + "/kv_jpg.kyv", writers::kKindJpeg, data.jpegs))
    return false;
  for (const testgame::Archive& a : data.archives)
    if (!writers::WriteEngineArchive(out + "/" + a.file, a.kind, a.entries)) return false;
  for (const testgame::TestGameData::File& f : data.files)
    if (!writers::WriteBytes(platform::JoinPath(out, f.name), f.bytes)) return false;
  for (const writers::ArchiveEntry& e : data.jpegs)
    if (e.bytes.empty()) return false;
  return true;
}

// The start measurement's game at the peer's 800 x 600: the game description and the picture
// archive (the sky and the message window's pictures) written over a copy of the test game.
bool WriteMeasurementGame(const std::string& out) {
  writers::GameDescription description = writers::DefaultGameDescription();
  description.config.GameTitle = "KYVE MEASUREMENT";
  description.config.WindowCaption = "kyve measurement";
  description.config.ScreenWidth = 800;
  description.config.ScreenHeight = 600;
  description.screen_preset = 4;
  std::vector<writers::ArchiveEntry> pictures = {Entry("BG_SKY", Sky(800, 600))};
  for (writers::ArchiveEntry& e : WindowPictures()) pictures.push_back(std::move(e));
  return writers::WriteGameDescriptionFile(out, description) &&
         writers::WriteEngineArchive(out + "/kv_gra.kyv", writers::kKindPicture, pictures);
}

}  // namespace

constexpr const char* kUsage =
    "usage: make-testgame [--measure] OUT_DIR\n"
    "Writes the test game's data (game description, picture, JPEG, sound and movie archives)\n"
    "into OUT_DIR, made when missing; its scripts are compiled by kyve-make.\n"
    "  --measure  write the start measurement's 800 x 600 game over a copy of the test game\n"
    "  --help     show this text\n";

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const bool measurement = argc == 3 && std::string(argv[1]) == "--measure";
  const bool option = argc >= 2 && argv[1][0] == '-' && !measurement;
  if ((argc != 2 && !measurement) || option) {
    if (option) std::fprintf(stderr, "make-testgame: unknown option %s\n", argv[1]);
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string out = argv[argc - 1];
  if (measurement) {
    if (WriteMeasurementGame(out)) return 0;
    std::fprintf(stderr, "make-testgame: cannot write the measurement game into %s\n", out.c_str());
    return 1;
  }
  if (!platform::FolderExists(out) && !platform::CreateFolder(out)) {
    std::fprintf(stderr, "make-testgame: cannot make %s\n", out.c_str());
    return 1;
  }

  testgame::TestGameData data;
  writers::GameDescription& description = data.description;
  description = writers::DefaultGameDescription();
  description.config.GameTitle = "KYVE TEST GAME";
  description.config.WindowCaption = "kyve test game";
  description.config.ScreenWidth = kScreenWidth;
  description.config.ScreenHeight = kScreenHeight;
  description.screen_preset = 4;  // the size above, not a built-in one
  SetMessageWindowLayout(description.config);

  data.pictures = {
      Entry("BG_SKY", Sky()),        Entry("BG_GRID", Grid()),   Entry("BG_PHOTO", PhotoLike(1024, 768, 3)),
      Entry("PT_SUN", Sun()),        Entry("PT_TREE", Tree(160, 240)),   Entry("PT_GLASS", Glass()),
      Entry("PT_PHOTOA", Vignette()), Entry("PT_TREE2", Tree(110, 170)),
  };
  for (writers::ArchiveEntry& e : WindowPictures()) data.pictures.push_back(std::move(e));
  const Picture photo = PhotoLike(kScreenWidth, kScreenHeight, 11);
  data.jpegs = {{"JP_PHOTO", writers::EncodeJpeg(photo.bgra, photo.width, photo.height, 90)}};
  testgame::AddDialogsAssets(data);
  testgame::AddTransitionAssets(data);
  testgame::AddSettingsAssets(data);

  testgame::AddSoundsAssets(data);
  testgame::AddObjectsAssets(data);
  testgame::AddStageAssets(data);
  testgame::AddChoicesAssets(data);

  testgame::AddMovieAssets(data);
  testgame::AddBacklogAssets(data);
  testgame::AddMapDictAssets(data);
  testgame::AddExtrasAssets(data);
  testgame::AddSaveLoadAssets(data);
  testgame::AddSavesAssets(data);
  testgame::AddGalleryAssets(data);

  if (testgame::LabelFaceMissing()) {
    std::fputs("make-testgame: no Japanese font face is installed for the labels (install fonts-ipafont)\n", stderr);
    return 1;
  }
  if (!WriteTestGame(out, data)) {
    std::fprintf(stderr, "make-testgame: cannot write the game data into %s\n", out.c_str());
    return 1;
  }
  return 0;
}
