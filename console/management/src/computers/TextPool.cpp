/*
 * Returns one shared copy of each distinct text, so that equal strings share storage; once
 * kMaxTexts texts are held, the whole pool is emptied before the next new text goes in.
 */
#include "management/computers/TextPool.h"

namespace dw {

QString TextPool::Shared(const QString& text) {
  if (const auto found = texts_.constFind(text); found != texts_.cend()) {
    return *found;
  }
  if (texts_.size() >= kMaxTexts) {
    texts_.clear();
  }
  texts_.insert(text);
  return text;
}

}  // namespace dw
