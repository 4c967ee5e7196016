#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "management/manager/WorkManager.h"

namespace dw {

// Runs the console's events until every job of the manager has ended and its result is applied
// (bounded).
inline void SettleJobs(TMPManager& manager) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 60000 && manager.Checks().JobsUnderWay() > 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  ASSERT_EQ(manager.Checks().JobsUnderWay(), 0);
}

}  // namespace dw
