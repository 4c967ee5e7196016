#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/Power.h"

namespace dw::win32 {

// The GUID power-plan functions of powrprof.dll (Windows Vista and later), as plain calls that
// give a Windows error code. Loaded from the library for the real host; tests pass a table that
// records the calls and answers as Windows does.
struct PowerPlanFunctions {
  // PowerEnumerate over the plans: the plan at a position; ERROR_NO_MORE_ITEMS past the last.
  std::function<DWORD(ULONG index, GUID& plan)> enumerate;
  std::function<DWORD(GUID& plan)> getActive;        // PowerGetActiveScheme
  std::function<DWORD(const GUID& plan)> setActive;  // PowerSetActiveScheme
  std::function<DWORD(const GUID& plan, std::wstring& name)> readName;
  std::function<DWORD(const GUID& plan, std::wstring& text)> readDescription;
  std::function<DWORD(const GUID& plan, const std::wstring& name)> writeName;
  std::function<DWORD(const GUID& plan, const std::wstring& text)> writeDescription;
  // PowerRead/WriteACValueIndex and their DC twins (ac false).
  std::function<DWORD(const GUID& plan, const GUID& subgroup, const GUID& setting, bool ac,
                      DWORD& value)>
      readValue;
  std::function<DWORD(const GUID& plan, const GUID& subgroup, const GUID& setting, bool ac,
                      DWORD value)>
      writeValue;
  std::function<DWORD(const GUID& source, GUID& copy)> duplicate;  // PowerDuplicateScheme
  // PowerSettingAccessCheck for creating plans: ERROR_SUCCESS when the identity may.
  std::function<DWORD()> mayCreate;
};

// The functions of this PC's powrprof.dll; a function that is missing answers
// ERROR_PROC_NOT_FOUND.
[[nodiscard]] PowerPlanFunctions loadPowerPlanFunctions();

// The settings of a plan that an agent scheme's fields map to (GUIDs of the platform's headers).
namespace planSetting {
inline constexpr GUID kVideoSubgroup = {
    0x7516b95f, 0xf776, 0x4464, {0x8c, 0x53, 0x06, 0x16, 0x7f, 0x40, 0xcc, 0x99}};
inline constexpr GUID kVideoIdle = {
    0x3c0bc021, 0xc8a8, 0x4e07, {0xa9, 0x73, 0x6b, 0x14, 0xcb, 0xcb, 0x2b, 0x7e}};
inline constexpr GUID kDiskSubgroup = {
    0x0012ee47, 0x9041, 0x4b5d, {0x9b, 0x77, 0x53, 0x5f, 0xba, 0x8b, 0x14, 0x42}};
inline constexpr GUID kDiskIdle = {
    0x6738e2c4, 0xe8a5, 0x4a42, {0xb1, 0x6a, 0xe0, 0x40, 0xe7, 0x69, 0x75, 0x6e}};
inline constexpr GUID kSleepSubgroup = {
    0x238c9fa8, 0x0aad, 0x41ed, {0x83, 0xf4, 0x97, 0xbe, 0x24, 0x2c, 0x8f, 0x20}};
inline constexpr GUID kStandbyIdle = {
    0x29f6c1db, 0x86da, 0x48c5, {0x9f, 0xdb, 0xf2, 0xb6, 0x7b, 0x1f, 0x44, 0xda}};
inline constexpr GUID kHibernateIdle = {
    0x9d7815a6, 0x7ee4, 0x497e, {0x88, 0x88, 0x51, 0x5a, 0x05, 0xf0, 0x23, 0x64}};
}  // namespace planSetting

// The power profile over GUID power plans: the plans in the order Windows enumerates them are
// the schemes 0, 1, ...; writing a scheme past the last plan creates a plan as a copy of the
// active one. Of a scheme's policy, the display, disk, standby and hibernate idle times (mains and
// battery) and the idle action are kept in the plan; the rest has no plan setting.
[[nodiscard]] std::unique_ptr<PowerProfile> makePlanPowerProfile(PowerPlanFunctions functions);

// The power profile over the legacy scheme functions of Windows 2000, XP and Server 2003.
[[nodiscard]] std::unique_ptr<PowerProfile> makeLegacyPowerProfile();

}  // namespace dw::win32
