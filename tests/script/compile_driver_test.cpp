// Compile driver: the "CMP" file layout, compiling the source list (up-to-date scripts
// skipped in mode 1, by their compile records), the packed script archive read back by the
// engine's archive reader, and a compiled script run by the interpreter.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/byte_reader.h"
#include "resources/archive_index.h"
#include "resources/archives.h"
#include "resources/resources_state.h"
#include "runtime_fixture.h"
#include "script/compile_record.h"
#include "script/compiled_format.h"
#include "script/compiler.h"
#include "script/makescr.h"
#include "writers/engine_archive_writer.h"

namespace script {
namespace {

namespace fs = std::filesystem;

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  EXPECT_TRUE(platform::ReadU32At(b, at, v));
  return v;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
  uint16_t v = 0;
  EXPECT_TRUE(platform::ReadU16At(b, at, v));
  return v;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "kyve-compile-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const std::string& path() const { return path_; }
  std::string Write(const std::string& name, const std::string& text) const {
    std::string full = path_ + "/" + name;
    std::ofstream(full, std::ios::binary) << text;
    return full;
  }

 private:
  std::string path_;
};

void ListSources(const TempFolder& dir, const std::vector<std::pair<std::string, std::string>>& scripts) {
  auto& res = resources::Res;
  res.ScriptSourceNames.Clear();
  res.ScriptSourcePaths.Clear();
  for (const auto& [name, text] : scripts) {
    res.ScriptSourceNames.Add(name);
    res.ScriptSourcePaths.Add(dir.Write(name + ".S", text));
  }
}

TEST(CompileDriver, CmpFileLayout) {
  ResetCompiler();
  StartCompilerRun("");
  ASSERT_EQ(CompileScriptText("T", ":top\nHi\\\n@GO top"), kCompileOk);
  std::vector<uint8_t> file = BuildCmpFile(3);
  // Code: LabelMark (5 bytes), Message (6), GO (6), END (4), end byte.
  const uint32_t code = 5 + 6 + 6 + 4 + 1;
  ASSERT_EQ(U32(file, 4), code);
  EXPECT_EQ(U16(file, 8), 2);   // "Hi", "TOP"
  EXPECT_EQ(U16(file, 10), 1);  // one label
  EXPECT_EQ(U16(file, 12), 3);
  EXPECT_EQ(U16(file, 14), 0);
  EXPECT_EQ(U16(file, 16 + code), 5);  // the label's offset: the record after its mark
  const std::string tail(file.begin() + 16 + code + 2, file.end());
  EXPECT_EQ(tail, std::string("Hi\0TOP\0top\0", 11));
  EXPECT_EQ(U32(file, 0), file.size() - 16);

  // No labels and an empty pool: 16 + code size bytes, size field = code size.
  ASSERT_EQ(CompileScriptText("T", "="), kCompileOk);
  file = BuildCmpFile(1);
  EXPECT_EQ(file.size(), 16u + 9u);
  EXPECT_EQ(U32(file, 0), 9u);
}

TEST(CompileDriver, SameSourceSameBytes) {
  // The code buffer is reused from script to script; nothing of an earlier one shows through.
  const char* source = "@SELECT\n{\n<a\n}\n:x\nHi";
  ResetCompiler();
  StartCompilerRun("");
  std::string long_script;
  for (int i = 0; i < 300; ++i) long_script += "@SHAKE 255,-1,-1\n";
  CompileScriptText("LONG", long_script);
  CompileScriptText("T", source);
  std::vector<uint8_t> after_long = BuildCmpFile(6);
  ResetCompiler();
  StartCompilerRun("");
  CompileScriptText("T", source);
  EXPECT_EQ(BuildCmpFile(6), after_long);
}

TEST(CompileDriver, ArchiveAgreesWithTheWriterAndTheReader) {
  std::vector<ScriptArchiveEntry> entries;
  ResetCompiler();
  StartCompilerRun("");
  CompileScriptText("A", "Hello\\\n=\n");
  entries.push_back({"A", BuildCmpFile(2)});
  CompileScriptText("LONGER", "!V1=2\n");
  entries.push_back({"LONGER", BuildCmpFile(1)});

  std::vector<uint8_t> archive;
  ASSERT_TRUE(BuildScriptArchive(entries, archive));
  // Header: "KVN0", record size 6 + 13, two records, eight zero bytes.
  EXPECT_EQ(std::string(archive.begin(), archive.begin() + 4), "KVN0");
  EXPECT_EQ(U16(archive, 4), 19);
  EXPECT_EQ(U16(archive, 6), 2);
  EXPECT_EQ(std::vector<uint8_t>(archive.begin() + 8, archive.begin() + 16),
            std::vector<uint8_t>(8, 0));
  const size_t first = 16 + 2 * 19;
  EXPECT_EQ(U32(archive, 16 + 19 - 12), 0u);   // read-flag bases: 0, then 2
  EXPECT_EQ(U32(archive, 16 + 38 - 12), 2u);
  EXPECT_EQ(U32(archive, 16 + 19 - 4), first);
  EXPECT_EQ(U32(archive, 16 + 38 - 4), first + entries[0].file.size());

  std::vector<writers::ScriptArchiveEntry> same;
  for (const auto& e : entries) same.emplace_back(e.name, e.file);
  EXPECT_EQ(archive, writers::BuildScriptArchive(same));

  resources::ArchiveIndex index;
  ASSERT_TRUE(resources::ParseArchiveIndex(archive, archive.size(),
                                           resources::ArchiveFamily::Script, index));
  ASSERT_EQ(index.names.items, (std::vector<std::string>{"A", "LONGER"}));
  EXPECT_EQ(index.Extra, (std::vector<uint32_t>{0, 2}));
  resources::CompiledScriptImage image;
  std::span<const uint8_t> entry(archive.data() + index.Offset[1], index.Size[1]);
  ASSERT_TRUE(resources::ParseCompiledScript(entry, image));
  EXPECT_EQ(image.code.size(), U32(entries[1].file, 4));

  // A compiled file cut short is refused.
  entries[1].file.resize(10);
  EXPECT_FALSE(BuildScriptArchive(entries, archive));
}

TEST(CompileDriver, CompileAllAndPack) {
  TempFolder dir;
  ASSERT_FALSE(dir.path().empty());
  ListSources(dir, {{"_DEF", "defs\n#ANSWER 42\n"},
                    {"start", "!V1=#ANSWER\n@JMP next\n"},
                    {"next", "@GO x\n@BG\n:x\n"}});
  ResetCompiler();
  EXPECT_EQ(CompileAllScripts(3), 5);
  for (const char* name : {"_DEF", "start"}) {
    EXPECT_TRUE(fs::exists(dir.path() + "/" + name + ".CMP")) << name;
  }
  // "@BG" matches no keyword ("BG " has its blank): reported, and the script gets no file.
  EXPECT_FALSE(fs::exists(dir.path() + "/next.CMP"));
  ASSERT_EQ(Compiler.errors.size(), 1u);
  EXPECT_EQ(Compiler.errors[0].line, 1);
  EXPECT_EQ(Compiler.errors[0].script, "next");
  EXPECT_EQ(PackScriptArchive(dir.path()), 1);

  dir.Write("next.S", "@GO x\n@BG x\n:x\n");
  ResetCompiler();
  CompileAllScripts(2);
  EXPECT_TRUE(Compiler.errors.empty());
  ASSERT_EQ(PackScriptArchive(dir.path()), 0);
  auto archive = platform::ReadWholeFile(dir.path() + "/kv_scr.kyv");
  ASSERT_TRUE(archive);
  resources::ArchiveIndex index;
  ASSERT_TRUE(resources::ParseArchiveIndex(*archive, archive->size(),
                                           resources::ArchiveFamily::Script, index));
  // Line bases: _DEF has 2 lines, start 2, next 3.
  EXPECT_EQ(index.Extra, (std::vector<uint32_t>{0, 2, 4}));
  EXPECT_EQ(U16(*archive, 4), 5 + 13);

  // Mode 1 skips a script compiled from what it would be compiled from now; mode 2 compiles it.
  const std::string compiled = dir.path() + "/start.CMP";
  EXPECT_EQ(CompileScriptToCmp("START", 1), 1);
  EXPECT_EQ(CompileScriptToCmp("START", 2), 0);
  EXPECT_EQ(CompileScriptToCmp("start", 1), 1);
  EXPECT_EQ(CompileScriptToCmp("absent", 2), 1);

  // A compiled file that is missing stops the packer; the old archive stays.
  fs::remove(compiled);
  EXPECT_EQ(PackScriptArchive(dir.path()), 1);
  EXPECT_EQ(platform::ReadWholeFile(dir.path() + "/kv_scr.kyv"), archive);
  resources::Res.ScriptSourceNames.Clear();
  resources::Res.ScriptSourcePaths.Clear();
}

TEST(CompileDriver, AFailedScriptNeverLooksUpToDate) {
  TempFolder dir;
  ASSERT_FALSE(dir.path().empty());
  ListSources(dir, {{"_DEF", "defs\n"}, {"a", "=\n"}});
  ResetCompiler();
  CompileAllScripts(2);
  const std::string compiled = dir.path() + "/a.CMP";
  ASSERT_TRUE(fs::exists(compiled));

  // The source breaks after its last good compile: the old file goes, and every later run
  // compiles the script and reports it again.
  dir.Write("a.S", "=\n@NOSUCH\n");
  for (int run = 0; run < 2; ++run) {
    ResetCompiler();
    CompileAllScripts(2);
    ASSERT_EQ(Compiler.errors.size(), 1u) << run;
    EXPECT_EQ(Compiler.errors[0].line, 1);
    EXPECT_FALSE(fs::exists(compiled));
  }
  // Warnings alone write the file.
  dir.Write("a.S", "=\n\xE6\x96\x87\n");
  ResetCompiler();
  CompileAllScripts(2);
  ASSERT_EQ(Compiler.errors.size(), 1u);
  EXPECT_TRUE(Compiler.errors[0].warning);
  EXPECT_TRUE(fs::exists(compiled));
  resources::Res.ScriptSourceNames.Clear();
  resources::Res.ScriptSourcePaths.Clear();
}

// The game description's values the tool gives the compiler, kept for the next test.
class DescriptionInputs {
 public:
  DescriptionInputs()
      : wait_(Compiler.MessageWaitMode), brackets_(Compiler.SpeakerBracketMode),
        path_(Compiler.description_path), names_(Compiler.Names) {}
  ~DescriptionInputs() {
    Compiler.MessageWaitMode = wait_;
    Compiler.SpeakerBracketMode = brackets_;
    Compiler.description_path = path_;
    Compiler.Names = names_;
  }

 private:
  int32_t wait_, brackets_;
  std::string path_;
  std::array<AnsiString, core::kNameMarkerCount> names_;
};

// Sets the file times as a copy that keeps them (cp -p, a checkout) may leave them: the
// sources and _DEF an hour older than the compiled files.
void PutBackWithOldTimes(const TempFolder& dir) {
  const auto now = fs::file_time_type::clock::now();
  for (const char* name : {"_DEF.S", "a.S", "b.S"}) {
    fs::last_write_time(dir.path() + "/" + name, now - std::chrono::hours(2));
  }
  for (const char* name : {"_DEF.CMP", "a.CMP", "b.CMP"}) {
    const std::string path = dir.path() + "/" + name;
    if (fs::exists(path)) fs::last_write_time(path, now - std::chrono::hours(1));
  }
}

// A script is compiled again when anything it was compiled from differs, whatever the file
// times say, and only then; a record that is missing or damaged asks for a compile too.
TEST(CompileDriver, ScriptsAreRebuiltByWhatTheyAreCompiledFrom) {
  const DescriptionInputs kept;
  TempFolder dir;
  ASSERT_FALSE(dir.path().empty());
  struct Case {
    const char* change;
    std::function<void()> make;
    bool rebuilt;
  };
  const std::string record = dir.path() + "/a.DEP";
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"every file written again, the same", [&] {
         for (const char* name : {"_DEF.S", "a.S", "b.S"}) {
           const auto bytes = platform::ReadWholeFile(dir.path() + "/" + name);
           dir.Write(name, std::string(bytes->begin(), bytes->end()));
         }
       }, false},
      {"the source", [&] { dir.Write("a.S", "!V1=#X+1\n"); }, true},
      {"a macro of _DEF", [&] { dir.Write("_DEF.S", "defs\n#X 2\n"); }, true},
      {"a comment of _DEF", [&] { dir.Write("_DEF.S", "defs!\n#X 1\n"); }, true},
      {"the message-wait mode", [] { Compiler.MessageWaitMode = 1; }, true},
      {"the speaker-bracket mode", [] { Compiler.SpeakerBracketMode = 2; }, true},
      {"a character name", [] { Compiler.Names[3] = "\x82\x60"; }, true},
      {"the game description removed", [] { Compiler.description_path.clear(); }, true},
      {"the compiled file", [&] { dir.Write("a.CMP", "not a compiled file"); }, true},
      {"the compiled file removed", [&] { fs::remove(dir.path() + "/a.CMP"); }, true},
      {"the record removed", [&] { fs::remove(record); }, true},
      {"the record damaged", [&] { dir.Write("a.DEP", "kyve-make compile record 1\nsource 12"); },
       true},
      {"a folder at the record's name", [&] {
         fs::remove(record);
         fs::create_directory(record);
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    fs::remove_all(record);
    ListSources(dir, {{"_DEF", "defs\n#X 1\n"}, {"a", "!V1=#X\n"}, {"b", "=\n"}});
    Compiler.MessageWaitMode = 0;
    Compiler.SpeakerBracketMode = 0;
    Compiler.description_path = dir.path() + "/_CONFIG.KYV";
    Compiler.Names = {"\x82\x60", "", "", ""};  // Ａ
    ResetCompiler();
    CompileAllScripts(3);
    ASSERT_TRUE(Compiler.errors.empty());
    c.make();
    PutBackWithOldTimes(dir);
    ResetCompiler();
    EXPECT_EQ(CompileScriptToCmp("a", 1), c.rebuilt ? 0 : 1);
    if (fs::is_directory(record)) {
      // Left alone and said; the compiled file is written all the same.
      ASSERT_EQ(Compiler.errors.size(), 1u);
      EXPECT_EQ(Compiler.errors[0].path, record);
      EXPECT_EQ(Compiler.errors[0].text, kErrNotRegularFile);
      continue;
    }
    EXPECT_TRUE(Compiler.errors.empty());
    // Compiled, the script is up to date again.
    EXPECT_EQ(CompileScriptToCmp("a", 1), 1);
  }
  resources::Res.ScriptSourceNames.Clear();
  resources::Res.ScriptSourcePaths.Clear();
}

// The record is read strictly: anything but its six lines as written is no record.
TEST(CompileDriver, OnlyAWholeRecordIsRead) {
  const CompileRecord record{0x0123456789ABCDEFull, 1, 0xFFFFFFFFFFFFFFFFull, 42, 65535};
  const std::vector<uint8_t> bytes = FormatCompileRecord(record);
  const std::string text(bytes.begin(), bytes.end());
  const auto parsed = ParseCompileRecord(bytes);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(FormatCompileRecord(*parsed), bytes);
  EXPECT_EQ(parsed->source, record.source);
  EXPECT_EQ(parsed->line_count, 65535);
  auto replaced = [&text](const std::string& from, const std::string& to) {
    std::string out = text;
    out.replace(out.find(from), from.size(), to);
    return out;
  };
  const std::string damaged[] = {
      "",
      text.substr(0, text.size() - 1),        // no final line feed
      text + "\n",                            // a line too many
      text.substr(0, text.find("compiled")),  // cut short
      replaced("record 1", "record 2"),
      replaced("source 0123456789abcdef", "source 0123456789ABCDEF"),
      replaced("source 0123456789abcdef", "source 0123456789abcde"),
      replaced("source 0123456789abcdef", "source  123456789abcdef"),
      replaced("source 0123456789abcdef", "source 0123456789abcdeg"),
      replaced("definitions", "description"),
      replaced("lines 65535", "lines 65536"),
      replaced("lines 65535", "lines -1"),
      replaced("lines 65535", "lines 0012"),
      replaced("lines 65535", "lines "),
      replaced("lines 65535", "lines 12x"),
      replaced("\n", "\r\n"),
      std::string(300, 'a'),
      text + std::string(300, '\0'),
  };
  for (const std::string& bad : damaged) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseCompileRecord(std::vector<uint8_t>(bad.begin(), bad.end())));
  }
}

// Each script's read marks start after the lines of the scripts before it: a rebuild that
// changes a line count says which scripts' marks move; the last script's moves none.
TEST(CompileDriver, ALineCountChangeSaysThatTheReadMarksAfterItMove) {
  const DescriptionInputs kept;
  TempFolder dir;
  ASSERT_FALSE(dir.path().empty());
  ListSources(dir, {{"_DEF", "defs\n"}, {"a", "=\n=\n"}, {"b", "=\n"}, {"c", "=\n"},
                    {"d", "=\n"}, {"e", "=\n"}});
  ResetCompiler();
  CompileAllScripts(2);
  ASSERT_TRUE(Compiler.errors.empty());
  auto run = [](int mode) {
    ResetCompiler();
    CompileAllScripts(mode);
    std::vector<std::string> said;
    for (const CompileErrorEntry& e : Compiler.errors) {
      said.push_back(e.script + (e.warning ? " warning: " : " error: ") + e.text);
    }
    return said;
  };
  const std::string advice =
      " lines, so lines a player has read there may show as unread and lines never read as "
      "read (Ctrl skips them); to keep read marks, keep a released script's line count and add "
      "new scripts at the end of the list";
  dir.Write("a.S", "=\n");
  EXPECT_EQ(run(2), std::vector<std::string>{
                        "a warning: has 1 lines, 2 when last compiled: the read marks of the 4 "
                        "scripts after it in the list (b, c, d, ...) shift by 1" + advice});
  dir.Write("d.S", "=\n=\n=\n");
  EXPECT_EQ(run(2), std::vector<std::string>{
                        "d warning: has 3 lines, 1 when last compiled: the read marks of the "
                        "script after it in the list (e) shift by 2" + advice});
  // The same count, the last script, or a compile of what did not change: nothing moves.
  dir.Write("b.S", "\\\n");
  dir.Write("e.S", "=\n=\n");
  EXPECT_TRUE(run(2).empty());
  EXPECT_TRUE(run(3).empty());
  // A count kept from the last good compile through a compile that failed.
  dir.Write("c.S", "@NOSUCH\n=\n");
  ASSERT_EQ(run(2).size(), 1u);
  ASSERT_FALSE(fs::exists(dir.path() + "/c.CMP"));
  dir.Write("c.S", "=\n=\n");
  EXPECT_EQ(run(2), std::vector<std::string>{
                        "c warning: has 2 lines, 1 when last compiled: the read marks of the 2 "
                        "scripts after it in the list (d, e) shift by 1" + advice});
  // Without a record the compiled file's own count is the one before.
  fs::remove(dir.path() + "/b.DEP");
  dir.Write("b.S", "=\n=\n=\n");
  ASSERT_EQ(run(2).size(), 1u);
  resources::Res.ScriptSourceNames.Clear();
  resources::Res.ScriptSourcePaths.Clear();
}

// An unchanged compiled file is only marked as written: the entry itself, never what a link
// at its name points to, and nothing but a regular file.
TEST(CompileDriver, MarkingAFileWrittenTouchesTheEntryItself) {
  TempFolder dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string target = dir.Write("target.CMP", "old");
  const std::string file = dir.Write("a.CMP", "old");
  const std::string link = dir.path() + "/b.CMP";
  const std::string folder = dir.path() + "/c.CMP";
  fs::create_symlink(target, link);
  fs::create_directory(folder);
  const auto then = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const std::string& path : {target, file, folder}) fs::last_write_time(path, then);

  EXPECT_TRUE(MarkFileWrittenNow(file));
  EXPECT_GT(fs::last_write_time(file), then);
  EXPECT_FALSE(MarkFileWrittenNow(link));
  EXPECT_EQ(fs::last_write_time(target), then);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_FALSE(MarkFileWrittenNow(folder));
  EXPECT_EQ(fs::last_write_time(folder), then);
  EXPECT_FALSE(MarkFileWrittenNow(dir.path() + "/missing.CMP"));
  EXPECT_FALSE(fs::exists(dir.path() + "/missing.CMP"));
}

TEST(CompileDriver, ListingSources) {
  TempFolder dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string def = dir.Write("_DEF.S", "defs\n");
  const std::string a = dir.Write("a.s", "=\n");
  const std::string other = dir.Write("notes.txt", "");
  fs::create_directory(dir.path() + "/folder.S");
  const std::vector<std::string> paths = {def,   dir.path() + "/missing.S", a, other,
                                          dir.path() + "/folder.S", dir.path() + "/A.S"};
  const std::vector<std::string> problems = ListScriptSources(paths);
  EXPECT_EQ(problems, (std::vector<std::string>{
                          dir.path() + "/missing.S: no such file",
                          other + ": not a script source (.S) file",
                          dir.path() + "/folder.S: not a script source (.S) file",
                          dir.path() + "/A.S: a script named a is listed twice"}));
  EXPECT_EQ(resources::Res.ScriptSourceNames.items, (std::vector<std::string>{"_DEF", "a"}));
  EXPECT_EQ(resources::Res.ScriptSourcePaths.items, (std::vector<std::string>{def, a}));
  resources::Res.ScriptSourceNames.Clear();
  resources::Res.ScriptSourcePaths.Clear();
}

TEST(CompileDriver, MaintenanceDoesNothingInTheGame) {
  ResetCompiler();
  for (int mode : {0, 1, 2, 3, 255}) RunMaintenance(mode);
  EXPECT_TRUE(Compiler.errors.empty());
  EXPECT_FALSE(Compiler.started);
}

// Compiled source run by the interpreter: loops, conditions, blocks and choice-free flow.
class CompileRoundTrip : public script_test::RuntimeTest {};

TEST_F(CompileRoundTrip, CompiledScriptRuns) {
  ResetCompiler();
  StartCompilerRun("x\n#LIMIT 5\n");
  const char* source =
      "!V1=0\n"
      "!V2=0\n"
      "@LOOP V1<#LIMIT\n"
      "{\n"
      "  !V1=V1+1\n"
      "  @IF V1=3 !V3=V1*10\n"
      "  @IF V1>3\n"
      "  {\n"
      "    !V2=V2+1\n"
      "  }\n"
      "}\n"
      "{\n"
      "  !V4=7\n"
      "}\n"
      "@STOP\n";
  ASSERT_EQ(CompileScriptText("TEST", source), kCompileOk);
  ASSERT_TRUE(Compiler.errors.empty());
  ASSERT_EQ(LoadSlotFromBytes(0, "TEST", BuildCmpFile(15)), 0);
  RunToYield();
  EXPECT_EQ(V(1), 5);
  EXPECT_EQ(V(2), 2);
  EXPECT_EQ(V(3), 30);
  EXPECT_EQ(V(4), 7);  // a plain block after the loop runs once
}

TEST_F(CompileRoundTrip, CompiledChoiceTableRuns) {
  ResetCompiler();
  StartCompilerRun("");
  // Preselect 2: the second item's body runs at once; BREAK leaves the block. Lines are
  // indented with blanks, tabs, or blanks then tabs.
  const char* source =
      "@SELECT 2\n"
      "{\n"
      "  <A\n"
      "    !V1=1\n"
      "\t<(V9=0)B\n"
      "  \t!V2=1\n"
      "\t\t@BREAK\n"
      "  \t!V2=99\n"
      "}\n"
      "!V3=1\n"
      "@STOP\n";
  ASSERT_EQ(CompileScriptText("TEST", source), kCompileOk);
  ASSERT_TRUE(Compiler.errors.empty());
  ASSERT_EQ(LoadSlotFromBytes(0, "TEST", BuildCmpFile(11)), 0);
  RunToYield();
  EXPECT_EQ(V(1), 0);
  EXPECT_EQ(V(2), 1);
  EXPECT_EQ(V(3), 1);
}

}  // namespace
}  // namespace script
