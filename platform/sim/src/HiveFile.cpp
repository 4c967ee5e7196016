/*
 * Reads and rewrites one hive file on disk, guarded by a lock file beside it, and builds the
 * machine and per-user hive paths. load takes the shared lock and treats a missing file as an
 * empty tree. update takes the exclusive lock, loads the tree, lets the caller edit it, and writes
 * the file back atomically only if the edit succeeds.
 */
#include "sim/HiveFile.h"

#include <system_error>

#include "sim/FileStore.h"

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

fs::path lockOf(const fs::path& file) {
  fs::path lock = file;
  lock += ".lock";
  return lock;
}

}  // namespace

bool HiveFile::exists() const {
  std::error_code ec;
  return fs::is_regular_file(file_, ec);
}

Result<HiveKey> HiveFile::load() const {
  FileLock lock(lockOf(file_), FileLock::Mode::Shared);
  if (!exists()) {
    // A missing file is not an error: it reads as an empty root.
    return HiveKey{};
  }
  const auto text = readWholeFile(file_);
  if (!text) {
    return errnoError();
  }
  return parseHive(*text);
}

Result<void> HiveFile::update(const std::function<Result<void>(HiveKey&)>& change) const {
  std::error_code ec;
  // The parent folder is created first so the lock file can be placed; an error here is ignored
  // and surfaces when the lock is not taken.
  fs::create_directories(file_.parent_path(), ec);
  FileLock lock(lockOf(file_), FileLock::Mode::Exclusive);
  if (!lock.locked()) {
    return errnoError();
  }
  HiveKey root;
  if (exists()) {
    const auto text = readWholeFile(file_);
    if (!text) {
      return errnoError();
    }
    auto parsed = parseHive(*text);
    if (!parsed) {
      return parsed.error();
    }
    root = std::move(parsed).value();
  }
  // A failing change returns its own error and leaves the file as it was.
  if (auto changed = change(root); !changed) {
    return changed;
  }
  return writeFileAtomically(file_, formatHive(root));
}

HiveFile machineHive(const Machine& machine) {
  return HiveFile(machine.registryDir() / "HKLM.hive");
}

std::optional<HiveFile> userHive(const Machine& machine, std::string_view sid) {
  // Empty, "." and ".." are rejected, and only letters, digits, '-', '_' and '.' are allowed, so
  // sid cannot contain a path separator.
  if (sid.empty() || sid == "." || sid == "..") {
    return std::nullopt;
  }
  for (const char c : sid) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.';
    if (!ok) {
      return std::nullopt;
    }
  }
  // SIDs and ".DEFAULT" are matched ignoring case, so the file name is the upper-case form.
  return HiveFile(machine.registryDir() / "HKU" / (toUpper(sid) + ".hive"));
}

}  // namespace dw::sim
