// The registry stand-in: INI settings files under $XDG_CONFIG_HOME/kyve/.
#include "platform/settings_file.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ansi_string.h"
#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "platform/user_folders.h"
#include "platform/text_encoding.h"

namespace platform {

namespace {

// The 1 MiB limit handed to ReadWholeFileStatus; a larger file counts as unreadable, so Reload
// returns false and writes are refused rather than overwriting it.
constexpr size_t kMaxSettingsFileSize = size_t{1} << 20;

// Only ASCII a–z are folded to upper case, so "Volume" equals "VOLUME", while bytes of 0x80 and
// above, such as UTF-8 sequences, must match exactly.
bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Spaces and tabs go from both ends, but '\r' only from the end, so the carriage return of a CRLF
// line is dropped.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// strchr matches the string's own terminator when c is '\0', so the first test excludes that case
// and the second handles it: NUL bytes are replaced as well as the listed ones.
std::string Replace(std::string_view s, const char* bad, char with) {
  std::string out(s);
  for (char& c : out) {
    if (std::strchr(bad, c) && c != '\0') c = with;
    if (c == '\0') c = with;
  }
  return out;
}

}  // namespace

// ----- SettingsDocument ----------------------------------------------------------------------

SettingsDocument SettingsDocument::Parse(std::string_view text) {
  SettingsDocument doc;
  // A UTF-8 byte order mark is skipped so that a '[' on the first line is still seen as a header.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Section* current = nullptr;
  while (!text.empty()) {
    // Splits on '\n'; a last line without one takes the rest of the text, and the remove_prefix
    // below then empties it.
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') continue;
    if (trimmed.front() == '[') {
      size_t close = trimmed.find(']');
      if (close == std::string_view::npos) {
        current = nullptr;  // a broken header: its values belong nowhere
        continue;
      }
      // The name is the text between '[' and the first ']', trimmed; anything after ']' is
      // ignored, so "[ Audio ] x" names "Audio".
      std::string name(TrimBlanks(trimmed.substr(1, close - 1)));
      // A repeated header, in any letter case, continues the first section of that name instead of
      // adding a second.
      current = doc.FindSection(name);
      if (!current) {
        doc.sections_.push_back({name, {}});
        current = &doc.sections_.back();
      }
      continue;
    }
    // The '=' is searched in the untrimmed line. Only the name is trimmed, so "Vol = 5 " gives the
    // name "Vol" and the value " 5 ", with only trailing '\r' removed.
    size_t eq = line.find('=');
    // Values before any header, or after a broken one, are dropped.
    if (eq == std::string_view::npos || !current) continue;
    std::string_view name = TrimBlanks(line.substr(0, eq));
    std::string_view value = line.substr(eq + 1);
    while (!value.empty() && value.back() == '\r') value.remove_suffix(1);
    if (name.empty()) continue;
    bool replaced = false;
    for (auto& [n, v] : current->values) {
      if (SameAscii(n, name)) {
        v = std::string(value);  // a later line for the same name wins
        replaced = true;
        break;
      }
    }
    // A new name keeps the spelling of its first line.
    if (!replaced) current->values.emplace_back(std::string(name), std::string(value));
  }
  return doc;
}

SettingsDocument::Section* SettingsDocument::FindSection(std::string_view name) {
  for (auto& s : sections_) {
    if (SameAscii(s.name, name)) return &s;
  }
  return nullptr;
}

const SettingsDocument::Section* SettingsDocument::FindSection(std::string_view name) const {
  for (const auto& s : sections_) {
    if (SameAscii(s.name, name)) return &s;
  }
  return nullptr;
}

std::optional<std::string> SettingsDocument::Get(std::string_view section, std::string_view name) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  for (const auto& [n, v] : s->values) {
    if (SameAscii(n, name)) return v;
  }
  return std::nullopt;
}

void SettingsDocument::Set(std::string_view section, std::string_view name, std::string_view value) {
  // These replacements let Serialize's output parse back to the same document. A ']' would end the
  // header early, a '=' would split the name, and a line break would start a new line. A name that
  // is empty or starts with '[', ';' or '#' gets a leading '_', because Parse would otherwise skip
  // it or read it as a header or comment.
  std::string clean_section(TrimBlanks(Replace(section, "]\r\n", '_')));
  std::string clean_name(TrimBlanks(Replace(name, "=\r\n", '_')));
  if (clean_name.empty() || clean_name[0] == '[' || clean_name[0] == ';' || clean_name[0] == '#')
    clean_name.insert(clean_name.begin(), '_');
  std::string clean_value = Replace(value, "\r\n", ' ');
  Section* s = FindSection(clean_section);
  if (!s) {
    sections_.push_back({clean_section, {}});
    s = &sections_.back();
  }
  for (auto& [n, v] : s->values) {
    if (SameAscii(n, clean_name)) {
      v = clean_value;
      return;
    }
  }
  s->values.emplace_back(clean_name, clean_value);
}

std::string SettingsDocument::Serialize() const {
  std::string out;
  for (const auto& s : sections_) {
    // Sections after the first are preceded by a blank line.
    if (!out.empty()) out += '\n';
    out += '[' + s.name + "]\n";
    for (const auto& [n, v] : s.values) out += n + '=' + v + '\n';
  }
  return out;
}

// ----- Paths ---------------------------------------------------------------------

std::string SettingsFolder() { return UserFolder("XDG_CONFIG_HOME", ".config"); }

bool MakeSettingsFolder() {
  const std::string path = SettingsFolder();
  // Makes each '/'-ended prefix in turn, starting at 1 so the leading root "/" is not tried. For
  // "/home/u/.config/kyve" that is "/home", "/home/u", "/home/u/.config", then the whole path.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  // mkdir also reports EEXIST for an existing plain file, so this check confirms that a folder is
  // really there.
  return FolderExists(path);
}

std::string SettingsFilePath(const AnsiString& key_path) {
  std::string_view key = key_path;
  constexpr std::string_view kSoftware = "Software\\";
  // The "Software\" prefix is removed in any letter case before the rest of the key is converted
  // to UTF-8 and made into the file name.
  if (key.size() >= kSoftware.size() && SameAscii(key.substr(0, kSoftware.size()), kSoftware))
    key.remove_prefix(kSoftware.size());
  return SettingsFolder() + "/" + LeafFileName(Cp932ToUtf8(key)) + ".ini";
}

// ----- RegIniFile ----------------------------------------------------------------------------

RegIniFile::RegIniFile(const AnsiString& key_path) : path_(SettingsFilePath(key_path)) {
  // The result is ignored: an unreadable file leaves the document empty, so every read returns its
  // default.
  Reload();
}

bool RegIniFile::Reload() {
  std::vector<uint8_t> bytes;
  switch (ReadWholeFileStatus(path_, kMaxSettingsFileSize, bytes)) {
    case FileRead::kRead:
      document_ = SettingsDocument::Parse(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      return true;
    case FileRead::kMissing:
      return true;  // values written so far are kept; a new file will hold them
    case FileRead::kFailed:
      break;
  }
  return false;
}

AnsiString RegIniFile::ReadString(const AnsiString& section, const AnsiString& name,
                                  const AnsiString& default_value) const {
  // Names are converted to UTF-8 to match the file. A stored value with no CP932 form gives the
  // default rather than a lossy string.
  auto value = document_.Get(Cp932ToUtf8(section), Cp932ToUtf8(name));
  if (!value) return default_value;
  auto text = Utf8ToCp932Strict(*value);
  return text ? *text : default_value;
}

std::string RegIniFile::ReadSystemPath(const AnsiString& section, const AnsiString& name) const {
  return document_.Get(Cp932ToUtf8(section), Cp932ToUtf8(name)).value_or(std::string());
}

int32_t RegIniFile::ReadInteger(const AnsiString& section, const AnsiString& name,
                                int32_t default_value) const {
  auto value = document_.Get(Cp932ToUtf8(section), Cp932ToUtf8(name));
  if (!value) return default_value;
  // Text that ParseDecimalStrict rejects gives the default, the same as a missing value.
  return ParseDecimalStrict(*value).value_or(default_value);
}

int32_t RegIniFile::ReadIntegerInRange(const AnsiString& section, const AnsiString& name,
                                       int32_t default_value, int32_t min, int32_t max) const {
  int32_t v = ReadInteger(section, name, default_value);
  // With min 0 and max 100, a stored 150 gives default_value, not 100.
  return (v < min || v > max) ? default_value : v;
}

bool RegIniFile::WriteString(const AnsiString& section, const AnsiString& name, const AnsiString& value) {
  // Take what another writer may have stored meanwhile, then change this one value. A file
  // that is there but cannot be read is never replaced by the one value.
  if (!Reload()) return false;
  // If the folder then cannot be made, the new value is already in document_, so later reads
  // through this key see it although the file was not written.
  document_.Set(Cp932ToUtf8(section), Cp932ToUtf8(name), Cp932ToUtf8(value));
  if (!MakeSettingsFolder()) return false;
  std::string text = document_.Serialize();
  // The player may keep the settings elsewhere through a link: it is written through.
  return WriteFileThroughLinks(path_, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool RegIniFile::WriteInteger(const AnsiString& section, const AnsiString& name, int32_t value) {
  // Stored as decimal text through WriteString, so -5 becomes "-5" and goes through the same
  // reload and write.
  return WriteString(section, name, std::to_string(value));
}

}  // namespace platform
