/*
 * Tests the lazily filled directory tree and the browse dialog against a private LDAP server. The
 * fixture wraps the real connection in a gate that holds each container search until a test opens
 * it, so a test can see the placeholder child and the count of expansions still running before any
 * result arrives. `activate` sets the root before switching the tree on, and `expand` opens the
 * gate and then waits for the running count to drop to zero. The dialog tests build their own
 * server and form, with no gate.
 */
#include <gmock/gmock.h>

#include <QTest>

#include "DirectoryFixture.h"
#include "ui/wizard/DirectoryBrowserDialog.h"

namespace dw::ui {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::GatedDirectory;
using ::testing::Not;
using testing::PrivateDirectory;

// Turns a UTF-8 literal into a QString, so the checks compare QString with item text directly.
QString q(const char* text) {
  return QString::fromUtf8(text);
}

// Collects the column-0 texts of the direct children only, in tree order, so ElementsAre checks
// order as well as content.
std::vector<QString> texts(const QTreeWidgetItem* parent) {
  std::vector<QString> names;
  for (int i = 0; i < parent->childCount(); ++i) {
    names.push_back(parent->child(i)->text(0));
  }
  return names;
}

// Scans the direct children and returns the first one whose text matches, or nullptr if none does;
// callers ASSERT_NE on the result before using it.
QTreeWidgetItem* childNamed(const QTreeWidgetItem* parent, const QString& name) {
  for (int i = 0; i < parent->childCount(); ++i) {
    if (parent->child(i)->text(0) == name) {
      return parent->child(i);
    }
  }
  return nullptr;
}

// The tree on the office's directory (a private slapd), rooted at the domain, with the searches
// of containers held at a gate until a test opens it.
class ADVirtualTreeTest : public testing::PrivateDirectoryTest {
 protected:
  // Members are built in declaration order (gate, directory, tree), so the tree is built after the
  // directory it is given and is destroyed before it.
  ADVirtualTreeTest()
      : gated_(std::make_shared<GatedDirectory>(
            openLdapDirectory(server_->server(), std::chrono::seconds(5)))),
        directory_(gated_, server_->server()),
        tree_(std::make_unique<TADVirtualTree>(directory_)) {}

  // Activates the tree at the root given and gives the node of the domain.
  QTreeWidgetItem* activate(const QString& root = q("LDAP:")) {
    // The root must be set before activation: the empty-root test shows that changing it while the
    // tree is active throws std::logic_error.
    tree_->SetADRootPath(root);
    tree_->SetActive(true);
    // The last error text explains a server that could not be reached. This is an EXPECT, not an
    // ASSERT, so the node returned below may be null and callers check it.
    EXPECT_EQ(tree_->topLevelItemCount(), 1) << directory_.LastErrorText().toStdString();
    return tree_->topLevelItem(0);
  }
  // Expands a node with the gate open and waits until its children are there.
  void expand(QTreeWidgetItem* item) {
    gated_->open();
    item->setExpanded(true);
    // qWaitFor processes events while it polls, for up to 30000 ms. This lets results posted back
    // to the tree be handled until no expansion is left running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree_->ExpandingCount() == 0; }, 30000));
  }

  // Shared ownership lets the opener thread in the destruction test keep its own copy of the gate.
  std::shared_ptr<GatedDirectory> gated_;
  TADDirectory directory_;
  // Held by pointer so a test can destroy the tree mid-enumeration while the directory and the
  // gate live on.
  std::unique_ptr<TADVirtualTree> tree_;
};

TEST_F(ADVirtualTreeTest, ContainersFillWhenFirstExpandedBehindACheckingNode) {
  QTreeWidgetItem* domain = activate();
  ASSERT_NE(domain, nullptr);
  EXPECT_EQ(domain->text(0), q("office"));
  EXPECT_EQ(domain->childCount(), 0);  // nothing fetched before the first expansion
  domain->setExpanded(true);
  // Waits until the first search reaches the gate, so the placeholder child is in place before it
  // is checked.
  ASSERT_TRUE(gated_->waitForSearch());
  EXPECT_THAT(texts(domain), ElementsAre(q("Checking...")));
  domain->setExpanded(false);
  domain->setExpanded(true);  // a second expansion while the first runs does nothing
  EXPECT_THAT(texts(domain), ElementsAre(q("Checking...")));
  // Only the first expansion is counted; collapsing and re-expanding did not start a second
  // search.
  EXPECT_EQ(tree_->ExpandingCount(), 1);
  gated_->open();
  // This is an ASSERT, so nothing below runs against a half-filled node.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tree_->ExpandingCount() == 0; }, 30000));
  EXPECT_TRUE(domain->isExpanded());
  EXPECT_THAT(texts(domain), Not(Contains(q("Checking..."))));
  EXPECT_THAT(texts(domain), Contains(q("Workstations")));
  // Computers only: the directory's users container shows, its users do not.
  QTreeWidgetItem* users = childNamed(domain, q("Users"));
  ASSERT_NE(users, nullptr);
  expand(users);
  // With the default class mask the user objects are filtered out, so the container has no
  // children and shows no expand arrow.
  EXPECT_EQ(users->childCount(), 0);
  EXPECT_EQ(users->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
}

TEST_F(ADVirtualTreeTest, GroupsOnlyShowsGroupsAndTheContainersAroundThem) {
  // The class mask is set before activation, so the very first fetch already uses it.
  tree_->Settings().classMask = adClass::Group;
  QTreeWidgetItem* domain = activate();
  ASSERT_NE(domain, nullptr);
  expand(domain);
  QTreeWidgetItem* office = childNamed(domain, q("Office"));
  ASSERT_NE(office, nullptr);
  expand(office);
  EXPECT_THAT(texts(office), ElementsAre(q("Office Staff")));
}

TEST_F(ADVirtualTreeTest, AdvancedObjectsAreHiddenUnlessAskedFor) {
  QTreeWidgetItem* domain = activate();
  ASSERT_NE(domain, nullptr);
  expand(domain);
  EXPECT_THAT(texts(domain), Not(Contains(q("System"))));
  // Deactivating and then activating again rebuilds the tree with the new setting. The old domain
  // pointer is therefore replaced by the one `activate` returns.
  tree_->SetActive(false);
  tree_->Settings().showAdvancedObjects = true;
  domain = activate();
  ASSERT_NE(domain, nullptr);
  expand(domain);
  EXPECT_THAT(texts(domain), Contains(q("System")));
}

TEST_F(ADVirtualTreeTest, AnEmptyRootListsTheProvidersAndTheRootCannotChangeWhileActive) {
  // An empty root makes the top level the list of providers, in this fixed order, under the
  // invisible root.
  tree_->SetADRootPath({});
  tree_->SetActive(true);
  EXPECT_THAT(
      texts(tree_->invisibleRootItem()),
      ElementsAre(q("Active Directory"), q("Windows NT Domains"), q("NDS"), q("Novell Bindery")));
  EXPECT_THROW(tree_->SetADRootPath(q("LDAP:")), std::logic_error);
}

TEST_F(ADVirtualTreeTest, DestroyingTheTreeMidEnumerationStopsItAndDeliversNothing) {
  QTreeWidgetItem* domain = activate();
  ASSERT_NE(domain, nullptr);
  domain->setExpanded(true);
  ASSERT_TRUE(gated_->waitForSearch());
  // The domain's object is taken before the tree goes, because the opener thread watches it.
  TADSObject* object = tree_->ObjectOf(domain);
  // The thread spins until destruction marks the object abandoned and only then opens the gate.
  // This guarantees the held search finishes after the tree is gone. The gate is captured by a
  // shared_ptr copy, so it outlives the fixture's pointer in this scope.
  std::thread opener([object, gated = gated_] {
    while (!object->Abandoned()) {
      std::this_thread::yield();
    }
    gated->open();
  });
  // Destroying the tree marks the enumeration abandoned, which releases the spinning thread; join
  // then waits for the gate to be opened.
  tree_.reset();
  opener.join();
  // Results posted to the tree were dropped with it: handling them now touches nothing.
  QCoreApplication::processEvents();
}

TEST(ADBrowserFormTest, OkFollowsTheSelection) {
  PrivateDirectory server;
  const auto directory = server.directory();
  TADBrowserForm form(*directory);
  form.show();
  EXPECT_EQ(form.windowTitle(), q("Browse Active Directory"));
  // Nothing is selected yet, so OK is disabled.
  EXPECT_FALSE(form.OkEnabled());
  ASSERT_EQ(form.Tree().topLevelItemCount(), 1) << directory->LastErrorText().toStdString();
  form.Tree().setCurrentItem(form.Tree().topLevelItem(0));
  EXPECT_TRUE(form.OkEnabled());
  // Compared in lower case, so only the letters of the path count, not their case.
  EXPECT_EQ(form.SelectedPath().toLower(), q("ldap://dc=office,dc=local"));
}

// No class mask is set here, yet only the group shows under Office, so the form filters to
// containers and groups itself.
TEST(ADBrowserFormTest, ShowsContainersAndGroupsOnly) {
  PrivateDirectory server;
  const auto directory = server.directory();
  TADBrowserForm form(*directory);
  form.show();
  ASSERT_EQ(form.Tree().topLevelItemCount(), 1) << directory->LastErrorText().toStdString();
  // The form's directory has no gate, so expanding only needs to wait for the running count to
  // reach zero.
  const auto expand = [&form](QTreeWidgetItem* item) {
    item->setExpanded(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Tree().ExpandingCount() == 0; }, 30000));
  };
  QTreeWidgetItem* domain = form.Tree().topLevelItem(0);
  expand(domain);
  QTreeWidgetItem* office = childNamed(domain, q("Office"));
  ASSERT_NE(office, nullptr);
  expand(office);
  EXPECT_THAT(texts(office), ElementsAre(q("Office Staff")));
}

}  // namespace
}  // namespace dw::ui
