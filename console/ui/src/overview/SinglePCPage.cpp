/*
 * Runs the console page for the PC it runs on. The page shows the state of the local agent with an
 * install or uninstall button, today's power scheme with create and change, a savings table, and a
 * defragmentation box that starts hidden. Refresh is the central step: it queries the agent
 * service, makes sure the registry has a record for the local PC (cached in local_), queues a
 * check when the agent runs, and calls showLocal, which reads the scheme and savings from the
 * store into the widgets. The button handlers change the local record, save it and call Refresh.
 * Dialogs and hooks are replaceable callbacks, and SetDialogs fills in modal defaults.
 */
#include "ui/overview/SinglePCPage.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <mutex>

#include "main/WaitCursor.h"
#include "management/manager/UserPrompts.h"
#include "management/manager/WorkManager.h"
#include "reports/DurationText.h"
#include "shared/uPCJobs.h"
#include "store/ReportQueries.h"
#include "ui/history/PCHistoryWindow.h"
#include "ui/schemes/SchemeEditorWindow.h"
#include "ui/schemes/SelectSchemeDialog.h"

namespace dw::ui {

namespace {

// PowerResumed waits this many milliseconds before calling Refresh.
constexpr int kResumeDelayMs = 1000;

// Row order in the statistics table. fillStatistics picks the number format by row.
enum StatisticsRow { kTimeRow = 0, kCostRow = 1, kCarbonRow = 2 };

// Sets the out-parameter to the group's new vertical layout so the caller can add rows below the
// intro text. Empty text adds no label.
QGroupBox* box(const QString& title, const QString& text, QWidget* parent, QVBoxLayout*& layout) {
  auto* group = new QGroupBox(title, parent);
  layout = new QVBoxLayout(group);
  if (!text.isEmpty()) {
    auto* label = new QLabel(text, group);
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  return group;
}

}  // namespace

// Any status not listed, including kAgentUnknown, reads "Unknown". It uses the page's translation
// context so it shares the page's strings.
QString LocalAgentStateText(int agentStatus) {
  switch (agentStatus) {
    case kAgentNotInstalled:
      return QApplication::translate("TSinglePCPage", "Uninstalled");
    case kAgentStopped:
      return QApplication::translate("TSinglePCPage", "Installed");
    case kAgentRunning:
      return QApplication::translate("TSinglePCPage", "Started");
    case kAgentStarting:
      return QApplication::translate("TSinglePCPage", "Starting");
    default:
      return QApplication::translate("TSinglePCPage", "Unknown");
  }
}

TSinglePCPage::TSinglePCPage(TMPManager& manager, UserPrompts& prompts, QWidget* parent)
    : QWidget(parent), manager_(manager), prompts_(prompts) {
  // Installs the default modal dialog callbacks before anything can use them.
  SetDialogs({});
  auto* layout = new QVBoxLayout(this);

  // Each box call points inner at the layout of the newest group, so the rows added after each
  // call land in that group.
  QVBoxLayout* inner = nullptr;
  QGroupBox* information =
      box(tr("Information"), tr("Dozewell manages your power settings through a management agent."),
          this, inner);
  auto* agentRow = new QHBoxLayout;
  agentRow->addWidget(new QLabel(tr("Dozewell Agent Status: "), information));
  // Shows the state for an unknown status until the first Refresh.
  agentState_ = new QLabel(LocalAgentStateText(kAgentUnknown), information);
  agentState_->setStyleSheet(QStringLiteral("font-weight: bold"));
  agentRow->addWidget(agentState_);
  agentRow->addStretch();
  agentButton_ = new QPushButton(tr("Install"), information);
  agentRow->addWidget(agentButton_);
  inner->addLayout(agentRow);
  noAgent_ = new QLabel(NoLocalAgentText(), information);
  noAgent_->setWordWrap(true);
  noAgent_->hide();
  inner->addWidget(noAgent_);
  layout->addWidget(information);

  QGroupBox* schemes = box(
      tr("Power Schemes"),
      tr("As well as having complete control over the power settings of your PC, with Dozewell you "
         "can configure advanced Power scheme settings and even configure power tasks.") +
          QStringLiteral("\n\n") +
          tr("There are some applications and device drivers that do not correctly handle power "
             "management settings and can stop PCs from automatically going into standby when it "
             "is perfectly safe for the PC to do so.  Configure power tasks to ensure your PC "
             "still switches off when you want it to."),
      this, inner);
  auto* schemeRow = new QHBoxLayout;
  schemeRow->addWidget(new QLabel(tr("Current Scheme:"), schemes));
  currentScheme_ = new QLabel(tr("None"), schemes);
  currentScheme_->setStyleSheet(QStringLiteral("font-weight: bold"));
  schemeRow->addWidget(currentScheme_);
  schemeRow->addStretch();
  auto* create = new QPushButton(tr("Create"), schemes);
  auto* change = new QPushButton(tr("Change"), schemes);
  schemeRow->addWidget(create);
  schemeRow->addWidget(change);
  inner->addLayout(schemeRow);
  layout->addWidget(schemes);

  QGroupBox* savings = box(tr("Savings"), tr("Since you installed Dozewell..."), this, inner);
  auto* savingsRow = new QHBoxLayout;
  // Rows follow StatisticsRow. Columns hold the caption, the total saved and the amount saved
  // through power tasks.
  statistics_ = new QTableWidget(3, 3, savings);
  statistics_->setHorizontalHeaderLabels(
      {tr("Statistics"), tr("Total saved"), tr("Total saved via Power Tasks")});
  statistics_->verticalHeader()->hide();
  statistics_->setShowGrid(true);
  statistics_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  statistics_->setSelectionMode(QAbstractItemView::NoSelection);
  statistics_->setFocusPolicy(Qt::NoFocus);
  statistics_->setColumnWidth(0, 143);
  statistics_->setColumnWidth(1, 190);
  statistics_->setColumnWidth(2, 200);
  statistics_->horizontalHeader()->setStretchLastSection(true);
  // The captions are never cut short.
  statistics_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  statistics_->verticalHeader()->setDefaultSectionSize(statistics_->fontMetrics().height() + 8);
  // The height fits the header plus exactly three rows, each the font height plus 8, plus 4
  // pixels. With a 16-pixel font that is the header plus 72 plus 4, so no scroll bar appears.
  statistics_->setFixedHeight(statistics_->horizontalHeader()->sizeHint().height() +
                              3 * statistics_->verticalHeader()->defaultSectionSize() + 4);
  savingsRow->addWidget(statistics_, 1);
  auto* savingsButtons = new QVBoxLayout;
  auto* rates = new QPushButton(tr("Rates"), savings);
  auto* history = new QPushButton(tr("History"), savings);
  savingsButtons->addWidget(rates);
  savingsButtons->addWidget(history);
  savingsButtons->addStretch();
  savingsRow->addLayout(savingsButtons);
  inner->addLayout(savingsRow);
  layout->addWidget(savings);

  defragBox_ = box(
      tr("Defragmentation"),
      tr("Regularly defragmenting your hard drives can greatly increase efficiency and speed of "
         "access.") +
          QLatin1Char(' ') +
          tr("The Windows defragmentation software can take a very long time to fully defragment "
             "large hard drives.  To allow the maximum defragmentation time, Dozewell can "
             "configure defrag to run as a background task when the PC is started rather than "
             "running before a shutdown."),
      this, inner);
  auto* configure = new QPushButton(tr("Configure"), defragBox_);
  inner->addWidget(configure, 0, Qt::AlignRight);
  layout->addWidget(defragBox_);
  // The main window shows it when defragmentation is offered.
  defragBox_->hide();
  layout->addStretch();

  connect(agentButton_, &QPushButton::clicked, this,
          [this] { agentStatus_ == kAgentRunning ? Uninstall() : Install(); });
  connect(create, &QPushButton::clicked, this, &TSinglePCPage::Create);
  connect(change, &QPushButton::clicked, this, &TSinglePCPage::Change);
  connect(rates, &QPushButton::clicked, this, &TSinglePCPage::Rates);
  connect(history, &QPushButton::clicked, this, &TSinglePCPage::History);
  connect(configure, &QPushButton::clicked, this, &TSinglePCPage::ConfigureDefrag);
  // Both a change to the list and a change to one computer go to the same handler, which only acts
  // while a check is pending.
  connect(&manager_, &TMPManager::ComputersChanged, this, &TSinglePCPage::ComputersChanged);
  connect(&manager_, &TMPManager::ComputerChanged, this, &TSinglePCPage::ComputersChanged);

  rates_ = ReadConversionRates(manager_.Environment().dataFolder);
  // Filled at once so the cells exist before the first Refresh. StatisticsText returns an empty
  // string for any cell that was never set.
  fillStatistics();
}

void TSinglePCPage::SetDialogs(Dialogs dialogs) {
  // Callbacks left empty get defaults, so callers can replace some dialogs and keep the rest. The
  // defaults run each form modally and count only Accepted as yes.
  dialogs_ = std::move(dialogs);
  if (!dialogs_.selectScheme) {
    dialogs_.selectScheme = [](TSelectSchemeForm& form) {
      return form.exec() == QDialog::Accepted;
    };
  }
  if (!dialogs_.scheduleDefrag) {
    dialogs_.scheduleDefrag = [](TScheduleJobForm& form) {
      return form.exec() == QDialog::Accepted;
    };
  }
  if (!dialogs_.history) {
    dialogs_.history = [](TPCHistoryForm& form) { form.exec(); };
  }
}

QString TSinglePCPage::LocalComputerName() const {
  Network& network = manager_.Environment().host->network();
  const std::string dns = network.dnsHostName();
  // The DNS host name is preferred, and the plain computer name is used only when it is empty.
  return QString::fromStdString(dns.empty() ? network.computerName() : dns);
}

std::unique_ptr<TRemotePCInfo> TSinglePCPage::localPC() const {
  // Built anew on each call with the current agent link setting. The target gets a two-backslash
  // prefix, as in "\\host".
  auto info =
      std::make_unique<TRemotePCInfo>(manager_.Environment(), manager_.Config().AgentLinkNow());
  info->SetTargetName(QStringLiteral("\\\\") + LocalComputerName());
  return info;
}

TComputer* TSinglePCPage::EnsureLocalComputer() {
  // Once found, the record is cached and never looked up again. A failed registration leaves
  // local_ null, so the next call tries again.
  if (local_ != nullptr) {
    return local_;
  }
  const QString name = LocalComputerName();
  local_ = manager_.Registry().FindComputer(name);
  if (local_ == nullptr) {
    if (hooks_.pcFound) {
      hooks_.pcFound(name);
    } else {
      (void)manager_.Registry().FoundComputer(name, QString());
    }
    local_ = manager_.Registry().FindComputer(name);
  }
  return local_;
}

int TSinglePCPage::queryAgentStatus() {
  WaitCursor wait;
  // The result is kept in agentStatus_, which AgentButtonText and the agent button's handler read.
  agentStatus_ = localPC()->QueryServiceStatus();
  return agentStatus_;
}

bool TSinglePCPage::agentRunning() {
  // Anything other than running, including starting, counts as not running and shows an error.
  if (queryAgentStatus() == kAgentRunning) {
    return true;
  }
  prompts_.Error(tr("The Dozewell Agent is not running"));
  return false;
}

void TSinglePCPage::Refresh() {
  // A console on a PC without Windows services has no agent of its own to ask or install.
  const bool agentHost = manager_.Environment().serviceManagerRefusal.isEmpty();
  // Without a local agent host the query is skipped, so agentStatus_ keeps its earlier value. The
  // button that depends on it is hidden.
  const int status = agentHost ? queryAgentStatus() : kAgentUnknown;
  agentState_->setText(agentHost ? LocalAgentStateText(status) : tr("None"));
  agentButton_->setText(AgentButtonText());
  agentButton_->setVisible(agentHost);
  noAgent_->setVisible(!agentHost);
  TComputer* local = EnsureLocalComputer();
  // The check runs on a worker; its end shows the page again.
  checking_ = local != nullptr && status == kAgentRunning && manager_.Checks().QueueCheck(local);
  // The stored data is shown straight away. If a check was queued, ComputersChanged shows it again
  // once the check is done.
  showLocal();
}

void TSinglePCPage::ComputersChanged() {
  // Re-reads only once per queued check, when the local record is no longer busy. Clearing
  // checking_ makes later change signals do nothing.
  if (checking_ && local_ != nullptr && !local_->isBusy()) {
    checking_ = false;
    showLocal();
  }
}

void TSinglePCPage::showLocal() {
  QString scheme = tr("None");
  if (local_ != nullptr) {
    manager_.Catalogue().ReadSchemes([&](const TPowerSchemes& schemes) {
      // The scheme shown is the one scheduled for today. If the ID is not in the catalogue, the
      // text stays "None".
      if (const TPowerScheme* today = schemes.FindByID(local_->ScheduleForToday())) {
        scheme = QString::fromStdString(today->Name());
      }
    });
  }
  currentScheme_->setText(scheme);
  saved_ = {};
  if (local_ != nullptr) {
    WaitCursor wait;
    TSinglePCQuery query(local_->connection());
    if (!query.Run(local_->ID(), saved_)) {
      // Cleared again on failure, so a failed query leaves no figures from an earlier run.
      saved_ = {};
    }
  }
  fillStatistics();
}

void TSinglePCPage::PowerResumed() {
  // The Refresh is delayed by kResumeDelayMs and is not run at once.
  QTimer::singleShot(kResumeDelayMs, this, &TSinglePCPage::Refresh);
}

void TSinglePCPage::ReloadConversionRates() {
  rates_ = ReadConversionRates(manager_.Environment().dataFolder);
  fillStatistics();
}

void TSinglePCPage::fillStatistics() {
  const std::array<QString, 3> captions{tr("Time saved"), tr("Cost saved"),
                                        tr("Carbon emissions reduced")};
  // Both columns are counts of days saved, read from saved_.total and saved_.powerTasks.
  const std::array<double, 2> durations{saved_.total, saved_.powerTasks};
  for (int row = 0; row < 3; ++row) {
    statistics_->setItem(row, 0, new QTableWidgetItem(captions[static_cast<std::size_t>(row)]));
    for (int column = 1; column <= 2; ++column) {
      const double days = durations[static_cast<std::size_t>(column - 1)];
      const SavingsFigures figures = SavingsOf(days, rates_);
      // A zero count shows "None" in every row. Otherwise the time row formats the days directly,
      // while the cost and carbon rows use the figures SavingsOf derives from the days and the
      // current rates.
      const QString text = days == 0         ? tr("None")
                           : row == kTimeRow ? DurationText(days, 0, false)
                           : row == kCostRow ? CostText(figures.cost, rates_.currency)
                                             : CarbonText(figures.co2Kg);
      // Each call sets new items, replacing the cells filled before.
      statistics_->setItem(row, column, new QTableWidgetItem(text));
    }
  }
}

QString TSinglePCPage::AgentStateText() const {
  return agentState_->text();
}

QString TSinglePCPage::AgentButtonText() const {
  return agentStatus_ == kAgentRunning ? tr("Uninstall") : tr("Install");
}

QString TSinglePCPage::CurrentSchemeText() const {
  return currentScheme_->text();
}

QString TSinglePCPage::StatisticsText(int row, int column) const {
  const QTableWidgetItem* item = statistics_->item(row, column);
  return item ? item->text() : QString();
}

void TSinglePCPage::markInstalled(bool installed) {
  // The flag is only recorded when a local record exists. A failed save is reported but does not
  // undo the in-memory change.
  TComputer* local = EnsureLocalComputer();
  if (local != nullptr) {
    local->SetIsInstalled(installed);
    if (!local->Save()) {
      prompts_.Error(local->LastError());
    }
  }
}

void TSinglePCPage::Install() {
  // Runs first so the registry has a record for markInstalled to update.
  EnsureLocalComputer();
  localPC()->InstallLocalAgent(prompts_);
  const int status = queryAgentStatus();
  // A starting agent counts as installed as well as a running one.
  if (status == kAgentRunning || status == kAgentStarting) {
    markInstalled(true);
  }
  Refresh();
}

void TSinglePCPage::Uninstall() {
  EnsureLocalComputer();
  localPC()->UninstallLocalAgent(prompts_);
  // Only a status that is exactly "not installed" marks the record as uninstalled.
  if (queryAgentStatus() == kAgentNotInstalled) {
    markInstalled(false);
  }
  Refresh();
}

void TSinglePCPage::Create() {
  EnsureLocalComputer();
  // With a hook, the built-in editor and the Refresh after it are both skipped.
  if (hooks_.editPowerSchemes) {
    hooks_.editPowerSchemes();
    return;
  }
  TPowerSchemesEditor editor(manager_, prompts_, this);
  editor.exec();
  Refresh();
}

void TSinglePCPage::Change() {
  if (!agentRunning()) {
    return;
  }
  TComputer* local = EnsureLocalComputer();
  if (local == nullptr) {
    return;
  }
  TSelectSchemeForm::Week week;
  // Days 1 to 7 map to entries 0 to 6 of the week.
  for (int day = 1; day <= 7; ++day) {
    week[static_cast<std::size_t>(day - 1)] = local->DayScheme(day);
  }
  std::unique_ptr<TSelectSchemeForm> form;
  manager_.Catalogue().ReadSchemes([&](const TPowerSchemes& schemes) {
    // The form is built inside the catalogue read, while the schemes passed in are available.
    form = std::make_unique<TSelectSchemeForm>(schemes, this);
  });
  form->Preset(week);
  if (!dialogs_.selectScheme(*form)) {
    return;
  }
  // Checked only after the dialog closes. The page is refreshed before the message, so it shows
  // the current agent state.
  if (!local->IsInstalled()) {
    Refresh();
    prompts_.Information(tr("Install the client first"));
    return;
  }
  const TSelectSchemeForm::Week chosen = form->Results();
  for (int day = 1; day <= 7; ++day) {
    local->SetDayScheme(day, chosen[static_cast<std::size_t>(day - 1)]);
  }
  if (!local->Save()) {
    prompts_.Error(local->LastError());
  }
  Refresh();
  // The note comes after saving and refreshing, so the choice is already stored when it appears.
  if (form->NoScheme()) {
    prompts_.Information(tr("The existing Power Scheme on the selected PCs will be maintained."));
  }
}

void TSinglePCPage::Rates() {
  // Without a hook, the button does nothing. Rates are reloaded only when the hook reports true.
  if (hooks_.editConversionRates && hooks_.editConversionRates()) {
    ReloadConversionRates();
  }
}

void TSinglePCPage::History() {
  TComputer* local = EnsureLocalComputer();
  TPCHistoryForm form(manager_.Environment().dataFolder + QString::fromLatin1(kScreensFile), this);
  // local may be null here, because EnsureLocalComputer can fail.
  form.SetComputer(local);
  form.SetSinglePC(true);
  dialogs_.history(form);
}

void TSinglePCPage::ConfigureDefrag() {
  if (!agentRunning()) {
    return;
  }
  TComputer* local = EnsureLocalComputer();
  if (local == nullptr) {
    return;
  }
  TScheduleJobForm form(this);
  // The dialog opens on the current frequency of the local defrag job.
  form.Preset(local->Jobs().at(kJobDefrag).Frequency());
  if (!dialogs_.scheduleDefrag(form)) {
    return;
  }
  // The chosen frequency is stored narrowed to std::uint8_t.
  local->SetJobFrequency(kJobDefrag, static_cast<std::uint8_t>(form.Frequency()));
  if (!local->Save()) {
    prompts_.Error(local->LastError());
  }
  Refresh();
}

}  // namespace dw::ui
