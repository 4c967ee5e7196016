#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "management/MPManager.h"

namespace dw {

// Runs the console's events until no job of the manager runs or waits (bounded).
inline void SettleJobs(TMPManager& manager) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 60000 &&
         (manager.Jobs().RunningCount() > 0 || manager.Jobs().PendingCount() > 0)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  QCoreApplication::processEvents();
  ASSERT_EQ(manager.Jobs().RunningCount(), 0);
}

}  // namespace dw
