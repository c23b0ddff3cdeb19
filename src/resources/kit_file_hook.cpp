// Adapts the archive file layer's stream calls to the kit's file-opener hook.
#include "resources/kit_file_hook.h"

#include "resources/kit_file_layer.h"

namespace resources {

namespace {

uint32_t HookOpen(const char* path) { return ArchiveStreamOpen(path); }

int64_t HookRead(uint32_t file, void* buffer, size_t bytes) {
  return ArchiveStreamRead(buffer, 1, bytes, file);
}

int HookSeek(uint32_t file, int64_t offset, int whence) { return ArchiveStreamSeek(file, offset, whence); }

int64_t HookTell(uint32_t file) { return ArchiveStreamTell(file); }

void HookClose(uint32_t file) { ArchiveStreamClose(file); }

}  // namespace

platform::KitFileOps ArchiveLayerFileOps() {
  return platform::KitFileOps{HookOpen, HookRead, HookSeek, HookTell, HookClose};
}

}  // namespace resources
