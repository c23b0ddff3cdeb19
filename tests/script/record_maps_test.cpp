// Record maps: where a rebuild moved each record of a script, maps followed through several
// builds, and the block of maps read back exactly or refused with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/byte_reader.h"
#include "resources/archives.h"
#include "script/compiled_format.h"
#include "script/compiler.h"
#include "script/makescr.h"
#include "script/record_maps.h"

namespace script {
namespace {

// A script compiled from `source`, kept whole so that its text can be mapped.
struct Build {
  resources::CompiledScriptImage image;
  explicit Build(const std::string& source) {
    ResetCompiler();
    StartCompilerRun("");
    EXPECT_EQ(CompileScriptText("CH", source), kCompileOk) << source;
    EXPECT_TRUE(resources::ParseCompiledScript(BuildCmpFile(1), image));
    ResetCompiler();
  }
  ScriptText Text() const { return {image.code, image.strings, image.label_names}; }
  // The start of the `n`th record (from 0) whose opcode is `opcode`.
  int32_t Nth(uint8_t opcode, int n) const {
    int32_t found = -1;
    WalkRecords(image.code, [&](int32_t at) {
      if (image.code[static_cast<size_t>(at + kRecordOpcodeOffset)] == opcode && n-- == 0) found = at;
      return found < 0;
    });
    return found;
  }
};

// A caller plays a sound, calls SUBX twice, shows a page and branches: the places a save can
// be made at move with every edit above them and stay with the records they were made before.
TEST(RecordMaps, EachRecordGoesWhereTheSameRecordIsInTheRebuild) {
  const std::string calls = "@CALL SUBX\n@CALL SUBX\nA page\n@CALL KNOCK\n@IF V60=3 @JMP END\n";
  const Build old("@SE SE_A\n" + calls);
  const int32_t first_call = old.Nth(kOpCall, 0), second_call = old.Nth(kOpCall, 1);
  const int32_t page = old.Nth(kOpPageWait, 0), knock = old.Nth(kOpCall, 2);
  struct Case {
    const char* edit;
    std::string source;
    bool first_call, second_call, page, knock;  // whether each is still there
  };
  const Case cases[] = {
      {"nothing", "@SE SE_A\n" + calls, true, true, true, true},
      {"the line above removed", calls, true, true, true, true},
      {"a line added above", "@SE SE_A\n@SE SE_B\n" + calls, true, true, true, true},
      {"a command grown above", "@SE SE_A_LONGER\n" + calls, true, true, true, true},
      {"a page added below", "@SE SE_A\n@CALL SUBX\n@CALL SUBX\nA page\n@CALL KNOCK\nMore\n@IF V60=3 @JMP END\n",
       true, true, true, true},
      {"the second call removed", "@SE SE_A\n@CALL SUBX\nA page\n@CALL KNOCK\n@IF V60=3 @JMP END\n",
       true, false, true, true},
      {"the page's text changed", "@SE SE_A\n@CALL SUBX\n@CALL SUBX\nAnother page\n@CALL KNOCK\n@IF V60=3 @JMP END\n",
       true, true, true, true},
      {"the call after the page changed", "@SE SE_A\n@CALL SUBX\n@CALL SUBX\nA page\n@CALL KNOCKS\n@IF V60=3 @JMP END\n",
       true, true, true, false},
  };
  for (const Case& c : cases) {
    const Build now(c.source);
    RecordMap map{"CH", 1, 2, MapRecords(old.Text(), now.Text())};
    auto expect = [&](const char* what, int32_t place, bool kept, int32_t there) {
      EXPECT_EQ(map.PlaceOf(place), kept ? there : -1) << c.edit << ": " << what;
    };
    expect("first call", first_call, c.first_call, now.Nth(kOpCall, 0));
    expect("second call", second_call, c.second_call, now.Nth(kOpCall, 1));
    expect("page", page, c.page, now.Nth(kOpPageWait, 0));
    expect("knock", knock, c.knock, now.Nth(kOpCall, c.second_call ? 2 : 1));
    // A return place follows the CALL it came after, the first call's never the second's.
    const int32_t after_first = old.Nth(kOpCall, 1);  // the first call ends where the second starts
    const int32_t call = map.RecordEndingAt(after_first);
    EXPECT_EQ(call, c.first_call ? now.Nth(kOpCall, 0) : -1) << c.edit;
  }
}

// A comment or blank line removed right at a place leaves the place before the record after
// it; the records a map does not list (inside a record) go nowhere.
TEST(RecordMaps, ARemovedLineThatDoesNothingLeavesThePlaceToTheNextRecord) {
  const Build old("!V1=1\n;note\n\n!V2=2\n");
  const Build now("!V1=1\n!V2=2\n");
  const RecordMap map{"CH", 1, 2, MapRecords(old.Text(), now.Text())};
  EXPECT_EQ(map.PlaceOf(old.Nth(kOpComment, 0)), now.Nth(kOpExpressionStatement, 1));
  EXPECT_EQ(map.PlaceOf(old.Nth(kOpBlankLine, 0)), now.Nth(kOpExpressionStatement, 1));
  EXPECT_EQ(map.PlaceOf(old.Nth(kOpComment, 0) + 1), -1);
  EXPECT_EQ(map.RecordEndingAt(0), -1);
}

// Three rebuilds in a row: the map of the first build followed through the later ones leads
// where a map made straight from the first to the last leads, and a record removed on the way
// stays gone, even when a later build brings a like one back.
TEST(RecordMaps, MapsFollowedThroughSeveralBuildsLeadWhereTheLastBuildHasTheRecord) {
  const Build b1("!V1=1\nFirst\n!V2=2\nSecond\n!V3=3\n");
  const Build b2("!V0=0\n!V1=1\nFirst\n!V2=2\nSecond\n!V3=3\n");
  const Build b3("!V0=0\n!V1=1\nFirst\nSecond\n!V3=3\n");
  const Build b4("!V0=0\n!V0=0\n!V1=1\nFirst\n!V2=2\nSecond\n!V3=3\n");
  const auto m12 = MapRecords(b1.Text(), b2.Text());
  const auto m23 = MapRecords(b2.Text(), b3.Text());
  const auto m34 = MapRecords(b3.Text(), b4.Text());
  const RecordMap followed{"CH", 1, 4, FollowMoves(FollowMoves(m12, m23), m34)};
  const RecordMap straight{"CH", 1, 4, MapRecords(b1.Text(), b4.Text())};
  for (const int32_t place : {b1.Nth(kOpPageWait, 0), b1.Nth(kOpPageWait, 1),
                              b1.Nth(kOpExpressionStatement, 2)})
    EXPECT_EQ(followed.PlaceOf(place), straight.PlaceOf(place)) << place;
  EXPECT_EQ(followed.PlaceOf(b1.Nth(kOpExpressionStatement, 1)), -1);
  EXPECT_EQ(straight.PlaceOf(b1.Nth(kOpExpressionStatement, 1)), b4.Nth(kOpExpressionStatement, 3));
}

// What a rebuild writes: a map for each changed script, the carried maps followed on, nothing
// for an unchanged script but what it had, nothing back to the code the archive holds.
TEST(RecordMaps, ARebuildCarriesTheMapsOfEveryEarlierBuildOnToTheNewCode) {
  const Build a1("!V1=1\nA page\n"), a2("!V0=0\n!V1=1\nA page\n"), a3("!V1=1\nA page\n");
  const Build same("!V9=9\n");
  auto builds = [&](const Build& a) {
    return std::vector<ScriptBuild>{{"A", a.Text()}, {"SAME", same.Text()}};
  };
  const std::vector<RecordMap> first = MapsForRebuild(builds(a1), {}, builds(a2));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].script, "A");
  EXPECT_EQ(first[0].from_print, CodePrint(a1.image.code));
  EXPECT_EQ(first[0].to_print, CodePrint(a2.image.code));
  EXPECT_EQ(MapsForRebuild(builds(a2), first, builds(a2)), first);  // nothing changed
  // Back to the first code: only the map from the second build is needed.
  const std::vector<RecordMap> back = MapsForRebuild(builds(a2), first, builds(a3));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].from_print, CodePrint(a2.image.code));
  // A script no longer built loses its maps.
  EXPECT_TRUE(MapsForRebuild(builds(a1), first, std::vector<ScriptBuild>{{"SAME", same.Text()}}).empty());
}

// The block reads back exactly as written; anything else is refused with a reason and no map.
TEST(RecordMaps, TheBlockReadsBackOrIsRefusedWithAReason) {
  const std::vector<RecordMap> maps = {{"CH", 0x123456, 0x654321, {{0, 0}, {6, 12}, {10, kRecordGone}, {14, 16}}},
                                       {"SUB", 1, 2, {{0, 4}}}};
  std::vector<uint8_t> block;
  AppendRecordMaps(maps, block);
  std::vector<RecordMap> read;
  std::string why;
  ASSERT_TRUE(ReadRecordMaps(block, read, why)) << why;
  EXPECT_EQ(read, maps);
  EXPECT_TRUE(ReadRecordMaps({}, read, why));
  EXPECT_TRUE(read.empty());
  EXPECT_EQ(FindRecordMap(maps, "sub", 1), &maps[1]);
  EXPECT_EQ(FindRecordMap(maps, "SUB", 2), nullptr);

  struct Bad {
    const char* what;
    size_t at;      // the byte changed (past the end: the block cut there)
    uint8_t value;
    const char* why;
  };
  const Bad bad[] = {
      {"not maps", 0, 'X', "no record maps"},
      {"another version", 4, 2, "version 2"},
      {"too many maps", 8, 0xFF, "claim"},
      {"cut short", block.size() - 1, 0, "ends before its moves"},
      {"a name of no bytes", 12, 0, "names no script"},
      {"a print too wide", 18, 0x01, "no code prints"},
      {"moves out of order", 29, 0, "outside its code"},
  };
  for (const Bad& b : bad) {
    std::vector<uint8_t> bytes = block;
    if (std::string(b.what) == "cut short") bytes.resize(b.at);
    else bytes[b.at] = b.value;
    EXPECT_FALSE(ReadRecordMaps(bytes, read, why)) << b.what;
    EXPECT_NE(why.find(b.why), std::string::npos) << b.what << ": " << why;
    EXPECT_TRUE(read.empty()) << b.what;
  }
  std::vector<uint8_t> longer = block;
  longer.push_back(0);
  EXPECT_FALSE(ReadRecordMaps(longer, read, why));
  std::vector<uint8_t> twice;
  AppendRecordMaps(std::vector<RecordMap>{maps[1], maps[1]}, twice);
  EXPECT_FALSE(ReadRecordMaps(twice, read, why));
  EXPECT_NE(why.find("same code"), std::string::npos) << why;
}

}  // namespace
}  // namespace script
