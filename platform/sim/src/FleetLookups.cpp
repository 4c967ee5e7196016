/*
 * Keeps a name-to-folder index read through a caller-supplied reader, and rebuilds it only when
 * the file's stamp changes. It also keeps address-to-folder and MAC-to-folder maps that replaceAll
 * replaces as a whole. refresh runs the reader outside the lock, and keeps the new stamp only if
 * the file did not change during the read and has settled; otherwise it clears the stamp, so the
 * next lookup reads again. One mutex guards the stamp, the index and both maps. entries and
 * folderNamed refresh first, while folderOf answers only from the maps last given to replaceAll.
 */
#include "sim/FleetLookups.h"

#include "sim/Text.h"

namespace dw::sim {

void FleetLookups::refresh(const std::filesystem::path& file, const Reader& read) {
  // The stamp is taken before reading, so a change during read() shows up as before differing from
  // after.
  const auto before = stampOf(file);
  {
    std::lock_guard lock(mutex_);
    // An empty stamp never counts as a match, so a file with no stamp is read again on every call.
    if (before && stamp_ == before) {
      return;
    }
  }
  Index fresh;
  fresh.entries = read();
  for (const auto& [name, folder] : fresh.entries) {
    // Names are keyed in upper case so lookups ignore case; emplace keeps the first folder when
    // two names differ only by case.
    fresh.byName.emplace(toUpper(name), folder);
  }
  // Replaced while it was read, or too lately to be told from its next version: the next lookup
  // reads it again.
  const auto after = stampOf(file);
  std::lock_guard lock(mutex_);
  stamp_ = before == after && after && after->settledAt(std::chrono::system_clock::now())
               ? after
               : std::nullopt;
  // The index is replaced even when the stamp was dropped, so lookups always see the newest read.
  index_ = std::move(fresh);
}

FleetLookups::Entries FleetLookups::entries(const std::filesystem::path& file, const Reader& read) {
  refresh(file, read);
  std::lock_guard lock(mutex_);
  return index_.entries;
}

std::optional<std::string> FleetLookups::folderNamed(const std::filesystem::path& file,
                                                     const Reader& read, std::string_view name) {
  refresh(file, read);
  std::lock_guard lock(mutex_);
  const auto it = index_.byName.find(toUpper(name));
  return it == index_.byName.end() ? std::nullopt : std::optional(it->second);
}

std::optional<std::string> FleetLookups::folderOf(std::uint32_t address) {
  std::lock_guard lock(mutex_);
  const auto it = byAddress_.find(address);
  return it == byAddress_.end() ? std::nullopt : std::optional(it->second);
}

std::optional<std::string> FleetLookups::folderOf(const MacAddress& mac) {
  std::lock_guard lock(mutex_);
  const auto it = byMac_.find(mac);
  return it == byMac_.end() ? std::nullopt : std::optional(it->second);
}

void FleetLookups::replaceAll(
    const std::vector<std::tuple<std::string, std::uint32_t, MacAddress>>& seen) {
  std::lock_guard lock(mutex_);
  byAddress_.clear();
  byMac_.clear();
  for (const auto& [folder, address, mac] : seen) {
    // emplace keeps the first folder when an address or MAC appears twice in seen.
    byAddress_.emplace(address, folder);
    byMac_.emplace(mac, folder);
  }
}

}  // namespace dw::sim
