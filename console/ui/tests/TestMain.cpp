#include <gmock/gmock.h>

#include <QApplication>
#include <cstdlib>

#include "store/EmbeddedEngine.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  const dw::EmbeddedEngine engine;
  // Widgets are tested without a display, also when ctest lists the tests.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
