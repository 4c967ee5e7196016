#include <gmock/gmock.h>

#include <QGuiApplication>
#include <cstdlib>

#include "store/EmbeddedEngine.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  const dw::EmbeddedEngine engine;
  // Reports are painted without a display, also when ctest lists the tests.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
