#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "management/agentclient/RemotePCInfo.h"
#include "reports/Savings.h"
#include "store/ConsoleSettings.h"
#include "store/ReportQueries.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace dw {

class TComputer;
class TMPManager;
class UserPrompts;

}  // namespace dw

namespace dw::ui {

class TPCHistoryForm;
class TScheduleJobForm;
class TSelectSchemeForm;

// The state of the local agent service as the single-PC page shows it.
[[nodiscard]] QString LocalAgentStateText(int agentStatus);

// The "Single PC" page: the console's own PC, its agent (install, start, remove), its scheme for
// today, what it has saved, and its history. The main window of single-PC mode holds it in a
// window of fixed size kWindowSize and calls Refresh on entering the mode, after its wizard and
// scheme editor, and (through PowerResumed) after the PC resumes.
class TSinglePCPage : public QWidget {
  Q_OBJECT

 public:
  // The fixed size of the single-PC window.
  static constexpr QSize kWindowSize{781, 520};

  // What the page asks of the main window; each may be left empty.
  struct Hooks {
    // The main window's PCFound for a PC found by name (with an empty address).
    std::function<void(const QString& name)> pcFound;
    // The main window's EditPowerSchemesAction, which refreshes the page afterwards; without it
    // the page opens the scheme editor itself.
    std::function<void()> editPowerSchemes;
    // The conversion rates dialog; true when it closed with OK.
    std::function<bool()> editConversionRates;
  };
  // The modal dialogs the page opens; tests answer them without a modal loop.
  struct Dialogs {
    std::function<bool(TSelectSchemeForm&)> selectScheme;
    std::function<bool(TScheduleJobForm&)> scheduleDefrag;
    std::function<void(TPCHistoryForm&)> history;
  };

  TSinglePCPage(TMPManager& manager, UserPrompts& prompts, QWidget* parent = nullptr);

  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }
  void SetDialogs(Dialogs dialogs);

  // The local computer's record, found by this PC's name or made through PCFound.
  TComputer* EnsureLocalComputer();
  [[nodiscard]] QString LocalComputerName() const;
  // Reads the conversion rates from defaults.ini again and redraws the statistics.
  void ReloadConversionRates();

  [[nodiscard]] int AgentStatus() const { return agentStatus_; }
  [[nodiscard]] QString AgentStateText() const;
  [[nodiscard]] QString AgentButtonText() const;
  [[nodiscard]] QString CurrentSchemeText() const;
  // A statistics cell: row 0 time, 1 cost, 2 carbon; column 0 caption, 1 total, 2 power tasks.
  [[nodiscard]] QString StatisticsText(int row, int column) const;
  [[nodiscard]] QGroupBox* DefragBox() const { return defragBox_; }

 public slots:
  // Shows the agent's state at once and asks for a check of the PC, whose end shows it again.
  void Refresh();
  // The manager's records changed (a job of the local PC may have ended).
  void ComputersChanged();
  // Refreshes about a second after a resume, once the PC's services are back.
  void PowerResumed();
  void Install();
  void Uninstall();
  void Create();
  void Change();
  void Rates();
  void History();
  void ConfigureDefrag();

 private:
  [[nodiscard]] int queryAgentStatus();
  [[nodiscard]] bool agentRunning();
  void markInstalled(bool installed);
  void fillStatistics();
  // The scheme for today and the savings of the local PC, as stored now.
  void showLocal();
  [[nodiscard]] std::unique_ptr<TRemotePCInfo> localPC() const;

  TMPManager& manager_;
  UserPrompts& prompts_;
  Hooks hooks_;
  Dialogs dialogs_;
  ConversionRates rates_;
  SinglePCSavings saved_;
  TComputer* local_ = nullptr;
  bool checking_ = false;  // a check of the local PC was asked for and has not ended
  int agentStatus_ = kAgentUnknown;
  QLabel* agentState_;
  QLabel* noAgent_ = nullptr;
  QPushButton* agentButton_;
  QLabel* currentScheme_;
  QTableWidget* statistics_;
  QGroupBox* defragBox_;
};

}  // namespace dw::ui
