/*
 * Text helpers for the commands: QString conversion, column tables, labelled lines, and
 * LineWriter. LineWriter keeps lines whole when several threads write, and can echo each
 * computer's new history lines.
 */
#include "Output.h"

#include <algorithm>
#include <iomanip>

#include "management/manager/WorkManager.h"

namespace dw::dwctl {

std::string text(const QString& value) {
  return value.toStdString();
}

// Each column is as wide as its longest cell across all rows, header included. Every cell but a
// row's last is padded to that width plus two spaces; with width 8, the cell "pc1" gets 7 spaces.
void printTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t i = 0; i < row.size(); ++i) {
      widths[i] = std::max(widths[i], row[i].size());
    }
  }
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      out << (i + 1 < row.size() ? std::string(row[i]).append(widths[i] + 2 - row[i].size(), ' ')
                                 : row[i]);
    }
    out << "\n";
  }
}

void printLabelled(std::ostream& out, int width,
                   const std::vector<std::pair<const char*, std::string>>& lines) {
  for (const auto& [label, value] : lines) {
    out << std::left << std::setw(width) << (std::string(label) + ":") << value << "\n";
  }
}

void LineWriter::line(const std::string& text) {
  // The lock keeps lines from different threads whole, and endl flushes each one.
  std::lock_guard lock(mutex_);
  out_ << text << std::endl;
}

void LineWriter::follow(TMPManager& manager) {
  QObject::connect(&manager, &TMPManager::HistoryAdded, &context_,
                   [this](const QString& computerName, const QString& entry) {
                     // History arriving from worker threads goes through line(), so it takes the
                     // same lock as the console's own output.
                     line(text(computerName) + ": " + text(entry));
                   });
}

}  // namespace dw::dwctl
