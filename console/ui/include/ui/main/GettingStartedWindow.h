#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace dw::ui {

// The menu items the guide sends the administrator to, as the window names them.
struct GuideNames {
  QString wizard;
  QString findPCs;
  QString editSchemes;
  QString holidays;
  QString changeScheme;
  QString applyNow;
  QString wakeNow;
  QString history;
  QString conversionRates;
};

// The guide to a new administrator's first hour: the wizard, finding the PCs, schemes and tasks,
// applying, waking and reading the reports; every text through the translation layer.
[[nodiscard]] QString GettingStartedHtml(const GuideNames& names);

// "Getting started", from F1 and the Help menu; it stays open beside the window.
class TGettingStartedForm : public QDialog {
  Q_OBJECT

 public:
  explicit TGettingStartedForm(const GuideNames& names, QWidget* parent = nullptr);

  [[nodiscard]] QTextBrowser& Text() { return *text_; }

 private:
  QTextBrowser* text_;
};

}  // namespace dw::ui
