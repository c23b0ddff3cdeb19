// The table of calls into the system screens, with the picture-name filter's plain default.
#include "scene/screen_hooks.h"

namespace scene {

platform::AnsiString UpperCaseCgName(std::string_view name, int /*kind*/) {
  return platform::UpperCase(name);
}

ScreenHooks Screens;

}  // namespace scene
