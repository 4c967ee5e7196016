#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <iostream>
#include <memory>

#include "Dwctl.h"
#include "OwnerAccess.h"
#include "management/owner/StopWatchdog.h"
#include "platform/Host.h"
#include "reports/ReportPainter.h"
#include "shared/CommandTable.h"
#include "store/EmbeddedEngine.h"

int main(int argc, char** argv) {
  // The database is let go of only once the engine has shut down.
  dw::dwctl::OwnerAccess access;
  const dw::EmbeddedEngine engine;
  dw::dwctl::Session::takeStopSignals();
  dw::StopWatchdog::Start(std::chrono::seconds(30));
  // Printing a report needs Qt's fonts, so a GUI application; it draws on the offscreen platform,
  // so dwctl still runs without a display. serve prints the reports other processes ask for.
  // Every other command stays a console program.
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto has = [&args](const char* word) {
    return std::find(args.begin(), args.end(), word) != args.end();
  };
  const bool printsPdf = (has("report") && has("--pdf")) || has("serve");
  std::unique_ptr<QCoreApplication> application;
  if (printsPdf) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    application = std::make_unique<QCoreApplication>(argc, argv);
  }
  std::unique_ptr<dw::Host> host;
  const auto openHost = [&host]() -> dw::Host& {
    if (!host) {
      auto opened = dw::openConsoleHost();
      if (!opened) {
        throw dw::cli::Failure("no PC to run on: " + dw::errorText(opened.error()) +
                               " (DOZEWELL_MACHINE names a simulated PC's folder; without it "
                               "dwctl runs on this PC)");
      }
      host = std::move(opened).value();
    }
    return *host;
  };
  dw::dwctl::Options options;
  options.arguments = QCoreApplication::arguments();
  options.access = &access;
  if (printsPdf) {
    options.writePdf = dw::WriteReportPdf;
  }
  return dw::dwctl::run(args, openHost, std::cout, std::cerr, options);
}
