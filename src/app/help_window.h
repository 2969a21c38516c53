// Help > Transliteration: what to type for each letter, mark and sign, made from the tables the
// reader reads with, each Arabic form drawn by the program's own font.
#pragma once

#include <string>
#include <vector>

#include <QLineEdit>
#include <QString>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include "translit/codetext.h"

namespace sulam {

struct HelpRow {
  std::string typed;  // what the user types, shown as it is
  std::string drawn;  // what is drawn for it, usually the same
  QString says;       // what it is
  // A letter's joined forms (isolated, initial, medial, final), each empty where there is none.
  std::vector<CodeText> forms{};
};

struct HelpSection {
  QString title;
  QString intro;
  QStringList columns;  // after "Type" and "Arabic"; each row's `says` holds them tab-separated
  std::vector<HelpRow> rows;
};

// Letters, vowels and marks, long vowels, doubling, tilde, brackets, signs and digits.
std::vector<HelpSection> TransliterationHelpSections();

class TransliterationHelp : public QWidget {
  Q_OBJECT

 public:
  explicit TransliterationHelp(QWidget* parent = nullptr);

  const QTextBrowser& Browser() const { return browser_; }
  QLineEdit& SearchField() { return search_; }
  // Selects the next place that holds the search field's text; false when there is none.
  bool Find(bool from_here);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QVBoxLayout layout_;
  QLineEdit search_;
  QTextBrowser browser_;
};

}  // namespace sulam
