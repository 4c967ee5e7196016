#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <vector>

#include "reports/ReportEngine.h"

namespace dw {

// Writes the texts of a prepared report as delimited rows: the boxes that share a top edge form
// one row, left to right; each line ends with CR LF.
class TfrTavTextExport {
 public:
  TfrTavTextExport();
  virtual ~TfrTavTextExport() = default;

  // The filter's name in the preview's save list, and its file pattern.
  [[nodiscard]] virtual QString Description() const;
  [[nodiscard]] virtual QString Extension() const { return QStringLiteral("*.txt"); }

  [[nodiscard]] QByteArray Export(const std::vector<PreparedPage>& pages) const;
  // Writes the export into the file; false when it could not be written.
  [[nodiscard]] bool ExportToFile(const std::vector<PreparedPage>& pages,
                                  const QString& fileName) const;

  bool ShowDialog = false;  // the console never asks
  double ScaleX = 1;
  double ScaleY = 1;
  bool KillEmptyLines = true;
  bool ConvertToOEM = false;
  QChar Delimiter = QLatin1Char('\t');
  QChar QuoteChar = QLatin1Char('"');
  bool AlwaysQuote = true;
  bool PageBreaks = false;

 private:
  [[nodiscard]] QStringList pageRows(const PreparedPage& page) const;
  [[nodiscard]] QString field(const QString& text) const;
};

class TfrTavCSVExport : public TfrTavTextExport {
 public:
  TfrTavCSVExport();
  [[nodiscard]] QString Description() const override;
  [[nodiscard]] QString Extension() const override { return QStringLiteral("*.csv"); }
};

}  // namespace dw
