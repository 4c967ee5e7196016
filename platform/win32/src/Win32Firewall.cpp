#include <windows.h>
// The firewall's COM interfaces need windows.h first.
#include <netfw.h>

#include "win32/Win32Host.h"
#include "win32/WinText.h"

namespace dw::win32 {
namespace {

// A COM interface pointer released at the end of its scope.
template <class Interface>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (pointer_ != nullptr) {
      pointer_->Release();
    }
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;

  Interface* operator->() const { return pointer_; }
  Interface** out() { return &pointer_; }
  void** outVoid() { return reinterpret_cast<void**>(&pointer_); }

 private:
  Interface* pointer_ = nullptr;
};

// A string that COM owns for the length of a call.
class ComText {
 public:
  explicit ComText(std::string_view text) : text_(SysAllocString(wide(text).c_str())) {}
  ~ComText() { SysFreeString(text_); }
  ComText(const ComText&) = delete;
  ComText& operator=(const ComText&) = delete;
  BSTR get() const { return text_; }

 private:
  BSTR text_;
};

// COM for the calling thread, for the length of one operation.
class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) {
      CoUninitialize();
    }
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  HRESULT result_;
};

SysError comError(const char* call, HRESULT result) {
  auto error = callError(call, static_cast<std::uint32_t>(result));
  error.code = static_cast<std::uint32_t>(result);
  return error;
}

// The firewall's manager object (Windows XP SP2 and later); its authorised applications are
// still honoured by the firewall of Windows Vista and later as rules of their own.
class Win32Firewall : public Firewall {
 public:
  Result<void> addAuthorizedApplication(const AuthorizedApplication& application) override {
    const ComApartment apartment;
    Com<INetFwMgr> manager;
    HRESULT result = CoCreateInstance(__uuidof(NetFwMgr), nullptr, CLSCTX_INPROC_SERVER,
                                      __uuidof(INetFwMgr), manager.outVoid());
    if (result == REGDB_E_CLASSNOTREG) {
      // No firewall object: the caller writes the firewall's registry lists instead.
      return win32Error(ERROR_CALL_NOT_IMPLEMENTED);
    }
    if (FAILED(result)) {
      return comError("CoCreateInstance(NetFwMgr)", result);
    }
    Com<INetFwPolicy> policy;
    Com<INetFwProfile> profile;
    Com<INetFwAuthorizedApplications> applications;
    Com<INetFwAuthorizedApplication> entry;
    if (FAILED(result = manager->get_LocalPolicy(policy.out())) ||
        FAILED(result = policy->get_CurrentProfile(profile.out())) ||
        FAILED(result = profile->get_AuthorizedApplications(applications.out()))) {
      return comError("INetFwMgr", result);
    }
    if (FAILED(result = CoCreateInstance(__uuidof(NetFwAuthorizedApplication), nullptr,
                                         CLSCTX_INPROC_SERVER,
                                         __uuidof(INetFwAuthorizedApplication), entry.outVoid()))) {
      return comError("CoCreateInstance(NetFwAuthorizedApplication)", result);
    }
    const ComText image(application.imagePath);
    const ComText name(application.name);
    if (FAILED(result = entry->put_ProcessImageFileName(image.get())) ||
        FAILED(result = entry->put_Name(name.get())) ||
        FAILED(result = entry->put_Scope(static_cast<NET_FW_SCOPE>(application.scope))) ||
        FAILED(result =
                   entry->put_IpVersion(static_cast<NET_FW_IP_VERSION>(application.ipVersion))) ||
        FAILED(result = entry->put_Enabled(application.enabled ? VARIANT_TRUE : VARIANT_FALSE))) {
      return comError("INetFwAuthorizedApplication", result);
    }
    if (FAILED(result = applications->Add(entry.operator->()))) {
      return comError("INetFwAuthorizedApplications::Add", result);
    }
    return {};
  }
};

}  // namespace

std::unique_ptr<Firewall> makeFirewall() {
  return std::make_unique<Win32Firewall>();
}

}  // namespace dw::win32
