/*
 * Gives the platform's identity services on Windows: listing processes and their owners, turning
 * SIDs into account names, enabling privileges, getting and impersonating the console user's
 * token, and loading user profiles. Tokens reach other code as Win32Token, and Win32Token::of
 * recovers the raw handle from one. For any other AccessToken, of gives a null handle.
 * Variable-size token records come from tokenInformation, which tokenUserSid and logonSid build on
 * before sidText gives the SID as text. A loaded profile stays loaded until its Win32UserProfile
 * is destroyed.
 */
#include <windows.h>
// The tool help, security and session headers need windows.h first.
#include <lm.h>
#include <sddl.h>
#include <tlhelp32.h>
#include <userenv.h>
#include <wtsapi32.h>

#include <vector>

#include "win32/Win32Host.h"
#include "win32/Win32Token.h"
#include "win32/WinText.h"

namespace dw::win32 {
namespace {

// A variable-size token information record; empty when the token cannot be asked.
std::vector<std::uint8_t> tokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
  DWORD size = 0;
  // The first call with no buffer is expected to fail and only fills in size.
  GetTokenInformation(token, kind, nullptr, 0, &size);
  std::vector<std::uint8_t> data(size);
  // A zero size means the size query failed. Either failure gives an empty record.
  if (size == 0 || !GetTokenInformation(token, kind, data.data(), size, &size)) {
    return {};
  }
  return data;
}

Result<Handle> ownProcessToken(DWORD access) {
  Handle token;
  if (!OpenProcessToken(GetCurrentProcess(), access, token.out())) {
    return lastError();
  }
  return token;
}

// The user profile loaded for a token; unloaded with the same token at the end.
class Win32UserProfile : public UserProfile {
 public:
  // Owns its token so that UnloadUserProfile gets the same token the profile was loaded with.
  Win32UserProfile(Handle token, HANDLE profile) : token_(std::move(token)), profile_(profile) {}
  ~Win32UserProfile() override { UnloadUserProfile(token_.get(), profile_); }
  Win32UserProfile(const Win32UserProfile&) = delete;
  Win32UserProfile& operator=(const Win32UserProfile&) = delete;

 private:
  Handle token_;
  HANDLE profile_;
};

class Win32Identity : public Identity {
 public:
  Result<std::vector<ProcessEntry>> processes() override {
    const auto snapshot = fileHandle(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) {
      return lastError();
    }
    std::vector<ProcessEntry> entries;
    PROCESSENTRY32W entry{};
    // dwSize must be set before Process32FirstW, or the walk fails.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
      // imagePath is empty for a process that cannot be opened or asked, but the entry is still
      // listed.
      entries.push_back(
          {entry.th32ProcessID, imagePath(entry.th32ProcessID), narrow(entry.szExeFile)});
    }
    return entries;
  }

  Result<std::string> processUserSid(std::uint32_t pid) override {
    const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    Handle token;
    if (!process || !OpenProcessToken(process.get(), TOKEN_QUERY, token.out())) {
      return lastError();
    }
    auto sid = tokenUserSid(token.get());
    if (sid.empty()) {
      // tokenUserSid gives empty text on failure, so the last error of its failing call is
      // returned.
      return lastError();
    }
    return sid;
  }

  Result<std::string> accountName(std::string_view sid) override {
    PSID binary = nullptr;
    if (!ConvertStringSidToSidW(wide(sid).c_str(), &binary)) {
      return lastError();
    }
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameSize = std::size(name);
    DWORD domainSize = std::size(domain);
    SID_NAME_USE use{};
    const bool found =
        LookupAccountSidW(nullptr, binary, name, &nameSize, domain, &domainSize, &use);
    // Read before LocalFree, so that freeing the SID cannot replace the lookup's error.
    const auto error = lastError();
    LocalFree(binary);
    if (!found) {
      return error;
    }
    // On success nameSize counts the characters without the null.
    return narrow(std::wstring_view(name, nameSize));
  }

  Result<void> enablePrivilege(std::string_view name) override {
    auto token = ownProcessToken(TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY);
    if (!token) {
      return token.error();
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueW(nullptr, wide(name).c_str(), &privileges.Privileges[0].Luid) ||
        !AdjustTokenPrivileges(token.value().get(), FALSE, &privileges, 0, nullptr, nullptr)) {
      return lastError();
    }
    // Success with ERROR_NOT_ALL_ASSIGNED: the token does not hold the privilege.
    if (GetLastError() == ERROR_NOT_ALL_ASSIGNED) {
      return win32Error(ERROR_NOT_ALL_ASSIGNED);
    }
    return {};
  }

  Result<std::unique_ptr<AccessToken>> consoleUserToken() override {
    const DWORD session = WTSGetActiveConsoleSessionId();
    // 0xFFFFFFFF is how WTSGetActiveConsoleSessionId says that no session is attached to the
    // console.
    if (session == 0xFFFFFFFF) {
      return win32Error(ERROR_NO_TOKEN);
    }
    Handle token;
    if (!WTSQueryUserToken(session, token.out())) {
      return lastError();
    }
    return std::unique_ptr<AccessToken>(std::make_unique<Win32Token>(std::move(token)));
  }

  Result<void> impersonate(const AccessToken& token) override {
    if (!ImpersonateLoggedOnUser(Win32Token::of(token))) {
      return lastError();
    }
    return {};
  }

  void revertToSelf() override { RevertToSelf(); }

  std::string currentUserName() override {
    wchar_t name[257];
    DWORD size = std::size(name);
    if (!GetUserNameW(name, &size) || size == 0) {
      return {};
    }
    // On success size counts the null too, hence the minus one.
    return narrow(std::wstring_view(name, size - 1));
  }

  std::string currentUserSid() override {
    Handle token;
    // The thread token is opened with the process's own rights (TRUE). A thread that is not
    // impersonating has no token, so the process token is used instead.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.out())) {
      auto own = ownProcessToken(TOKEN_QUERY);
      if (!own) {
        return {};
      }
      token = std::move(own.value());
    }
    return tokenUserSid(token.get());
  }

  Result<std::string> profilePath(std::string_view userName) override {
    USER_INFO_3* info = nullptr;
    const auto code =
        NetUserGetInfo(nullptr, wide(userName).c_str(), 3, reinterpret_cast<BYTE**>(&info));
    if (code != NERR_Success) {
      return win32Error(code);
    }
    std::string path = info->usri3_profile != nullptr ? narrow(info->usri3_profile) : "";
    NetApiBufferFree(info);
    return path;
  }

  Result<std::unique_ptr<UserProfile>> loadUserProfile(const AccessToken& token,
                                                       std::string_view userName,
                                                       std::string_view profilePath) override {
    Handle own;
    // The token is duplicated so that the returned profile owns its own handle, which outlives the
    // caller's token object.
    if (!DuplicateHandle(GetCurrentProcess(), Win32Token::of(token), GetCurrentProcess(), own.out(),
                         0, FALSE, DUPLICATE_SAME_ACCESS)) {
      return lastError();
    }
    auto user = wide(userName);
    auto path = wide(profilePath);
    PROFILEINFOW info{};
    info.dwSize = sizeof info;
    // PI_NOUI keeps the load from showing any message box.
    info.dwFlags = PI_NOUI;
    info.lpUserName = user.data();
    // An empty path is passed as null rather than as an empty string.
    info.lpProfilePath = path.empty() ? nullptr : path.data();
    if (!LoadUserProfileW(own.get(), &info)) {
      return lastError();
    }
    return std::unique_ptr<UserProfile>(
        std::make_unique<Win32UserProfile>(std::move(own), info.hProfile));
  }

 private:
  // Full image path of a process, or empty if the process cannot be opened or asked.
  static std::string imagePath(DWORD pid) {
    const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) {
      return {};
    }
    wchar_t path[MAX_PATH * 2];
    // Going in, size is the buffer's size; coming out, it is the number of characters written
    // without the null.
    DWORD size = std::size(path);
    if (!QueryFullProcessImageNameW(process.get(), 0, path, &size)) {
      return {};
    }
    return narrow(std::wstring_view(path, size));
  }
};

}  // namespace

std::string sidText(PSID sid) {
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) {
    return {};
  }
  std::string result = narrow(text);
  LocalFree(text);
  return result;
}

std::string tokenUserSid(HANDLE token) {
  const auto data = tokenInformation(token, TokenUser);
  if (data.empty()) {
    return {};
  }
  return sidText(reinterpret_cast<const TOKEN_USER*>(data.data())->User.Sid);
}

std::string Win32Token::userSid() const {
  return tokenUserSid(token_.get());
}

std::string Win32Token::logonSid() const {
  const auto data = tokenInformation(token_.get(), TokenGroups);
  if (data.empty()) {
    return {};
  }
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(data.data());
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    // The first group flagged as the logon SID is returned, or empty text if no group is flagged.
    if ((groups->Groups[i].Attributes & SE_GROUP_LOGON_ID) == SE_GROUP_LOGON_ID) {
      return sidText(groups->Groups[i].Sid);
    }
  }
  return {};
}

std::uint32_t Win32Token::sessionId() const {
  DWORD session = 0;
  DWORD size = 0;
  // If the query fails, session stays 0, so the result is session 0.
  GetTokenInformation(token_.get(), TokenSessionId, &session, sizeof session, &size);
  return session;
}

HANDLE Win32Token::of(const AccessToken& token) {
  const auto* own = dynamic_cast<const Win32Token*>(&token);
  return own != nullptr ? own->handle() : nullptr;
}

std::unique_ptr<Identity> makeIdentity() {
  return std::make_unique<Win32Identity>();
}

}  // namespace dw::win32
