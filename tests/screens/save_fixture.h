// The save tests' common ground: a save folder of its own with six slots a page (the
// automatic page 9 is slots 49 to 54, the quick page 10 slots 55 to 60), an 8 x 6 thumbnail, a
// game in play, and renamers that stop or fail at a chosen step.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/file_system.h"
#include "platform/kit.h"
#include "resources/archives.h"
#include "scene/scene_state.h"
#include "scene/text_images.h"
#include "screens/save_files.h"
#include "screens/save_format.h"
#include "screens/screens_state.h"
#include "script/engine_variables.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "support/temp_folder.h"
#include "writers/engine_archive_writer.h"

namespace screens::save_testing {

constexpr int kThumbW = 8, kThumbH = 6;

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  return platform::ReadWholeFile(path).value_or(std::vector<uint8_t>{});
}

class SaveFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_home_.Set(dir_.path());
    platform::FreeAllSoftImages();
    platform::SetDisplayMode(32, 24, 32, 60);
    core::g = core::CoreState{};
    core::g.Config.ScreenWidth = 32;
    core::g.Config.ScreenHeight = 24;
    core::g.SaveDir = dir_.path();
    auto& cfg = core::g.Config.Cfg;
    cfg[core::kCfgThumbnailWidth] = kThumbW;
    cfg[core::kCfgThumbnailHeight] = kThumbH;
    cfg[core::kCfgSaveColumns] = 3;  // six slots a page
    cfg[core::kCfgSaveRows] = 2;
    cfg[core::kCfgSavePages] = 10;
    cfg[core::kCfgAutoSavePage] = 9;
    cfg[core::kCfgQuickSavePage] = 10;
    cfg[210] = 7;  // G66's default
    core::g.GameMode = core::kModeScript;
    scene::Scene = scene::SceneState{};
    scene::TextPage = scene::TextImagesState{};
    script::ResetScriptState();
    State = ScreensState{};
    script::SetS(script::kSPlayState, script::kPlayGame);
  }

  // A game folder with `scripts` and an empty picture archive, its archives opened.
  void OpenGame(const std::vector<writers::ScriptArchiveEntry>& scripts) {
    const std::string game = dir_.Sub("game");
    std::filesystem::create_directories(game);
    ASSERT_TRUE(writers::WriteScriptArchive(game + "/kv_scr.kyv", scripts));
    ASSERT_TRUE(writers::WriteEngineArchive(game + "/kv_gra.kyv", writers::kKindPicture, {}));
    resources::OpenArchivesIn(game, "");
  }

  SlotSave Parse(int slot) {
    bytes_ = ReadFile(SaveFilePath(slot));
    SlotSave save;
    EXPECT_TRUE(ParseSlotSave(bytes_, kThumbW, kThumbH, save)) << slot;
    return save;
  }

  test_files::TempFolder dir_;
  test_files::EnvironmentVariable config_home_{"XDG_CONFIG_HOME"};
  std::vector<uint8_t> bytes_;
};

// A renamer that refuses every rename, as a folder without write permission would.
inline bool RefusingRenamer(const std::string&, const std::string&) {
  errno = EACCES;
  return false;
}

// A renamer that stops the program after `g_renames_left` renames, as a kill would.
inline int g_renames_left = 0;
inline bool StoppingRenamer(const std::string& from, const std::string& to) {
  if (g_renames_left-- == 0) throw std::runtime_error("killed");
  return platform::RenameEntryNoReplace(from, to);
}

// A renamer that stops the program right after its `g_renames_left`-th rename, as a kill
// between that rename and what follows it would.
inline bool StoppingAfterRenamer(const std::string& from, const std::string& to) {
  const bool renamed = platform::RenameEntryNoReplace(from, to);
  if (--g_renames_left == 0) throw std::runtime_error("killed");
  return renamed;
}

// What `work` says on stderr.
inline std::string Captured(const std::function<void()>& work) {
  ::testing::internal::CaptureStderr();
  work();
  return ::testing::internal::GetCapturedStderr();
}

// How often `part` appears in `text`.
inline size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Three quick saves whose V0 is 1, 2 and 3 (slots 55, 56, 57), or a full page of six.
inline void FillQuickSaves(int count) {
  for (int i = 1; i <= count; ++i) {
    script::Script.Vars.V[0] = static_cast<int16_t>(i);
    ASSERT_TRUE(QuickSave()) << i;
  }
}

// What the quick slots 55 to 60 hold: each one's V0, 0 when it is empty.
inline std::vector<int> QuickSlots() {
  std::vector<int> v0;
  for (int slot = 55; slot <= 60; ++slot) {
    SlotSave save;
    const std::vector<uint8_t> bytes = ReadFile(SaveFilePath(slot));
    v0.push_back(
        !bytes.empty() && ParseSlotSave(bytes, kThumbW, kThumbH, save) ? save.banks->V[0] : 0);
  }
  return v0;
}

// No staged or parked file of a rotation is left in the folder.
inline bool NoRotationLeftovers(const std::string& folder) {
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    const std::string name = item.path().filename().string();
    if (name.ends_with(".new") || name.ends_with(".old")) return false;
  }
  return true;
}

// A renamer that fails at its `g_fail_at`-th call (counted from 0), as a full or read-only
// file system would.
inline int g_fail_at = 0;
inline bool FailingAtRenamer(const std::string& from, const std::string& to) {
  if (g_fail_at-- == 0) {
    errno = EIO;
    return false;
  }
  return platform::RenameEntryNoReplace(from, to);
}

// A renamer that fails at its `g_fail_at`-th call (counted from 0) and at every call after it,
// as a file system that went read-only would.
inline bool BrokenFromRenamer(const std::string& from, const std::string& to) {
  if (g_fail_at-- <= 0) {
    errno = EIO;
    return false;
  }
  return platform::RenameEntryNoReplace(from, to);
}

}  // namespace screens::save_testing
