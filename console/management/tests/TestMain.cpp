#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  // The in-process database engine keeps its lock files in a folder of this test run's own.
  QTemporaryDir lockDir;
  setenv("FIREBIRD_LOCK", lockDir.path().toLocal8Bit().constData(), 1);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
