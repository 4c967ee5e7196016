/*
 * Edits paths in the PC's own form as plain text, treating both kinds of slash as separators, and
 * maps them to host files through the platform.
 */
#include "SystemPaths.h"

namespace dw {
namespace {

std::size_t nameStart(std::string_view path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

std::string SystemPathJoin(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // An empty folder gives the name alone; "C:\WINDOWS" and "x.exe" join to "C:\WINDOWS\x.exe".
  if (!path.empty() && path.back() != '\\' && path.back() != '/') {
    path += '\\';
  }
  return path + std::string(name);
}

std::string SystemFileName(std::string_view path) {
  return std::string(path.substr(nameStart(path)));
}

std::string SystemPathWithExtension(std::string_view path, std::string_view extension) {
  const auto dot = path.rfind('.');
  const auto stem =
      dot == std::string_view::npos || dot < nameStart(path) ? path : path.substr(0, dot);
  return std::string(stem) + std::string(extension);
}

std::filesystem::path HostFile(Files& files, std::string_view path) {
  auto host = files.nativePath(path);
  return host ? std::filesystem::path(host.value()) : std::filesystem::path(path);
}

}  // namespace dw
