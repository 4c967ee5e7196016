#pragma once

#include <windows.h>

#include "platform/Sessions.h"
#include "win32/Owned.h"

namespace dw::win32 {

// The token of a logon session's user.
class Win32Token : public AccessToken {
 public:
  explicit Win32Token(Handle token) : token_(std::move(token)) {}

  std::string userSid() const override;
  std::string logonSid() const override;
  std::uint32_t sessionId() const override;

  [[nodiscard]] HANDLE handle() const { return token_.get(); }
  // The Windows token behind an AccessToken of this host; null for any other kind.
  [[nodiscard]] static HANDLE of(const AccessToken& token);

 private:
  Handle token_;
};

// The standard text form ("S-1-5-...") of a SID; empty when it cannot be converted.
[[nodiscard]] std::string sidText(PSID sid);
// The user SID of a token, in text form; empty when the token cannot be asked.
[[nodiscard]] std::string tokenUserSid(HANDLE token);

}  // namespace dw::win32
