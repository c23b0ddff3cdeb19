// Media extraction: movies, Ogg music tracks and append-archive Ogg voices copied out to a
// private folder of this run in the temporary folder for the kit, and removed again.
#pragma once

#include <string>
#include <string_view>

namespace resources {

// Kind 0: the movie archive's entry to a ".mpg" file; kind 1: the Ogg music archive's entry to
// an ".ogg" file. The file's path, or an empty text when the entry is absent or the copy failed.
std::string ExtractMediaFile(std::string_view name, int kind);
// Mode 0: the first append archive (9 to 1) entry of type 2 (Ogg) to an ".ogg" file; mode 1 of
// type 7 (MPEG) to a ".mpg" file. The path or an empty text.
std::string ExtractAppendMediaFile(std::string_view name, int mode);
// Deletes the recorded temporary files; a file that cannot be deleted stays recorded.
void DeleteExtractedMediaFiles();
// At shutdown: deletes the recorded files and the run's private folder with whatever is in it.
void EndMediaExtraction();

// The temporary file name for an entry key: separators and drive colons become '_' so that
// no name leaves the temporary folder.
std::string TemporaryMediaName(std::string_view key, std::string_view extension);

}  // namespace resources
