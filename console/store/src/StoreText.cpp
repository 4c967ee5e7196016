/*
 * Text helpers for the store: translation through the gettext domain dozewell, UTF-8 conversion
 * between QString and std::string, and two trims.
 */
#include "store/StoreText.h"

#include <libintl.h>

namespace dw {

QString storeText(const char* text) {
  return QString::fromUtf8(dgettext("dozewell", text));
}

std::string toUtf8(const QString& text) {
  return text.toUtf8().toStdString();
}

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString trimBlanks(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  // Any code point up to space counts as blank, so tabs and line breaks go too; trimPadding below
  // cuts only trailing spaces.
  while (begin < end && text[begin].unicode() <= u' ') {
    ++begin;
  }
  while (end > begin && text[end - 1].unicode() <= u' ') {
    --end;
  }
  return text.mid(begin, end - begin);
}

QString trimPadding(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == u' ') {
    --end;
  }
  return text.left(end);
}

}  // namespace dw
