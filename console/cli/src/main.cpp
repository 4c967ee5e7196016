#include <QCoreApplication>
#include <iostream>

#include "Dwctl.h"
#include "platform/Host.h"
#include "shared/CommandTable.h"
#include "store/EmbeddedEngine.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  std::unique_ptr<dw::Host> host;
  const auto openHost = [&host]() -> dw::Host& {
    if (!host) {
      auto opened = dw::openHost();
      if (!opened) {
        throw dw::cli::Failure("no PC to run on: " + dw::errorText(opened.error()) +
                               " (DOZEWELL_MACHINE names a simulated PC's folder)");
      }
      host = std::move(opened).value();
    }
    return *host;
  };
  // dwctl shares the console's database with the window and dwctl serve.
  (void)dw::PrepareEmbeddedEngine(dw::DefaultEngineFolder());
  dw::dwctl::Options options;
  options.arguments = QCoreApplication::arguments();
  return dw::dwctl::run(std::vector<std::string>(argv + 1, argv + argc), openHost, std::cout,
                        std::cerr, options);
}
