/*
 * Converts text between UTF-8 and UTF-16 with the Windows conversion calls. It also turns Win32
 * and NTSTATUS codes into SysError values carrying the system's message text, falling back to
 * sysError(code) when no text exists.
 */
#include "win32/WinText.h"

#include <windows.h>

namespace dw::win32 {

// Works in two passes: a call with a null buffer measures the UTF-16 length, then a second call
// fills the string. The length is passed explicitly, so no terminating null is added. Empty input
// returns at once, because a zero-length conversion fails.
std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) {
    return {};
  }
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), length);
  return text;
}

std::string narrow(std::wstring_view utf16) {
  if (utf16.empty()) {
    return {};
  }
  const int size = static_cast<int>(utf16.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

namespace {

// The message of a code from the system's table or a module's; empty when there is none.
std::string formatMessage(DWORD source, const void* module, std::uint32_t code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | source | FORMAT_MESSAGE_IGNORE_INSERTS, module, code,
      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) {
    return {};
  }
  std::string message = narrow(std::wstring_view(buffer, length));
  LocalFree(buffer);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  return message;
}

}  // namespace

SysError win32Error(std::uint32_t code) {
  auto message = formatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code);
  if (message.empty()) {
    return sysError(code);
  }
  return {code, message};
}

SysError ntStatusError(std::uint32_t status) {
  // NTSTATUS texts come from the message table in ntdll.dll rather than the system table.
  auto message = formatMessage(FORMAT_MESSAGE_FROM_HMODULE, GetModuleHandleW(L"ntdll.dll"), status);
  if (message.empty()) {
    return sysError(status);
  }
  return {status, message};
}

SysError lastError() {
  return win32Error(GetLastError());
}

// Puts the call's name in front of the message, giving "CreateFileW: " followed by the system
// text.
SysError callError(std::string_view call, std::uint32_t code) {
  auto error = win32Error(code);
  error.message = std::string(call) + ": " + error.message;
  return error;
}

}  // namespace dw::win32
