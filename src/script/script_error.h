// Script errors: run-time and compile-time reports go to one sink that shows, logs and keeps
// nothing during play; the texts are the engine's own (Shift-JIS).
#pragma once

#include <string>
#include <string_view>

namespace script {

constexpr int kRunTimeError = 1;
constexpr int kCompileError = 2;

// Takes a report and returns at once: nothing is shown or stored.
void ReportScriptError(int kind, std::string_view text);

// What stops the story, and a name a script gives that the game does not hold, are said on
// stderr in one line naming the running script and the source line of its record, so that a
// stopped script can be told from a hang and a misspelt name from a fault. Play goes on as it
// would without them. A missing name is said once per name, a stop once per place.
void TellScriptStopped(std::string_view why);
// A record the engine cannot carry out and steps over, said the same way.
void TellRecordSkipped(std::string_view why);
// `kind` says what was looked for ("picture", "script", ...); the name is Shift-JIS.
void TellMissingName(std::string_view kind, std::string_view name);
// A label a script looks for among its own labels (@GO): said with that script's name.
void TellMissingLabel(std::string_view script, std::string_view label);
// A name the game holds but whose data cannot be read (damaged or unreadable), said the same way.
void TellUnreadableName(std::string_view kind, std::string_view name);

// The place of the record slot 0 runs, as the lines above name it ("script NAME, line N");
// empty before any script runs.
std::string RunningPlace();
// While one lives, the names said missing or unreadable are said at `place` instead of the
// running record's: where the name was written, when that is not the record that runs (a
// voice of a backlog page, a track of the gallery's music room).
class NamesWrittenAt {
 public:
  explicit NamesWrittenAt(std::string place);
  ~NamesWrittenAt();
  NamesWrittenAt(const NamesWrittenAt&) = delete;
  NamesWrittenAt& operator=(const NamesWrittenAt&) = delete;

 private:
  std::string outer_;
};

// Run-time report texts, Shift-JIS.
inline constexpr std::string_view kErrBlockNesting =  // "ブロックネストエラー。停止します。"
    "\x83\x75\x83\x8D\x83\x62\x83\x4E\x83\x6C\x83\x58\x83\x67\x83\x47\x83\x89\x81\x5B\x81\x42"
    "\x92\xE2\x8E\x7E\x82\xB5\x82\xDC\x82\xB7\x81\x42";
inline constexpr std::string_view kErrReturnNesting =  // "ネストエラーでリターンできない"
    "\x83\x6C\x83\x58\x83\x67\x83\x47\x83\x89\x81\x5B\x82\xC5\x83\x8A\x83\x5E\x81\x5B\x83\x93"
    "\x82\xC5\x82\xAB\x82\xC8\x82\xA2";
inline constexpr std::string_view kErrLabelPrefix = "\x83\x89\x83\x78\x83\x8B:";  // "ラベル:"
inline constexpr std::string_view kErrScriptPrefix =                               // "スクリプト"
    "\x83\x58\x83\x4E\x83\x8A\x83\x76\x83\x67";
inline constexpr std::string_view kErrMissingSuffix = "\x82\xAA\x82\xC8\x82\xA2";  // "がない"
inline constexpr std::string_view kErrVariableRange =  // "変数範囲外エラー"
    "\x95\xCF\x90\x94\x94\xCD\x88\xCD\x8A\x4F\x83\x47\x83\x89\x81\x5B";
inline constexpr std::string_view kErrBadExpression =  // "式がおかしい"
    "\x8E\xAE\x82\xAA\x82\xA8\x82\xA9\x82\xB5\x82\xA2";
inline constexpr std::string_view kErrNoChoiceItems =  // "選択肢がない"
    "\x91\x49\x91\xF0\x8E\x88\x82\xAA\x82\xC8\x82\xA2";

}  // namespace script
