/*
 * Keeps the awake log as one whole file. Each change reads every entry, edits the list in memory,
 * bounds it and writes all of it back. The mutex serialises these read-modify-write passes, so two
 * writers never overwrite each other's minutes.
 */
#include "AwakeLog.h"

#include <sstream>

#include "shared/AtomicFile.h"

namespace dw {

AwakeLog::AwakeLog(std::filesystem::path file, LogCallback log)
    : file_(std::move(file)), log_(std::move(log)) {}

void AwakeLog::AddMinute(DateTime end, std::vector<std::string> causes) {
  std::lock_guard lock(mutex_);
  auto entries = read();
  addAwakeMinute(entries, end, std::move(causes));
  boundAwakeEntries(entries, end, kKeepDays, kMaxBytes);
  std::string text;
  for (const auto& entry : entries) {
    text += awakeEntryLine(entry) + "\r\n";
  }
  // A failed write is only reported through the log callback, if one is set; the added minute is
  // then not kept.
  if (auto written = writeFileAtomically(file_, text); !written && log_) {
    log_("Cannot write the awake log: " + errorText(written.error()));
  }
}

std::vector<AwakeEntry> AwakeLog::EntriesSince(DateTime since) {
  std::lock_guard lock(mutex_);
  auto entries = read();
  // The bound is exclusive: an entry ending exactly at since is dropped too.
  std::erase_if(entries, [&](const AwakeEntry& e) { return e.end <= since; });
  return entries;
}

// A file that is missing, too large or has lines that are no entries gives what it has that is.
std::vector<AwakeEntry> AwakeLog::read() const {
  std::vector<AwakeEntry> entries;
  // Twice kMaxBytes, 2 MiB, bounds how much of the file is read.
  const auto text = readFileLimited(file_, 2 * kMaxBytes);
  if (!text) {
    return entries;
  }
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    // getline splits on LF only, so the CR of each CR LF line is stripped before parsing.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (auto entry = parseAwakeEntryLine(line)) {
      entries.push_back(std::move(*entry));
    }
  }
  return entries;
}

}  // namespace dw
