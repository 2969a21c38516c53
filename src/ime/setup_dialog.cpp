#include "ime/setup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

namespace sulam::ime {
namespace {

QComboBox* Choices(QWidget* parent, const char* name, std::initializer_list<const char*> labels) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  for (const char* label : labels) box->addItem(QString::fromUtf8(label));
  return box;
}

QCheckBox* Switch(QWidget* parent, const char* name, const char* label) {
  auto* box = new QCheckBox(QString::fromUtf8(label), parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// The keys offered for committing the open word as typed; any other key name can be typed in.
constexpr const char* LatinKeys[] = {"Shift+Escape", "Shift+Return", "Ctrl+Shift+space", ""};

}  // namespace

SetupDialog::SetupDialog(std::filesystem::path settings_file, QWidget* parent)
    : QDialog(parent), file_(std::move(settings_file)), settings_(LoadSettings(file_)) {
  setWindowTitle(tr("Arabic (Sulam32) input method"));
  setWindowIcon(QIcon::fromTheme(QStringLiteral("sulam32")));
  vocalisation_ = Choices(
      this, "vocalisation",
      {"Full (every vowel and sukun)", "Light (no sukun on long vowels nor at a word's end)",
       "None (letters only, everyday text)"});
  digits_ = Choices(this, "digits", {"Arabic-Indic ٠١٢٣", "European 0123", "Persian ۰۱۲۳"});
  quranic_ = Choices(this, "quranic", {"Off", "Convention A", "Convention B"});
  latin_key_ = new QComboBox(this);
  latin_key_->setObjectName(QStringLiteral("latin-commit-key"));
  latin_key_->setEditable(true);
  for (const char* key : LatinKeys)
    latin_key_->addItem(*key != '\0' ? QString::fromLatin1(key) : tr("(none)"));
  latin_preedit_ = Switch(this, "latin-preedit", "Show the Latin as typed while a word is open");
  us_layout_ = Switch(this, "us-layout", "Read the keys as on the US layout");

  auto* form = new QFormLayout;
  form->addRow(tr("Vocalisation:"), vocalisation_);
  form->addRow(tr("Digits:"), digits_);
  form->addRow(tr("Qur'anic Unicode:"), quranic_);
  form->addRow(tr("Commit the word in Latin:"), latin_key_);
  form->addRow(QString(), latin_preedit_);
  form->addRow(QString(), us_layout_);
  status_ = new QLabel(this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(status_);
  layout->addWidget(buttons);

  Read();
  for (QComboBox* box : {vocalisation_, digits_, quranic_})
    connect(box, &QComboBox::currentIndexChanged, this, &SetupDialog::Save);
  connect(latin_key_, &QComboBox::currentTextChanged, this, &SetupDialog::Save);
  for (QCheckBox* box : {latin_preedit_, us_layout_})
    connect(box, &QCheckBox::toggled, this, &SetupDialog::Save);
}

void SetupDialog::Read() {
  vocalisation_->setCurrentIndex(static_cast<int>(settings_.unicode.marks));
  digits_->setCurrentIndex(static_cast<int>(settings_.unicode.digits));
  quranic_->setCurrentIndex(static_cast<int>(settings_.unicode.quranic));
  latin_key_->setCurrentText(settings_.latin_commit_key.empty()
                                 ? tr("(none)")
                                 : QString::fromStdString(settings_.latin_commit_key));
  latin_preedit_->setChecked(settings_.latin_preedit);
  us_layout_->setChecked(settings_.us_layout);
}

void SetupDialog::Save() {
  settings_.unicode.marks = static_cast<Vocalisation>(vocalisation_->currentIndex());
  settings_.unicode.digits = static_cast<DigitSet>(digits_->currentIndex());
  settings_.unicode.quranic = static_cast<QuranicConvention>(quranic_->currentIndex());
  const QString key = latin_key_->currentText().trimmed();
  settings_.latin_commit_key = key == tr("(none)") ? std::string() : key.toStdString();
  settings_.latin_preedit = latin_preedit_->isChecked();
  settings_.us_layout = us_layout_->isChecked();
  saved_ = SaveSettings(file_, settings_);
  status_->setText(saved_ ? QString()
                          : tr("Cannot write %1").arg(QString::fromStdString(file_.string())));
}

}  // namespace sulam::ime
