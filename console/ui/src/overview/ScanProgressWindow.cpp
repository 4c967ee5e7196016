/*
 * Builds the windows shown while the console scans the network for PCs and while it checks network
 * connectivity. TNetScanProgressForm starts a TNetEnumThread the first time it is shown. The scan
 * thread reports through a Listener, which queues each report onto the window's thread. Each found
 * PC goes to the FoundPC callback, which may add it, treat it as known, or stop the scan. Cancel
 * and Close both go through reject, which sets the shared stopScan flag if the scan is still
 * running and then terminates the thread. TScanAnimation and TTavMarqueeProgressBar only show that
 * work is going on.
 */
#include "ui/overview/ScanProgressWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace dw::ui {

// The bar starts idle, as an empty 0 to 100 bar with no text, until SetActive(true) switches it to
// the busy indicator.
TTavMarqueeProgressBar::TTavMarqueeProgressBar(QWidget* parent) : QProgressBar(parent) {
  setTextVisible(false);
  setRange(0, 100);
  setValue(0);
}

void TTavMarqueeProgressBar::SetActive(bool active) {
  active_ = active;
  // A range of 0 to 0 is Qt's busy indicator.
  setRange(0, active ? 0 : 100);
  // The value is reset on every switch, so an idle bar always shows empty.
  setValue(0);
}

TScanAnimation::TScanAnimation(QWidget* parent) : QWidget(parent) {
  setFixedSize(sizeHint());
  // Each 40 ms tick adds 6 degrees, so a full turn takes 60 ticks, or 2.4 s. The modulo keeps
  // angle_ within 0 to 359.
  connect(&timer_, &QTimer::timeout, this, [this] {
    angle_ = (angle_ + 6) % 360;
    update();
  });
  timer_.start(40);
}

// Two PCs and a sweep circling between them.
void TScanAnimation::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The dish is a 48-pixel circle inset 8 pixels, centred on (32, 32). Shrinking it by 12 on each
  // side gives the 24-pixel inner ring.
  const QRectF dish(8, 8, 48, 48);
  painter.setPen(QPen(QColor(0x3d, 0x85, 0xc6), 1.5));
  painter.setBrush(QColor(0xe8, 0xf1, 0xfb));
  painter.drawEllipse(dish);
  painter.drawEllipse(dish.adjusted(12, 12, -12, -12));
  // The angle is negated because Qt measures conical gradient angles counterclockwise. The sweep
  // is opaque at its start and transparent a quarter turn later, and the same ellipse is filled
  // again with it over the rings.
  QConicalGradient sweep(dish.center(), -angle_);
  sweep.setColorAt(0, QColor(0x3d, 0x85, 0xc6, 200));
  sweep.setColorAt(0.25, QColor(0x3d, 0x85, 0xc6, 0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(sweep);
  painter.drawEllipse(dish);
  painter.setBrush(QColor(0x38, 0x76, 0x1d));
  // The two 8 by 6 boxes sit on opposite sides of the centre, at (20, 23) and (42, 39).
  painter.drawRect(QRectF(16, 20, 8, 6));
  painter.drawRect(QRectF(38, 36, 8, 6));
}

// The scan's reports, handed over to the window's thread without waiting for it.
class TNetScanProgressForm::Listener : public NetScanListener {
 public:
  // The form owns this listener through listener_, so the reference stays valid for as long as the
  // listener is alive. Each callback runs on the scan thread. It copies its strings into a lambda,
  // posts the lambda to the form's thread and returns at once.
  explicit Listener(TNetScanProgressForm& form) : form_(form) {}
  void Progress(const QString& item) override {
    QMetaObject::invokeMethod(
        &form_, [this, item] { form_.progress(item); }, Qt::QueuedConnection);
  }
  bool Found(const QString& name, const QString& address) override {
    QMetaObject::invokeMethod(
        &form_, [this, name, address] { form_.found(name, address); }, Qt::QueuedConnection);
    // The answer cannot wait for the queued found() call. It only reflects refusals already set by
    // reports handled earlier on the window's thread.
    return !refused;
  }
  void Finished() override {
    QMetaObject::invokeMethod(
        &form_, [this] { form_.finished(); }, Qt::QueuedConnection);
  }
  void Notice(const QString& text) override {
    QMetaObject::invokeMethod(
        &form_, [this, text] { form_.notice(text); }, Qt::QueuedConnection);
  }

  // Set when the found-PC callback has answered false.
  std::atomic<bool> refused{false};

 private:
  TNetScanProgressForm& form_;
};

// setup_ must hold a network, a directory and a stop flag, because showEvent and found dereference
// them. The listener is built last and is handed *this.
TNetScanProgressForm::TNetScanProgressForm(NetScanSetup setup, FoundPC found, QWidget* parent)
    : QDialog(parent),
      setup_(std::move(setup)),
      found_(std::move(found)),
      title_(new QLabel(tr("Scanning for Networked PCs"), this)),
      checking_(new QLabel(this)),
      notice_(new QLabel(this)),
      cancel_(new QPushButton(tr("Cancel"), this)),
      marquee_(new TTavMarqueeProgressBar(this)),
      listener_(std::make_unique<Listener>(*this)) {
  setWindowTitle(tr("Scanning"));
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  // Cancel stays wired to reject after the scan ends, so once finished() relabels it, Close goes
  // through the same path.
  connect(cancel_, &QPushButton::clicked, this, &TNetScanProgressForm::reject);
  auto* top = new QHBoxLayout;
  top->addWidget(new TScanAnimation(this));
  top->addWidget(title_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(marquee_);
  layout->addWidget(checking_);
  layout->addWidget(notice_);
  layout->addLayout(buttons);
  checking_->setText(tr("Checking: "));
  checking_->setMinimumWidth(320);
  notice_->setWordWrap(true);
  notice_->setMinimumWidth(320);
  // The notice label stays hidden until the scan sends its first notice, and NoticeText reports
  // nothing before then.
  notice_->hide();
}

TNetScanProgressForm::~TNetScanProgressForm() {
  // Resetting in the body destroys the thread object before any member, so it goes before
  // listener_, which the thread holds by reference.
  thread_.reset();
}

QString TNetScanProgressForm::CheckingText() const {
  return checking_->text();
}

void TNetScanProgressForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A scan starts only once. Showing the window again after it is hidden, or after the scan has
  // finished, starts no new thread.
  if (thread_ || finished_) {
    return;
  }
  marquee_->SetActive(true);
  thread_ = std::make_unique<TNetEnumThread>(*setup_.network, *setup_.directory, setup_.settings,
                                             *setup_.stopScan, *listener_);
  thread_->Start();
}

void TNetScanProgressForm::progress(const QString& item) {
  checking_->setText(tr("Checking: ") + item);
  // Painted at once, so that each item appears even when many progress reports are queued back to
  // back.
  checking_->repaint();
}

QString TNetScanProgressForm::NoticeText() const {
  return notice_->isHidden() ? QString() : notice_->text();
}

void TNetScanProgressForm::notice(const QString& text) {
  notice_->setText(tr("Note: ") + text);
  notice_->show();
  // The note is several lines long: the window grows to show all of it.
  adjustSize();
}

// Reports that arrive after a refusal or after the stop flag is set are dropped and not counted.
void TNetScanProgressForm::found(const QString& name, const QString& address) {
  if (listener_->refused || *setup_.stopScan) {
    return;
  }
  // With no callback, every PC counts as already known.
  switch (found_ ? found_(name, address) : PCFoundAnswer::Known) {
    case PCFoundAnswer::StopScan:
      // The PC that stops the scan is not counted, because this returns before the increment.
      listener_->refused = true;
      return;
    case PCFoundAnswer::Added:
      added_ << name;
      break;
    case PCFoundAnswer::Known:
      break;
  }
  // Both added and known PCs reach this point, so foundCount_ can exceed the size of added_.
  ++foundCount_;
}

void TNetScanProgressForm::finished() {
  // finished_ keeps reject from setting the stop flag and keeps showEvent from starting a new
  // scan.
  finished_ = true;
  marquee_->SetActive(false);
  title_->setText(tr("Scan finished"));
  checking_->setText(ScanResultText(foundCount_, added_));
  cancel_->setText(tr("Close"));
  cancel_->setDefault(true);
  cancel_->setFocus();
}

// Example: 7 found and 6 added, named a to f, gives "7 PCs found, 6 new: a, b, c, d, e and 1
// more". A count of zero gives "No PCs found" whatever added holds.
QString ScanResultText(int found, const QStringList& added) {
  constexpr qsizetype kNamesShown = 5;
  if (found == 0) {
    return TNetScanProgressForm::tr("No PCs found");
  }
  const QString pcs = found == 1 ? TNetScanProgressForm::tr("1 PC found")
                                 : TNetScanProgressForm::tr("%1 PCs found").arg(found);
  if (added.isEmpty()) {
    return TNetScanProgressForm::tr("%1, none new").arg(pcs);
  }
  QString names = added.mid(0, kNamesShown).join(QStringLiteral(", "));
  if (added.size() > kNamesShown) {
    names = TNetScanProgressForm::tr("%1 and %2 more").arg(names).arg(added.size() - kNamesShown);
  }
  return TNetScanProgressForm::tr("%1, %2 new: %3").arg(pcs).arg(added.size()).arg(names);
}

void TNetScanProgressForm::reject() {
  marquee_->SetActive(false);
  // The stop flag is only raised for a scan that is still running. Terminate is still called
  // whenever a thread object exists.
  if (!finished_) {
    *setup_.stopScan = true;
  }
  if (thread_) {
    thread_->Terminate();
  }
  QDialog::reject();
}

// A tool window whose bar is busy from the moment it is built.
TNetCheckProgressForm::TNetCheckProgressForm(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setWindowTitle(tr("Information"));
  auto* marquee = new TTavMarqueeProgressBar(this);
  marquee->SetScrollSpeed(50);
  marquee->SetActive(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Checking for Network connectivity..."), this));
  layout->addWidget(marquee);
  setMinimumWidth(300);
}

void TNetCheckProgressForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Set from the event queue, so that the window has been painted once the flag is seen.
  QMetaObject::invokeMethod(
      this, [this] { shown_ = true; }, Qt::QueuedConnection);
}

}  // namespace dw::ui
