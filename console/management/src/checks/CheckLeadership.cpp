/*
 * Decides whether this console runs the automatic checks by holding a lease in the store, and
 * renews it on a timer while it is held. TakeTurn renews or takes the lease and starts or stops
 * the timer to match. Release stops the timer and gives up a held lease. Every status line goes
 * through show, so Changed fires only when the text differs.
 */
#include "management/checks/CheckLeadership.h"

#include <QCoreApplication>

namespace dw {

namespace {

QString tr(const char* text) {
  return QCoreApplication::translate("CheckLeadership", text);
}

QString HolderText(const std::optional<LeaseHolder>& holder) {
  if (!holder) {
    return tr("Automatic checks: waiting to take them over");
  }
  const QString program =
      holder->program == QLatin1String("serve") ? tr("dwctl serve") : tr("the console window");
  return tr("Automatic checks: run by %1 on %2 (process %3)")
      .arg(program, holder->computer)
      .arg(holder->pid);
}

}  // namespace

CheckLeadership::CheckLeadership(StoreConnection& connection, LeaseHolder self)
    : lease_(connection, std::move(self), kTerm) {
  // Renewing five times per term lets the lease be renewed several times before it could run out.
  renewal_.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(kTerm) / 5);
  connect(&renewal_, &QTimer::timeout, this, &CheckLeadership::renew);
}

bool CheckLeadership::TakeTurn() {
  if (lease_.Renew()) {
    renewal_.start();
    show(tr("Automatic checks: run by this console"));
    return true;
  }
  renewal_.stop();
  show(HolderText(lease_.Holder()));
  return false;
}

void CheckLeadership::Release() {
  renewal_.stop();
  if (lease_.Held()) {
    lease_.Release();
  }
}

void CheckLeadership::renew() {
  // Lost only after a stall longer than the term: another console runs the checks from now on.
  if (!lease_.Renew()) {
    renewal_.stop();
    show(HolderText(lease_.Holder()));
  }
}

void CheckLeadership::show(const QString& text) {
  // The checks call TakeTurn on each pass, so repeated identical text sends nothing.
  if (text != text_) {
    text_ = text;
    emit Changed(text_);
  }
}

}  // namespace dw
