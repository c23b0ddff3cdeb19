// The sound chapter end to end, on the kit's manual mixer: a voice starts with its line,
// effects and looping effects play, a loop fade reaches silence in the frames its time gives,
// the cross-fade and the Ogg music's fade run by frames, and the music is mixed; the same
// chapter plays its music from a stream when the game ships its music in that format.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <span>

#include "platform/audio_state.h"
#include "platform/exact_files.h"
#include "platform/kit_audio.h"
#include "program/testgame_fixture.h"
#include "resources/archives.h"
#include "scene/message_text.h"
#include "screens/save_files.h"
#include "screens/save_format.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"
#include "script/variables.h"
#include "sound/channels.h"
#include "sound/music_stream.h"

namespace {

using namespace testgame;
using sound::Channels;

constexpr int kFrameSamples = platform::kAudioDeviceRate / 60;

const platform::audio::Sound* KitSound(int handle) { return platform::audio::Audio().sounds.Get(handle); }

class SoundsChapter : public TestGame {
 protected:
  void SetUp() override {
    platform::kit_testing::UseManualAudio();  // mixed only when the test asks: exact and silent
    TestGame::SetUp();
  }
  // Frames of play with their 1/60 s of sound mixed; the loudest sample mixed.
  static int PlayFrames(int n) {
    std::vector<int16_t> out(size_t(kFrameSamples) * 2);
    int loudest = 0;
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(program::RunFrameLoopOnce());
      platform::kit_testing::MixAudioFrames(kFrameSamples, out.data());
      for (int16_t v : out) loudest = std::max(loudest, std::abs(int(v)));
    }
    return loudest;
  }
  // Plays until the page waits for a click.
  static bool PlayUntilClickWait(int limit) {
    for (int frame = 0; frame < limit; ++frame) {
      if (core::g.InputWait == core::kWaitLineClick || core::g.InputWait == core::kWaitClick)
        return true;
      PlayFrames(1);
    }
    return false;
  }
};

TEST_F(SoundsChapter, VoicesEffectsLoopFadesAndMusic) {
  StartChapter("SOUNDS");
  ASSERT_TRUE(PlayUntilClickWait(300));
  // The line's voice plays from its archive, and the Ogg music loops from its point.
  const platform::audio::Sound* voice = KitSound(Channels.VoiceHandle);
  ASSERT_NE(voice, nullptr);
  EXPECT_TRUE(voice->voice.playing);
  EXPECT_EQ(scene::Message.CurrentVoice, "KAI001");
  EXPECT_EQ(script::GetS(script::kSMusic), 1);
  const platform::audio::Sound* music = KitSound(Channels.BgmHandle);
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->voice.looping);
  EXPECT_EQ(music->voice.loop_start, 22050 / 2);
  EXPECT_GT(PlayFrames(2), 3000);  // voice and music are heard

  Click();
  ASSERT_TRUE(PlayUntilClickWait(300));
  EXPECT_GE(Channels.SeHandle, 0);
  const int wind = Channels.Loops[1].Handle;
  ASSERT_GE(wind, 0);
  EXPECT_EQ(Channels.Loops[1].Level, 0x10000);
  EXPECT_EQ(Channels.LoopSeName, "WIND");
  ASSERT_NE(KitSound(Channels.VoiceHandle), nullptr);  // the voice tag of the line

  // The click ends the page; UNTIL then waits for the half-second voice, and the 500 ms fades
  // run 8 frames at 60 Hz: the wind loses 8192 a frame and is freed at the eighth step.
  Click();
  int fading_frames = 0;
  while (Channels.Loops[1].Handle == wind && fading_frames < 120) {
    const int32_t level = Channels.Loops[1].Level, step = Channels.Loops[1].Step;
    PlayFrames(1);
    ++fading_frames;
    if (step != 0 && Channels.Loops[1].Handle == wind) {
      EXPECT_EQ(Channels.Loops[1].Level, level - 8192);
      EXPECT_EQ(KitSound(wind)->voice.volume, sound::Volume(230) * Channels.Loops[1].Level / 0x10000);
    }
  }
  EXPECT_EQ(Channels.Loops[1].Handle, -1);
  EXPECT_EQ(KitSound(wind), nullptr);
  EXPECT_EQ(Channels.Loops[1].Level, 0);
  ASSERT_TRUE(PlayUntilClickWait(300));
  EXPECT_EQ(Channels.Loops[2].Level, 0x10000);  // the rain faded in meanwhile
  EXPECT_EQ(Channels.LoopSeName, "RAIN");

  // The cross-fade takes channel 1; the music fades out over 30 frames and is freed.
  Click();
  ASSERT_TRUE(PlayUntilClickWait(300));
  EXPECT_EQ(Channels.CrossfadeChannel, 1);
  EXPECT_EQ(Channels.LoopSeName, "WAVE");
  EXPECT_EQ(script::GetS(script::kSMusic), 0);
  ASSERT_GT(Channels.BgmFade, 0);
  ASSERT_EQ(Channels.BgmFade % 100, 0);  // 3000 less 100 a frame
  PlayFrames(Channels.BgmFade / 100 - 1);
  EXPECT_GE(Channels.BgmHandle, 0);
  PlayFrames(1);
  EXPECT_EQ(Channels.BgmHandle, -1);

  // SEOFF stops every loop channel; the pool holds the two overlapping sounds.
  Click();
  ASSERT_TRUE(PlayUntilClickWait(300));
  for (const sound::LoopChannel& c : Channels.Loops) EXPECT_EQ(c.Handle, -1);
  EXPECT_EQ(Channels.LoopSeName, "");
  EXPECT_EQ(std::count_if(Channels.MultiSoundSlots.begin(), Channels.MultiSoundSlots.end(),
                          [](int s) { return s >= 0; }),
            2);
}

// The loop named in a slot file's text block ("" when the file cannot be read).
platform::AnsiString SavedLoop(int slot) {
  const std::vector<uint8_t> file =
      platform::ReadWholeFile(screens::SaveFilePath(slot)).value_or(std::vector<uint8_t>{});
  screens::SlotText text;
  if (file.size() < screens::kTextBlockSize ||
      !screens::ParseTextBlock(std::span(file).first(screens::kTextBlockSize), text))
    return {};
  return text.strings[screens::kTextLoopSe];
}

// A save carries the loop playing at the save, whichever channel stopped or faded, and a load
// brings it back on channel 0; a loop the script faded out is no longer playing, and with no
// loop heard a load brings back none.
TEST_F(SoundsChapter, ALoadBringsBackTheLoopThatWasPlaying) {
  StartChapter("SOUNDS");
  ASSERT_TRUE(PlayUntilClickWait(300));
  script::SetS(script::kSPlayState, script::kPlayGame);  // a game in play, which saves
  struct Case {
    const char* how;
    bool rain_first;  // RAIN on channel 2 before WIND on channel 3
    std::function<void()> change;
    const char* carried;
  };
  const Case cases[] = {
      {"one loop", false, [] {}, "WIND"},
      {"one loop faded out", false, [] { script::Commands.CommandFadeOutLoopSe(3, 100); }, ""},
      {"the other channel stopped", true, [] { sound::StopLoopSe(3); }, "RAIN"},
      {"the earlier channel stopped", true, [] { sound::StopLoopSe(2); }, "WIND"},
      {"the later one faded out", true, [] { script::Commands.CommandFadeOutLoopSe(3, 100); }, "RAIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    sound::StopLoopSe(0);
    if (c.rain_first) sound::PlayLoopSe("RAIN", 2);
    sound::PlayLoopSe("WIND", 3);
    c.change();
    PlayFrames(10);
    ASSERT_TRUE(screens::WriteSave(1));
    EXPECT_EQ(SavedLoop(1), c.carried);
    sound::StopLoopSe(0);
    ASSERT_TRUE(screens::LoadSave(1));
    PlayFrames(2);
    EXPECT_EQ(Channels.Loops[0].Name, c.carried);
    EXPECT_EQ(Channels.Loops[0].Handle >= 0, *c.carried != '\0');
    EXPECT_EQ(Channels.LoopSeName, c.carried);
  }
}

TEST_F(SoundsChapter, StreamMusicWhenTheGameShipsIt) {
  std::filesystem::remove(game_ / "kv_ogm.kyv");
  ASSERT_EQ(resources::OpenArchives(), 0);
  ASSERT_EQ(resources::Res.BgmArchiveKind, 1);
  StartChapter("SOUNDS");
  ASSERT_TRUE(PlayUntilClickWait(300));
  EXPECT_EQ(script::GetS(script::kSMusic), 1);
  EXPECT_TRUE(sound::Wady.StreamOpen);
  EXPECT_EQ(sound::Wady.WadyState, 1);
  EXPECT_GT(PlayFrames(2), 3000);
}

}  // namespace
