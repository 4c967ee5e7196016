/*
 * Frames owner messages as one compact JSON object per line; compact output holds no raw newline,
 * so '\n' always ends a message. The reader consumes one line per next call.
 */
#include "management/owner/OwnerMessages.h"

#include <QJsonDocument>

namespace dw {

QByteArray EncodeOwnerMessage(const QJsonObject& message) {
  return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

OwnerMessageReader::Status OwnerMessageReader::next(QJsonObject& message) {
  if (bad_) {
    return Status::Bad;
  }
  const qsizetype end = buffer_.indexOf('\n');
  if (end < 0) {
    // Once Bad, the reader stays Bad for good. A buffer with no newline that grows past
    // kMaxOwnerMessageBytes is also Bad, which caps its growth.
    bad_ = buffer_.size() > kMaxOwnerMessageBytes;
    return bad_ ? Status::Bad : Status::NeedMore;
  }
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(buffer_.left(end), &error);
  buffer_.remove(0, end + 1);
  if (end > kMaxOwnerMessageBytes || error.error != QJsonParseError::NoError ||
      !document.isObject()) {
    bad_ = true;
    return Status::Bad;
  }
  message = document.object();
  return Status::Complete;
}

}  // namespace dw
