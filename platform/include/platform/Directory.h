#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Error.h"

namespace dw {

// Where the directory is and who the console binds as. The password comes from the console's
// settings, never from the host.
struct DirectoryServer {
  std::string url;  // "ldap://host:port"
  std::string bindName;
  std::string password;
};

// One object of a search: its distinguished name and the attributes asked for that it has
// (names as the server spells them).
struct DirectoryEntry {
  std::string dn;
  std::vector<std::pair<std::string, std::vector<std::string>>> attributes;

  // The first value of an attribute (name ignoring case); empty when it has none.
  [[nodiscard]] std::string first(std::string_view name) const;
};

enum class SearchScope { Base, OneLevel, Subtree };

struct DirectorySearch {
  std::string base;  // a DN; empty for the root (the server's own entry)
  SearchScope scope = SearchScope::Subtree;
  std::string filter = "(objectClass=*)";
  std::vector<std::string> attributes;
  int pageSize = 0;  // 0: one unpaged search
  std::chrono::seconds timeLimit{30};
};

// The directory operations on one server. Thread-safe: every operation uses its own connection,
// so several enumerations may run at once.
class Directory {
 public:
  virtual ~Directory() = default;

  // Whether the server answers and takes the bind; decided on the first call.
  [[nodiscard]] virtual bool usable() = 0;
  // Calls onEntry for each entry found, in the server's order, until it returns false.
  virtual Result<void> search(const DirectorySearch& search,
                              const std::function<bool(const DirectoryEntry&)>& onEntry) = 0;
  // The last failure of any operation (the LDAP result code and its text); nothing while none
  // failed.
  [[nodiscard]] virtual std::optional<SysError> lastError() const = 0;
};

// The directory of an LDAP server, over the OpenLDAP client library. Connecting, binding and each
// search answer within the time limit, so an unreachable server never blocks a caller for longer.
std::unique_ptr<Directory> openLdapDirectory(DirectoryServer server,
                                             std::chrono::milliseconds timeLimit);

// A value as it may stand in a search filter: "*", "(", ")", "\" and NUL escaped.
[[nodiscard]] std::string ldapFilterValue(std::string_view value);

}  // namespace dw
