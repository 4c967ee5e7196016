/*
 * Handles the dwctl report command, which prints a report as a table on the terminal or exports
 * its printed pages to a file. The registered handler builds a ReportCommand for each call.
 * ReportCommand::run parses the period into period_, checks which options go with which report,
 * and then hands over to savings, awake, pcs or schemes. Every helper except schemes first offers
 * its prepared pages to exported. Only when no export option was given does it fall back to
 * printing rows through printTable. All data comes from the console's database through the
 * manager's scheme store connection.
 */
#include "ReportCommands.h"

#include <QLocale>
#include <map>

#include "Output.h"
#include "management/manager/WorkManager.h"
#include "reports/AwakeReport.h"
#include "reports/ReportData.h"
#include "reports/ReportExport.h"
#include "reports/Savings.h"

namespace dw::dwctl {

namespace {

using cli::Args;
using cli::Failure;

// The --from and --to dates (YYYY-MM-DD) of the command line.
ReportPeriod periodOf(const Args& a) {
  // An option that is left out keeps its QDate invalid, and the invalid date goes on to the checks
  // below and to the report loaders.
  ReportPeriod period;
  const auto date = [&](const char* option, QDate& into) {
    if (auto value = a.option(option)) {
      // Only the ISO form is accepted, so a day that does not exist, such as month 13, gives an
      // invalid date and fails with the text the user typed.
      into = QDate::fromString(QString::fromStdString(*value), Qt::ISODate);
      if (!into.isValid()) {
        throw Failure(std::string(option) + " takes a date as YYYY-MM-DD, not " + *value);
      }
    }
  };
  date("--from", period.from);
  date("--to", period.to);
  // The order is checked only when both ends are given, and equal dates pass, so a one-day period
  // is allowed.
  if (period.from.isValid() && period.to.isValid() && period.to < period.from) {
    throw Failure("--to is before --from");
  }
  return period;
}

// The report's rows on the terminal, or its printed pages exported to a file.
class ReportCommand {
 public:
  ReportCommand(ManagedConsole& console, const Options& options)
      : manager_(console.manager()), options_(options) {}

  // The period is parsed before anything else, so a bad date fails even for a report that later
  // rejects periods. The option checks run before any database read.
  int run(const Args& a, std::ostream& out) {
    const std::string& what = a.words[0];
    const bool powerTasks = a.flag("--power-tasks");
    period_ = periodOf(a);
    int exports = 0;
    // Each export option that is present adds one. For example, --csv and --pdf together count 2
    // and are refused, which lets exported assume at most one is set.
    for (const char* option : {"--csv", "--text", "--pdf"}) {
      exports += a.option(option).has_value();
    }
    if (exports > 1) {
      throw Failure("one of --csv, --text and --pdf at a time");
    }
    if (what == "awake") {
      if (powerTasks) {
        throw Failure("--power-tasks is for hours, cost and carbon");
      }
      return awake(a, out);
    }
    // Only awake reads --group, so every other report refuses it here instead of ignoring it.
    if (a.option("--group")) {
      throw Failure("--group is for awake");
    }
    if (what == "schemes" || what == "pcs") {
      if (powerTasks) {
        throw Failure("--power-tasks is for hours, cost and carbon");
      }
      if (what == "schemes") {
        if (exports > 0) {
          throw Failure("the schemes list has no printed report");
        }
        // Either end given counts as a period, and the schemes list does not take one.
        if (period_.from.isValid() || period_.to.isValid()) {
          throw Failure("the schemes list is of today, it has no period");
        }
        return schemes(out);
      }
      return pcs(a, out);
    }
    // Only the three savings reports are left at this point, and any other first word fails with
    // the full list of report names.
    const std::map<std::string, ReportKind> kinds = {
        {"hours", ReportKind::Hours}, {"cost", ReportKind::Cost}, {"carbon", ReportKind::Carbon}};
    const auto kind = kinds.find(what);
    if (kind == kinds.end()) {
      throw Failure("report hours|cost|carbon|pcs|schemes|awake, not " + what);
    }
    // With --power-tasks, the code takes the ReportKind whose value is one above the chosen kind.
    // This relies on each power-task kind following its plain kind in the enum.
    return savings(static_cast<ReportKind>(static_cast<int>(kind->second) + (powerTasks ? 1 : 0)),
                   a, out);
  }

 private:
  // The same connection serves every loader of this command.
  const StoreConnection& store() { return manager_.Catalogue().Schemes().connection(); }

  int savings(ReportKind kind, const Args& a, std::ostream& out) {
    // A load error is reported only after the conversion rates are read, and it stops the command
    // before any export or printing.
    const TimeReportData data = LoadTimeReport(store(), ScopeOf(kind), period_);
    const ConversionRates rates = ReadConversionRates(manager_.Environment().dataFolder);
    if (!data.error.isEmpty()) {
      throw Failure(text(data.error));
    }
    // The chart lambda loads the weekly savings only when exported calls it, which happens only
    // for --pdf. CSV, text and terminal output never read the weekly data.
    if (exported(a, PrepareSavingsReport(kind, data, rates), [&] {
          const WeeklySavingsData weeks = LoadWeeklySavings(store(), ScopeOf(kind), period_);
          return SavingsCharts({kind, data.rows, weeks.weeks, rates});
        })) {
      return 0;
    }
    // Hours-type reports have three columns and the others add a value column. Each data row
    // checks the header's width to decide whether it gets the value cell.
    std::vector<std::vector<std::string>> rows{{text(reporttext::Computer()),
                                                text(reporttext::IPAddress()),
                                                text(reporttext::TotalTime())}};
    if (kind != ReportKind::Hours && kind != ReportKind::ForcedHours) {
      rows[0].push_back(text(reporttext::ValueTitle(kind)));
    }
    double total = 0;
    for (const TTimeNodeData& row : data.rows) {
      rows.push_back({text(row.computerName), text(row.ipAddress), text(row.durationText)});
      if (rows[0].size() == 4) {
        rows.back().push_back(text(SavingsValueText(kind, row.savedDays, rates)));
      }
      // savedDays is summed for every kind, and SavingsValueText turns the sum into the total
      // line, with the same rates as the rows.
      total += row.savedDays;
    }
    out << text(reporttext::Heading(kind)) << "\n";
    printTable(out, rows);
    out << text(reporttext::RunningTotal()) << " " << data.rows.size() << " computers, "
        << text(SavingsValueText(kind, total, rates)) << "\n";
    // The note is printed only when LeftOutNote gives text for the rows the loader left out.
    const QString note = reporttext::LeftOutNote(data.leftOut);
    if (!note.isEmpty()) {
      out << text(note) << "\n";
    }
    return 0;
  }

  // The causes that kept PCs on past their idle time-out, the largest first.
  int awake(const Args& a, std::ostream& out) {
    const ConversionRates rates = ReadConversionRates(manager_.Environment().dataFolder);
    std::optional<ReportComputers> computers;
    // Without --group, computers stays empty and LoadAwakeReport gets no list. With it, an unknown
    // group name fails before any load.
    if (const auto name = a.option("--group")) {
      const TGroupInfo* group =
          manager_.Registry().Groups().FindGroupByName(QString::fromStdString(*name));
      if (!group) {
        throw Failure("the console has no group " + *name);
      }
      computers = GroupComputers(manager_.Registry().Computers(), *group);
    }
    const AwakeReport report = LoadAwakeReport(store(), rates, period_, computers);
    if (!report.error.isEmpty()) {
      throw Failure(text(report.error));
    }
    if (exported(a, PrepareAwakeReport(report), [&] { return AwakeCharts(report); })) {
      return 0;
    }
    std::vector<std::vector<std::string>> rows{
        {text(reporttext::Cause()), text(reporttext::AwakeHours()), text(reporttext::Kwh()),
         text(reporttext::Cost()), text(reporttext::Carbon()), text(reporttext::PCs()),
         text(reporttext::Advice())}};
    // The default locale formats the kWh, cost and carbon cells, while the currency comes from the
    // rates file.
    const QLocale locale;
    for (const AwakeCauseRow& row : report.causes) {
      rows.push_back({text(reporttext::AwakeCause(row.cause)), text(AwakeTimeText(row.hours)),
                      text(KwhText(row.value.kwh, locale)),
                      text(CostText(row.value.cost, rates.currency, locale)),
                      text(CarbonText(row.value.co2Kg, locale)),
                      text(row.computers.join(QStringLiteral(", "))),
                      text(reporttext::AwakeAdvice(row.cause))});
    }
    out << text(reporttext::AwakeHeading()) << "\n";
    printTable(out, rows);
    // The count is of report.pcs, not of the cause rows, so a PC listed under several causes is
    // counted there just once.
    out << text(reporttext::RunningTotal()) << " " << report.pcs.size() << " computers, "
        << text(AwakeTimeText(report.totalHours)) << "\n";
    return 0;
  }

  int pcs(const Args& a, std::ostream& out) {
    const PCReportData data = LoadPCReport(store(), period_);
    if (!data.error.isEmpty()) {
      throw Failure(text(data.error));
    }
    // The PC list has no charts: the empty function makes exported pass an empty ReportCharts if
    // --pdf is given.
    if (exported(a, PreparePCReport(data), {})) {
      return 0;
    }
    std::vector<std::vector<std::string>> rows{
        {text(reporttext::Computer()), text(reporttext::IPAddress())}};
    for (const TPCNodeData& row : data.rows) {
      rows.push_back({text(row.computerName), text(row.ipAddress)});
    }
    out << text(reporttext::PCHeading()) << "\n";
    printTable(out, rows);
    return 0;
  }

  int schemes(std::ostream& out) {
    std::vector<std::vector<std::string>> rows{{text(reporttext::Computer())}};
    // Days 1 to 7 take their names from the C locale, so the header does not change with the
    // system language.
    for (int day = 1; day <= 7; ++day) {
      rows[0].push_back(text(QLocale::c().dayName(day)));
    }
    // Rows are built inside the ReadSchemes callback, so each day's scheme id is turned into a
    // name against the scheme list as read there.
    manager_.Catalogue().ReadSchemes([&](const TPowerSchemes& schemes) {
      for (const TSchemeNodeData& row : LoadSchemeRows(manager_.Registry().Computers())) {
        rows.push_back({text(row.computerName)});
        for (qint32 id : row.daySchemes) {
          rows.back().push_back(text(SchemeNameText(schemes, id)));
        }
      }
    });
    printTable(out, rows);
    return 0;
  }

  // Writes the export the command line asks for; false when it asks for none.
  bool exported(const Args& a, const std::vector<PreparedPage>& pages,
                const std::function<ReportCharts()>& charts) {
    // CSV and text share this helper and differ only in the filter. A relative file name is taken
    // from the working folder through filePathOf.
    const auto write = [&](const TfrTavTextExport& filter, const std::string& file) {
      if (!filter.ExportToFile(pages, QString::fromStdString(filePathOf(options_, file)))) {
        throw Failure("cannot write " + file);
      }
    };
    // run has already refused more than one export option, so the order of these branches only
    // matters for which option is read.
    if (auto file = a.option("--csv")) {
      write(TfrTavCSVExport(), *file);
    } else if (auto file = a.option("--text")) {
      write(TfrTavTextExport(), *file);
    } else if (auto file = a.option("--pdf")) {
      // PDF writing is a callback in Options, and a dwctl without it refuses --pdf before the file
      // is touched.
      if (!options_.writePdf) {
        throw Failure("this dwctl cannot print PDF files");
      }
      QString error;
      // Charts are built only here, and only when a chart function was passed.
      if (!options_.writePdf(QString::fromStdString(filePathOf(options_, *file)), pages,
                             charts ? charts() : ReportCharts{}, error)) {
        throw Failure("cannot write " + *file + ": " + text(error));
      }
    } else {
      return false;
    }
    return true;
  }

  // manager_ and options_ are references, so the console and the options must outlive the command;
  // a new ReportCommand is made for each call.
  TMPManager& manager_;
  const Options& options_;
  // Set by run before any helper reads it.
  ReportPeriod period_;
};

}  // namespace

// Registers report with exactly one word, six options that take values and the --power-tasks flag.
std::vector<cli::Command> reportCommands(Session& session) {
  return {
      {"report",
       1,
       1,
       "report hours|cost|carbon|pcs|schemes|awake [--power-tasks] [--from DATE] [--to DATE]\n"
       "        [--group NAME] [--csv FILE | --text FILE | --pdf FILE]\n"
       "                                  the savings reports, or what kept PCs awake past their\n"
       "                                  idle time-out (of one group's PCs), of the days from\n"
       "                                  and to (YYYY-MM-DD), or their printed pages exported",
       {"--csv", "--text", "--pdf", "--from", "--to", "--group"},
       {"--power-tasks"},
       [&session](const Args& a, std::ostream& out, std::ostream&) {
         // session.managed() may hand the command to the process that owns the database, so this
         // line is reached only when this process holds it.
         return ReportCommand(session.managed(), session.options()).run(a, out);
       }},
  };
}

}  // namespace dw::dwctl
