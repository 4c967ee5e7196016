#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SettleJobs.h"
#include "SimOffice.h"
#include "management/manager/WorkManager.h"

namespace dw::testing {

// A work manager started on a simulated office, with its console's data folder there.
class ManagerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ManagerOptions options;
    options.dataFolder = QString::fromStdString(office_.dataFolder().string());
    options.programFolder =
        QString::fromStdString(std::filesystem::path(DW_CONSOLE_AGENT).parent_path().string());
    manager_ = std::make_unique<TMPManager>(office_.consoleHost(), options);
    ASSERT_TRUE(manager_->Start()) << manager_->StartError().toStdString();
  }

  void settle() { SettleJobs(*manager_); }

  // A scheme whose tasks suspend the PC at 18:00, stored.
  qint32 addScheme(const std::string& name) {
    auto scheme = manager_->Catalogue().NewScheme();
    scheme->SetName(name);
    scheme->SetDescription(name + " for the office");
    scheme->SetVideoTimeoutAC(300);
    scheme->SetIdleTimeoutAC(1200);
    QString error;
    const qint32 id = manager_->Catalogue().StoreNewScheme(std::move(scheme), error);
    EXPECT_NE(id, -1) << error.toStdString();
    return id;
  }

  SimOffice office_;
  std::unique_ptr<TMPManager> manager_;
};

}  // namespace dw::testing
