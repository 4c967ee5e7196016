/*
 * Builds and runs a six-page setup dialog that covers how PCs are found, the agent port and
 * install, how often PCs are checked, the power schemes, and where the database lives. TWizardForm
 * is the QDialog and owns a WizardForm through form_; WizardForm builds the widgets, loads the
 * stored settings into them and handles navigation. Each Next or Back takes a WizardState snapshot
 * of the widgets and hands it to the rule functions NextMove, BackMove, BackEnabled and
 * NextEnabled, which pick the page, a refusal message or the finish. The stacked pages are indexed
 * by WizardPage value, so the build calls must run in that enum's order. Schemes and the directory
 * root load on the first show, and finish writes the settings and then commits the scheme edits,
 * which callers can query after the dialog closes.
 */
#include "ui/wizard/WizardWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "main/WaitCursor.h"
#include "management/agentclient/RemotePCInfo.h"
#include "management/manager/UserPrompts.h"
#include "management/manager/WorkManager.h"
#include "management/schemes/SchemeChanges.h"
#include "shared/uPowerSchemes.h"
#include "store/ConsoleSettings.h"
#include "store/Database.h"
#include "store/StoreText.h"
#include "ui/main/WindowPrompts.h"
#include "wizard/IPv4AddressBox.h"
#include "wizard/WizardPageParts.h"
#include "wizard/WizardRules.h"
#include "wizard/WizardSchemeList.h"

// The program's pictures live in the library; a static library's resources must be registered
// by name before use.
static void initPictures() {
  // Q_INIT_RESOURCE cannot be used inside a namespace, so this helper sits at file scope and
  // TWizardForm's constructor calls it before any picture is loaded.
  Q_INIT_RESOURCE(dozewell);
}

namespace dw::ui {

namespace {

using namespace wizard;

// The network check window stays up at least this long, so that it can be read.
constexpr int kNetworkCheckMinimumMs = 1000;
// Upper bound of the days-between-checks spin box; the lower bound is 1.
constexpr int kMaxDaysBetweenChecks = 366;

// WizardForm is not a QObject, so free functions and its members translate under TWizardForm's
// context through this helper.
QString tr(const char* text) {
  return TWizardForm::tr(text);
}

// Turns the status from QueryServiceStatus into the bold text on the install page; kAgentUnknown
// and any other unlisted value show as "Unknown".
QString agentStateText(int status) {
  switch (status) {
    case kAgentNotInstalled:
      return tr("Uninstalled");
    case kAgentStopped:
      return tr("Installed");
    case kAgentRunning:
      return tr("Started");
    case kAgentStarting:
      return tr("Starting");
    default:
      return tr("Unknown");
  }
}

}  // namespace

// The wizard's pages, its settings and its scheme list; TWizardForm is the dialog around it.
class WizardForm {
 public:
  // prompts may be null, in which case message boxes parented to the dialog are used.
  WizardForm(TWizardForm& dialog, TMPManager& manager, WizardServices& services,
             UserPrompts* prompts);

  void Prepare();
  [[nodiscard]] bool ConfirmQuit();

  // The dialog owns this form through form_ and parents every widget built here, so the form and
  // its widgets go away with it.
  TWizardForm& dialog_;
  TMPManager& manager_;
  WizardServices& services_;
  // Must be declared before prompts_: members are built in declaration order, and prompts_ may
  // bind to this object.
  ui::MessageBoxPrompts messageBoxes_;
  // Every information, error and confirmation message goes through this, so tests can pass their
  // own UserPrompts.
  UserPrompts& prompts_;
  // Working copy of the console settings; loadSettings fills it from the config file, and finish
  // updates it and writes it back.
  TRODavoSettings settings_;
  // True only when the config file existed and loaded; it picks the networked default and which
  // quit question is asked.
  bool loadedFromFile_ = false;
  // Makes Prepare run once, although the dialog can be shown several times.
  bool prepared_ = false;
  // Set only after the settings were written; Result reads it to tell Finished from Cancelled.
  bool finished_ = false;
  // Holds additions, edits and deletions until finish commits them; the TWizardForm queries read
  // its change records.
  WizardSchemeList schemes_;
  // The agent service on this PC, named after the computer name from the host's network.
  TRemotePCInfo localAgent_;
  // Last status read by refreshAgentState; state() passes it to the rules, so it is only as fresh
  // as the last query.
  int localAgentStatus_ = kAgentUnknown;

  // The page index equals the WizardPage value, which state() and showPage both rely on.
  QStackedWidget* pages_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* next_ = nullptr;
  QRadioButton* networked_ = nullptr;
  QRadioButton* standAlone_ = nullptr;
  QGroupBox* searchGroup_ = nullptr;
  // Button ids are SearchMethod values, so checkedId converts straight back to a SearchMethod.
  QButtonGroup* methods_ = nullptr;
  QComboBox* root_ = nullptr;
  IPv4AddressBox* from_ = nullptr;
  IPv4AddressBox* to_ = nullptr;
  // Port on the install page, used when running stand-alone; port_ is the networked one.
  QSpinBox* localPort_ = nullptr;
  QLabel* agentState_ = nullptr;
  QSpinBox* port_ = nullptr;
  QSpinBox* checkFrequency_ = nullptr;
  QTreeWidget* schemeList_ = nullptr;
  QPushButton* editScheme_ = nullptr;
  QPushButton* deleteScheme_ = nullptr;
  // Where the database lies as the console found it, and the page that changes it.
  StorageSettings storage_;
  QRadioButton* onThisPC_ = nullptr;
  QRadioButton* onServer_ = nullptr;
  // Enabled only while onServer_ is checked, both at load and through the toggled connection.
  QWidget* serverFields_ = nullptr;
  QLineEdit* serverName_ = nullptr;
  QSpinBox* serverPort_ = nullptr;
  QLineEdit* serverFolder_ = nullptr;
  QLineEdit* serverUser_ = nullptr;
  // Empty means the stored password stays as it is; saveDatabase writes it only when something is
  // typed.
  QLineEdit* serverPassword_ = nullptr;

 private:
  void buildWelcome();
  void buildEnumeration();
  void buildLocalInstall();
  void buildScanFrequency();
  void buildPowerSettings();
  void buildDatabase();
  void buildButtons(QVBoxLayout& layout);
  void loadSettings();
  void readDirectoryRoot();
  void loadSchemes();

  // Snapshot of the widget values that every rule function judges.
  [[nodiscard]] WizardState state() const;
  void updateButtons();
  void showPage(WizardPage page);
  void next();
  void back();
  void focus(WizardFocus focus);
  void refreshAgentState();
  void install();
  // Keeps where the database lies for the next start; false when it cannot be written.
  [[nodiscard]] bool saveDatabase();
  void finish();

  void fillSchemeList(int selectedRow = -1);
  [[nodiscard]] std::vector<int> selectedRows() const;
  void addScheme();
  void editScheme();
  void deleteSchemes();
};

// Pages are built in WizardPage order, then the buttons, and only then are settings loaded into
// the widgets.
WizardForm::WizardForm(TWizardForm& dialog, TMPManager& manager, WizardServices& services,
                       UserPrompts* prompts)
    : dialog_(dialog),
      manager_(manager),
      services_(services),
      messageBoxes_(&dialog),
      prompts_(prompts ? *prompts : messageBoxes_),
      settings_(manager.Config().Settings()),
      schemes_(manager.Catalogue()),
      localAgent_(manager.Environment(), manager.Config().AgentLinkNow()) {
  localAgent_.SetTargetName(
      QString::fromStdString(manager.Environment().host->network().computerName()));
  dialog_.setWindowTitle(tr("Dozewell Configuration Wizard"));
  dialog_.setWindowIcon(QIcon(QString::fromLatin1(kProductPicture)));
  auto* layout = new QVBoxLayout(&dialog_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pages_ = new QStackedWidget(&dialog_);
  pages_->setObjectName(QStringLiteral("pages"));
  layout->addWidget(pages_, 1);
  buildWelcome();
  buildEnumeration();
  buildLocalInstall();
  buildScanFrequency();
  buildPowerSettings();
  buildDatabase();
  buildButtons(*layout);
  dialog_.resize(640, 480);
  // Must follow buildButtons: checking the mode and method radio buttons fires handlers that call
  // updateButtons, and those read back_ and next_.
  loadSettings();
  updateButtons();
}

// Welcome page: picture on the left, a large bold title and the introduction on the right.
void WizardForm::buildWelcome() {
  auto* page = new QWidget(pages_);
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(welcomePicture(page));
  auto* texts = new QVBoxLayout;
  texts->setContentsMargins(20, 20, 24, 16);
  auto* title = wrappedLabel(tr("Welcome to the Dozewell Configuration Wizard."), page);
  QFont large = title->font();
  large.setPointSizeF(large.pointSizeF() * 1.5);
  large.setBold(true);
  title->setFont(large);
  texts->addWidget(title);
  texts->addSpacing(16);
  texts->addWidget(wrappedLabel(
      tr("This wizard helps you set the Dozewell configuration properties for your network."),
      page));
  texts->addStretch();
  texts->addWidget(wrappedLabel(tr("Click Next to continue with wizard. "), page));
  outer->addLayout(texts, 1);
  pages_->addWidget(page);
}

void WizardForm::buildEnumeration() {
  QVBoxLayout* content = headedPage(
      *pages_, tr("Find my PCs"),
      tr("Before configuring your power settings, you need to build a list of all the PCs on "
         "your network."));
  // headedPage has just appended a page, so the last widget in the stack is the page to fill.
  QWidget* page = pages_->widget(pages_->count() - 1);
  networked_ = new QRadioButton(tr("I am part of a network.  Search for all networked PCs."), page);
  networked_->setObjectName(QStringLiteral("networkedRadio"));
  standAlone_ = new QRadioButton(tr("I am not part of a network.  Run in stand-alone mode."), page);
  standAlone_->setObjectName(QStringLiteral("standAloneRadio"));
  content->addWidget(networked_);
  content->addWidget(standAlone_);

  searchGroup_ = new QGroupBox(tr("How do you want to search for the PCs on your network?"), page);
  searchGroup_->setObjectName(QStringLiteral("searchGroup"));
  auto* search = new QVBoxLayout(searchGroup_);
  methods_ = new QButtonGroup(searchGroup_);
  // Each search method radio joins methods_ under its SearchMethod id and gets an explanation line
  // below it.
  auto method = [&](SearchMethod id, const QString& caption, const QString& text,
                    const char* name) {
    auto* radio = new QRadioButton(caption, searchGroup_);
    radio->setObjectName(QLatin1String(name));
    methods_->addButton(radio, static_cast<int>(id));
    search->addWidget(radio);
    search->addWidget(explanation(text, searchGroup_));
  };
  method(SearchMethod::ActiveDirectory, tr("Active Directory"),
         tr("Finds any PC listed in your Active Directory even if they are currently switched "
            "off."),
         "activeDirectoryRadio");
  root_ = new QComboBox(searchGroup_);
  root_->setObjectName(QStringLiteral("rootBox"));
  // Editable with NoInsert, so typed text stays as edit text only; loadSettings and
  // readDirectoryRoot add the list items.
  root_->setEditable(true);
  root_->setInsertPolicy(QComboBox::NoInsert);
  root_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* browse = new QPushButton(QStringLiteral("..."), searchGroup_);
  browse->setObjectName(QStringLiteral("browseButton"));
  browse->setToolTip(tr("Browse Active Directory"));
  // Wide enough for four dots plus padding, so the three-dot caption is never clipped.
  browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
  auto* rootRow = new QHBoxLayout;
  rootRow->setContentsMargins(22, 0, 0, 0);
  auto* rootLabel = new QLabel(tr("Root:"), searchGroup_);
  rootLabel->setBuddy(root_);
  rootRow->addWidget(rootLabel);
  rootRow->addWidget(root_, 1);
  rootRow->addWidget(browse);
  search->addLayout(rootRow);
  search->addSpacing(6);
  method(SearchMethod::NetworkNeighbourhood, tr("Network Neighbourhood"),
         tr("Finds any PC in your Network neighborhood.  This will only find PCs that are "
            "currently switched on."),
         "neighbourhoodRadio");
  search->addSpacing(6);
  method(SearchMethod::IPRange, tr("Range of IP addresses to scan"),
         tr("Finds any PC in the TCP/IP range you specify.  This will only find PCs that are "
            "currently switched on and responding to pings."),
         "ipRangeRadio");
  from_ = new IPv4AddressBox(searchGroup_);
  from_->setObjectName(QStringLiteral("fromBox"));
  to_ = new IPv4AddressBox(searchGroup_);
  to_->setObjectName(QStringLiteral("toBox"));
  auto* rangeRow = new QHBoxLayout;
  rangeRow->setContentsMargins(22, 0, 0, 0);
  for (const auto& [caption, box] : {std::pair{tr("From"), from_}, std::pair{tr("To"), to_}}) {
    auto* label = new QLabel(caption, searchGroup_);
    label->setBuddy(box);
    rangeRow->addWidget(label);
    rangeRow->addWidget(box);
    rangeRow->addSpacing(12);
  }
  rangeRow->addStretch();
  search->addLayout(rangeRow);
  content->addWidget(searchGroup_);
  content->addStretch();

  // Groups the two mode buttons so that exactly one of the pair stays checked.
  auto* modes = new QButtonGroup(page);
  modes->addButton(networked_);
  modes->addButton(standAlone_);
  // toggled fires on both check and uncheck, so choosing stand-alone also disables the search
  // group.
  QObject::connect(networked_, &QRadioButton::toggled, &dialog_, [this](bool networked) {
    searchGroup_->setEnabled(networked);
    updateButtons();
  });
  QObject::connect(methods_, &QButtonGroup::idToggled, &dialog_, [this] { updateButtons(); });
  for (IPv4AddressBox* box : {from_, to_}) {
    // Typing in either address box selects the IP range method, so the rules then judge the typed
    // range.
    QObject::connect(box, &IPv4AddressBox::Edited, &dialog_, [this] {
      methods_->button(static_cast<int>(SearchMethod::IPRange))->setChecked(true);
      updateButtons();
    });
  }
  QObject::connect(browse, &QPushButton::clicked, &dialog_, [this] {
    // An empty result means the browse was cancelled, and the root stays as typed.
    if (auto path = services_.BrowseDirectory(&dialog_, root_->currentText())) {
      root_->setEditText(*path);
    }
  });
}

void WizardForm::buildLocalInstall() {
  QVBoxLayout* content = headedPage(*pages_, tr("Install Dozewell's Agent"),
                                    tr("Set the port and install Dozewell's management agent"));
  QWidget* page = pages_->widget(pages_->count() - 1);
  auto* agentGroup = new QGroupBox(tr("Power Management Agent"), page);
  auto* agent = new QVBoxLayout(agentGroup);
  agent->addWidget(wrappedLabel(tr("Dozewell communicates with its Agent using communications "
                                   "ports.  Please specify a port to communicate with the agent "
                                   "on. "),
                                agentGroup));
  // Stand-alone port; finish uses this value when networked_ is unchecked.
  localPort_ = portBox(QStringLiteral("localPortBox"), agentGroup);
  agent->addLayout(captioned(tr("Port:"), localPort_, agentGroup));
  content->addWidget(agentGroup);

  auto* installGroup = new QGroupBox(tr("Installation"), page);
  auto* installation = new QVBoxLayout(installGroup);
  installation->addWidget(wrappedLabel(
      tr("Dozewell manages your power settings though an agent service.  "), installGroup));
  agentState_ = new QLabel(installGroup);
  agentState_->setObjectName(QStringLiteral("agentStatusLabel"));
  QFont bold = agentState_->font();
  bold.setBold(true);
  agentState_->setFont(bold);
  auto* install = new QPushButton(tr("Install"), installGroup);
  install->setObjectName(QStringLiteral("installButton"));
  QHBoxLayout* stateRow = captioned(tr("Agent status:"), agentState_, installGroup);
  stateRow->addWidget(install);
  installation->addLayout(stateRow);
  content->addWidget(installGroup);
  content->addStretch();
  // The local button variable hides the member function's name, so the call has to go through
  // this->.
  QObject::connect(install, &QPushButton::clicked, &dialog_, [this] { this->install(); });
}

void WizardForm::buildScanFrequency() {
  QVBoxLayout* content = headedPage(
      *pages_, tr("Configure Agent"),
      tr("Set your preferred method for installing the agent and the frequency that Dozewell "
         "checks your PCs."));
  QWidget* page = pages_->widget(pages_->count() - 1);
  auto* agentGroup = new QGroupBox(tr("Power Management Agent"), page);
  auto* agent = new QVBoxLayout(agentGroup);
  // Networked port; finish uses this value when networked_ is checked.
  port_ = portBox(QStringLiteral("portBox"), agentGroup);
  agent->addLayout(captioned(tr("Port to communicate with the agent."), port_, agentGroup));
  agent->addWidget(wrappedLabel(
      tr("Dozewell needs to install an agent on each PC to control power settings."), agentGroup));
  auto* automatic = new QRadioButton(tr("Install automatically"), agentGroup);
  automatic->setObjectName(QStringLiteral("autoInstallRadio"));
  auto* manual = new QRadioButton(tr("Manual install"), agentGroup);
  manual->setObjectName(QStringLiteral("manualInstallRadio"));
  // Agents are installed from the PC list only; the choice is shown but fixed.
  automatic->setEnabled(false);
  manual->setChecked(true);
  agent->addWidget(automatic);
  agent->addWidget(manual);
  content->addWidget(agentGroup);

  auto* applyGroup = new QGroupBox(tr("Automatically Apply Schemes"), page);
  auto* apply = new QVBoxLayout(applyGroup);
  apply->addWidget(wrappedLabel(tr("Some of your PCs may be off when you change your Power "
                                   "schemes and other applications may occasionally alter the "
                                   "windows power settings of your PCs."),
                                applyGroup));
  apply->addWidget(wrappedLabel(tr("Dozewell can automatically check your PCs receive your "
                                   "schemes when they are switched on and protect your chosen "
                                   "scheme."),
                                applyGroup));
  checkFrequency_ = new QSpinBox(applyGroup);
  checkFrequency_->setObjectName(QStringLiteral("checkFrequencyBox"));
  // Values typed outside 1 to kMaxDaysBetweenChecks are clamped by the spin box, so finish stores
  // a value in that range.
  checkFrequency_->setRange(1, kMaxDaysBetweenChecks);
  apply->addLayout(captioned(tr("Days between checks:"), checkFrequency_, applyGroup));
  content->addWidget(applyGroup);
  content->addStretch();
}

void WizardForm::buildPowerSettings() {
  QVBoxLayout* content = headedPage(*pages_, tr("Power Settings"),
                                    tr("Create different power schemes to use on your PCs."));
  QWidget* page = pages_->widget(pages_->count() - 1);
  content->addWidget(
      wrappedLabel(tr("These are the power schemes you can apply to your PCs."), page));
  content->addWidget(
      wrappedLabel(tr("Create additional power schemes or edit existing ones."), page));
  auto* group = new QGroupBox(tr("Power Schemes"), page);
  auto* row = new QHBoxLayout(group);
  schemeList_ = new QTreeWidget(group);
  schemeList_->setObjectName(QStringLiteral("schemeList"));
  schemeList_->setHeaderLabels({tr("Name"), tr("Description")});
  schemeList_->setRootIsDecorated(false);
  // Extended selection lets several schemes be deleted at once, while editing needs exactly one.
  schemeList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  schemeList_->header()->setStretchLastSection(true);
  schemeList_->setColumnWidth(0, 110);
  row->addWidget(schemeList_, 1);
  auto* buttons = new QVBoxLayout;
  auto* add = new QPushButton(tr("Add"), group);
  add->setObjectName(QStringLiteral("addButton"));
  editScheme_ = new QPushButton(tr("Edit"), group);
  editScheme_->setObjectName(QStringLiteral("editButton"));
  deleteScheme_ = new QPushButton(tr("Delete"), group);
  deleteScheme_->setObjectName(QStringLiteral("deleteButton"));
  for (QPushButton* button : {add, editScheme_, deleteScheme_}) {
    buttons->addWidget(button);
  }
  buttons->addStretch();
  row->addLayout(buttons);
  content->addWidget(group, 1);
  QObject::connect(add, &QPushButton::clicked, &dialog_, [this] { addScheme(); });
  QObject::connect(editScheme_, &QPushButton::clicked, &dialog_, [this] { editScheme(); });
  QObject::connect(deleteScheme_, &QPushButton::clicked, &dialog_, [this] { deleteSchemes(); });
  QObject::connect(schemeList_, &QTreeWidget::itemDoubleClicked, &dialog_,
                   [this] { editScheme(); });
  // For example, two selected rows disable Edit and enable Delete, and none disables both.
  QObject::connect(schemeList_, &QTreeWidget::itemSelectionChanged, &dialog_, [this] {
    const auto count = schemeList_->selectedItems().size();
    editScheme_->setEnabled(count == 1);
    deleteScheme_->setEnabled(count > 0);
  });
}

void WizardForm::buildDatabase() {
  QVBoxLayout* content =
      headedPage(*pages_, tr("Database"),
                 tr("Choose where Dozewell keeps its computers, schemes and history."));
  QWidget* page = pages_->widget(pages_->count() - 1);
  onThisPC_ = new QRadioButton(tr("On this PC, for this console alone"), page);
  onThisPC_->setObjectName(QStringLiteral("localDatabaseRadio"));
  onServer_ = new QRadioButton(tr("On a Firebird server, shared with other consoles"), page);
  onServer_->setObjectName(QStringLiteral("serverDatabaseRadio"));
  auto* choice = new QButtonGroup(page);
  choice->addButton(onThisPC_);
  choice->addButton(onServer_);
  content->addWidget(onThisPC_);
  content->addWidget(onServer_);
  content->addWidget(explanation(
      tr("Consoles that share a database take turns at the automatic checks; each edits and "
         "views as usual."),
      page));

  serverFields_ = new QWidget(page);
  auto* fields = new QGridLayout(serverFields_);
  fields->setContentsMargins(22, 4, 0, 0);
  const auto field = [&](int row, const QString& caption, QWidget* control,
                         Qt::Alignment alignment = {}) {
    auto* label = new QLabel(caption, serverFields_);
    label->setBuddy(control);
    fields->addWidget(label, row, 0);
    fields->addWidget(control, row, 1, alignment);
  };
  const auto lineEdit = [&](const char* name) {
    auto* edit = new QLineEdit(serverFields_);
    edit->setObjectName(QLatin1String(name));
    return edit;
  };
  serverName_ = lineEdit("serverNameEdit");
  serverPort_ = new QSpinBox(serverFields_);
  serverPort_->setObjectName(QStringLiteral("serverPortBox"));
  // 0 shows the special text, and saveDatabase writes an empty Port for it, so the server's
  // default port applies.
  serverPort_->setRange(0, 65535);
  serverPort_->setSpecialValueText(tr("Default (3050)"));
  serverFolder_ = lineEdit("serverFolderEdit");
  serverFolder_->setPlaceholderText(tr("the server's folder of Dozewell.fdb"));
  serverUser_ = lineEdit("serverUserEdit");
  serverPassword_ = lineEdit("serverPasswordEdit");
  serverPassword_->setEchoMode(QLineEdit::Password);
  // The placeholder shows that leaving this empty keeps the stored password.
  serverPassword_->setPlaceholderText(tr("unchanged"));
  field(0, tr("Server:"), serverName_);
  field(1, tr("Port:"), serverPort_, Qt::AlignLeft);
  field(2, tr("Folder:"), serverFolder_);
  field(3, tr("User:"), serverUser_);
  field(4, tr("Password:"), serverPassword_);
  fields->setColumnStretch(1, 1);
  content->addWidget(serverFields_);
  content->addSpacing(8);
  content->addWidget(wrappedLabel(
      tr("A change takes effect when Dozewell next starts. The database must be on the server "
         "already."),
      page));
  content->addStretch();
  // Keeps the server fields usable only while the server choice is checked.
  QObject::connect(onServer_, &QRadioButton::toggled, serverFields_, &QWidget::setEnabled);
}

// Writes the database location keys one at a time, then reads them back and reports a real change.
// On this PC the server keys are cleared; on a server HostName, Port, Path and User are written,
// plus Password if one was typed. For example, a server port of 3050 is written as "3050" and a
// port of 0 as an empty string.
bool WizardForm::saveDatabase() {
  const bool onServer = onServer_->isChecked();
  // Staying on this PC with no server stored leaves nothing to clear, so no key is touched.
  if (!onServer && storage_.hostName.isEmpty()) {
    return true;
  }
  const QString port =
      onServer && serverPort_->value() != 0 ? QString::number(serverPort_->value()) : QString();
  // Back on this PC, the server's folder and port mean nothing any more.
  std::vector<std::pair<QString, QString>> keys = {
      {QStringLiteral("HostName"), onServer ? serverName_->text().trimmed() : QString()},
      {QStringLiteral("Port"), port},
      {QStringLiteral("Path"), onServer ? serverFolder_->text().trimmed() : QString()},
  };
  if (onServer) {
    keys.emplace_back(QStringLiteral("User"), serverUser_->text().trimmed());
    if (!serverPassword_->text().isEmpty()) {
      keys.emplace_back(QStringLiteral("Password"), serverPassword_->text());
    }
  }
  const ConsoleEnvironment& environment = manager_.Environment();
  for (const auto& [key, value] : keys) {
    // Stops at the first key that cannot be written; the keys before it stay written.
    if (!SaveStorageKey(environment.programFolder, environment.dataFolder, key, value)) {
      return false;
    }
  }
  // Rereads what is actually stored and compares it with storage_ from loadSettings, so the notice
  // appears only for a real change or a newly typed password.
  const StorageSettings now =
      LoadStorageSettings(environment.programFolder, environment.dataFolder);
  if (now.hostName != storage_.hostName || now.port != storage_.port || now.path != storage_.path ||
      now.user != storage_.user || !serverPassword_->text().isEmpty()) {
    prompts_.Information(
        onServer ? tr("Dozewell opens the database on %1 from its next start.").arg(now.hostName)
                 : tr("Dozewell opens the database on this PC from its next start."));
  }
  return true;
}

// Bottom row with a separator above it; Cancel goes through the dialog's reject, which asks
// ConfirmQuit first.
void WizardForm::buildButtons(QVBoxLayout& layout) {
  layout.addWidget(separator(&dialog_));
  auto* row = new QHBoxLayout;
  row->setContentsMargins(12, 10, 12, 10);
  row->addStretch();
  back_ = new QPushButton(tr("&Back"), &dialog_);
  back_->setObjectName(QStringLiteral("backButton"));
  next_ = new QPushButton(tr("&Next"), &dialog_);
  next_->setObjectName(QStringLiteral("nextButton"));
  next_->setDefault(true);
  auto* cancel = new QPushButton(tr("&Cancel"), &dialog_);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  row->addWidget(back_);
  row->addWidget(next_);
  row->addSpacing(12);
  row->addWidget(cancel);
  layout.addLayout(row);
  QObject::connect(back_, &QPushButton::clicked, &dialog_, [this] { back(); });
  QObject::connect(next_, &QPushButton::clicked, &dialog_, [this] { next(); });
  QObject::connect(cancel, &QPushButton::clicked, &dialog_, [this] { dialog_.reject(); });
}

void WizardForm::loadSettings() {
  // Both flags are cleared before loading, so with no config file the settings read as neither
  // loaded nor configured.
  settings_.loaded = false;
  settings_.configured = false;
  if (QFile::exists(manager_.Config().ConfigFile())) {
    loadedFromFile_ = settings_.LoadSettings(manager_.Config().ConfigFile());
  }
  // Only a root holding "LDAP:" is offered or shown; any other stored domain name leaves the root
  // empty for readDirectoryRoot to fill.
  if (settings_.domainName.contains(QLatin1String("LDAP:"))) {
    root_->addItem(settings_.domainName);
  }
  root_->setEditText(settings_.domainName.contains(QLatin1String("LDAP:")) ? settings_.domainName
                                                                           : QString());
  const ParsedAddress start = ParseDottedAddress(settings_.ipStart);
  const ParsedAddress end = ParseDottedAddress(settings_.ipEnd);
  from_->SetParts(start.parts);
  to_->SetParts(end.parts);
  // Without a config file, whether a network is present decides the mode.
  const bool networked = loadedFromFile_ ? settings_.networked : services_.NetworkPresent();
  (networked ? networked_ : standAlone_)->setChecked(true);
  searchGroup_->setEnabled(networked);
  SearchMethod method = SearchMethod::ActiveDirectory;
  if (settings_.networkScanStyle == static_cast<int>(SearchMethod::NetworkNeighbourhood)) {
    method = SearchMethod::NetworkNeighbourhood;
  } else if (settings_.networkScanStyle == static_cast<int>(SearchMethod::IPRange) &&
             start.complete && end.complete) {
    method = SearchMethod::IPRange;
  }
  // Checking the method fires idToggled, which refreshes the buttons.
  methods_->button(static_cast<int>(method))->setChecked(true);
  localPort_->setValue(settings_.commsPort);
  port_->setValue(settings_.commsPort);
  checkFrequency_->setValue(settings_.checkFrequency);
  const ConsoleEnvironment& environment = manager_.Environment();
  // Kept as the baseline that saveDatabase compares against.
  storage_ = LoadStorageSettings(environment.programFolder, environment.dataFolder);
  (storage_.hostName.isEmpty() ? onThisPC_ : onServer_)->setChecked(true);
  serverFields_->setEnabled(!storage_.hostName.isEmpty());
  serverName_->setText(storage_.hostName);
  serverPort_->setValue(storage_.port);
  // A folder is shown only with a server host, so a local database path never appears as a server
  // folder.
  if (!storage_.hostName.isEmpty()) {
    serverFolder_->setText(storage_.path);
  }
  serverUser_->setText(storage_.user);
}

// Runs from showEvent, so the dialog is already visible while the directory lookup runs. If the
// lookup takes 300 ms, the check window waits 700 ms more to reach kNetworkCheckMinimumMs, and
// then the schemes load.
void WizardForm::Prepare() {
  if (prepared_) {
    return;
  }
  // Set before any work, so a show event delivered during the nested event loop below returns at
  // once.
  prepared_ = true;
  WaitCursor wait;
  QElapsedTimer shown;
  std::unique_ptr<QWidget> check = services_.ShowNetworkCheck(&dialog_);
  shown.start();
  readDirectoryRoot();
  if (check) {
    const qint64 left = kNetworkCheckMinimumMs - shown.elapsed();
    if (left > 0) {
      // A local event loop keeps repainting and handling events during the wait instead of
      // blocking the thread.
      QEventLoop loop;
      QTimer::singleShot(static_cast<int>(left), &loop, &QEventLoop::quit);
      loop.exec();
    }
    check.reset();
  }
  loadSchemes();
}

// Offers the default naming context as the root: it fills an empty root, is added as a list item
// when it differs from the current text, and is skipped when the two match ignoring case.
void WizardForm::readDirectoryRoot() {
  const QString ldap = QStringLiteral("LDAP://") + services_.DefaultNamingContext();
  const QString current = root_->currentText();
  if (current.isEmpty()) {
    root_->setEditText(ldap);
  } else if (current.compare(ldap, Qt::CaseInsensitive) != 0) {
    root_->addItem(ldap);
  }
}

// A reload error is reported and loading carries on; a sample scheme is added only when the list
// is empty and no initial scheme was ever made.
void WizardForm::loadSchemes() {
  QString error;
  if (!schemes_.Reload(error)) {
    prompts_.Error(error);
  }
  if (schemes_.Rows().empty() && !settings_.initialSchemeCreated) {
    schemes_.AddSampleScheme();
    settings_.initialSchemeCreated = true;
  }
  fillSchemeList();
}

WizardState WizardForm::state() const {
  WizardState state;
  state.page = static_cast<WizardPage>(pages_->currentIndex());
  state.networked = networked_->isChecked();
  state.method = static_cast<SearchMethod>(methods_->checkedId());
  state.from = from_->Parts();
  state.to = to_->Parts();
  state.root = root_->currentText();
  state.localAgentStatus = localAgentStatus_;
  state.schemeCount = static_cast<int>(schemes_.Rows().size());
  state.onServer = onServer_->isChecked();
  state.serverName = serverName_->text();
  state.serverFolder = serverFolder_->text();
  return state;
}

// On the PowerSettings page the Next button is labelled Finish.
void WizardForm::updateButtons() {
  const WizardState now = state();
  back_->setEnabled(BackEnabled(now));
  next_->setEnabled(NextEnabled(now));
  next_->setText(now.page == WizardPage::PowerSettings ? tr("Finish") : tr("&Next"));
}

// Every page change goes through here, so the buttons always match the new page.
void WizardForm::showPage(WizardPage page) {
  pages_->setCurrentIndex(static_cast<int>(page));
  updateButtons();
}

// On the install page the agent status is queried again before the rules judge it, so an agent
// installed or started outside the wizard counts. A non-empty message means the move was refused:
// the page stays and the named control takes focus.
void WizardForm::next() {
  WizardState now = state();
  if (now.page == WizardPage::LocalInstall) {
    refreshAgentState();
    now.localAgentStatus = localAgentStatus_;
  }
  const WizardMove move = NextMove(now);
  if (!move.message.isEmpty()) {
    prompts_.Information(move.message);
    focus(move.focus);
  } else if (move.finish) {
    finish();
  } else {
    if (move.refreshAgent) {
      refreshAgentState();
    }
    showPage(move.page);
  }
}

// Going back never shows a message; the move may only ask for a fresh agent status before the page
// changes.
void WizardForm::back() {
  const WizardMove move = BackMove(state());
  if (move.refreshAgent) {
    refreshAgentState();
  }
  showPage(move.page);
}

// Moves focus to the control a refusal message points at; any other focus value leaves focus where
// it is.
void WizardForm::focus(WizardFocus focus) {
  if (focus == WizardFocus::From) {
    from_->setFocus();
  } else if (focus == WizardFocus::Root) {
    root_->setFocus();
  } else if (focus == WizardFocus::Server) {
    serverName_->setFocus();
  } else if (focus == WizardFocus::ServerFolder) {
    serverFolder_->setFocus();
  }
}

// Queries the service with a wait cursor, because the query can take a while.
void WizardForm::refreshAgentState() {
  WaitCursor wait;
  localAgentStatus_ = localAgent_.QueryServiceStatus();
  agentState_->setText(agentStateText(localAgentStatus_));
}

// The inner scope ends the wait cursor before refreshAgentState, which sets its own.
void WizardForm::install() {
  {
    WaitCursor wait;
    localAgent_.InstallLocalAgent(prompts_);
  }
  refreshAgentState();
}

// Copies the wizard choices into settings_ and then writes the config file, the agent port and the
// database location, in that order; the short-circuit skips the rest after the first failure and
// keeps the wizard open. The stored port is port_ when networked and localPort_ otherwise. The IP
// range is written only with that method, so other methods keep the stored addresses.
void WizardForm::finish() {
  const WizardState now = state();
  settings_.autoInstall = false;
  settings_.networked = now.networked;
  settings_.commsPort = static_cast<quint16>(now.networked ? port_->value() : localPort_->value());
  settings_.domainName = now.root;
  settings_.checkFrequency = checkFrequency_->value();
  settings_.networkScanStyle = static_cast<int>(now.method);
  if (now.method == SearchMethod::IPRange) {
    settings_.ipStart = DottedText(now.from);
    settings_.ipEnd = DottedText(now.to);
  }
  // Nothing is deleted unless the choices were kept; the user may then retry or quit.
  if (!settings_.SaveSettings(manager_.Config().ConfigFile()) ||
      !settings_.SaveAgentPort(manager_.Config().AgentSettingsFile()) ||
      (now.networked && !saveDatabase())) {
    // The dialog stays open, so the user can retry Finish or cancel.
    prompts_.Error(tr("The settings could not be written to the folder %1")
                       .arg(manager_.Environment().dataFolder));
    return;
  }
  QString error;
  if (!schemes_.Commit(error)) {
    // The caller still has to reconcile the schemes deleted before the failure.
    prompts_.Error(error);
  }
  // A failed scheme commit still finishes, so callers see Finished together with the scheme change
  // records.
  finished_ = true;
  dialog_.accept();
}

// Without a loaded config file the question warns that quitting ends the program.
bool WizardForm::ConfirmQuit() {
  return prompts_.Confirm(
      loadedFromFile_
          ? tr("Are you sure you want to close the wizard?")
          : tr("You have never configured Dozewell before.  Quitting the wizard") +
                QLatin1Char('\n') + tr("will end the program.  Are you sure you want to quit?"));
}

// Rebuilds every item from schemes_; the default selectedRow of -1 gives a null item, so nothing
// is selected. Scheme count feeds the rules, so the buttons are updated as well.
void WizardForm::fillSchemeList(int selectedRow) {
  schemeList_->clear();
  const QIcon icon(QString::fromLatin1(kProductPicture));
  for (const SchemeRow& row : schemes_.Rows()) {
    auto* item = new QTreeWidgetItem(schemeList_, {row.name, row.description});
    item->setIcon(0, icon);
    item->setToolTip(1, row.description);
  }
  if (QTreeWidgetItem* item = schemeList_->topLevelItem(selectedRow)) {
    schemeList_->setCurrentItem(item);
    schemeList_->scrollToItem(item);
    schemeList_->setFocus();
  }
  // Set here directly, since the items were rebuilt and the selection handler may not have run for
  // the new selection.
  editScheme_->setEnabled(schemeList_->selectedItems().size() == 1);
  deleteScheme_->setEnabled(!schemeList_->selectedItems().isEmpty());
  updateButtons();
}

// Returns top-level indexes in the order selectedItems gives them, which may not be sorted.
std::vector<int> WizardForm::selectedRows() const {
  std::vector<int> rows;
  for (QTreeWidgetItem* item : schemeList_->selectedItems()) {
    rows.push_back(schemeList_->indexOfTopLevelItem(item));
  }
  return rows;
}

// A missing result means the edit dialog was cancelled; a refusal from Add is shown and nothing
// changes. On success the list is rebuilt and the new scheme, found by name and description, is
// selected.
void WizardForm::addScheme() {
  std::unique_ptr<TPowerScheme> working = schemes_.NewWorkingScheme();
  const auto texts = services_.EditScheme(&dialog_, *working);
  if (!texts) {
    return;
  }
  if (auto refusal = schemes_.Add(*working, *texts)) {
    prompts_.Information(*refusal);
    return;
  }
  fillSchemeList(schemes_.RowOf(texts->name, texts->description));
}

// Reached from the Edit button and by double-click, so a double-click with several rows selected
// does nothing.
void WizardForm::editScheme() {
  const std::vector<int> rows = selectedRows();
  if (rows.size() != 1) {
    return;
  }
  // A null working copy leaves the list untouched.
  std::unique_ptr<TPowerScheme> working = schemes_.WorkingCopy(rows.front());
  if (!working) {
    return;
  }
  const auto texts = services_.EditScheme(&dialog_, *working);
  if (!texts) {
    return;
  }
  if (auto refusal = schemes_.Edit(rows.front(), *working, *texts)) {
    prompts_.Information(*refusal);
    return;
  }
  fillSchemeList(schemes_.RowOf(texts->name, texts->description));
}

// Gathers id and name for each selected row for the confirmation; after a yes, the rows are
// deleted and the list is rebuilt with no selection.
void WizardForm::deleteSchemes() {
  const std::vector<int> rows = selectedRows();
  std::vector<SchemeToDelete> chosen;
  for (const int row : rows) {
    // at() throws if a row index is out of range instead of reading past the end.
    const SchemeRow& scheme = schemes_.Rows().at(static_cast<std::size_t>(row));
    chosen.push_back({scheme.id, scheme.name});
  }
  if (!ConfirmDeleteSchemes(manager_.Registry(), prompts_, chosen)) {
    return;
  }
  schemes_.Delete(rows);
  fillSchemeList();
}

// Pictures are registered before WizardForm builds icons from kProductPicture.
TWizardForm::TWizardForm(TMPManager& manager, WizardServices& services, UserPrompts* prompts,
                         QWidget* parent)
    : QDialog(parent) {
  initPictures();
  form_ = std::make_unique<WizardForm>(*this, manager, services, prompts);
}

TWizardForm::~TWizardForm() = default;

// Finished only when finish wrote the settings; any other close counts as Cancelled.
TWizardForm::Outcome TWizardForm::Result() const {
  return form_->finished_ ? Outcome::Finished : Outcome::Cancelled;
}

bool TWizardForm::SettingsWereLoaded() const {
  return form_->loadedFromFile_;
}

// These queries forward to schemes_, so after the dialog closes the caller can reconcile the PCs
// that use deleted or changed schemes.
bool TWizardForm::SchemeDeleted(qint32 schemeID) const {
  return form_->schemes_.Deleted(schemeID);
}

bool TWizardForm::SchemeChanged(qint32 schemeID) const {
  return form_->schemes_.Changed(schemeID);
}

bool TWizardForm::SchemesDeleted() const {
  return form_->schemes_.AnyDeleted();
}

bool TWizardForm::SchemesChanged() const {
  return form_->schemes_.AnyChanged();
}

const std::set<qint32>& TWizardForm::DeletedIDs() const {
  return form_->schemes_.DeletedIDs();
}

const std::set<qint32>& TWizardForm::ChangedIDs() const {
  return form_->schemes_.ChangedIDs();
}

// Cancel, Escape and the window's close button all lead here, and the dialog closes only after the
// user confirms.
void TWizardForm::reject() {
  if (form_->ConfirmQuit()) {
    QDialog::reject();
  }
}

// The base class runs first so the dialog is on screen, then Prepare does its one-time loading.
void TWizardForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  form_->Prepare();
}

}  // namespace dw::ui
