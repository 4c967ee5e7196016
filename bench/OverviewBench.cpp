// The overview's Computers list with many PCs in one group: filling it, sorting it by each column
// and repainting it after a change notification, against a bare QStandardItemModel holding the
// same texts. Prints milliseconds (median of the rounds) and ratios; never passes or fails on time.
//   dw_overview_bench [--computers N] [--rounds R]
#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Dwsim.h"
#include "management/manager/WorkManager.h"
#include "sim/Machine.h"
#include "sim/SimHost.h"
#include "store/EmbeddedEngine.h"
#include "ui/main/WindowPrompts.h"
#include "ui/overview/OverviewModels.h"
#include "ui/overview/OverviewPage.h"

namespace {

using dw::ui::TComputersModel;

// Median milliseconds of the rounds.
double median(int rounds, const std::function<void()>& work) {
  // Each round is timed on its own in nanoseconds and kept as milliseconds. Sorting and taking
  // index size/2 gives the middle value: index 7 of 15 rounds, or the upper of the two middle
  // values for an even count. rounds must be at least 1, or the index is out of range; argument()
  // never returns less.
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    QElapsedTimer timer;
    timer.start();
    work();
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

int argument(int argc, char** argv, const char* name, int fallback) {
  // i + 1 < argc makes sure a value follows the name, so a name given last is ignored and the
  // fallback is used. The first match wins.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == name) {
      // atoi gives 0 for text that is not a number, and max lifts that to 1: "--rounds 0" or
      // "--rounds x" both run one round.
      return std::max(1, std::atoi(argv[i + 1]));
    }
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  // Declared first, so it is destroyed after every other local of main, the manager and the
  // temporary folder included.
  const dw::EmbeddedEngine engine;
  QTemporaryDir folder;
  // Overwrite flag 0 keeps a platform the caller already set. It must run before QApplication is
  // built, because the platform plugin is chosen then.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  // Read after QApplication is constructed, which takes argc by reference and may strip Qt's own
  // options from argv.
  const int count = argument(argc, argv, "--computers", 1000);
  const int rounds = argument(argc, argv, "--rounds", 15);

  const std::string fleet = folder.filePath(QStringLiteral("fleet")).toStdString();
  // The simulated PC is created as fleet/ADMIN, which is the path opened just below.
  dw::dwsim::runOrExit({"create", fleet, "ADMIN", "--ip", "127.0.1.10"});
  auto machine = dw::sim::Machine::open(fleet + "/ADMIN");
  if (!machine) {
    std::fprintf(stderr, "cannot open the simulated PC\n");
    return 1;
  }
  dw::sim::SimHost host(machine.value());
  dw::ManagerOptions options;
  options.dataFolder = folder.filePath(QStringLiteral("data"));
  options.programFolder = QStringLiteral(DW_CONSOLE_BIN_DIR);
  // The data folder must exist before the manager starts.
  QDir().mkpath(options.dataFolder);
  dw::TMPManager manager(host, options);
  if (!manager.Start()) {
    std::fprintf(stderr, "%s\n", qPrintable(manager.StartError()));
    return 1;
  }

  // The PCs, outside the timed part: names in random order, two schemes, every tenth PC with a
  // different weekend (day rows), statuses of every kind.
  qint32 schemes[2];
  for (int i = 0; i < 2; ++i) {
    // Scheme 0 is every PC's default; scheme 1 is used only on the weekend days of every tenth PC.
    auto scheme = manager.Catalogue().NewScheme();
    scheme->SetName(i == 0 ? "Office Day" : "Weekend");
    // The store gives the IDs.
    QString error;
    schemes[i] = manager.Catalogue().StoreNewScheme(std::move(scheme), error);
  }
  std::vector<int> order(static_cast<std::size_t>(count));
  // Numbers 1..count, shuffled with a fixed seed, so every run inserts the PCs in the same order
  // while the names still arrive unsorted.
  std::iota(order.begin(), order.end(), 1);
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  std::printf("Adding %d computers to the database...\n", count);
  std::fflush(stdout);
  for (int n : order) {
    auto [pc, added] =
        manager.Registry().FoundComputer(QStringLiteral("PC%1").arg(n, 4, 10, QLatin1Char('0')),
                                         QStringLiteral("127.0.%1.%2").arg(n / 250).arg(n % 250));
    for (int day = 1; day <= 7; ++day) {
      // Day 6 and day 7 of n = 20 pick schemes[1]; every other day, and every n not divisible by
      // 10, picks schemes[0].
      pc->SetDayScheme(day, schemes[n % 10 == 0 && day >= 6 ? 1 : 0]);
    }
    // n = 21, for example, is not installed (21 % 3 == 0), has no schemes to send, and is queued
    // (21 % 7 == 0).
    pc->SetIsInstalled(n % 3 != 0);
    pc->SetSchemesToSend(n % 4 == 0);
    pc->SetState(n % 7 == 0 ? dw::kQueued : dw::kDisconnected);
  }

  // The page as the window shows it (its view's settings matter: uniform row heights).
  dw::ui::MessageBoxPrompts prompts;
  dw::ui::ConsoleWindows windows;
  dw::ui::TOverviewPage page(manager, prompts, windows, nullptr, nullptr);
  page.resize(1100, 700);
  page.show();
  TComputersModel& model = page.ComputersModel();
  QTreeView& view = page.ComputersView();
  // Lets the show and the first layout finish before any timing starts.
  QApplication::processEvents();
  // Each step ends with the view painted, as the user would see it.
  const auto painted = [&](const std::function<void()>& step) {
    return [&, step] {
      step();
      view.viewport()->repaint();
    };
  };
  const double fill = median(rounds, painted([&] { model.ShowGroup(-1); }));
  const struct {
    const char* name;
    int column;
  } columns[] = {{"Computer", TComputersModel::kColumnComputer},
                 {"IP Address", TComputersModel::kColumnIPAddress},
                 {"Today's Scheme", TComputersModel::kColumnTodaysScheme},
                 {"Next Automatic Check", TComputersModel::kColumnNextCheck},
                 {"Status", TComputersModel::kColumnStatus}};
  std::vector<std::pair<const char*, double>> sorts;
  // Starts descending so the first flip sorts ascending. Every round flips again, so each sort
  // really reverses the rows instead of re-sorting sorted data. The value carries on across
  // columns and into the bare sort.
  Qt::SortOrder order_ = Qt::DescendingOrder;
  for (const auto& c : columns) {
    // c is captured by reference; that is sound only because median runs the step before the loop
    // moves on.
    sorts.emplace_back(c.name, median(rounds, painted([&] {
                                        order_ = order_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder;
                                        model.sort(c.column, order_);
                                      })));
  }
  const double repaint = median(rounds, painted([&] { model.ComputersChanged(); }));

  // The baseline: the same texts in a bare item model, filled and sorted by name.
  std::vector<std::array<QString, TComputersModel::kColumnCount>> texts;
  // The texts are read after the sorts with the default display role, so the bare model gets
  // exactly what the view showed.
  for (int row = 0; row < model.rowCount(); ++row) {
    auto& line = texts.emplace_back();
    for (int column = 0; column < TComputersModel::kColumnCount; ++column) {
      line[static_cast<std::size_t>(column)] = model.index(row, column).data().toString();
    }
  }
  QStandardItemModel bare;
  // From here on, painted() repaints the bare model.
  view.setModel(&bare);
  const double bareFill = median(rounds, painted([&] {
                                   // clear() also drops the column count, so it is set again.
                                   // Every round rebuilds all items and then sorts by name, to
                                   // match the "fill and sort by Computer" line.
                                   bare.clear();
                                   bare.setColumnCount(TComputersModel::kColumnCount);
                                   for (const auto& line : texts) {
                                     QList<QStandardItem*> items;
                                     for (const QString& text : line) {
                                       items.append(new QStandardItem(text));
                                     }
                                     bare.appendRow(items);
                                   }
                                   bare.sort(TComputersModel::kColumnComputer);
                                 }));
  const double bareSort =
      median(rounds, painted([&] {
               order_ = order_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
               // Only the Status column is timed for the bare model; that one figure is the
               // denominator for every column's ratio.
               bare.sort(TComputersModel::kColumnStatus, order_);
             }));

  std::printf("%d computers in one group, median of %d rounds, each with the view repainted:\n",
              count, rounds);
  // A ratio above 1 means the overview model is slower: 12 ms against 8 ms prints 1.50.
  std::printf("  fill and sort by Computer   %8.2f ms   (bare item model %8.2f ms, ratio %.2f)\n",
              fill, bareFill, fill / bareFill);
  for (const auto& [name, ms] : sorts) {
    std::printf("  sort by %-20s %8.2f ms   (bare item model by Status %.2f ms, ratio %.2f)\n",
                name, ms, bareSort, ms / bareSort);
  }
  std::printf("  change notification repaint %8.2f ms\n", repaint);
  // Stops the manager while the host, the page and the folder it uses still exist.
  manager.Shutdown();
  return 0;
}
