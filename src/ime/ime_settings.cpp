#include "ime/ime_settings.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

namespace sulam::ime {
namespace {

constexpr std::string_view Group = "[Input method]";

template <typename T>
using Names = std::array<std::pair<T, std::string_view>, 3>;

constexpr Names<Vocalisation> VocalisationNames = {
    {{Vocalisation::Full, "full"}, {Vocalisation::Light, "light"}, {Vocalisation::None, "none"}}};
constexpr Names<DigitSet> DigitSetNames = {{{DigitSet::ArabicIndic, "arabic"},
                                            {DigitSet::European, "european"},
                                            {DigitSet::Persian, "persian"}}};
constexpr Names<QuranicConvention> QuranicNames = {
    {{QuranicConvention::None, "off"}, {QuranicConvention::A, "a"}, {QuranicConvention::B, "b"}}};

template <typename T>
std::string_view NameOf(const Names<T>& names, T value) {
  for (const auto& [v, name] : names)
    if (v == value) return name;
  return names[0].second;
}

template <typename T>
void ReadChoice(const Names<T>& names, std::string_view word, T& value) {
  for (const auto& [v, name] : names)
    if (name == word) value = v;
}

void ReadBool(std::string_view word, bool& value) {
  if (word == "true") value = true;
  if (word == "false") value = false;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

void ReadLine(std::string_view key, std::string_view value, ImeSettings& settings) {
  if (key == "vocalisation") ReadChoice(VocalisationNames, value, settings.unicode.marks);
  if (key == "digits") ReadChoice(DigitSetNames, value, settings.unicode.digits);
  if (key == "quranic") ReadChoice(QuranicNames, value, settings.unicode.quranic);
  if (key == "latin-preedit") ReadBool(value, settings.latin_preedit);
  if (key == "us-layout") ReadBool(value, settings.us_layout);
  if (key == "latin-commit-key") settings.latin_commit_key = value;
}

}  // namespace

std::string_view VocalisationName(Vocalisation marks) { return NameOf(VocalisationNames, marks); }
std::string_view DigitSetName(DigitSet digits) { return NameOf(DigitSetNames, digits); }
std::string_view QuranicName(QuranicConvention quranic) { return NameOf(QuranicNames, quranic); }

std::filesystem::path SettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path folder;
  if (config != nullptr && *config == '/') {
    folder = config;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    folder = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return folder / "sulam32" / "ime.conf";
}

ImeSettings ParseSettings(std::string_view text) {
  ImeSettings settings;
  bool in_group = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      in_group = line == Group;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!in_group || equals == std::string_view::npos) continue;
    ReadLine(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), settings);
  }
  return settings;
}

std::string FormatSettings(const ImeSettings& settings) {
  std::string out;
  out.append("# Written by the Sulam32 input method's preferences.\n").append(Group).append("\n");
  const auto line = [&out](std::string_view key, std::string_view value) {
    out.append(key).append("=").append(value).append("\n");
  };
  line("vocalisation", VocalisationName(settings.unicode.marks));
  line("digits", DigitSetName(settings.unicode.digits));
  line("quranic", QuranicName(settings.unicode.quranic));
  line("latin-preedit", settings.latin_preedit ? "true" : "false");
  line("us-layout", settings.us_layout ? "true" : "false");
  line("latin-commit-key", settings.latin_commit_key);
  return out;
}

ImeSettings LoadSettings(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseSettings(text.str());
}

bool SaveSettings(const std::filesystem::path& path, const ImeSettings& settings) {
  if (path.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::filesystem::path temporary = path;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << FormatSettings(settings);
    if (!out.flush()) return false;
  }
  std::filesystem::rename(temporary, path, error);
  return !error;
}

}  // namespace sulam::ime
