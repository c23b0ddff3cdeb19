// Script compiler: source lines in, compiled bytes out, with the expected bytes worked out by
// hand from the record layouts; the limits and the faults the compiler guards against.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "script/compiled_format.h"
#include "script/compiler.h"

namespace script {
namespace {

std::string ToHex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char buf[4];
  for (uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    out += buf;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

class CompileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_modes_ = {Compiler.MessageWaitMode, Compiler.SpeakerBracketMode};
    saved_names_ = Compiler.Names;
    Restart("");
  }
  // The modes and names outlive ResetCompiler, as the game description's do: the next test
  // gets its own.
  void TearDown() override {
    Compiler.MessageWaitMode = saved_modes_.first;
    Compiler.SpeakerBracketMode = saved_modes_.second;
    Compiler.Names = saved_names_;
  }

  void Restart(std::string_view def_source, int wait_mode = core::kMessageWaitEveryLine,
               int bracket_mode = core::kBracketsPlain) {
    ResetCompiler();
    Compiler.MessageWaitMode = wait_mode;
    Compiler.SpeakerBracketMode = bracket_mode;
    StartCompilerRun(def_source);
  }

  // Compiles and returns the code as hex.
  std::string Compile(std::string_view source, int expected_result = kCompileOk) {
    EXPECT_EQ(CompileScriptText("TEST", source), expected_result);
    return Code();
  }
  std::string Code() const {
    const auto& buffer = Compiler.CodeBuffer;
    return ToHex(std::vector<uint8_t>(buffer.begin(), buffer.begin() + Compiler.WritePosition));
  }
  // Tokens of one expression on their own.
  std::string Expression(std::string_view text) {
    Compiler.WritePosition = 0;
    CompileExpression(text);
    return Code();
  }
  std::vector<std::string> Pool() const { return Compiler.StringPool.items; }
  bool HasError(std::string_view text) const {
    for (const auto& e : Compiler.errors) {
      if (e.text.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::pair<int32_t, int32_t> saved_modes_;
  std::array<AnsiString, core::kNameMarkerCount> saved_names_;
};

TEST_F(CompileTest, EmptyScriptsEndWithTheAppendedEnd) {
  EXPECT_EQ(Compile(""), "00 00 01 1F 00");
  EXPECT_EQ(Compiler.source_line_count, 0);
  EXPECT_EQ(Compile("\r\n"), "00 00 01 03 01 00 01 1F 00");
  EXPECT_EQ(Compiler.source_line_count, 1);
}

TEST_F(CompileTest, MessagesGetAPageWaitWithTheNextLinesNumber) {
  EXPECT_EQ(Compile("Hello\nworld"), "00 00 03 01 00 00 01 00 01 04 01 00 03 01 01 00 02 00 01 04 "
                                     "02 00 01 1F 00");
  EXPECT_EQ(Pool(), (std::vector<std::string>{"Hello", "world"}));

  // A message ending in '\' or a full-width yen sign waits for nothing.
  EXPECT_EQ(Compile("Hi\\\n="), "00 00 03 01 00 00 01 00 01 05 02 00 01 1F 00");
  EXPECT_EQ(Pool(), std::vector<std::string>{"Hi"});
  EXPECT_EQ(Compile("Hi\x81\x8F\n="), "00 00 03 01 00 00 01 00 01 05 02 00 01 1F 00");
  // ...but a double-byte character whose second byte is '\' is text ("ソ").
  EXPECT_EQ(Compile("\x83\x5C\n="),
            "00 00 03 01 00 00 01 00 01 04 01 00 01 05 02 00 01 1F 00");
  EXPECT_EQ(Pool(), std::vector<std::string>{"\x83\x5C"});

  // Equal texts without regard to case share the entry spelled first.
  Compile("Abc\\\naBC\\");
  EXPECT_EQ(Pool(), std::vector<std::string>{"Abc"});
}

TEST_F(CompileTest, MessageWaitModes) {
  // Mode 1: a no-operation instead of the page wait.
  Restart("", core::kMessageWaitEveryPage);
  EXPECT_EQ(Compile("Hi\n="), "00 00 03 01 00 00 01 00 01 00 01 00 01 05 02 00 01 1F 00");
  // Mode 2: an empty line after a message is the page wait.
  Restart("", core::kMessageWaitPageOrEmptyLine);
  EXPECT_EQ(Compile("Hi\n\n="), "00 00 03 01 00 00 01 00 01 00 01 00 01 04 "
                                "02 00 01 05 03 00 01 1F 00");
}

TEST_F(CompileTest, SelectTurnsThePageWaitBeforeItOff) {
  std::string direct = Compile("Hi\n@SELECT\n{\n}");
  EXPECT_TRUE(direct.starts_with("00 00 03 01 00 00 01 00 01 00 01 00")) << direct;
  // With an empty line between, the empty line's record is the one turned off.
  std::string spaced = Compile("Hi\n\n@SELECT\n{\n}");
  EXPECT_TRUE(spaced.starts_with("00 00 03 01 00 00 01 00 01 04 01 00 01 00 02 00 06 21")) << spaced;
}

TEST_F(CompileTest, LineKinds) {
  struct Case {
    const char* line;
    const char* record;  // the line's record (line 0), without the appended END
  };
  const Case cases[] = {
      {"// note", "00 00 01 03"},
      {"; note", "00 00 03 02 00 00"},
      {"/ note", "00 00 03 02 00 00"},
      {">\x81\x90\x82\x52", "00 00 02 0C 03"},
      {">$4", "00 00 03 0D 00 00"},
      {"=", "00 00 01 05"},
      {"\\", "00 00 01 04"},
      {":start", "00 00 02 07 00"},
      {">$1", "00 00 02 0C 01"},
      {">\x81\x90\x82\x51", "00 00 02 0C 02"},
      {">Taro", "00 00 03 0D 00 00"},
      {"!V1=V2+3", "00 00 0A 06 00 01 F5 00 02 EE EB 03 FF"},
      {"<No", "00 00 09 0A 00 00 00 00 F5 00 00 FF"},
      {"<()No", "00 00 04 0A 00 00 FF"},
      {"<(V1=1)", "00 00 09 0A FF FF 00 01 F5 EB 01 FF"},
      {"\x81\x9CNo", "00 00 09 0A 00 00 00 00 F5 00 00 FF"},
      {"  \t=", "00 00 01 05"},
      {"@STOP", "00 00 01 20"},
      {"@Nonsense x", "00 00 03 0E 00 00"},
  };
  for (const Case& c : cases) {
    std::string code = Compile(c.line);
    EXPECT_EQ(code.substr(0, std::string(c.record).size()), c.record) << c.line;
  }
  Compile("; note");
  EXPECT_EQ(Pool(), std::vector<std::string>{"; NOTE"});
  Compile(">Taro");
  EXPECT_EQ(Pool(), std::vector<std::string>{"TARO"});
  Compile("@Nonsense x");
  EXPECT_EQ(Pool(), std::vector<std::string>{"Nonsense x"});
  EXPECT_TRUE(HasError("Syntax: NONSENSE X"));
  // A message keeps the blank before a ";;" comment.
  Compile("Hi ;; note\\");
  EXPECT_EQ(Pool(), std::vector<std::string>{"Hi "});
}

TEST_F(CompileTest, SpeakerBrackets) {
  const char* line = "\x81\x79Taro\x81\x7AHello";  // 【Taro】Hello
  Restart("", core::kMessageWaitEveryLine, core::kBracketsSpeaker);
  EXPECT_EQ(Compile(line).substr(0, 17), "00 00 03 0D 00 00");
  EXPECT_EQ(Pool(), std::vector<std::string>{"TARO"});
  // Without a closing bracket the whole rest is the name.
  Compile("\x81\x79Hanako");
  EXPECT_EQ(Pool(), std::vector<std::string>{"HANAKO"});
  // Mode 2: the whole line, brackets and text, is the speaker text.
  Restart("", core::kMessageWaitEveryLine, core::kBracketsWholeLine);
  EXPECT_EQ(Compile(line).substr(0, 17), "00 00 03 0D 00 00");
  EXPECT_EQ(Pool(), std::vector<std::string>{"\x81\x79TARO\x81\x7AHELLO"});
  Restart("", core::kMessageWaitEveryLine, core::kBracketsPlain);
  EXPECT_EQ(Compile(line).substr(0, 17), "00 00 03 01 00 00");
}

TEST_F(CompileTest, Macros) {
  Restart("first line is skipped\n#HERO Taro\n#N 5\nplain lines are ignored");
  Compile("#HERO says\\\n!V1=#N\n#LOC 7\n!V2=#LOC");
  EXPECT_EQ(Pool()[0], "Taro says");
  EXPECT_EQ(Code(), "00 00 03 01 00 00 " "01 00 07 06 00 01 F5 EB 05 FF "
                    "02 00 03 02 01 00 " "03 00 07 06 00 02 F5 EB 07 FF 04 00 01 1F 00");
  EXPECT_EQ(Pool()[1], "#LOC 7");

  // Defining a name again defines nothing: its own name is replaced first ("7 9" is text).
  Compile("#LOC 7\n#LOC 9\\\n!V1=#LOC");
  EXPECT_EQ(Pool(), (std::vector<std::string>{"#LOC 7", "7 9"}));
  EXPECT_EQ(Code().substr(18, 44), "01 00 03 01 01 00 02 00 07 06 00 01 F5 EB 07");

  // Definition order decides: a name brought in by an earlier macro is replaced by a later
  // one, never by an earlier one; a name defined twice replaces two occurrences.
  Restart("defs\n#C z\n#A #B\n#B x\n#A y\n#D #C");
  Compile("#A #A #D\\");
  EXPECT_EQ(Pool()[0], "x y #C");
}

TEST_F(CompileTest, ChoiceTable) {
  const char* source =
      "@SELECT V5\n"
      "{\n"
      "<(V1=1)Yes\n"
      "  <No\n"  // indented with blanks: still an item
      "}\n";
  EXPECT_EQ(Compile(source),
            "00 00 0A 21 05 00 02 14 00 20 00 2C 00 "
            "01 00 04 08 00 33 00 "
            "02 00 09 0A 00 00 00 01 F5 EB 01 FF "
            "03 00 09 0A 01 00 00 00 F5 00 00 FF "
            "04 00 04 09 00 14 00 "
            "05 00 01 1F 00");
  EXPECT_TRUE(Compiler.errors.empty());
  // Without a '{' the header has no items and ends at the next non-empty line; the header is
  // reported on its own line, since its items would run as stray records.
  EXPECT_EQ(Compile("@SWITCH\n\n="), "00 00 04 2A 00 0B 00 01 00 01 03 02 00 01 05 "
                                     "03 00 01 1F 00");
  EXPECT_EQ(Compile("@CLICKMAP map1\n="), "00 00 06 22 00 00 00 09 00 01 00 01 05 "
                                          "02 00 01 1F 00");
  EXPECT_EQ(Pool(), std::vector<std::string>{"MAP1"});
  ASSERT_EQ(Compiler.errors.size(), 2u);
  Compiler.errors.clear();
  Compiler.error_count = 0;
  Compile("Hi\n@SELECT\n<yes\n\tA\n<no\n\tB");
  ASSERT_EQ(Compiler.error_count, 1);
  EXPECT_EQ(Compiler.errors[0].text, kErrChoiceWithoutBlock);
  EXPECT_EQ(Compiler.errors[0].line, 1);  // the header's, counted from 0
  // Its items, listed by no header, are warned about each.
  ASSERT_EQ(Compiler.errors.size(), 3u);
  EXPECT_EQ(Compiler.errors[1].line, 2);
  EXPECT_EQ(Compiler.errors[2].line, 4);
  // Its block may come after empty lines or be indented with tabs; a header on the last line
  // has none.
  Compiler.errors.clear();
  Compile("@SELECT\n\n\t{\n<a\n}");
  EXPECT_TRUE(Compiler.errors.empty());
  Compile("Hi\n@SELECT");
  EXPECT_TRUE(HasError(kErrChoiceWithoutBlock));
}

TEST_F(CompileTest, ItemScanSeesLinesAsTheCompilerDoes) {
  // Blanks after a tab make a text line, not an item: the table names only the real item.
  EXPECT_EQ(Compile("@SWITCH\n{\n\t <a\n<b\n}"),
            "00 00 06 2A 01 1A 00 26 00 "
            "01 00 04 08 00 2D 00 "
            "02 00 03 01 00 00 "
            "03 00 01 04 "
            "03 00 09 0A 01 00 00 00 F5 00 00 FF "
            "04 00 04 09 00 10 00 "
            "05 00 01 1F 00");
  EXPECT_EQ(Pool(), (std::vector<std::string>{" <a", "b"}));
  // Tab-indented items and braces are items and braces.
  EXPECT_EQ(Compile("@SWITCH\n\t{\n\t\t<a\n\t}").substr(0, 26), "00 00 06 2A 01 10 00 1C 00");
}

TEST_F(CompileTest, BlockKindsAreUsedOnce) {
  EXPECT_EQ(Compile("@LOOP V1<3\n{\n}\n{\n}"),
            "00 00 07 29 00 01 F9 EB 03 FF "
            "01 00 04 08 02 18 00 "
            "02 00 04 09 02 00 00 "
            "03 00 04 08 00 26 00 "
            "04 00 04 09 00 1F 00 "
            "05 00 01 1F 00");
  // Nor do they carry over from the previous script.
  Compile("@IF V1=1");
  EXPECT_EQ(Compile("{\n}"), "00 00 04 08 00 0E 00 01 00 04 09 00 07 00 02 00 01 1F 00");
}

TEST_F(CompileTest, BlockErrors) {
  Compile("}");
  EXPECT_TRUE(HasError(kErrBlockMismatch));
  EXPECT_EQ(Code().substr(0, 11), "00 00 01 00");
  std::string ten(10, '{');
  std::string source;
  for (int i = 0; i < 10; ++i) source += "{\n";
  for (int i = 0; i < 10; ++i) source += "}\n";
  Compiler.errors.clear();
  Compile(source);
  EXPECT_TRUE(HasError(kErrBlockTooDeep));
  // Nine blocks open; the tenth '{' is a no-operation, so the tenth '}' finds none open.
  EXPECT_EQ(Code().substr(9 * 7 * 3, 11), "09 00 01 00");
  EXPECT_EQ(Code().substr((9 * 7 + 4 + 9 * 7) * 3, 11), "13 00 01 00");
  EXPECT_EQ(Compiler.errors.size(), 2u);
  // An unclosed block leaves its end offset unwritten: refused.
  Compile("{\n=", kCompileRefused);
}

TEST_F(CompileTest, Labels) {
  Compile(":a\n:b\n:A");
  EXPECT_EQ(Code(), "00 00 02 07 00 01 00 02 07 01 02 00 02 07 00 03 00 01 1F 00");
  EXPECT_EQ(Compiler.LabelNames.items, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Compiler.LabelOffsets[0], 5);
  EXPECT_EQ(Compiler.LabelOffsets[1], 10);
  EXPECT_TRUE(HasError(kErrDuplicateLabel));

  std::string many;
  for (int i = 0; i < 257; ++i) many += ":L" + std::to_string(i) + "\n";
  Compile(many, kCompileRefused);
  EXPECT_TRUE(HasError(kErrTooManyLabels));
  EXPECT_EQ(Compiler.LabelNames.Count(), 256);
}

TEST_F(CompileTest, DataScripts) {
  Compile("#RULE_ETC\nab\tc;;x\n;skip\n\nd//e");
  EXPECT_EQ(Code(), "00");
  EXPECT_EQ(Pool(), (std::vector<std::string>{"#RULE_ETC", "ABC", "D"}));
  Compile("#RULE_DIC\na\n\nb");
  EXPECT_EQ(Pool(), (std::vector<std::string>{"#RULE_DIC", "A", "", "B"}));
  Compile("#RULE_SPR\na\na");
  EXPECT_EQ(Pool(), (std::vector<std::string>{"A", "A"}));
  // A data section after code lines takes the appended "@end" as data.
  Compile("=\n#RULE_BG\nx");
  EXPECT_EQ(Code(), "00 00 01 05 00");
  EXPECT_EQ(Pool(), (std::vector<std::string>{"X", "@END"}));
}

TEST_F(CompileTest, ExpressionTokens) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  const Case cases[] = {
      {"255", "EB FF FF"},
      {"256", "EC 00 01 FF"},
      {"-1", "EF EB 01 FF"},
      {"70000", "ED 70 11 01 00 FF"},
      {"40000", "ED 40 9C 00 00 FF"},
      {"$FF", "EB FF FF"},
      {"$V1", "EB 00 00 01 FF"},
      {"V300", "01 2C FF"},
      {"B5", "27 15 FF"},
      {"v", "00 00 FF"},
      {"V123456", "DE A8 EB 06 FF"},  // five digits at most
      {"L99 G99 Q1899", "D3 53 D7 3B DE A7 FF"},
      {"(V1 = 1) @JMP X", "00 01 F5 EB 01 FF"},
      {"V1<>2 && V2>=3 || V3=<4", "00 01 F6 EB 02 FB 00 02 F8 EB 03 FC 00 03 FA EB 04 FF"},
      {"a=>b", "F8 27 10 FF"},
      {"==", "F5 F5 FF"},
      {"& | % * / [ ]", "FB FC F4 F0 F1 FD FE FF"},
      {"V1=2 ;; V3", "00 01 F5 EB 02 FF"},
      {"V1=1\x83\x40+2", "00 01 F5 EB 01 EE EB 02 FF"},  // "ァ": its second byte is '@'
      {"V1=", "00 01 F5 FF"},
      {"V1>", "00 01 F7 FF"},
      {"V1&", "00 01 FB FF"},
      {"V", "00 00 FF"},
      {"\x83", "FF"},  // a lone lead byte at the end
  };
  for (const Case& c : cases) EXPECT_EQ(Expression(c.text), c.tokens) << c.text;
}

TEST_F(CompileTest, OutOfRangeVariablesAreReportedAndNeverAliased) {
  const char* texts[] = {"E1500", "G100", "L100", "Q1900", "Q0", "V10000", "B30000"};
  for (const char* text : texts) {
    Compiler.errors.clear();
    // A code past every bank: read as 0 with a report, never stored.
    EXPECT_EQ(Expression(text), "DE A8 FF") << text;
    EXPECT_TRUE(HasError(kErrVariableOutOfRange)) << text;
  }
  EXPECT_TRUE(HasError(std::string(kErrVariableOutOfRange) + "B30000"));

  struct Case {
    const char* text;
    uint16_t code;
    bool error;
  };
  const Case operands[] = {
      {"", 0xFFFF, false},      {"12", 55112, false},    {"9999", 65099, false},
      {"10437", 0xFFFF, true},  {"V", 0, false},         {"V9999", 9999, false},
      {"E999", 50999, false},   {"E1500", 0xFFFF, true}, {"L999", 54999, false},
      {"G100", 0xFFFF, true},   {"Q5", 0xFFFF, false},   {"B29999", 39999, false},
  };
  for (const Case& c : operands) {
    Compiler.errors.clear();
    EXPECT_EQ(EncodeVariableOperand(c.text), c.code) << c.text;
    EXPECT_EQ(!Compiler.errors.empty(), c.error) << c.text;
  }
}

TEST_F(CompileTest, Commands) {
  struct Case {
    const char* line;
    const char* record;  // the record of line 0
  };
  const Case cases[] = {
      {"@BG A,300", "00 00 04 10 82 00 00"},
      {"@bg a , 128", "00 00 04 10 80 00 00"},
      {"@GRA A,150", "00 00 04 10 80 00 00"},
      {"@BGKEEP A,40000", "00 00 04 11 FF 00 00"},
      {"@BG A", "00 00 04 10 01 00 00"},
      {"@OVR ,5", "00 00 04 38 05 FF FF"},
      {"@SPR 3,A,,b", "00 00 09 12 03 03 00 00 FF FF 01 00"},
      {"@SPR A,5,B,300", "00 00 07 12 82 02 00 00 01 00"},  // the last time wins
      {"@SPR", "00 00 03 12 01 00"},
      {"@SPRITE", "00 00 05 12 01 01 00 00"},
      {"@CLRS", "00 00 02 13 01"},
      {"@CLRB 500", "00 00 02 13 84"},
      {"@CLRS 12800", "00 00 02 13 FF"},
      {"@CLRS 12799", "00 00 02 13 FE"},
      {"@CLRS 100", "00 00 02 13 64"},
      {"@SETNAME", "00 00 01 35"},
      {"@END", "00 00 01 1F"},
      {"@RETURN", "00 00 01 1F"},
      {"@ELSE", "00 00 01 1E"},
      {"@XFADE ", "00 00 01 18"},
      {"@SLEEP 1000", "00 00 03 26 E8 03"},
      {"@WIN_OPEN 2", "00 00 03 24 02 00"},
      {"@CV a", "00 00 03 14 00 00"},
      {"@OBJ_IN 1,2,3,4,5", "00 00 0B 3D 00 01 02 00 03 00 04 00 05 00"},
      {"@OBJ_OUT 1", "00 00 0B 3D 01 01 00 00 00 00 00 00 00 00"},
      {"@OVR a", "00 00 04 38 01 00 00"},
      {"@TW_SET 4", "00 00 02 45 04"},
      {"@MAKE_MASK 2", "00 00 02 44 02"},
      {"@MFADE 500,a", "00 00 05 56 F4 01 00 00"},
      {"@CHAR 2,a,-5,7", "00 00 08 57 02 00 00 FB FF 07 00"},
      {"@IN_SPR 1,2,3,4", "00 00 08 50 01 02 00 03 00 04 00"},
      {"@POS_SPR 1,2,3,4", "00 00 08 55 01 02 00 03 00 04 00"},
      {"@TRANS_SPR 1,2", "00 00 03 5D 01 02"},
      {"@ZOOM_SPR 1,2,3", "00 00 06 5E 01 02 00 03 00"},
      {"@LPSEFO 300,1", "00 00 04 61 2C 01 01"},
      {"@BGZOOM 1,2,3,4", "00 00 09 63 01 00 02 00 03 00 04 00"},
      {"@LPSEXF a,9", "00 00 05 65 00 00 09 00"},
      {"@DICT 7", "00 00 03 5F 07 00"},
      {"@SAVE_THMB", "00 00 03 60 FF FF"},
      {"@MULTI a", "00 00 03 5A 00 00"},
      {"@ROLLMODE 1,2,3,9", "00 00 07 4C 01 02 00 03 00 09"},
      {"@UPDATE 300", "00 00 02 4F 82"},
      {"@SHAKE 300,70000", "00 00 06 23 2C 70 11 00 00"},  // low 8 and 16 bits
      {"@SE a", "00 00 03 15 00 00"},
      {"@SELOOP a,2", "00 00 04 16 00 00 02"},
      {"@SEOFF 1", "00 00 02 17 01"},
      {"@MUSIC -300", "00 00 03 19 D4 FE"},
      {"@JMP scr:lab", "00 00 04 1A 00 00 00"},
      {"@CHAIN scr", "00 00 04 1A 01 00 00"},
      {"@SHAKE 1,2,3", "00 00 06 23 01 02 00 03 00"},
      {"@UNTIL CV", "00 00 02 27 01"},
      {"@UNTIL se", "00 00 02 27 02"},
      {"@UNTIL", "00 00 02 27 00"},
      {"@GAMEINIT", "00 00 01 28"},
      {"@GAME", "00 00 01 4E"},
      {"@LOOP", "00 00 07 29 00 00 F5 00 00 FF"},
      {"@BRING FAST,3,1", "00 00 05 2B 00 02 03 01"},
      {"@BRING ", "00 00 03 2B 01 00"},
      {"@WATCH ON", "00 00 02 39 FF"},
      {"@WATCH 3,V2", "00 00 04 39 03 02 00"},
      {"@WATCH 255,V2", "00 00 02 39 FF"},
      {"@OBJ_SET 1,a,10,20,3", "00 00 09 3B 01 00 00 0A 00 14 00 03"},
      {"@OBJ_DEL -1", "00 00 02 3C FF"},
      {"@OBJ_MOV 1,2,3,4,5", "00 00 0B 3D 02 01 02 00 03 00 04 00 05 00"},
      {"@OBJ 2,100,50", "00 00 08 49 03 3E D7 A0 D7 6E D7"},
      {"@OBJ 1,2,3,4,,6", "00 00 0A 49 04 3D D7 3E D7 3F D7 40 D7"},
      {"@FACE a", "00 00 04 47 01 00 00"},
      {"@FACE ,0", "00 00 04 47 00 FF FF"},
      {"@ROLLMODE 1,2,3", "00 00 07 4C 01 02 00 03 00 28"},
      {"@UPDATE", "00 00 02 4F 00"},
      {"@MAINTENANCE 3", "00 00 02 42 03"},
      {"@DEL_CHAR -1", "00 00 02 58 FF"},
      {"@LPSEFI a,100,2", "00 00 06 64 00 00 64 00 02"},
      {"@SCROLL a,2", "00 00 05 4B 00 00 02 01"},
      {"@SCROLL a,2,-7", "00 00 05 4B 00 00 02 F9"},
      {"*STOP", "00 00 01 20"},
      {"@SE\ta", "00 00 03 0E 00 00"},  // the tab goes first, so "SE " no longer matches
  };
  for (const Case& c : cases) {
    std::string code = Compile(c.line);
    EXPECT_EQ(code.substr(0, std::string(c.record).size()), c.record) << c.line;
  }
  Compile("@WEB  Example.com/A b");
  EXPECT_EQ(Pool(), std::vector<std::string>{"Example.com/Ab"});
  // The scheme's "//" stays in the address; a later "//" still starts a comment.
  for (const char* line : {"@WEB http://Example.com/a // the site", "@web http://Example.com/a",
                           "@WEB http://Example.com/a;; the site"}) {
    Compile(line);
    EXPECT_EQ(Pool(), std::vector<std::string>{"http://Example.com/a"}) << line;
  }
  Compile("@IF V1=1 @WEB http://a.invalid/ // the site");
  EXPECT_EQ(Pool(), std::vector<std::string>{"http://a.invalid/"});
  Compile("@WEB https://a.invalid/x//y");
  EXPECT_EQ(Pool(), std::vector<std::string>{"https://a.invalid/x"});
  Compile("@SE http://a");
  EXPECT_EQ(Pool(), std::vector<std::string>{"HTTP"});  // other commands cut as always
  Compile("@WEB ");
  EXPECT_EQ(Code().substr(0, 17), "00 00 03 46 FF FF");
  EXPECT_EQ(Pool(), std::vector<std::string>{""});  // pooled all the same
  Compile("@CHG_TW w,1,2,3,4,5,6,7,8,9,10");
  EXPECT_EQ(Code().substr(0, 3 * 25 - 1),
            "00 00 17 5B 00 00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09 00 0A");
}

TEST_F(CompileTest, OneLineIf) {
  EXPECT_EQ(Compile("@IF V1=1 @JMP a"),
            "00 00 07 1D 00 01 F5 EB 01 FF 00 00 04 1A 00 00 00 01 00 01 1F 00");
  EXPECT_EQ(Compile("@IF (V1=1) !V2=3"),
            "00 00 07 1D 00 01 F5 EB 01 FF 00 00 07 06 00 02 F5 EB 03 FF 01 00 01 1F 00");
  // Nested, and the choice headers that are not keywords.
  EXPECT_EQ(Compile("@IF V1 @IF V2 @STOP"),
            "00 00 04 1D 00 01 FF 00 00 04 1D 00 02 FF 00 00 01 20 01 00 01 1F 00");
  EXPECT_EQ(Compile("@IF V1 @SELECT").substr(21, 11), "00 00 03 0E");
  EXPECT_EQ(Compile("@IF V1 @CLICKMAP x").substr(21, 11), "00 00 01 53");
  EXPECT_EQ(Compile("@IF V1 @SWITCH").substr(21, 11), "00 00 03 0E");
}

TEST_F(CompileTest, OneLineIfTakesItsCommandFromTheSameByte) {
  // Without its blanks the lead byte F8 pairs with EA and the '@' after them is a character of
  // its own; in the text with blanks EA pairs with the '@'. The command still starts there.
  EXPECT_EQ(Compile("@IF \xF8 \xEA@\n"),
            "00 00 02 1D FF " "00 00 03 0E 00 00 " "01 00 01 1F 00");
  EXPECT_TRUE(HasError(kErrSyntaxPrefix));
  // A blank inside the condition and the command: both keep their places.
  EXPECT_EQ(Compile("@IF V1 = 1 @ J M P a"),
            "00 00 07 1D 00 01 F5 EB 01 FF 00 00 03 0E 00 00 01 00 01 1F 00");
  EXPECT_EQ(Pool()[0], " J M P a");
}

TEST_F(CompileTest, MacroExpansionIsBounded) {
  // Each '#' line is expanded by the macros before it and then defines one more, so without a
  // bound the line doubles from one line to the next (27 lines made 1.4 GB).
  for (int lines : {27, 32}) {
    Restart("");
    std::string source;
    for (int i = 0; i < lines; ++i) source += "#\t# #\n";
    Compile(source);
    int reported = 0;
    for (const CompileErrorEntry& e : Compiler.errors) {
      EXPECT_EQ(e.text, kErrMacroTooLong);
      EXPECT_GT(e.line, 0);
      ++reported;
    }
    EXPECT_GT(reported, 0);
    EXPECT_LT(reported, lines);
    for (const std::string& value : Compiler.LocalMacros.Values.items) {
      EXPECT_LE(value.size(), kMaxExpandedLine);
    }
  }
  // A long line that a macro does not lengthen is replaced as usual.
  Restart("defs\n#A B");
  const std::string text(kMaxExpandedLine + 10, 'X');
  Compile(">" + text + "#A");
  EXPECT_FALSE(HasError(kErrMacroTooLong));
  EXPECT_EQ(Pool().back(), text + "B");
}

TEST_F(CompileTest, TextThatIsNotShiftJisIsAWarning) {
  struct Case {
    std::string line;
    std::string_view warning;  // empty: none
  };
  const Case cases[] = {
      {"\x82\xA0\x8A\xBF\x8E\x9A", {}},                              // Shift-JIS kana and kanji
      {"\xB1\xB2\xB3 \x81\x9C", {}},                                  // half-width kana
      {"\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF", kWarnUtf8Text},  // UTF-8
      {"caf\xC3\xA9", {}},                         // two-byte UTF-8 that reads as half-width kana
      {"\xC3\xA9\xC2\x80", kWarnUtf8Text},         // two-byte UTF-8 that is not Shift-JIS
      {"caf\xC3\xA9 \xFD", kWarnNotShiftJis},       // neither
      {"\x82\xA0\x82", kWarnLoneLeadByte},                              // lead byte at the end
      {"\x82\x20x", kWarnNotShiftJis},                                   // lead byte, no trail
      {"#RULE_ETC\n\xE6\x96\x87", kWarnUtf8Text},                        // data lines too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToHex(std::vector<uint8_t>(c.line.begin(), c.line.end())));
    Restart("");
    Compile("=\n" + c.line);  // compiled all the same
    EXPECT_EQ(Compiler.error_count, 0);
    if (c.warning.empty()) {
      EXPECT_TRUE(Compiler.errors.empty());
      continue;
    }
    ASSERT_EQ(Compiler.errors.size(), 1u);
    const CompileErrorEntry& warning = Compiler.errors[0];
    EXPECT_TRUE(warning.warning);
    EXPECT_EQ(warning.text, c.warning);
    EXPECT_EQ(warning.line, c.line.find('\n') == std::string::npos ? 1 : 2);
  }
}

// A story saved as UTF-8 is told once per file, at its first such line; other faults are still
// told at each line, and the next file is told again.
TEST_F(CompileTest, AUtf8FileIsToldOnceAtItsFirstLine) {
  const std::string utf8_line = "\xE3\x81\x93\xE3\x82\x93";  // こん
  const std::string source = "=\n" + utf8_line + "\n\x82\xA0\n" + utf8_line + "\n\x82\xA0\x82\n" +
                             utf8_line + "\n";
  for (int file = 0; file < 2; ++file) {
    Compile(source);
    ASSERT_EQ(Compiler.errors.size(), 2u);
    EXPECT_EQ(Compiler.errors[0].text, kWarnUtf8Text);
    EXPECT_EQ(Compiler.errors[0].line, 1);
    EXPECT_EQ(Compiler.errors[1].text, kWarnLoneLeadByte);
    EXPECT_EQ(Compiler.errors[1].line, 4);
    Compiler.errors.clear();
  }
}

// Some reports are made once the whole script is known (a block left open, a @GO's label):
// the script's reports still come in line order.
TEST_F(CompileTest, AScriptsReportsComeInLineOrder) {
  Compile("=\n@GO NOWHERE\n{\n@MUSIC 1,2\n", kCompileRefused);
  std::vector<std::pair<int, bool>> reports;  // line, warning
  for (const CompileErrorEntry& e : Compiler.errors) reports.emplace_back(e.line, e.warning);
  EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {3, true}}));
}

// A keyword is read by its prefix, so a command word that runs on into letters compiles as the
// shorter keyword with the letters in its parameters: compiled so, and warned about.
TEST_F(CompileTest, AKeywordRunningIntoLettersIsAWarning) {
  struct Case {
    const char* line;
    const char* warning;  // empty: none
  };
  const Case cases[] = {
      {"@SPRITE ST_HANA", "read as the command SPR followed by \"ITE\""},
      {"@EXITGAMES", "read as the command EXITGAME followed by \"S\""},
      {"@ending", "read as the command END followed by \"ing\""},
      {"@IF V1=1 @Stopped", "read as the command STOP followed by \"ped\""},
      {"@SPR ST_HANA", ""},
      {"@EXITGAME", ""},
      {"@GAMEINIT", ""},  // the longer keyword comes first in the table
      {"@UNTIL0", ""},
      {"@SPR\tST_HANA", ""},  // a tab parts them as a blank does
      {"@END;; a comment", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Restart("");
    Compile(std::string("=\n") + c.line);
    EXPECT_EQ(Compiler.error_count, 0);
    if (*c.warning == 0) {
      EXPECT_TRUE(Compiler.errors.empty());
      continue;
    }
    ASSERT_EQ(Compiler.errors.size(), 1u);
    EXPECT_TRUE(Compiler.errors[0].warning);
    EXPECT_EQ(Compiler.errors[0].line, 1);
    EXPECT_EQ(Compiler.errors[0].text, c.warning);
  }
  // Read as before: SPR with the picture ITEST_HANA.
  Restart("");
  Compile("@SPRITE ST_HANA");
  EXPECT_EQ(Pool(), std::vector<std::string>{"ITEST_HANA"});
}

// A line that the compiled script will not carry out as it reads is warned about on its line.
// The bytes stay those the compiler has always written: each case compiles exactly like its
// twin, a line (compiled without the macro #FADE) that says the same without a word.
TEST_F(CompileTest, LinesThatWillNotDoWhatTheySayAreWarnedAbout) {
  struct Case {
    const char* line;
    const char* warning;
    const char* twin;
  };
  const Case cases[] = {
      {"@SAVECTRL l", "@SAVECTRL argument 1: \"l\" is not a number; compiled as 0", "@SAVECTRL 0"},
      {"@MUSIC one", "@MUSIC argument 1: \"one\" is not a number; compiled as 0", "@MUSIC 0"},
      {"@SLEEP +5", "@SLEEP argument 1: \"+5\" is not a number; compiled as 0", "@SLEEP 0"},
      {"@MUSIC 5x", "@MUSIC argument 1: \"5x\" is not a number; compiled as 5", "@MUSIC 5"},
      {"@WIN_OPEN V3", "@WIN_OPEN argument 1: \"V3\" is not a number; compiled as 0",
       "@WIN_OPEN 0"},
      {"@BG BG_ROOM,FADE",
       "@BG argument 2: \"FADE\" is not a number (the macro is written #FADE); compiled as 0",
       "@BG BG_ROOM,0"},
      {"@BG BG_ROOM,#NOPE",
       "@BG argument 2: \"#NOPE\" is not a number, and no macro #NOPE is defined (in _DEF.S or "
       "above this line); compiled as 0",
       "@BG BG_ROOM,0"},
      {"@SPR CH_AOI,fade",
       "@SPR argument 2: \"fade\" is the name of the macro #FADE without its '#'; compiled as "
       "the name FADE",
       "@SPR CH_AOI,fade"},
      {"@FACE A,x", "@FACE argument 2: \"x\" is not a number; compiled as 1", "@FACE A"},
      {"@OBJ 1,2,X",
       "@OBJ argument 3: \"X\": the argument takes a number from 0 to 9999 or a variable (such "
       "as V12 or S3); compiled as empty",
       "@OBJ 1,2,"},
      {"@OBJ 1,-5,V2",
       "@OBJ argument 2: \"-5\": the argument takes a number from 0 to 9999 or a variable (such "
       "as V12 or S3); a negative value goes into a variable first; compiled as empty",
       "@OBJ 1,,V2"},
      {"@BG BG_ROOM,2,3,4", "@BG reads no argument after its 2nd; \"3,4\" is dropped",
       "@BG BG_ROOM,2"},
      {"@MUSIC 1,2", "@MUSIC reads no argument after its 1st; \"2\" is dropped", "@MUSIC 1"},
      {"@SPR A,B,C,D,E,F,G", "@SPR reads no argument after its 5th; \"F,G\" is dropped",
       "@SPR A,B,C,D,E"},
      {"@BRING 1,,3", "@BRING reads no argument after its 2nd; \"3\" is dropped", "@BRING 1"},
      {"@CLS 1", "@CLS takes no arguments; \"1\" is dropped", "@CLS"},
      {"@IF V1=1 @MUSIC one", "@MUSIC argument 1: \"one\" is not a number; compiled as 0",
       "@IF V1=1 @MUSIC 0"},
      {"@CALL A,B",
       "@CALL takes one argument (NAME or NAME:LABEL); \"A,B\" is read as that one argument",
       nullptr},
      {"@JMP A:B:C",
       "@JMP takes one argument (NAME or NAME:LABEL); \"A:B:C\" is read as that one argument",
       nullptr},
      {"@CV V01,2", "@CV takes one argument; \"V01,2\" is read as that one argument", nullptr},
      {"<\x82\xCD\x82\xA2",  // はい, with no @SELECT before it
       "a choice item (<) that no @SELECT, @SWITCH or @CLICKMAP lists (items stand in the { } "
       "block right after one); the story does not go past it",
       nullptr},
      {"@BREAK",
       "@BREAK outside a choice (it stands among the items, in the { } block right after a "
       "@SELECT, @SWITCH or @CLICKMAP, not in a block inside it); the story does not go past it",
       nullptr},
      {"@GO NOWHERE\n:HERE",
       "@GO NOWHERE: no label :NOWHERE in this script (@GO reaches only its own script's "
       "labels); the line does nothing",
       nullptr},
      // BG, GRA, BGKEEP and SPR empty the name plate: the speaker is told at its '>' line.
      {">AOI\n@SPR CH_AOI,1\n\x82\xA0",
       "the speaker named here is cleared by @SPR on line 3 before any text: the name plate "
       "stays empty (name the speaker after @SPR, right before the text)",
       nullptr},
      {">$1\n\n@BG BG_ROOM,1",
       "the speaker named here is cleared by @BG on line 4 before any text: the name plate "
       "stays empty (name the speaker after @BG, right before the text)",
       nullptr},
      {">AOI\n@MUSIC 1\n@IF V1=1 @BGKEEP B\n@GRA C",
       "the speaker named here is cleared by @BGKEEP on line 4 before any text: the name plate "
       "stays empty (name the speaker after @BGKEEP, right before the text)",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Restart("defs\n#FADE 300");
    const std::string code = Compile(std::string("=\n") + c.line);
    const std::vector<std::string> pool = Pool();
    EXPECT_EQ(Compiler.error_count, 0);
    ASSERT_EQ(Compiler.errors.size(), 1u);
    EXPECT_TRUE(Compiler.errors[0].warning);
    EXPECT_EQ(Compiler.errors[0].line, 1);
    EXPECT_EQ(Compiler.errors[0].text, c.warning);
    if (c.twin == nullptr) continue;
    Restart("");
    EXPECT_EQ(Compile(std::string("=\n") + c.twin), code);
    EXPECT_EQ(Pool(), pool);
    EXPECT_TRUE(Compiler.errors.empty());
  }
}

// Every valid form stays silent: numbers with a sign or in hexadecimal, macros, variables where
// the command takes them, texts with their own commas, empty arguments, labels of either case.
TEST_F(CompileTest, LinesThatSayWhatTheyDoAreNotWarnedAbout) {
  const char* lines[] = {
      "@MUSIC -300", "@MUSIC $1f", "@SHAKE 1,-2,$10", "@BG A,#FADE", "@BG A,", "@BG A",
      "@OVR ,5", "@SPR 3,A,,b", "@SPR A,-,B,5", "@SPR A,B,C,D,E", "@OBJ 2,V100,S3",
      "@OBJ 1,2,3,4,5,6", "@WATCH 3,V2", "@WATCH ON", "@JMP SCR:LAB", "@CALL SCR", "@GO here",
      "@IF V1=1 @GO HERE", "@WEB http://a.invalid/x,y:z", "@TITLE A,B:C", "@UNTIL CV",
      "@BRING FAST,3,1", "@LOOP V1<3", "@FACE A,0", "@FACE ,2", "@SCROLL a,2",
      "@ROLLMODE 1,2,3", "@CHG_TW w,1,2,3,4,5,6,7,8,9,10", "@ELSE", "@END;; done",
      "@MAINTENANCE 3", "@ANIM #MOVIE", "#L 5\n@MUSIC #L",
      "@SELECT V5\n{\n<a\n\t=\n\x81\x9C" "b\n}",
      "@SWITCH\n{\n<(V1=1)a\n\t@SELECT\n\t{\n\t<b\n\t}\n}", "@CLICKMAP m\n{\n  <a\n}",
      // BREAK in a choice body, also after a one-line IF and in a choice nested in a body.
      "@SELECT\n{\n<a\n\t@BREAK\n<b\n\t*BREAK\n}",
      "@SWITCH\n{\n<a\n\t@IF V1=1 @BREAK\n\t@SELECT\n\t{\n\t<b\n\t\t@BREAK\n\t}\n}",
      // A speaker after the scene change, or shown by text before it, or '>' alone, or one a
      // label parts from the scene change.
      "@SPR A\n>AOI\n\x82\xA0", ">AOI\n\x82\xA0\n@BG A", ">\n@BG A", ">AOI\n>\n@SPR A",
      ">AOI\n@JMP NEXT\n:THERE\n@BG A",  // a jump may reach the label from elsewhere
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    Restart("defs\n#FADE 300");
    Compile(std::string(line) + "\n:HERE");
    EXPECT_TRUE(Compiler.errors.empty()) << Compiler.errors[0].text;
  }
}

// A BREAK ends the body of the choice item it stands in: in a block inside that body, after
// the choice's block or before any choice it has no body to end, and the story stops there.
TEST_F(CompileTest, ABreakOutsideAChoiceBodyIsWarnedAtItsLine) {
  Compile("@BREAK\n@SELECT\n{\n<a\n\t@IF V1=1\n\t{\n\t@BREAK\n\t}\n\t@BREAK\n}\n@BREAK\n");
  std::vector<int> lines;
  for (const CompileErrorEntry& e : Compiler.errors) {
    EXPECT_TRUE(e.warning);
    EXPECT_TRUE(e.text.starts_with("@BREAK outside a choice")) << e.text;
    lines.push_back(e.line);
  }
  EXPECT_EQ(lines, (std::vector<int>{0, 6, 10}));
}

// Message text shows only double-byte characters: a name marker ("＄０" to "＄３" or "$0" to
// "$3") whose name holds single-byte ones is warned about at the first line of text that uses
// it, once per name and script. Speaker lines and markers of full-width or empty names are not.
TEST_F(CompileTest, TextNamingAHalfWidthNameIsWarnedAboutOncePerName) {
  Compiler.Names = {"Taro", "\x82\x60", "", "\xB1\x82\x60"};  // -, Ａ, -, half-width ｱ and Ａ
  const char* marker0 = "\x81\x90\x82\x4F";                  // ＄０
  const std::string source = std::string(">$0\n>Mr $3\n$1$2\n\x82\xA0") + marker0 +
                             "\x82\xA0\\\n[~$3]" + marker0 + "\n$0\n$3 $3\n";
  Compile(source);
  std::vector<std::pair<int, std::string>> said;
  for (const CompileErrorEntry& e : Compiler.errors) {
    EXPECT_TRUE(e.warning);
    said.emplace_back(e.line, e.text.substr(0, e.text.find(" of _CONFIG")));
  }
  EXPECT_EQ(said, (std::vector<std::pair<int, std::string>>{
                      {3, std::string(marker0) + " in text is the name \"Taro\""},
                      {4, "$3 in text is the name \"\xB1\x82\x60\""}}));
  // A new script is told again; the warning changes no byte of it.
  const std::string code = Compile(source);
  EXPECT_EQ(Compiler.errors.size(), 4u);
  Compiler.Names = {"\x82\x60", "\x82\x60", "", "\x82\x60"};
  Restart("");
  EXPECT_EQ(Compile(source), code);
  EXPECT_TRUE(Compiler.errors.empty());
}

// A block never closed is told at its '{', each one that is open, and only there: the choice
// table's end field it leaves unresolved is the same fault.
TEST_F(CompileTest, AnUnclosedBlockIsToldAtItsBrace) {
  Compile("=\n@IF V1=1\n{\n=\n@SELECT\n\t{\n\t<a\n=\n", kCompileRefused);
  ASSERT_EQ(Compiler.errors.size(), 2u);
  EXPECT_EQ(Compiler.errors[0].line, 2);
  EXPECT_EQ(Compiler.errors[0].text,
            std::string(kErrBlockMismatch) + "{ (not closed before the end of the file)");
  EXPECT_EQ(Compiler.errors[1].line, 5);
  EXPECT_FALSE(HasError(kErrUnresolvedTarget));
}

TEST_F(CompileTest, BadParametersKeepTheStreamWellFormed) {
  // A background without a picture becomes a SyntaxError record holding the line.
  EXPECT_EQ(Compile("@BG ,100\n="), "00 00 03 0E 00 00 01 00 01 05 02 00 01 1F 00");
  EXPECT_TRUE(HasError(kErrBadParameter));
  EXPECT_EQ(Pool(), std::vector<std::string>{"BG ,100"});
  // A bad number is reported and the compile goes on.
  EXPECT_EQ(Compile("@SCROLL a,1,x2\n="),
            "00 00 05 4B 00 00 01 01 01 00 01 05 02 00 01 1F 00");
  EXPECT_TRUE(HasError(kErrBadNumber));
}

TEST_F(CompileTest, OverlongRecordBecomesSyntaxError) {
  std::string line = "!V1=0";
  for (int i = 0; i < 100; ++i) line += "+V2";
  std::string code = Compile(line + "\n=");
  EXPECT_EQ(code, "00 00 03 0E 00 00 01 00 01 05 02 00 01 1F 00");
  EXPECT_TRUE(HasError(kErrRecordTooLong));
  EXPECT_EQ(Pool()[0], line.substr(1));

  // A LOOP too long for its record opens no loop: the block after it is a plain one.
  EXPECT_EQ(Compile("@LOOP " + line.substr(1) + "\n{\n}"),
            "00 00 03 0E 00 00 01 00 04 08 00 14 00 02 00 04 09 00 0D 00 "
            "03 00 01 1F 00");

  // A one-line IF whose condition is too long does not leave its command unguarded.
  Compile("@IF " + line.substr(1) + " @GAMECLR");
  EXPECT_EQ(Code(), "00 00 03 0E 00 00 01 00 01 1F 00");

  // A choice table too long for one record: its targets are dropped with it.
  std::string select = "@SELECT\n{\n";
  for (int i = 0; i < 90; ++i) select += "<item" + std::to_string(i) + "\n";
  select += "}\n";
  Compile(select);
  EXPECT_TRUE(HasError(kErrRecordTooLong));
  EXPECT_TRUE(Compiler.PendingTargets.empty());
}

TEST_F(CompileTest, FormatLimitsRefuseTheScript) {
  // More than 100 pending choice targets.
  std::string select = "@SWITCH\n{\n";
  for (int i = 0; i < 100; ++i) select += "<i\n";
  select += "}\n";
  Compile(select, kCompileRefused);
  EXPECT_TRUE(HasError(kErrTooManyTargets));

  // More than 60,000 bytes of code: nothing is written past the buffer.
  std::string many;
  for (int i = 0; i < 16000; ++i) many += "=\n";
  Compile(many, kCompileRefused);
  EXPECT_TRUE(HasError(kErrCodeTooLong));
  EXPECT_LE(Compiler.WritePosition, kMaxCodeSize);
  EXPECT_EQ(Compiler.CodeBuffer.size(), static_cast<size_t>(kMaxCodeSize));

  // More texts than a signed 16-bit index reaches.
  std::string data = "#RULE_ETC\n";
  for (int i = 0; i < 32768; ++i) data += "x\n";
  Compile(data, kCompileRefused);
  EXPECT_TRUE(HasError(kErrPoolTooLarge));

  // A choice block never closed leaves its end field unresolved: refused, and told once, at
  // the '{' that is not closed.
  Compiler.errors.clear();
  Compile("@SELECT\n{\n<a", kCompileRefused);
  EXPECT_FALSE(HasError(kErrUnresolvedTarget));
  ASSERT_EQ(Compiler.errors.size(), 1u);
  EXPECT_EQ(Compiler.errors[0].line, 1);
  EXPECT_TRUE(Compiler.errors[0].text.starts_with(kErrBlockMismatch));
  // ...also when it is closed only further on than the code buffer reaches.
  Restart("");
  std::string far = "@SWITCH\n{\n<a\n";
  for (int i = 0; i < 15000; ++i) far += "\n";
  Compile(far + "<b\n}\n", kCompileRefused);
  EXPECT_TRUE(HasError(kErrCodeTooLong));
  EXPECT_EQ(Compiler.CodeBuffer[4], 1);  // the one item the scan reached
}

TEST_F(CompileTest, NulInASourceRefusesIt) {
  // A NUL inside a pool text would shift every stored text after it.
  Compile(std::string("=\nA\0B\n", 6), kCompileRefused);
  ASSERT_EQ(Compiler.errors.size(), 1u);
  EXPECT_EQ(Compiler.errors[0].text, kErrNulCharacter);
  EXPECT_EQ(Compiler.errors[0].line, 1);
  // ...also when a macro brings it in.
  Restart(std::string("defs\n#M A\0B\n", 12));
  Compile("=\n#M", kCompileRefused);
  ASSERT_EQ(Compiler.errors.size(), 1u);
  EXPECT_EQ(Compiler.errors[0].line, 1);
}

TEST_F(CompileTest, TwoTargetsOnOneLineAreBothResolved) {
  // The inner header's end and the outer header's second item are the same line (the inner
  // header, having no block, is reported for that alone).
  std::string code = Compile("@SWITCH\n{\n<a\n@SWITCH\n<b\n}\n");
  EXPECT_TRUE(Compiler.PendingTargets.empty());
  ASSERT_EQ(Compiler.errors.size(), 1u);
  EXPECT_EQ(Compiler.errors[0].text, kErrChoiceWithoutBlock);
}

TEST_F(CompileTest, MissingDefinitionsAtTheFirstCall) {
  ResetCompiler();
  EXPECT_EQ(CompileScriptText("TEST", "="), kCompileNotListed);
  EXPECT_TRUE(HasError(kErrNoDefinitions));
  // Later calls of the run go on without global macros.
  EXPECT_EQ(CompileScriptText("TEST", "="), kCompileOk);
}

}  // namespace
}  // namespace script
