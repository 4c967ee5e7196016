/*
 * Supplies the main window with the dialogs it opens, as a ConsoleWindows set of callbacks filled
 * by MakeConsoleWindows. Most callbacks build their dialog on the stack, run it modally and return
 * what the window needs: scheme changes, a week of chosen schemes, or whether rates were accepted.
 * The callbacks that need the platform capture the Host by reference, so the Host must outlive the
 * returned set. The single-PC callbacks share one guarded pointer, so refreshing and reloading
 * rates reach the page made most recently, and do nothing before one exists or after it is
 * destroyed.
 */
#include "ui/main/ConsoleWindowSet.h"

#include <QPointer>
#include <atomic>
#include <memory>
#include <mutex>

#include "management/directory/DirectoryBrowser.h"
#include "management/discovery/NetworkScan.h"
#include "management/manager/WorkManager.h"
#include "platform/Host.h"
#include "ui/history/PCHistoryWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/main/WindowPrompts.h"
#include "ui/overview/OverviewPage.h"
#include "ui/overview/ScanProgressWindow.h"
#include "ui/overview/SinglePCPage.h"
#include "ui/reports/ReportPreview.h"
#include "ui/reports/ReportWindows.h"
#include "ui/schemes/SchemeEditorWindow.h"
#include "ui/schemes/SchemeSettingsDialog.h"
#include "ui/schemes/SelectSchemeDialog.h"
#include "ui/settings/ConversionRatesDialog.h"
#include "ui/settings/HolidaysDialog.h"
#include "ui/wizard/DirectoryBrowserDialog.h"
#include "ui/wizard/WizardWindow.h"

namespace dw::ui {
namespace {

// The console's directory, bound with the console's domain password; one that gives nothing when
// neither the network nor the settings name a server.
std::unique_ptr<TADDirectory> OpenDirectory(Host& host, TMPManager& manager) {
  const TRODavoSettings& settings = manager.Config().Settings();
  const auto server = ConsoleDirectoryServer(host.network().directoryServer(), settings.domainName,
                                             settings.domainLogin);
  // The caller always gets an object it can dereference, even when no server is named.
  if (!server) {
    return std::make_unique<TADDirectory>();
  }
  return ConsoleDirectory(server, settings.domainPassword);
}

void FindPCs(Host& host, QWidget* parent, TMPManager& manager, const PCFoundCallback& pcFound) {
  NetScanSettings settings = NetScanSettingsOf(manager.Config().Settings());
  // Only scan style 0 opens the domain directory; any other style gets the empty one, so the
  // domain credentials are not used.
  const std::unique_ptr<TADDirectory> directory =
      settings.style == 0 ? OpenDirectory(host, manager) : std::make_unique<TADDirectory>();
  std::atomic<bool> stopScan{false};
  TNetScanProgressForm form({&host.network(), directory.get(), settings, &stopScan}, pcFound,
                            parent);
  // exec blocks until the progress window closes, so the stop flag and directory on this frame
  // live as long as the form does.
  form.exec();
}

SchemeChanges EditSchemes(QWidget* parent, TMPManager& manager) {
  MessageBoxPrompts prompts(parent);
  TPowerSchemesEditor editor(manager, prompts, parent);
  // Cancelled after an OK that failed part way, it still tells what reached the database.
  (void)editor.exec();
  return editor.Changes();
}

std::optional<DaySchemeChoice> SelectSchemes(QWidget* parent, TMPManager& manager,
                                             const std::array<qint32, 7>& preset) {
  std::unique_ptr<TSelectSchemeForm> form;
  // The list is copied into the dialog.
  manager.Catalogue().ReadSchemes([&](const TPowerSchemes& schemes) {
    // The dialog is built inside the callback and used once ReadSchemes returns, so this needs the
    // callback to have run by then.
    form = std::make_unique<TSelectSchemeForm>(schemes, parent);
  });
  form->Preset(preset);
  if (form->exec() != QDialog::Accepted) {
    // A rejected dialog yields nullopt, and the caller then changes nothing.
    return std::nullopt;
  }
  return DaySchemeChoice{form->Results(), form->NoScheme()};
}

void ShowHistory(QWidget* parent, TMPManager& manager, TComputer& computer) {
  TPCHistoryForm form(manager.Environment().dataFolder + QString::fromLatin1(kScreensFile), parent);
  form.SetComputer(&computer);
  form.exec();
}

void ShowReport(QWidget* parent, TMPManager& manager, ReportKind kind) {
  std::unique_ptr<TReportForm> form;
  switch (kind) {
    case ReportKind::HoursSaved:
    case ReportKind::HoursSavedViaTasks: {
      auto hours = std::make_unique<THoursReportForm>(parent);
      // Mode 0 is plain hours saved; mode 1 is hours saved via power tasks.
      hours->SetMode(kind == ReportKind::HoursSaved ? 0 : 1);
      form = std::move(hours);
      break;
    }
    case ReportKind::CostSaved:
    case ReportKind::CostSavedViaTasks:
    case ReportKind::CarbonSaved:
    case ReportKind::CarbonSavedViaTasks: {
      // The cost window's kinds follow the menu's order: 2 cost ... 5 carbon via power tasks.
      auto cost = std::make_unique<TCostReportForm>(parent);
      cost->SetKind(static_cast<int>(kind));
      form = std::move(cost);
      break;
    }
    case ReportKind::PCsSuspended:
      form = std::make_unique<TPCReportForm>(parent);
      break;
    case ReportKind::SchemesInUse:
      form = std::make_unique<TPCSchemesReportForm>(parent);
      break;
    case ReportKind::PCsAwake:
      form = std::make_unique<TAwakeReportForm>(parent);
      break;
  }
  // Each case above sets form before the manager is handed to it.
  form->SetManager(manager);
  form->exec();
}

bool ChangeConversionRates(QWidget* parent, TMPManager& manager) {
  TConversionRatesForm form(manager.Environment().dataFolder, parent);
  return form.exec() == QDialog::Accepted;
}

void EditHolidays(QWidget* parent, TMPManager& manager) {
  MessageBoxPrompts prompts(parent);
  THolidaysForm form(manager, prompts, parent);
  form.exec();
}

// The wizard's view of the rest of the console.
class ConsoleWizardServices : public WizardServices {
 public:
  ConsoleWizardServices(Host& host, TMPManager& manager) : host_(host), manager_(manager) {}

  // The network counts as present as soon as the host reports at least one local address.
  bool NetworkPresent() override { return !host_.network().localAddresses().empty(); }
  std::unique_ptr<QWidget> ShowNetworkCheck(QWidget* parent) override {
    // The check window is shown without blocking and handed to the caller, who owns it and decides
    // when it goes away.
    auto window = std::make_unique<TNetCheckProgressForm>(parent);
    window->show();
    return window;
  }
  QString DefaultNamingContext() override {
    // A fresh directory is opened on each call, so it uses the domain settings current at that
    // moment.
    return OpenDirectory(host_, manager_)->DefaultNamingContext();
  }
  std::optional<QString> BrowseDirectory(QWidget* parent, const QString& root) override {
    const std::unique_ptr<TADDirectory> directory = OpenDirectory(host_, manager_);
    TADBrowserForm browser(*directory, parent);
    browser.SetRootPath(root);
    if (browser.exec() != QDialog::Accepted) {
      return std::nullopt;
    }
    return browser.SelectedPath();
  }
  std::optional<SchemeNameAndDescription> EditScheme(QWidget* parent,
                                                     TPowerScheme& scheme) override {
    MessageBoxPrompts prompts(parent);
    TEditPowerSchemeForm form(prompts, parent);
    form.LoadScheme(scheme);
    if (form.exec() != QDialog::Accepted) {
      return std::nullopt;
    }
    return SchemeNameAndDescription{form.Name(), form.Description()};
  }

 private:
  Host& host_;
  TMPManager& manager_;
};

std::optional<SchemeChanges> RunWizard(Host& host, QWidget* parent, TMPManager& manager) {
  ConsoleWizardServices services(host, manager);
  MessageBoxPrompts prompts(parent);
  TWizardForm wizard(manager, services, &prompts, parent);
  wizard.exec();
  // Any outcome other than Finished, such as cancelling, reports no scheme changes at all.
  if (wizard.Result() != TWizardForm::Outcome::Finished) {
    return std::nullopt;
  }
  // The deleted and changed IDs are copied out, so they stay valid after the wizard is destroyed.
  return SchemeChanges{{wizard.DeletedIDs().begin(), wizard.DeletedIDs().end()},
                       {wizard.ChangedIDs().begin(), wizard.ChangedIDs().end()}};
}

}  // namespace

ConsoleWindows MakeConsoleWindows(Host& host) {
  ConsoleWindows windows;
  windows.editSchemes = EditSchemes;
  windows.selectSchemes = SelectSchemes;
  windows.pcHistory = ShowHistory;
  // findPCs and wizard capture host by reference; the other entries need no Host and are plain
  // functions.
  windows.findPCs = [&host](QWidget* parent, TMPManager& manager, const PCFoundCallback& found) {
    FindPCs(host, parent, manager, found);
  };
  windows.report = ShowReport;
  windows.conversionRates = ChangeConversionRates;
  windows.holidays = EditHolidays;
  windows.wizard = [&host](QWidget* parent, TMPManager& manager) {
    return RunWizard(host, parent, manager);
  };
  // page and pagePrompts are shared by the three single-PC lambdas. The QPointer becomes null when
  // the page is destroyed, which the refresh lambdas check before calling it.
  auto page = std::make_shared<QPointer<TSinglePCPage>>();
  auto pagePrompts = std::make_shared<MessageBoxPrompts>();
  windows.singlePCPage = [page, pagePrompts](QWidget* parent, TMPManager& manager) -> QWidget* {
    // A single prompts object serves every page made, and it is reparented to each new page's
    // parent.
    pagePrompts->setParent(parent);
    auto* made = new TSinglePCPage(manager, *pagePrompts, parent);
    // The find-PC and edit-scheme hooks are set only when the parent is the main window; with any
    // other parent they stay empty.
    auto* window = qobject_cast<TMainForm*>(parent);
    TSinglePCPage::Hooks hooks;
    if (window != nullptr) {
      hooks.pcFound = [window](const QString& name) { window->Overview().PCFound(name, {}); };
      hooks.editPowerSchemes = [window] { window->EditPowerSchemes(); };
    }
    // parent and manager are captured by reference, so both must outlive the page.
    hooks.editConversionRates = [parent, &manager] {
      return ChangeConversionRates(parent, manager);
    };
    made->SetHooks(std::move(hooks));
    *page = made;
    return made;
  };
  windows.refreshSinglePC = [page] {
    if (*page) {
      (*page)->Refresh();
    }
  };
  windows.singlePCRatesChanged = [page] {
    if (*page) {
      (*page)->ReloadConversionRates();
    }
  };
  return windows;
}

}  // namespace dw::ui
