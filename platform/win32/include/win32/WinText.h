#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Error.h"

namespace dw::win32 {

// The platform interfaces speak UTF-8; the Win32 API speaks UTF-16.
[[nodiscard]] std::wstring wide(std::string_view utf8);
[[nodiscard]] std::string narrow(std::wstring_view utf16);

// A Windows error code with the system's own message for it (trailing line break removed).
[[nodiscard]] SysError win32Error(std::uint32_t code);
// An NTSTATUS with the native layer's message for it (ntdll's message table).
[[nodiscard]] SysError ntStatusError(std::uint32_t status);
// GetLastError() of the calling thread as a SysError.
[[nodiscard]] SysError lastError();
// An error of a named Windows call: "Call: message", so that a reply names what failed.
[[nodiscard]] SysError callError(std::string_view call, std::uint32_t code);

}  // namespace dw::win32
