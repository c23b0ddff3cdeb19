// The archive-aware file layer as the kit's file opener: the kit reads sounds (and any other
// file it opens by path) through these functions once start-up installs them.
#pragma once

#include "platform/kit_audio.h"

namespace resources {

platform::KitFileOps ArchiveLayerFileOps();

}  // namespace resources
