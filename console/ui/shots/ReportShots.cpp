// The report windows with their charts, a page of the print preview (also as PDF, and that page
// as a picture), and the conversion rates dialog, over an office of eight PCs and six weeks of
// their power actions, the last three weeks also with what kept the PCs awake.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "Shots.h"
#include "management/manager/ConsoleEnvironment.h"
#include "reports/ReportPainter.h"
#include "shared/PowerActions.h"
#include "shared/uPowerSchemes.h"
#include "store/AwakeStore.h"
#include "store/ComputerRecords.h"
#include "store/Database.h"
#include "ui/reports/ReportPeriodBar.h"
#include "ui/reports/ReportPreview.h"
#include "ui/reports/ReportWindows.h"
#include "ui/settings/ConversionRatesDialog.h"

namespace dw::shots {
namespace {

[[noreturn]] void fail(const QString& text) {
  std::fprintf(stderr, "report shots: %s\n", qPrintable(text));
  std::exit(1);
}

// Monday 2024-03-04.
constexpr DateTime kFirstMonday = 45356;
constexpr int kWeeks = 6;

struct OfficePC {
  const char* name;
  bool lunchNaps;   // idle over lunch: an automatic suspend
  bool nightly;     // put to sleep by the evening task
  int daysSkipped;  // the evening task missed some days (someone stayed late)
};

constexpr OfficePC kOffice[] = {
    {"ACCOUNTS-01", true, true, 0}, {"ACCOUNTS-02", false, true, 1},
    {"RECEPTION", true, true, 0},   {"SALES-LAPTOP", true, false, 0},
    {"DESIGN-WS", false, true, 2},  {"MEETING-ROOM", false, true, 0},
    {"WAREHOUSE", true, true, 3},   {"DIRECTOR", false, false, 0},
};

// The power actions of one PC over the weeks, as its agent logs them.
TActionLogReader actionLog(const OfficePC& pc, int index) {
  TActionLogStreamWriter writer;
  for (int week = 0; week < kWeeks; ++week) {
    for (int day = 0; day < 5; ++day) {
      const DateTime date = kFirstMonday + week * 7 + day;
      if (pc.lunchNaps && (day + index) % 2 == 0) {
        writer.Append(kActionAutoSuspend, date + 12.5 / 24);
        writer.Append(kActionWakeUp, date + (13.25 + 0.05 * index) / 24);
      }
      const bool skipped = (week * 5 + day) % 7 < pc.daysSkipped;
      if (day == 4 && pc.nightly) {
        // Switched off for the weekend.
        writer.Append(kActionShutdown, date + (18 + 0.1 * index) / 24);
        writer.Append(kActionWakeUp, date + 3 + 8.0 / 24);
      } else if (pc.nightly && !skipped) {
        writer.Append(kActionSuspend, date + (18.5 + 0.1 * index) / 24);
        writer.Append(kActionWakeUp, date + 1 + 7.75 / 24);
      }
    }
  }
  // The director's PC went to sleep by hand on the last evening and has not come back.
  if (!pc.nightly && !pc.lunchNaps) {
    writer.Append(kActionSuspend, kFirstMonday + kWeeks * 7 - 3 + 19.0 / 24);
  }
  TActionLogReader log;
  log.LoadFromStream(writer.bytes());
  return log;
}

// What kept the office awake in the last three weeks of the logs: an updater on the desks on
// Tuesday and Thursday evenings, the backup of the design and warehouse PCs every night, and the
// director's remote sessions on Monday and Wednesday evenings.
std::vector<AwakeEntry> awakeEntries(const OfficePC& pc, int index) {
  std::vector<AwakeEntry> entries;
  const QString name = QString::fromLatin1(pc.name);
  for (int week = kWeeks - 3; week < kWeeks; ++week) {
    for (int day = 0; day < 5; ++day) {
      const DateTime date = kFirstMonday + week * 7 + day;
      const auto add = [&](double from, double hours, const char* cause) {
        entries.push_back({date + from / 24, date + (from + hours) / 24, {cause}});
      };
      // The updater came out in the first of the weeks and reached fewer desks each week.
      const int late = week - (kWeeks - 3);
      if (index < 6 - 2 * late && (day == 1 || day == 3)) {
        add(18.75 + 0.05 * index, 1 + 0.25 * index, "program OfficeUpdater.exe");
      }
      if (name == QLatin1String("DESIGN-WS") || name == QLatin1String("WAREHOUSE")) {
        add(22, 2.5 + (day % 2) * 0.5, "program BackupAgent.exe");
      }
      if (name == QLatin1String("DIRECTOR") && (day == 0 || day == 2 || (late == 2 && day == 3))) {
        add(19.5, 2.5 + late, "remote director");
      }
    }
  }
  return entries;
}

// A PC of an office and its agent's log.
using LoggedPC = std::pair<QString, TActionLogReader>;

// The eight PCs, each as many times as asked (a large office).
std::vector<LoggedPC> eightPCs(int copies) {
  std::vector<LoggedPC> pcs;
  for (int copy = 0; copy < copies; ++copy) {
    int index = 0;
    for (const OfficePC& pc : kOffice) {
      const QString name = QString::fromLatin1(pc.name);
      pcs.emplace_back(copies == 1 ? name : QStringLiteral("%1-%2").arg(name).arg(copy + 1),
                       actionLog(pc, index++));
    }
  }
  return pcs;
}

// One PC that napped over lunch once, for 40 minutes: a small office's first week.
std::vector<LoggedPC> onePCNappedOnce() {
  TActionLogStreamWriter writer;
  writer.Append(kActionAutoSuspend, kFirstMonday + 12.5 / 24);
  writer.Append(kActionWakeUp, kFirstMonday + 12.5 / 24 + 40.0 / (24 * 60));
  TActionLogReader log;
  log.LoadFromStream(writer.bytes());
  std::vector<LoggedPC> pcs;
  pcs.emplace_back(QStringLiteral("FRONT-DESK"), std::move(log));
  return pcs;
}

class ReportOffice {
 public:
  explicit ReportOffice(const std::vector<LoggedPC>& pcs) {
    const QString file = dir_.filePath(QStringLiteral("Dozewell.fdb"));
    const QString supplied =
        QFileInfo(QStringLiteral(DW_CONSOLE_AGENT)).dir().filePath(QStringLiteral("Dozewell.fdb"));
    if (!QFile::copy(supplied, file)) {
      fail(QStringLiteral("cannot copy ") + supplied);
    }
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    StorageSettings storage;
    storage.path = dir_.path();
    module_ = std::make_unique<TFirebirdDataModule>(storage);
    if (!module_->Connect() || !module_->UpgradeDatabase()) {
      fail(module_->LastError());
    }
    computers_ =
        std::make_unique<TFirebirdComputerList>(module_->connection(), [] { return kFirstMonday; });
    for (const char* name : {"9 - 5", "Evening suspend", "Lab hours"}) {
      TPowerScheme& scheme = schemes_.Add(std::make_unique<TPowerScheme>());
      scheme.SetName(name);
      scheme.SetID(schemes_.Count());
    }
    int index = 0;
    for (const auto& [name, log] : pcs) {
      TFireBirdComputer& computer = computers_->AddComputer(
          name, QStringLiteral("192.168.%1.%2").arg(1 + index / 200).arg(20 + index % 200));
      for (int day = 1; day <= 7; ++day) {
        // Weekdays on the office scheme; the design PC's weekend scheme was deleted since.
        computer.SetDayScheme(day, day <= 5 ? 1 + index % 2 : (index == 4 ? 9 : 3));
      }
      if (!computer.Save() || !computer.ImportEvents(log, 0).ok) {
        fail(computer.LastError());
      }
      ids_.push_back(computer.ID());
      ++index;
    }
  }

  // Stores what kept the office's PCs awake, by their places in the office.
  void storeAwake() {
    StoreThread store(module_->connection());
    for (std::size_t i = 0; i < ids_.size(); ++i) {
      const OfficePC& pc = kOffice[i % std::size(kOffice)];
      QString error;
      if (!TComputerAwake(store, ids_[i])
               .ImportAwake(awakeEntries(pc, static_cast<int>(i)), error)) {
        fail(error);
      }
    }
  }

  ui::ReportContext context() {
    return {&module_->connection(), dir_.path(), computers_.get(),
            [this](const std::function<void(const TPowerSchemes&)>& reader) { reader(schemes_); },
            // The Friday of the last week of the logs.
            [] { return QDate(2024, 4, 12); }};
  }
  [[nodiscard]] QString folder() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<TFirebirdDataModule> module_;
  std::unique_ptr<TFirebirdComputerList> computers_;
  std::vector<qint32> ids_;
  TPowerSchemes schemes_;
};

// The renderer's output folder, for the PDF file beside the pictures.
QString outputFolder() {
  const QStringList args = QCoreApplication::arguments();
  const qsizetype at = args.indexOf(QStringLiteral("--out"));
  return at >= 0 && at + 1 < args.size() ? args[at + 1] : QStringLiteral("docs/screenshots");
}

// The first page of a report as the printer gets it, at 144 dots to the inch.
void savePage(ShotContext& shots, const std::vector<PreparedPage>& pages,
              const ReportCharts& charts, const QString& name) {
  const double scale = 1.5;
  QImage image((pages.front().size * scale).toSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(scale, scale);
  PaintReportPage(painter, pages.front(), charts);
  painter.end();
  QLabel page;
  page.setPixmap(QPixmap::fromImage(image));
  page.setFixedSize(image.size());
  shots.save(page, name);
}

ShotRegistrar registrar("reports", [](ShotContext& shots) {
  // Money as an office in the United Kingdom sees it.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  ReportOffice office(eightPCs(1));
  const auto shoot = [&]<typename Form>(Form& form, const char* name) {
    form.SetContext(office.context());
    shots.save(form, QLatin1String(name));
  };
  {
    ui::THoursReportForm hours;
    shoot(hours, "report-hours");
    hours.PeriodBar()->Choose(PeriodChoice::LastWeek);
    shots.save(hours, QStringLiteral("report-hours-last-week"));
    // The windows open on the period chosen last; the next pictures are of every day.
    hours.PeriodBar()->Choose(PeriodChoice::All);
  }
  {
    ui::TCostReportForm cost;
    shoot(cost, "report-cost");
    cost.SetKind(5);
    shots.save(cost, QStringLiteral("report-carbon-power-tasks"));
    cost.SetKind(2);
    auto preview = cost.MakePreview();
    preview->resize(1100, 820);
    shots.save(*preview, QStringLiteral("report-preview"));
    const QString pdf = QDir(outputFolder()).filePath(QStringLiteral("report-cost.pdf"));
    QString error;
    const ReportCharts charts = SavingsCharts(cost.ChartData());
    if (!WriteReportPdf(pdf, preview->Pages(), charts, error)) {
      fail(error);
    }
    std::printf("%s\n", qPrintable(pdf));
    savePage(shots, preview->Pages(), charts, QStringLiteral("report-cost-pdf-page1"));
  }
  // The charts' axes of an office that saved little and of one that saved much.
  for (const auto& [pcs, name] : {std::pair{onePCNappedOnce(), "report-hours-small-office"},
                                  std::pair{eightPCs(25), "report-hours-large-office"}}) {
    ReportOffice other(pcs);
    ui::THoursReportForm hours;
    hours.SetContext(other.context());
    shots.save(hours, QLatin1String(name));
  }
  {
    ui::TPCReportForm pcs;
    shoot(pcs, "report-pcs");
  }
  {
    office.storeAwake();
    ui::TAwakeReportForm awake;
    shoot(awake, "report-awake");
    const auto preview = awake.MakePreview();
    savePage(shots, preview->Pages(), AwakeCharts(awake.Data()),
             QStringLiteral("report-awake-pdf-page1"));
  }
  {
    ui::TPCSchemesReportForm schemes;
    shoot(schemes, "report-schemes");
  }
  {
    ui::TConversionRatesForm rates(office.folder());
    shots.save(rates, QStringLiteral("conversion-rates"));
  }
  QLocale::setDefault(before);
});

}  // namespace
}  // namespace dw::shots
