/*
 * Creates, lists, reads, writes and deletes registry keys and values under three roots, taking
 * UTF-8 paths and names. Each call opens its root and key afresh with only the access it needs,
 * and status() turns the codes the registry returns into errors. toValue and toBytes are the two
 * directions of the value conversion between the registry's byte form and RegValue. They cover
 * string, expandable string, DWORD, binary and multi-string values, and any other type reads as
 * InvalidData.
 */
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/TextCase.h"
#include "win32/Owned.h"
#include "win32/Win32Host.h"
#include "win32/WinText.h"

namespace dw::win32 {
namespace {

// Leading backslashes are dropped, so \Software\X and Software\X name the same subkey; a path made
// only of backslashes becomes empty, which opens the root itself.
std::wstring keyPath(std::string_view path) {
  while (!path.empty() && path.front() == '\\') {
    path.remove_prefix(1);
  }
  return wide(path);
}

// The registry API returns its error codes rather than setting the thread's last error.
Result<void> status(LSTATUS code) {
  if (code != ERROR_SUCCESS) {
    return win32Error(static_cast<std::uint32_t>(code));
  }
  return {};
}

// A root handle; HKEY_CURRENT_USER is opened per call so that it follows the calling thread's
// impersonation (the predefined handle keeps the hive of whoever first used it).
Result<Key> openRoot(RegRoot root, REGSAM access) {
  Key key;
  LSTATUS code = ERROR_SUCCESS;
  switch (root) {
    case RegRoot::LocalMachine:
      code = RegOpenKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, access, key.out());
      break;
    case RegRoot::Users:
      code = RegOpenKeyExW(HKEY_USERS, nullptr, 0, access, key.out());
      break;
    case RegRoot::CurrentUser:
      code = RegOpenCurrentUser(access, key.out());
      break;
  }
  if (auto result = status(code); !result) {
    return result.error();
  }
  return key;
}

Result<Key> openKey(RegRoot root, std::string_view path, REGSAM access) {
  // The root is opened with the same access that is asked of the subkey, so a failure to get that
  // access on the root ends the call there.
  auto base = openRoot(root, access);
  if (!base) {
    return base.error();
  }
  Key key;
  if (auto result =
          status(RegOpenKeyExW(base.value().get(), keyPath(path).c_str(), 0, access, key.out()));
      !result) {
    return result.error();
  }
  return key;
}

std::vector<std::uint8_t> bytesOf(std::wstring_view text) {
  // The UTF-16 text is copied byte for byte in memory order, two bytes per character; for example,
  // L"ab" gives four bytes.
  const auto* raw = reinterpret_cast<const std::uint8_t*>(text.data());
  return {raw, raw + text.size() * sizeof(wchar_t)};
}

std::wstring textOf(const std::vector<std::uint8_t>& bytes) {
  // An odd trailing byte is dropped: 7 bytes give 3 characters.
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
  return text;
}

Result<RegValue> toValue(DWORD type, std::vector<std::uint8_t> data) {
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      auto text = textOf(data);
      // Cutting at the first null drops the terminator the registry stores, along with anything
      // after it; data without a terminator is kept whole.
      text.resize(std::wcslen(text.c_str()));
      return type == REG_SZ ? RegValue::string(narrow(text)) : RegValue::expandString(narrow(text));
    }
    case REG_DWORD: {
      std::uint32_t value = 0;
      // A DWORD value shorter than four bytes is refused rather than read past its end; longer
      // data is read from its first four bytes only.
      if (data.size() < sizeof value) {
        return sysError(errc::InvalidData);
      }
      std::memcpy(&value, data.data(), sizeof value);
      return RegValue::dwordValue(value);
    }
    case REG_BINARY:
      return RegValue::binaryValue(std::move(data));
    case REG_MULTI_SZ: {
      std::vector<std::string> strings;
      const auto text = textOf(data);
      std::size_t start = 0;
      // Strings are taken until an empty one or the end of the data, so the closing double null
      // ends the loop; for example, a\0bc\0\0 gives a and bc. When the final null is missing, the
      // last string is still taken, because find answers npos and min clamps it to the size.
      while (start < text.size() && text[start] != L'\0') {
        const auto end = std::min(text.find(L'\0', start), text.size());
        strings.push_back(narrow(std::wstring_view(text).substr(start, end - start)));
        start = end + 1;
      }
      return RegValue::multiString(std::move(strings));
    }
    default:
      return sysError(errc::InvalidData);
  }
}

std::vector<std::uint8_t> toBytes(const RegValue& value) {
  switch (value.type) {
    case RegType::String:
    case RegType::ExpandString: {
      auto text = wide(value.text);
      text.push_back(L'\0');
      return bytesOf(text);
    }
    case RegType::DWord: {
      // The DWORD is stored in memory order, which on Windows is the little-endian layout that
      // REG_DWORD expects.
      const auto* raw = reinterpret_cast<const std::uint8_t*>(&value.dword);
      return {raw, raw + sizeof value.dword};
    }
    case RegType::Binary:
      return value.binary;
    case RegType::MultiString: {
      std::wstring text;
      for (const auto& item : value.strings) {
        text += wide(item);
        text.push_back(L'\0');
      }
      // A second null ends the list, so {a, bc} becomes a\0bc\0\0, and an empty list becomes a
      // single null.
      text.push_back(L'\0');
      return bytesOf(text);
    }
  }
  return {};
}

class Win32Registry : public Registry {
 public:
  Result<void> createKey(RegRoot root, std::string_view path) override {
    auto base = openRoot(root, KEY_WRITE);
    if (!base) {
      return base.error();
    }
    Key key;
    // RegCreateKeyExW opens the key when it already exists, so creating an existing key succeeds
    // without changing it; missing keys along the path are created too.
    return status(RegCreateKeyExW(base.value().get(), keyPath(path).c_str(), 0, nullptr, 0,
                                  KEY_WRITE, nullptr, key.out(), nullptr));
  }

  bool keyExists(RegRoot root, std::string_view path) override {
    // Any failure to open the key for reading counts as absent, including access denied.
    return openKey(root, path, KEY_READ).ok();
  }

  Result<void> deleteKey(RegRoot root, std::string_view path) override {
    auto base = openRoot(root, KEY_ALL_ACCESS);
    if (!base) {
      return base.error();
    }
    const auto name = keyPath(path);
    // A path that is empty once its leading backslashes are dropped, such as a lone \, is refused,
    // so the tree being deleted is never the root itself.
    if (name.empty()) {
      return sysError(errc::InvalidParameter);
    }
    // RegDeleteTreeW removes the key together with all its subkeys and values.
    return status(RegDeleteTreeW(base.value().get(), name.c_str()));
  }

  Result<std::vector<std::string>> subKeys(RegRoot root, std::string_view path) override {
    auto key = openKey(root, path, KEY_READ);
    if (!key) {
      return key.error();
    }
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
      // 256 characters hold the longest key name the registry allows, 255 characters plus the
      // null. size goes in as the buffer length and comes back as the name's length without the
      // null.
      wchar_t name[256];
      DWORD size = std::size(name);
      const auto code =
          RegEnumKeyExW(key.value().get(), index, name, &size, nullptr, nullptr, nullptr, nullptr);
      if (code == ERROR_NO_MORE_ITEMS) {
        break;
      }
      if (auto result = status(code); !result) {
        return result.error();
      }
      names.push_back(narrow(std::wstring_view(name, size)));
    }
    // The key names are sorted with iless before they are returned, while value names below keep
    // the registry's enumeration order.
    std::sort(names.begin(), names.end(), iless);
    return names;
  }

  Result<std::vector<std::string>> valueNames(RegRoot root, std::string_view path) override {
    auto key = openKey(root, path, KEY_READ);
    if (!key) {
      return key.error();
    }
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
      // 16384 characters hold the longest value name the registry allows, 16383 characters plus
      // the null.
      wchar_t name[16384];
      DWORD size = std::size(name);
      const auto code =
          RegEnumValueW(key.value().get(), index, name, &size, nullptr, nullptr, nullptr, nullptr);
      if (code == ERROR_NO_MORE_ITEMS) {
        break;
      }
      if (auto result = status(code); !result) {
        return result.error();
      }
      names.push_back(narrow(std::wstring_view(name, size)));
    }
    return names;
  }

  Result<RegValue> readValue(RegRoot root, std::string_view path, std::string_view name) override {
    auto key = openKey(root, path, KEY_READ);
    if (!key) {
      return key.error();
    }
    const auto valueName = wide(name);
    DWORD type = 0;
    DWORD size = 0;
    std::vector<std::uint8_t> data;
    // The value may grow between the two calls; ask again when it did.
    for (;;) {
      // The first pass gives a null buffer and only learns the size; once the buffer is resized to
      // that size, the next pass reads the data. ERROR_MORE_DATA, or a success that reports more
      // bytes than the buffer holds, resizes the buffer and asks again.
      const auto code = RegQueryValueExW(key.value().get(), valueName.c_str(), nullptr, &type,
                                         data.empty() ? nullptr : data.data(), &size);
      if (code == ERROR_MORE_DATA || (code == ERROR_SUCCESS && data.size() < size)) {
        data.resize(size);
        continue;
      }
      if (auto result = status(code); !result) {
        return result.error();
      }
      // size now holds the number of bytes written, which is fewer than the buffer when the value
      // shrank between passes.
      data.resize(size);
      return toValue(type, std::move(data));
    }
  }

  Result<void> writeValue(RegRoot root, std::string_view path, std::string_view name,
                          const RegValue& value) override {
    // KEY_SET_VALUE is enough to write or delete a value, but the key must already exist;
    // createKey is what makes it.
    auto key = openKey(root, path, KEY_SET_VALUE);
    if (!key) {
      return key.error();
    }
    const auto bytes = toBytes(value);
    // The RegType enumerator is passed on as the registry type code, so RegType's values serve
    // directly as REG_SZ, REG_DWORD and the other codes.
    return status(RegSetValueExW(key.value().get(), wide(name).c_str(), 0,
                                 static_cast<DWORD>(value.type), bytes.data(),
                                 static_cast<DWORD>(bytes.size())));
  }

  Result<void> deleteValue(RegRoot root, std::string_view path, std::string_view name) override {
    auto key = openKey(root, path, KEY_SET_VALUE);
    if (!key) {
      return key.error();
    }
    return status(RegDeleteValueW(key.value().get(), wide(name).c_str()));
  }
};

}  // namespace

std::unique_ptr<Registry> makeRegistry() {
  return std::make_unique<Win32Registry>();
}

}  // namespace dw::win32
