/*
 * Works in the interactive user's session from a service. It measures how long input has been
 * idle, sends synthetic key presses, lets a user's logon SID use the interactive window station
 * and its default desktop, and lists other users' remote or disconnected sessions. grant merges
 * one entry into an object's access list. grantDesktopAccess applies it first to the station and
 * then to the desktop, and the desktop has to be opened from inside that station.
 */
#include <windows.h>
// The security headers need windows.h first.
#include <aclapi.h>
#include <sddl.h>
#include <wtsapi32.h>

#include <cstring>

#include "win32/Win32Host.h"
#include "win32/Win32Token.h"
#include "win32/WinText.h"

namespace dw::win32 {
namespace {

// Closers for the Owned wrappers below; window stations and desktops are closed through their own
// API calls.
void closeWindowStation(HWINSTA station) {
  CloseWindowStation(station);
}
void closeDesktop(HDESK desktop) {
  CloseDesktop(desktop);
}
using WindowStation = Owned<HWINSTA, closeWindowStation>;
using Desktop = Owned<HDESK, closeDesktop>;

// Adds an entry that grants the SID the access to a window station's or desktop's list.
Result<void> grant(HANDLE object, PSID sid, DWORD access) {
  PACL current = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // The object's current access list is read first, so that the new entry is merged into it rather
  // than replacing it. current points into descriptor's memory, which is freed at the end.
  auto code = GetSecurityInfo(object, SE_WINDOW_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &current, nullptr, &descriptor);
  if (code != ERROR_SUCCESS) {
    return win32Error(code);
  }
  EXPLICIT_ACCESS_W entry{};
  entry.grfAccessPermissions = access;
  entry.grfAccessMode = GRANT_ACCESS;
  // NO_INHERITANCE makes the entry apply to the object alone.
  entry.grfInheritance = NO_INHERITANCE;
  BuildTrusteeWithSidW(&entry.Trustee, sid);
  PACL updated = nullptr;
  // SetEntriesInAclW builds a new list holding the current entries plus this grant and leaves the
  // old list untouched; updated is freed whether or not setting it succeeded.
  code = SetEntriesInAclW(1, &entry, current, &updated);
  if (code == ERROR_SUCCESS) {
    code = SetSecurityInfo(object, SE_WINDOW_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                           updated, nullptr);
    LocalFree(updated);
  }
  LocalFree(descriptor);
  return code == ERROR_SUCCESS ? Result<void>() : Result<void>(win32Error(code));
}

Result<void> grantDesktopAccess(PSID sid) {
  // Only READ_CONTROL and WRITE_DAC are asked for, which is enough to read and rewrite the
  // station's access list.
  const WindowStation station(OpenWindowStationW(L"winsta0", FALSE, READ_CONTROL | WRITE_DAC));
  if (!station) {
    return lastError();
  }
  // The station is granted before the desktop, so a failure here returns without touching the
  // desktop.
  if (auto granted = grant(station.get(), sid, GENERIC_ALL); !granted) {
    return granted;
  }
  // A service's desktops are those of its own window station: open the interactive one's
  // default desktop from inside it, then go back.
  const HWINSTA own = GetProcessWindowStation();
  if (!SetProcessWindowStation(station.get())) {
    return lastError();
  }
  const Desktop desktop(OpenDesktopW(L"default", 0, FALSE, READ_CONTROL | WRITE_DAC));
  const auto opened = desktop ? Result<void>() : Result<void>(lastError());
  // The process's own station is restored whether or not the desktop opened, and before any early
  // return, so the process is not left on the interactive station.
  SetProcessWindowStation(own);
  if (!opened) {
    return opened;
  }
  return grant(desktop.get(), sid, GENERIC_ALL);
}

class Win32Session : public InteractiveSession {
 public:
  Result<std::chrono::milliseconds> inputIdleTime() override {
    LASTINPUTINFO info{};
    info.cbSize = sizeof info;
    // GetLastInputInfo gives the tick of the last input; with input at tick 4294967000 and a
    // current tick of 200, the difference below is 496 ms.
    if (!GetLastInputInfo(&info)) {
      return lastError();
    }
    // Both are tick counts that wrap together, so the unsigned difference is right across a wrap.
    return std::chrono::milliseconds(static_cast<DWORD>(GetTickCount() - info.dwTime));
  }

  Result<void> sendKey(std::uint16_t virtualKey, bool keyUp) override {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = keyUp ? KEYEVENTF_KEYUP : 0;
    // SendInput answers the number of events it inserted, so any answer other than 1 counts as a
    // failure.
    if (SendInput(1, &input, sizeof input) != 1) {
      return lastError();
    }
    return {};
  }

  Result<void> allowDesktopAccess(const AccessToken& token) override {
    PSID sid = nullptr;
    // The logon SID arrives as text and is converted to a binary SID, which is freed with
    // LocalFree after the grants, whether they succeeded or not.
    if (!ConvertStringSidToSidW(wide(token.logonSid()).c_str(), &sid)) {
      return lastError();
    }
    auto result = grantDesktopAccess(sid);
    LocalFree(sid);
    return result;
  }

  // Through the terminal services' session list: a session of a user that is active over a
  // remote protocol, or disconnected (its programs go on running).
  Result<std::vector<OtherSession>> otherSessions() override {
    WTS_SESSION_INFOA* sessions = nullptr;
    DWORD count = 0;
    // The reserved argument is 0 and the version is 1; the session array is freed with
    // WTSFreeMemory after the loop.
    if (!WTSEnumerateSessionsA(WTS_CURRENT_SERVER_HANDLE, 0, 1, &sessions, &count)) {
      return lastError();
    }
    std::vector<OtherSession> others;
    for (DWORD i = 0; i < count; ++i) {
      const WTS_SESSION_INFOA& session = sessions[i];
      // Only active and disconnected sessions are considered; sessions in every other state are
      // skipped.
      if (session.State != WTSActive && session.State != WTSDisconnected) {
        continue;
      }
      const std::string user = sessionText(session.SessionId, WTSUserName);
      // A session without a user name, or whose name cannot be read, is skipped.
      if (user.empty()) {
        continue;
      }
      // A disconnected session is listed whatever its protocol, and an active one only when it is
      // not on the console, so the local console user is never listed.
      if (session.State == WTSDisconnected) {
        others.push_back({user, true});
      } else if (sessionProtocol(session.SessionId) != kConsoleProtocol) {
        others.push_back({user, false});
      }
    }
    WTSFreeMemory(sessions);
    return others;
  }

 private:
  // Client protocol type 0 is the console session.
  static constexpr USHORT kConsoleProtocol = 0;

  static std::string sessionText(DWORD id, WTS_INFO_CLASS what) {
    char* buffer = nullptr;
    DWORD size = 0;
    if (!WTSQuerySessionInformationA(WTS_CURRENT_SERVER_HANDLE, id, what, &buffer, &size)) {
      return {};
    }
    std::string text = buffer != nullptr ? std::string(buffer) : std::string();
    WTSFreeMemory(buffer);
    return text;
  }

  static USHORT sessionProtocol(DWORD id) {
    char* buffer = nullptr;
    DWORD size = 0;
    if (!WTSQuerySessionInformationA(WTS_CURRENT_SERVER_HANDLE, id, WTSClientProtocolType, &buffer,
                                     &size)) {
      // A failed query counts as the console, so an active session whose protocol cannot be read
      // is not listed.
      return kConsoleProtocol;
    }
    USHORT protocol = kConsoleProtocol;
    // Only the first two bytes are read, and only when at least that many came back; otherwise the
    // console is assumed.
    if (buffer != nullptr && size >= sizeof protocol) {
      std::memcpy(&protocol, buffer, sizeof protocol);
    }
    WTSFreeMemory(buffer);
    return protocol;
  }
};

}  // namespace

std::unique_ptr<InteractiveSession> makeSession() {
  return std::make_unique<Win32Session>();
}

}  // namespace dw::win32
