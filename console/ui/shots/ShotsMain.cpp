// Renders the console's windows with fixture data into PNG files:
//   dw_screenshots --out FOLDER [--only GROUP]
#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "Shots.h"
#include "store/EmbeddedEngine.h"

namespace dw::shots {
namespace {

// The registry is a function-local static, so ShotRegistrar objects in other files' static
// initialisers can add to it before main, whatever order those files initialise in. std::map
// renders groups in name order. emplace keeps the first renderer when a group name appears twice.
std::map<std::string, std::function<void(ShotContext&)>>& registry() {
  static std::map<std::string, std::function<void(ShotContext&)>> groups;
  return groups;
}

// Five rounds of event processing with 20 ms sleeps take about 100 ms per picture.
void settle() {
  // Several rounds: layouts post further events while they settle.
  for (int round = 0; round < 5; ++round) {
    QApplication::processEvents();
    QThread::msleep(20);
  }
}

}  // namespace

ShotRegistrar::ShotRegistrar(const char* group, std::function<void(ShotContext&)> render) {
  registry().emplace(group, std::move(render));
}

void ShotContext::save(QWidget& window, const QString& name) {
  window.show();
  settle();
  const QString path = folder_.filePath(name + ".png");
  // grab() paints the widget itself. A failed save ends the process with status 1, and each saved
  // path is printed on stdout.
  if (!window.grab().save(path)) {
    std::fprintf(stderr, "could not save %s\n", qPrintable(path));
    std::exit(1);
  }
  std::printf("%s\n", qPrintable(path));
}

// The window is not shown here, so the caller must already have shown it, along with its popup.
void ShotContext::saveScreenAround(QWidget& window, const QString& name) {
  settle();
  QScreen* screen = window.screen();
  // The window's frame is widened by 8 pixels on every side. grabWindow(0, ...) copies that area
  // of the whole screen, so popups lying over the window are included.
  const QRect area = window.frameGeometry().adjusted(-8, -8, 8, 8);
  const QString path = folder_.filePath(name + ".png");
  if (!screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(path)) {
    std::fprintf(stderr, "could not save %s\n", qPrintable(path));
    std::exit(1);
  }
  std::printf("%s\n", qPrintable(path));
}

}  // namespace dw::shots

int main(int argc, char** argv) {
  // The engine is created before the QApplication and lives until main returns.
  const dw::EmbeddedEngine engine;
  QApplication application(argc, argv);
  QCommandLineParser parser;
  parser.addOption({"out", "Folder for the pictures.", "folder", "docs/screenshots"});
  parser.addOption({"only", "Render one group of pictures.", "group"});
  parser.addHelpOption();
  parser.process(application);

  QDir folder(parser.value("out"));
  if (!folder.mkpath(".")) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
    return 1;
  }
  dw::shots::ShotContext context(folder);
  for (auto& [group, render] : dw::shots::registry()) {
    // With --only, only a group whose name matches exactly is rendered. An unknown name renders
    // nothing and still returns 0.
    if (!parser.isSet("only") || parser.value("only").toStdString() == group) {
      render(context);
    }
  }
  return 0;
}
