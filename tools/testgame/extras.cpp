// The credits chapter's assets: two full-screen pictures the roll cross-fades between, each a
// gradient so that a wrong blend or a shifted picture shows in every pixel; and the character
// viewer's pictures with the bodies and faces of the character set "_sprset".
#include "testgame/testgame_data.h"

namespace testgame {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Colour channels running across (x), down (y) and along the diagonal, from the given offsets.
Picture Gradient(int red_from, int blue_from) {
  Picture p(kWidth, kHeight);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = static_cast<uint8_t>((blue_from + y * 255 / kHeight) & 0xFF);
      px[1] = static_cast<uint8_t>((x + y) * 255 / (kWidth + kHeight));
      px[2] = static_cast<uint8_t>((red_from + x * 255 / kWidth) & 0xFF);
      px[3] = 255;
    }
  }
  return p;
}

struct SolidPicture {
  const char* name;
  int w, h;
  uint32_t argb;
  const char* label = nullptr;
  int size = 16;
};

// The selector's arrows and buttons (hovered looks brighter, with their marks and labels), and
// the viewer character's parts. The item behind each row's label is as high as a label of the
// message text's pitch.
constexpr SolidPicture kViewerPictures[] = {
    {"charview_left", 30, 30, 0xFF2060A0u, "←"},     {"charview_left_on", 30, 30, 0xFF40A0FFu, "←"},
    {"charview_right", 30, 30, 0xFFA06020u, "→"},    {"charview_right_on", 30, 30, 0xFFFFA040u, "→"},
    {"charview_item", 160, 30, 0xC0303030u},          {"charview_item_on", 160, 30, 0xC0606060u},
    {"charview_hide", 150, 80, 0xFF208020u, "隠す", 20}, {"charview_hide_on", 150, 80, 0xFF40C040u, "隠す", 20},
    {"charview_back", 150, 80, 0xFF802020u, "戻る", 20}, {"charview_back_on", 150, 80, 0xFFC04040u, "戻る", 20},
    {"CV_BODYA", 100, 200, 0xFFC0A080u},              {"CV_BODYB", 100, 200, 0xFF80A0C0u},
    {"CV_FACE1", 30, 30, 0xFFFF8080u},                {"CV_FACE2", 30, 30, 0xFF8080FFu},
};

Picture Drawn(const SolidPicture& s) {
  Picture p = Solid(s.w, s.h, s.argb);
  if (s.label != nullptr) DrawLabel(p, {0, 0, s.w, s.h, s.label, s.size});
  return p;
}

}  // namespace

void AddExtrasAssets(TestGameData& data) {
  data.pictures.push_back(Entry("CR_DAWN", Gradient(0, 40)));
  data.pictures.push_back(Entry("CR_DUSK", Gradient(128, 200)));
  for (const SolidPicture& p : kViewerPictures) data.pictures.push_back(Entry(p.name, Drawn(p)));
}

}  // namespace testgame
