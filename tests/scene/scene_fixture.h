// A small screen, a clean scene and zeroed engine variables for the scene tests, with the
// back-buffer reads and the kit's documented blend used to compute expected pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "core/game_config.h"
#include "platform/kit.h"
#include "scene/scene_state.h"
#include "script/engine_variables.h"
#include "script/variables.h"

namespace scene::testing {

constexpr int kScreenW = 64;
constexpr int kScreenH = 48;

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::FreeAllGraphs();
    platform::FreeAllSoftImages();
    platform::SetDisplayMode(kScreenW, kScreenH, 32, 60);
    platform::SetDrawFilterMode(0);
    platform::MouseOffset = {};
    core::g = core::CoreState{};
    core::g.Config.ScreenWidth = kScreenW;
    core::g.Config.ScreenHeight = kScreenH;
    core::g.GameMode = core::kModeScript;
    Scene = SceneState{};
    for (int n = 0; n < script::kSCount; ++n) script::SetS(n, 0);
    for (int n = 0; n < script::kGCount; ++n) script::SetG(n, 0);
    script::SetS(script::kSRefreshRate, 60);
    script::SetS(18, 1);
  }
};

inline uint32_t ScreenPixel(int x, int y) {
  const platform::BackBufferView b = platform::GetBackBuffer();
  return b.pixels[static_cast<size_t>(y) * b.width + x];
}

// One pixel of a soft image as 0xAARRGGBB.
inline uint32_t SoftImagePixel(int image, int x, int y) {
  const uint8_t* p = platform::ReadSoftImagePixels(image) +
                     static_cast<size_t>(y) * platform::GetSoftImagePitch(image) + x * 4;
  return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[1]) << 8 | p[0];
}

// round(x / 255): the kit draws a pixel of alpha a over d as round((s a + d (255 - a)) / 255).
inline uint32_t KitBlendByte(uint32_t s, uint32_t d, uint32_t a) {
  const uint32_t x = s * a + d * (255 - a);
  return (x + 127) / 255;
}
inline uint32_t KitBlend(uint32_t src, uint32_t dst, uint32_t a) {
  return 0xFF000000u | KitBlendByte((src >> 16) & 0xFF, (dst >> 16) & 0xFF, a) << 16 |
         KitBlendByte((src >> 8) & 0xFF, (dst >> 8) & 0xFF, a) << 8 | KitBlendByte(src & 0xFF, dst & 0xFF, a);
}

}  // namespace scene::testing

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "resources/archives.h"
#include "writers/engine_archive_writer.h"
#include "writers/engine_picture_encoder.h"

namespace scene::testing {

// A picture of one colour (0xAARRGGBB) as B, G, R, A bytes.
// Starts the kit headless on a w × h display with its settings under `config_home`, and a
// fresh core state for a game of that size keyed `key` (section "Test").
inline void StartHeadlessGame(const std::string& config_home, int w, int h, const char* key) {
  ::setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
  platform::SetDisplayMode(w, h, 32, 60);
  ASSERT_EQ(platform::LibraryInitialize(), 0) << platform::KitErrorText();
  platform::MouseOffset = {};
  core::g = core::CoreState{};
  core::g.Config.ScreenWidth = w;
  core::g.Config.ScreenHeight = h;
  core::g.Config.RegistryKey = key;
  core::g.Config.RegistrySection = "Test";
}

inline std::vector<uint8_t> SolidPixels(int w, int h, uint32_t argb) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = argb & 0xFF;
    px[i + 1] = (argb >> 8) & 0xFF;
    px[i + 2] = (argb >> 16) & 0xFF;
    px[i + 3] = argb >> 24;
  }
  return px;
}

// An archive entry of an engine picture of one colour.
inline writers::ArchiveEntry SolidEntry(const char* name, int w, int h, uint32_t argb) {
  return writers::ArchiveEntry{name, writers::EncodeEngineImage(SolidPixels(w, h, argb), w, h)};
}

struct TestPicture {
  std::string name;
  int width;
  int height;
  std::vector<uint8_t> pixels;
};

inline TestPicture Solid(std::string name, int w, int h, uint32_t argb) {
  return {std::move(name), w, h, SolidPixels(w, h, argb)};
}

// A game folder with a picture archive of the given pictures and a script archive of the given
// compiled scripts (none by default), opened as the engine's archives.
class PictureArchiveTest : public SceneTest {
 protected:
  void TearDown() override {
    resources::CloseArchives();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  void OpenPictures(const std::vector<TestPicture>& pictures,
                    const std::vector<writers::ScriptArchiveEntry>& scripts = {}) {
    // A parameterised test's name holds a '/': it would make a folder inside the folder.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');
    folder_ = std::filesystem::temp_directory_path() / ("kyve-scene-" + std::to_string(::getpid()) + "-" + test);
    std::filesystem::create_directories(folder_);
    std::vector<writers::ArchiveEntry> entries;
    for (const TestPicture& p : pictures) {
      entries.push_back({p.name, writers::EncodeEngineImage(p.pixels, p.width, p.height)});
    }
    ASSERT_TRUE(writers::WriteEngineArchive((folder_ / "kv_gra.kyv").string(), writers::kKindPicture, entries));
    ASSERT_TRUE(writers::WriteScriptArchive((folder_ / "kv_scr.kyv").string(), scripts));
    ASSERT_EQ(resources::OpenArchivesIn(folder_.string(), ""), 0);
  }
  std::filesystem::path folder_;
};

}  // namespace scene::testing
