#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <iostream>
#include <memory>

#include "Dwctl.h"
#include "platform/Host.h"
#include "reports/ReportPainter.h"
#include "shared/CommandTable.h"
#include "store/EmbeddedEngine.h"

int main(int argc, char** argv) {
  const dw::EmbeddedEngine engine;
  // Printing a report needs Qt's fonts, so a GUI application; it draws on the offscreen platform,
  // so dwctl still runs without a display. Every other command stays a console program.
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool printsPdf = !args.empty() &&
                         std::find(args.begin(), args.end(), "report") != args.end() &&
                         std::find(args.begin(), args.end(), "--pdf") != args.end();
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
  if (printsPdf) {
    options.writePdf = dw::WriteReportPdf;
  }
  return dw::dwctl::run(args, openHost, std::cout, std::cerr, options);
}
