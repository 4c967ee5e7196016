/*
 * A frameless, always-on-top splash window that draws an SVG resource. ShowAndWaitPainted blocks
 * the caller until the first paint, and the events queued after it, have gone through the event
 * loop.
 */
#include "ui/main/SplashScreen.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>

#include "ui/main/Resources.h"

namespace dw::ui {

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  InitResources();
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(448, 242);
  if (const QScreen* screen = this->screen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void TSplashForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QSvgRenderer(QStringLiteral(":/overview/splash.svg")).render(&painter, rect());
  // Only the first paint queues the flag; later repaints leave it alone.
  if (!drawn_) {
    drawn_ = true;
    // Painted once the events that follow the first paint have run too.
    QTimer::singleShot(0, this, [this] { painted_ = true; });
  }
}

void TSplashForm::ShowAndWaitPainted() {
  show();
  raise();
  const QDeadlineTimer deadline(2000);
  // Events are processed in 20 ms slices, and the wait gives up after two seconds even if painted_
  // is never set.
  while (!painted_ && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

}  // namespace dw::ui
