// The movie layer: ANIM extracts the movie to a temporary file, opens it as the movie graph at
// the players' volume and waits; the composer draws the graph stretched over the screen and
// frees it with its file when the movie has ended.
#include "scene/movie_layer.h"

#include <algorithm>

#include "core/game_config.h"
#include "platform/kit.h"
#include "resources/media_extraction.h"
#include "scene/engine_vars.h"
#include "script/engine_variables.h"
#include "sound/channels.h"

namespace scene {

namespace {

using script::kGMasterVolume;
using script::kGLoopSoundVolume;
constexpr int kFullMovieVolume = 10000;

// The movie's volume from the master and loop-effect settings, as the engine has always set it.
int MovieVolume() {
  const int64_t level = static_cast<int64_t>(GVar(kGMasterVolume)) * GVar(kGLoopSoundVolume) / 6;
  return static_cast<int>(std::clamp<int64_t>(level, 0, kFullMovieVolume));
}

void FreeMovieGraph() {
  core::g.MovieGraph = -1;
  core::g.EffectWait = core::kEffectNone;
  resources::DeleteExtractedMediaFiles();
}

}  // namespace

void EndMovie() {
  if (core::g.MovieGraph == -1) return;
  platform::StopGraphMovie(core::g.MovieGraph);
  platform::FreeGraph(core::g.MovieGraph);
  FreeMovieGraph();
}

void PlayMovieCommand(const platform::AnsiString& name) {
  sound::StopVoice();
  sound::StopSe();
  if (name.empty()) return;
  // A movie still on screen (a script that runs during effect waits) is let go first, so its
  // graph, decoder and sound are not lost.
  EndMovie();
  const platform::AnsiString key = name[0] == '#' ? name.substr(1) : name;
  const std::string path = resources::ExtractMediaFile(key, 0);
  const int graph = path.empty() ? -1 : platform::LoadGraphFromFile(path, 0);
  core::g.MovieGraph = graph;
  platform::SetGraphMovieVolume(MovieVolume(), graph);
  platform::PlayGraphMovie(graph, 1, 0);
  if (graph != -1) core::g.EffectWait = core::kEffectUntilDone;
}

bool DrawMovie() {
  const int graph = core::g.MovieGraph;
  if (graph == -1) return false;
  if (platform::GetGraphMovieState(graph) != 1) {
    platform::FreeGraph(graph);
    FreeMovieGraph();
    return true;  // the frame stays empty; the scene returns with the next one
  }
  platform::BlitGraphStretched(0, 0, core::g.Config.ScreenWidth, core::g.Config.ScreenHeight, graph, 0);
  return true;
}

void RegisterMovieCommands(script::CommandTable& table) { table.CommandMovie = PlayMovieCommand; }

}  // namespace scene
