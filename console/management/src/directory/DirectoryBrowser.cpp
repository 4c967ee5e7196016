#include "management/directory/DirectoryBrowser.h"

#include <QRegularExpression>

#include "platform/TextCase.h"

namespace dw {

namespace {

constexpr auto kLdapProvider = "LDAP:";
// Each row pairs a provider path with its shown name; the provider list is given in this order.
const QString kProviderNames[][2] = {
    {QStringLiteral("LDAP:"), QStringLiteral("Active Directory")},
    {QStringLiteral("WinNT:"), QStringLiteral("Windows NT Domains")},
    {QStringLiteral("NDS:"), QStringLiteral("NDS")},
    {QStringLiteral("NWCOMPAT:"), QStringLiteral("Novell Bindery")},
};

std::string text(const QString& value) {
  return value.toStdString();
}

QString qtext(const std::string& value) {
  return QString::fromStdString(value);
}

// The first relative name of a DN ("CN=Users" of "CN=Users,DC=office,DC=local"); commas escaped
// with a backslash belong to the name.
QString firstRdn(const QString& dn) {
  for (qsizetype i = 0; i < dn.size(); ++i) {
    // A backslash skips the next character, so "CN=a\,b,DC=x" gives "CN=a\,b".
    if (dn[i] == QLatin1Char('\\')) {
      ++i;
    } else if (dn[i] == QLatin1Char(',')) {
      return dn.left(i);
    }
  }
  return dn;
}

// The most specific class of an entry: its structural class, else the last of its classes.
QString classOf(const DirectoryEntry& entry) {
  // Without a structural class, the last value of the first objectClass attribute found, matched
  // ignoring case, is used.
  const std::string structural = entry.first("structuralObjectClass");
  if (!structural.empty()) {
    return qtext(structural);
  }
  for (const auto& [name, values] : entry.attributes) {
    if (iequals(name, "objectClass") && !values.empty()) {
      return qtext(values.back());
    }
  }
  return {};
}

// These are the attributes that childOf reads.
const std::vector<std::string> kChildAttributes = {"structuralObjectClass", "objectClass",
                                                   "showInAdvancedViewOnly"};

TADsChild childOf(const QString& server, const DirectoryEntry& entry) {
  const QString dn = qtext(entry.dn);
  // advancedViewOnly is true only when the attribute reads "TRUE", ignoring case.
  return {LdapAdsPath(server, dn), firstRdn(dn), classOf(entry),
          iequals(entry.first("showInAdvancedViewOnly"), "TRUE")};
}

// The relative name's value: everything after the first "=".
QString afterEquals(const QString& name) {
  const qsizetype equals = name.indexOf(QLatin1Char('='));
  // A name without "=" is returned whole, and "CN=Users" gives "Users".
  return equals < 0 ? name : name.mid(equals + 1);
}

}  // namespace

AdsLocation ParseAdsPath(const QString& path) {
  const QString trimmed = path.trimmed();
  AdsLocation location;
  // An empty path or "ADs:" returns the location exactly as it was constructed.
  if (trimmed.isEmpty() || trimmed.compare(QLatin1String("ADs:"), Qt::CaseInsensitive) == 0) {
    return location;
  }
  static const QRegularExpression ldap(QStringLiteral("^LDAP://(.*)$"),
                                       QRegularExpression::CaseInsensitiveOption);
  const auto match = ldap.match(trimmed);
  if (!match.hasMatch()) {
    location.kind = AdsLocation::Provider;
    location.provider = trimmed;
    return location;
  }
  location.kind = AdsLocation::LdapObject;
  QString rest = match.captured(1);
  // A server comes first and holds no "=": "LDAP://host:389/DC=x" against "LDAP://DC=x".
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  if (slash >= 0 && !rest.left(slash).contains(QLatin1Char('=')) &&
      (slash == 0 || rest[slash - 1] != QLatin1Char('\\'))) {
    location.server = rest.left(slash);
    rest = rest.mid(slash + 1);
  } else if (!rest.contains(QLatin1Char('='))) {
    location.server = rest;
    rest.clear();
  }
  location.dn = rest.replace(QStringLiteral("\\/"), QStringLiteral("/"));
  return location;
}

QString LdapAdsPath(const QString& server, const QString& dn) {
  QString escaped = dn;
  escaped.replace(QStringLiteral("/"), QStringLiteral("\\/"));
  return QStringLiteral("LDAP://") + (server.isEmpty() ? QString() : server + QLatin1Char('/')) +
         escaped;
}

TADDirectory::TADDirectory(std::shared_ptr<Directory> directory, DirectoryServer server)
    : directory_(std::move(directory)), server_(std::move(server)) {}

bool TADDirectory::Usable() const {
  return directory_ && directory_->usable();
}

std::shared_ptr<Directory> TADDirectory::directoryFor(const QString& server) const {
  // An empty server uses the main connection. Others are cached under the lowercased server name
  // while the mutex is held, and each is opened with the main settings but its own URL and a
  // five-second timeout.
  if (server.isEmpty()) {
    return directory_;
  }
  std::lock_guard lock(mutex_);
  auto& other = others_[server.toLower()];
  if (!other) {
    DirectoryServer named = server_;
    named.url = "ldap://" + text(server);
    other = openLdapDirectory(std::move(named), std::chrono::seconds(5));
  }
  return other;
}

bool TADDirectory::remember(const Result<void>& result) const {
  // Only a failure is stored, so an earlier error survives a later success.
  if (!result) {
    std::lock_guard lock(mutex_);
    lastError_ = result.error();
  }
  return result.ok();
}

QString TADDirectory::RootAttribute(const QString& name) const {
  if (!Usable()) {
    return {};
  }
  std::string value;
  DirectorySearch search;
  search.scope = SearchScope::Base;
  search.attributes = {text(name)};
  // Returning false stops the search after the first entry.
  remember(directory_->search(search, [&](const DirectoryEntry& entry) {
    value = entry.first(text(name));
    return false;
  }));
  return qtext(value);
}

bool TADDirectory::enumerateLdapTop(const std::function<bool(const TADsChild&)>& callback) const {
  // The top of the LDAP provider holds the directory's domain: its default naming context.
  const QString context = DefaultNamingContext();
  if (context.isEmpty()) {
    return false;
  }
  std::optional<TADsChild> domain;
  DirectorySearch search;
  search.base = text(context);
  search.scope = SearchScope::Base;
  search.attributes = kChildAttributes;
  const bool ok = remember(directory_->search(search, [&](const DirectoryEntry& entry) {
    domain = childOf({}, entry);
    return false;
  }));
  if (domain) {
    callback(*domain);
  }
  // This fails when the search failed or when it found no domain entry, even if the callback ran.
  return ok && domain;
}

bool TADDirectory::EnumerateChildren(const QString& path,
                                     const std::function<bool(const TADsChild&)>& callback) const {
  if (!Usable()) {
    return false;
  }
  const AdsLocation location = ParseAdsPath(path);
  switch (location.kind) {
    case AdsLocation::Providers:
      // Each provider is listed with its path as its name and the class "namespace"; a false
      // return from the callback stops the list.
      for (const auto& [provider, friendly] : kProviderNames) {
        if (!callback({provider, provider, QStringLiteral("namespace"), false})) {
          break;
        }
      }
      return true;
    case AdsLocation::Provider:
      // Only the LDAP provider has objects here; the others are listed but empty.
      if (location.provider.compare(QLatin1String(kLdapProvider), Qt::CaseInsensitive) == 0) {
        return enumerateLdapTop(callback);
      }
      return true;
    case AdsLocation::LdapObject:
      break;
  }
  const auto directory = directoryFor(location.server);
  DirectorySearch search;
  search.base = text(location.dn);
  search.scope = SearchScope::OneLevel;
  search.attributes = kChildAttributes;
  // Results come in pages of 100, and a false return from the callback ends the search.
  search.pageSize = 100;
  return remember(directory->search(search, [&](const DirectoryEntry& entry) {
    return callback(childOf(location.server, entry));
  }));
}

bool TADDirectory::SearchClass(const QString& path, const QString& className,
                               const std::vector<std::string>& attributes,
                               const std::function<bool(const DirectoryEntry&)>& callback) const {
  const AdsLocation location = ParseAdsPath(path);
  if (!Usable() || location.kind != AdsLocation::LdapObject) {
    return false;
  }
  DirectorySearch search;
  search.base = text(location.dn);
  search.scope = SearchScope::Subtree;
  // The class name goes through ldapFilterValue before it is placed into the filter.
  search.filter = "(&(objectClass=" + ldapFilterValue(text(className)) + "))";
  search.attributes = attributes;
  search.pageSize = 100;
  search.timeLimit = std::chrono::seconds(30);
  return remember(directoryFor(location.server)->search(search, callback));
}

QString TADDirectory::LastErrorText() const {
  std::optional<SysError> error;
  {
    std::lock_guard lock(mutex_);
    error = lastError_;
  }
  // The connection's own last error is used only when none has been remembered.
  if (!error && directory_) {
    error = directory_->lastError();
  }
  if (!error) {
    return QStringLiteral("Unknown error");
  }
  // Code 81 with the message "down" gives "Error Code: 81 - Error:down - Provider: LDAP Provider".
  return QStringLiteral("Error Code: %1 - Error:%2 - Provider: %3")
      .arg(static_cast<std::int32_t>(error->code))
      .arg(qtext(error->message), QStringLiteral("LDAP Provider"));
}

std::unique_ptr<TADDirectory> ConsoleDirectory(std::optional<DirectoryServer> server,
                                               const QString& password) {
  if (!server) {
    return std::make_unique<TADDirectory>();
  }
  // The password is stored in the server settings before the connection is opened, and those
  // settings are kept for later servers.
  server->password = text(password);
  std::shared_ptr<Directory> directory = openLdapDirectory(*server, std::chrono::seconds(5));
  return std::make_unique<TADDirectory>(std::move(directory), *server);
}

std::optional<DirectoryServer> ConsoleDirectoryServer(std::optional<DirectoryServer> fromNetwork,
                                                      const QString& domainName,
                                                      const QString& domainLogin) {
  // A server found on the network wins over one derived from the domain name.
  if (fromNetwork) {
    return fromNetwork;
  }
  const AdsLocation root = ParseAdsPath(domainName);
  QString host;
  if (root.kind == AdsLocation::LdapObject) {
    host = root.server;
  } else if (root.kind == AdsLocation::Provider && root.provider.contains(QLatin1Char('.'))) {
    host = root.provider;  // a domain's DNS name reaches its directory servers
  }
  // The host must consist of letters, digits, dots and hyphens, with an optional port of up to
  // five digits; an empty host fails. The password is left empty here.
  static const QRegularExpression hostAndPort(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]{1,5})?$"));
  if (!hostAndPort.match(host).hasMatch()) {
    return std::nullopt;
  }
  return DirectoryServer{"ldap://" + text(host), text(domainLogin), {}};
}

int ADClassCode(const QString& className) {
  static const QString kClasses[] = {QStringLiteral("user"),    QStringLiteral("computer"),
                                     QStringLiteral("group"),   QStringLiteral("contact"),
                                     QStringLiteral("printer"), QStringLiteral("printqueue"),
                                     QStringLiteral("share"),   QStringLiteral("service")};
  // Codes run from 1 to 8 in table order, with 0 for any other class; kMaskOfCode and
  // MayHaveChildren rely on this numbering.
  for (int i = 0; i < 8; ++i) {
    if (className.compare(kClasses[i], Qt::CaseInsensitive) == 0) {
      return i + 1;
    }
  }
  return 0;
}

TADBrowserSettings::TADBrowserSettings() {
  SetIgnoredClasses({QStringLiteral("BuiltInDomain"), QStringLiteral("Schema")});
  SetIgnoredNames({QStringLiteral("ForeignSecurityPrincipals")});
}

namespace {

// Sorted ignoring case, without duplicates.
QStringList sortedUnique(QStringList list) {
  // Because the sort ignores case, "a" and "A" end up next to each other, and only one of them is
  // kept.
  list.sort(Qt::CaseInsensitive);
  QStringList unique;
  for (const QString& item : list) {
    if (unique.isEmpty() || unique.last().compare(item, Qt::CaseInsensitive) != 0) {
      unique << item;
    }
  }
  return unique;
}

}  // namespace

void TADBrowserSettings::SetIgnoredClasses(const QStringList& classes) {
  ignoredClasses_ = sortedUnique(classes);
  mirror();
}

void TADBrowserSettings::SetIgnoredNames(const QStringList& names) {
  ignoredNames_ = sortedUnique(names);
  mirror();
}

void TADBrowserSettings::mirror() {
  // Rebuilds the INI text from both lists, numbering entries from 0, so the defaults give
  // "[IgnoreClasses]", "0=BuiltInDomain", "1=Schema", "[IgnoreText]" and
  // "0=ForeignSecurityPrincipals".
  iniText_.clear();
  const auto section = [&](const char* name, const QStringList& list) {
    iniText_ += QStringLiteral("[%1]\n").arg(QLatin1String(name));
    for (qsizetype i = 0; i < list.size(); ++i) {
      iniText_ += QStringLiteral("%1=%2\n").arg(i).arg(list[i]);
    }
  };
  section("IgnoreClasses", ignoredClasses_);
  section("IgnoreText", ignoredNames_);
}

bool TADBrowserSettings::Admits(const TADsChild& child) const {
  // The ignore lists apply only while they are switched on and advanced objects are hidden; names
  // are compared on the value after "=".
  if (useIgnoreLists && !showAdvancedObjects &&
      (ignoredClasses_.contains(child.className, Qt::CaseInsensitive) ||
       ignoredNames_.contains(afterEquals(child.name), Qt::CaseInsensitive))) {
    return false;
  }
  // This table is indexed by ADClassCode. Index 0 is unused, and printqueue shares the printer
  // mask.
  static constexpr int kMaskOfCode[] = {0,
                                        adClass::User,
                                        adClass::Computer,
                                        adClass::Group,
                                        adClass::Contact,
                                        adClass::Printer,
                                        adClass::Printer,
                                        adClass::Share,
                                        adClass::Service};
  const int code = ADClassCode(child.className);
  // Unknown classes, and any mask that includes Every, always pass this test.
  if (code != 0 && (classMask & adClass::Every) == 0 && (classMask & kMaskOfCode[code]) == 0) {
    return false;
  }
  // Advanced-view-only objects are shown only when showAdvancedObjects is set.
  return !child.advancedViewOnly || showAdvancedObjects;
}

bool TADBrowserSettings::MayHaveChildren(const QString& className) const {
  switch (ADClassCode(className)) {
    case 1:  // user
    case 3:  // group
    case 5:  // printer
    case 6:  // printqueue
    case 8:  // service
      return false;
    case 2:  // computer: only its printers, shares and services are below it
      return (classMask &
              (adClass::Every | adClass::Printer | adClass::Share | adClass::Service)) != 0;
    default:
      return true;
  }
}

TADSObject::TADSObject(TADsChild child, TADSObject* parent, TADBrowserManager* manager, bool bound)
    : child_(std::move(child)), parent_(parent), manager_(manager), bound_(bound) {}

QString TADSObject::DisplayName() const {
  // An unbound node shows its raw path.
  if (!bound_) {
    return child_.adsPath;
  }
  for (const auto& [provider, friendly] : kProviderNames) {
    if (child_.adsPath == provider) {
      return friendly;
    }
  }
  return afterEquals(child_.name);
}

bool TADSObject::MayHaveChildren() const {
  // After listing, the real children decide; before it, the class decides, and a node with no
  // manager, as after stopAll, is assumed to have children.
  if (enumerated_) {
    return !children_.empty();
  }
  return !manager_ || manager_->Settings().MayHaveChildren(child_.className);
}

int TADSObject::ImageIndex() const {
  const QString c = child_.className.toLower();
  if (c == QLatin1String("namespace")) {
    return child_.name == QLatin1String(kLdapProvider) ? 0 : 3;
  }
  static const std::pair<const char*, int> kImages[] = {
      {"domaindns", 1},     {"organizationalunit", 2},
      {"builtindomain", 3}, {"container", 3},
      {"computer", 4},      {"group", 5},
      {"user", 6},          {"printer", 7},
      {"printqueue", 7},    {"service", 8}};
  for (const auto& [name, image] : kImages) {
    if (c == QLatin1String(name)) {
      return image;
    }
  }
  return 3;
}

TADBrowserManager::TADBrowserManager(const TADDirectory& directory, TADBrowserSettings settings)
    : directory_(directory), settings_(std::move(settings)) {
  // The manager always starts at the LDAP provider.
  SetRootPath(QStringLiteral("LDAP:"));
}

TADBrowserManager::~TADBrowserManager() {
  stopAll();
}

void TADBrowserManager::stopAll() {
  // The threads are joined outside the lock, because each worker's complete() takes mutex_ and
  // could not finish while the lock was held.
  stopping_ = true;
  std::vector<Worker> workers;
  {
    std::lock_guard lock(mutex_);
    for (TADSObject* object : running_) {
      object->abandoned_ = true;
      object->manager_ = nullptr;
    }
    running_.clear();
    workers.swap(workers_);
  }
  for (Worker& worker : workers) {
    worker.thread.join();
  }
}

void TADBrowserManager::SetRootPath(const QString& path) {
  stopAll();
  // stopping_ is cleared only after every worker has been joined, so that the new root can be
  // listed.
  stopping_ = false;
  // An empty path roots the tree at "ADs:", the provider list.
  const QString rootPath = path.trimmed().isEmpty() ? QStringLiteral("ADs:") : path.trimmed();
  // The root binds when the directory is usable; an unbound root shows its path.
  root_ = std::make_unique<TADSObject>(
      TADsChild{rootPath, rootPath, QStringLiteral("namespace"), false}, nullptr, this,
      directory_.Usable());
}

void TADBrowserManager::debug(int level, const QString& text) const {
  if (OnDebugText) {
    OnDebugText(QString(level * 3, QLatin1Char(' ')) + text);
  }
}

void TADBrowserManager::enumerate(TADSObject& object, bool notifyEachChild) {
  debug(1, QStringLiteral("=== Enumerating %1").arg(object.ADsPath()));
  directory_.EnumerateChildren(object.ADsPath(), [&](const TADsChild& child) {
    // Returning false ends the search once the manager is stopping or the node has been abandoned.
    if (stopping_ || object.abandoned_) {
      return false;
    }
    if (!settings_.Admits(child)) {
      debug(2, QStringLiteral("--- Skipped %1 (%2)").arg(child.name, child.className));
      return true;
    }
    object.children_.push_back(std::make_unique<TADSObject>(child, &object, this, true));
    debug(2, QStringLiteral("--- Added %1 (%2)").arg(child.name, child.className));
    // Only asynchronous listing reports each child as it arrives; EnumerateNow reports just the
    // finished node.
    if (notifyEachChild && !stopping_ && OnChildAdded) {
      OnChildAdded(object, *object.children_.back());
    }
    return true;
  });
  debug(1, QStringLiteral("=== Enumerated %1").arg(object.ADsPath()));
}

void TADBrowserManager::complete(TADSObject& object) {
  {
    std::lock_guard lock(mutex_);
    // A node listed by EnumerateNow is not in running_, so the erase does nothing for it.
    std::erase(running_, &object);
  }
  object.enumerated_ = true;
  object.busy_ = false;
  // An abandoned node, or one finishing during a stop, is marked done but raises no callback.
  if (!object.abandoned_ && !stopping_ && OnEnumerationComplete) {
    OnEnumerationComplete(object);
  }
}

void TADBrowserManager::EnumerateNow(TADSObject& object) {
  object.busy_ = true;
  enumerate(object, false);
  complete(object);
}

bool TADBrowserManager::EnumerateAsync(TADSObject& object) {
  // A node that is already busy starts no second worker.
  if (object.busy_.exchange(true)) {
    return false;
  }
  std::lock_guard lock(mutex_);
  // Workers that have ended are joined here, so that only running ones are kept.
  std::erase_if(workers_, [](Worker& worker) {
    if (!*worker.done) {
      return false;
    }
    worker.thread.join();
    return true;
  });
  running_.push_back(&object);
  auto done = std::make_shared<std::atomic<bool>>(false);
  // The thread holds the node by reference, so it must not outlive the tree; stopAll joins every
  // worker before root_ is replaced. The done flag lets a later call join the thread.
  workers_.push_back({std::thread([this, &object, done] {
                        enumerate(object, true);
                        complete(object);
                        *done = true;
                      }),
                      done});
  return true;
}

int TADBrowserManager::RunningCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(running_.size());
}

}  // namespace dw
