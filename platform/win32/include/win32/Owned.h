#pragma once

#include <windows.h>

#include <utility>

namespace dw::win32 {

// A Windows handle closed by its own function at the end of its scope.
template <class H, auto Close>
class Owned {
 public:
  Owned() = default;
  explicit Owned(H handle) : handle_(handle) {}
  ~Owned() { reset(); }
  Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, H{})) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, H{});
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  [[nodiscard]] H get() const { return handle_; }
  [[nodiscard]] explicit operator bool() const { return handle_ != H{}; }
  // For functions that return a handle through a pointer.
  H* out() {
    reset();
    return &handle_;
  }
  void reset() {
    if (handle_ != H{}) {
      Close(handle_);
      handle_ = H{};
    }
  }

 private:
  H handle_ = H{};
};

inline void closeHandle(HANDLE handle) {
  CloseHandle(handle);
}
inline void closeKey(HKEY key) {
  RegCloseKey(key);
}
inline void closeService(SC_HANDLE handle) {
  CloseServiceHandle(handle);
}
inline void freeLocal(void* memory) {
  LocalFree(memory);
}

using Handle = Owned<HANDLE, closeHandle>;
// A handle of CreateFile and its kin, which fail with INVALID_HANDLE_VALUE rather than null.
inline Handle fileHandle(HANDLE handle) {
  return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}
using Key = Owned<HKEY, closeKey>;
using ServiceHandle = Owned<SC_HANDLE, closeService>;

}  // namespace dw::win32
