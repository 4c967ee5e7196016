#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/Directory.h"

namespace dw {

class TADBrowserManager;

// Where an ADsPath points: the list of providers ("ADs:" or nothing), a provider's top ("LDAP:",
// "WinNT:" ...), or an LDAP object ("LDAP://DN", "LDAP://server/DN").
struct AdsLocation {
  enum Kind { Providers, Provider, LdapObject };
  Kind kind = Providers;
  QString provider;  // "LDAP:" ... for Provider
  QString server;    // "host" or "host:port"; empty for the directory's own server
  QString dn;
};

[[nodiscard]] AdsLocation ParseAdsPath(const QString& path);
// "LDAP://server/DN", or "LDAP://DN" without a server; a "/" inside the DN is escaped as "\/".
[[nodiscard]] QString LdapAdsPath(const QString& server, const QString& dn);

// One object as an enumeration gives it.
struct TADsChild {
  QString adsPath;
  QString name;       // its relative name, "CN=Users"; a provider's "LDAP:"
  QString className;  // "organizationalUnit", "computer", "namespace" ...
  bool advancedViewOnly = false;
};

// The directory operations the console uses, on ADsPaths. Without a directory server every
// operation gives nothing.
class TADDirectory {
 public:
  // server names the account used for paths that name another server than the directory's own.
  TADDirectory(std::shared_ptr<Directory> directory, DirectoryServer server);
  TADDirectory() = default;

  [[nodiscard]] bool Usable() const;
  // An attribute of the directory's root (its server's own entry); empty on any failure.
  [[nodiscard]] QString RootAttribute(const QString& name) const;
  [[nodiscard]] QString DefaultNamingContext() const {
    return RootAttribute(QStringLiteral("defaultNamingContext"));
  }
  // The children of a container until callback returns false; false when it cannot be
  // enumerated. "ADs:" (or an empty path) lists the providers.
  bool EnumerateChildren(const QString& path,
                         const std::function<bool(const TADsChild&)>& callback) const;
  // The objects of the subtree below an LDAP path whose objectClass is className, in pages of
  // 100, with the attributes asked for.
  bool SearchClass(const QString& path, const QString& className,
                   const std::vector<std::string>& attributes,
                   const std::function<bool(const DirectoryEntry&)>& callback) const;
  // "Error Code: %d - Error:%s - Provider: %s" of the last failure; "Unknown error" when none.
  [[nodiscard]] QString LastErrorText() const;

 private:
  [[nodiscard]] std::shared_ptr<Directory> directoryFor(const QString& server) const;
  bool enumerateLdapTop(const std::function<bool(const TADsChild&)>& callback) const;
  bool remember(const Result<void>& result) const;

  std::shared_ptr<Directory> directory_;
  DirectoryServer server_;
  mutable std::mutex mutex_;
  mutable std::map<QString, std::shared_ptr<Directory>> others_;
  mutable std::optional<SysError> lastError_;
};

// The console's directory: the server its PC's network names, with the password of the console's
// settings.
[[nodiscard]] std::unique_ptr<TADDirectory> ConsoleDirectory(std::optional<DirectoryServer> server,
                                                             const QString& password);

// The directory server of the console: the one its PC's network names, else (a PC outside the
// Windows domain, such as a Linux console) the server of the console's directory root, an
// "LDAP://host[:port]/..." path or a DNS domain name, bound as the Domain Login.
[[nodiscard]] std::optional<DirectoryServer> ConsoleDirectoryServer(
    std::optional<DirectoryServer> fromNetwork, const QString& domainName,
    const QString& domainLogin);

// Class mask bits: which leaf classes the browser shows.
namespace adClass {
inline constexpr int Every = 0x01;
inline constexpr int User = 0x02;
inline constexpr int Computer = 0x04;
inline constexpr int Group = 0x08;
inline constexpr int Contact = 0x10;
inline constexpr int Printer = 0x20;
inline constexpr int Share = 0x40;
inline constexpr int Service = 0x80;
}  // namespace adClass

// The code that tells the tree's user what a node is: user 1 ... service 8, anything else 0.
[[nodiscard]] int ADClassCode(const QString& className);

// What the browser leaves out.
class TADBrowserSettings {
 public:
  TADBrowserSettings();

  [[nodiscard]] const QStringList& IgnoredClasses() const { return ignoredClasses_; }
  [[nodiscard]] const QStringList& IgnoredNames() const { return ignoredNames_; }
  void SetIgnoredClasses(const QStringList& classes);
  void SetIgnoredNames(const QStringList& names);
  // The two lists as INI text, sections [IgnoreClasses] and [IgnoreText], keys "0", "1" ...
  [[nodiscard]] const QString& IniText() const { return iniText_; }

  bool useIgnoreLists = false;
  // Also shows objects marked for the advanced view only, and switches the ignore lists off.
  bool showAdvancedObjects = false;
  bool noDefaultRoot = false;
  int classMask = adClass::Computer;

  // Whether a child found in an enumeration joins the tree.
  [[nodiscard]] bool Admits(const TADsChild& child) const;
  // Whether an object not yet enumerated may have children (it gets an expand button).
  [[nodiscard]] bool MayHaveChildren(const QString& className) const;

 private:
  void mirror();

  QStringList ignoredClasses_;
  QStringList ignoredNames_;
  QString iniText_;
};

// One directory object of the browser.
class TADSObject {
 public:
  TADSObject(TADsChild child, TADSObject* parent, TADBrowserManager* manager, bool bound);

  [[nodiscard]] const QString& ADsPath() const { return child_.adsPath; }
  [[nodiscard]] const QString& Name() const { return child_.name; }
  [[nodiscard]] const QString& ClassName() const { return child_.className; }
  [[nodiscard]] bool Bound() const { return bound_; }
  [[nodiscard]] TADSObject* Parent() const { return parent_; }
  // Complete only once Enumerated() is true.
  [[nodiscard]] const std::vector<std::unique_ptr<TADSObject>>& Children() const {
    return children_;
  }
  [[nodiscard]] bool Busy() const { return busy_; }
  [[nodiscard]] bool Enumerated() const { return enumerated_; }
  [[nodiscard]] bool Abandoned() const { return abandoned_; }
  // The name shown: the relative name without its "CN=", a provider's friendly name, or the path
  // of an object that could not be bound.
  [[nodiscard]] QString DisplayName() const;
  // Whether its node gets an expand button.
  [[nodiscard]] bool MayHaveChildren() const;
  // The image of its class (0 LDAP namespace ... 8 service).
  [[nodiscard]] int ImageIndex() const;

 private:
  friend class TADBrowserManager;

  TADsChild child_;
  TADSObject* parent_;
  TADBrowserManager* manager_;
  bool bound_;
  std::vector<std::unique_ptr<TADSObject>> children_;
  std::atomic<bool> busy_{false};
  std::atomic<bool> enumerated_{false};
  std::atomic<bool> abandoned_{false};
};

// Owns the root object and the enumerations under way: one worker thread per container being
// enumerated. The notifications come on the worker's thread; whoever shows them hands them over
// to its own thread.
class TADBrowserManager {
 public:
  TADBrowserManager(const TADDirectory& directory, TADBrowserSettings settings);
  // Stops the enumerations: nothing is delivered afterwards; waits for the workers.
  ~TADBrowserManager();

  [[nodiscard]] TADBrowserSettings& Settings() { return settings_; }
  [[nodiscard]] TADSObject& Root() { return *root_; }
  // A new root object for the path ("ADs:" or empty: the providers).
  void SetRootPath(const QString& path);

  // The children of the object, filtered, on the calling thread; then the completion.
  void EnumerateNow(TADSObject& object);
  // The same on a worker thread; false when the object is busy already.
  bool EnumerateAsync(TADSObject& object);
  [[nodiscard]] int RunningCount() const;

  std::function<void(TADSObject& parent, TADSObject& child)> OnChildAdded;
  std::function<void(TADSObject& object)> OnEnumerationComplete;
  std::function<void(const QString& text)> OnDebugText;

 private:
  void enumerate(TADSObject& object, bool notifyEachChild);
  void complete(TADSObject& object);
  void debug(int level, const QString& text) const;
  // Sets the stop flag, abandons the enumerations under way and waits for their workers.
  void stopAll();

  const TADDirectory& directory_;
  TADBrowserSettings settings_;
  std::unique_ptr<TADSObject> root_;
  mutable std::mutex mutex_;
  std::vector<TADSObject*> running_;
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Worker> workers_;
  std::atomic<bool> stopping_{false};
};

}  // namespace dw
