// Configuration read at start: the game description "_CONFIG.KYV" (2048 bytes of layout
// numbers, names and colours) and the user settings under the engine's and the game's keys.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_config.h"

namespace core {

constexpr const char* kGameDescriptionFile = "_CONFIG.KYV";
constexpr const char* kEngineSettingsKey = "Software\\Quillworks";
constexpr const char* kEngineSettingsSection = "KYVE";

// Reads the game description file at a real path as the engine does: a regular file only (a
// FIFO or a device in its place is refused without being waited on), its first
// kGameDescriptionSize bytes, fewer when it is shorter. `file_size` gets the whole file's size.
// False when it cannot be read.
bool ReadGameDescriptionFile(const std::string& path, std::vector<uint8_t>& bytes,
                             uint64_t& file_size);

// Why a description that was read is no game description (it is not kGameDescriptionSize
// bytes long, or a mode the script compiler takes from it is none of the modes), or an empty
// text. The engine reads any file all the same; the compile tool, which builds the game's
// scripts by these modes, refuses one.
std::string GameDescriptionFault(uint64_t file_size, const GameConfig& config);

// Fills `config` from a game description. Bytes past the end of a short description read as
// zeros and bytes past 2048 are ignored, so any input gives a defined configuration.
void ParseGameDescription(std::span<const uint8_t> bytes, GameConfig& config);

// The folder the game runs in: the command-line folder when given, else GAME_SET_DIR from the
// engine's own key; empty leaves the current folder.
AnsiString ChooseGameFolder(std::string_view argument_folder);

// Reads the engine's key (GAME_SET_DIR, unless `argument_folder` is given), changes into the
// game folder, reads the game description into g.Config and then the game's user settings.
// Returns 0, or 1 when "_CONFIG.KYV" cannot be opened (nothing else is read then).
int ReadConfiguration(std::string_view argument_folder = {});

// Reads the game's user settings (key and section from g.Config) into g; values that are
// missing, not numbers or out of range take their defaults.
void ReadUserSettings();

// Reads one number under the game's key and section; a missing value, or one that is not a
// number within min..max, gives the default.
int32_t ReadGameSettingNumber(const char* name, int32_t default_value, int32_t min, int32_t max);
// Writes one number under the game's key and section (CFG_SCR at shutdown and the like).
void WriteGameSettingNumber(const char* name, int32_t value);
// Reads one text under the game's key and section; a missing value, one longer than
// `max_size` or one holding a control byte gives the empty text.
AnsiString ReadGameSettingText(const char* name, size_t max_size);
// Writes one text under the game's key and section as it is (NAME1): no escaping, so that
// reading it back gives the same bytes.
void WriteGameSettingText(const char* name, const AnsiString& value);

// A file name that tells this game from others in the user's shared folders: its registry key
// (or title), made safe for a file name.
std::string GameFileName();

}  // namespace core
