#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace dw {

// The messages between a console database's owner and its clients: one JSON object per line.
// The longest line either side takes; a longer one ends the connection.
constexpr qsizetype kMaxOwnerMessageBytes = 1 << 20;

[[nodiscard]] QByteArray EncodeOwnerMessage(const QJsonObject& message);

// Takes the bytes as they arrive and gives the messages they complete.
class OwnerMessageReader {
 public:
  enum class Status { Complete, NeedMore, Bad };

  void append(const QByteArray& bytes) { buffer_ += bytes; }
  // The next whole message; Bad for a line that is no JSON object or is too long (the reader then
  // stays bad).
  [[nodiscard]] Status next(QJsonObject& message);

 private:
  QByteArray buffer_;
  bool bad_ = false;
};

}  // namespace dw
