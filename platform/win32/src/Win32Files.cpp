/*
 * Gives the platform's file services on Windows: known folder paths, path conversion and search,
 * file version numbers, access lists, file copies and the list of drive letters. Most paths come
 * through pathFrom, which calls a Win32 function with a wide buffer, grows the buffer until the
 * whole result fits and then turns it into narrow text. Win32Files holds no state, so its methods
 * can be called in any order, and makeFiles is the only way to get one from outside this file.
 * Failures come back as an empty string or as a Result carrying the Windows error.
 */
#include <windows.h>
// The shell, version and security headers need windows.h first.
#include <aclapi.h>
#include <shlobj.h>
#include <winver.h>

#include <filesystem>

#include "win32/Owned.h"
#include "win32/Win32Host.h"
#include "win32/WinText.h"

namespace dw::win32 {
namespace {

// A path that a Win32 call gives through a buffer of MAX_PATH or more characters.
template <class Call>
std::string pathFrom(Call call) {
  // The callback must return the length without the null when the text fits, and a length of at
  // least the buffer size when it does not. A zero return means failure and gives an empty string.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return {};
    }
    // Example: a path that needs 300 characters with its null makes the first call on 260 return
    // 300. The buffer then grows to 301, and the second call returns 299, which fits and trims the
    // buffer to 299.
    if (length < buffer.size()) {
      buffer.resize(length);
      return narrow(buffer);
    }
    buffer.resize(static_cast<std::size_t>(length) + 1);
  }
}

std::string withoutTrailingSeparator(std::string path) {
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) {
    path.pop_back();
  }
  return path;
}

std::string shellFolder(int folder) {
  wchar_t path[MAX_PATH] = {};
  // Any result but S_OK, S_FALSE included, gives an empty string, so the caller moves on to its
  // next source.
  if (SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) {
    return {};
  }
  return narrow(path);
}

// Example: a text that expands to 299 characters on the first 260-character buffer reports 300,
// which the lambda turns into 299. Since 299 does not fit, pathFrom retries with exactly 300
// characters, and that call fits.
std::string expandEnvironment(const std::wstring& text) {
  return pathFrom([&](wchar_t* buffer, DWORD size) {
    const DWORD length = ExpandEnvironmentStringsW(text.c_str(), buffer, size);
    // The count includes the terminating null.
    return length == 0 ? 0 : length - 1;
  });
}

std::string registryShellFolder() {
  Key key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                    KEY_READ, key.out()) != ERROR_SUCCESS) {
    return {};
  }
  wchar_t value[MAX_PATH * 2] = {};
  // One character is held back and the array starts zeroed, so the text stays null-terminated even
  // if the stored value lacks its own null.
  DWORD size = sizeof(value) - sizeof(wchar_t);
  DWORD type = 0;
  if (RegQueryValueExW(key.get(), L"Common AppData", nullptr, &type, reinterpret_cast<BYTE*>(value),
                       &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return {};
  }
  return expandEnvironment(value);
}

DriveType driveType(UINT type) {
  switch (type) {
    case DRIVE_REMOVABLE:
      return DriveType::Removable;
    case DRIVE_FIXED:
      return DriveType::Fixed;
    case DRIVE_REMOTE:
      return DriveType::Remote;
    case DRIVE_CDROM:
      return DriveType::CdRom;
    case DRIVE_RAMDISK:
      return DriveType::RamDisk;
    default:
      return DriveType::Unknown;
  }
}

// The account name of a SID, without its domain, as the access lists name accounts.
std::string sidAccount(PSID sid) {
  wchar_t name[256];
  wchar_t domain[256];
  DWORD nameSize = std::size(name);
  DWORD domainSize = std::size(domain);
  SID_NAME_USE use{};
  if (!LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use)) {
    return {};
  }
  return narrow(std::wstring_view(name, nameSize));
}

class Win32Files : public Files {
 public:
  std::string windowsDirectory() override {
    return pathFrom([](wchar_t* buffer, DWORD size) { return GetWindowsDirectoryW(buffer, size); });
  }

  std::string systemDirectory() override {
    return pathFrom([](wchar_t* buffer, DWORD size) { return GetSystemDirectoryW(buffer, size); });
  }

  std::string tempDirectory() override {
    return withoutTrailingSeparator(
        pathFrom([](wchar_t* buffer, DWORD size) { return GetTempPathW(size, buffer); }));
  }

  std::string programPath() override {
    // Example: on a 260-character buffer a cut-off name returns 260, the lambda reports 261 and
    // pathFrom retries with 262 characters.
    return pathFrom([](wchar_t* buffer, DWORD size) {
      const DWORD length = GetModuleFileNameW(nullptr, buffer, size);
      // A full buffer means the name was cut short: ask again with a larger one.
      return length == size ? size + 1 : length;
    });
  }

  std::string commonAppDataFolder() override {
    // Tries the shell folder first, then the registry's Shell Folders value, then the shell again
    // asking it to create the folder. The first non-empty answer wins.
    auto folder = shellFolder(CSIDL_COMMON_APPDATA);
    if (folder.empty()) {
      folder = registryShellFolder();
    }
    if (folder.empty()) {
      folder = shellFolder(CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE);
    }
    if (!folder.empty()) {
      return folder;
    }
    // As a last resort, uses a folder under the Windows directory and creates it if needed. Errors
    // land in ec, and an empty string comes back if the path still is not a directory.
    const auto fallback =
        std::filesystem::path(wide(windowsDirectory())) / L"All Users" / L"Application Data";
    std::error_code ec;
    std::filesystem::create_directories(fallback, ec);
    return std::filesystem::is_directory(fallback, ec) ? narrow(fallback.wstring()) : std::string();
  }

  // Windows paths are the native ones.
  Result<std::string> nativePath(std::string_view path) override { return std::string(path); }

  Result<std::string> systemPath(std::string_view nativePath) override {
    const auto path = wide(nativePath);
    auto full = pathFrom([&](wchar_t* buffer, DWORD size) {
      return GetFullPathNameW(path.c_str(), size, buffer, nullptr);
    });
    if (full.empty()) {
      return lastError();
    }
    return full;
  }

  Result<std::string> searchPath(std::string_view fileName) override {
    const auto name = wide(fileName);
    auto found = pathFrom([&](wchar_t* buffer, DWORD size) {
      return SearchPathW(nullptr, name.c_str(), nullptr, size, buffer, nullptr);
    });
    if (found.empty()) {
      return lastError();
    }
    return found;
  }

  Result<std::string> shortPath(std::string_view path) override {
    const auto longPath = wide(path);
    auto found = pathFrom([&](wchar_t* buffer, DWORD size) {
      return GetShortPathNameW(longPath.c_str(), buffer, size);
    });
    if (found.empty()) {
      return lastError();
    }
    return found;
  }

  Result<FileVersion> fileVersion(std::string_view path) override {
    const auto file = wide(path);
    // Checking the file first makes a missing file report its own error rather than the resource
    // error below.
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
      return lastError();
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) {
      return win32Error(ERROR_RESOURCE_TYPE_NOT_FOUND);
    }
    std::vector<std::uint8_t> block(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data()) ||
        !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
        fixed == nullptr || fixedSize < sizeof(VS_FIXEDFILEINFO)) {
      return win32Error(ERROR_RESOURCE_TYPE_NOT_FOUND);
    }
    // Each 32-bit half holds two 16-bit parts. For example, dwFileVersionMS 0x00050002 and
    // dwFileVersionLS 0x00010000 give 5.2.1.0.
    return FileVersion{HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                       HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)};
  }

  Result<AccessList> accessList(std::string_view path) override {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const auto code =
        GetNamedSecurityInfoW(wide(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, &dacl, nullptr, &descriptor);
    if (code != ERROR_SUCCESS) {
      return win32Error(code);
    }
    AccessList list;
    // A null DACL, which grants everyone access, is reported as present false with no entries,
    // unlike a DACL that is present but empty.
    list.present = dacl != nullptr;
    ULONG count = 0;
    EXPLICIT_ACCESS_W* entries = nullptr;
    if (dacl != nullptr && GetExplicitEntriesFromAclW(dacl, &count, &entries) == ERROR_SUCCESS) {
      for (ULONG i = 0; i < count; ++i) {
        const auto& entry = entries[i];
        // Trustees given in any form other than a SID are skipped, because only a SID is turned
        // into an account name here.
        if (entry.Trustee.TrusteeForm != TRUSTEE_IS_SID) {
          continue;
        }
        list.entries.push_back({sidAccount(static_cast<PSID>(entry.Trustee.ptstrName)),
                                entry.grfAccessPermissions, entry.grfInheritance,
                                entry.grfAccessMode != DENY_ACCESS});
      }
      // The entry array and the security descriptor are each freed with LocalFree. dacl points
      // into the descriptor and is not freed on its own.
      LocalFree(entries);
    }
    LocalFree(descriptor);
    return list;
  }

  Result<void> setAccessList(std::string_view path, const AccessList& list) override {
    auto file = wide(path);
    if (!list.present) {
      const auto code =
          SetNamedSecurityInfoW(file.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, nullptr, nullptr);
      return code == ERROR_SUCCESS ? Result<void>() : Result<void>(win32Error(code));
    }
    std::vector<std::wstring> names;
    // Reserving up front keeps each name's storage in place, because the EXPLICIT_ACCESS_W entries
    // keep pointers into these strings until SetEntriesInAclW runs.
    names.reserve(list.entries.size());
    std::vector<EXPLICIT_ACCESS_W> entries;
    for (const auto& entry : list.entries) {
      names.push_back(wide(entry.account));
      EXPLICIT_ACCESS_W access{};
      BuildExplicitAccessWithNameW(&access, names.back().data(), entry.accessMask,
                                   entry.allow ? SET_ACCESS : DENY_ACCESS, entry.inheritance);
      entries.push_back(access);
    }
    PACL acl = nullptr;
    // With no old ACL given, the new ACL holds only the entries built above.
    auto code = SetEntriesInAclW(static_cast<ULONG>(entries.size()), entries.data(), nullptr, &acl);
    if (code != ERROR_SUCCESS) {
      return win32Error(code);
    }
    // The list replaces what the folder above would pass on, so that it says who may read.
    code = SetNamedSecurityInfoW(file.data(), SE_FILE_OBJECT,
                                 DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                 nullptr, nullptr, acl, nullptr);
    LocalFree(acl);
    return code == ERROR_SUCCESS ? Result<void>() : Result<void>(win32Error(code));
  }

  Result<void> copyFile(std::string_view from, std::string_view to, bool overwrite) override {
    // CopyFileW takes fail-if-exists, the opposite of overwrite.
    if (!CopyFileW(wide(from).c_str(), wide(to).c_str(), overwrite ? FALSE : TRUE)) {
      return lastError();
    }
    return {};
  }

  std::vector<Drive> logicalDrives() override {
    std::vector<Drive> drives;
    const DWORD mask = GetLogicalDrives();
    // Bit i of the mask stands for drive letter A plus i, so a mask of 0b1100 gives drives C and
    // D.
    for (int i = 0; i < 26; ++i) {
      if ((mask & (1u << i)) == 0) {
        continue;
      }
      const char letter = static_cast<char>('A' + i);
      // GetDriveTypeW needs the root with its backslash, such as C:\.
      const wchar_t root[] = {static_cast<wchar_t>(L'A' + i), L':', L'\\', L'\0'};
      drives.push_back({letter, driveType(GetDriveTypeW(root))});
    }
    return drives;
  }
};

}  // namespace

std::unique_ptr<Files> makeFiles() {
  return std::make_unique<Win32Files>();
}

}  // namespace dw::win32
