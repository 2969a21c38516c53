// The input method's preferences, kept in one small key file that the engine reads on every
// enable and focus and that the preferences program writes: a switch set in one program holds in
// every other, and after a restart.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "translit/unicode_text.h"

namespace sulam::ime {

struct ImeSettings {
  UnicodeOptions unicode{};
  bool latin_preedit = false;
  // Read the keys as the US layout places them, whatever layout the user has chosen.
  bool us_layout = false;
  // The key that commits the open word as typed, in Latin: modifiers joined by '+', then the key's
  // name ("Shift+Escape"); empty for none.
  std::string latin_commit_key = "Shift+Escape";

  friend bool operator==(const ImeSettings& a, const ImeSettings& b) {
    return a.unicode.quranic == b.unicode.quranic && a.unicode.digits == b.unicode.digits &&
           a.unicode.marks == b.unicode.marks && a.latin_preedit == b.latin_preedit &&
           a.us_layout == b.us_layout && a.latin_commit_key == b.latin_commit_key;
  }
};

// $XDG_CONFIG_HOME/sulam32/ime.conf, or ~/.config/sulam32/ime.conf; empty when neither variable
// is set.
std::filesystem::path SettingsPath();

// A key file of one group, "[Input method]"; lines it does not know and values it cannot read
// leave that setting as it was, so a file from a newer version still loads.
ImeSettings ParseSettings(std::string_view text);
std::string FormatSettings(const ImeSettings& settings);

// A missing or unreadable file gives the defaults.
ImeSettings LoadSettings(const std::filesystem::path& path);
// Written beside the file and renamed over it, so that a reader never sees half a file. False
// when it cannot be written.
bool SaveSettings(const std::filesystem::path& path, const ImeSettings& settings);

// The words the file uses for each choice, for the file and for the programs' labels.
std::string_view VocalisationName(Vocalisation marks);
std::string_view DigitSetName(DigitSet digits);
std::string_view QuranicName(QuranicConvention quranic);

}  // namespace sulam::ime
