#pragma once

#include <QSet>
#include <QString>

namespace dw {

// One copy of each text that many records keep, such as their history lines: a check writes the
// same lines for every PC, and a history keeps hundreds of them. On the thread that owns the
// records.
class TextPool {
 public:
  // Distinct texts kept at most; past it the pool starts again, which only costs copies.
  static constexpr qsizetype kMaxTexts = 4096;

  // The pool's copy of the text; the text itself becomes it when the pool has none.
  [[nodiscard]] QString Shared(const QString& text);

 private:
  QSet<QString> texts_;
};

}  // namespace dw
