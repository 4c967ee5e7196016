#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/Network.h"
#include "sim/FileStamp.h"

namespace dw::sim {

// The fleet's index and where each address and MAC was last seen, kept between lookups so that
// one lookup in a large fleet reads one machine's file instead of every machine's. The index is
// read again whenever its file was replaced (it is only ever written by rename); an address or
// MAC found here is a hint that the caller confirms from the machine's own file, since a machine's
// configuration changes without the index. Callers get copies: the kept index is only touched
// under the lock, since another thread may replace it at any time.
class FleetLookups {
 public:
  using Entries = std::vector<std::pair<std::string, std::string>>;
  using Reader = std::function<Entries()>;

  // The index's entries (name -> folder, in file order) as the file holds them now; `read`
  // parses the file (under its lock).
  Entries entries(const std::filesystem::path& file, const Reader& read);
  // The folder of the machine of that name, in any letter case, as the file holds it now.
  std::optional<std::string> folderNamed(const std::filesystem::path& file, const Reader& read,
                                         std::string_view name);

  // The folder last seen with the address or MAC; nothing when unknown.
  std::optional<std::string> folderOf(std::uint32_t address);
  std::optional<std::string> folderOf(const MacAddress& mac);
  // Forgets every address and MAC, then records those of a full pass over the machines.
  void replaceAll(const std::vector<std::tuple<std::string, std::uint32_t, MacAddress>>& seen);

 private:
  struct Index {
    Entries entries;
    std::unordered_map<std::string, std::string> byName;  // upper-case name -> folder
  };
  // Reads the file again when it changed since it was last read.
  void refresh(const std::filesystem::path& file, const Reader& read);

  std::mutex mutex_;
  std::optional<FileStamp> stamp_;
  Index index_;
  std::unordered_map<std::uint32_t, std::string> byAddress_;
  std::map<MacAddress, std::string> byMac_;
};

}  // namespace dw::sim
