// Save files: the global file's merge, check value and damaged-file handling; slot files byte
// for byte; the rotations; writes that a crash cannot tear; refusals that leave the game alone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "core/configuration.h"
#include "core/game_config.h"
#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "platform/kit.h"
#include "resources/archives.h"
#include "scene/choices.h"
#include "scene/message_text.h"
#include "scene/scene_state.h"
#include "scene/screen_hooks.h"
#include "scene/text_images.h"
#include "screens/save_files.h"
#include "screens/save_fixture.h"
#include "screens/save_format.h"
#include "screens/save_recovery.h"
#include "screens/screens_state.h"
#include "screens/system_dialog.h"
#include "script/command_handlers.h"
#include "script/compiled_format.h"
#include "script/engine_variables.h"
#include "script/interpreter.h"
#include "script/script_slots.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "support/temp_folder.h"
#include "writers/engine_archive_writer.h"
#include "writers/script_builder.h"

namespace screens {
namespace {

using namespace save_testing;

// 移動できませんでした: what the player is told of a move or swap that failed.
constexpr const char* kMoveFailed =
    "\x88\xDA\x93\xAE\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD";

TEST_F(SaveFilesTest, GlobalBitsAreMergedAndNeverCleared) {
  script::SetReadFlag(3);
  script::SetEFlag(5);
  script::SetG(10, 42);
  script::Script.Vars.B[20001] = 9;
  ASSERT_TRUE(WriteSave(0));
  script::Script.Vars.ReadLineBits.fill(0);
  script::Script.Vars.E.fill(0);
  script::SetSeenFlag(700);
  ASSERT_TRUE(WriteSave(0));
  const std::vector<uint8_t> file = ReadFile(SaveFilePath(0));
  ASSERT_EQ(file.size(), kGlobalSaveSize);
  EXPECT_EQ(file[kGlobalReadLines], 1 << 3);
  EXPECT_EQ(file[kGlobalEFlags], 1 << 5);
  EXPECT_EQ(file[kGlobalSeenPictures + 700 / 8], 1 << (700 % 8));
  EXPECT_EQ(file[kGlobalSettings + 40], 42);
  EXPECT_EQ(file[kGlobalBytes + 1], 9);
  EXPECT_TRUE(GlobalSaveSound(file));

  script::ResetScriptState();
  ASSERT_TRUE(LoadSave(0));
  EXPECT_TRUE(script::TestReadFlag(3));
  EXPECT_TRUE(script::TestSeenFlag(700));
  EXPECT_TRUE(script::TestEFlag(5));
  EXPECT_EQ(script::GetG(10), 42);
  EXPECT_EQ(script::Script.Vars.B[20001], 9);
}

// A short or damaged global file is kept aside, its bits never merged, and G takes the
// defaults of a fresh installation. Each damaged file in turn takes the next free aside name
// and says which: none replaces one kept before.
TEST_F(SaveFilesTest, DamagedGlobalFileIsKeptAsideAndDefaultsApply) {
  script::SetReadFlag(1);
  ASSERT_TRUE(WriteSave(0));
  std::vector<uint8_t> good = ReadFile(SaveFilePath(0));
  std::vector<std::vector<uint8_t>> kept;
  for (const size_t cut : {size_t{0}, size_t{100}, kGlobalSaveSize - 1, kGlobalSaveSize}) {
    std::vector<uint8_t> bad(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut));
    if (cut == kGlobalSaveSize) bad[10] ^= 0x40;  // a flipped bit under the check value
    ASSERT_TRUE(platform::WriteFileAtomically(SaveFilePath(0), bad));
    script::ResetScriptState();
    ::testing::internal::CaptureStderr();
    LoadSave(0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string aside = SaveFilePath(0) + ".bad" + (kept.empty() ? "" : "." + std::to_string(kept.size()));
    EXPECT_NE(said.find("kept as " + aside + "\n"), std::string::npos) << said;
    kept.push_back(bad);
    EXPECT_EQ(script::GetG(script::kGRightClick), 7) << cut;
    EXPECT_FALSE(script::TestReadFlag(1)) << cut;
    for (size_t n = 0; n < kept.size(); ++n)
      EXPECT_EQ(ReadFile(SaveFilePath(0) + ".bad" + (n == 0 ? "" : "." + std::to_string(n))), kept[n]) << cut << " " << n;
    script::SetS(script::kSPlayState, script::kPlayGame);
    ASSERT_TRUE(WriteSave(0));
    EXPECT_EQ(ReadFile(SaveFilePath(0))[kGlobalReadLines + 1 / 8] & 2, 0) << cut;
  }
}

TEST_F(SaveFilesTest, SlotFileRoundTripsByteForByte) {
  core::g.Config.Names[9] = "ABC";
  scene::Scene.background.shownName = "BG01";  // the picture on screen
  scene::Scene.characters.slots[2].name = "GIRL";
  scene::TextPage.PageLines.Add("A");
  scene::TextPage.PageLines.Add("B");
  scene::TextPage.Backlog.text.Add("old");
  scene::TextPage.Backlog.background.Add("BG00");
  scene::TextPage.Backlog.characters.Add("");
  scene::TextPage.Backlog.speaker.Add(",");
  script::Script.Vars.V[5] = -3;
  script::Script.Vars.D[7] = 123456;
  script::Script.BlockDepth = 2;
  core::g.GameMode = core::kModeChoices;  // a choice: its command runs again after the load
  ASSERT_TRUE(WriteSave(3));
  const SlotSave save = Parse(3);
  ASSERT_EQ(bytes_.size(), kSlotFixedSize + kThumbW * kThumbH * 4);
  const auto& s = save.text.strings;
  EXPECT_EQ(s[kTextCaption].substr(s[kTextCaption].size() - 4), "\nABC");
  EXPECT_EQ(s[kTextBackground], "BG01");
  EXPECT_EQ(s[kTextCharacters + 2], "GIRL");
  EXPECT_EQ(s[kTextPage], "A\nB");
  ASSERT_EQ(save.text.backlog.size(), 1u);
  EXPECT_EQ(save.text.backlog[0].text, "old");
  EXPECT_EQ(save.banks->V[5], -3);
  EXPECT_EQ(save.banks->D[7], 123456);
  EXPECT_EQ(save.banks->S[801], 1);
  EXPECT_EQ(State.saves.SlotExists[2], 1);
  EXPECT_EQ(State.saves.LatestSlot, 3);
  // Written again from what was read, the file is the same bytes.
  std::vector<uint8_t> again;
  ASSERT_TRUE(BuildTextBlock(save.text, again));
  again.insert(again.end(), save.thumbnail.begin(), save.thumbnail.end());
  AppendSlotBanks(again, *save.banks);
  EXPECT_EQ(again, bytes_);
  EXPECT_EQ(ReadSlotCaption(3), s[kTextCaption]);
}

TEST_F(SaveFilesTest, NothingIsWrittenOutsidePlay) {
  script::SetS(script::kSPlayState, script::kPlayTitle);
  EXPECT_FALSE(WriteSave(2));
  EXPECT_FALSE(QuickSave());
  EXPECT_FALSE(platform::FileExists(SaveFilePath(0)));
  EXPECT_FALSE(platform::FileExists(SaveFilePath(2)));
}

// The text block never passes 0x8000 and keeps the newest pages, oldest first when read.
TEST_F(SaveFilesTest, LongBacklogKeepsTheNewestPages) {
  SlotText text;
  for (int i = 0; i < 100; ++i)
    text.backlog.push_back({"", "", "", std::string(1000, 'a') + std::to_string(i)});
  std::vector<uint8_t> block;
  ASSERT_TRUE(BuildTextBlock(text, block));
  ASSERT_EQ(block.size(), kTextBlockSize);
  SlotText back;
  ASSERT_TRUE(ParseTextBlock(block, back));
  ASSERT_FALSE(back.backlog.empty());
  EXPECT_LT(back.backlog.size(), 40u);
  EXPECT_EQ(back.backlog.back().text, text.backlog.back().text);
  EXPECT_EQ(back.backlog.front().text, text.backlog[100 - back.backlog.size()].text);
  // Fixed strings that cannot fit are refused, not cut.
  text.strings[kTextPage] = std::string(kTextBlockSize, 'x');
  EXPECT_FALSE(BuildTextBlock(text, block));
}

// Reading and writing agree on the last entry: one that ends below 0x8000 is kept, one that
// reaches it or runs past it is dropped by both, whatever the count claims.
TEST_F(SaveFilesTest, ABacklogEntryReachingTheBlockEndIsDroppedByReadAndWrite) {
  constexpr size_t kFixedEnd = 2 + kTextFixedCount;  // 77 empty strings
  for (const auto& [end, kept] : std::vector<std::pair<size_t, size_t>>{
           {kTextBlockSize - 1, 1}, {kTextBlockSize, 0}, {kTextBlockSize + 1, 0}}) {
    std::vector<uint8_t> block(kTextBlockSize, 0);
    block[0] = 2;  // the count claims one entry more
    const size_t text_at = kFixedEnd + 3;  // three empty strings, then the text and its NUL
    std::fill(block.begin() + static_cast<ptrdiff_t>(text_at), block.begin() + static_cast<ptrdiff_t>(std::min(end - 1, kTextBlockSize)), 'a');
    SlotText read;
    ASSERT_TRUE(ParseTextBlock(block, read)) << end;
    EXPECT_EQ(read.backlog.size(), kept) << end;
    std::vector<uint8_t> written;
    ASSERT_TRUE(BuildTextBlock(read, written));
    SlotText again;
    ASSERT_TRUE(ParseTextBlock(written, again));
    EXPECT_EQ(again.backlog.size(), kept) << end;
  }
}

TEST_F(SaveFilesTest, PageTextSplitsAtLineBreaks) {
  for (const auto& [page, lines] : std::vector<std::pair<std::string, size_t>>{
           {"A\nB\n", 2}, {"A\nB", 2}, {"", 0}}) {
    SlotText text;
    text.strings[kTextPage] = page;
    std::vector<uint8_t> block;
    ASSERT_TRUE(BuildTextBlock(text, block));
    SlotText back;
    ASSERT_TRUE(ParseTextBlock(block, back));
    EXPECT_EQ(back.strings[kTextPage], page);
  }
}

// With six slots a page the quick rotation stays on its page: slots 55 to 60.
TEST_F(SaveFilesTest, QuickSavesRotateWithinTheirPage) {
  for (int i = 1; i <= 8; ++i) {
    script::Script.Vars.V[0] = static_cast<int16_t>(i);
    ASSERT_TRUE(QuickSave()) << i;
  }
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Parse(55 + k).banks->V[0], 8 - k) << k;
  EXPECT_FALSE(platform::FileExists(SaveFilePath(61)));
  EXPECT_FALSE(platform::FileExists(SaveFilePath(55) + ".new"));
  // Quick saves leave the latest slot alone.
  EXPECT_EQ(State.saves.LatestSlot, 0);
}

// A writer that dies after `cut` bytes: its temporary file stays, nothing is renamed.
size_t g_cut = 0;
bool CrashingWriter(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream(path + ".tmp-crash", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(std::min(g_cut, bytes.size())));
  return false;
}

TEST_F(SaveFilesTest, ACrashAtAnyByteLeavesTheOldFiles) {
  script::Script.Vars.V[0] = 1;
  ASSERT_TRUE(QuickSave());
  ASSERT_TRUE(WriteSave(4));
  const auto quick = ReadFile(SaveFilePath(55));
  const auto slot = ReadFile(SaveFilePath(4));
  const auto global = ReadFile(SaveFilePath(0));
  State.saves.writer = CrashingWriter;
  script::Script.Vars.V[0] = 2;
  for (g_cut = 0; g_cut < slot.size(); g_cut += 7919) {
    EXPECT_FALSE(WriteSave(4));
    EXPECT_FALSE(QuickSave());
    EXPECT_EQ(ReadFile(SaveFilePath(4)), slot);
    EXPECT_EQ(ReadFile(SaveFilePath(55)), quick);
    EXPECT_EQ(ReadFile(SaveFilePath(0)), global);
    EXPECT_FALSE(platform::FileExists(SaveFilePath(56)));
  }
}

TEST_F(SaveFilesTest, CopyMoveAndDeleteKeepWholeFiles) {
  ASSERT_TRUE(WriteSave(1));
  const auto one = ReadFile(SaveFilePath(1));
  ASSERT_TRUE(CopySlot(1, 2));
  EXPECT_EQ(ReadFile(SaveFilePath(2)), one);
  ASSERT_TRUE(MoveSlot(1, 5));
  EXPECT_EQ(ReadFile(SaveFilePath(5)), one);
  EXPECT_FALSE(platform::FileExists(SaveFilePath(1)));
  EXPECT_EQ(LatestSaveSlot(), 5);  // the move carried the latest save along
  ASSERT_TRUE(DeleteSlot(2));
  EXPECT_FALSE(platform::FileExists(SaveFilePath(2)));
  EXPECT_EQ(State.saves.SlotExists[1], 0);
  EXPECT_FALSE(MoveSlot(1, 6));  // nothing there to move
  EXPECT_FALSE(CopySlot(5, 500));  // outside the slot table
}

// A damaged slot is refused before anything of the game in play is touched.
TEST_F(SaveFilesTest, DamagedSlotIsRefusedWithTheGameUntouched) {
  ASSERT_TRUE(WriteSave(1));
  const auto good = ReadFile(SaveFilePath(1));
  scene::Scene.characters.slots[0].name = "STAYS";
  scene::Scene.background.BackgroundName = "KEPT";
  script::Script.Vars.V[1] = 77;
  std::vector<std::vector<uint8_t>> bad;
  bad.emplace_back(good.begin(), good.end() - 1);             // short
  bad.push_back(good);
  bad.back().push_back(0);                                     // long
  bad.push_back(good);
  std::fill(bad.back().begin() + 2, bad.back().begin() + kTextBlockSize, 'x');  // no NUL
  bad.push_back(good);
  bad.back()[0] = 0xFF, bad.back()[1] = 0xFF;                  // negative count
  bad.push_back(good);                                         // the script is in no archive
  for (size_t i = 0; i < bad.size(); ++i) {
    ASSERT_TRUE(platform::WriteFileAtomically(SaveFilePath(1), bad[i]));
    EXPECT_FALSE(LoadSave(1)) << i;
    EXPECT_EQ(scene::Scene.characters.slots[0].name, "STAYS") << i;
    EXPECT_EQ(scene::Scene.background.BackgroundName, "KEPT") << i;
    EXPECT_EQ(script::Script.Vars.V[1], 77) << i;
    EXPECT_EQ(core::g.QuitRequested, 0) << i;
    EXPECT_EQ(ReadFile(SaveFilePath(1)), bad[i]) << i;
    // The player is told that the slot cannot be loaded.
    EXPECT_EQ(core::g.ConfirmActive, kDialogCannotSave) << i;
    CloseSystemDialog();
  }
}

TEST_F(SaveFilesTest, ThumbnailReadsAreBoundedAndPagesChecked) {
  ASSERT_TRUE(WriteSave(1));
  const int image = ReadSlotThumbnail(1);
  ASSERT_NE(image, -1);
  EXPECT_EQ(platform::GetSoftImageWidth(image), kThumbW);
  platform::FreeSoftImage(image);
  auto file = ReadFile(SaveFilePath(1));
  file.resize(100);
  ASSERT_TRUE(platform::WriteFileAtomically(SaveFilePath(1), file));
  EXPECT_EQ(ReadSlotThumbnail(1), -1);
  EXPECT_EQ(ReadSlotCaption(1).size() <= 98, true);
  EXPECT_EQ(FirstSlotOfPage(11), 0);
  core::g.Config.Cfg[core::kCfgQuickSavePage] = 0;
  QuickLoad();  // no quick page: nothing happens
  EXPECT_EQ(FirstSlotOfPage(0), 0);
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

TEST_F(SaveFilesTest, TheLatestSlotIsReadBackAtStartUp) {
  ASSERT_TRUE(WriteSave(3));
  State = ScreensState{};
  ASSERT_TRUE(LoadSave(0));
  EXPECT_EQ(LatestSaveSlot(), 3);
  core::WriteGameSettingNumber("LATEST_SAVE", 999);  // no such slot
  ASSERT_TRUE(LoadSave(0));
  EXPECT_EQ(LatestSaveSlot(), 0);
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

namespace fs = std::filesystem;

// Links, FIFOs and folders in a save's place are never followed, read or written: what they
// point at stays as it was and nothing is made through them.
TEST_F(SaveFilesTest, NothingInASavesPlaceButARegularFileIsUsed) {
  const fs::path outside = fs::path(dir_.path()).parent_path() / (fs::path(dir_.path()).filename().string() + "-outside");
  fs::create_directories(outside);
  const fs::path target = outside / "target", absent = outside / "absent";
  struct Case { const char* name; bool dangling; };
  for (const Case& c : {Case{"save00.sav", false}, Case{"save01.sav", false}, Case{"save01.sav", true},
                        Case{"save00.sav.bad", false}, Case{"save55.sav", false}}) {
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    std::ofstream(target) << "not a save";
    fs::remove(absent);
    fs::create_symlink(c.dangling ? absent : target, fs::path(dir_.path()) / c.name);
    script::SetReadFlag(1);
    LoadSave(0);
    WriteSave(1);
    QuickSave();
    script::Script.Vars.B[20000] = 'X';
    WriteSave(0);
    if (std::string(c.name) == "save01.sav") {
      EXPECT_EQ(ReadSlotCaption(1), "") << c.dangling;
    }
    CloseSystemDialog();
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a save") << c.name;
    EXPECT_FALSE(fs::exists(absent)) << c.name;
  }
  fs::remove_all(outside);

  // A FIFO and a folder in slots' places: refused without waiting, left as they are.
  ASSERT_EQ(::mkfifo(SaveFilePath(2).c_str(), 0600), 0);
  fs::create_directory(SaveFilePath(3));
  for (int slot : {2, 3}) {
    EXPECT_FALSE(SlotFileExists(slot));
    EXPECT_FALSE(WriteSave(slot)) << slot;
    EXPECT_EQ(core::g.ConfirmActive, kDialogCannotSave) << slot;
    CloseSystemDialog();
    EXPECT_FALSE(LoadSave(slot)) << slot;
    CloseSystemDialog();
    EXPECT_FALSE(CopySlot(1, slot)) << slot;
    EXPECT_EQ(core::g.ConfirmActive, kDialogCannotSave) << slot;
    CloseSystemDialog();
  }
  EXPECT_TRUE(fs::is_fifo(SaveFilePath(2)));
  EXPECT_TRUE(fs::is_directory(SaveFilePath(3)));
}

// A move onto a slot where a folder, a link or a FIFO stands is refused and told, in the game
// and on stderr; the save and the entry stay as they are.
TEST_F(SaveFilesTest, AMoveOntoAnEntryThatIsNoFileIsTold) {
  ASSERT_TRUE(WriteSave(1));
  const std::vector<uint8_t> one = ReadFile(SaveFilePath(1));
  fs::create_directory(SaveFilePath(2));
  fs::create_symlink(fs::path(dir_.path()) / "absent", SaveFilePath(3));
  ASSERT_EQ(::mkfifo(SaveFilePath(4).c_str(), 0600), 0);
  for (const int to : {2, 3, 4}) {
    const fs::file_type before = fs::symlink_status(SaveFilePath(to)).type();
    const std::string said = Captured([to] { EXPECT_FALSE(MoveSlot(1, to)); });
    EXPECT_NE(said.find(SaveFilePath(to) + ": cannot move the save here"), std::string::npos)
        << to << said;
    EXPECT_EQ(core::g.ConfirmActive, kDialogCannotSave) << to;
    EXPECT_EQ(Dialog.PanelText, kMoveFailed) << to;
    CloseSystemDialog();
    EXPECT_EQ(ReadFile(SaveFilePath(1)), one) << to;
    EXPECT_EQ(fs::symlink_status(SaveFilePath(to)).type(), before) << to;
  }
  EXPECT_FALSE(fs::exists(fs::path(dir_.path()) / "absent"));
}

// A renamer that, as the staged save goes into its slot, first removes the parked oldest by its
// exact name, as if it had gone just then.
bool RenamerLosingTheParkedOldest(const std::string& from, const std::string& to) {
  if (from.ends_with(".new")) std::filesystem::remove(SaveFilePath(60) + ".old");
  return platform::RenameEntryNoReplace(from, to);
}

// Save files are removed by their exact names only: when the exact name has gone, a file that
// differs from it only in letter case stays.
TEST_F(SaveFilesTest, OnlyTheExactNameIsRemoved) {
  FillQuickSaves(6);
  const std::string other = platform::JoinPath(dir_.path(), "SAVE60.SAV.OLD");
  ASSERT_TRUE(platform::WriteFileAtomically(other, std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  State.saves.renamer = RenamerLosingTheParkedOldest;
  script::Script.Vars.V[0] = 7;
  EXPECT_TRUE(QuickSave());
  State.saves.renamer = platform::RenameEntryNoReplace;
  EXPECT_EQ(QuickSlots(), std::vector<int>({7, 6, 5, 4, 3, 2}));
  EXPECT_EQ(ReadFile(other), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
}

platform::FileRead FailingReader(const std::string&, size_t, std::vector<uint8_t>&) {
  errno = EACCES;
  return platform::FileRead::kFailed;
}

// A global file that cannot be read is moved aside whole; a longer one is read by its first
// bytes and kept whole beside the save; in neither case does the next write lose anything.
TEST_F(SaveFilesTest, AnUnreadableOrLongerGlobalFileIsKeptWhole) {
  script::SetReadFlag(1);
  script::SetSeenFlag(9);
  ASSERT_TRUE(WriteSave(0));
  std::vector<uint8_t> longer = ReadFile(SaveFilePath(0));
  longer.resize(kGlobalSaveSize * 3, 0xA5);
  ASSERT_TRUE(platform::WriteFileAtomically(SaveFilePath(0), longer));
  script::ResetScriptState();
  LoadSave(0);
  EXPECT_TRUE(script::TestReadFlag(1));
  EXPECT_TRUE(script::TestSeenFlag(9));
  EXPECT_EQ(ReadFile(SaveFilePath(0) + ".bad"), longer);
  script::SetS(script::kSPlayState, script::kPlayGame);
  ASSERT_TRUE(WriteSave(0));
  const std::vector<uint8_t> head(longer.begin(), longer.begin() + kGlobalSaveSize);
  EXPECT_EQ(ReadFile(SaveFilePath(0)), head);

  // Unreadable: the file itself goes aside, and the defaults are written as a new one.
  fs::remove(SaveFilePath(0) + ".bad");
  State.saves.reader = FailingReader;
  script::ResetScriptState();
  LoadSave(0);
  State.saves.reader = platform::ReadFileHead;
  EXPECT_FALSE(script::TestReadFlag(1));
  EXPECT_EQ(script::GetG(script::kGRightClick), 7);
  EXPECT_EQ(ReadFile(SaveFilePath(0) + ".bad"), head);
  EXPECT_FALSE(fs::exists(SaveFilePath(0)));
  script::SetS(script::kSPlayState, script::kPlayGame);
  ASSERT_TRUE(WriteSave(0));
  EXPECT_EQ(ReadFile(SaveFilePath(0) + ".bad"), head);
}


// An unusable global file that cannot be moved aside (the folder refuses the rename) stays
// byte for byte: the run does not rewrite it, and says so, while slot saves go on.
TEST_F(SaveFilesTest, AGlobalFileThatCannotBeKeptAsideIsNeverOverwritten) {
  script::SetReadFlag(1);
  ASSERT_TRUE(WriteSave(0));
  const std::vector<uint8_t> good = ReadFile(SaveFilePath(0));
  std::vector<uint8_t> longer = good;
  longer.resize(kGlobalSaveSize + 10, 0xA5);
  const std::vector<uint8_t> damaged(good.begin(), good.begin() + 100);
  fs::create_directories(SaveFilePath(0) + ".bad/kept");
  struct Case { const char* what; const std::vector<uint8_t>& bytes; SaveFileReader reader; };
  for (const Case& c : {Case{"damaged", damaged, platform::ReadFileHead},
                        Case{"unreadable", good, FailingReader},
                        Case{"longer", longer, platform::ReadFileHead}}) {
    ASSERT_TRUE(platform::WriteFileAtomically(SaveFilePath(0), c.bytes));
    State = ScreensState{};
    State.saves.reader = c.reader;
    State.saves.renamer = RefusingRenamer;
    LoadSave(0);
    State.saves.renamer = platform::RenameEntryNoReplace;
    State.saves.reader = platform::ReadFileHead;
    script::SetS(script::kSPlayState, script::kPlayGame);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteSave(0)) << c.what;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("save00.sav: cannot write the save"), std::string::npos) << c.what << said;
    EXPECT_TRUE(WriteSave(1)) << c.what;
    EXPECT_EQ(ReadFile(SaveFilePath(0)), c.bytes) << c.what;
    EXPECT_TRUE(fs::exists(SaveFilePath(0) + ".bad/kept")) << c.what;
  }
}




bool FullDiskWriter(const std::string&, std::span<const uint8_t>) {
  errno = ENOSPC;
  return false;
}

// A save on a full disc says so, on stderr with the file and the cause, and to the player; the
// slot keeps the save it had.
TEST_F(SaveFilesTest, AFailedSaveIsToldAndTheSlotStaysAsItWas) {
  ASSERT_TRUE(WriteSave(3));
  const auto before = ReadFile(SaveFilePath(3));
  State.saves.writer = FullDiskWriter;
  for (bool quick : {false, true}) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(quick ? QuickSave() : WriteSave(3));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("save00.sav: cannot write the save: No space left on device"), std::string::npos) << said;
    EXPECT_EQ(core::g.ConfirmActive, kDialogCannotSave) << quick;
    CloseSystemDialog();
  }
  EXPECT_EQ(ReadFile(SaveFilePath(3)), before);
  EXPECT_FALSE(SlotFileExists(55));
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

namespace fs = std::filesystem;



// A link, a folder or a FIFO at the global save's name, or at an aside name, is reported once
// and left alone: nothing is moved aside over it or in its place, the defaults are used, and
// slot saves go on.
TEST_F(SaveFilesTest, NonRegularEntriesAtTheGlobalSaveAndItsAsideNamesAreLeftAlone) {
  const fs::path folder = dir_.path();
  const fs::path outside = folder.parent_path() / (folder.filename().string() + "-target");
  enum Kind { kLink, kDanglingLink, kFolder, kFifo };
  for (const std::string name : {"save00.sav", "save00.sav.bad"}) {
    for (const Kind kind : {kLink, kDanglingLink, kFolder, kFifo}) {
      fs::remove_all(folder);
      fs::remove_all(outside);
      fs::create_directories(folder);
      std::ofstream(outside) << "elsewhere";
      const std::string path = (folder / name).string();
      switch (kind) {
        case kLink: fs::create_symlink(outside, path); break;
        case kDanglingLink: fs::create_symlink(folder / "absent", path); break;
        case kFolder: fs::create_directory(path); break;
        case kFifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
      }
      const fs::file_status before = fs::symlink_status(path);
      // Beside an odd aside name, a damaged global file takes the next one.
      const std::vector<uint8_t> damaged(100, 0x5A);
      if (name != "save00.sav") {
        ASSERT_TRUE(platform::WriteFileAtomically(SaveFilePath(0), damaged));
      }
      State = ScreensState{};
      script::ResetScriptState();
      // The start-up: the global save is read, then the save folder recovered.
      const std::string said = Captured([] {
        LoadSave(0);
        RecoverSaveFolder();
      });
      const std::string label = name + " " + std::to_string(kind);
      EXPECT_EQ(Count(said, path + ": not a regular file"), 1u) << label << said;
      EXPECT_EQ(script::GetG(script::kGRightClick), 7) << label;
      script::SetS(script::kSPlayState, script::kPlayGame);
      const std::string later = Captured([] {
        WriteSave(0);
        EXPECT_TRUE(WriteSave(1));
      });
      EXPECT_EQ(Count(later, path), 0u) << label << later;
      const fs::file_status after = fs::symlink_status(path);
      EXPECT_EQ(after.type(), before.type()) << label;
      EXPECT_EQ(ReadFile(outside.string()), std::vector<uint8_t>({'e', 'l', 's', 'e', 'w', 'h', 'e', 'r', 'e'})) << label;
      EXPECT_FALSE(fs::exists(folder / "absent")) << label;
      if (name == "save00.sav") {
        EXPECT_FALSE(fs::exists(fs::symlink_status(SaveFilePath(0) + ".bad"))) << label;
      } else {
        EXPECT_EQ(ReadFile(SaveFilePath(0) + ".bad.1"), damaged) << label;
        EXPECT_NE(said.find("kept as " + SaveFilePath(0) + ".bad.1"), std::string::npos) << said;
      }
    }
  }
  fs::remove_all(outside);
}







// A rename that fails in a rotation, a swap or a move stops it: every save stays where it
// was, the player is told and stderr names the file and the cause.
TEST_F(SaveFilesTest, AFailedRenameLeavesEverySaveWhereItWas) {
  struct Case { int saves; int renames; };
  for (const Case& c : {Case{3, 4}, Case{6, 7}}) {
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    State = ScreensState{};
    FillQuickSaves(c.saves);
    const std::vector<int> before = QuickSlots();
    script::Script.Vars.V[0] = 99;
    for (int fail = 0; fail < c.renames; ++fail) {
      State.saves.renamer = FailingAtRenamer;
      g_fail_at = fail;
      const std::string said = Captured([] { EXPECT_FALSE(QuickSave()); });
      State.saves.renamer = platform::RenameEntryNoReplace;
      EXPECT_NE(said.find(": Input/output error"), std::string::npos) << said;
      EXPECT_EQ(core::g.ConfirmActive, kDialogCannotSave) << c.saves << " " << fail;
      CloseSystemDialog();
      EXPECT_EQ(QuickSlots(), before) << c.saves << " " << fail;
      EXPECT_TRUE(NoRotationLeftovers(dir_.path())) << c.saves << " " << fail;
    }
  }

  ASSERT_TRUE(WriteSave(1));
  ASSERT_TRUE(WriteSave(2));
  const auto one = ReadFile(SaveFilePath(1)), two = ReadFile(SaveFilePath(2));
  for (int fail = 0; fail < 4; ++fail) {
    State.saves.renamer = FailingAtRenamer;
    g_fail_at = fail < 3 ? fail : 0;
    const bool moved = fail < 3 ? SwapSlots(1, 2) : MoveSlot(1, 3);
    State.saves.renamer = platform::RenameEntryNoReplace;
    EXPECT_FALSE(moved) << fail;
    EXPECT_EQ(core::g.ConfirmActive, kDialogCannotSave) << fail;
    EXPECT_EQ(Dialog.PanelText, kMoveFailed) << fail;
    CloseSystemDialog();
    EXPECT_EQ(ReadFile(SaveFilePath(1)), one) << fail;
    EXPECT_EQ(ReadFile(SaveFilePath(2)), two) << fail;
    EXPECT_FALSE(SlotFileExists(3)) << fail;
  }
}

bool FailingFlusher(const std::string&) {
  errno = EIO;
  return false;
}

// A save folder that cannot be flushed after the renames of a rotation, a move, a swap or the
// start-up's recovery is said on stderr with its cause and with what a power cut could undo (a
// start-up that renamed nothing says so); the renames are done and the save is reported as
// made.
TEST_F(SaveFilesTest, AFolderThatCannotBeFlushedAfterTheRenamesIsTold) {
  FillQuickSaves(1);
  ASSERT_TRUE(WriteSave(1));
  script::Script.Vars.V[0] = 2;
  ASSERT_TRUE(WriteSave(2));
  const auto one = ReadFile(SaveFilePath(1)), two = ReadFile(SaveFilePath(2));
  script::Script.Vars.V[0] = 9;
  struct Case { const char* what; std::function<bool()> act; const char* after; bool renamed; };
  const std::string stray = SaveFilePath(5) + ".new";
  const Case cases[] = {
      {"rotation", [] { return QuickSave(); }, "the renames", true},
      {"move", [] { return MoveSlot(1, 3); }, "the renames", true},
      {"swap", [] { return SwapSlots(2, 3); }, "the renames", true},
      {"recovery", [] { RecoverSaveFolder(); return true; }, "the start-up's recovery", false},
      {"recovery of a stray",
       [&] { return platform::WriteFileAtomically(stray, {}) && (RecoverSaveFolder(), true); },
       "the start-up's recovery", true},
  };
  State.saves.flusher = FailingFlusher;
  for (const Case& c : cases) {
    bool done = false;
    const std::string said = Captured([&] { done = c.act(); });
    EXPECT_TRUE(done) << c.what;
    EXPECT_EQ(core::g.ConfirmActive, 0) << c.what;
    const std::string told = c.renamed ? "the renames are done, but a power cut could still undo them"
                                       : "nothing was renamed now, but a power cut could still "
                                         "undo what the last run renamed";
    EXPECT_EQ(Count(said, dir_.path() + ": the folder could not be flushed after " + c.after +
                              " (" + std::strerror(EIO) + "); " + told),
              1u)
        << c.what << said;
  }
  State.saves.flusher = platform::FlushFolder;
  EXPECT_EQ(QuickSlots(), std::vector<int>({9, 1, 0, 0, 0, 0}));
  EXPECT_EQ(ReadFile(SaveFilePath(2)), one);
  EXPECT_EQ(ReadFile(SaveFilePath(3)), two);
  EXPECT_FALSE(SlotFileExists(1));
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

// Scripts C0 to C9: "IF V100 == 0 { CALL C<n+1>; V<n> = 1 }", then V20 = 1 in C0 and RETURN
// in the others; C10 sets V21 and returns. Ten calls deep, ten blocks are open.
std::vector<writers::ScriptArchiveEntry> NestedCalls() {
  std::vector<writers::ScriptArchiveEntry> scripts;
  const auto tokens = [](int v, int32_t value) {
    return writers::Tokens({writers::VarToken(static_cast<uint16_t>(v)), writers::Tok(script::kTokEqual),
                            writers::ConstToken(value), writers::Tok(script::kTokEnd)});
  };
  const auto assign = [&](writers::ScriptBuilder& b, int v, uint16_t line) {
    b.Op(script::kOpExpressionStatement, tokens(v, 1), line);
  };
  for (int n = 0; n <= 10; ++n) {
    writers::ScriptBuilder b;
    if (n < 10) {
      b.Op(script::kOpIf, tokens(100, 0), 1);
      const int32_t open = b.Begin(script::kOpBlockOpen, 2).Byte(0).U16(0).End();
      b.Begin(script::kOpCall, 3).Str("C" + std::to_string(n + 1)).End();
      assign(b, n, 4);
      b.Begin(script::kOpBlockClose, 5).Byte(0).U16(0).End();
      b.PatchU16(writers::ScriptBuilder::OperandAt(open, 1), static_cast<uint16_t>(b.Here()));
    }
    if (n == 0) assign(b, 20, 6);
    if (n == 10) assign(b, 21, 6);  // where the save is made
    b.Op(script::kOpReturn, {}, 7);
    scripts.emplace_back("C" + std::to_string(n), b.File(8));
  }
  return scripts;
}

// A game saved ten calls deep, loaded in a new run, returns all the way to the first script,
// closing each caller's block on the way.
TEST_F(SaveFilesTest, AGameSavedTenCallsDeepReturnsAllTheWayAfterALoad) {
  OpenGame(NestedCalls());
  ASSERT_EQ(script::LoadScriptIntoSlot("C0", 0), 0);
  for (int i = 0; i < 100 && script::GetVariable(21) == 0; ++i) script::ExecuteScriptStep(0);
  ASSERT_EQ(script::Script.CallDepth, 10);
  ASSERT_EQ(script::Script.BlockDepth, 10);
  ASSERT_TRUE(WriteSave(1));
  // S831-S839 keep the callers' block depths 1 to 9 where they always were; S830, which only
  // ever held 0, keeps the tenth.
  const SlotSave saved = Parse(1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(saved.banks->S[static_cast<size_t>(830 + i)], i == 0 ? 10 : i) << i;
  // No room for the marks of eleven scripts' code: each caller's CALL line is marked instead.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(static_cast<uint32_t>(saved.banks->S[static_cast<size_t>(810 + i)]) >> 16, 0x4B43u) << i;

  script::ResetScriptState();  // a new run
  State = ScreensState{};
  ASSERT_TRUE(LoadSave(1));
  EXPECT_EQ(script::Script.CallDepth, 10);
  core::g.EffectWait = core::kEffectNone;  // the load's transition has run its course
  for (int i = 0;
       i < 200 && script::GetVariable(20) == 0 && core::g.GameMode == core::kModeScript; ++i)
    script::ExecuteScriptStep(0);
  resources::CloseArchives();
  EXPECT_EQ(core::g.GameMode, core::kModeScript);
  for (int n : {0, 9, 20}) EXPECT_EQ(script::GetVariable(n), 1) << n;
  EXPECT_EQ(script::Script.Slots[0].name, "C0");
  EXPECT_EQ(script::Script.CallDepth, 0);
  EXPECT_EQ(script::Script.BlockDepth, 0);
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

// Script CH: "IF V100 == 0 { SELECT { <A V1 = 1 <B V2 = 1 } }": the choice is offered two
// blocks deep.
std::vector<writers::ScriptArchiveEntry> ChoiceInABlock() {
  const auto tokens = [](int v, int32_t value) {
    return writers::Tokens({writers::VarToken(static_cast<uint16_t>(v)), writers::Tok(script::kTokEqual),
                            writers::ConstToken(value), writers::Tok(script::kTokEnd)});
  };
  writers::ScriptBuilder b;
  b.Op(script::kOpIf, tokens(100, 0), 1);
  const int32_t outer = b.Begin(script::kOpBlockOpen, 2).Byte(script::kBlockPlain).U16(0).End();
  b.Begin(script::kOpSelect, 3).Byte(0xFF).Byte(0xFF).Byte(2);
  const int32_t fields = b.Here();
  b.U16(0).U16(0).U16(0).End();
  const int32_t inner = b.Begin(script::kOpBlockOpen, 4).Byte(script::kBlockPlain).U16(0).End();
  for (int item = 0; item < 2; ++item) {
    const int32_t end = b.Begin(script::kOpChoiceItem, static_cast<uint16_t>(5 + 2 * item))
                            .Str(item == 0 ? "A" : "B").Byte(script::kTokEnd).End();
    b.PatchU16(fields + 2 * item, static_cast<uint16_t>(end));
    b.Op(script::kOpExpressionStatement, tokens(1 + item, 1), static_cast<uint16_t>(6 + 2 * item));
  }
  b.PatchU16(fields + 4, static_cast<uint16_t>(b.Here()));
  b.Begin(script::kOpBlockClose, 9).Byte(script::kBlockPlain).U16(0).End();
  b.PatchU16(writers::ScriptBuilder::OperandAt(inner, 1), static_cast<uint16_t>(b.Here()));
  b.Begin(script::kOpBlockClose, 10).Byte(script::kBlockPlain).U16(0).End();
  b.PatchU16(writers::ScriptBuilder::OperandAt(outer, 1), static_cast<uint16_t>(b.Here()));
  b.Op(script::kOpStop, {}, 11);
  return {{"CH", b.File(12)}};
}

// Steps slot 0 until a choice is offered (or the story stops).
void RunToChoice() {
  for (int i = 0; i < 50 && core::g.GameMode == core::kModeScript; ++i) script::ExecuteScriptStep(0);
}

// The automatic save a choice makes as it is offered, and a quick save while it is shown,
// load back at the choice with the blocks open that were open when it was first offered.
TEST_F(SaveFilesTest, ASaveAtAChoiceLoadsBackAtItsBlockDepth) {
  OpenGame(ChoiceInABlock());
  const script::CommandTable commands = script::Commands;
  const scene::ScreenHooks hooks = scene::Screens;
  scene::RegisterChoiceCommands(script::Commands);
  RegisterSaveHooks();
  ASSERT_EQ(script::LoadScriptIntoSlot("CH", 0), 0);
  RunToChoice();
  ASSERT_EQ(core::g.GameMode, core::kModeChoices);
  ASSERT_EQ(script::Script.BlockDepth, 2);
  ASSERT_TRUE(QuickSave());
  const int auto_slot = FirstSlotOfPage(core::g.Config.Cfg[core::kCfgAutoSavePage]);
  const int quick_slot = FirstSlotOfPage(core::g.Config.Cfg[core::kCfgQuickSavePage]);
  for (const int slot : {auto_slot, quick_slot}) {
    script::ResetScriptState();  // a new run
    core::g.GameMode = core::kModeScript;
    State = ScreensState{};
    ASSERT_TRUE(LoadSave(slot)) << slot;
    core::g.EffectWait = core::kEffectNone;  // the load's transition has run its course
    RunToChoice();
    EXPECT_EQ(core::g.GameMode, core::kModeChoices) << slot;
    EXPECT_EQ(script::Script.BlockDepth, 2) << slot;
  }
  scene::EndChoices();
  script::Commands = commands;
  scene::Screens = hooks;
  resources::CloseArchives();
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

std::vector<uint8_t> Assign(int v, int32_t value) {
  return writers::Tokens({writers::VarToken(static_cast<uint16_t>(v)),
                          writers::Tok(script::kTokEqual), writers::ConstToken(value),
                          writers::Tok(script::kTokEnd)});
}

// How a rebuild changed the two scripts of the call, and how the save was made.
struct Rebuild {
  bool caller_grew = false;       // a line added before the CALL
  bool lines_before_call = false; // two message lines, whole records, before the CALL
  bool callee_grew = false;       // a line added before the place of the save
  bool appended = false;          // lines added after the last one of both
  bool caller_gone = false;
  bool callee_gone = false;
  bool old_save = false;          // S810-S819 left 0, as an engine before the marks wrote them
  bool damaged_maps = false;      // the archive ends in record maps that cannot be read
};

// CA: "CALL CB", "V1 = 1", "STOP"; CB: "V2 = 1", "V3 = 1" (the save), "RETURN". Added lines
// assign V9 a number long enough that an old offset lands inside the record; the two message
// records are as long as the CALL, so that its old return place starts a record.
std::vector<writers::ScriptArchiveEntry> CallingScripts(const Rebuild& r = {}) {
  std::vector<writers::ScriptArchiveEntry> scripts;
  writers::ScriptBuilder ca;
  uint16_t line = 1;
  if (r.caller_grew) ca.Op(script::kOpExpressionStatement, Assign(9, 123456789), line++);
  for (int i = 0; i < (r.lines_before_call ? 2 : 0); ++i)
    ca.Begin(script::kOpMessage, line++).Str("A LINE").End();
  ca.Begin(script::kOpCall, line++).Str("CB").End();
  ca.Op(script::kOpExpressionStatement, Assign(1, 1), line++);
  ca.Op(script::kOpStop, {}, line++);
  if (r.appended) ca.Op(script::kOpExpressionStatement, Assign(9, 1), line++);
  if (!r.caller_gone) scripts.emplace_back("CA", ca.File(line));
  writers::ScriptBuilder cb;
  line = 1;
  if (r.callee_grew) cb.Op(script::kOpExpressionStatement, Assign(9, 123456789), line++);
  cb.Op(script::kOpExpressionStatement, Assign(2, 1), line++);
  cb.Op(script::kOpExpressionStatement, Assign(3, 1), line++);
  cb.Op(script::kOpReturn, {}, line++);
  if (r.appended) cb.Op(script::kOpExpressionStatement, Assign(9, 1), line++);
  if (!r.callee_gone) scripts.emplace_back("CB", cb.File(line));
  return scripts;
}

void RunWhile(bool (*going)()) {
  for (int i = 0; i < 50 && going() && core::g.GameMode == core::kModeScript; ++i)
    script::ExecuteScriptStep(0);
}

// Where the S bank's engine variable `n` lies in a slot file: the bank ends the file.
size_t SBankAt(const std::vector<uint8_t>& file, int n) {
  return file.size() - 4000 + 4 * static_cast<size_t>(n);
}

// How a rebuild changed the scripts, and what a refusal says (empty: the load goes ahead).
struct RebuildCase {
  const char* name;
  Rebuild rebuild;
  const char* told;
};
void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.name; }

class RebuiltScriptsTest : public SaveFilesTest,
                           public ::testing::WithParamInterface<RebuildCase> {};

// A save made inside a called script, in scripts rebuilt since without record maps (an
// archive that kyve-make did not write): a save that marked the code of its scripts resumes
// only where that code is unchanged, and is refused, naming the script, where it changed; an
// older save without marks keeps its rule, its place and each caller's CALL at the saved
// offsets. A script that is gone refuses the load before anything of the game in play changes.
TEST_P(RebuiltScriptsTest, ASaveInACallResumesWhereItWasMadeOrIsRefused) {
  const RebuildCase& c = GetParam();
  OpenGame(CallingScripts());
  ASSERT_EQ(script::LoadScriptIntoSlot("CA", 0), 0);
  RunWhile([] { return script::GetVariable(3) == 0; });
  ASSERT_EQ(script::Script.CallDepth, 1);
  ASSERT_TRUE(WriteSave(1));
  // The marks of the call chain, CA then CB: a tag in the top byte and the print of each
  // script's code; nothing in the entries after them.
  std::vector<uint8_t> file = ReadFile(SaveFilePath(1));
  uint32_t mark = 0;
  for (const int n : {810, 811}) {
    platform::ReadU32At(file, SBankAt(file, n), mark);
    EXPECT_EQ(mark >> 24, 0x6Bu) << n;
  }
  uint32_t other = 0;
  platform::ReadU32At(file, SBankAt(file, 810), other);
  EXPECT_NE(mark, other);
  for (int n = 812; n <= 819; ++n) {
    platform::ReadU32At(file, SBankAt(file, n), mark);
    EXPECT_EQ(mark, 0u) << n;
  }
  if (c.rebuild.old_save) {
    for (int n = 810; n <= 819; ++n) platform::PutU32At(file, SBankAt(file, n), 0);
    ASSERT_TRUE(platform::WriteFileAtomically(SaveFilePath(1), file));
  }

  OpenGame(CallingScripts(c.rebuild));  // the scripts rebuilt
  if (c.rebuild.damaged_maps) {
    std::ofstream(dir_.Sub("game") + "/kv_scr.kyv", std::ios::binary | std::ios::app) << "KVRM\1";
    resources::OpenArchivesIn(dir_.Sub("game"), "");
  }
  script::ResetScriptState();  // the game in play elsewhere
  writers::ScriptBuilder elsewhere;
  elsewhere.Op(script::kOpStop);
  ASSERT_EQ(script::LoadSlotFromBytes(0, "PLAY", elsewhere.File(1)), 0);
  script::SetVariable(5, 77);
  scene::Scene.background.BackgroundName = "KEPT";
  ::testing::internal::CaptureStderr();
  const bool loaded = LoadSave(1);
  const std::string said = ::testing::internal::GetCapturedStderr();
  if (*c.told == '\0') {
    ASSERT_TRUE(loaded) << said;
    core::g.EffectWait = 0;  // the load's transition has run its course
    RunWhile([] { return script::GetVariable(1) == 0; });
    EXPECT_EQ(script::GetVariable(1), 1);
    EXPECT_EQ(script::GetVariable(9), 0);  // nothing before the place of the save ran again
    EXPECT_EQ(script::Script.CallDepth, 0);
    resources::CloseArchives();
    return;
  }
  EXPECT_FALSE(loaded);
  EXPECT_NE(said.find(c.told), std::string::npos) << said;
  EXPECT_EQ(core::g.ConfirmActive, kDialogCannotSave);
  EXPECT_EQ(script::GetVariable(5), 77);
  EXPECT_EQ(scene::Scene.background.BackgroundName, "KEPT");
  EXPECT_EQ(script::Script.Slots[0].name, "PLAY");
  EXPECT_EQ(script::Script.CallDepth, 0);
  CloseSystemDialog();
  resources::CloseArchives();
}

INSTANTIATE_TEST_SUITE_P(
    Rebuilds, RebuiltScriptsTest,
    ::testing::Values(
        RebuildCase{"Unchanged", {}, ""},
        RebuildCase{"CallerGrew", {.caller_grew = true},
                    "script CA changed since this save (rebuilt?): no record map of kv_scr.kyv "
                    "leads from the build the save was made with to this one"},
        RebuildCase{"LinesBeforeTheCall", {.lines_before_call = true}, "script CA changed"},
        RebuildCase{"CalleeGrew", {.callee_grew = true}, "script CB changed"},
        RebuildCase{"CallerGone", {.caller_gone = true},
                    "not a save this game can load: it needs script CA, which the game does not have"},
        RebuildCase{"CalleeGone", {.callee_gone = true},
                    "not a save this game can load: it needs script CB, which the game does not have"},
        RebuildCase{"LinesAppended", {.appended = true}, "script CB changed"},
        RebuildCase{"CalleeGrewMapsDamaged", {.callee_grew = true, .damaged_maps = true},
                    "script CB changed since this save (rebuilt?): the record maps of kv_scr.kyv "
                    "cannot be read (the bytes after the last script are no record maps)"},
        RebuildCase{"UnchangedMapsDamaged", {.damaged_maps = true}, ""},
        RebuildCase{"OldSave", {.old_save = true}, ""},
        RebuildCase{"OldSaveCalleeGrew", {.callee_grew = true, .old_save = true},
                    "script CB changed since this save (rebuilt?): a save that does not mark"},
        RebuildCase{"OldSaveCallerGrew", {.caller_grew = true, .old_save = true},
                    "script CA changed"},
        RebuildCase{"OldSaveLinesAppended", {.appended = true, .old_save = true}, ""}),
    [](const ::testing::TestParamInfo<RebuildCase>& p) { return std::string(p.param.name); });

// A save made between two records resumes where the script goes on: right after a RETURN,
// with the caller back in slot 0 and nothing of it run yet, and right after a load, before
// the loaded game has stepped on from a game that was elsewhere.
TEST_F(SaveFilesTest, ASaveBetweenTwoRecordsResumesWhereTheScriptGoesOn) {
  OpenGame(CallingScripts());
  ASSERT_EQ(script::LoadScriptIntoSlot("CA", 0), 0);
  RunWhile([] { return script::Script.Slots[0].name != "CA" || script::GetVariable(3) == 0; });
  ASSERT_EQ(script::GetVariable(1), 0);
  ASSERT_TRUE(WriteSave(1));  // right after the RETURN

  script::ResetScriptState();
  script::SetS(script::kSPlayState, script::kPlayGame);
  ASSERT_EQ(script::LoadScriptIntoSlot("CA", 0), 0);
  RunWhile([] { return script::GetVariable(3) == 0; });
  ASSERT_TRUE(WriteSave(2));  // inside CB
  RunWhile([] { return script::GetVariable(1) == 0; });  // the game goes on to CA's STOP
  ASSERT_TRUE(LoadSave(2));
  ASSERT_TRUE(WriteSave(3));  // right after the load

  for (const int slot : {1, 3}) {
    script::ResetScriptState();  // a new run
    State = ScreensState{};
    ASSERT_TRUE(LoadSave(slot)) << slot;
    core::g.EffectWait = core::kEffectNone;  // the load's transition has run its course
    RunWhile([] { return script::GetVariable(1) == 0; });
    EXPECT_EQ(script::GetVariable(1), 1) << slot;
    EXPECT_EQ(script::Script.Slots[0].name, "CA") << slot;
  }
  resources::CloseArchives();
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

// A load puts the name plate back as it was shown at the save: after a speaker line without
// a name the plate stays hidden, though the name is kept for the next page.
TEST_F(SaveFilesTest, ALoadPutsTheNamePlateBackAsItWasShown) {
  writers::ScriptBuilder b;
  b.Op(script::kOpStop, {}, 1);
  OpenGame({{"PL", b.File(2)}});
  for (const int32_t plate : {scene::kPlateNone, scene::kPlateShown, scene::kPlateUntilNextLine}) {
    ASSERT_EQ(script::LoadScriptIntoSlot("PL", 0), 0);
    scene::Message.Speaker = "Ann";
    scene::Message.NamePlateState = plate;
    ASSERT_TRUE(WriteSave(1));
    scene::Message.Speaker = "Bob";
    scene::Message.NamePlateState = scene::kPlateShown;
    ASSERT_TRUE(LoadSave(1)) << plate;
    EXPECT_EQ(scene::Message.NamePlateState, plate);
    EXPECT_EQ(scene::Message.Speaker, "Ann") << plate;
  }
  resources::CloseArchives();
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

// A quick load with no quick save to load leaves the scene as it is and tells the player in a
// short notice; a later save keeps the scene whole.
TEST_F(SaveFilesTest, AQuickLoadWithoutAQuickSaveChangesNothingAndSaysSo) {
  ASSERT_FALSE(QuickSaveExists());
  scene::Scene.characters.slots[0].name = "STAYS";
  scene::Scene.ObjectNames[0] = "KEPT";
  QuickLoad();
  EXPECT_EQ(scene::Scene.characters.slots[0].name, "STAYS");
  EXPECT_EQ(scene::Scene.ObjectNames[0], "KEPT");
  EXPECT_EQ(core::g.ConfirmActive, kDialogSaved);
  CloseSystemDialog();
  EXPECT_TRUE(QuickSave());
  EXPECT_TRUE(QuickSaveExists());
}

}  // namespace
}  // namespace screens
