#pragma once

#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "TempDir.h"
#include "management/directory/DirectoryBrowser.h"
#include "platform/Directory.h"

namespace dw::testing {

// The office's directory served by a private slapd on loopback (scripts/directory), for the
// tests of one suite.
class PrivateDirectory {
 public:
  static constexpr const char* kBindName = "CN=Dozewell Console,CN=Users,DC=office,DC=local";
  static constexpr const char* kPassword = "office-directory";

  PrivateDirectory() { url_ = script("start"); }
  ~PrivateDirectory() { script("stop"); }
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;

  const std::string& url() const { return url_; }
  DirectoryServer server(const std::string& password = kPassword) const {
    return {url_, kBindName, password};
  }
  std::unique_ptr<TADDirectory> directory(const std::string& password = kPassword) const {
    return std::make_unique<TADDirectory>(
        openLdapDirectory(server(password), std::chrono::seconds(5)), server(password));
  }

 private:
  std::string script(const std::string& command) {
    const std::string line = std::string("env -u DOZEWELL_DIRECTORY_PASSWORD ") +
                             DW_DIRECTORY_SCRIPT + " " + command + " '" + folder_.path().string() +
                             "'";
    std::string output;
    if (FILE* pipe = ::popen(line.c_str(), "r")) {
      std::array<char, 256> buffer{};
      while (std::fgets(buffer.data(), buffer.size(), pipe)) {
        output += buffer.data();
      }
      EXPECT_EQ(::pclose(pipe), 0) << line;
    }
    while (!output.empty() && output.back() == '\n') {
      output.pop_back();
    }
    return output;
  }

  test::TempDir folder_;
  std::string url_;
};

// A suite whose tests share one private directory.
class PrivateDirectoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<PrivateDirectory>(); }
  static void TearDownTestSuite() { server_.reset(); }

  inline static std::unique_ptr<PrivateDirectory> server_;
};

// A directory whose searches wait at a gate until the test opens it, so that a test can act while
// an enumeration is under way.
class GatedDirectory : public Directory {
 public:
  explicit GatedDirectory(std::shared_ptr<Directory> inner) : inner_(std::move(inner)) {}

  bool usable() override { return inner_->usable(); }
  Result<void> search(const DirectorySearch& search,
                      const std::function<bool(const DirectoryEntry&)>& onEntry) override {
    // The root's own entry passes: only enumerations of containers wait.
    if (search.scope == SearchScope::OneLevel) {
      std::unique_lock lock(mutex_);
      ++waiting_;
      changed_.notify_all();
      changed_.wait(lock, [&] { return open_; });
      --waiting_;
    }
    return inner_->search(search, onEntry);
  }
  std::optional<SysError> lastError() const override { return inner_->lastError(); }

  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Waits (bounded) until a search waits at the gate.
  bool waitForSearch() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return waiting_ > 0; });
  }

 private:
  std::shared_ptr<Directory> inner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int waiting_ = 0;
};

}  // namespace dw::testing
