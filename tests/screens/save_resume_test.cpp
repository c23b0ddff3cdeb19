// A save made before the scripts were rebuilt goes on exactly where it was made, or is refused
// and told with the game untouched: every edit a game maker makes against every place a save
// is made at, for saves of this engine and for older ones, whose S810-S819 are all 0.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/game_config.h"
#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "scene/choices.h"
#include "scene/screen_hooks.h"
#include "screens/save_files.h"
#include "screens/save_fixture.h"
#include "screens/system_dialog.h"
#include "script/command_handlers.h"
#include "script/compiler.h"
#include "script/engine_variables.h"
#include "script/interpreter.h"
#include "script/makescr.h"
#include "script/script_slots.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "writers/script_builder.h"

namespace screens {
namespace {

using namespace save_testing;

// The chapter and its calls. Each counter V1-V15 counts the runs of its line; the V0 lines do
// nothing that is counted and are what the edits add, grow and remove.
struct Chapter {
  std::string chap =
      "!V0=0\n!V1=V1+1\nFirst page\n!V2=V2+1\nSecond page\n!V3=V3+1\n"
      "@SELECT\n{\n<Yes\n!V4=V4+1\nYes page\n!V8=V8+1\n<No\n!V5=V5+1\n}\n"
      "@CALL SUBA\n!V6=V6+1\nLast page\n!V7=V7+1\n!V0=0\n";
  std::string suba = ";the first call\n!V0=0\n!V10=V10+1\n@CALL SUBB\n!V11=V11+1\n!V0=0\n@RETURN\n";
  std::string subb =
      "!V0=0\n!V12=V12+1\nIn the call\n!V13=V13+1\n!V15=V15+1\n!V0=0\n@RETURN\n";
  std::string subx = "!V14=V14+1\n@RETURN\n";
};

void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

void Cut(std::string& text, const std::string& from) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.erase(at);
}

// How the game maker rebuilt the scripts, and what becomes of a save made at each place (in
// the order of Place): 'R' resumed right, 'X' refused; for saves of this engine and for older
// saves.
struct Edit {
  const char* name;
  std::function<void(Chapter&)> edit;
  const char* now;
  const char* old;
};
void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }

void AtEveryTop(Chapter& c, const std::string& from, const std::string& to) {
  for (std::string* s : {&c.chap, &c.suba, &c.subb}) Replace(*s, from, to);
}

// The places a save is made at, in the order of the expectations.
enum Place : int {
  kPageWait, kChoiceShown, kAutoSave, kCallTwoDeep, kAfterReturn, kAfterLoad, kInAChoice, kPlaces
};
constexpr const char* kPlaceNames[] = {"a page wait",    "a choice shown", "the auto save",
                                       "two calls deep", "after a RETURN", "after a load",
                                       "a page in a choice"};

std::vector<writers::ScriptArchiveEntry> Compile(const Chapter& c) {
  std::vector<writers::ScriptArchiveEntry> scripts;
  const std::pair<const char*, const std::string*> sources[] = {
      {"CHAP", &c.chap}, {"SUBA", &c.suba}, {"SUBB", &c.subb}, {"SUBX", &c.subx}};
  for (const auto& [name, source] : sources) {
    script::ResetCompiler();
    script::StartCompilerRun("");
    EXPECT_EQ(script::CompileScriptText(name, *source), script::kCompileOk) << name;
    scripts.emplace_back(name, script::BuildCmpFile(1));
  }
  script::ResetCompiler();
  return scripts;
}

// A player who clicks through every page and takes the first item of every choice, until
// `stop` holds or the story stops.
void Play(const std::function<bool()>& stop) {
  for (int i = 0; i < 500 && !stop(); ++i) {
    core::g.EffectWait = core::kEffectNone;
    if (core::g.GameMode == core::kModeChoices) {
      scene::Choices.HoveredChoice = 1;
      scene::PickChoice(1);
      continue;
    }
    if (core::g.GameMode != core::kModeScript) return;
    core::g.InputWait = core::kWaitNone;
    script::ExecuteScriptStep(0);
  }
}

bool Never() { return false; }
int32_t V(int n) { return script::GetVariable(n); }
bool AtPage() { return core::g.InputWait == core::kWaitLineClick; }

// The counters V1 to V15.
std::array<int32_t, 16> Counters() {
  std::array<int32_t, 16> v{};
  for (int n = 1; n < 16; ++n) v[static_cast<size_t>(n)] = V(n);
  return v;
}

// Where the S bank's engine variable `n` lies in a slot file: the bank ends the file.
size_t SAt(const std::vector<uint8_t>& file, int n) { return file.size() - 4000 + 4 * static_cast<size_t>(n); }

// Where each place is reached in a play of the chapter.
bool PlaceReached(int place) {
  switch (place) {
    case kPageWait: case kAfterLoad: return AtPage() && V(2) == 1 && V(3) == 0;
    case kChoiceShown: case kAutoSave: return core::g.GameMode == core::kModeChoices;
    case kCallTwoDeep: return AtPage() && V(12) == 1 && V(13) == 0;
    case kInAChoice: return AtPage() && V(4) == 1 && V(8) == 0;
    default: return script::Script.Slots[0].name == "CHAP" && V(11) == 1;
  }
}

using Counts = std::array<int32_t, 16>;
Counts operator+(Counts a, const Counts& b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] += b[i];
  return a;
}
Counts operator-(Counts a, const Counts& b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] -= b[i];
  return a;
}

class RebuiltChapterTest : public SaveFilesTest, public ::testing::WithParamInterface<Edit> {
 protected:
  void NewRun() {
    script::ResetScriptState();
    core::g.GameMode = core::kModeScript;
    core::g.InputWait = core::kWaitNone;
    scene::EndChoices();
    script::SetS(script::kSPlayState, script::kPlayGame);
  }
  void Start() {
    NewRun();
    ASSERT_EQ(script::LoadScriptIntoSlot("CHAP", 0), 0);
  }

  // What runs from each place to the end in a play of the chapter as it is.
  std::array<Counts, kPlaces> RunsFromEachPlace() {
    std::array<Counts, kPlaces> runs{};
    for (int p = 0; p < kPlaces; ++p) {
      Start();
      Play([p] { return PlaceReached(p); });
      const Counts at = Counters();
      Play(Never);
      runs[static_cast<size_t>(p)] = Counters() - at;
    }
    return runs;
  }

  // Plays the chapter as it is and saves at every place (the automatic save is the one its
  // choice makes as it is offered); the counters of each save.
  std::array<Counts, kPlaces> SaveEverywhere() {
    std::array<Counts, kPlaces> saved{};
    Start();
    scene::Screens.AutoSave = [] { AutoSave(); };
    for (const int p : {kPageWait, kChoiceShown, kInAChoice, kCallTwoDeep, kAfterReturn}) {
      Play([p] { return PlaceReached(p); });
      EXPECT_TRUE(WriteSave(kSlots[p])) << kPlaceNames[p];
      saved[static_cast<size_t>(p)] = Counters();
    }
    scene::Screens.AutoSave = [] {};
    EXPECT_EQ(saved[kCallTwoDeep][6], 0);
    saved[kAutoSave] = saved[kChoiceShown];
    EXPECT_TRUE(LoadSave(kSlots[kPageWait]));
    EXPECT_TRUE(WriteSave(kSlots[kAfterLoad]));
    saved[kAfterLoad] = Counters();
    return saved;
  }

  // What an engine before the place marks wrote: S810-S819 all 0, and right after a RETURN the
  // place and line of the RETURN it had run, in the script it returned from.
  void MakeOld(int slot, bool after_return, const std::vector<writers::ScriptArchiveEntry>& scripts) {
    std::vector<uint8_t> file = ReadFile(SaveFilePath(slot));
    for (int n = 810; n <= 819; ++n) platform::PutU32At(file, SAt(file, n), 0);
    if (after_return) {
      ASSERT_EQ(script::LoadSlotFromBytes(1, "SUBA", scripts[1].compiled), 0);
      const std::vector<uint8_t>& suba = script::Script.Slots[1].code;
      size_t ret = 0;
      while (suba[ret + script::kRecordOpcodeOffset] != script::kOpReturn)
        ret += script::kRecordHeaderSize + suba[ret + script::kRecordLengthOffset];
      platform::PutU32At(file, SAt(file, script::kSResumePosition), static_cast<uint32_t>(ret));
      platform::PutU32At(file, SAt(file, script::kSSourceLine),
                         static_cast<uint32_t>(suba[ret] | (suba[ret + 1] << 8)));
    }
    ASSERT_TRUE(platform::WriteFileAtomically(SaveFilePath(slot), file));
  }

  static constexpr std::array<int, kPlaces> kSlots{1, 2, 49, 3, 4, 5, 6};  // 49: the automatic page
};

// Loads the save of every place into a game in play elsewhere. Resumed, the story ends with
// every counter at what ran before the save plus what a play of the rebuilt chapter runs from
// that place on: nothing before the place ran again, nothing after it was skipped. Refused,
// the game in play is as it was and the player and stderr are told.
TEST_P(RebuiltChapterTest, ASaveGoesOnWhereItWasMadeOrIsRefused) {
  const Edit& e = GetParam();
  const script::CommandTable commands = script::Commands;
  const scene::ScreenHooks hooks = scene::Screens;
  scene::RegisterChoiceCommands(script::Commands);
  scene::Screens.AutoSave = [] {};
  ASSERT_EQ(FirstSlotOfPage(core::g.Config.Cfg[core::kCfgAutoSavePage]), kSlots[kAutoSave]);
  const auto original = Compile(Chapter{});
  Chapter rebuilt_chapter;
  e.edit(rebuilt_chapter);
  const auto rebuilt = Compile(rebuilt_chapter);

  OpenGame(rebuilt);
  const std::array<Counts, kPlaces> runs = RunsFromEachPlace();
  resources::CloseArchives();

  for (const bool old : {false, true}) {
    OpenGame(original);
    const std::array<Counts, kPlaces> saved = SaveEverywhere();
    if (old)
      for (int p = 0; p < kPlaces; ++p) MakeOld(kSlots[static_cast<size_t>(p)], p == kAfterReturn, original);
    resources::CloseArchives();
    OpenGame(rebuilt);
    const char* expected = old ? e.old : e.now;
    for (int p = 0; p < kPlaces; ++p) {
      const std::string label = std::string(old ? "older save at " : "save at ") + kPlaceNames[p];
      NewRun();
      writers::ScriptBuilder elsewhere;
      elsewhere.Op(script::kOpStop);
      ASSERT_EQ(script::LoadSlotFromBytes(0, "PLAY", elsewhere.File(1)), 0);
      script::SetVariable(1, 77);
      bool loaded = false;
      const std::string said = Captured([&] {
        loaded = LoadSave(kSlots[static_cast<size_t>(p)]);
        if (loaded) Play(Never);
      });
      EXPECT_EQ(loaded, expected[p] == 'R') << label << "\n" << said;
      if (loaded) {
        EXPECT_EQ(Counters(), saved[static_cast<size_t>(p)] + runs[static_cast<size_t>(p)])
            << label << "\n" << said;
        continue;
      }
      EXPECT_NE(said.find("changed since this save (rebuilt?): its place there cannot be found "
                          "for certain; left as it is"),
                std::string::npos)
          << label << said;
      EXPECT_EQ(core::g.ConfirmActive, kDialogCannotSave) << label;
      EXPECT_EQ(V(1), 77) << label;
      EXPECT_EQ(script::Script.Slots[0].name, "PLAY") << label;
      CloseSystemDialog();
    }
    resources::CloseArchives();
  }
  script::Commands = commands;
  scene::Screens = hooks;
}

INSTANTIATE_TEST_SUITE_P(
    Edits, RebuiltChapterTest,
    ::testing::Values(
        Edit{"Nothing", [](Chapter&) {}, "RRRRRRR", "RRRRXRR"},
        Edit{"ALineRemovedAbove", [](Chapter& c) { AtEveryTop(c, "!V0=0\n", ""); }, "RRRRRRR",
             "XXXXXXX"},
        Edit{"ACommandAddedAbove", [](Chapter& c) { AtEveryTop(c, "!V0=0\n", "!V0=0\n!V0=1\n"); },
             "RRRRRRR", "XXXXXXX"},
        Edit{"ACommandGrownAbove", [](Chapter& c) { AtEveryTop(c, "!V0=0\n", "!V0=0*1\n"); },
             "RRRRRRR", "XXXXXXX"},
        Edit{"TheSavedLineChanged",
             [](Chapter& c) {
               Replace(c.chap, "!V3=V3+1", "!V3=V3+1*1");
               Replace(c.chap, "<Yes", "<Yes.");
               Replace(c.chap, "!V6=V6+1", "!V6=V6+1*1");
               Replace(c.subb, "!V13=V13+1", "!V13=V13+1*1");
               Replace(c.chap, "!V8=V8+1", "!V8=V8+1*1");
             },
             "XXXXXXX", "RXXRXRX"},
        Edit{"ALineRemovedBelow",
             [](Chapter& c) {
               Replace(c.chap, "!V7=V7+1\n!V0=0\n", "!V7=V7+1\n");
               Replace(c.suba, "!V0=0\n@RETURN", "@RETURN");
               Replace(c.subb, "!V0=0\n@RETURN", "@RETURN");
             },
             "RRRRRRR", "RRRRXRR"},
        Edit{"TheChapterCutShort", [](Chapter& c) { Cut(c.chap, "@CALL SUBA"); }, "RRRXXRR",
             "RRRXXRR"},
        Edit{"ACallersCallReplaced", [](Chapter& c) { Replace(c.suba, "@CALL SUBB", "@CALL SUBX"); },
             "RRRXRRR", "RRRXXRR"},
        // The caller's old return place now follows the new CALL, of the same length.
        Edit{"ACallInsertedBeforeACallersCall",
             [](Chapter& c) { Replace(c.suba, "@CALL SUBB", "@CALL SUBX\n@CALL SUBB"); }, "RRRRRRR",
             "RRRRXRR"},
        // Below the page in the choice: its item ends at the choice's close, which moved.
        Edit{"ALineRemovedInAChoice", [](Chapter& c) { Replace(c.chap, "!V5=V5+1\n", ""); },
             "RRRRRRX", "RRRRXRX"}),
    [](const ::testing::TestParamInfo<Edit>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace screens
