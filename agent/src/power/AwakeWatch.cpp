#include "AwakeWatch.h"

#include <utility>

#include "platform/TextCase.h"

namespace dw {

namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kMinute = 1.0 / (24 * 60);

}  // namespace

AwakeWatch::AwakeWatch(Collaborators collaborators) : c_(std::move(collaborators)) {}

void AwakeWatch::Tick() {
  const DateTime now = c_.now();
  const auto timeout = c_.sources.IdleSleepSeconds();
  // A minute counts once all of it lay past the time-out.
  const double needed = timeout ? *timeout + 60.0 : 0;
  const double awakeFor = (now - c_.lastResume()) * kSecondsPerDay;
  if (!timeout || awakeFor < needed || c_.idle.GetUserIdleSeconds() < needed) {
    pendingUnknown_.reset();
    unknownConfirmed_ = false;
    return;
  }
  auto held = causes();
  if (!held.empty()) {
    pendingUnknown_.reset();
    unknownConfirmed_ = false;
    c_.log.AddMinute(now, std::move(held));
    return;
  }
  // Nothing to be seen may be the system on its way to sleep: a first such minute waits for the
  // next tick to confirm it, and is then noted with it.
  const std::string unknown = awakeCause::make(awakeCause::kUnknown);
  if (!unknownConfirmed_) {
    const auto pending = std::exchange(pendingUnknown_, now);
    if (!pending || now - *pending > 1.5 * kMinute) {
      return;
    }
    c_.log.AddMinute(*pending, {unknown});
    pendingUnknown_.reset();
    unknownConfirmed_ = true;
  }
  c_.log.AddMinute(now, {unknown});
}

std::vector<std::string> AwakeWatch::causes() {
  std::vector<std::string> held;
  for (const auto& request : c_.sources.PowerRequests()) {
    if (request.program.empty()) {
      held.push_back(awakeCause::make(awakeCause::kRequest));
    } else if (!iequals(request.program, c_.ownProgram)) {
      held.push_back(awakeCause::make(awakeCause::kProgram, request.program));
    }
  }
  for (const auto& session : c_.sources.OtherSessions()) {
    held.push_back(awakeCause::make(
        session.disconnected ? awakeCause::kDisconnected : awakeCause::kRemote, session.user));
  }
  if (c_.jobRunning()) {
    held.push_back(awakeCause::make(awakeCause::kJob, "defrag"));
  }
  return held;
}

}  // namespace dw
