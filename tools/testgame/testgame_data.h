// The data of the test game as make-testgame gathers it before writing: the game description,
// the picture and JPEG archives, and any further archives or loose files a chapter needs. Each
// chapter's assets come from a function of its own file in this folder, called from main.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "writers/engine_archive_writer.h"
#include "writers/game_description_writer.h"

namespace testgame {

// A picture being drawn: BGRA bytes, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;

  Picture(int w, int h) : width(w), height(h), bgra(static_cast<size_t>(w) * h * 4) {}
  uint8_t* At(int x, int y) { return &bgra[(static_cast<size_t>(y) * width + x) * 4]; }
  void Set(int x, int y, uint32_t argb) {
    uint8_t* px = At(x, y);
    px[0] = argb & 0xFF;
    px[1] = (argb >> 8) & 0xFF;
    px[2] = (argb >> 16) & 0xFF;
    px[3] = argb >> 24;
  }
};

struct Archive {
  std::string file;  // the name inside the game folder, such as "kv_se.kyv"
  char kind = writers::kKindPicture;
  std::vector<writers::ArchiveEntry> entries;
};

struct TestGameData {
  writers::GameDescription description;
  std::vector<writers::ArchiveEntry> pictures;  // kv_gra.kyv
  std::vector<writers::ArchiveEntry> jpegs;     // kv_jpg.kyv
  std::vector<Archive> archives;                // further archives of the chapters
  struct File {
    std::string name;  // relative to the game folder
    std::vector<uint8_t> bytes;
  };
  std::vector<File> files;  // loose files beside the archives
};

// The sound chapter's voices, effects and music (sounds.cpp).
void AddSoundsAssets(TestGameData& data);
void AddChoicesAssets(TestGameData& data);
void AddMovieAssets(TestGameData& data);
void AddBacklogAssets(TestGameData& data);

// A box of one colour (0xAARRGGBB).
Picture Solid(int w, int h, uint32_t argb);
// A box of one colour (B, G, R, A from 0xAARRGGBB) with a one-pixel frame of another.
Picture FramedBox(int w, int h, uint32_t fill, uint32_t frame);

// A label drawn into a picture: UTF-8 text in a box, in a colour (0xRRGGBB) with a dark edge,
// its em `size` pixels high, centred in the box or set against one of its sides.
enum class Align { kLeft, kCentre, kRight };
struct Label {
  int left, top, width, height;
  const char* text;
  int size = 16;
  Align align = Align::kCentre;
  uint32_t colour = 0xFFFFFFu;
};
void DrawLabel(Picture& p, const Label& label);
void DrawLabels(Picture& p, const std::vector<Label>& labels);
// True once a label could not be drawn because no Japanese face is installed.
bool LabelFaceMissing();

// An engine picture archive entry of a drawn picture.
writers::ArchiveEntry Entry(const char* name, const Picture& p);

// The chapters' own assets.
void AddDialogsAssets(TestGameData& data);
void AddTransitionAssets(TestGameData& data);
void AddSettingsAssets(TestGameData& data);
void AddObjectsAssets(TestGameData& data);  // OBJECTS: object pictures, a tall picture to scroll
void AddMapDictAssets(TestGameData& data);  // MAPDICT: map select and dictionary pictures
void AddExtrasAssets(TestGameData& data);   // CREDITS pictures, the character viewer and its set
void AddStageAssets(TestGameData& data);    // STAGE: character bodies, their parts, faces
void AddSaveLoadAssets(TestGameData& data);  // SAVELOAD: the save/load screen's layout and pictures
void AddSavesAssets(TestGameData& data);    // SAVES: a character, the slot layout
void AddGalleryAssets(TestGameData& data);  // GALLERY: page looks, plate, digits, pictures

}  // namespace testgame
