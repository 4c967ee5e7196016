#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "management/ReportEngine.h"

namespace dw {

class Host;

namespace dwctl {

// Where the console's programs are: the running program's folder unless a test says otherwise.
struct Options {
  QString programFolder;
  QStringList arguments;  // the whole command line, for the debug switches
  // Prints a prepared report into a PDF file, with the charts when given; false with error set.
  // Without it, report --pdf is refused (the window's printing needs a GUI application).
  std::function<bool(const QString& file, const std::vector<PreparedPage>& pages,
                     const SavingsChartData* charts, QString& error)>
      writePdf;
};

// The PC the console runs on, opened when a command first needs it; throws cli::Failure when
// there is none.
using HostSource = std::function<Host&()>;

// Runs one dwctl command line (the arguments after the program name) on the host's PC; results
// go to out, errors (one clear line each, starting "dwctl: ") to err. Gives the exit code: 0 done,
// 1 failed, 2 a wrong command line.
int run(const std::vector<std::string>& args, const HostSource& host, std::ostream& out,
        std::ostream& err, const Options& options = {});

}  // namespace dwctl
}  // namespace dw
