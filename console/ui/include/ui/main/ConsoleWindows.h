#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <optional>

#include "management/schemes/SchemeChanges.h"

class QWidget;

namespace dw {

class TMPManager;
class TComputer;

namespace ui {

// The seven day-schemes chosen in the scheme selection dialog, Monday first; noScheme when the
// dialog's "No Scheme" choice was taken.
struct DaySchemeChoice {
  std::array<qint32, 7> days{-1, -1, -1, -1, -1, -1, -1};
  bool noScheme = false;
};

// The report windows the Reports menu opens, in the menu's order.
enum class ReportKind {
  HoursSaved,
  HoursSavedViaTasks,
  CostSaved,
  CostSavedViaTasks,
  CarbonSaved,
  CarbonSavedViaTasks,
  PCsSuspended,
  SchemesInUse,
  PCsAwake,
};

// What became of a PC that a discovery scan found: already listed, newly added, or the scan is to
// stop.
enum class PCFoundAnswer { Known, Added, StopScan };
// Called for each PC a discovery scan finds (name, IP address).
using PCFoundCallback = std::function<PCFoundAnswer(const QString& name, const QString& ipAddress)>;

// The windows that the main window opens but that live in their own files. The program assembles
// them in main.cpp; an empty one leaves its menu item and action disabled.
struct ConsoleWindows {
  // TPowerSchemesEditor, modal; what it deleted and changed.
  std::function<SchemeChanges(QWidget* parent, TMPManager& manager)> editSchemes;
  // TSelectSchemeForm, modal, preset with seven day-schemes; none when cancelled.
  std::function<std::optional<DaySchemeChoice>(QWidget* parent, TMPManager& manager,
                                               const std::array<qint32, 7>& preset)>
      selectSchemes;
  // TPCHistoryForm, modal, for one computer.
  std::function<void(QWidget* parent, TMPManager& manager, TComputer& computer)> pcHistory;
  // The discovery scan window, modal; it calls pcFound for every PC it finds.
  std::function<void(QWidget* parent, TMPManager& manager, const PCFoundCallback& pcFound)> findPCs;
  // One report window, modal.
  std::function<void(QWidget* parent, TMPManager& manager, ReportKind kind)> report;
  // TConversionRatesForm, modal; true when closed with OK.
  std::function<bool(QWidget* parent, TMPManager& manager)> conversionRates;
  // THolidaysForm, modal: the closed days and closed-day schemes.
  std::function<void(QWidget* parent, TMPManager& manager)> holidays;
  // The setup wizard, modal; none when cancelled, else the scheme changes it made.
  std::function<std::optional<SchemeChanges>(QWidget* parent, TMPManager& manager)> wizard;
  // The single-PC page, made once; refreshSinglePC shows the local PC's state again, and
  // singlePCRatesChanged has it read the conversion rates again.
  std::function<QWidget*(QWidget* parent, TMPManager& manager)> singlePCPage;
  std::function<void()> refreshSinglePC;
  std::function<void()> singlePCRatesChanged;
};

}  // namespace ui
}  // namespace dw
