// The script compiler: source lines into the records, string pool and labels of one compiled
// script (line compiler, command compiler, expression compiler). Only the maintenance tool runs it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/game_config.h"
#include "core/params.h"
#include "platform/ansi_string.h"

namespace script {

using platform::AnsiString;

constexpr int kMaxPendingTargets = 100;
constexpr int kMaxPoolEntries = 32767;   // pool indexes are signed 16-bit operands
constexpr int kMaxSourceLines = 65535;   // the record's line field and the header count are 16-bit
// Longest line macro replacement may make. A record holds at most 256 bytes, so a line this
// long is already wrong; the bound stops definitions that feed on themselves from doubling
// a line at every use.
constexpr size_t kMaxExpandedLine = 4096;

// CompileScript results.
constexpr int kCompileOk = 0;          // compiled (errors may have been reported)
constexpr int kCompileNotListed = 1;   // not in the source list, or _DEF missing at the first call
constexpr int kCompileRefused = 2;     // the script breaks a limit of the compiled format

struct CompileErrorEntry {
  AnsiString script;  // script name as listed
  AnsiString path;    // its source path
  int line = -1;      // 0-based source line, -1 when none
  AnsiString text;    // the error text (Shift-JIS)
  bool warning = false;  // a warning: the script is still compiled and written
};

struct BlockEntry {
  int line = 0;         // source line of its '{'
  int kind = 0;         // BlockKind of the open block
  int body_start = 0;   // code offset just after its BlockOpen
  int loop_target = 0;  // LOOP record start, for kind 2
  int end_field = 0;    // code position of the BlockOpen's end-offset field
};

struct PendingTarget {
  int line = 0;      // source line whose record the field points at
  int position = 0;  // code position of the i16 field
};

// A GO of the script being compiled, looked for among its labels once all are known.
struct GoTarget {
  int line = 0;
  AnsiString label;    // upper-cased, as the record holds it
  AnsiString written;  // as written, for the warning
};

// Hashes texts and views alike, so a name is looked up without copying it.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Macros in definition order (a name includes its leading '#'), with each name's indexes and
// the lengths names have, so that a line is searched only for the names that can stand at
// one of its '#' characters.
struct MacroTable {
  platform::StringList Names, Values;
  std::unordered_map<AnsiString, std::vector<int>, TextHash, std::equal_to<>> indexes_of;
  std::vector<size_t> name_lengths;  // distinct, ascending
  // Names without their '#', upper-cased, to the names: a command that names one of them
  // bare most likely meant the macro.
  std::unordered_map<AnsiString, AnsiString> bare_names;

  void Add(AnsiString name, AnsiString value);
  void Clear();
};

// Everything the compiler keeps for a run of the tool.
struct CompilerState {
  // Game-description values the tool reads before it compiles.
  int32_t MessageWaitMode = core::kMessageWaitEveryLine;  // Cfg[92]
  int32_t SpeakerBracketMode = core::kBracketsPlain;      // Cfg[51]
  // The game description both modes came from; empty when there is none.
  std::string description_path;
  // Its character names 0 to 3 (empty without one): message text shows only double-byte
  // characters, so a name marker whose name holds others is warned about.
  std::array<AnsiString, core::kNameMarkerCount> Names{};

  bool started = false;            // the first call of the run has happened
  uint64_t definitions_fingerprint = 0;  // of the _DEF text the run's global macros came from
  uint64_t source_fingerprint = 0;       // of the source text compiled last
  AnsiString script_name;          // script being compiled
  AnsiString script_path;
  std::vector<AnsiString> lines;   // its source lines ("@end" appended)
  int source_line_count = 0;       // lines as read from disk

  std::vector<uint8_t> CodeBuffer; // kMaxCodeSize bytes
  int32_t WritePosition = 0;
  bool code_overflow = false;      // a write was refused at the end of CodeBuffer
  platform::StringList StringPool;
  std::unordered_map<AnsiString, int> pool_lookup;  // upper-cased text -> first index
  platform::StringList LabelNames;
  std::unordered_map<AnsiString, int> label_lookup;  // upper-cased name -> label number
  std::array<int32_t, 256> LabelOffsets{};

  MacroTable GlobalMacros;  // from _DEF, for the whole run
  MacroTable LocalMacros;   // from the script's own '#' lines, cleared at every compile

  int32_t BlockDepth = 0;
  std::array<BlockEntry, 10> BlockStack{};
  // Kind and loop target set by IF, ELSE, LOOP or a choice header for the next '{' at a depth.
  std::array<int, 10> next_block_kind{};
  std::array<int, 10> next_loop_target{};

  std::vector<PendingTarget> PendingTargets;
  // The lines of choice bodies: those right in the { } block after a choice header, where an
  // item or a BREAK ends the chosen item's body.
  std::unordered_set<int32_t> choice_body_lines;
  std::vector<GoTarget> go_labels;

  int32_t record_start = 0;        // opcode position of the current record
  int32_t length_position = 0;     // its length byte
  int32_t previous_record_start = -1;
  int32_t current_line = 0;
  int32_t page_wait_state = 0;     // 0 none, 1 due, 2 just inserted
  int32_t message_flag = 0;
  int32_t data_section_kind = 0;
  bool refused = false;            // a limit of the format was broken
  int32_t unshown_speaker_line = -1;  // a '>' line no message line has shown yet, or -1
  bool told_utf8 = false;          // the script's UTF-8 text is told at its first such line
  std::array<bool, core::kNameMarkerCount> told_names{};  // a name's half-width text is told

  std::vector<CompileErrorEntry> errors;  // every error and warning of the run, in order
  int error_count = 0;                    // the entries that are errors
};

extern CompilerState Compiler;

// Ends a run: the next CompileScript starts a new one (reads _DEF again). Settings stay.
void ResetCompiler();

// Starts a run with the global macros of a _DEF source (the first call of CompileScript does
// this from the listed _DEF file).
void StartCompilerRun(std::string_view def_source);
// Starts the run from the listed _DEF unless it has started, so that what the run compiles
// with is known before the first compile. False, and no run started, when _DEF is not listed.
bool StartCompilerRunFromDefinitions();
// Whether the source list holds _DEF, which every run starts from.
bool DefinitionsListed();
// The listed _DEF's source path; empty when _DEF is not listed.
std::string DefinitionsSourcePath();
// Line compiler. 0 compiled, 1 not listed (or _DEF missing at the first call), 2 refused.
int32_t CompileScript(std::string_view name);
// The same for entry `index` of the script source list, without a search by name.
int32_t CompileListedScript(int index);
// Compiles source text held in memory under `name` (tests, fuzzing, benchmarks); _DEF is
// looked up in the source list as usual at the first call.
int32_t CompileScriptText(std::string_view name, std::string_view source);

// Command compiler: the whole command line, first character '@' or '*'.
void CompileCommand(std::string_view line);
// Expression compiler: tokens at WritePosition, ending with the end token.
void CompileExpression(std::string_view text);
// String operand: upper-cased; -1 for an empty text; pool index reused or appended.
void EmitStringOperand(std::string_view text);
// Variable operand code of a parameter (constant, variable or -1).
uint16_t EncodeVariableOperand(std::string_view text);

// Reports a compile error of the current line to the run's error list and the reporter.
void CompileError(std::string_view text);
// Notes a warning of the current line (or of `line`) in the run's error list; it fails nothing.
void CompileWarning(std::string_view text);
void CompileWarningAt(int line, std::string_view text);

// Records: the line and a length byte to fill; closing stores the length (a record too long
// for it becomes a SyntaxError record holding `line_text` without its first character).
void BeginRecord(int line);
void CloseRecord(std::string_view line_text);
// Code-buffer writes; a write past the buffer's end is refused and remembered.
void EmitByte(uint8_t value);
void EmitI16(int32_t value);
void PatchI16(int32_t position, int32_t value);
// Pool lookups: index of an equal entry (without regard to case), else the text appended.
int PoolIndex(std::string_view text);
// Always a new entry.
int PoolAppend(std::string_view text);

// Byte-wise helpers that step over double-byte characters whole.
size_t FindText(std::string_view text, std::string_view pattern, size_t from = 0);
size_t FindChar(std::string_view text, char c, size_t from = 0);
AnsiString CutComments(std::string_view text, bool web_address = false);  // at ";;", then "//"
// A WEB command's address keeps the "//" of its scheme: in its line a comment starts only at a
// "//" that does not follow a ':'.
bool IsWebCommand(std::string_view line);  // a command line holding "@WEB "
size_t FindLineComment(std::string_view text, bool web_address);
AnsiString RemoveTabs(std::string_view text);

// Compile error texts and the double-byte marks the line compiler looks for (Shift-JIS).
inline constexpr std::string_view kErrDuplicateLabel =  // "重複定義"
    "\x8F\x64\x95\xA1\x92\xE8\x8B\x60";
inline constexpr std::string_view kErrTooManyLabels =  // "ラベル数が256超"
    "\x83\x89\x83\x78\x83\x8B\x90\x94\x82\xAA\x32\x35\x36\x92\xB4";
inline constexpr std::string_view kErrBlockTooDeep =  // "ブロックネストが10段を超えた。"
    "\x83\x75\x83\x8D\x83\x62\x83\x4E\x83\x6C\x83\x58\x83\x67\x82\xAA\x31\x30\x92\x69\x82\xF0\x92\xB4\x82\xA6\x82\xBD\x81\x42";
inline constexpr std::string_view kErrBlockMismatch =  // "ブロック { } がおかしい。"
    "\x83\x75\x83\x8D\x83\x62\x83\x4E\x20\x7B\x20\x7D\x20\x82\xAA\x82\xA8\x82\xA9\x82\xB5\x82\xA2\x81\x42";
inline constexpr std::string_view kErrRecordTooLong =  // "コマンドが長すぎる"
    "\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xE9";
inline constexpr std::string_view kErrBadParameter =  // "パラメータ不正"
    "\x83\x70\x83\x89\x83\x81\x81\x5B\x83\x5E\x95\x73\x90\xB3";
inline constexpr std::string_view kErrVariableOutOfRange =  // "変数範囲外 "
    "\x95\xCF\x90\x94\x94\xCD\x88\xCD\x8A\x4F\x20";
inline constexpr std::string_view kErrCodeTooLong =  // "コードが60000バイトを超えた"
    "\x83\x52\x81\x5B\x83\x68\x82\xAA\x36\x30\x30\x30\x30\x83\x6F\x83\x43\x83\x67\x82\xF0\x92\xB4\x82\xA6\x82\xBD";
inline constexpr std::string_view kErrTooManyTargets =  // "選択肢の飛び先が100を超えた"
    "\x91\x49\x91\xF0\x8E\x88\x82\xCC\x94\xF2\x82\xD1\x90\xE6\x82\xAA\x31\x30\x30\x82\xF0\x92\xB4\x82\xA6\x82\xBD";
inline constexpr std::string_view kErrPoolTooLarge =  // "文字列が32767個を超えた"
    "\x95\xB6\x8E\x9A\x97\xF1\x82\xAA\x33\x32\x37\x36\x37\x8C\xC2\x82\xF0\x92\xB4\x82\xA6\x82\xBD";
inline constexpr std::string_view kErrUnresolvedTarget =  // "飛び先が決まらない"
    "\x94\xF2\x82\xD1\x90\xE6\x82\xAA\x8C\x88\x82\xDC\x82\xE7\x82\xC8\x82\xA2";
inline constexpr std::string_view kErrChoiceWithoutBlock =  // "選択肢のブロック { } がない"
    "\x91\x49\x91\xF0\x8E\x88\x82\xCC\x83\x75\x83\x8D\x83\x62\x83\x4E\x20\x7B\x20\x7D\x20\x82\xAA\x82\xC8\x82\xA2";
inline constexpr std::string_view kErrBadNumber =  // "数値がおかしい "
    "\x90\x94\x92\x6C\x82\xAA\x82\xA8\x82\xA9\x82\xB5\x82\xA2\x20";
inline constexpr std::string_view kErrTooManyLines =  // "行数が65535を超えた"
    "\x8D\x73\x90\x94\x82\xAA\x36\x35\x35\x33\x35\x82\xF0\x92\xB4\x82\xA6\x82\xBD";
inline constexpr std::string_view kErrNulCharacter =  // "NUL文字がある"
    "NUL\x95\xB6\x8E\x9A\x82\xAA\x82\xA0\x82\xE9";
inline constexpr std::string_view kErrNoDefinitions =  // "_DEFがない"
    "\x5F\x44\x45\x46\x82\xAA\x82\xC8\x82\xA2";
inline constexpr std::string_view kErrUnreadableSource =  // "ファイルが読めない"
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x93\xC7\x82\xDF\x82\xC8\x82\xA2";
// An output's name holds a link, a folder or a device, which the tool never writes through.
inline constexpr std::string_view kErrNotRegularFile = "not a regular file; left alone";
// An output could not be written; the system's reason follows.
inline constexpr std::string_view kErrWriteFailed = "write failed: ";
inline constexpr std::string_view kErrMacroTooLong =  // "マクロの展開が長すぎる"
    "\x83\x7D\x83\x4E\x83\x8D\x82\xCC\x93\x57\x8A\x4A\x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xE9";
// Said once per file, at the first line of UTF-8 text: a whole story saved so would flood the
// output with one line each.
inline constexpr std::string_view kWarnUtf8Text =
    "the file is saved as UTF-8, not Shift-JIS (this is its first such line): the game shows "
    "its Japanese text as garbage; save the file as Shift-JIS (CP932)";
inline constexpr std::string_view kWarnLoneLeadByte =  // "Shift-JISではない (行末に2バイト文字の前半だけがある)"
    "Shift-JIS\x82\xC5\x82\xCD\x82\xC8\x82\xA2 (\x8D\x73\x96\x96\x82\xC9\x32\x83\x6F\x83\x43"
    "\x83\x67\x95\xB6\x8E\x9A\x82\xCC\x91\x4F\x94\xBC\x82\xBE\x82\xAF\x82\xAA\x82\xA0\x82\xE9)";
inline constexpr std::string_view kWarnNotShiftJis =  // "Shift-JISではない文字がある"
    "Shift-JIS\x82\xC5\x82\xCD\x82\xC8\x82\xA2\x95\xB6\x8E\x9A\x82\xAA\x82\xA0\x82\xE9";
inline constexpr std::string_view kSjisBullet =  // "●"
    "\x81\x9C";
inline constexpr std::string_view kSjisOpenBracket =  // "【"
    "\x81\x79";
inline constexpr std::string_view kSjisCloseBracket =  // "】"
    "\x81\x7A";
inline constexpr std::string_view kSjisYen =  // "￥"
    "\x81\x8F";
inline constexpr std::string_view kSjisDollar =  // "＄"
    "\x81\x90";
inline constexpr std::string_view kSjisDigitZero =  // "０"
    "\x82\x4F";
inline constexpr std::string_view kErrSyntaxPrefix = "Syntax: ";

}  // namespace script
