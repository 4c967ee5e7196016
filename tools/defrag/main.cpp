// Defrag.Exe of a simulated PC. It "defragments" the drive given on its command line by waiting,
// then exits with the configured code. Defrag.ini beside the program may set, in section
// [Defrag], Milliseconds (how long a run takes, default 2000, at most 600000) and ExitCode
// (default 0). Each run appends "start <parameters>" and "end <parameters> <code>" to
// Defrag.log beside the program, so that tests can see which drives were done and in what order.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr long kDefaultMilliseconds = 2000;
constexpr long kMaxMilliseconds = 600000;

struct Settings {
  long milliseconds = kDefaultMilliseconds;
  int exitCode = 0;
};

std::filesystem::path programFolder(const char* argv0) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::absolute(argv0).parent_path() : self.parent_path();
}

// Reads "key=value" lines of the [Defrag] section; anything unreadable keeps its default.
Settings readSettings(const std::filesystem::path& file) {
  Settings settings;
  std::ifstream in(file);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    if (!line.empty() && line.front() == '[') {
      inSection = line == "[Defrag]";
      continue;
    }
    const auto equals = line.find('=');
    if (!inSection || equals == std::string::npos) {
      continue;
    }
    const auto key = line.substr(0, equals);
    try {
      const long value = std::stol(line.substr(equals + 1));
      if (key == "Milliseconds") {
        settings.milliseconds = std::clamp(value, 0L, kMaxMilliseconds);
      } else if (key == "ExitCode") {
        settings.exitCode = static_cast<int>(std::clamp(value, 0L, 255L));
      }
    } catch (const std::exception&) {
    }
  }
  return settings;
}

void note(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::app) << text << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string parameters;
  for (int i = 1; i < argc; ++i) {
    parameters += (i > 1 ? " " : "") + std::string(argv[i]);
  }
  const auto folder = programFolder(argv[0]);
  const auto settings = readSettings(folder / "Defrag.ini");
  note(folder / "Defrag.log", "start " + parameters);
  std::this_thread::sleep_for(std::chrono::milliseconds(settings.milliseconds));
  note(folder / "Defrag.log", "end " + parameters + " " + std::to_string(settings.exitCode));
  return settings.exitCode;
}
