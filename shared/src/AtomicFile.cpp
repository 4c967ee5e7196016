#include "shared/AtomicFile.h"

#include <fstream>
#include <system_error>

namespace dw {

std::optional<std::string> readFileLimited(const std::filesystem::path& path,
                                           std::size_t maxBytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return std::nullopt;
  }
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > maxBytes) {
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  // Read one byte more than allowed so that a file grown since the size check is refused too.
  std::string content(size + 1, '\0');
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  if (in.bad()) {
    return std::nullopt;
  }
  content.resize(static_cast<std::size_t>(in.gcount()));
  if (content.size() > maxBytes) {
    return std::nullopt;
  }
  return content;
}

}  // namespace dw
