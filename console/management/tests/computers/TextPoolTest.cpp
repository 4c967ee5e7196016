// The history texts that records keep: one copy of each distinct text, each text kept as given.
#include <gtest/gtest.h>

#include "management/computers/TextPool.h"

namespace dw {
namespace {

// Two equal strings built separately come back sharing one buffer, so equal constData pointers
// show the pool returns its stored copy rather than the argument. A different text gets a buffer
// of its own, and each text is kept exactly as passed in, here already lowered.
TEST(TextPoolTest, EqualTextsShareOneCopy) {
  TextPool pool;
  const QString first = pool.Shared(QStringLiteral("Attempting to Connect").toLower());
  const QString second = pool.Shared(QStringLiteral("Attempting to Connect").toLower());
  EXPECT_EQ(second, QStringLiteral("attempting to connect"));
  EXPECT_EQ(second.constData(), first.constData());
  const QString other = pool.Shared(QStringLiteral("PC is not responding"));
  EXPECT_EQ(other, QStringLiteral("PC is not responding"));
  EXPECT_NE(other.constData(), first.constData());
}

// Adding kMaxTexts + 1 distinct texts overfills the pool. A string handed out before that must
// still read the same afterwards, and lookups after the restart share one copy again.
TEST(TextPoolTest, AFullPoolStartsAgainAndKeepsEveryText) {
  TextPool pool;
  const QString kept = pool.Shared(QStringLiteral("Power Scheme in use: Office"));
  for (int i = 0; i <= TextPool::kMaxTexts; ++i) {
    (void)pool.Shared(QString::number(i));
  }
  EXPECT_EQ(kept, QStringLiteral("Power Scheme in use: Office"));
  EXPECT_EQ(pool.Shared(QString::number(7)), QStringLiteral("7"));
  // The text is added anew after the restart, so the next lookup must return this copy.
  const QString again = pool.Shared(QStringLiteral("Power Scheme in use: Office"));
  EXPECT_EQ(pool.Shared(QStringLiteral("Power Scheme in use: Office")).constData(),
            again.constData());
}

}  // namespace
}  // namespace dw
