// Writes the seed corpora of the resource readers' fuzz targets (engine archive indexes,
// engine pictures, JPEG pictures, kit archives, set scripts) into a fuzz corpus folder.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "writers/engine_archive_writer.h"
#include "writers/engine_picture_encoder.h"
#include "writers/jpeg_writer.h"
#include "writers/kit_archive_writer.h"
#include "writers/wady_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Script(uint16_t lines) {
  // code {1, 0}, one pool text, one label.
  Bytes body = {1, 0, 1, 0, 'H', 'I', 0, 'L', 0};
  Bytes out = {uint8_t(body.size()), 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0, uint8_t(lines), 0, 0, 0};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

bool Put(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(folder);
  return writers::WriteBytes((folder / name).string(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-resource-seeds <fuzz corpus folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  bool ok = true;

  const auto index = root / "archive_index";
  ok &= Put(index, "script", writers::BuildScriptArchive({{"_START", Script(3)}, {"B", Script(2)}}));
  ok &= Put(index, "append", writers::BuildEngineArchive(writers::kKindAppend,
      {{"S1", Script(1), 5, 0}, {"PIC", Bytes{1, 2, 3}, 0, 1}, {"V", Bytes{4}, 0, 2}}));
  ok &= Put(index, "picture", writers::BuildEngineArchive(writers::kKindPicture, {{"bg01", Bytes(40, 7)}}));
  // Cut inside its last entry: that record is left out, the first kept.
  Bytes cut = writers::BuildScriptArchive({{"A", Script(1)}, {"_START", Script(2)}});
  cut.erase(cut.end() - 4, cut.end());
  ok &= Put(index, "script_cut", cut);
  // Pictures and music tracks are bounded by their own header: the first record of each claims
  // far more than the file holds and is kept, the last one's header is cut and left out.
  const Bytes picture = writers::EncodeEngineImage(Bytes{1, 2, 3, 255}, 1, 1);
  Bytes pictures = writers::BuildEngineArchive(writers::kKindAppend,
      {{"PIC", picture, 0, 1}, {"S1", Script(1), 5, 0}, {"SHORT", picture, 0, 1}});
  writers::SetRecordSize(pictures, 0, 0x7FFFFFFF);
  pictures.resize(pictures.size() - 8);
  ok &= Put(index, "append_pictures", pictures);
  writers::WadyStreamFields fields;
  fields.data.assign(20, 0x80);
  const Bytes track = writers::WriteWadyStream(fields);
  Bytes music = writers::BuildEngineArchive('x', {{"M01", track}, {"M02", track}});
  writers::SetRecordSize(music, 0, 0x7FFFFFFF);
  music.resize(music.size() - track.size() + 40);
  ok &= Put(index, "music", music);

  const auto image = root / "engine_image";
  const Bytes photo = writers::MakePhotoLikePicture(24, 16, 5);
  for (int flags = 0; flags < 4; ++flags) {
    Bytes entry = writers::EncodeEngineImage(photo, 24, 16, {(flags & 1) != 0, (flags & 2) != 0});
    ok &= Put(image, "photo" + std::to_string(flags), entry);
  }
  ok &= Put(image, "flat", writers::EncodeEngineImage(Bytes(64 * 64 * 4, 9), 64, 64, {true, true}));
  // Large enough for the decoder's paths away from the buffers' ends.
  ok &= Put(image, "flat_large", writers::EncodeEngineImage(Bytes(256 * 256 * 4, 3), 256, 256, {false, false}));
  ok &= Put(image, "photo_large", writers::EncodeEngineImage(writers::MakePhotoLikePicture(128, 96, 2), 128, 96));

  const auto jpeg = root / "jpeg_picture";
  const Bytes small = writers::MakePhotoLikePicture(24, 16, 3);
  const Bytes baseline = writers::EncodeJpeg(small, 24, 16, 80);
  ok &= Put(jpeg, "baseline", baseline);
  ok &= Put(jpeg, "progressive", writers::EncodeJpeg(small, 24, 16, {80, true, false}));
  ok &= Put(jpeg, "grey", writers::EncodeJpeg(small, 24, 16, {80, false, true}));
  ok &= Put(jpeg, "truncated", Bytes(baseline.begin(), baseline.begin() + baseline.size() * 2 / 3));
  ok &= Put(jpeg, "cmyk", writers::EncodeCmykJpeg(small, 24, 16, 80));
  ok &= Put(jpeg, "long_progression", writers::FlatGreyProgressiveJpeg(16, 8, 36));

  const auto kit = root / "kit_archive";
  Bytes big(3000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t((i / 5) * 3);
  const std::vector<writers::KitArchiveFile> files = {
      {"VOICE01.OGG", Text("OggS plain"), false}, {"sub\\Deep.ogg", big, true},
      {"sub/more/x.ogg", Text("xx"), true}, {"a.ogg", Text("aaaa"), false}};
  ok &= Put(kit, "v4", writers::BuildKitArchive(files));
  ok &= Put(kit, "v1", writers::BuildKitArchive(files, {1, 932, "", true}));
  ok &= Put(kit, "v4_949_plain", writers::BuildKitArchive(files, {4, 949, "", false}));
  ok &= Put(kit, "lz", writers::EncodeKitLz(big));
  // Cut short: its header block, at the end, passes the end of the file.
  const Bytes whole = writers::BuildKitArchive(files);
  ok &= Put(kit, "v4_cut", Bytes(whole.begin(), whole.end() - 10));

  const auto sets = root / "set_expander";
  ok &= Put(sets, "sprset", Text("#RULE_SPR\r\n{\r\nPREFIX:AK,AK_\r\nBODY:A,B01\r\nBODY:B,B02\r\n"
                                 "FACE:1,F01,10,20\r\nFACE:2,F02\r\nPARTS:X,P1\r\nPARTS2:Y,Q1,0,5\r\n}\r\n"
                                 "#HAND\r\nLAYER // note\r\n;c\r\n#END\r\n"));
  ok &= Put(sets, "bgset", Text("#RULE_BG\n{\nBODY:A,BG\nPARTS:N\nPARTS:1,L1,3,4\n}\n}\n"));
  return ok ? 0 : 1;
}
