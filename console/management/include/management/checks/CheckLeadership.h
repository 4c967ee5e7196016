#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

#include "store/CheckLease.h"

namespace dw {

// Which console runs the automatic checks and the wake scheduler when several share a database on
// a server: the one that holds the lease. The holder renews it between its passes, so that after
// its end (however it ends) another console takes over within two of its own passes.
class CheckLeadership : public QObject {
  Q_OBJECT

 public:
  // As long as one pass: a holder that stopped renewing has lost it by the next pass but one.
  static constexpr std::chrono::seconds kTerm{25};

  CheckLeadership(StoreConnection& connection, LeaseHolder self);

  // At the start of a pass: whether this console runs it, taking the lease when it is free.
  [[nodiscard]] bool TakeTurn();
  // Lets go, for a console that stops.
  void Release();
  // "Automatic checks: ..." for the window's status line.
  [[nodiscard]] const QString& Text() const { return text_; }

 signals:
  void Changed(const QString& text);

 private:
  void renew();
  void show(const QString& text);

  CheckLease lease_;
  QTimer renewal_;
  QString text_;
};

}  // namespace dw
