/*
 * Maps registry calls on three roots (the machine's own hive, the calling thread's user hive and
 * the per-user hives under HKEY_USERS) onto hive files of one machine. Each call first runs
 * locate, which turns a root and key path into a hive file and the key names inside it. Reads go
 * through withKey, which loads the whole hive and hands the found key to a callback. Changes go
 * through the hive's update with a callback that edits the loaded top key. A missing hive, key or
 * value comes back as FileNotFound.
 */
#include <algorithm>
#include <system_error>

#include "sim/HiveFile.h"
#include "sim/SimHost.h"
#include "sim/ThreadIdentity.h"

namespace dw::sim {

namespace fs = std::filesystem;

namespace {

// One error for a missing hive, key or value, so every method reports absence alike.
SysError notFound() {
  return sysError(errc::FileNotFound);
}

// Rejects an empty name, a name over 255 chars, or one holding any control char below 0x20 (a tab,
// for example); only createKey checks names.
bool validKeyName(std::string_view name) {
  return !name.empty() && name.size() <= 255 && std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20;
  });
}

// Where a key path of a root lies: a hive file and the names inside it. For HKEY_USERS the first
// name picks the hive; an empty path there means HKEY_USERS itself.
struct Location {
  // Left empty only for the HKEY_USERS root itself, that is Users with an empty path.
  std::optional<HiveFile> hive;
  // Names are relative to the hive's top key; under Users the first name, which chose the hive,
  // has been removed.
  std::vector<std::string> names;
};

class SimRegistry : public Registry {
 public:
  explicit SimRegistry(const Machine& machine) : machine_(machine) {}

  // Builds every key named in names inside one update of the hive; the names are all checked
  // before the hive is touched.
  Result<void> createKey(RegRoot root, std::string_view path) override {
    auto where = locate(root, path);
    if (!where) {
      return where.error();
    }
    auto& [hive, names] = where.value();
    if (!hive) {
      return {};  // HKEY_USERS itself
    }
    // Only a Users hive has to exist already; for the other two roots a missing file still goes on
    // to update.
    if (!hive->exists() && root == RegRoot::Users) {
      return sysError(errc::AccessDenied);  // no such user hive is loaded
    }
    for (const auto& name : names) {
      if (!validKeyName(name)) {
        return sysError(errc::InvalidParameter);
      }
    }
    return hive->update([&](HiveKey& top) -> Result<void> {
      top.make(names);
      return {};
    });
  }

  // Any failure (bad root path, missing hive, unreadable hive, missing key) counts as absent.
  bool keyExists(RegRoot root, std::string_view path) override {
    return withKey(root, path, [](const HiveKey&) -> Result<bool> { return true; }).ok();
  }

  // Removes the last name's entry from its parent's subkeys, together with whatever that entry
  // holds.
  Result<void> deleteKey(RegRoot root, std::string_view path) override {
    auto where = locate(root, path);
    if (!where) {
      return where.error();
    }
    auto& [hive, names] = where.value();
    if (!hive || names.empty()) {
      return sysError(errc::AccessDenied);  // a root or a whole hive cannot be deleted
    }
    return hive->update([&](HiveKey& top) -> Result<void> {
      // For names {A, B, C} the parent is {A, B} and C is erased from it; erase returning 0 means
      // C was not there.
      const std::vector<std::string> parentPath(names.begin(), names.end() - 1);
      HiveKey* parent = top.find(parentPath);
      if (parent == nullptr || parent->subkeys.erase(names.back()) == 0) {
        return notFound();
      }
      return {};
    });
  }

  // At HKEY_USERS itself the children are the hive files, not keys of any hive.
  Result<std::vector<std::string>> subKeys(RegRoot root, std::string_view path) override {
    auto where = locate(root, path);
    // When locate fails here, withKey runs it again and returns that same error.
    if (where && !where.value().hive) {
      return loadedHives();
    }
    return withKey(root, path, [](const HiveKey& key) -> Result<std::vector<std::string>> {
      std::vector<std::string> names;
      for (const auto& [name, subkey] : key.subkeys) {
        names.push_back(name);
      }
      return names;
    });
  }

  Result<std::vector<std::string>> valueNames(RegRoot root, std::string_view path) override {
    return withKey(root, path, [](const HiveKey& key) -> Result<std::vector<std::string>> {
      std::vector<std::string> names;
      for (const auto& [name, value] : key.values) {
        names.push_back(name);
      }
      return names;
    });
  }

  Result<RegValue> readValue(RegRoot root, std::string_view path, std::string_view name) override {
    return withKey(root, path, [&](const HiveKey& key) -> Result<RegValue> {
      const RegValue* value = key.value(name);
      if (value == nullptr) {
        return notFound();
      }
      return *value;
    });
  }

  // Sets the value on a key that must already exist; no missing key is created.
  Result<void> writeValue(RegRoot root, std::string_view path, std::string_view name,
                          const RegValue& value) override {
    return changeKey(root, path, [&](HiveKey& key) -> Result<void> {
      key.setValue(name, value);
      return {};
    });
  }

  Result<void> deleteValue(RegRoot root, std::string_view path, std::string_view name) override {
    return changeKey(root, path, [&](HiveKey& key) -> Result<void> {
      if (!key.removeValue(name)) {
        return notFound();
      }
      return {};
    });
  }

 private:
  // Works only on the path: no hive is loaded here, so existence is checked by the callers.
  Result<Location> locate(RegRoot root, std::string_view path) const {
    Location where;
    where.names = splitKeyPath(path);
    switch (root) {
      case RegRoot::LocalMachine:
        where.hive = machineHive(machine_);
        break;
      case RegRoot::CurrentUser: {
        // A user without a loaded hive sees the default user's, as the system does.
        where.hive = userHive(machine_, threadSid(machine_));
        if (!where.hive || !where.hive->exists()) {
          where.hive = userHive(machine_, kDefaultUserKey);
        }
        break;
      }
      case RegRoot::Users:
        if (where.names.empty()) {
          return where;
        }
        where.hive = userHive(machine_, where.names.front());
        if (!where.hive) {
          return notFound();
        }
        where.names.erase(where.names.begin());
        break;
    }
    return where;
  }

  // Runs read on the key at the path, or gives FileNotFound.
  template <class F>
  auto withKey(RegRoot root, std::string_view path, F read)
      -> decltype(read(std::declval<const HiveKey&>())) {
    // The hive is loaded afresh on each call, so a read always sees the latest update.
    auto where = locate(root, path);
    if (!where) {
      return where.error();
    }
    const auto& [hive, names] = where.value();
    if (!hive || !hive->exists()) {
      return notFound();
    }
    auto top = hive->load();
    if (!top) {
      return top.error();
    }
    const HiveKey* key = top.value().find(names);
    if (key == nullptr) {
      return notFound();
    }
    return read(*key);
  }

  Result<void> changeKey(RegRoot root, std::string_view path,
                         const std::function<Result<void>(HiveKey&)>& change) {
    auto where = locate(root, path);
    if (!where) {
      return where.error();
    }
    auto& [hive, names] = where.value();
    if (!hive || !hive->exists()) {
      return notFound();
    }
    // The change runs inside update; a missing key or the change's own error is returned through
    // it.
    return hive->update([&](HiveKey& top) -> Result<void> {
      HiveKey* key = top.find(names);
      if (key == nullptr) {
        return notFound();
      }
      return change(*key);
    });
  }

  // Lists the stems of the .hive files in the machine's HKU folder, sorted without regard to case;
  // a missing or unreadable folder ends the listing and yields what was found so far.
  std::vector<std::string> loadedHives() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(machine_.registryDir() / "HKU", ec), end; !ec && it != end;
         it.increment(ec)) {
      if (it->path().extension() == ".hive") {
        names.push_back(it->path().stem().string());
      }
    }
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return iless(a, b); });
    return names;
  }

  // Held by reference: the Machine given to makeSimRegistry must outlive the registry.
  const Machine& machine_;
};

}  // namespace

std::unique_ptr<Registry> makeSimRegistry(const Machine& machine) {
  return std::make_unique<SimRegistry>(machine);
}

}  // namespace dw::sim
