// The start-up recovery of the save folder: swaps and rotations cut off between their renames
// are put right, the temporaries of cut-off writes are swept, and nothing but the engine's own
// files is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "resources/archives.h"
#include "screens/save_files.h"
#include "screens/save_folder.h"
#include "screens/save_recovery.h"
#include "screens/save_fixture.h"
#include "screens/screens_state.h"
#include "script/compiled_format.h"
#include "script/script_slots.h"
#include "script/script_state.h"
#include "writers/engine_archive_writer.h"
#include "writers/script_builder.h"

namespace screens {
namespace {

using namespace save_testing;
namespace fs = std::filesystem;

// Saves made in a game whose one script, T, runs in slot 0: what a load would accept.
class SaveRecoveryTest : public SaveFilesTest {
 protected:
  void SetUp() override {
    SaveFilesTest::SetUp();
    writers::ScriptBuilder b;
    b.Op(script::kOpStop, {}, 1);
    const std::string folder = game_.Sub("game");
    fs::create_directories(folder);
    ASSERT_TRUE(writers::WriteScriptArchive(folder + "/kv_scr.kyv", {{"T", b.File(2)}}));
    ASSERT_TRUE(writers::WriteEngineArchive(folder + "/kv_gra.kyv", writers::kKindPicture, {}));
    ASSERT_EQ(resources::OpenArchivesIn(folder, ""), 0);
    ASSERT_EQ(script::LoadScriptIntoSlot("T", 0), 0);
  }
  void TearDown() override { resources::CloseArchives(); }

  // A new, empty save folder and slot state.
  void EmptyFolder() {
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    State = ScreensState{};
  }

  test_files::TempFolder game_;
};

// Every file of a folder with its size and a hash of its bytes.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& item : fs::directory_iterator(folder)) {
    const std::vector<uint8_t> bytes = ReadFile(item.path().string());
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    files[item.path().filename().string()] =
        std::to_string(bytes.size()) + " bytes, " +
        std::to_string(std::hash<std::string_view>{}(text));
  }
  return files;
}

// A swap cut off between its renames is put right at the next start: undone after the first
// rename, finished after the second; no slot is lost and no parked file is left.
TEST_F(SaveRecoveryTest, ASwapCutOffBetweenItsRenamesIsPutRightAtStartUp) {
  for (int done : {1, 2}) {
    script::Script.Vars.V[0] = 1;
    ASSERT_TRUE(WriteSave(1));
    script::Script.Vars.V[0] = 2;
    ASSERT_TRUE(WriteSave(2));
    const auto one = ReadFile(SaveFilePath(1)), two = ReadFile(SaveFilePath(2));
    State.saves.renamer = StoppingRenamer;
    g_renames_left = done;
    EXPECT_THROW(SwapSlots(1, 2), std::runtime_error);
    State.saves.renamer = platform::RenameEntryNoReplace;
    EXPECT_FALSE(SlotFileExists(done == 1 ? 2 : 1)) << done;
    RecoverSaveFolder();
    EXPECT_EQ(ReadFile(SaveFilePath(1)), done == 1 ? one : two) << done;
    EXPECT_EQ(ReadFile(SaveFilePath(2)), done == 1 ? two : one) << done;
    for (const auto& item : fs::directory_iterator(dir_.path()))
      EXPECT_EQ(item.path().filename().string().find("swap"), std::string::npos) << item.path();
    // A whole swap after that works as ever.
    ASSERT_TRUE(SwapSlots(1, 2));
    EXPECT_EQ(ReadFile(SaveFilePath(2)), done == 1 ? one : two) << done;
  }
}

// The start-up removes the temporaries of the engine's own save writes that were cut off,
// whatever their age, and nothing else: a name the engine does not write (a slot number with a
// leading zero) is not its own.
TEST_F(SaveRecoveryTest, StartUpSweepsOnlyTheSaveWritesTemporaries) {
  const std::pair<const char*, bool> names[] = {
      {"save01.sav.tmp-a1B2c3", false}, {"save00.sav.tmp-zzzzzz", false},
      {"save55.sav.new.tmp-abcdef", false}, {"save00.sav.bad.tmp-abcdef", false},
      {"save01.sav.tmp-abc", true},     {"notes.sav.tmp-abcdef", true},
      {"settings.ini.tmp-abcdef", true}, {"save1.sav.tmp-abcdef", true},
      {"save001.sav.tmp-abcdef", true}, {"save01.sav", true},
  };
  const fs::path folder = dir_.path();
  for (const auto& [name, kept] : names) std::ofstream(folder / name) << name;
  RecoverSaveFolder();
  for (const auto& [name, kept] : names) EXPECT_EQ(fs::exists(folder / name), kept) << name;
  EXPECT_EQ(ReadFile(SaveFilePath(1)),
            std::vector<uint8_t>({'s', 'a', 'v', 'e', '0', '1', '.', 's', 'a', 'v'}));
}

// A rotation killed between any two of its renames is finished at the next start: the new
// save takes the first slot, the older ones follow in order, and only a full page's oldest
// is gone.
TEST_F(SaveRecoveryTest, ARotationKilledBetweenItsRenamesIsFinishedAtStartUp) {
  struct Case { int saves; int renames; std::vector<int> after; };
  for (const Case& c : {Case{3, 4, {4, 3, 2, 1, 0, 0}}, Case{6, 7, {7, 6, 5, 4, 3, 2}}}) {
    for (int done = 0; done < c.renames; ++done) {
      EmptyFolder();
      FillQuickSaves(c.saves);
      script::Script.Vars.V[0] = static_cast<int16_t>(c.saves + 1);
      State.saves.renamer = StoppingRenamer;
      g_renames_left = done;
      EXPECT_THROW(QuickSave(), std::runtime_error) << c.saves << " " << done;
      State.saves.renamer = platform::RenameEntryNoReplace;
      RecoverSaveFolder();
      EXPECT_EQ(QuickSlots(), c.after) << c.saves << " " << done;
      EXPECT_TRUE(NoRotationLeftovers(dir_.path())) << c.saves << " " << done;
    }
  }
}

// A staged name of slot 0 is never a rotation's, though a page of 0 (a game without automatic
// or quick saves) names no first slot: such a file is left alone beside the global save, and
// no slot save moves or is lost.
TEST_F(SaveRecoveryTest, AStagedGlobalNameStartsNoRotationWhenAPageIsNone) {
  for (const int page : {179, 180}) {
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    State = ScreensState{};
    for (int slot = 1; slot <= 6; ++slot) {
      script::Script.Vars.V[0] = static_cast<int16_t>(slot);
      ASSERT_TRUE(WriteSave(slot));
    }
    ASSERT_TRUE(WriteSave(0));
    const std::vector<uint8_t> global = ReadFile(SaveFilePath(0));
    std::ofstream(SaveFilePath(0) + ".new") << "stray";
    core::g.Config.Cfg[page] = 0;
    State = ScreensState{};
    RecoverSaveFolder();
    core::g.Config.Cfg[page] = page == 179 ? 9 : 10;
    EXPECT_EQ(ReadFile(SaveFilePath(0)), global) << page;
    for (int slot = 1; slot <= 6; ++slot)
      EXPECT_EQ(Parse(slot).banks->V[0], slot) << page << " " << slot;
    EXPECT_FALSE(fs::exists(SaveFilePath(7))) << page;
    EXPECT_EQ(ReadFile(SaveFilePath(0) + ".new"), std::vector<uint8_t>({'s', 't', 'r', 'a', 'y'}))
        << page;
  }
}

// A full quick page cut off before its first rename or after it (the oldest parked, the new
// save staged), whose finishing fails at one rename: every file stays as it was, stderr says
// so, and the next start finishes the rotation.
TEST_F(SaveRecoveryTest, AFinishThatFailsLeavesEveryFileForTheNextStart) {
  struct Case { int cut_after; int renames; };
  for (const Case& c : {Case{0, 7}, Case{1, 6}}) {
    for (int fail = 0; fail < c.renames; ++fail) {
      const std::string label = std::to_string(c.cut_after) + " " + std::to_string(fail);
      EmptyFolder();
      FillQuickSaves(6);
      script::Script.Vars.V[0] = 7;
      State.saves.renamer = StoppingRenamer;
      g_renames_left = c.cut_after;
      EXPECT_THROW(QuickSave(), std::runtime_error) << label;
      const auto before = FolderFiles(dir_.path());
      ASSERT_TRUE(before.contains("save55.sav.new")) << label;
      State.saves.renamer = FailingAtRenamer;
      g_fail_at = fail;
      const std::string said = Captured(RecoverSaveFolder);
      State.saves.renamer = platform::RenameEntryNoReplace;
      EXPECT_EQ(FolderFiles(dir_.path()), before) << label;
      EXPECT_NE(
          said.find("save55.sav.new: a save whose rotation was cut off; cannot finish it now"),
          std::string::npos)
          << label << said;
      RecoverSaveFolder();
      EXPECT_EQ(QuickSlots(), std::vector<int>({7, 6, 5, 4, 3, 2})) << label;
      EXPECT_TRUE(NoRotationLeftovers(dir_.path())) << label;
    }
  }
}

// A rotation that start-up could not finish keeps its staged save; a quick save in that run
// finishes it first, so the save made before the cut is kept and only the oldest goes.
TEST_F(SaveRecoveryTest, AQuickSaveAfterAnUnfinishedRecoveryKeepsTheStagedSave) {
  for (const int cut_after : {0, 1}) {
    EmptyFolder();
    FillQuickSaves(6);
    script::Script.Vars.V[0] = 7;
    State.saves.renamer = StoppingRenamer;
    g_renames_left = cut_after;
    EXPECT_THROW(QuickSave(), std::runtime_error) << cut_after;
    State.saves.renamer = FailingAtRenamer;
    g_fail_at = 0;
    Captured(RecoverSaveFolder);
    State.saves.renamer = platform::RenameEntryNoReplace;
    script::Script.Vars.V[0] = 8;
    ASSERT_TRUE(QuickSave()) << cut_after;
    RecoverSaveFolder();
    EXPECT_EQ(QuickSlots(), std::vector<int>({8, 7, 6, 5, 4, 3})) << cut_after;
    EXPECT_TRUE(NoRotationLeftovers(dir_.path())) << cut_after;
  }
}

// Only a file that loads as a save of this game finishes a rotation: a stray or an empty file
// at the staged name, or a save of a script this game lacks, is reported and left alone, and
// no save moves. A staged name with a leading zero is none of the engine's names: left alone.
TEST_F(SaveRecoveryTest, AStagedFileThatIsNoSaveOfThisGameMovesNothing) {
  script::Script.Slots[0].name = "GONE";
  ASSERT_TRUE(WriteSave(1));
  const std::vector<uint8_t> foreign = ReadFile(SaveFilePath(1));
  script::Script.Slots[0].name = "T";
  const std::vector<uint8_t> garbage = {'g', 'a', 'r', 'b', 'a', 'g', 'e', '\n'};
  struct Case { const char* name; const std::vector<uint8_t>* bytes; bool reported; };
  const std::vector<uint8_t> none;
  for (const Case& c : {Case{"save55.sav.new", &garbage, true}, Case{"save55.sav.new", &none, true},
                        Case{"save55.sav.new", &foreign, true},
                        Case{"save0055.sav.new", nullptr, false}}) {
    EmptyFolder();
    FillQuickSaves(6);
    const std::string path = platform::JoinPath(dir_.path(), c.name);
    ASSERT_TRUE(
        platform::WriteFileAtomically(path, c.bytes ? *c.bytes : ReadFile(SaveFilePath(55))));
    const auto before = FolderFiles(dir_.path());
    const std::string said = Captured(RecoverSaveFolder);
    EXPECT_EQ(FolderFiles(dir_.path()), before) << c.name << " " << c.reported;
    EXPECT_EQ(Count(said, path + ": not a save this game can load"), c.reported ? 1u : 0u)
        << c.name << said;
  }
}

// Start-up touches only the names the engine writes: a player's copies at other ".old" and
// ".new" names stay as they are, and a staged save whose slot is taken (as after a change of
// the game description) is left where it is with a word on stderr. Quick saves on the full
// page go on. A file at a rotation's parked name that is no save is left alone too.
TEST_F(SaveRecoveryTest, APlayersOldAndNewCopiesSurvive) {
  FillQuickSaves(6);
  ASSERT_TRUE(WriteSave(5));
  const std::vector<uint8_t> copy = ReadFile(SaveFilePath(5));
  for (const char* name : {"save05.sav.old", "save00.sav.old", "save55.sav.old", "save0060.sav.old",
                           "save05.sav.new", "save0005.sav.new"})
    ASSERT_TRUE(platform::WriteFileAtomically(platform::JoinPath(dir_.path(), name), copy));
  const auto before = FolderFiles(dir_.path());
  const std::string said = Captured(RecoverSaveFolder);
  EXPECT_EQ(FolderFiles(dir_.path()), before);
  EXPECT_EQ(Count(said, SaveFilePath(5) + ".new: a staged save whose slot is taken"), 1u) << said;
  script::Script.Vars.V[0] = 7;
  ASSERT_TRUE(QuickSave());
  EXPECT_EQ(QuickSlots(), std::vector<int>({7, 6, 5, 4, 3, 2}));

  const std::string parked = SaveFilePath(60) + ".old";
  ASSERT_TRUE(platform::WriteFileAtomically(parked, std::vector<uint8_t>{'n', 'o', 't', 'e', 's'}));
  const std::string later = Captured(RecoverSaveFolder);
  EXPECT_EQ(ReadFile(parked), std::vector<uint8_t>({'n', 'o', 't', 'e', 's'}));
  EXPECT_EQ(Count(later, parked + ": not a save this game can load"), 1u) << later;
}

// A file at a swap's parked name goes back to a slot only when it loads as a save of this game:
// a stray file there is reported and left where it is.
TEST_F(SaveRecoveryTest, AStrayFileAtASwapsParkedNameStaysWhereItIs) {
  const std::string parked = ParkedPath(5, 7);
  ASSERT_TRUE(platform::WriteFileAtomically(parked, std::vector<uint8_t>{'n', 'o', 't', 'e', 's'}));
  const std::string said = Captured(RecoverSaveFolder);
  EXPECT_EQ(ReadFile(parked), std::vector<uint8_t>({'n', 'o', 't', 'e', 's'}));
  EXPECT_FALSE(fs::exists(SaveFilePath(5)));
  EXPECT_EQ(Count(said, parked + ": not a save this game can load"), 1u) << said;
}

// A rotation parks its oldest save only when its page is full, and the page is full again once
// the rotation is done: a save at the parked name beside a page with an empty slot is none the
// engine left behind (a player's copy), and start-up leaves it alone with a word on stderr.
TEST_F(SaveRecoveryTest, ASaveAtTheParkedNameOfAPageNotFullIsKept) {
  FillQuickSaves(3);
  const std::string parked = SaveFilePath(60) + ".old";
  ASSERT_TRUE(platform::WriteFileAtomically(parked, ReadFile(SaveFilePath(55))));
  const auto before = FolderFiles(dir_.path());
  const std::string said = Captured(RecoverSaveFolder);
  EXPECT_EQ(FolderFiles(dir_.path()), before);
  EXPECT_EQ(Count(said, parked + ": "), 1u) << said;
}

}  // namespace
}  // namespace screens
