// The sound channels through the kit's manual mixer: the volume curve, ducking, loop-channel
// fades counted in frames, the cross-fade, the voice and effect search order, mutes, the
// pool, Ogg music with its loop point, and channel numbers no channel has.
#include "sound/channels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/game_config.h"
#include "platform/audio_state.h"
#include "platform/kit_audio.h"
#include "resources/archives.h"
#include "resources/kit_file_hook.h"
#include "resources/kit_file_layer.h"
#include "resources/resources_fixture.h"
#include "script/command_handlers.h"
#include "script/engine_variables.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "sound/music_stream.h"
#include "sound/sound_commands.h"
#include "writers/kit_archive_writer.h"
#include "writers/ogg_writer.h"
#include "writers/wady_writer.h"

namespace {

using platform::AnsiString;
using sound::Channels;
using Bytes = std::vector<uint8_t>;

constexpr int kRate = 22050;

// A tone of `seconds`, so that which file a name found shows in how long it plays.
Bytes Tone(double seconds) {
  return writers::EncodeOggVorbis(writers::SineTone(int(seconds * kRate), 1, kRate, 440, 8000), 1, kRate);
}

// The kit's volume of a sound, -1 for a handle that is gone.
int KitVolume(int handle) {
  const platform::audio::Sound* s = platform::audio::Audio().sounds.Get(handle);
  return s ? s->voice.volume : -1;
}

class SoundChannels : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::kit_testing::UseManualAudio();
    sound::ResetSoundState();  // the streamer plays through the kit's ring
    script::ResetScriptState();
    core::g = core::CoreState{};
    core::g.RefreshRate = 60;
    script::SetS(script::kSRefreshRate, 60);
    game.MakeFolder("tmp");
    core::g.TempDir = game.Sub("tmp") + "\\";
    ASSERT_TRUE(game.Write("kv_scr.kyv", writers::BuildScriptArchive({})));
    ASSERT_TRUE(game.Write("kv_gra.kyv", writers::BuildEngineArchive(writers::kKindPicture, {})));
    const Bytes short_tone = Tone(0.1), long_tone = Tone(1.0);
    // Voice folder 1 is an archive; 2 and 5 are plain folders; append archive 1 holds V04.
    ASSERT_TRUE(writers::WriteKitArchive(game.Sub("kv_cv.kyv"), {{"V01.ogg", long_tone},
                                                                 {"V02.ogg", long_tone},
                                                                 {"V05.ogg", long_tone},
                                                                 {"AKIR01.ogg", long_tone}}));
    game.MakeFolder("kv_cv2");
    ASSERT_TRUE(game.Write("kv_cv2/V02.ogg", short_tone));
    ASSERT_TRUE(game.Write("kv_cv2/V05X.ogg", short_tone));
    game.MakeFolder("kv_cv5");
    ASSERT_TRUE(game.Write("kv_cv5/V01.ogg", short_tone));
    ASSERT_TRUE(game.Write("kv_cv5/V04.ogg", short_tone));
    ASSERT_TRUE(game.Write("kv_apnd1.kyv", writers::BuildEngineArchive(writers::kKindAppend, {{"V04", long_tone, 0, 2}})));
    ASSERT_TRUE(writers::WriteKitArchive(game.Sub("kv_se.kyv"), {{"RAIN.ogg", long_tone},
                                                                 {"SSE01.ogg", short_tone},
                                                                 {"POP.ogg", short_tone}}));
    game.MakeFolder("kv_se4");
    ASSERT_TRUE(game.Write("kv_se4/DEEP.ogg", short_tone));
    ASSERT_TRUE(game.Write("kv_ogm.kyv", writers::BuildEngineArchive('x', {{"BGM03", long_tone}, {"BGM40", long_tone}})));
    resources::EndArchiveFileLayer();
    resources::SetArchiveExtension("KYV");
    resources::InitArchiveFileLayer();
    platform::SetKitFileOps(resources::ArchiveLayerFileOps());
    ASSERT_EQ(resources::OpenArchivesIn(game.path(), ""), 0);
    sound::InitSound();
    for (int n = 90; n <= 94; ++n) script::SetG(n, 255);
    // heard in the background: the test has no active window
    script::SetG(script::kGSoundGlobal, 1);
    sound::UpdateSound();
  }
  void TearDown() override {
    sound::StopWady();
    platform::ShutdownAudio();
    platform::SetKitFileOps({});
    resources::EndArchiveFileLayer();
    resources::SetArchiveExtension("");
    resources::CloseArchives();
    core::g.TempDir.clear();
  }
  // Frames of play: the channels' update and 1/60 s of mixing.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      sound::UpdateSound();
      platform::kit_testing::MixAudioFrames(platform::kAudioDeviceRate / 60, nullptr);
    }
  }
  // Plays the voice for a fifth of a second: true when the long file was found.
  static bool PlaysLong(const char* name) {
    sound::PlayVoice(name);
    if (Channels.VoiceHandle < 0) return false;
    Frames(12);
    return sound::IsVoicePlaying();
  }
  resources::testing::GameFolder game;
};

TEST_F(SoundChannels, VolumeCurveStaysOnTheTable) {
  struct Case {
    int32_t master;
    int64_t level;
    int32_t volume;
  } cases[] = {
      {255, 128, 20}, {128, 255, 20}, {255, 255, 255}, {255, 0, 0},
      {255, -50, 0},                  // a negative factor
      {255, 255 * (10 - 20) / 10, 0}, // ducking of 20 on a 0-10 scale
      {0x7FFFFFFF, 255, 255},         // a master volume no setting gives
  };
  for (const Case& c : cases) {
    script::SetG(script::kGMasterVolume, c.master);
    EXPECT_EQ(sound::Volume(c.level), c.volume) << c.master << " " << c.level;
  }
  script::SetG(script::kGMasterVolume, 255);
  core::g.SystemScreen = core::kScreenPanic;  // the panic screen silences everything
  EXPECT_EQ(sound::Volume(255), 0);
  core::g.SystemScreen = core::kScreenNone;
  Channels.SoundActive = 0;
  EXPECT_EQ(sound::Volume(255), 0);
}

TEST_F(SoundChannels, LoopsDuckWhileAVoicePlays) {
  sound::PlayLoopSe("RAIN", 2);
  const int loop = Channels.Loops[2].Handle;
  ASSERT_GE(loop, 0);
  EXPECT_EQ(Channels.LoopSeName, "RAIN");
  script::SetS(2, 5);
  sound::PlayVoice("V01");  // the short one
  Frames(1);
  EXPECT_EQ(KitVolume(loop), sound::Volume(255 / 2));
  Frames(12);  // the voice has ended
  EXPECT_FALSE(sound::IsVoicePlaying());
  EXPECT_EQ(KitVolume(loop), 255);
  script::SetS(2, 20);  // a ducking beyond the scale silences, nothing more
  sound::PlayVoice("V02");
  Frames(1);
  EXPECT_EQ(KitVolume(loop), 0);
}

TEST_F(SoundChannels, FadeOutFreesLoopsInThe34thFrame) {
  sound::PlayLoopSe("RAIN", 0);
  sound::PlayLoopSe("RAIN", 5);
  sound::FadeOutLoopSe(0, 0);  // 2000 ms at 60 Hz: 33 steps
  EXPECT_EQ(Channels.Loops[0].Step, -1985);
  EXPECT_EQ(Channels.Loops[5].Step, -1985);
  EXPECT_EQ(Channels.Loops[1].Step, 0);  // empty channels take no step
  const int handle = Channels.Loops[5].Handle;
  Frames(33);
  EXPECT_EQ(Channels.Loops[5].Level, 65536 - 33 * 1985);
  EXPECT_GE(Channels.Loops[5].Handle, 0);
  Frames(1);
  EXPECT_EQ(Channels.Loops[5].Handle, -1);
  EXPECT_EQ(KitVolume(handle), -1);
  EXPECT_EQ(Channels.LoopSeName, "");  // a loop faded out is no longer playing
}

// A fade-out shorter than one frame silences a loop at once, also one still fading in: the
// fade-in's step goes too, so the level stays at 0.
TEST_F(SoundChannels, AFadeOutShorterThanAFrameEndsARunningFadeIn) {
  sound::FadeInLoopSe("RAIN", 3, 500);
  const int handle = Channels.Loops[3].Handle;
  Frames(2);
  ASSERT_EQ(Channels.Loops[3].Level, 2 * 8192);
  sound::FadeOutLoopSe(3, 10);  // 10 ms at 60 Hz: no step at all
  EXPECT_EQ(Channels.Loops[3].Level, 0);
  EXPECT_EQ(Channels.Loops[3].Step, 0);
  Frames(5);
  EXPECT_EQ(Channels.Loops[3].Level, 0);
  EXPECT_EQ(KitVolume(handle), 0);
  EXPECT_EQ(Channels.LoopSeName, "");  // silent: nothing for a save to bring back
}

// With RAIN on channel 2 and POP started after it on channel 3, the loop a save carries is the
// one still heard, whichever channel stopped or faded: the later start, one playing on before
// one fading out, none once both are silent.
TEST_F(SoundChannels, TheLoopNamedIsTheOneStillHeard) {
  struct Case {
    const char* how;
    std::function<void()> change;
    int frames;
    const char* named;
  };
  const Case cases[] = {
      {"nothing", [] {}, 0, "POP"},
      {"the later one stopped", [] { sound::StopLoopSe(3); }, 0, "RAIN"},
      {"an empty channel stopped", [] { sound::StopLoopSe(5); }, 0, "POP"},
      {"SELOOP of no name on the later one", [] { sound::PlayLoopSe("", 3); }, 0, "RAIN"},
      {"the later one faded out", [] { sound::FadeOutLoopSe(3, 500); }, 10, "RAIN"},
      {"the later one fading out", [] { sound::FadeOutLoopSe(3, 500); }, 2, "RAIN"},
      {"the later one silenced at once", [] { sound::FadeOutLoopSe(3, 10); }, 0, "RAIN"},
      {"the earlier one faded out", [] { sound::FadeOutLoopSe(2, 500); }, 10, "POP"},
      {"a missing loop on the later one's channel", [] { sound::PlayLoopSe("NONE", 3); }, 0, "RAIN"},
      {"the earlier one started again", [] { sound::PlayLoopSe("RAIN", 2); }, 0, "RAIN"},
      {"both fading out", [] { sound::FadeOutLoopSe(0, 500); }, 2, "POP"},
      {"both faded out", [] { sound::FadeOutLoopSe(0, 500); }, 10, ""},
      {"both stopped", [] { sound::StopLoopSe(0); }, 0, ""},
  };
  for (const Case& c : cases) {
    sound::StopLoopSe(0);
    sound::PlayLoopSe("RAIN", 2);
    sound::PlayLoopSe("POP", 3);
    c.change();
    Frames(c.frames);
    EXPECT_EQ(Channels.LoopSeName, c.named) << c.how;
  }
}

TEST_F(SoundChannels, FadeInReachesFullLevelOnTime) {
  sound::FadeInLoopSe("RAIN", 3, 500);  // 8 steps of 8192
  const int handle = Channels.Loops[3].Handle;
  ASSERT_GE(handle, 0);
  EXPECT_EQ(KitVolume(handle), 0);
  Frames(4);
  EXPECT_EQ(Channels.Loops[3].Level, 4 * 8192);
  EXPECT_EQ(KitVolume(handle), 255 / 2);
  Frames(4);
  EXPECT_EQ(Channels.Loops[3].Level, 0x10000);
  EXPECT_EQ(Channels.Loops[3].Step, 0);
  EXPECT_EQ(KitVolume(handle), 255);
}

// Fades count their steps by S16, as every other duration does, whatever the display's rate.
TEST_F(SoundChannels, FadesCountStepsByS16) {
  script::SetS(script::kSRefreshRate, 30);
  sound::FadeInLoopSe("RAIN", 3, 500);  // 16 steps of 4096
  EXPECT_EQ(Channels.Loops[3].Step, 4096);
  sound::PlayLoopSe("RAIN", 5);
  sound::FadeOutLoopSe(5, 0);  // 2000 ms: 66 steps
  EXPECT_EQ(Channels.Loops[5].Step, -65536 / 66);
  script::SetS(script::kSRefreshRate, 0);  // no rate at all counts as 1 Hz
  sound::FadeInLoopSe("RAIN", 4, 3);
  EXPECT_EQ(Channels.Loops[4].Step, 65536 / 3);
}

TEST_F(SoundChannels, CrossfadeAlternatesAndFreesABusyChannel) {
  sound::CrossfadeLoopSe("RAIN", 100);  // one step
  EXPECT_EQ(Channels.CrossfadeChannel, 1);
  const int first = Channels.Loops[1].Handle;
  ASSERT_GE(first, 0);
  Frames(1);
  EXPECT_EQ(Channels.Loops[1].Level, 0x10000);
  sound::CrossfadeLoopSe("POP", 2000);
  EXPECT_EQ(Channels.CrossfadeChannel, 0);
  EXPECT_EQ(Channels.Loops[1].Step, -1985);
  Frames(2);
  // Back onto channel 1 while its sound still fades out: that sound goes first.
  sound::CrossfadeLoopSe("RAIN", 2000);
  EXPECT_EQ(Channels.CrossfadeChannel, 1);
  EXPECT_EQ(KitVolume(first), -1);
  EXPECT_NE(Channels.Loops[1].Handle, first);
  EXPECT_EQ(Channels.Loops[1].Level, 0);
  EXPECT_LT(Channels.Loops[0].Step, 0);
  EXPECT_EQ(Channels.LoopSeName, "RAIN");
}

TEST_F(SoundChannels, ChannelNumbersBeyondSevenAreIgnored) {
  sound::RegisterSoundCommands(script::Commands);
  sound::PlayLoopSe("RAIN", 1);
  script::Commands.CommandLoopSe("RAIN", 8);
  script::Commands.CommandFadeInLoopSe("RAIN", 255, 100);
  script::Commands.CommandFadeOutLoopSe(200, 100);
  sound::StopLoopSe(9);
  for (int c = 0; c < 8; ++c) EXPECT_EQ(Channels.Loops[size_t(c)].Handle >= 0, c == 1) << c;
  EXPECT_EQ(Channels.LoopSeName, "RAIN");
  script::Commands.CommandLoopSe("", 0);  // SELOOP "0": every channel stops
  EXPECT_EQ(Channels.Loops[1].Handle, -1);
  EXPECT_EQ(Channels.LoopSeName, "");
  script::Commands = script::CommandTable{};
}

TEST_F(SoundChannels, VoicesAreSearchedInOrder) {
  EXPECT_FALSE(PlaysLong("V01"));  // folder 5 before folder 1
  EXPECT_FALSE(PlaysLong("V02"));  // folder 2 ...
  script::SetG(59, 1);
  EXPECT_TRUE(PlaysLong("V02"));   // ... unless skipped
  EXPECT_TRUE(PlaysLong("V04"));   // the append archive before every folder
  EXPECT_TRUE(PlaysLong("V05"));
  script::SetS(script::kSPlayerNameChanged, 1);              // the player's name was changed
  script::SetG(59, 0);
  EXPECT_FALSE(PlaysLong("V05"));  // V05X
  sound::PlayVoice("V01");
  EXPECT_GE(Channels.VoiceHandle, 0);  // no V01X: the plain name
  EXPECT_LT(sound::FindVoiceFile("..\\kv_cv5\\V01"), 0);      // names stay inside the folders
  EXPECT_LT(sound::FindVoiceFile("C:V01"), 0);
  // Effects: folders 3 to 1 only.
  EXPECT_GE(sound::FindSeFile("RAIN"), 0);
  EXPECT_LT(sound::FindSeFile("DEEP"), 0);
}

TEST_F(SoundChannels, MutedCharactersAndVoiceVolumes) {
  core::g.Config.HotRectName[0] = "AKIR";
  core::g.Config.Cfg[core::kCfgVoiceVolumes] = 128;
  sound::PlayVoice("AKIR01");
  ASSERT_GE(Channels.VoiceHandle, 0);
  EXPECT_EQ(KitVolume(Channels.VoiceHandle), sound::Volume(127));
  script::SetG(70, 1);
  const int playing = Channels.VoiceHandle;
  sound::PlayVoice("AKIR01");
  EXPECT_EQ(Channels.VoiceHandle, playing);  // a muted voice leaves the playing one alone
  sound::PlaySe("AKIR_RAIN");
  EXPECT_EQ(Channels.SeHandle, -1);
  sound::PlayLoopSe("AKIR_RAIN", 0);
  EXPECT_EQ(Channels.Loops[0].Handle, -1);
  sound::StopVoice();
  EXPECT_EQ(KitVolume(playing), -1);
  EXPECT_EQ(Channels.VoiceHandle, -1);
}

TEST_F(SoundChannels, SystemSoundsAndThePool) {
  sound::PlaySystemSe(1);
  const int first = Channels.SystemSeHandle;
  ASSERT_GE(first, 0);
  sound::PlaySystemSe(1);  // dropped while the first plays
  EXPECT_EQ(Channels.SystemSeHandle, first);
  for (int i = 0; i < 9; ++i) sound::PlayMultiSound(i % 2 ? "POP" : "V01");
  for (int s : Channels.MultiSoundSlots) EXPECT_GE(s, 0);
  Frames(12);  // every pooled sound was short
  EXPECT_FALSE(sound::ReleaseFinishedMultiSounds());
  for (int s : Channels.MultiSoundSlots) EXPECT_EQ(s, -1);
}

TEST_F(SoundChannels, OggMusicLoopsFromItsPointAndFades) {
  core::g.Config.BgmLoopStart[2] = 500;
  sound::PlayBgm(3);
  const int handle = Channels.BgmHandle;
  ASSERT_GE(handle, 0);
  EXPECT_EQ(script::GetS(script::kSMusic), 3);
  const platform::audio::Sound* s = platform::audio::Audio().sounds.Get(handle);
  EXPECT_TRUE(s->voice.looping);
  EXPECT_EQ(s->voice.loop_start, kRate / 2);
  sound::PlayBgm(3);  // the track playing is not restarted
  EXPECT_EQ(Channels.BgmHandle, handle);
  sound::PlayBgm(40);  // no loop point beyond track 32
  EXPECT_EQ(KitVolume(handle), -1);
  EXPECT_EQ(platform::audio::Audio().sounds.Get(Channels.BgmHandle)->voice.loop_start, 0);
  sound::FadeOutBgm(1000);  // three frames
  EXPECT_EQ(script::GetS(script::kSMusic), 0);
  Frames(2);
  EXPECT_GE(Channels.BgmHandle, 0);
  Frames(1);
  EXPECT_EQ(Channels.BgmHandle, -1);
  script::SetS(script::kSMusicOnce, 1);  // music plays once
  sound::PlayBgm(3);
  EXPECT_FALSE(platform::audio::Audio().sounds.Get(Channels.BgmHandle)->voice.looping);
}

// A music track the game does not hold plays nothing, as ever, and is said once on stderr
// with the script and its line, in either music archive.
TEST_F(SoundChannels, AMissingMusicTrackIsSaidOnceOnStderr) {
  script::ResetScriptState();
  script::Script.Slots[0].name = "MAIN";
  script::Script.Slots[0].CurrentLine = 4;
  ::testing::internal::CaptureStderr();
  sound::PlayBgm(9);
  sound::PlayBgm(0);
  sound::PlayBgm(9);
  std::filesystem::remove(game.Sub("kv_ogm.kyv"));
  ASSERT_TRUE(game.Write("kv_bgm.kyv", writers::BuildEngineArchive('x', {})));
  resources::CloseArchives();
  ASSERT_EQ(resources::OpenArchivesIn(game.path(), ""), 0);
  sound::PlayBgm(2);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kyve: script MAIN, line 5: no music track named \"BGM09\" in the game; skipped\n"
            "kyve: script MAIN, line 5: no music track named \"M02\" in the game; skipped\n");
  EXPECT_EQ(Channels.BgmHandle, -1);
  EXPECT_EQ(script::GetS(script::kSMusic), 2);
  script::ResetScriptState();
}

// A voice or effect a script names that does not play is said once per name on stderr, as
// missing or, when a file is there, as unreadable; the engine's own system sounds are not.
TEST_F(SoundChannels, AMissingVoiceOrEffectIsSaidOnceOnStderr) {
  script::ResetScriptState();
  script::Script.Slots[0].name = "MAIN";
  script::Script.Slots[0].CurrentLine = 4;
  game.MakeFolder("kv_se2");
  ASSERT_TRUE(game.Write("kv_se2/BROKEN.ogg", Bytes(64, 0x55)));
  ::testing::internal::CaptureStderr();
  sound::PlaySe("NOSOUND");
  sound::PlaySe("NOSOUND");
  sound::PlaySe("POP");
  sound::PlayLoopSe("NOLOOP", 2);
  sound::FadeInLoopSe("NOLOOP", 3, 100);
  sound::PlayVoice("NOVOICE");
  sound::PlayVoice("NOVOICE");
  sound::PlaySe("BROKEN");
  sound::PlayMultiSound("NOSHOT");
  sound::PlaySystemSe(9);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kyve: script MAIN, line 5: no sound effect named \"NOSOUND\" in the game; skipped\n"
            "kyve: script MAIN, line 5: no sound effect named \"NOLOOP\" in the game; skipped\n"
            "kyve: script MAIN, line 5: no voice named \"NOVOICE\" in the game; skipped\n"
            "kyve: script MAIN, line 5: sound effect \"BROKEN\" cannot be read from the game's "
            "archives; skipped\n"
            "kyve: script MAIN, line 5: no voice or sound effect named \"NOSHOT\" in the game; "
            "skipped\n");
  EXPECT_EQ(Channels.SeHandle, -1);
  script::ResetScriptState();
}

TEST_F(SoundChannels, StreamMusicPlaysThroughTheStreamer) {
  std::filesystem::remove(game.Sub("kv_ogm.kyv"));
  const Bytes stream = writers::WriteWadyStream(writers::EncodeWady(writers::MakeTone(1, kRate, 2, 440), 1, kRate, 1));
  ASSERT_TRUE(game.Write("kv_bgm.kyv", writers::BuildEngineArchive('x', {{"M02", stream}})));
  resources::CloseArchives();
  ASSERT_EQ(resources::OpenArchivesIn(game.path(), ""), 0);
  ASSERT_EQ(resources::Res.BgmArchiveKind, 1);
  sound::PlayBgm(2);
  EXPECT_EQ(script::GetS(script::kSMusic), 2);
  ASSERT_TRUE(sound::Wady.StreamOpen);
  std::vector<int16_t> out(size_t(platform::kAudioDeviceRate / 2) * 2);
  platform::kit_testing::MixAudioFrames(platform::kAudioDeviceRate / 2, out.data());
  int loudest = 0;
  for (int16_t v : out) loudest = std::max(loudest, std::abs(int(v)));
  EXPECT_GT(loudest, 1000);
  sound::PlayBgm(0);
  EXPECT_FALSE(sound::Wady.StreamOpen);
  EXPECT_EQ(script::GetS(script::kSMusic), 0);
  script::SetG(95, 1);  // music off: nothing plays, the number is still kept
  sound::PlayBgm(2);
  EXPECT_FALSE(sound::Wady.StreamOpen);
  EXPECT_EQ(script::GetS(script::kSMusic), 2);
}

}  // namespace
