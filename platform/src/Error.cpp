/*
 * Turns numeric error codes into message texts and builds SysError values from them. systemMessage
 * searches a fixed table of code and text pairs, and sysError pairs a code with the text found.
 * errorText renders an error as its message followed by the code in hex.
 */
#include "platform/Error.h"

#include <cstdio>

namespace dw {

namespace {

struct Message {
  std::uint32_t code;
  const char* text;
};

// Searched front to back, so the first entry with a given code supplies its text; codes absent
// here fall back to a generated message.
constexpr Message kMessages[] = {
    {errc::Success, "The operation completed successfully."},
    {errc::FileNotFound, "The system cannot find the file specified."},
    {errc::PathNotFound, "The system cannot find the path specified."},
    {errc::AccessDenied, "Access is denied."},
    {errc::InvalidHandle, "The handle is invalid."},
    {errc::InvalidData, "The data is invalid."},
    {errc::NotReady, "The device is not ready."},
    {errc::NotSupported, "The request is not supported."},
    {errc::BadNetPath, "The network path was not found."},
    {errc::BadNetName, "The network name cannot be found."},
    {errc::FileExists, "The file exists."},
    {errc::InvalidParameter, "The parameter is incorrect."},
    {errc::CallNotImplemented, "This function is not supported on this system."},
    {errc::InsufficientBuffer, "The data area passed to a system call is too small."},
    {errc::InvalidName, "The filename, directory name, or volume label syntax is incorrect."},
    {errc::ProcNotFound, "The specified procedure could not be found."},
    {errc::AlreadyExists, "Cannot create a file when that file already exists."},
    {errc::MoreData, "More data is available."},
    {errc::NoMoreItems, "No more data is available."},
    {errc::OperationAborted,
     "The I/O operation has been aborted because of either a thread exit or an application "
     "request."},
    {errc::NoToken, "An attempt was made to reference a token that does not exist."},
    {errc::KeyDeleted,
     "Illegal operation attempted on a registry key that has been marked for "
     "deletion."},
    {errc::InvalidServiceControl, "The requested control is not valid for this service."},
    {errc::ServiceRequestTimeout,
     "The service did not respond to the start or control request in a timely fashion."},
    {errc::ServiceAlreadyRunning, "An instance of the service is already running."},
    {errc::ServiceDisabled, "The service cannot be started because it is disabled."},
    {errc::ServiceDoesNotExist, "The specified service does not exist as an installed service."},
    {errc::ServiceCannotAcceptControl, "The service cannot accept control messages at this time."},
    {errc::ServiceNotActive, "The service has not been started."},
    {errc::ServiceMarkedForDelete, "The specified service has been marked for deletion."},
    {errc::ServiceExists, "The specified service already exists."},
    {errc::ShutdownInProgress, "A system shutdown is in progress."},
    {errc::HostUnreachable, "The network location cannot be reached."},
    {errc::NotAllAssigned, "Not all privileges or groups referenced are assigned to the caller."},
    {errc::RevisionMismatch, "Indicates two revision levels are incompatible."},
    {errc::NoSuchPrivilege, "A specified privilege does not exist."},
    {errc::PrivilegeNotHeld, "A required privilege is not held by the client."},
    {errc::NoneMapped, "No mapping between account names and security IDs was done."},
    {errc::RpcServerUnavailable, "The RPC server is unavailable."},
    {errc::ResourceTypeNotFound, "The specified resource type cannot be found in the image file."},
    {errc::UserNotFound, "The user name could not be found."},
    {errc::TimedOut, "The connection attempt timed out."},
    {errc::HostNotFound, "No such host is known."},
    {errc::StatusInvalidParameter, "An invalid parameter was passed to a service or function."},
    {errc::StatusAccessDenied,
     "A process has requested access to an object, but has not been "
     "granted those access rights."},
    {errc::StatusBufferTooSmall, "The buffer is too small to contain the entry."},
};

}  // namespace

// Runs on every sysError call; codes in the table get their fixed text, others a generated one.
std::string systemMessage(std::uint32_t code) {
  for (const auto& message : kMessages) {
    if (message.code == code) {
      return message.text;
    }
  }
  // A 32-bit code has at most eight hex digits, so 64 bytes hold the longest text; 0xdead gives
  // "Unknown error 0xdead.".
  char text[64];
  std::snprintf(text, sizeof text, "Unknown error 0x%x.", code);
  return text;
}

// The text is looked up once, here, and stored with the code.
SysError sysError(std::uint32_t code) {
  return SysError{code, systemMessage(code)};
}

std::string errorText(const SysError& error) {
  // Sixteen bytes hold the at most eight hex digits and the terminator.
  char code[16];
  std::snprintf(code, sizeof code, "%x", error.code);
  // A code of 31 with message "M" gives "M ($1f)"; the hex has no prefix or padding.
  return error.message + " ($" + code + ")";
}

}  // namespace dw
