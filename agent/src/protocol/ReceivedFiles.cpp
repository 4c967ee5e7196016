/*
 * Joins the lines with AppendLine and writes the whole text atomically, reporting only whether the
 * write succeeded.
 */
#include "ReceivedFiles.h"

#include "shared/AtomicFile.h"
#include "shared/ProtocolFraming.h"

namespace dw {

bool StoreReceivedLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    AppendLine(text, line);
  }
  return writeFileAtomically(file, text).ok();
}

}  // namespace dw
