/*
 * Converts the three power policy records, and the combined user-plus-machine pair, to and from
 * fixed little-endian byte layouts. It also picks the idle sleep setting that applies to a power
 * source. For each record, one walk function visits the fields in layout order and calls a visitor
 * on each. encode() passes a Writer that appends bytes and decode() passes a Reader that fills
 * fields, so both directions share one field order. Each field's width comes from its type, which
 * picks the one-byte or four-byte overload.
 */
#include "platform/PowerPolicy.h"

#include <cstring>

namespace dw {

namespace {

// Little-endian field access over a fixed byte layout; one field walk per record serves both
// directions, so the two cannot drift apart.
class Writer {
 public:
  explicit Writer(std::uint8_t* out) : out_(out) {}
  void operator()(std::uint8_t value) { out_[pos_++] = value; }
  // The least significant byte goes first: 0x12345678 is written as 78 56 34 12.
  void operator()(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      out_[pos_++] = static_cast<std::uint8_t>(value >> (8 * i));
    }
  }
  std::size_t pos() const { return pos_; }

 private:
  std::uint8_t* out_;
  std::size_t pos_ = 0;
};

// The Reader does no bounds check of its own; decode() checks the length before creating one.
class Reader {
 public:
  explicit Reader(const std::uint8_t* in) : in_(in) {}
  void operator()(std::uint8_t& value) { value = in_[pos_++]; }
  void operator()(std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      value |= static_cast<std::uint32_t>(in_[pos_++]) << (8 * i);
    }
  }
  std::size_t pos() const { return pos_; }

 private:
  const std::uint8_t* in_;
  std::size_t pos_ = 0;
};

template <class Action, class F>
void walkAction(Action& a, F& f) {
  // Field order here is the byte order, so moving a line moves that field's bytes in both toBytes
  // and fromBytes.
  f(a.Action);
  f(a.Flags);
  f(a.EventCode);
}

template <class User, class F>
void walkUser(User& p, F& f) {
  f(p.Revision);
  walkAction(p.IdleAc, f);
  walkAction(p.IdleDc, f);
  f(p.IdleTimeoutAc);
  f(p.IdleTimeoutDc);
  f(p.IdleSensitivityAc);
  f(p.IdleSensitivityDc);
  f(p.ThrottlePolicyAc);
  f(p.ThrottlePolicyDc);
  f(p.MaxSleepAc);
  f(p.MaxSleepDc);
  f(p.Reserved[0]);
  f(p.Reserved[1]);
  f(p.VideoTimeoutAc);
  f(p.VideoTimeoutDc);
  f(p.SpindownTimeoutAc);
  f(p.SpindownTimeoutDc);
  f(p.OptimizeForPowerAc);
  f(p.OptimizeForPowerDc);
  f(p.FanThrottleToleranceAc);
  f(p.FanThrottleToleranceDc);
  f(p.ForcedThrottleAc);
  f(p.ForcedThrottleDc);
  // two bytes of padding follow
}

template <class Machine, class F>
void walkMachine(Machine& p, F& f) {
  f(p.Revision);
  f(p.MinSleepAc);
  f(p.MinSleepDc);
  f(p.ReducedLatencySleepAc);
  f(p.ReducedLatencySleepDc);
  f(p.DozeTimeoutAc);
  f(p.DozeTimeoutDc);
  f(p.DozeS4TimeoutAc);
  f(p.DozeS4TimeoutDc);
  f(p.MinThrottleAc);
  f(p.MinThrottleDc);
  f(p.pad1[0]);
  f(p.pad1[1]);
  walkAction(p.OverThrottledAc, f);
  walkAction(p.OverThrottledDc, f);
}

template <class Policy, class Walk>
std::array<std::uint8_t, Policy::kSize> encode(const Policy& policy, Walk walk) {
  // Zero-filling leaves every byte the walk skips, such as the trailing padding, at zero.
  std::array<std::uint8_t, Policy::kSize> bytes{};
  Writer writer(bytes.data());
  walk(policy, writer);
  return bytes;
}

template <class Policy, class Walk>
std::optional<Policy> decode(std::span<const std::uint8_t> bytes, Walk walk) {
  // Shorter input gives no result, and any bytes past kSize are ignored.
  if (bytes.size() < Policy::kSize) {
    return std::nullopt;
  }
  Policy policy;
  Reader reader(bytes.data());
  walk(policy, reader);
  return policy;
}

template <class Admin, class F>
void walkAdmin(Admin& p, F& f) {
  f(p.MinSleep);
  f(p.MaxSleep);
  f(p.MinVideoTimeout);
  f(p.MaxVideoTimeout);
  f(p.MinSpindownTimeout);
  f(p.MaxSpindownTimeout);
}

// Generic lambdas let the same walk take a const policy with a Writer and a non-const one with a
// Reader.
constexpr auto kWalkAdmin = [](auto& policy, auto& f) { walkAdmin(policy, f); };
constexpr auto kWalkUser = [](auto& policy, auto& f) { walkUser(policy, f); };
constexpr auto kWalkMachine = [](auto& policy, auto& f) { walkMachine(policy, f); };

}  // namespace

std::array<std::uint8_t, UserPowerPolicy::kSize> UserPowerPolicy::toBytes() const {
  return encode(*this, kWalkUser);
}

std::optional<UserPowerPolicy> UserPowerPolicy::fromBytes(std::span<const std::uint8_t> bytes) {
  return decode<UserPowerPolicy>(bytes, kWalkUser);
}

std::array<std::uint8_t, MachinePowerPolicy::kSize> MachinePowerPolicy::toBytes() const {
  return encode(*this, kWalkMachine);
}

std::optional<MachinePowerPolicy> MachinePowerPolicy::fromBytes(
    std::span<const std::uint8_t> bytes) {
  return decode<MachinePowerPolicy>(bytes, kWalkMachine);
}

std::array<std::uint8_t, AdministratorPowerPolicy::kSize> AdministratorPowerPolicy::toBytes()
    const {
  return encode(*this, kWalkAdmin);
}

std::optional<AdministratorPowerPolicy> AdministratorPowerPolicy::fromBytes(
    std::span<const std::uint8_t> bytes) {
  return decode<AdministratorPowerPolicy>(bytes, kWalkAdmin);
}

std::array<std::uint8_t, PowerPolicy::kSize> PowerPolicy::toBytes() const {
  // The user record comes first, and the machine record follows at offset UserPowerPolicy::kSize.
  std::array<std::uint8_t, kSize> bytes{};
  const auto u = user.toBytes();
  const auto m = mach.toBytes();
  std::memcpy(bytes.data(), u.data(), u.size());
  std::memcpy(bytes.data() + u.size(), m.data(), m.size());
  return bytes;
}

std::optional<PowerPolicy> PowerPolicy::fromBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kSize) {
    return std::nullopt;
  }
  // The length check above is what lets both inner results be dereferenced, as long as kSize
  // covers both records together.
  return PowerPolicy{*UserPowerPolicy::fromBytes(bytes.first(UserPowerPolicy::kSize)),
                     *MachinePowerPolicy::fromBytes(bytes.subspan(UserPowerPolicy::kSize))};
}

// On battery the DC action and time-out apply, otherwise the AC ones. A zero time-out, or an
// action other than sleep or hibernate, means no idle sleep. For example, on battery with
// hibernate and 600 seconds the result is 600 seconds with hibernate set.
std::optional<IdleSleep> idleSleepOf(const UserPowerPolicy& policy, bool onBattery) {
  const PowerActionPolicy& action = onBattery ? policy.IdleDc : policy.IdleAc;
  const std::uint32_t seconds = onBattery ? policy.IdleTimeoutDc : policy.IdleTimeoutAc;
  if (seconds == 0 ||
      (action.Action != PowerActionSleep && action.Action != PowerActionHibernate)) {
    return std::nullopt;
  }
  return IdleSleep{seconds, action.Action == PowerActionHibernate};
}

}  // namespace dw
