#include <gtest/gtest.h>

#include <QCoreApplication>

#include "StoreFixture.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The in-process engine keeps its lock files where FIREBIRD_LOCK says; a private folder keeps
  // tests from meeting other users of the machine's engine.
  dw::test::useFirebirdLockFolder();
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
