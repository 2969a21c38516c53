// The preferences program: each choice made in its window is written at once, and read back by
// the shared key-file code as the engine reads it; a second window shows what the first wrote.
#include "ime/setup_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using sulam::DigitSet;
using sulam::QuranicConvention;
using sulam::Vocalisation;
using sulam::ime::ImeSettings;
using sulam::ime::SetupDialog;

struct Fixture : ::testing::Test {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("sulam_ime_setup_" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::path file = folder / "sulam32" / "ime.conf";
  void SetUp() override { std::filesystem::remove_all(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }
};

using SetupDialogTest = Fixture;

TEST_F(SetupDialogTest, EachChoiceIsSavedAndShownAgain) {
  struct Choice {
    const char* widget;
    std::function<void(QWidget*)> make;
    std::function<void(ImeSettings&)> want;
  };
  const auto index = [](int i) {
    return [i](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(i); };
  };
  const auto tick = [](QWidget* w) { static_cast<QCheckBox*>(w)->setChecked(true); };
  const Choice choices[] = {
      {"vocalisation", index(2), [](ImeSettings& s) { s.unicode.marks = Vocalisation::None; }},
      {"vocalisation", index(1), [](ImeSettings& s) { s.unicode.marks = Vocalisation::Light; }},
      {"digits", index(1), [](ImeSettings& s) { s.unicode.digits = DigitSet::European; }},
      {"digits", index(2), [](ImeSettings& s) { s.unicode.digits = DigitSet::Persian; }},
      {"quranic", index(1), [](ImeSettings& s) { s.unicode.quranic = QuranicConvention::A; }},
      {"quranic", index(2), [](ImeSettings& s) { s.unicode.quranic = QuranicConvention::B; }},
      {"latin-preedit", tick, [](ImeSettings& s) { s.latin_preedit = true; }},
      {"us-layout", tick, [](ImeSettings& s) { s.us_layout = true; }},
      {"latin-commit-key", index(1), [](ImeSettings& s) { s.latin_commit_key = "Shift+Return"; }},
      {"latin-commit-key", index(3), [](ImeSettings& s) { s.latin_commit_key.clear(); }},
      {"latin-commit-key",
       [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentText(QStringLiteral("Alt+grave")); },
       [](ImeSettings& s) { s.latin_commit_key = "Alt+grave"; }},
  };
  for (const Choice& choice : choices) {
    std::filesystem::remove_all(folder);
    ImeSettings want;
    choice.want(want);
    {
      SetupDialog dialog(file);
      QWidget* widget = dialog.findChild<QWidget*>(QString::fromLatin1(choice.widget));
      ASSERT_NE(widget, nullptr) << choice.widget;
      choice.make(widget);
      EXPECT_TRUE(dialog.Saved());
      EXPECT_EQ(dialog.Settings(), want) << choice.widget;
    }
    EXPECT_EQ(sulam::ime::LoadSettings(file), want) << choice.widget;
    SetupDialog again(file);
    EXPECT_EQ(again.Settings(), want) << choice.widget;
  }
}

TEST_F(SetupDialogTest, AFileItCannotWriteIsSaidSo) {
  std::filesystem::create_directories(file);  // a folder where the file should be
  SetupDialog dialog(file);
  dialog.findChild<QCheckBox*>(QStringLiteral("us-layout"))->setChecked(true);
  EXPECT_FALSE(dialog.Saved());
}

}  // namespace

int main(int argc, char** argv) {
  // No display is needed, listing the tests included.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
