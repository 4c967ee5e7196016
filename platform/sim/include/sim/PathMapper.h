#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Error.h"

namespace dw::sim {

// The short (8.3) name of an entry of a folder: itself when it already is one, else its stem with
// "~n", n counting the entries of the folder with the same stem in the system's order.
std::string shortNameOf(const std::filesystem::path& folder, const std::string& name);

// Maps the Windows paths of one simulated machine onto its root folder: "C:\Windows\x" is
// <root>/C/Windows/x. Either slash separates; a path without a drive is on C:; "." and ".." are
// resolved by name and never climb above the drive; each name is matched against the entries that
// exist (by their long or short names), ignoring case, and kept as written where nothing matches.
// Results always lie inside root.
class PathMapper {
 public:
  explicit PathMapper(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  // InvalidName for relative paths, share paths ("\\NAME\..."), and names the system forbids.
  Result<std::filesystem::path> toHost(std::string_view windowsPath) const;
  // The Windows form ("C:\Windows\x") of a host path inside the root; nothing when outside.
  std::optional<std::string> toWindows(const std::filesystem::path& hostPath) const;

 private:
  std::filesystem::path root_;
};

}  // namespace dw::sim
