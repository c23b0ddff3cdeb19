// The bitmap export of the character and background sets for the maintenance tool.
#include "program/set_export.h"

#include <climits>
#include <map>

#include "core/game_config.h"
#include "platform/file_system.h"
#include "platform/kit.h"
#include "platform/text_encoding.h"
#include "platform/user_folders.h"
#include "resources/picture_loader.h"
#include "resources/resources_state.h"
#include "scene/picture_cache.h"
#include "scene/set_rules.h"
#include "scene/snapshot.h"
#include "scene/soft_image_ops.h"

namespace program {

using platform::AnsiString;

std::string SetBitmapPath(const std::string& folder, const AnsiString& name) {
  // Set lines are hand-written: a '/' or a leading '.' must not lead out of the folder.
  return platform::JoinPath(folder, platform::LeafFileName(platform::Cp932ToUtf8(name) + ".BMP"));
}

int ComposeSpriteGroup(const AnsiString& name) {
  const int width = core::g.Config.ScreenWidth;
  const int height = core::g.Config.ScreenHeight;
  const int image = platform::NewArgbSoftImage(width, height);
  platform::ClearSoftImageToColor(image, 255, 255, 255, 0);
  std::vector<AnsiString> lines;
  if (!scene::FindRuleEntry(resources::Res.SpriteRuleLines, name, INT_MAX, &lines)) return image;
  int32_t origin_x = 0;
  int32_t origin_y = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The body's offsets and the parts' are read as the screen reads them.
    const scene::SpritePart part =
        i == 0 ? scene::ParseBodyLine(lines[i]) : scene::ParseSpritePart(lines[i]);
    int32_t w = 0;
    int32_t h = 0;
    const int picture = part.file.empty() ? -1 : scene::LoadPicture(part.file, &w, &h);
    if (i == 0) {
      origin_x = (width - w) / 2;
      origin_y = height - h;
    }
    scene::BlendSoftImage(image, origin_x + part.x, origin_y + part.y, picture);
  }
  return image;
}

std::vector<std::string> ExportSetBitmaps(int mode, const std::string& folder) {
  if (!platform::CreateFolder(folder)) return {folder + ": cannot make the folder"};
  const platform::StringList& names =
      mode == 1 ? resources::Res.SpriteRuleNames : resources::Res.BgRuleNames;
  std::vector<std::string> problems;
  // Names that differ only where a file name cannot ("A/B" and "A_B") would share one file:
  // the first keeps it, the later one is reported instead of overwriting it silently.
  std::map<std::string, AnsiString> written_by;
  for (const AnsiString& name : names.items) {
    const std::string path = SetBitmapPath(folder, name);
    const auto [taken, fresh] = written_by.try_emplace(path, name);
    if (!fresh) {
      if (taken->second != name) {
        problems.push_back(path + ": " + platform::Cp932ToUtf8(name) + " would overwrite the bitmap of " +
                           platform::Cp932ToUtf8(taken->second) + "; not written");
      }
      continue;
    }
    const int image = mode == 1 ? ComposeSpriteGroup(name) : scene::MakeCompositeGraphic(name);
    if (image == -1) {
      problems.push_back(path + ": the composite is not listed");
      continue;
    }
    if (!resources::SaveSoftImageToBmp(path, image)) {
      // A link, folder or device at the bitmap's name is never written through.
      const bool odd = platform::EntryAt(platform::ResolveNewPath(path)) == platform::EntryKind::kOther;
      problems.push_back(path + (odd ? ": not a regular file; left alone" : ": cannot be written"));
    }
    platform::FreeSoftImage(image);
  }
  return problems;
}

}  // namespace program
