// The movie chapter's assets: two MPEG-1 movies with sound in the movie archive "kv_anim.kyv",
// a short opening of three colours and a longer one for a click to stop.
#include "testgame/testgame_data.h"
#include "writers/movie_writer.h"

namespace testgame {

namespace {

std::vector<uint8_t> Movie(std::vector<uint32_t> colours) {
  writers::MovieRecipe recipe;
  recipe.colours = std::move(colours);
  return writers::EncodeMovie(recipe);
}

}  // namespace

void AddMovieAssets(TestGameData& data) {
  std::vector<uint32_t> opening;
  for (uint32_t colour : {0xE02020u, 0x20E020u, 0x2020E0u}) opening.insert(opening.end(), 5, colour);
  data.archives.push_back(Archive{"kv_anim.kyv", '0', {{"OPENING", Movie(opening)},
                                                       {"LONG", Movie(std::vector<uint32_t>(250, 0xF0C040u))}}});
}

}  // namespace testgame
