/*
 * Provides gMock doubles for the platform interfaces (files, firewall, service manager, process
 * launcher and identity), so that agent code can be exercised without touching the machine. Each
 * Mock type declares its methods through MOCK_METHOD, letting a test program return values and
 * check calls. FakeServiceControl works differently: each open hands out a new Forward manager
 * that routes every call to the single NiceMock manager it owns. Expectations set once on that
 * member therefore hold however often the code under test opens and releases the service manager.
 * Clearing available makes open fail instead.
 */
#pragma once

#include <gmock/gmock.h>

#include <memory>

#include "platform/Files.h"
#include "platform/Firewall.h"
#include "platform/Processes.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/Sessions.h"

namespace dw {

// Fixed folders come back as plain strings, while path lookups, version and access-list reads and
// copies return Result, so those can be made to fail.
struct MockFiles : Files {
  MOCK_METHOD(std::string, windowsDirectory, (), (override));
  MOCK_METHOD(std::string, systemDirectory, (), (override));
  MOCK_METHOD(std::string, tempDirectory, (), (override));
  MOCK_METHOD(std::string, programPath, (), (override));
  MOCK_METHOD(std::string, commonAppDataFolder, (), (override));
  MOCK_METHOD(Result<std::string>, nativePath, (std::string_view), (override));
  MOCK_METHOD(Result<std::string>, systemPath, (std::string_view), (override));
  MOCK_METHOD(Result<std::string>, searchPath, (std::string_view), (override));
  MOCK_METHOD(Result<std::string>, shortPath, (std::string_view), (override));
  MOCK_METHOD(Result<FileVersion>, fileVersion, (std::string_view), (override));
  MOCK_METHOD(Result<AccessList>, accessList, (std::string_view), (override));
  MOCK_METHOD(Result<void>, setAccessList, (std::string_view, const AccessList&), (override));
  MOCK_METHOD(Result<void>, copyFile, (std::string_view, std::string_view, bool), (override));
  MOCK_METHOD(std::vector<Drive>, logicalDrives, (), (override));
};

struct MockFirewall : Firewall {
  MOCK_METHOD(Result<void>, addAuthorizedApplication, (const AuthorizedApplication&), (override));
};

// Only stopService and queryState report a ServiceState; the other operations just succeed or
// fail.
struct MockServiceManager : ServiceManager {
  MOCK_METHOD(Result<void>, createService, (const ServiceConfig&), (override));
  MOCK_METHOD(Result<void>, setDescription, (std::string_view, std::string_view), (override));
  MOCK_METHOD(Result<void>, startService, (std::string_view), (override));
  MOCK_METHOD(Result<ServiceState>, stopService, (std::string_view), (override));
  MOCK_METHOD(Result<void>, deleteService, (std::string_view), (override));
  MOCK_METHOD(Result<ServiceState>, queryState, (std::string_view), (override));
};

// Hands out managers that forward to one mock, so that a test sets expectations once.
struct FakeServiceControl : ServiceControl {
  // Holds a reference, not ownership, so a Forward must not outlive the FakeServiceControl whose
  // manager it points at.
  struct Forward : ServiceManager {
    ServiceManager& to;
    explicit Forward(ServiceManager& target) : to(target) {}
    Result<void> createService(const ServiceConfig& c) override { return to.createService(c); }
    Result<void> setDescription(std::string_view n, std::string_view d) override {
      return to.setDescription(n, d);
    }
    Result<void> startService(std::string_view n) override { return to.startService(n); }
    Result<ServiceState> stopService(std::string_view n) override { return to.stopService(n); }
    Result<void> deleteService(std::string_view n) override { return to.deleteService(n); }
    Result<ServiceState> queryState(std::string_view n) override { return to.queryState(n); }
  };
  ::testing::NiceMock<MockServiceManager> manager;
  // Set to false to make open fail with AccessDenied before any manager is created.
  bool available = true;
  // Ignores the machine name and the access requested.
  Result<std::unique_ptr<ServiceManager>> open(std::string_view, ServiceManagerAccess) override {
    if (!available) {
      return sysError(errc::AccessDenied);
    }
    // Converts the Forward pointer to the base type explicitly before it is wrapped in the Result.
    return std::unique_ptr<ServiceManager>(std::make_unique<Forward>(manager));
  }
};

struct MockLauncher : ProcessLauncher {
  MOCK_METHOD(Result<std::unique_ptr<Process>>, start, (const ProcessStart&), (override));
};

struct MockIdentity : Identity {
  MOCK_METHOD(Result<std::vector<ProcessEntry>>, processes, (), (override));
  MOCK_METHOD(Result<std::string>, processUserSid, (std::uint32_t), (override));
  MOCK_METHOD(Result<std::string>, accountName, (std::string_view), (override));
  MOCK_METHOD(Result<void>, enablePrivilege, (std::string_view), (override));
  MOCK_METHOD(Result<std::unique_ptr<AccessToken>>, consoleUserToken, (), (override));
  MOCK_METHOD(Result<void>, impersonate, (const AccessToken&), (override));
  MOCK_METHOD(void, revertToSelf, (), (override));
  MOCK_METHOD(std::string, currentUserName, (), (override));
  MOCK_METHOD(std::string, currentUserSid, (), (override));
  MOCK_METHOD(Result<std::string>, profilePath, (std::string_view), (override));
  // Hands back an owned UserProfile, so an action for it must return a unique_ptr inside the
  // Result.
  MOCK_METHOD(Result<std::unique_ptr<UserProfile>>, loadUserProfile,
              (const AccessToken&, std::string_view, std::string_view), (override));
};

}  // namespace dw
