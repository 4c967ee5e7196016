#pragma once

#include <QObject>
#include <QString>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace dw {

class TMPManager;

namespace dwctl {

std::string text(const QString& value);

// Rows of text in columns as wide as their widest cell.
void printTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows);
// "Label:" and its value on each line, the values lined up at width.
void printLabelled(std::ostream& out, int width,
                   const std::vector<std::pair<const char*, std::string>>& lines);

// Lines written from the workers' threads as well as the console's own.
class LineWriter {
 public:
  explicit LineWriter(std::ostream& out) : out_(out) {}
  void line(const std::string& text);
  // Each new history line of every computer, as "NAME: text", while this writer lives.
  void follow(TMPManager& manager);

 private:
  std::ostream& out_;
  std::mutex mutex_;
  QObject context_;  // ends what follow() connected
};

}  // namespace dwctl
}  // namespace dw
