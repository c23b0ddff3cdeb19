// The compile record: fingerprints, the record's six lines, and reading them back strictly.
#include "script/compile_record.h"

#include <charconv>
#include <cstdio>

#include "platform/exact_files.h"
#include "script/compiler.h"

namespace script {

namespace {

constexpr std::string_view kRecordHeading = "kyve-make compile record 1";
// The fingerprint lines in the order the file holds them.
constexpr std::string_view kFingerprintKeys[] = {"source", "definitions", "description",
                                                 "compiled"};
constexpr std::string_view kLineCountKey = "lines";
constexpr size_t kMaxRecordSize = 256;  // six short lines
constexpr int kFingerprintDigits = 16;

constexpr uint64_t kFnvOffset = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

uint64_t* FingerprintField(CompileRecord& record, size_t i) {
  uint64_t* fields[] = {&record.source, &record.definitions, &record.description,
                        &record.compiled};
  return fields[i];
}

// Takes the next line of `text`, which ends in a line feed as every line of a record does.
std::optional<std::string_view> NextLine(std::string_view& text) {
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return line;
}

// The value of the next line of `text` when it is "KEY VALUE", with exactly one blank.
std::optional<std::string_view> NextValue(std::string_view& text, std::string_view key) {
  const std::optional<std::string_view> line = NextLine(text);
  if (!line || !line->starts_with(key) || line->substr(key.size()).substr(0, 1) != " ") {
    return std::nullopt;
  }
  return line->substr(key.size() + 1);
}

// Exactly 16 lower-case hexadecimal digits.
std::optional<uint64_t> ParseFingerprint(std::string_view text) {
  if (text.size() != kFingerprintDigits) return std::nullopt;
  for (char ch : text) {
    if ((ch < '0' || ch > '9') && (ch < 'a' || ch > 'f')) return std::nullopt;
  }
  uint64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return value;
}

// A line count as the compiled file's header holds it: 0 to 65535, plain decimal digits.
std::optional<int32_t> ParseLineCount(std::string_view text) {
  if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0') ||
      text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > kMaxSourceLines) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

uint64_t Fingerprint(std::string_view bytes) {
  uint64_t hash = kFnvOffset;
  for (char ch : bytes) hash = (hash ^ static_cast<uint8_t>(ch)) * kFnvPrime;
  return hash;
}

uint64_t Fingerprint(std::span<const uint8_t> bytes) {
  return Fingerprint(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

uint64_t DescriptionFingerprint() {
  const CompilerState& c = Compiler;
  if (c.description_path.empty()) return Fingerprint(std::string_view("no game description"));
  std::string inputs = "modes " + std::to_string(c.MessageWaitMode) + ' ' +
                       std::to_string(c.SpeakerBracketMode);
  for (const AnsiString& name : c.Names) {
    inputs += '\0';
    inputs += name;
  }
  return Fingerprint(inputs);
}

std::string RecordPathFor(std::string_view source_path) {
  std::string path(source_path);
  if (!path.empty()) path.pop_back();
  return path + "DEP";
}

std::vector<uint8_t> FormatCompileRecord(const CompileRecord& record) {
  CompileRecord fields = record;
  std::string text = std::string(kRecordHeading) + '\n';
  for (size_t i = 0; i < std::size(kFingerprintKeys); ++i) {
    char digits[kFingerprintDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx",
                  static_cast<unsigned long long>(*FingerprintField(fields, i)));
    text += std::string(kFingerprintKeys[i]) + ' ' + digits + '\n';
  }
  text += std::string(kLineCountKey) + ' ' + std::to_string(record.line_count) + '\n';
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::optional<CompileRecord> ParseCompileRecord(std::span<const uint8_t> bytes) {
  if (bytes.size() > kMaxRecordSize) return std::nullopt;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (NextLine(text) != kRecordHeading) return std::nullopt;
  CompileRecord record;
  for (size_t i = 0; i < std::size(kFingerprintKeys); ++i) {
    const std::optional<std::string_view> value = NextValue(text, kFingerprintKeys[i]);
    const std::optional<uint64_t> fingerprint = value ? ParseFingerprint(*value) : std::nullopt;
    if (!fingerprint) return std::nullopt;
    *FingerprintField(record, i) = *fingerprint;
  }
  const std::optional<std::string_view> value = NextValue(text, kLineCountKey);
  const std::optional<int32_t> lines = value ? ParseLineCount(*value) : std::nullopt;
  if (!lines || !text.empty()) return std::nullopt;
  record.line_count = *lines;
  return record;
}

std::optional<CompileRecord> ReadCompileRecord(const std::string& path) {
  std::vector<uint8_t> bytes;
  // One byte more than a record may have tells a longer file from one cut at the limit.
  if (platform::ReadFileHead(path, kMaxRecordSize + 1, bytes) != platform::FileRead::kRead) {
    return std::nullopt;
  }
  return ParseCompileRecord(bytes);
}

}  // namespace script
