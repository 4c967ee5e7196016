#pragma once

#include <windows.h>

namespace dw::win32 {

// A system library whose functions are looked up by name when first needed, so that a function
// missing on an older Windows fails the feature that needs it instead of the program's start.
// The library stays loaded for the program's life.
class Library {
 public:
  explicit Library(const wchar_t* name) : module_(LoadLibraryW(name)) {}

  // The function, or null when the library or the function is missing.
  template <class Function>
  [[nodiscard]] Function* find(const char* name) const {
    return module_ == nullptr ? nullptr
                              : reinterpret_cast<Function*>(
                                    reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

 private:
  HMODULE module_;
};

// powrprof.dll, the power profile library.
const Library& powerProfileLibrary();

}  // namespace dw::win32
