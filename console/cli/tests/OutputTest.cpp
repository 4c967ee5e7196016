#include <gtest/gtest.h>

#include <sstream>

#include "ManagerFixture.h"
#include "Output.h"

namespace dw::testing {
namespace {

using OutputTest = ManagerFixture;

// serve follows every computer's history for good while the commands of other processes, run in
// serve, follow it for a while: a command's writer that has ended takes nothing with it.
TEST_F(OutputTest, AWriterFollowsTheHistoryOnlyWhileItLives) {
  TComputer* first = manager_->Registry().FoundComputer(QStringLiteral("PC1"), QString()).first;
  std::ostringstream served;
  dwctl::LineWriter serving(served);
  serving.follow(*manager_);
  {
    std::ostringstream command;
    dwctl::LineWriter commandWriter(command);
    commandWriter.follow(*manager_);
    first->AddStatus(QStringLiteral("Checking"));
    EXPECT_EQ(command.str(), "PC1: Checking\n");
  }
  // A computer found after follow() is followed too.
  TComputer* second = manager_->Registry().FoundComputer(QStringLiteral("PC2"), QString()).first;
  first->AddStatus(QStringLiteral("Scheme applied"));
  second->AddStatus(QStringLiteral("Waking"));
  EXPECT_EQ(served.str(), "PC1: Checking\nPC1: Scheme applied\nPC2: Waking\n");
}

}  // namespace
}  // namespace dw::testing
