// The start-up recovery of the save folder: swaps and rotations cut off between their renames
// are put right, the temporaries of cut-off writes are swept, and nothing but the engine's own
// files is touched.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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
// rename, finished after the second; no slot is lost, no parked file is left, and the latest
// mark follows the file it named, also when the kill came right after the last rename, which
// leaves no parked file to tell it.
TEST_F(SaveRecoveryTest, ASwapCutOffBetweenItsRenamesIsPutRightAtStartUp) {
  for (int done : {1, 2, 3}) {
    script::Script.Vars.V[0] = 1;
    ASSERT_TRUE(WriteSave(1));
    script::Script.Vars.V[0] = 2;
    ASSERT_TRUE(WriteSave(2));
    const auto one = ReadFile(SaveFilePath(1)), two = ReadFile(SaveFilePath(2));
    State.saves.renamer = done < 3 ? StoppingRenamer : StoppingAfterRenamer;
    g_renames_left = done;
    EXPECT_THROW(SwapSlots(1, 2), std::runtime_error);
    State.saves.renamer = platform::RenameEntryNoReplace;
    if (done < 3) {
      EXPECT_FALSE(SlotFileExists(done == 1 ? 2 : 1)) << done;
    }
    const std::string said = Captured(RecoverSaveFolder);
    EXPECT_EQ(Count(said, ParkedPath(2, 1) + ": a save parked by a swap that was cut off; put "
                                             "back as " + SaveFilePath(done == 1 ? 2 : 1)),
              done < 3 ? 1u : 0u)
        << done << said;
    EXPECT_EQ(ReadFile(SaveFilePath(1)), done == 1 ? one : two) << done;
    EXPECT_EQ(ReadFile(SaveFilePath(2)), done == 1 ? two : one) << done;
    // The latest mark stays with the file saved last, slot 2's.
    const int latest = done == 1 ? 2 : 1;
    EXPECT_EQ(LatestSaveSlot(), latest) << done;
    EXPECT_EQ(core::ReadGameSettingNumber("LATEST_SAVE", 0, 0, 100), latest) << done;
    EXPECT_EQ(core::ReadGameSettingText("LATEST_SAVE_FILE", 64), "") << done;
    for (const auto& item : fs::directory_iterator(dir_.path()))
      EXPECT_EQ(item.path().filename().string().find("swap"), std::string::npos) << item.path();
    // A whole swap after that works as ever.
    ASSERT_TRUE(SwapSlots(1, 2));
    EXPECT_EQ(ReadFile(SaveFilePath(2)), done == 1 ? one : two) << done;
    EXPECT_EQ(LatestSaveSlot(), 3 - latest) << done;
  }
}

// The start-up removes the temporaries of the engine's own save writes that were cut off,
// whatever their age, names each on stderr, and touches nothing else: a name the engine does
// not write (a slot number with a leading zero) is not its own.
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
  const std::string said = Captured(RecoverSaveFolder);
  for (const auto& [name, kept] : names) {
    EXPECT_EQ(fs::exists(folder / name), kept) << name;
    EXPECT_EQ(Count(said, (folder / name).string() + ": the temporary file of a write that was "
                                                     "cut off; removed"),
              kept ? 0u : 1u)
        << name << said;
  }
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

platform::FileRead UnreadableStagedReader(const std::string& path, size_t max,
                                          std::vector<uint8_t>& bytes) {
  if (path.ends_with(kStagedSuffix)) {
    errno = EACCES;
    return platform::FileRead::kFailed;
  }
  return platform::ReadFileHead(path, max, bytes);
}

// Only a file that loads as a save of this game finishes a rotation. A stray or an empty file
// at the staged name, a save of a script this game lacks (named), one longer than a save, or a
// save that cannot be read is moved aside, named on stderr with why, and no save moves; the
// page's next quick save runs. A stray at a slot's staged name goes aside the same way. A
// staged name with a leading zero is none of the engine's names: left alone.
TEST_F(SaveRecoveryTest, AStagedFileThatIsNoSaveOfThisGameGoesAsideAndMovesNothing) {
  ASSERT_TRUE(WriteSave(1));
  std::vector<uint8_t> longer = ReadFile(SaveFilePath(1));
  longer.resize(longer.size() + 2);
  script::Script.Slots[0].name = "GONE";
  ASSERT_TRUE(WriteSave(1));
  const std::vector<uint8_t> foreign = ReadFile(SaveFilePath(1));
  script::Script.Slots[0].name = "T";
  const std::vector<uint8_t> garbage = {'g', 'a', 'r', 'b', 'a', 'g', 'e', '\n'};
  const std::vector<uint8_t> none;
  const std::string not_a_save = "not a save this game can load";
  const std::string lacks_script = not_a_save + ": it needs script GONE, which the game does not have";
  const std::string unreadable = std::string("cannot read it: ") + std::strerror(EACCES);
  struct Case {
    const char* name;
    const std::vector<uint8_t>* bytes;  // a quick save of this game when none
    SaveFileReader reader;
    std::string why;  // empty: left alone
  };
  for (const Case& c : {Case{"save55.sav.new", &garbage, platform::ReadFileHead, not_a_save},
                        Case{"save55.sav.new", &none, platform::ReadFileHead, not_a_save},
                        Case{"save55.sav.new", &foreign, platform::ReadFileHead, lacks_script},
                        Case{"save55.sav.new", &longer, platform::ReadFileHead, not_a_save},
                        Case{"save55.sav.new", nullptr, UnreadableStagedReader, unreadable},
                        Case{"save0055.sav.new", nullptr, platform::ReadFileHead, ""},
                        Case{"save05.sav.new", &garbage, platform::ReadFileHead, not_a_save},
                        Case{"save05.sav.new", &none, platform::ReadFileHead, not_a_save}}) {
    const std::string label = std::string(c.name) + " " + c.why;
    EmptyFolder();
    FillQuickSaves(6);
    const std::string path = platform::JoinPath(dir_.path(), c.name);
    ASSERT_TRUE(platform::WriteFileAtomically(path, c.bytes ? *c.bytes : ReadFile(SaveFilePath(55))));
    auto expected = FolderFiles(dir_.path());
    if (!c.why.empty()) expected[std::string(c.name) + ".bad"] = expected.extract(c.name).mapped();
    State.saves.reader = c.reader;
    const std::string said = Captured(RecoverSaveFolder);
    State.saves.reader = platform::ReadFileHead;
    EXPECT_EQ(FolderFiles(dir_.path()), expected) << label;
    EXPECT_EQ(Count(said, path + ": "), c.why.empty() ? 0u : 1u) << label << said;
    // A slot's staged name begins no rotation.
    const bool rotation = std::string_view(c.name).starts_with("save55");
    EXPECT_EQ(Count(said, path + ": " + c.why + (rotation ? "; no save of the rotation moves" : "") +
                              "; kept as " + path + ".bad"),
              c.why.empty() ? 0u : 1u)
        << label << said;
    script::Script.Vars.V[0] = 7;
    ASSERT_TRUE(QuickSave()) << label;
    EXPECT_EQ(QuickSlots(), std::vector<int>({7, 6, 5, 4, 3, 2})) << label;
  }
}

// Start-up touches only the names the engine writes: a player's copies at other ".old" and
// ".new" names stay as they are, and a staged save whose slot is taken (as after a change of
// the game description) is left where it is with a word on stderr. Quick saves on the full
// page go on.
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
}

// A file at a swap's parked name goes back to a slot only when it loads as a save of this game
// and a slot lacks it: a stray file there, or a save whose slots are both taken, is moved aside
// and named on stderr, and the swap of those slots runs.
TEST_F(SaveRecoveryTest, AFileAtASwapsParkedNameThatIsNotPutBackGoesAside) {
  const std::vector<uint8_t> notes = {'n', 'o', 't', 'e', 's'};
  struct Case { const std::vector<uint8_t>* bytes; std::string why; };
  for (const Case& c : {Case{&notes, "not a save this game can load"},
                        Case{nullptr, "a save parked by a swap, whose slots are both taken"}}) {
    EmptyFolder();
    script::Script.Vars.V[0] = 5;
    ASSERT_TRUE(WriteSave(5));
    script::Script.Vars.V[0] = 7;
    ASSERT_TRUE(WriteSave(7));
    const auto five = ReadFile(SaveFilePath(5)), seven = ReadFile(SaveFilePath(7));
    const std::string parked = ParkedPath(5, 7);
    const std::vector<uint8_t> bytes = c.bytes ? *c.bytes : five;
    ASSERT_TRUE(platform::WriteFileAtomically(parked, bytes));
    const std::string said = Captured(RecoverSaveFolder);
    EXPECT_EQ(Count(said, parked + ": " + c.why + "; kept as " + parked + ".bad"), 1u) << said;
    EXPECT_EQ(ReadFile(parked + ".bad"), bytes) << c.why;
    EXPECT_FALSE(fs::exists(parked)) << c.why;
    EXPECT_EQ(ReadFile(SaveFilePath(5)), five) << c.why;
    ASSERT_TRUE(SwapSlots(7, 5)) << c.why;
    EXPECT_EQ(ReadFile(SaveFilePath(5)), seven) << c.why;
    EXPECT_EQ(ReadFile(SaveFilePath(7)), five) << c.why;
  }
}

// A file at a full page's parked name that start-up will not use (a stray file, a save that
// no longer loads, a save beside a page with an empty slot, one beside a full page whose new
// save waits) is moved aside to the first free aside name and named on stderr: the page's
// quick saves go on, and nothing of it is lost however full the page gets.
TEST_F(SaveRecoveryTest, AFileAtAFullPagesParkedNameGoesAsideAndQuickSavesGoOn) {
  script::Script.Slots[0].name = "GONE";
  ASSERT_TRUE(WriteSave(1));
  const std::vector<uint8_t> foreign = ReadFile(SaveFilePath(1));
  script::Script.Slots[0].name = "T";
  const std::vector<uint8_t> notes = {'n', 'o', 't', 'e', 's'};
  const std::vector<uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  const std::string not_a_save = "not a save this game can load";
  const std::string lacks_script = not_a_save + ": it needs script GONE, which the game does not have";
  struct Case {
    const char* what;
    int saves;
    const std::vector<uint8_t>* bytes;  // a quick save of this game when none
    bool staged;                        // the new save of a cut-off rotation waits
    std::string why;
  };
  for (const Case& c :
       {Case{"stray", 6, &notes, false, not_a_save},
        Case{"no longer loads", 6, &foreign, false, not_a_save},
        Case{"page not full", 3, nullptr, false,
             "a save at the parked name beside a page with an empty slot"},
        Case{"new save waits", 6, nullptr, true, "a file at the parked name beside a full page"}}) {
    EmptyFolder();
    FillQuickSaves(c.saves);
    const std::string parked = SaveFilePath(60) + ".old";
    const std::vector<uint8_t> bytes = c.bytes ? *c.bytes : ReadFile(SaveFilePath(55));
    ASSERT_TRUE(platform::WriteFileAtomically(parked, bytes));
    ASSERT_TRUE(platform::WriteFileAtomically(parked + ".bad", earlier));
    if (c.staged) {
      script::Script.Vars.V[0] = 7;
      ASSERT_TRUE(WriteSave(1));
      fs::rename(SaveFilePath(1), StagedPath(55));
    }
    const std::string said = Captured(RecoverSaveFolder);
    EXPECT_EQ(Count(said, parked + ": " + c.why), 1u) << c.what << said;
    EXPECT_EQ(Count(said, "kept as " + parked + ".bad.1"), 1u) << c.what << said;
    if (c.staged) {
      EXPECT_EQ(QuickSlots(), std::vector<int>({7, 6, 5, 4, 3, 2})) << c.what;
    }
    for (int v = 11; v <= 16; ++v) {
      script::Script.Vars.V[0] = static_cast<int16_t>(v);
      ASSERT_TRUE(QuickSave()) << c.what << " " << v;
    }
    Captured(RecoverSaveFolder);  // a later start, the page full
    EXPECT_EQ(QuickSlots(), std::vector<int>({16, 15, 14, 13, 12, 11})) << c.what;
    EXPECT_FALSE(fs::exists(parked)) << c.what;
    EXPECT_EQ(ReadFile(parked + ".bad.1"), bytes) << c.what;
    EXPECT_EQ(ReadFile(parked + ".bad"), earlier) << c.what;
  }
}

// A quick save whose renames fail and whose undo fails too is told as failed, and stderr says
// that its new save is kept and placed at the next start; the undo stops at its first failure
// and says what the next start does. That start places the new save and says so, and names
// the oldest that a full page parked as it removes it.
TEST_F(SaveRecoveryTest, ANewSaveKeptByAFailedUndoIsToldAndPlacedAtTheNextStart) {
  struct Case { int saves; int renames_done; std::vector<int> after; };
  for (const Case& c : {Case{3, 1, {4, 3, 2, 1, 0, 0}}, Case{3, 2, {4, 3, 2, 1, 0, 0}},
                        Case{6, 1, {7, 6, 5, 4, 3, 2}}, Case{6, 3, {7, 6, 5, 4, 3, 2}}}) {
    EmptyFolder();
    FillQuickSaves(c.saves);
    script::Script.Vars.V[0] = static_cast<int16_t>(c.saves + 1);
    // The first renames go through; the next and every one after it, the undo's too, fail.
    State.saves.renamer = BrokenFromRenamer;
    g_fail_at = c.renames_done;
    const std::string said = Captured([] { EXPECT_FALSE(QuickSave()); });
    State.saves.renamer = platform::RenameEntryNoReplace;
    // One failed rename of the rotation, one of its undo.
    EXPECT_EQ(Count(said, "cannot rename it to"), 2u) << c.saves << said;
    EXPECT_EQ(Count(said, "the undo stops here: the next start finishes or undoes the renames"), 1u)
        << c.saves << said;
    const std::string staged = StagedPath(55);
    EXPECT_EQ(Count(said, staged + ": the new save is kept, and is placed as " + SaveFilePath(55) +
                              " at the next start"),
              1u)
        << c.saves << said;
    const std::string later = Captured(RecoverSaveFolder);
    EXPECT_EQ(Count(later, staged + ": a save whose rotation was cut off; placed as " +
                               SaveFilePath(55)),
              1u)
        << c.saves << later;
    EXPECT_EQ(Count(later, SaveFilePath(60) + ".old: the oldest save of a rotation that was cut "
                                              "off; removed"),
              c.saves == 6 ? 1u : 0u)
        << c.saves << later;
    EXPECT_EQ(QuickSlots(), c.after) << c.saves;
    EXPECT_TRUE(NoRotationLeftovers(dir_.path())) << c.saves;
  }
}

}  // namespace
}  // namespace screens
