/*
 * Looks up entries in an LDAP directory through the OpenLDAP client library, behind the Directory
 * interface. Each search opens its own connection with connect(), which sets protocol version 3,
 * turns referrals off, applies the time limit and binds with the server's simple credentials; that
 * connection is unbound when the search returns. search() runs the query, in pages when a page
 * size is given, turns each returned message into a DirectoryEntry with entryOf() and hands it to
 * the caller's callback until the callback returns false or the pages run out. Every failure goes
 * through fail(), which returns the error and also stores it under a mutex as the last error.
 */
#include <ldap.h>

#include <mutex>

#include "platform/Directory.h"
#include "platform/TextCase.h"

namespace dw {

// Attribute names match without regard to ASCII letter case. An attribute listed with no values is
// passed over, so a later one of the same name can still answer. An empty string comes back when
// no matching attribute has a value.
std::string DirectoryEntry::first(std::string_view name) const {
  for (const auto& [attribute, values] : attributes) {
    if (!values.empty() && iequals(attribute, name)) {
      return values.front();
    }
  }
  return {};
}

// Escapes each character that has a meaning in an LDAP search filter as a backslash and the byte's
// two lowercase hex digits, so "a(b" becomes "a\28b". Every other byte passes through unchanged,
// non-ASCII bytes included.
std::string ldapFilterValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(value.size());
  for (const char c : value) {
    if (c == '*' || c == '(' || c == ')' || c == '\\' || c == '\0') {
      const auto byte = static_cast<unsigned char>(c);
      escaped += '\\';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0x0F];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

namespace {

// Frees what the library hands out, whatever way a function leaves.
struct LdapDeleter {
  // unique_ptr calls these only for non-null pointers, so a failed ldap_initialize that leaves the
  // handle null never reaches the unbind.
  void operator()(LDAP* ld) const { ldap_unbind_ext_s(ld, nullptr, nullptr); }
  void operator()(LDAPMessage* message) const { ldap_msgfree(message); }
  void operator()(LDAPControl* control) const { ldap_control_free(control); }
};
template <class T>
using LdapPtr = std::unique_ptr<T, LdapDeleter>;

// Holds the paged-results cookie across pages. It starts empty, which asks the server for the
// first page, and its buffer is released when the search returns by any path.
struct Cookie {
  berval value{0, nullptr};
  ~Cookie() { ber_memfree(value.bv_val); }
};

// Any scope other than Base or OneLevel searches the whole subtree.
int scopeOf(SearchScope scope) {
  switch (scope) {
    case SearchScope::Base:
      return LDAP_SCOPE_BASE;
    case SearchScope::OneLevel:
      return LDAP_SCOPE_ONELEVEL;
    case SearchScope::Subtree:
      break;
  }
  return LDAP_SCOPE_SUBTREE;
}

// Copies the entry's DN and each attribute with all its values in the order the server sent them.
// The library's byte lengths are kept, so values with embedded NUL bytes survive.
DirectoryEntry entryOf(LDAP* ld, LDAPMessage* message) {
  DirectoryEntry entry;
  if (char* dn = ldap_get_dn(ld, message)) {
    entry.dn = dn;
    ldap_memfree(dn);
  }
  BerElement* ber = nullptr;
  for (char* name = ldap_first_attribute(ld, message, &ber); name;
       name = ldap_next_attribute(ld, message, ber)) {
    std::vector<std::string> values;
    // An attribute with no readable values is still recorded, with an empty value list.
    if (berval** list = ldap_get_values_len(ld, message, name)) {
      for (berval** v = list; *v; ++v) {
        values.emplace_back((*v)->bv_val, (*v)->bv_len);
      }
      ldap_value_free_len(list);
    }
    entry.attributes.emplace_back(name, std::move(values));
    ldap_memfree(name);
  }
  // The 0 frees only the iteration state, not the buffer the result message still owns.
  ber_free(ber, 0);
  return entry;
}

class LdapDirectory : public Directory {
 public:
  LdapDirectory(DirectoryServer server, std::chrono::milliseconds timeLimit)
      : server_(std::move(server)), timeLimit_(timeLimit) {}

  // The first call opens and binds a connection only to test it, then drops it, and the answer is
  // kept for the object's lifetime; later calls never retry.
  bool usable() override {
    std::call_once(usableOnce_, [this] { usable_ = connect() != nullptr; });
    return usable_;
  }

  Result<void> search(const DirectorySearch& search,
                      const std::function<bool(const DirectoryEntry&)>& onEntry) override {
    // A failed probe left its reason in the last error, so that is returned.
    if (!usable()) {
      return *lastError();
    }
    // Each search binds a fresh connection, which can fail even after a good probe; fail() again
    // records why.
    auto ld = connect();
    if (!ld) {
      return *lastError();
    }
    // The library wants a null-terminated array of C strings.
    std::vector<char*> attributes;
    for (const auto& name : search.attributes) {
      attributes.push_back(const_cast<char*>(name.c_str()));
    }
    attributes.push_back(nullptr);
    // The per-search limit is capped by the directory's own, which limitSeconds() never lets fall
    // below one second.
    const auto seconds = std::min(search.timeLimit, limitSeconds());
    timeval limit{static_cast<time_t>(seconds.count()), 0};
    Cookie cookie;
    for (;;) {
      LdapPtr<LDAPControl> page;
      if (search.pageSize > 0) {
        LDAPControl* control = nullptr;
        const int rc =
            ldap_create_page_control(ld.get(), search.pageSize, &cookie.value, 0, &control);
        if (rc != LDAP_SUCCESS) {
          return fail(rc, "paged search");
        }
        page.reset(control);
      }
      // The null pointer ends the control list; without a page control no list is passed at all.
      LDAPControl* controls[] = {page.get(), nullptr};
      LDAPMessage* raw = nullptr;
      const int rc = ldap_search_ext_s(
          ld.get(), search.base.c_str(), scopeOf(search.scope), search.filter.c_str(),
          attributes.data(), 0, page ? controls : nullptr, nullptr, &limit, LDAP_NO_LIMIT, &raw);
      // Taking ownership before checking rc frees a partial result on the error path too.
      LdapPtr<LDAPMessage> result(raw);
      // A full unpaged answer stops at the server's size limit; what came is still delivered.
      if (rc != LDAP_SUCCESS && rc != LDAP_SIZELIMIT_EXCEEDED) {
        return fail(ld.get(), rc, "search of \"" + search.base + "\"");
      }
      for (LDAPMessage* m = ldap_first_entry(ld.get(), result.get()); m;
           m = ldap_next_entry(ld.get(), m)) {
        // A false return from the callback ends the search at once and counts as success.
        if (!onEntry(entryOf(ld.get(), m))) {
          return {};
        }
      }
      // nextPage replaces the cookie; without a further page, or without paging, the search ends
      // here.
      if (!page || !nextPage(ld.get(), result.get(), cookie)) {
        return {};
      }
    }
  }

  std::optional<SysError> lastError() const override {
    std::lock_guard lock(errorMutex_);
    return lastError_;
  }

 private:
  // Truncates to whole seconds with a floor of one: 2500 ms gives 2 s and 400 ms gives 1 s.
  std::chrono::seconds limitSeconds() const {
    return std::max(std::chrono::seconds(1),
                    std::chrono::duration_cast<std::chrono::seconds>(timeLimit_));
  }

  // A connection bound as the console's account, or nothing with the reason in the last error.
  LdapPtr<LDAP> connect() {
    LDAP* raw = nullptr;
    int rc = ldap_initialize(&raw, server_.url.c_str());
    LdapPtr<LDAP> ld(raw);
    if (rc != LDAP_SUCCESS) {
      fail(rc, "address");
      return nullptr;
    }
    const int version = LDAP_VERSION3;
    const auto ms = timeLimit_.count();
    // Splits the millisecond limit for timeval: 2500 ms becomes 2 seconds and 500000 microseconds.
    timeval limit{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
    ldap_set_option(ld.get(), LDAP_OPT_PROTOCOL_VERSION, &version);
    ldap_set_option(ld.get(), LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    ldap_set_option(ld.get(), LDAP_OPT_NETWORK_TIMEOUT, &limit);
    ldap_set_option(ld.get(), LDAP_OPT_TIMEOUT, &limit);
    // The password is passed as a counted berval, so its length bounds it, not a terminating NUL.
    berval password{server_.password.size(), const_cast<char*>(server_.password.data())};
    rc = ldap_sasl_bind_s(ld.get(), server_.bindName.c_str(), LDAP_SASL_SIMPLE, &password, nullptr,
                          nullptr, nullptr);
    if (rc != LDAP_SUCCESS) {
      fail(ld.get(), rc, "bind as \"" + server_.bindName + "\"");
      return nullptr;
    }
    return ld;
  }

  // Whether the server has a further page, taking its cookie.
  bool nextPage(LDAP* ld, LDAPMessage* result, Cookie& cookie) {
    // Only the controls are taken from the finished result; a parse failure counts as no further
    // page.
    LDAPControl** controls = nullptr;
    if (ldap_parse_result(ld, result, nullptr, nullptr, nullptr, nullptr, &controls, 0) !=
        LDAP_SUCCESS) {
      return false;
    }
    bool more = false;
    if (LDAPControl* control = ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, controls, nullptr)) {
      ber_int_t estimate = 0;
      // The previous cookie is freed before the parser writes the next one into the same slot.
      ber_memfree(cookie.value.bv_val);
      cookie.value = {0, nullptr};
      // A page response with an empty cookie, or no page response at all, ends paging.
      more =
          ldap_parse_pageresponse_control(ld, control, &estimate, &cookie.value) == LDAP_SUCCESS &&
          cookie.value.bv_len > 0;
    }
    ldap_controls_free(controls);
    return more;
  }

  // Appends the server's diagnostic text after " - ", but only when it is not empty.
  SysError fail(LDAP* ld, int rc, const std::string& what) {
    char* diagnostic = nullptr;
    ldap_get_option(ld, LDAP_OPT_DIAGNOSTIC_MESSAGE, &diagnostic);
    std::string detail = diagnostic && *diagnostic ? std::string(" - ") + diagnostic : "";
    ldap_memfree(diagnostic);
    return fail(rc, what, detail);
  }

  // The message reads "url: what: library text" plus any detail, and the LDAP result code becomes
  // the error code. The error is stored under the mutex before it is returned.
  SysError fail(int rc, const std::string& what, const std::string& detail = {}) {
    SysError error{static_cast<std::uint32_t>(rc),
                   server_.url + ": " + what + ": " + ldap_err2string(rc) + detail};
    std::lock_guard lock(errorMutex_);
    lastError_ = error;
    return error;
  }

  DirectoryServer server_;
  std::chrono::milliseconds timeLimit_;
  std::once_flag usableOnce_;
  bool usable_ = false;
  // Guards lastError_, which fail() writes and lastError() reads.
  mutable std::mutex errorMutex_;
  std::optional<SysError> lastError_;
};

}  // namespace

// Creating the directory opens no connection; the first usable() or search() call does.
std::unique_ptr<Directory> openLdapDirectory(DirectoryServer server,
                                             std::chrono::milliseconds timeLimit) {
  return std::make_unique<LdapDirectory>(std::move(server), timeLimit);
}

}  // namespace dw
