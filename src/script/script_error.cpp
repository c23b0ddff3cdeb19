// The script error sink: reports are accepted and dropped, so play never stops for them; what
// stops the story and the names that are not found are also said once on stderr.
#include "script/script_error.h"

#include <cstdio>
#include <string>

#include "platform/text_encoding.h"
#include "script/script_state.h"

namespace script {

namespace {

// "script NAME, line N: " for the record slot 0 runs.
std::string Place() {
  const std::string place = RunningPlace();
  return place.empty() ? place : place + ": ";
}

// The place a missing or unreadable name is said at: where it was written.
std::string NamePlace() {
  return Script.NamesPlace.empty() ? Place() : Script.NamesPlace + ": ";
}

void TellOnce(const std::string& key, const std::string& line) {
  if (!Script.ToldErrors.insert(key).second) return;
  std::fprintf(stderr, "kyve: %s\n", line.c_str());
}

}  // namespace

// Lines count from 1, as a listing does.
std::string RunningPlace() {
  const ScriptSlot& s = Script.Slots[0];
  if (s.name.empty()) return {};
  return "script " + platform::Cp932ToUtf8(s.name) + ", line " + std::to_string(s.CurrentLine + 1);
}

NamesWrittenAt::NamesWrittenAt(std::string place) : outer_(std::move(Script.NamesPlace)) {
  Script.NamesPlace = std::move(place);
}

NamesWrittenAt::~NamesWrittenAt() { Script.NamesPlace = std::move(outer_); }

void ReportScriptError(int kind, std::string_view text) {
  (void)kind;
  (void)text;
}

void TellScriptStopped(std::string_view why) {
  const std::string line = Place() + std::string(why) + "; the script stops here";
  TellOnce(line, line);
}

void TellRecordSkipped(std::string_view why) {
  const std::string line = Place() + std::string(why) + "; skipped, the script goes on";
  TellOnce(line, line);
}

namespace {

std::string NameKey(std::string_view kind, std::string_view name) {
  return std::string(kind) + '\0' + std::string(name);
}

std::string Quoted(std::string_view name) { return "\"" + platform::Cp932ToUtf8(name) + "\""; }

}  // namespace

void TellMissingName(std::string_view kind, std::string_view name) {
  TellOnce(NameKey(kind, name), NamePlace() + "no " + std::string(kind) + " named " + Quoted(name) +
                                    " in the game; skipped");
}

void TellMissingLabel(std::string_view script, std::string_view label) {
  TellOnce(NameKey("label", std::string(script) + ':' + std::string(label)),
           Place() + "no label named " + Quoted(label) + " in the script " +
               platform::Cp932ToUtf8(script) + " (@GO reaches only its own script's labels); skipped");
}

void TellUnreadableName(std::string_view kind, std::string_view name) {
  TellOnce(NameKey(kind, name), NamePlace() + std::string(kind) + " " + Quoted(name) +
                                    " cannot be read from the game's archives; skipped");
}

}  // namespace script
