// A save made before the scripts were rebuilt with kyve-make goes on exactly where it was
// made, or is refused and told with the game untouched: every edit a game maker makes against
// every place a save is made at, the rebuilds made by kyve-make's own steps so that the record
// maps under test are the ones it writes; for saves of this engine and for saves of an engine
// before the code marks, which marked only the source line of each caller's CALL.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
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
#include "script/script_places.h"
#include "script/script_slots.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "writers/engine_archive_writer.h"
#include "writers/script_builder.h"

namespace screens {
namespace {

using namespace save_testing;

// The chapter and its calls. Each counter V1-V13 counts the runs of its line; the V0 lines and
// @TITLE do nothing that is counted and are what the edits add, grow and remove. The @TITLE
// line is as long as a @CALL, so that removing it moves the second call of SUBA to where the
// first one was.
struct Chapter {
  std::string chap =
      "!V0=0\n!V1=V1+1\nFirst page\n!V2=V2+1\nSecond page\n"
      "@CALL KNOCK\n@CALL KNOCK\n@CALL KNOCK\n"
      "@SELECT\n{\n<Yes\n!V4=V4+1\nYes page\n!V8=V8+1\n<No\n!V5=V5+1\n}\n"
      "@TITLE T\n@CALL SUBA\n@CALL SUBA\n!V6=V6+1\nLast page\n!V7=V7+1\n!V0=0\n";
  std::string suba = ";the call\n!V0=0\n!V10=V10+1\n@CALL SUBB\n!V11=V11+1\n!V0=0\n@RETURN\n";
  std::string subb = "!V0=0\n!V12=V12+1\nIn the call\n!V13=V13+1\n!V0=0\n@RETURN\n";
  std::string knock = "!V9=V9+1\n@RETURN\n";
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

void AtEveryTop(Chapter& c, const std::string& from, const std::string& to) {
  for (std::string* s : {&c.chap, &c.suba, &c.subb}) Replace(*s, from, to);
}

using ChapterEdit = std::function<void(Chapter&)>;

// How the game maker rebuilt the scripts (one build after each edit, in order), and what
// becomes of a save made at each place (in the order of Place): 'R' resumed right, 'X' refused
// and told; for saves of this engine and for older ones. Older saves keep the rule they had:
// where it cannot tell their place from the one an edit moved there ('-', and "" for a whole
// edit), they are not run.
struct Edit {
  const char* name;
  std::vector<ChapterEdit> builds;
  const char* now;
  const char* old;
};
void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }

// The places a save is made at, in the order of the expectations.
enum Place : int {
  kPage, kChoiceShown, kAutoSave, kTwoCallsDeep, kAfterReturn, kAfterLoad, kInAChoice, kPlaces
};
constexpr const char* kPlaceNames[] = {"a page",         "a choice shown", "the auto save",
                                       "two calls deep", "after a RETURN", "after a load",
                                       "a page in a choice"};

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

using Counts = std::array<int32_t, 16>;
// The counters V1 to V15.
Counts Counters() {
  Counts v{};
  for (int n = 1; n < 16; ++n) v[static_cast<size_t>(n)] = V(n);
  return v;
}
Counts operator+(Counts a, const Counts& b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] += b[i];
  return a;
}
Counts operator-(Counts a, const Counts& b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] -= b[i];
  return a;
}

// Where the S bank's engine variable `n` lies in a slot file: the bank ends the file.
size_t SAt(const std::vector<uint8_t>& file, int n) { return file.size() - 4000 + 4 * static_cast<size_t>(n); }

// Where each place is reached in a play of the chapter: the second page, the choice, the page
// of SUBB in the first call of SUBA, the first return from SUBA and the page of the first item.
bool PlaceReached(int place) {
  switch (place) {
    case kPage: case kAfterLoad: return AtPage() && V(2) == 1 && V(9) == 0;
    case kChoiceShown: case kAutoSave: return core::g.GameMode == core::kModeChoices;
    case kTwoCallsDeep: return AtPage() && V(12) == 1 && V(13) == 0;
    case kInAChoice: return AtPage() && V(4) == 1 && V(8) == 0;
    default: return script::Script.Slots[0].name == "CHAP" && V(11) == 1;
  }
}

class RebuiltChapterTest : public SaveFilesTest, public ::testing::WithParamInterface<Edit> {
 protected:
  // The chapter built by kyve-make's own steps, as `kyve-make --all --list` runs them: every
  // source listed, compiled and packed over the archive of the build before, whose record maps
  // the new archive carries on.
  void Build(const Chapter& c) {
    const std::string src = dir_.Sub("src"), game = dir_.Sub("game");
    std::filesystem::create_directories(src);
    std::filesystem::create_directories(game);
    std::vector<std::string> paths;
    const std::pair<const char*, const std::string*> sources[] = {
        {"CHAP", &c.chap}, {"SUBA", &c.suba}, {"SUBB", &c.subb}, {"KNOCK", &c.knock}};
    const std::string defs = ";no macros\n";
    for (const auto& [name, text] : sources) {
      paths.push_back(src + "/" + name + ".S");
      std::ofstream(paths.back(), std::ios::binary) << *text;
    }
    paths.push_back(src + "/_DEF.S");
    std::ofstream(paths.back(), std::ios::binary) << defs;
    script::ResetCompiler();
    ASSERT_TRUE(script::ListScriptSources(paths).empty());
    script::CompileAllScripts(3);
    ASSERT_EQ(script::Compiler.error_count, 0);
    ASSERT_EQ(script::PackScriptArchive(game), 0);
    // An edit that changes a script's line count is told to move later read marks; that is
    // the one warning these rebuilds are meant to give.
    for (const script::CompileErrorEntry& e : script::Compiler.errors) {
      if (!e.warning || e.text.find("the read marks of") == std::string::npos)
        ADD_FAILURE() << e.script << ": " << e.text;
    }
    script::ResetCompiler();
    ASSERT_TRUE(writers::WriteEngineArchive(game + "/kv_gra.kyv", writers::kKindPicture, {}));
  }
  void Open() {
    resources::CloseArchives();
    ASSERT_EQ(resources::OpenArchivesIn(dir_.Sub("game"), ""), 0);
  }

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
    for (const int p : {kPage, kChoiceShown, kInAChoice, kTwoCallsDeep, kAfterReturn}) {
      Play([p] { return PlaceReached(p); });
      EXPECT_TRUE(WriteSave(kSlots[p])) << kPlaceNames[p];
      saved[static_cast<size_t>(p)] = Counters();
    }
    scene::Screens.AutoSave = [] {};
    EXPECT_EQ(saved[kTwoCallsDeep][6], 0);
    saved[kAutoSave] = saved[kChoiceShown];
    EXPECT_TRUE(LoadSave(kSlots[kPage]));
    EXPECT_TRUE(WriteSave(kSlots[kAfterLoad]));
    saved[kAfterLoad] = Counters();
    return saved;
  }

  // The save of `slot` as an engine before the code marks wrote it, into `old_slot`: in
  // S810-S819 the source line of each caller's CALL, tagged, and nothing else; right after a
  // RETURN, the place and line of the RETURN it had run, in the script it returned from.
  void MakeOld(int slot, int old_slot, bool after_return) {
    std::vector<uint8_t> file = ReadFile(SaveFilePath(slot));
    ASSERT_FALSE(file.empty());
    SlotSave save;
    ASSERT_TRUE(ParseSlotSave(file, kThumbW, kThumbH, save));
    const int32_t depth = save.banks->S[script::kSCallDepth];
    for (int i = 0; i < 10; ++i) {
      uint32_t mark = 0;
      if (i < depth) {
        resources::CompiledScriptImage caller;
        ASSERT_EQ(resources::LoadScriptFromArchive(save.text.strings[kTextCallers + i], 1, caller), 0);
        const int32_t call = script::RecordBefore(caller.code, save.banks->S[script::kSReturnPcs + i]);
        mark = 0x4B430000u | static_cast<uint32_t>(script::RecordLine(caller.code, call));
      }
      platform::PutU32At(file, SAt(file, 810 + i), mark);
    }
    if (after_return) {
      resources::CompiledScriptImage suba;
      ASSERT_EQ(resources::LoadScriptFromArchive("SUBA", 1, suba), 0);
      size_t ret = 0;
      while (suba.code[ret + script::kRecordOpcodeOffset] != script::kOpReturn)
        ret += script::kRecordHeaderSize + suba.code[ret + script::kRecordLengthOffset];
      platform::PutU32At(file, SAt(file, script::kSResumePosition), static_cast<uint32_t>(ret));
      platform::PutU32At(file, SAt(file, script::kSSourceLine),
                         static_cast<uint32_t>(suba.code[ret] | (suba.code[ret + 1] << 8)));
    }
    ASSERT_TRUE(platform::WriteFileAtomically(SaveFilePath(old_slot), file));
  }

  static constexpr std::array<int, kPlaces> kSlots{1, 2, 49, 3, 4, 5, 6};  // 49: the automatic page
  static constexpr std::array<int, kPlaces> kOldSlots{11, 12, 13, 14, 15, 16, 17};
};

// Loads the save of every place into a game in play elsewhere. Resumed, the story ends with
// every counter at what ran before the save plus what a play of the rebuilt chapter runs from
// that place on: nothing before the place ran again, nothing after it was skipped. Refused,
// the game in play is as it was and the player and stderr are told which script changed.
TEST_P(RebuiltChapterTest, ASaveGoesOnWhereKyveMakeMovedItsPlaceOrIsRefused) {
  const Edit& e = GetParam();
  const script::CommandTable commands = script::Commands;
  const scene::ScreenHooks hooks = scene::Screens;
  scene::RegisterChoiceCommands(script::Commands);
  scene::Screens.AutoSave = [] {};
  ASSERT_EQ(FirstSlotOfPage(core::g.Config.Cfg[core::kCfgAutoSavePage]), kSlots[kAutoSave]);

  Chapter chapter;
  Build(chapter);
  Open();
  const std::array<Counts, kPlaces> saved = SaveEverywhere();
  for (int p = 0; p < kPlaces; ++p)
    MakeOld(kSlots[static_cast<size_t>(p)], kOldSlots[static_cast<size_t>(p)], p == kAfterReturn);
  resources::CloseArchives();
  for (const ChapterEdit& edit : e.builds) {
    edit(chapter);
    Build(chapter);
  }
  Open();
  const std::array<Counts, kPlaces> runs = RunsFromEachPlace();

  for (const bool old : {false, true}) {
    const char* expected = old ? e.old : e.now;
    if (*expected == '\0') continue;
    for (int p = 0; p < kPlaces; ++p) {
      if (expected[p] == '-') continue;
      const std::string label = std::string(old ? "older save at " : "save at ") + kPlaceNames[p];
      NewRun();
      writers::ScriptBuilder elsewhere;
      elsewhere.Op(script::kOpStop);
      ASSERT_EQ(script::LoadSlotFromBytes(0, "PLAY", elsewhere.File(1)), 0);
      script::SetVariable(1, 77);
      bool loaded = false;
      const int slot = (old ? kOldSlots : kSlots)[static_cast<size_t>(p)];
      const std::string said = Captured([&] {
        loaded = LoadSave(slot);
        if (loaded) Play(Never);
      });
      EXPECT_EQ(loaded, expected[p] == 'R') << label << "\n" << said;
      if (loaded) {
        EXPECT_EQ(Counters(), saved[static_cast<size_t>(p)] + runs[static_cast<size_t>(p)])
            << label << "\n" << said;
        continue;
      }
      EXPECT_NE(said.find("changed since this save (rebuilt?): "), std::string::npos)
          << label << said;
      EXPECT_EQ(core::g.ConfirmActive, kDialogCannotSave) << label;
      EXPECT_EQ(V(1), 77) << label;
      EXPECT_EQ(script::Script.Slots[0].name, "PLAY") << label;
      CloseSystemDialog();
    }
  }
  resources::CloseArchives();
  script::Commands = commands;
  scene::Screens = hooks;
}

void AddAtTop(Chapter& c) { AtEveryTop(c, "!V0=0\n", "!V0=0\n!V0=1\n"); }
void RemoveTitle(Chapter& c) { Replace(c.chap, "@TITLE T\n", ""); }
// The saved page again after the first knock: a page with the same text and the same calls
// around it.
void AddKnockPage(Chapter& c) { Replace(c.chap, "@CALL KNOCK\n", "@CALL KNOCK\nSecond page\n"); }

INSTANTIATE_TEST_SUITE_P(
    Edits, RebuiltChapterTest,
    ::testing::Values(
        Edit{"Nothing", {[](Chapter&) {}}, "RRRRRRR", "RRRRXRR"},
        // Older saves: the line at their offset is the line they saved, moved up with the code.
        Edit{"ALineRemovedAbove", {[](Chapter& c) { AtEveryTop(c, "!V0=0\n", ""); }},
             "RRRRRRR", "-XXX--X"},
        Edit{"ALineAddedAbove", {AddAtTop}, "RRRRRRR", "XXXXXXX"},
        Edit{"ACommandGrownAbove", {[](Chapter& c) { AtEveryTop(c, "!V0=0\n", "!V0=0*1\n"); }},
             "RRRRRRR", "XXXXXXX"},
        // A page just below each place: the knocks after the page, the line after the page of
        // the call and a line between the two calls of SUBA.
        Edit{"ALineAddedBelow",
             {[](Chapter& c) {
               AddKnockPage(c);
               Replace(c.subb, "In the call\n", "In the call\nMore\n");
               Replace(c.chap, "@CALL SUBA\n@CALL SUBA\n", "@CALL SUBA\n!V0=1\n@CALL SUBA\n");
             }},
             "RRRRRRR", ""},
        // At the save: the pages saved at reworded (the code stays the same), or removed.
        Edit{"TheSavedPagesReworded",
             {[](Chapter& c) {
               Replace(c.chap, "Second page", "Second page, reworded");
               Replace(c.subb, "In the call", "In the call, reworded");
             }},
             "RRRRRRR", "RRRRXRR"},
        Edit{"TheSavedPagesRemoved",
             {[](Chapter& c) {
               Replace(c.chap, "Second page\n", "");
               Replace(c.subb, "In the call\n", "");
             }},
             "XRRXRXR", ""},
        Edit{"TheChoiceSavedAtChanged",
             {[](Chapter& c) { Replace(c.chap, "!V5=V5+1\n}", "!V5=V5+1\n<Maybe\n!V3=V3+1\n}"); }},
             "RXXRRRR", ""},
        // Two calls of one script after a line as long as a call, removed or one added.
        // Older saves: the second call now stands where the first did, on the line it marked.
        Edit{"TwoCallsALineRemovedAbove", {RemoveTitle}, "RRRRRRR", "RRR-XRR"},
        Edit{"TwoCallsALineAddedAbove",
             {[](Chapter& c) { Replace(c.chap, "@TITLE T\n", "@TITLE T\n@TITLE U\n"); }},
             "RRRRRRR", "RRRXXRR"},
        Edit{"ACallersLinesFarFromTheSave",
             {[](Chapter& c) {
               Replace(c.chap, "!V1=V1+1", "!V1=V1+1*1");
               Replace(c.chap, "!V7=V7+1", "!V7=V7+1*1");
             }},
             "RRRRRRR", "XXXXXXX"},
        Edit{"TheChapterCutShort", {[](Chapter& c) { Cut(c.chap, "@CALL SUBA"); }},
             "RRRXXRR", "RRRXXRR"},
        // A block put around the page in the choice: its choice now ends at another close.
        Edit{"TheBracesAroundAPageInAChoiceChanged",
             {[](Chapter& c) { Replace(c.chap, "Yes page\n", "{\nYes page\n}\n"); }},
             "RRRRRRX", ""},
        Edit{"ThreeRebuildsInARow", {AddAtTop, RemoveTitle, AddKnockPage}, "RRRRRRR", "XXXXXXX"}),
    [](const ::testing::TestParamInfo<Edit>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace screens
