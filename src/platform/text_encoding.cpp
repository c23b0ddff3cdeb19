// CP932 ⇄ UTF-8 with iconv; one converter per direction and thread, opened on first use.
#include "platform/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; each unconvertible sequence becomes `replacement` (or fails when strict).
  std::optional<std::string> Run(std::string_view in, bool strict, size_t from_unit) {
    if (std::all_of(in.begin(), in.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      return std::string(in);  // ASCII is the same in both
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(in.size() * 2 + 4);
    char* in_ptr = const_cast<char*>(in.data());
    size_t in_left = in.size();
    char buffer[1024];
    while (true) {
      char* out_ptr = buffer;
      size_t out_left = sizeof buffer;
      size_t r = iconv(cd_, in_left ? &in_ptr : nullptr, &in_left, &out_ptr, &out_left);
      const int error = errno;  // before the append, which may allocate
      out.append(buffer, static_cast<size_t>(out_ptr - buffer));
      if (r != static_cast<size_t>(-1)) {
        if (in_left == 0) break;
        continue;
      }
      if (error == E2BIG) continue;
      // EILSEQ (a bad or unmappable sequence) or EINVAL (a sequence cut at the end).
      if (strict) return std::nullopt;
      out.push_back('?');
      size_t skip = error == EINVAL ? in_left : std::min(in_left, SkipLength(in_ptr, in_left, from_unit));
      in_ptr += skip;
      in_left -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      if (in_left == 0) break;
    }
    return out;
  }

 private:
  // How many input bytes one bad character takes: a UTF-8 sequence by its lead byte; one byte
  // of CP932 (a lead byte with a bad trail byte skips the lead byte only, so that an ASCII
  // trail is kept).
  static size_t SkipLength(const char* p, size_t left, size_t from_unit) {
    if (from_unit != 8) return 1;
    unsigned char c = static_cast<unsigned char>(*p);
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    size_t i = 1;
    while (i < n && i < left && (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80) ++i;
    return i;
  }

  iconv_t cd_;
};

Converter& ToUtf8() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
}
Converter& ToCp932() {
  thread_local Converter c("CP932", "UTF-8");
  return c;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  return ToUtf8().Run(cp932, false, 932).value_or(std::string());
}
std::string Utf8ToCp932(std::string_view utf8) {
  return ToCp932().Run(utf8, false, 8).value_or(std::string());
}
std::optional<std::string> Cp932ToUtf8Strict(std::string_view cp932) {
  return ToUtf8().Run(cp932, true, 932);
}
std::optional<std::string> Utf8ToCp932Strict(std::string_view utf8) {
  return ToCp932().Run(utf8, true, 8);
}

}  // namespace platform
