/*
 * Builds the PowerPlanFunctions table for the real host from the GUID power-plan exports of
 * powrprof.dll. Every export is looked up once, when the table is built, and captured by a lambda
 * that answers ERROR_PROC_NOT_FOUND when the export is absent, so a partial library still gives a
 * complete table. The lambdas adapt the Windows signatures to the table's. They pass a null root
 * key, return GUIDs by reference instead of as allocations, and carry text as std::wstring instead
 * of sized byte buffers. One read entry and one write entry each pick the AC or the DC export by a
 * flag.
 */
#include <windows.h>
// powrprof.h needs windows.h first.
#include <powrprof.h>

#include <vector>

#include "win32/Library.h"
#include "win32/PowerPlans.h"

namespace dw::win32 {
namespace {

using EnumerateFunction = DWORD WINAPI(HKEY, const GUID*, const GUID*, POWER_DATA_ACCESSOR, ULONG,
                                       UCHAR*, DWORD*);
using GetActiveFunction = DWORD WINAPI(HKEY, GUID**);
using SetActiveFunction = DWORD WINAPI(HKEY, const GUID*);
using ReadTextFunction = DWORD WINAPI(HKEY, const GUID*, const GUID*, const GUID*, UCHAR*, DWORD*);
using WriteTextFunction = DWORD WINAPI(HKEY, const GUID*, const GUID*, const GUID*, UCHAR*, DWORD);
using ReadValueFunction = DWORD WINAPI(HKEY, const GUID*, const GUID*, const GUID*, LPDWORD);
using WriteValueFunction = DWORD WINAPI(HKEY, const GUID*, const GUID*, const GUID*, DWORD);
using DuplicateFunction = DWORD WINAPI(HKEY, const GUID*, GUID**);
using AccessCheckFunction = DWORD WINAPI(POWER_DATA_ACCESSOR, const GUID*);

// A GUID that a power function allocated for its caller, freed with LocalFree.
GUID takeGuid(GUID* allocated) {
  // The GUID is copied out before the block is freed, so the caller never holds the allocation.
  const GUID copy = *allocated;
  LocalFree(allocated);
  return copy;
}

// The plan's name or description: the call is asked for the size first, then for the text.
DWORD readText(ReadTextFunction* call, const GUID& plan, std::wstring& text) {
  // With a null buffer the call only reports the byte size the text needs.
  DWORD size = 0;
  if (const auto code = call(nullptr, &plan, nullptr, nullptr, nullptr, &size);
      code != ERROR_SUCCESS) {
    return code;
  }
  // One extra zeroed wchar_t past the reported size keeps the buffer terminated for the assign
  // below, even if the text arrives without a terminator.
  std::vector<UCHAR> buffer(size + sizeof(wchar_t), 0);
  if (const auto code = call(nullptr, &plan, nullptr, nullptr, buffer.data(), &size);
      code != ERROR_SUCCESS) {
    return code;
  }
  // The string stops at the first null character in the buffer.
  text.assign(reinterpret_cast<const wchar_t*>(buffer.data()));
  return ERROR_SUCCESS;
}

DWORD writeText(WriteTextFunction* call, const GUID& plan, const std::wstring& text) {
  // The API takes a non-const byte pointer, so the string's own UTF-16 storage is passed under a
  // cast.
  auto* bytes = reinterpret_cast<UCHAR*>(const_cast<wchar_t*>(text.c_str()));
  // The size counts the terminating null. For example, L"Max" gives (3 + 1) * 2 = 8 bytes.
  return call(nullptr, &plan, nullptr, nullptr, bytes,
              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

PowerPlanFunctions loadPowerPlanFunctions() {
  const auto& library = powerProfileLibrary();
  auto* enumerate = library.find<EnumerateFunction>("PowerEnumerate");
  auto* getActive = library.find<GetActiveFunction>("PowerGetActiveScheme");
  auto* setActive = library.find<SetActiveFunction>("PowerSetActiveScheme");
  auto* readName = library.find<ReadTextFunction>("PowerReadFriendlyName");
  auto* readDescription = library.find<ReadTextFunction>("PowerReadDescription");
  auto* writeName = library.find<WriteTextFunction>("PowerWriteFriendlyName");
  auto* writeDescription = library.find<WriteTextFunction>("PowerWriteDescription");
  auto* readAc = library.find<ReadValueFunction>("PowerReadACValueIndex");
  auto* readDc = library.find<ReadValueFunction>("PowerReadDCValueIndex");
  auto* writeAc = library.find<WriteValueFunction>("PowerWriteACValueIndex");
  auto* writeDc = library.find<WriteValueFunction>("PowerWriteDCValueIndex");
  auto* duplicate = library.find<DuplicateFunction>("PowerDuplicateScheme");
  auto* accessCheck = library.find<AccessCheckFunction>("PowerSettingAccessCheck");

  PowerPlanFunctions f;
  f.enumerate = [enumerate](ULONG index, GUID& plan) -> DWORD {
    if (enumerate == nullptr) {
      return ERROR_PROC_NOT_FOUND;
    }
    // PowerEnumerate takes the buffer size in and out. With ACCESS_SCHEME each index yields one
    // plan GUID, and past the last one it answers ERROR_NO_MORE_ITEMS, which stops enumeratePlans.
    DWORD size = sizeof plan;
    return enumerate(nullptr, nullptr, nullptr, ACCESS_SCHEME, index,
                     reinterpret_cast<UCHAR*>(&plan), &size);
  };
  f.getActive = [getActive](GUID& plan) -> DWORD {
    if (getActive == nullptr) {
      return ERROR_PROC_NOT_FOUND;
    }
    GUID* active = nullptr;
    const auto code = getActive(nullptr, &active);
    // plan changes only on success with a returned GUID, so on failure the caller's value stands.
    if (code == ERROR_SUCCESS && active != nullptr) {
      plan = takeGuid(active);
    }
    return code;
  };
  f.setActive = [setActive](const GUID& plan) -> DWORD {
    return setActive == nullptr ? ERROR_PROC_NOT_FOUND : setActive(nullptr, &plan);
  };
  f.readName = [readName](const GUID& plan, std::wstring& name) -> DWORD {
    return readName == nullptr ? ERROR_PROC_NOT_FOUND : readText(readName, plan, name);
  };
  f.readDescription = [readDescription](const GUID& plan, std::wstring& text) -> DWORD {
    return readDescription == nullptr ? ERROR_PROC_NOT_FOUND
                                      : readText(readDescription, plan, text);
  };
  f.writeName = [writeName](const GUID& plan, const std::wstring& name) -> DWORD {
    return writeName == nullptr ? ERROR_PROC_NOT_FOUND : writeText(writeName, plan, name);
  };
  f.writeDescription = [writeDescription](const GUID& plan, const std::wstring& text) -> DWORD {
    return writeDescription == nullptr ? ERROR_PROC_NOT_FOUND
                                       : writeText(writeDescription, plan, text);
  };
  f.readValue = [readAc, readDc](const GUID& plan, const GUID& subgroup, const GUID& setting,
                                 bool ac, DWORD& value) -> DWORD {
    // The flag picks the AC or the DC export, and either may be missing on its own.
    auto* call = ac ? readAc : readDc;
    return call == nullptr ? ERROR_PROC_NOT_FOUND
                           : call(nullptr, &plan, &subgroup, &setting, &value);
  };
  f.writeValue = [writeAc, writeDc](const GUID& plan, const GUID& subgroup, const GUID& setting,
                                    bool ac, DWORD value) -> DWORD {
    auto* call = ac ? writeAc : writeDc;
    return call == nullptr ? ERROR_PROC_NOT_FOUND
                           : call(nullptr, &plan, &subgroup, &setting, value);
  };
  f.duplicate = [duplicate](const GUID& source, GUID& copy) -> DWORD {
    if (duplicate == nullptr) {
      return ERROR_PROC_NOT_FOUND;
    }
    GUID* created = nullptr;
    const auto code = duplicate(nullptr, &source, &created);
    // The call allocates the new plan's GUID, and takeGuid frees it after copying.
    if (code == ERROR_SUCCESS && created != nullptr) {
      copy = takeGuid(created);
    }
    return code;
  };
  f.mayCreate = [accessCheck]() -> DWORD {
    // ACCESS_CREATE_SCHEME asks whether the calling identity may create plans, and that check
    // needs no GUID.
    return accessCheck == nullptr ? ERROR_PROC_NOT_FOUND
                                  : accessCheck(ACCESS_CREATE_SCHEME, nullptr);
  };
  return f;
}

}  // namespace dw::win32
