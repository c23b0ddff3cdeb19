// The registry stand-in (TRegIniFile): one INI-style settings file per registry key
// under $XDG_CONFIG_HOME/kyve/ (by default ~/.config/kyve/). A key path such as
// "Software\Quillworks" names the file ("Quillworks.ini"), a section is an INI section, numbers
// are decimal text; a missing or unreadable value gives the caller's default. The file is
// written to a temporary file of its own and renamed over the old one (through a symbolic link
// to its target, keeping its mode). Names and texts are CP932 in the
// engine and UTF-8 in the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ansi_string.h"

namespace platform {

// One settings file's contents: sections of name=value pairs, in file order. Section and value
// names compare without regard to ASCII letter case. Comments (';' or '#') are not kept.
class SettingsDocument {
 public:
  // Reads any bytes: lines it cannot understand are skipped.
  static SettingsDocument Parse(std::string_view text);
  std::optional<std::string> Get(std::string_view section, std::string_view name) const;
  // Line breaks in a value become spaces; '=' in a name and ']' in a section become '_'.
  void Set(std::string_view section, std::string_view name, std::string_view value);
  std::string Serialize() const;
  size_t SectionCount() const { return sections_.size(); }

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  std::vector<Section> sections_;
};

// The folder of the settings files: $XDG_CONFIG_HOME/kyve when that is an absolute path, else
// $HOME/.config/kyve.
std::string SettingsFolder();
// Makes the settings folder (and missing parents) with mode 0700; true when it is there.
bool MakeSettingsFolder();
// The file of a registry key path (CP932), e.g. "Software\Quillworks" → <folder>/Quillworks.ini.
std::string SettingsFilePath(const AnsiString& key_path);

// An open key (OpenRegIniKey): the file is read when the key is opened; every write updates
// the file at once. A write returns false, and leaves the file as it is, when the file exists
// but cannot be read.
class RegIniFile {
 public:
  explicit RegIniFile(const AnsiString& key_path);
  const std::string& Path() const { return path_; }

  AnsiString ReadString(const AnsiString& section, const AnsiString& name,
                        const AnsiString& default_value) const;
  // A value naming a file or folder of the operating system: the stored UTF-8 text as it is,
  // so that a name with characters outside CP932 is kept; empty when missing.
  std::string ReadSystemPath(const AnsiString& section, const AnsiString& name) const;
  int32_t ReadInteger(const AnsiString& section, const AnsiString& name, int32_t default_value) const;
  // As ReadInteger, and the default also for a number outside min to max.
  int32_t ReadIntegerInRange(const AnsiString& section, const AnsiString& name,
                             int32_t default_value, int32_t min, int32_t max) const;
  bool WriteString(const AnsiString& section, const AnsiString& name, const AnsiString& value);
  bool WriteInteger(const AnsiString& section, const AnsiString& name, int32_t value);

 private:
  // Reads the file again; false when it is there but cannot be read (too large, no
  // permission, a read error), and the document is left as it was.
  bool Reload();
  std::string path_;
  SettingsDocument document_;
};

// The class library's names for the same.
inline RegIniFile OpenRegIniKey(const AnsiString& key_path) { return RegIniFile(key_path); }
inline AnsiString RegIniReadText(const RegIniFile& key, const AnsiString& section,
                                 const AnsiString& name, const AnsiString& default_value) {
  return key.ReadString(section, name, default_value);
}
inline int32_t RegIniReadNumber(const RegIniFile& key, const AnsiString& section,
                                const AnsiString& name, int32_t default_value) {
  return key.ReadInteger(section, name, default_value);
}
inline bool RegIniWriteNumber(RegIniFile& key, const AnsiString& section, const AnsiString& name,
                              int32_t value) {
  return key.WriteInteger(section, name, value);
}
inline bool RegIniWriteText(RegIniFile& key, const AnsiString& section, const AnsiString& name,
                            const AnsiString& value) {
  return key.WriteString(section, name, value);
}

}  // namespace platform
