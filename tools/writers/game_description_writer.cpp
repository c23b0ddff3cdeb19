// Game description writer: lays a GameConfig out in the 2048-byte "_CONFIG.KYV" byte map.
#include "writers/game_description_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_reader.h"
#include "platform/file_system.h"

namespace writers {

namespace {

class Bytes {
 public:
  Bytes() : data_(core::kGameDescriptionSize, 0) {}
  void U8(size_t at, int32_t v) { data_[at] = static_cast<uint8_t>(v); }
  void I16(size_t at, int32_t v) { platform::PutU16At(data_, at, static_cast<uint16_t>(v)); }
  void U32(size_t at, int32_t v) { platform::PutU32At(data_, at, static_cast<uint32_t>(v)); }
  // A text cut to its field; a text as long as the field has no NUL.
  void Text(size_t at, size_t size, const std::string& text) {
    std::memcpy(data_.data() + at, text.data(), std::min(size, text.size()));
  }
  void Rect(size_t at, const core::HotRect& r) {
    I16(at, r.left);
    I16(at + 2, r.top);
    I16(at + 4, r.right);
    I16(at + 6, r.bottom);
  }
  std::vector<uint8_t>& data() { return data_; }

 private:
  std::vector<uint8_t> data_;
};

}  // namespace

GameDescription DefaultGameDescription() {
  GameDescription d;
  auto& c = d.config;
  c.GameTitle = "KYVE TEST";
  c.WindowCaption = "kyve test game";
  c.DefaultNames = {"HERO", "ALICE", "BOB", "CAROL"};
  c.Names[0] = c.DefaultNames[0];
  c.ScreenWidth = 1280;
  c.ScreenHeight = 720;
  d.screen_preset = 3;
  c.Cfg[16] = 24;
  return d;
}

std::vector<uint8_t> WriteGameDescription(const GameDescription& description) {
  const core::GameConfig& c = description.config;
  const auto& cfg = c.Cfg;
  Bytes b;
  b.Text(0, 64, c.GameTitle);
  b.Text(64, 64, c.WindowCaption);
  b.Text(128, 32, c.RegistryKey);
  b.Text(160, 32, c.RegistrySection);
  for (int i = 0; i < 4; ++i) b.Text(192 + 16 * i, 16, c.DefaultNames[i]);
  for (int i = 0; i < 32; ++i) b.I16(384 + 2 * i, c.BgmLoopStart[i]);
  b.I16(512, c.ScreenWidth);
  b.I16(514, c.ScreenHeight);
  b.U8(516, cfg[14]);
  b.U8(517, cfg[15]);
  b.U8(518, cfg[16]);
  b.U8(520, description.screen_preset);
  b.U8(521, cfg[89]);
  b.U8(522, cfg[90]);
  b.U8(523, cfg[91]);
  b.U8(524, cfg[92]);
  b.U8(525, cfg[42]);
  b.U8(526, cfg[51]);
  b.U8(527, cfg[94]);
  for (int i = 0; i < 12; ++i) b.I16(528 + 2 * i, cfg[17 + i]);
  b.U8(552, cfg[200]);
  b.U8(553, cfg[201]);
  b.U8(554, cfg[202]);
  for (int i = 0; i < 5; ++i) b.U8(555 + i, c.FaceLayout[i]);
  for (int i = 0; i < 12; ++i) b.I16(560 + 2 * i, cfg[29 + i]);
  b.U8(588, cfg[93]);
  b.U8(589, cfg[85]);
  b.U8(590, cfg[86]);
  b.U8(591, cfg[41]);
  for (int i = 0; i < 8; ++i) b.I16(592 + 2 * i, cfg[43 + i]);
  b.I16(616, cfg[87]);
  b.I16(618, cfg[88]);
  b.U8(622, c.QuickButtonZoomMax);
  b.U8(623, cfg[52]);
  for (int i = 0; i < 16; ++i) {
    b.I16(624 + 4 * i, cfg[53 + i]);
    b.I16(626 + 4 * i, cfg[69 + i]);
  }
  b.U8(704, cfg[256]);
  for (int i = 0; i < 15; ++i) b.I16(706 + 2 * i, cfg[241 + i]);
  const auto& r = c.HotRects;
  b.Rect(736, r[72]);
  for (int i = 0; i < 32; ++i) b.Rect(760 + 8 * i, r[i]);
  b.Rect(1016, r[71]);
  for (int i = 0; i < 16; ++i) {
    b.Text(1024 + 12 * i, 4, c.HotRectName[i]);
    b.Rect(1028 + 12 * i, r[32 + i]);
  }
  for (int g = 0; g < 4; ++g) {
    b.I16(1216 + 34 * g, c.HotRectGroup[g]);
    for (int j = 0; j < 4; ++j) b.Rect(1218 + 34 * g + 8 * j, r[48 + 4 * g + j]);
  }
  for (int i = 0; i < 7; ++i) b.Rect(1352 + 8 * i, r[82 + i]);
  for (int i = 0; i < 7; ++i) b.Rect(1408 + 8 * i, r[64 + i]);
  b.U8(1464, c.VolumeLink);
  for (int i = 0; i < 14; ++i) b.I16(1472 + 2 * i, cfg[111 + i]);
  b.U8(1500, cfg[129]);
  b.I16(1504, cfg[125]);
  b.I16(1506, cfg[126]);
  b.I16(1508, cfg[127]);
  b.I16(1510, cfg[128]);
  for (int i = 0; i < 8; ++i) b.I16(1512 + 2 * i, cfg[130 + i]);
  b.U8(1528, cfg[176]);
  b.U8(1529, cfg[177]);
  b.U8(1530, cfg[178]);
  b.U8(1531, cfg[179]);
  b.U8(1532, cfg[180]);
  b.U8(1533, cfg[173]);
  b.U8(1534, cfg[174]);
  b.U8(1535, cfg[175]);
  b.U8(1544, cfg[203]);
  for (int i = 0; i < 5; ++i) b.U8(1545 + i, cfg[204 + i]);
  for (int i = 0; i < 7; ++i) b.I16(1552 + 2 * i, cfg[193 + i]);
  for (int i = 0; i < 16; ++i) b.U8(1568 + i, cfg[209 + i]);
  for (int i = 0; i < 16; ++i) b.U8(1584 + i, cfg[225 + i]);
  for (int i = 0; i < 9; ++i) b.Rect(1600 + 8 * i, r[73 + i]);
  for (int i = 0; i < 6; ++i) b.I16(1672 + 2 * i, c.ConfigScreenLayout[i]);
  for (int i = 0; i < 24; ++i) b.I16(1696 + 2 * i, cfg[138 + i]);
  b.I16(1744, cfg[162]);
  b.I16(1746, cfg[165]);
  b.I16(1748, cfg[163]);
  b.I16(1750, cfg[166]);
  b.I16(1752, cfg[164]);
  b.I16(1754, cfg[167]);
  b.U8(1758, cfg[168]);
  b.U8(1759, cfg[169]);
  b.I16(1760, cfg[171]);
  b.I16(1762, cfg[172]);
  for (int i = 0; i < 14; ++i) b.I16(1792 + 2 * i, cfg[96 + i]);
  b.U8(1820, cfg[110]);
  for (int i = 0; i < 8; ++i) b.U32(1824 + 4 * i, cfg[181 + i]);
  for (int i = 0; i < 6; ++i) b.U8(1856 + i, c.KeyDisable[i]);
  b.I16(1872, cfg[189]);
  b.I16(1874, cfg[190]);
  b.U8(1876, cfg[191]);
  b.U8(1877, cfg[192]);
  return std::move(b.data());
}

bool WriteGameDescriptionFile(const std::string& folder, const GameDescription& description) {
  const std::vector<uint8_t> bytes = WriteGameDescription(description);
  return platform::WriteFileAtomically(platform::JoinPath(folder, "_CONFIG.KYV"), bytes);
}

}  // namespace writers
