#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "shared/SiteKey.h"

namespace dw {

// The console's site key file in its data folder, readable and writable by its owner alone.
inline constexpr const char* kSiteKeyFile = "SiteKey.ini";

// The site's keys: the current one, and while a rotation has not reached every PC the previous
// one and the PCs that still have it.
struct SiteKeys {
  SiteKey current{};
  std::optional<SiteKey> previous;
  QStringList pending;

  // The keys to try on an agent, the current one first.
  [[nodiscard]] std::vector<SiteKey> all() const;
};

// The keys of the data folder; none when the site has not made a key (or the file is damaged,
// which the caller reports rather than replaces).
[[nodiscard]] std::optional<SiteKeys> LoadSiteKeys(const QString& dataFolder);
// True when the data folder has a key file, readable or not.
[[nodiscard]] bool HasSiteKeyFile(const QString& dataFolder);
// Writes the file atomically, its permissions limited to the owner before any key byte is in it.
[[nodiscard]] bool SaveSiteKeys(const QString& dataFolder, const SiteKeys& keys);
// The keys, made (random) and saved on first use; none when they can be neither read nor made.
[[nodiscard]] std::optional<SiteKeys> SiteKeysOnFirstUse(const QString& dataFolder);

}  // namespace dw
