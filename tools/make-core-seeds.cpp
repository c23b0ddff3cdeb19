// Writes the seed corpus of the game description reader's fuzz target into a fuzz corpus
// folder: a complete description, one with odd sizes and settings regions, and a short one.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/byte_reader.h"
#include "writers/game_description_writer.h"

namespace {

bool Put(const std::filesystem::path& folder, const std::string& name,
         const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(folder);
  return platform::WriteFileAtomically((folder / name).string(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-core-seeds <fuzz corpus folder>\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "game_description";
  writers::GameDescription d = writers::DefaultGameDescription();
  bool ok = Put(folder, "default", writers::WriteGameDescription(d));
  d.screen_preset = 4;
  d.config.ScreenWidth = 0;
  d.config.ScreenHeight = -600;
  d.config.Cfg[core::kCfgCharacterXUnit] = 1;
  d.config.Cfg[core::kCfgCharacterX] = 50;
  d.config.Cfg[core::kCfgCharacterLine] = 80;
  d.config.HotRects[32] = {1, 2, 3, 4, 0};
  d.config.HotRectName[0] = "ABCD";
  d.config.HotRectGroup[0] = 55086;
  d.config.HotRects[48] = {10, 10, 20, 20, 0};
  std::vector<uint8_t> bytes = writers::WriteGameDescription(d);
  ok = Put(folder, "odd_screen", bytes) && ok;
  bytes.resize(530);
  ok = Put(folder, "short", bytes) && ok;
  return ok ? 0 : 1;
}
