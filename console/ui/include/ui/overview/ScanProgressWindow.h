#pragma once

#include <QDialog>
#include <QProgressBar>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

#include "management/discovery/NetworkScan.h"
#include "ui/main/ConsoleWindows.h"

class QLabel;
class QPushButton;

namespace dw::ui {

// A progress bar that shows activity without a measure: Qt's busy bar while active.
class TTavMarqueeProgressBar : public QProgressBar {
  Q_OBJECT

 public:
  explicit TTavMarqueeProgressBar(QWidget* parent = nullptr);

  [[nodiscard]] bool Active() const { return active_; }
  void SetActive(bool active);
  [[nodiscard]] int ScrollSpeed() const { return scrollSpeed_; }
  void SetScrollSpeed(int milliseconds) { scrollSpeed_ = milliseconds; }

 private:
  bool active_ = false;
  int scrollSpeed_ = 100;
};

// A small looping picture of a network being searched.
class TScanAnimation : public QWidget {
  Q_OBJECT

 public:
  explicit TScanAnimation(QWidget* parent = nullptr);
  [[nodiscard]] QSize sizeHint() const override { return {64, 64}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer timer_;
  int angle_ = 0;
};

// What a scan needs: the network, the directory and the work manager's stop-scan flag.
struct NetScanSetup {
  Network* network = nullptr;
  const TADDirectory* directory = nullptr;
  NetScanSettings settings;
  std::atomic<bool>* stopScan = nullptr;
};

// The line a finished scan ends with: "3 PCs found, 1 new: ADMINPC".
[[nodiscard]] QString ScanResultText(int found, const QStringList& added);

// "Scanning": runs a scan while showing what it checks; Cancel stops it. A finished scan stays in
// the window with its result line until closed, so that a quick one is seen too.
class TNetScanProgressForm : public QDialog {
  Q_OBJECT

 public:
  // found gets each PC on the window's thread.
  using FoundPC = PCFoundCallback;

  TNetScanProgressForm(NetScanSetup setup, FoundPC found, QWidget* parent = nullptr);
  // Ends the scan; echoes under way are cut short.
  ~TNetScanProgressForm() override;

  [[nodiscard]] QString CheckingText() const;
  // The scan's remark on how it finds PCs here; empty while it made none.
  [[nodiscard]] QString NoticeText() const;
  [[nodiscard]] bool Finished() const { return finished_; }
  // "Cancel" while the scan runs, "Close" after.
  [[nodiscard]] QPushButton& CloseButton() { return *cancel_; }
  [[nodiscard]] TTavMarqueeProgressBar& Marquee() { return *marquee_; }

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  class Listener;
  void progress(const QString& item);
  void notice(const QString& text);
  void found(const QString& name, const QString& address);
  void finished();

  NetScanSetup setup_;
  FoundPC found_;
  QLabel* title_;
  QLabel* checking_;
  QLabel* notice_;
  QPushButton* cancel_;
  TTavMarqueeProgressBar* marquee_;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<TNetEnumThread> thread_;
  bool finished_ = false;
  int foundCount_ = 0;
  QStringList added_;
};

// "Information": shown while the wizard checks that the network can be reached.
class TNetCheckProgressForm : public QDialog {
  Q_OBJECT

 public:
  explicit TNetCheckProgressForm(QWidget* parent = nullptr);
  // Set once the window has been shown and its events handled.
  [[nodiscard]] bool Shown() const { return shown_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool shown_ = false;
};

}  // namespace dw::ui
