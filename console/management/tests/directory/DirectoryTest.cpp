/*
 * Tests the console's directory side in two layers. The plain tests cover parsing ADs paths into
 * provider, server and DN, choosing the LDAP server the console binds to, escaping filter values,
 * and how the browser settings' ignore lists, class mask and advanced view admit children. The
 * fixture tests run against the private directory server_ and a SimOffice network. They cover a
 * scan's directory query through TNetEnumThread into a NetScanRecorder, class searches, failed
 * binds, and TADBrowserManager's synchronous enumeration and its asynchronous one stopped while a
 * search is held open.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <latch>

#include "DirectoryFixture.h"
#include "NetScanRecorder.h"
#include "SimOffice.h"
#include "management/directory/DirectoryBrowser.h"
#include "management/discovery/NetworkScan.h"

namespace dw {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::NetScanRecorder;
using ::testing::Not;
using testing::PrivateDirectory;

// Turns the tables' UTF-8 literals into QString for comparison with the parsed fields.
QString q(const char* text) {
  return QString::fromUtf8(text);
}

TEST(AdsPathTest, PathsMapOntoServersAndDistinguishedNames) {
  const struct {
    const char* path;
    AdsLocation::Kind kind;
    const char* provider;
    const char* server;
    const char* dn;
  } cases[] = {
      {"", AdsLocation::Providers, "", "", ""},
      {"ADs:", AdsLocation::Providers, "", "", ""},
      {"LDAP:", AdsLocation::Provider, "LDAP:", "", ""},
      {"WinNT:", AdsLocation::Provider, "WinNT:", "", ""},
      {"LDAP://DC=office,DC=local", AdsLocation::LdapObject, "", "", "DC=office,DC=local"},
      {"LDAP://dc1.office.local:389/OU=Office,DC=office,DC=local", AdsLocation::LdapObject, "",
       "dc1.office.local:389", "OU=Office,DC=office,DC=local"},
      {"LDAP://dc1", AdsLocation::LdapObject, "", "dc1", ""},
      {"LDAP://CN=A\\/B,DC=office,DC=local", AdsLocation::LdapObject, "", "",
       "CN=A/B,DC=office,DC=local"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const AdsLocation location = ParseAdsPath(q(c.path));
    EXPECT_EQ(location.kind, c.kind);
    EXPECT_EQ(location.provider, q(c.provider));
    EXPECT_EQ(location.server, q(c.server));
    EXPECT_EQ(location.dn, q(c.dn));
  }
  // This is the other direction: a slash inside the DN is written as "\/", so the first unescaped
  // slash still separates the server from the DN.
  EXPECT_EQ(LdapAdsPath(q("dc1"), q("CN=A/B,DC=x")), q("LDAP://dc1/CN=A\\/B,DC=x"));
}

TEST(ConsoleDirectoryServerTest, TheNetworksServerElseTheOneTheRootNames) {
  const struct {
    const char* root;
    std::optional<std::string> url;
  } cases[] = {
      {"LDAP://dc1.office.example:389/DC=office,DC=example", "ldap://dc1.office.example:389"},
      {"LDAP://dc1/DC=office,DC=example", "ldap://dc1"},
      {"office.example", "ldap://office.example"},
      {"LDAP://DC=office,DC=example", std::nullopt},  // no server in it
      {"ADMINPC", std::nullopt},                      // a computer's name, the default
      {"", std::nullopt},
      // Nothing but a host and a port goes into the URL.
      {"LDAP://dc1 /DC=x", std::nullopt},
      {"LDAP://user@dc1/DC=x", std::nullopt},
      {"LDAP://dc1:389:1/DC=x", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    const auto server = ConsoleDirectoryServer(std::nullopt, q(c.root), q("CN=Console,DC=x"));
    ASSERT_EQ(server.has_value(), c.url.has_value());
    if (server) {
      EXPECT_EQ(server->url, *c.url);
      // The bind name always comes from the third argument when the root supplies the server.
      EXPECT_EQ(server->bindName, "CN=Console,DC=x");
    }
  }
  // A server named by the network wins over the root's dc1, with its own URL and bind name in
  // place of the third argument.
  const DirectoryServer named{"ldap://127.0.0.1:3890", "CN=Admin,DC=office", {}};
  const auto fromNetwork =
      ConsoleDirectoryServer(named, q("LDAP://dc1/DC=office,DC=example"), q("CN=Console,DC=x"));
  ASSERT_TRUE(fromNetwork);
  EXPECT_EQ(fromNetwork->url, named.url);
  EXPECT_EQ(fromNetwork->bindName, named.bindName);
}

TEST(LdapFilterValueTest, EscapesWhatAFilterGivesMeaningTo) {
  EXPECT_EQ(ldapFilterValue("computer"), "computer");
  // Each of '*', '(', ')', backslash and NUL becomes a backslash and two lowercase hex digits, so
  // a value cannot add terms to a filter.
  EXPECT_EQ(ldapFilterValue("*)(cn=*"), "\\2a\\29\\28cn=\\2a");
  // The explicit length 5 keeps the embedded NUL, which a C string literal would end at.
  EXPECT_EQ(ldapFilterValue(std::string("a\\b\0c", 5)), "a\\5cb\\00c");
}

TEST(ADBrowserSettingsTest, IgnoreListsAreSortedWithoutDuplicatesAndMirroredAsIniText) {
  TADBrowserSettings settings;
  // By default, classes BuiltInDomain and Schema and the name ForeignSecurityPrincipals are
  // ignored, each section's keys numbered from 0.
  EXPECT_EQ(
      settings.IniText(),
      q("[IgnoreClasses]\n0=BuiltInDomain\n1=Schema\n[IgnoreText]\n0=ForeignSecurityPrincipals\n"));
  // "System" and "system" count as one entry, and the list is sorted, so two names remain.
  settings.SetIgnoredNames({q("System"), q("Program Data"), q("system")});
  EXPECT_THAT(settings.IgnoredNames(), ElementsAre(q("Program Data"), q("System")));
  EXPECT_THAT(settings.IniText().toStdString(),
              HasSubstr("[IgnoreText]\n0=Program Data\n1=System\n"));
}

TEST(ADBrowserSettingsTest, AdmitsByIgnoreListsClassMaskAndAdvancedView) {
  // The last field marks an object as advanced, so only System is hidden outside advanced view.
  const TADsChild builtin{q("LDAP://CN=Builtin"), q("CN=Builtin"), q("builtinDomain"), false};
  const TADsChild foreign{q("LDAP://CN=F"), q("CN=ForeignSecurityPrincipals"), q("container"),
                          false};
  const TADsChild user{q("LDAP://CN=Bob"), q("CN=Bob"), q("user"), false};
  const TADsChild group{q("LDAP://CN=Staff"), q("CN=Staff"), q("group"), false};
  const TADsChild ou{q("LDAP://OU=Office"), q("OU=Office"), q("organizationalUnit"), false};
  const TADsChild system{q("LDAP://CN=System"), q("CN=System"), q("container"), true};
  const struct {
    const char* name;
    bool useIgnoreLists;
    bool showAdvanced;
    int mask;
    const TADsChild& child;
    bool admitted;
  } cases[] = {
      {"ignored class", true, false, adClass::Every, builtin, false},
      {"ignored name", true, false, adClass::Every, foreign, false},
      {"lists not in use", false, false, adClass::Every, builtin, true},
      {"advanced view switches the lists off", true, true, adClass::Every, foreign, true},
      {"groups only: no users", false, false, adClass::Group, user, false},
      {"groups only: groups", false, false, adClass::Group, group, true},
      {"groups only: units always", false, false, adClass::Group, ou, true},
      {"advanced object hidden", false, false, adClass::Every, system, false},
      {"advanced object shown", false, true, adClass::Every, system, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh settings for each case, so no flag carries over from the one before.
    TADBrowserSettings settings;
    settings.useIgnoreLists = c.useIgnoreLists;
    settings.showAdvancedObjects = c.showAdvanced;
    settings.classMask = c.mask;
    EXPECT_EQ(settings.Admits(c.child), c.admitted);
  }
}

// The office's directory on a private slapd, shared by the suite's tests.
class DirectoryTest : public testing::PrivateDirectoryTest {
 protected:
  // The directory query of a scan with the Domain Name given, over the office's network.
  void query(const TADDirectory& directory, const QString& domainName, NetScanRecorder& recorder) {
    NetScanSettings settings;
    // Only the style and domain name are set, and stop is never raised. Run executes on the
    // calling thread, so query returns with the scan complete and the recorder full.
    settings.style = 0;
    settings.domainName = domainName;
    std::atomic<bool> stop{false};
    TNetEnumThread thread(office_.consoleHost().network(), directory, settings, stop, recorder);
    thread.Run();
  }

  testing::SimOffice office_;
};

TEST_F(DirectoryTest, QueryOfABareDomainNameSearchesTheDefaultNamingContextPastOnePage) {
  // The directory's ACCOUNTS has no DNS name: its name is resolved on the network, where the PC
  // spells it "Accounts".
  office_.addPC("Accounts", {}, false);
  const auto directory = server_->directory();
  ASSERT_TRUE(directory->Usable()) << directory->LastErrorText().toStdString();
  EXPECT_EQ(directory->DefaultNamingContext(), q("DC=office,DC=local"));
  NetScanRecorder recorder;
  query(*directory, q("office.local"), recorder);
  const auto names = recorder.foundNames();
  // 124 entries exceed the server's page of 100, so this shows paged results are followed to the
  // last page.
  EXPECT_EQ(names.size(), 124u);  // more than the server's 100 a page
  EXPECT_THAT(names, Contains(q("reception.office.local")));
  EXPECT_THAT(names, Contains(q("Accounts")));
  EXPECT_THAT(names, Contains(q("ws001.office.local")));
  EXPECT_THAT(names, Contains(q("WS002")));  // no DNS name, not on the network: the bare cn
  // Progress reports the same names in the same order as they were found.
  EXPECT_EQ(recorder.progress(), names);
  EXPECT_TRUE(recorder.finished());
}

TEST_F(DirectoryTest, QueryOfAnLdapPathSearchesBelowIt) {
  NetScanRecorder recorder;
  query(*server_->directory(), q("LDAP://OU=Office,DC=office,DC=local"), recorder);
  // Only the two computers under OU=Office are found. ACCOUNTS has no DNS name and so keeps its cn
  // as stored, where the domain-wide query resolved it on the network.
  EXPECT_THAT(recorder.foundNames(),
              ::testing::UnorderedElementsAre(q("reception.office.local"), q("ACCOUNTS")));
}

TEST_F(DirectoryTest, AClassNameIsAValueNotAFilter) {
  int count = 0;
  // "*" is matched as a literal objectClass value, so no entry matches and the callback never
  // runs. The call still returns true because the search itself succeeded.
  EXPECT_TRUE(server_->directory()->SearchClass(q("LDAP://DC=office,DC=local"), q("*"), {"cn"},
                                                [&](const DirectoryEntry&) {
                                                  ++count;
                                                  return true;
                                                }));
  EXPECT_EQ(count, 0);
}

TEST_F(DirectoryTest, AWrongPasswordOrAStoppedServerIsNotUsableWithTheReason) {
  PrivateDirectory stopped;
  const std::string stoppedUrl = stopped.url();
  // Destroying the server stops it, which leaves stoppedUrl unreachable. Placement new then builds
  // a fresh one in the same storage, so the destructor run at scope end has a live object to stop.
  stopped.~PrivateDirectory();
  new (&stopped) PrivateDirectory;  // a fresh one for the destructor to stop
  const struct {
    const char* name;
    std::unique_ptr<TADDirectory> directory;
    const char* reason;
  } cases[] = {
      {"wrong password", server_->directory("wrong"), "Invalid credentials"},
      {"stopped server",
       std::make_unique<TADDirectory>(
           openLdapDirectory({stoppedUrl, PrivateDirectory::kBindName, "x"},
                             std::chrono::seconds(5)),
           DirectoryServer{}),
       "Can't contact LDAP server"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed bind leaves the directory unusable with the server's reason kept, no naming
    // context, and a scan that still finishes having found nothing.
    EXPECT_FALSE(c.directory->Usable());
    EXPECT_THAT(c.directory->LastErrorText().toStdString(), HasSubstr(c.reason));
    EXPECT_TRUE(c.directory->DefaultNamingContext().isEmpty());
    NetScanRecorder recorder;
    query(*c.directory, q("office.local"), recorder);
    EXPECT_THAT(recorder.found(), IsEmpty());
    EXPECT_TRUE(recorder.finished());
  }
}

// The browser's manager on the directory: which children join, and what it delivers.
class ADBrowserManagerTest : public DirectoryTest {
 protected:
  // The names of a container's children after a synchronous enumeration.
  static std::vector<QString> childNames(TADBrowserManager& manager, const QString& path) {
    manager.SetRootPath(path);
    // EnumerateNow fills Root's children before returning, so they can be read at once.
    manager.EnumerateNow(manager.Root());
    std::vector<QString> names;
    for (const auto& child : manager.Root().Children()) {
      names.push_back(child->DisplayName());
    }
    return names;
  }
};

TEST_F(ADBrowserManagerTest, TopLevelsShowTheProvidersAndTheDomain) {
  const auto directory = server_->directory();
  TADBrowserManager manager(*directory, {});
  // The empty path lists the four providers by display name. "LDAP:" lists the domain by its first
  // component, and "WinNT:" lists nothing against this server.
  EXPECT_THAT(childNames(manager, {}), ElementsAre(q("Active Directory"), q("Windows NT Domains"),
                                                   q("NDS"), q("Novell Bindery")));
  EXPECT_THAT(childNames(manager, q("LDAP:")), ElementsAre(q("office")));
  EXPECT_THAT(childNames(manager, q("WinNT:")), IsEmpty());
}

TEST_F(ADBrowserManagerTest, ChildrenFollowTheMaskAndHideAdvancedObjects) {
  const auto directory = server_->directory();
  TADBrowserSettings settings;
  settings.useIgnoreLists = true;
  TADBrowserManager manager(*directory, settings);
  const QString domain = q("LDAP://DC=office,DC=local");
  // Computers only (the default): no System (advanced), Builtin or ForeignSecurityPrincipals.
  EXPECT_THAT(childNames(manager, domain),
              ::testing::UnorderedElementsAre(q("Office"), q("Servers"), q("Workstations"),
                                              q("Users"), q("Computers")));
  // Display names drop the RDN type, e.g. OU=Office shows as "Office".
  EXPECT_THAT(childNames(manager, q("LDAP://OU=Office,DC=office,DC=local")),
              ::testing::UnorderedElementsAre(q("RECEPTION"), q("ACCOUNTS")));
  // Settings() is changed in place and applies from the next enumeration, leaving only the group
  // in the unit.
  manager.Settings().classMask = adClass::Group;
  EXPECT_THAT(childNames(manager, q("LDAP://OU=Office,DC=office,DC=local")),
              ElementsAre(q("Office Staff")));
  // Advanced view brings System back among the domain's children.
  manager.Settings().showAdvancedObjects = true;
  EXPECT_THAT(childNames(manager, domain), Contains(q("System")));
}

TEST_F(ADBrowserManagerTest, StoppingDeliversNothingMoreAndWaitsForTheWorkers) {
  // The wrapped directory holds each search until the gate opens, keeping the worker busy.
  auto gated = std::make_shared<testing::GatedDirectory>(
      openLdapDirectory(server_->server(), std::chrono::seconds(5)));
  TADDirectory directory(gated, server_->server());
  std::atomic<int> delivered{0};
  std::thread opener;
  {
    TADBrowserManager manager(directory, {});
    manager.OnChildAdded = [&](TADSObject&, TADSObject&) { ++delivered; };
    manager.OnEnumerationComplete = [&](TADSObject&) { ++delivered; };
    manager.SetRootPath(q("LDAP://DC=office,DC=local"));
    ASSERT_TRUE(manager.EnumerateAsync(manager.Root()));
    // A second enumeration is refused while one is still running.
    EXPECT_FALSE(manager.EnumerateAsync(manager.Root()));  // busy: a second one is refused
    // The worker has reached the search, so exactly one enumeration is counted as running.
    ASSERT_TRUE(gated->waitForSearch());
    EXPECT_EQ(manager.RunningCount(), 1);
    // The gate opens once the manager's end has abandoned the enumeration (the root lives until
    // the manager has waited for its worker).
    opener = std::thread([root = &manager.Root(), gated] {
      // Abandoned becomes true only once the manager's destructor has begun at the end of the
      // block. The gate therefore opens only after the enumeration is abandoned.
      while (!root->Abandoned()) {
        std::this_thread::yield();
      }
      gated->open();
    });
  }
  // The manager's destructor has already waited for the worker, so joining here only ends the
  // opener.
  opener.join();
  // The search's results came after abandonment, so neither callback ever ran.
  EXPECT_EQ(delivered, 0);
}

}  // namespace
}  // namespace dw
