// The preferences' key file, which the engine and the preferences program share.
#include "ime/ime_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using sulam::DigitSet;
using sulam::QuranicConvention;
using sulam::Vocalisation;
using sulam::ime::ImeSettings;

// Each setting changed alone is written and read back; the file says it in words.
TEST(ImeSettings, EachSettingIsWrittenAndReadBack) {
  struct Change {
    void (*set)(ImeSettings&);
    const char* line;
  };
  const Change changes[] = {
      {[](ImeSettings& s) { s.unicode.marks = Vocalisation::Light; }, "vocalisation=light"},
      {[](ImeSettings& s) { s.unicode.marks = Vocalisation::None; }, "vocalisation=none"},
      {[](ImeSettings& s) { s.unicode.digits = DigitSet::European; }, "digits=european"},
      {[](ImeSettings& s) { s.unicode.digits = DigitSet::Persian; }, "digits=persian"},
      {[](ImeSettings& s) { s.unicode.quranic = QuranicConvention::A; }, "quranic=a"},
      {[](ImeSettings& s) { s.unicode.quranic = QuranicConvention::B; }, "quranic=b"},
      {[](ImeSettings& s) { s.latin_preedit = true; }, "latin-preedit=true"},
      {[](ImeSettings& s) { s.us_layout = true; }, "us-layout=true"},
      {[](ImeSettings& s) { s.latin_commit_key = "Ctrl+Shift+space"; },
       "latin-commit-key=Ctrl+Shift+space"},
      {[](ImeSettings& s) { s.latin_commit_key.clear(); }, "latin-commit-key="},
  };
  for (const Change& change : changes) {
    ImeSettings settings;
    change.set(settings);
    ASSERT_NE(settings, ImeSettings{}) << change.line;
    const std::string text = sulam::ime::FormatSettings(settings);
    EXPECT_NE(text.find(std::string(change.line) + "\n"), std::string::npos) << text;
    EXPECT_EQ(sulam::ime::ParseSettings(text), settings) << change.line;
  }
}

// What it cannot read leaves the defaults: unknown keys and values, other groups, lines without
// '=', CR LF line ends, spaces around the '='.
TEST(ImeSettings, WhatCannotBeReadLeavesTheDefaults) {
  const ImeSettings read = sulam::ime::ParseSettings(
      "# comment\r\n[Other]\r\nvocalisation=none\r\n[Input method]\r\nvocalisation = light\r\n"
      "digits=roman\r\nquranic\r\nunknown=1\r\nus-layout=yes\r\nlatin-preedit=true");
  ImeSettings want;
  want.unicode.marks = Vocalisation::Light;
  want.latin_preedit = true;
  EXPECT_EQ(read, want);
  EXPECT_EQ(sulam::ime::ParseSettings(""), ImeSettings{});
  EXPECT_EQ(sulam::ime::ParseSettings("\xff\xfe[\n=\n"), ImeSettings{});
}

TEST(ImeSettings, SavedToTheUsersConfigFolderAndLoaded) {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("sulam_ime_settings_" + std::to_string(getpid()));
  std::filesystem::remove_all(home);
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(sulam::ime::SettingsPath(), home / ".config/sulam32/ime.conf");
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  const std::filesystem::path file = sulam::ime::SettingsPath();
  EXPECT_EQ(file, home / "config/sulam32/ime.conf");

  EXPECT_EQ(sulam::ime::LoadSettings(file), ImeSettings{});  // no file yet
  ImeSettings settings;
  settings.unicode.quranic = QuranicConvention::B;
  ASSERT_TRUE(sulam::ime::SaveSettings(file, settings));  // the folders are made
  EXPECT_EQ(sulam::ime::LoadSettings(file), settings);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".new"));

  // A folder where the file should be: not written, and nothing thrown.
  EXPECT_FALSE(sulam::ime::SaveSettings(home / "config", settings));
  std::filesystem::remove_all(home);
}

}  // namespace
