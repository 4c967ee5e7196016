/*
 * Builds handler replies as ordered steps of bytes and actions, and drives one connection's
 * command parsing. The frame reader supplies a line, which is matched to a command; that command's
 * extra lines and block are then read before its handler runs.
 */
#include "ProtocolSession.h"

#include <utility>

namespace dw {

CommandReply& CommandReply::line(std::string_view text) {
  // Text joins the last step only while that step has no action; after then() a new step starts,
  // so the text goes out after the action runs.
  if (steps_.empty() || steps_.back().action) {
    steps_.emplace_back();
  }
  AppendLine(steps_.back().bytes, text);
  return *this;
}

CommandReply& CommandReply::bytes(std::string raw) {
  if (steps_.empty() || steps_.back().action) {
    steps_.push_back({std::move(raw), {}});
  } else {
    steps_.back().bytes.append(raw);
  }
  return *this;
}

CommandReply& CommandReply::then(std::function<void()> action) {
  steps_.push_back({{}, std::move(action)});
  return *this;
}

CommandReply& CommandReply::close() {
  close_ = true;
  return *this;
}

std::string CommandReply::text() const {
  std::string all;
  for (const auto& step : steps_) {
    all += step.bytes;
  }
  return all;
}

ProtocolSession::ProtocolSession(CommandHandler& handler, FrameLimits limits)
    : handler_(handler), reader_(limits) {}

ProtocolSession::Next ProtocolSession::next(CommandReply& reply) {
  auto toNext = [](FrameStatus status) {
    return status == FrameStatus::Bad ? Next::Bad : Next::NeedMore;
  };
  std::string line;
  // pending_ survives a NeedMore return, so a command whose input arrives across several feeds
  // resumes here without being matched again.
  while (!pending_) {
    if (const auto status = reader_.readLine(line); status != FrameStatus::Complete) {
      return toNext(status);
    }
    if (line.empty()) {
      continue;
    }
    const auto command = MatchCommand(line);
    if (!command) {
      reply = handler_.handleUnmatched(line);
      return Next::Reply;
    }
    pending_ = CommandRequest{*command, std::move(line), {}, {}};
  }
  const auto input = kCommandTable[static_cast<std::size_t>(pending_->command)].input;
  while (std::cmp_less(pending_->lines.size(), input.lines)) {
    if (const auto status = reader_.readLine(line); status != FrameStatus::Complete) {
      return toNext(status);
    }
    pending_->lines.push_back(std::move(line));
  }
  if (input.lineBlock) {
    if (const auto status = reader_.readLineBlock(pending_->block);
        status != FrameStatus::Complete) {
      return toNext(status);
    }
  }
  // pending_ is cleared before the handler runs, so the next call starts from a fresh command
  // line.
  const auto request = std::exchange(pending_, std::nullopt);
  reply = handler_.handleCommand(*request);
  return Next::Reply;
}

}  // namespace dw
