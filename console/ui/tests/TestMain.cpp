#include <gmock/gmock.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  // The in-process database engine keeps its lock files in a folder of this test run's own.
  QTemporaryDir lockDir;
  setenv("FIREBIRD_LOCK", lockDir.path().toLocal8Bit().constData(), 1);
  // Widgets are tested without a display, also when ctest lists the tests.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
