// The input method's preferences: a small Qt window over the key file the engine reads. Every
// change is written at once, so the engine takes it at the next focus of a program.
#pragma once

#include <QDialog>
#include <filesystem>

#include "ime/ime_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace sulam::ime {

class SetupDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SetupDialog(std::filesystem::path settings_file, QWidget* parent = nullptr);

  const ImeSettings& Settings() const { return settings_; }
  // False when the last change could not be written (shown in the window as well).
  bool Saved() const { return saved_; }

 private:
  void Save();
  void Read();

  std::filesystem::path file_;
  ImeSettings settings_;
  bool saved_ = true;
  QComboBox* vocalisation_ = nullptr;
  QComboBox* digits_ = nullptr;
  QComboBox* quranic_ = nullptr;
  QComboBox* latin_key_ = nullptr;
  QCheckBox* latin_preedit_ = nullptr;
  QCheckBox* us_layout_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace sulam::ime
