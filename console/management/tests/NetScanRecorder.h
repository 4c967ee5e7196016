/*
 * Implements NetScanListener by keeping, under one mutex, each progress line, notice, found name
 * with its address, and whether the scan finished. A test can read copies of these from any thread
 * while the scan runs or after it. Notices are also added to the progress lines with a "Note: "
 * prefix, so they keep their place among them. Found hands the scan onFound's answer for the name,
 * or true when no onFound is set.
 */
#pragma once

#include <QString>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "management/discovery/NetworkScan.h"

namespace dw::testing {

// Records what a scan reports; onFound and onProgress let a test answer or act mid-scan.
class NetScanRecorder : public NetScanListener {
 public:
  void Progress(const QString& item) override {
    std::lock_guard lock(mutex_);
    progress_.push_back(item);
    // onProgress runs with the mutex held, so it must not call this recorder's getters: std::mutex
    // is not recursive and the call would deadlock.
    if (onProgress) {
      onProgress(item);
    }
  }
  bool Found(const QString& name, const QString& address) override {
    std::lock_guard lock(mutex_);
    found_.emplace_back(name, address);
    return onFound ? onFound(name) : true;
  }
  void Finished() override {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  void Notice(const QString& text) override {
    std::lock_guard lock(mutex_);
    notices_.push_back(text);
    progress_.push_back(QStringLiteral("Note: ") + text);
  }

  std::vector<QString> progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
  }
  std::vector<QString> notices() const {
    std::lock_guard lock(mutex_);
    return notices_;
  }
  std::vector<std::pair<QString, QString>> found() const {
    std::lock_guard lock(mutex_);
    return found_;
  }
  std::vector<QString> foundNames() const {
    std::vector<QString> names;
    for (const auto& [name, address] : found()) {
      names.push_back(name);
    }
    return names;
  }
  bool finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
  }

  std::function<bool(const QString&)> onFound;
  std::function<void(const QString&)> onProgress;

 private:
  mutable std::mutex mutex_;
  std::vector<QString> progress_;
  std::vector<QString> notices_;
  std::vector<std::pair<QString, QString>> found_;
  bool finished_ = false;
};

}  // namespace dw::testing
