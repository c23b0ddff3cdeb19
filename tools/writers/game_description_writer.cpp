// Game description writer: lays a GameConfig out in the 2048-byte "_CONFIG.KYV" by the
// engine's own table of its fields.
#include "writers/game_description_writer.h"

#include <algorithm>
#include <cstring>

#include "core/game_description.h"
#include "platform/byte_reader.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace writers {

namespace {

class Bytes {
 public:
  Bytes() : data_(core::kGameDescriptionSize, 0) {}
  void Number(size_t at, core::FieldWidth width, int32_t v) {
    switch (width) {
      case core::FieldWidth::kU8:
      case core::FieldWidth::kI8: data_[at] = static_cast<uint8_t>(v); break;
      case core::FieldWidth::kU16:
      case core::FieldWidth::kI16: platform::PutU16At(data_, at, static_cast<uint16_t>(v)); break;
      case core::FieldWidth::kU32: platform::PutU32At(data_, at, static_cast<uint32_t>(v)); break;
      default: break;
    }
  }
  // A text cut to its field; a text as long as the field has no NUL.
  void Text(size_t at, size_t size, const std::string& text) {
    std::memcpy(data_.data() + at, text.data(), std::min(size, text.size()));
  }
  void Rect(size_t at, const core::HotRect& r) {
    Number(at, core::FieldWidth::kI16, r.left);
    Number(at + 2, core::FieldWidth::kI16, r.top);
    Number(at + 4, core::FieldWidth::kI16, r.right);
    Number(at + 6, core::FieldWidth::kI16, r.bottom);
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
  // Full-width: message text shows double-byte characters only, so a name marker in text
  // would show nothing of a half-width name.
  c.DefaultNames = {platform::Utf8ToCp932("ＨＥＲＯ"), platform::Utf8ToCp932("ＡＬＩＣＥ"),
                    platform::Utf8ToCp932("ＢＯＢ"), platform::Utf8ToCp932("ＣＡＲＯＬ")};
  c.Names[0] = c.DefaultNames[0];
  c.ScreenWidth = 1280;
  c.ScreenHeight = 720;
  d.screen_preset = 3;
  c.Cfg[core::kCfgFontSize] = 24;
  return d;
}

std::vector<uint8_t> WriteGameDescription(const GameDescription& description) {
  core::GameConfig c = description.config;
  int32_t preset = description.screen_preset;
  const core::DescriptionValues values{c, preset};
  Bytes b;
  for (const core::DescriptionField& field : core::GameDescriptionFields()) {
    for (int i = 0; i < field.count; ++i) {
      const size_t at = field.offset + static_cast<size_t>(field.stride) * i;
      if (const int32_t* number = core::FieldNumber(values, field, i)) {
        b.Number(at, field.width, *number);
      } else if (const core::AnsiString* text = core::FieldText(values, field, i)) {
        b.Text(at, field.text_size, *text);
      } else if (const core::HotRect* rect = core::FieldRect(values, field, i)) {
        b.Rect(at, *rect);
      }
    }
  }
  return std::move(b.data());
}

bool WriteGameDescriptionFile(const std::string& folder, const GameDescription& description) {
  const std::vector<uint8_t> bytes = WriteGameDescription(description);
  return platform::WriteFileAtomically(platform::JoinPath(folder, "_CONFIG.KYV"), bytes);
}

}  // namespace writers
