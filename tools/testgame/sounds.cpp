// The sound chapter's assets: voices and effects in the kit's voice and effect archives (the
// backlog chapter's voices too), two Ogg music tracks (the first with a loop point), the same
// tracks in the engine's stream format, and the default volumes of the game description.
#include <string>
#include <vector>

#include "testgame/testgame_data.h"
#include "writers/kit_archive_writer.h"
#include "writers/ogg_writer.h"
#include "writers/wady_writer.h"

namespace testgame {
namespace {

constexpr int kRate = 22050;

std::vector<uint8_t> OggTone(double seconds, double hertz) {
  return writers::EncodeOggVorbis(writers::SineTone(static_cast<int>(seconds * kRate), 1, kRate, hertz, 9000), 1,
                                  kRate);
}

}  // namespace

void AddSoundsAssets(TestGameData& data) {
  // The sound chapter's voices, and the backlog chapter's, which its backlog plays again.
  data.files.push_back({"kv_cv.kyv", writers::BuildKitArchive({{"KAI001.ogg", OggTone(2.0, 300)},
                                                                {"KAI002.ogg", OggTone(0.5, 350)},
                                                                {"BL_V01.ogg", OggTone(0.5, 400)},
                                                                {"BL_V02.ogg", OggTone(0.5, 450)},
                                                                {"BL_V03.ogg", OggTone(0.5, 500)}})});
  data.files.push_back({"kv_se.kyv", writers::BuildKitArchive({{"CHIME.ogg", OggTone(0.3, 880)},
                                                                {"WIND.ogg", OggTone(1.0, 200)},
                                                                {"RAIN.ogg", OggTone(1.0, 500)},
                                                                {"WAVE.ogg", OggTone(1.0, 150)},
                                                                {"POP.ogg", OggTone(0.2, 1000)}})});
  // Track 1 plays in the sound chapter; the gallery's music room offers tracks 1 and 2.
  data.archives.push_back({"kv_ogm.kyv", 'x', {{"BGM01", OggTone(3.0, 220)}, {"BGM02", OggTone(3.0, 330)}}});
  auto stream = [](double hertz) {
    const std::vector<int16_t> tone = writers::MakeTone(1, kRate, 3.0, hertz);
    return writers::WriteWadyStream(writers::EncodeWady(tone, 1, kRate, 1));
  };
  data.archives.push_back({"kv_bgm.kyv", 'x', {{"M01", stream(220)}, {"M02", stream(330)}}});
  core::GameConfig& c = data.description.config;
  // G90 to G94
  for (int i = 0; i < 5; ++i) c.Cfg[static_cast<size_t>(core::kCfgVolumes + i)] = 230;
  c.BgmLoopStart[0] = 500;
}

}  // namespace testgame
