#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace dw {

// A failed operating-system call: the system's error code and its message text, without a trailing
// line break. Codes are the Windows system error codes (or NTSTATUS values where an operation says
// so), so that callers can test for the codes they know whatever backend answered.
struct SysError {
  std::uint32_t code = 0;
  std::string message;

  bool operator==(const SysError&) const = default;
};

// The usual error text of a failed call: the message, " ($", the code in hexadecimal, ")".
std::string errorText(const SysError& error);

// The system's message for a code (the backend-independent table); unknown codes get a generic
// text.
std::string systemMessage(std::uint32_t code);

// A SysError for code with its system message.
SysError sysError(std::uint32_t code);

// System error codes the programs test for or that backends report.
namespace errc {
inline constexpr std::uint32_t Success = 0;
inline constexpr std::uint32_t FileNotFound = 2;
inline constexpr std::uint32_t PathNotFound = 3;
inline constexpr std::uint32_t AccessDenied = 5;
inline constexpr std::uint32_t InvalidHandle = 6;
inline constexpr std::uint32_t InvalidData = 13;
inline constexpr std::uint32_t NotReady = 21;
inline constexpr std::uint32_t NotSupported = 50;
inline constexpr std::uint32_t BadNetPath = 53;
inline constexpr std::uint32_t BadNetName = 67;
inline constexpr std::uint32_t FileExists = 80;
inline constexpr std::uint32_t InvalidParameter = 87;
inline constexpr std::uint32_t CallNotImplemented = 120;
inline constexpr std::uint32_t InsufficientBuffer = 122;
inline constexpr std::uint32_t InvalidName = 123;
inline constexpr std::uint32_t ProcNotFound = 127;
inline constexpr std::uint32_t AlreadyExists = 183;
inline constexpr std::uint32_t MoreData = 234;
inline constexpr std::uint32_t NoMoreItems = 259;
inline constexpr std::uint32_t OperationAborted = 995;
inline constexpr std::uint32_t NoToken = 1008;
inline constexpr std::uint32_t KeyDeleted = 1018;
inline constexpr std::uint32_t InvalidServiceControl = 1052;
inline constexpr std::uint32_t ServiceRequestTimeout = 1053;
inline constexpr std::uint32_t ServiceAlreadyRunning = 1056;
inline constexpr std::uint32_t ServiceDisabled = 1058;
inline constexpr std::uint32_t ServiceDoesNotExist = 1060;
inline constexpr std::uint32_t ServiceCannotAcceptControl = 1061;
inline constexpr std::uint32_t ServiceNotActive = 1062;
inline constexpr std::uint32_t ServiceMarkedForDelete = 1072;
inline constexpr std::uint32_t ServiceExists = 1073;
inline constexpr std::uint32_t ShutdownInProgress = 1115;
inline constexpr std::uint32_t HostUnreachable = 1232;
inline constexpr std::uint32_t NotAllAssigned = 1300;
inline constexpr std::uint32_t RevisionMismatch = 1306;
inline constexpr std::uint32_t NoSuchPrivilege = 1313;
inline constexpr std::uint32_t PrivilegeNotHeld = 1314;
inline constexpr std::uint32_t NoneMapped = 1332;
inline constexpr std::uint32_t RpcServerUnavailable = 1722;
inline constexpr std::uint32_t ResourceTypeNotFound = 1813;
inline constexpr std::uint32_t UserNotFound = 2221;
inline constexpr std::uint32_t TimedOut = 10060;
inline constexpr std::uint32_t HostNotFound = 11001;
// NTSTATUS values of the power information call.
inline constexpr std::uint32_t StatusInvalidParameter = 0xC000000D;
inline constexpr std::uint32_t StatusAccessDenied = 0xC0000022;
inline constexpr std::uint32_t StatusBufferTooSmall = 0xC0000023;
}  // namespace errc

// The value of an operation or the error that stopped it. (C++20 has no std::expected.)
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(SysError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T valueOr(T fallback) const { return ok() ? std::get<0>(state_) : std::move(fallback); }
  const SysError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, SysError> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(SysError error) : error_(std::move(error)) {}

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const SysError& error() const { return *error_; }

 private:
  std::optional<SysError> error_;
};

}  // namespace dw
