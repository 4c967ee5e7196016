/*
 * Runs every test with an EmbeddedEngine and a QCoreApplication alive throughout.
 */
#include <gmock/gmock.h>

#include <QCoreApplication>

#include "store/EmbeddedEngine.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  const dw::EmbeddedEngine engine;
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
