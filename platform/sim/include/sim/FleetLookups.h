#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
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
// configuration changes without the index.
class FleetLookups {
 public:
  using Entries = std::vector<std::pair<std::string, std::string>>;
  struct Index {
    Entries entries;                                      // name -> folder, in file order
    std::unordered_map<std::string, std::string> byName;  // upper-case name -> folder
  };

  // The index as the file holds it now; `read` parses the file (under its lock).
  std::shared_ptr<const Index> index(const std::filesystem::path& file,
                                     const std::function<Entries()>& read);

  // The folder last seen with the address or MAC; nothing when unknown.
  std::optional<std::string> folderOf(std::uint32_t address);
  std::optional<std::string> folderOf(const MacAddress& mac);
  // Forgets every address and MAC, then records those of a full pass over the machines.
  void replaceAll(const std::vector<std::tuple<std::string, std::uint32_t, MacAddress>>& seen);

 private:
  std::mutex mutex_;
  std::optional<FileStamp> stamp_;
  std::shared_ptr<const Index> index_;
  std::unordered_map<std::uint32_t, std::string> byAddress_;
  std::map<MacAddress, std::string> byMac_;
};

}  // namespace dw::sim
