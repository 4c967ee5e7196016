#include "shared/SiteKey.h"

#include <gcrypt.h>

#include <algorithm>
#include <stdexcept>

#include "platform/TextCase.h"

namespace dw {
namespace {

constexpr std::size_t kNonce = 12;
constexpr std::size_t kTag = 16;
// Binds a sealed key to its use, so that no other enciphered text of ours passes as one.
constexpr std::string_view kSealLabel = "Dozewell site key";

void requireLibrary() {
  if (!CryptoLibraryReady()) {
    throw std::runtime_error("libgcrypt could not be initialised");
  }
}

template <std::size_t N>
std::array<std::uint8_t, N> randomBytes() {
  requireLibrary();
  std::array<std::uint8_t, N> bytes{};
  gcry_randomize(bytes.data(), N, GCRY_STRONG_RANDOM);
  return bytes;
}

// One AES-256-GCM pass; false when the tag does not match on opening.
bool runGcm(const SiteKey& key, const std::uint8_t* nonce, std::uint8_t* data, std::size_t size,
            std::uint8_t* tag, bool seal) {
  requireLibrary();
  gcry_cipher_hd_t handle = nullptr;
  if (gcry_cipher_open(&handle, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, GCRY_CIPHER_SECURE) !=
      0) {
    return false;
  }
  bool ok = gcry_cipher_setkey(handle, key.data(), key.size()) == 0 &&
            gcry_cipher_setiv(handle, nonce, kNonce) == 0 &&
            gcry_cipher_authenticate(handle, kSealLabel.data(), kSealLabel.size()) == 0;
  if (ok && seal) {
    ok = gcry_cipher_encrypt(handle, data, size, nullptr, 0) == 0 &&
         gcry_cipher_gettag(handle, tag, kTag) == 0;
  } else if (ok) {
    ok = gcry_cipher_decrypt(handle, data, size, nullptr, 0) == 0 &&
         gcry_cipher_checktag(handle, tag, kTag) == 0;
  }
  gcry_cipher_close(handle);
  return ok;
}

}  // namespace

bool CryptoLibraryReady() {
  static const bool ready = [] {
    if (gcry_check_version(GCRYPT_VERSION) == nullptr) {
      return false;
    }
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  return ready;
}

SiteKey RandomSiteKey() {
  return randomBytes<32>();
}

AuthBytes RandomChallenge() {
  return randomBytes<32>();
}

AuthBytes AnswerChallenge(const SiteKey& key, const AuthBytes& challenge) {
  requireLibrary();
  AuthBytes answer{};
  gcry_mac_hd_t handle = nullptr;
  if (gcry_mac_open(&handle, GCRY_MAC_HMAC_SHA256, GCRY_MAC_FLAG_SECURE, nullptr) != 0) {
    throw std::runtime_error("HMAC-SHA-256 is not available");
  }
  std::size_t size = answer.size();
  const bool ok = gcry_mac_setkey(handle, key.data(), key.size()) == 0 &&
                  gcry_mac_write(handle, challenge.data(), challenge.size()) == 0 &&
                  gcry_mac_read(handle, answer.data(), &size) == 0 && size == answer.size();
  gcry_mac_close(handle);
  if (!ok) {
    throw std::runtime_error("HMAC-SHA-256 failed");
  }
  return answer;
}

bool SameBytes(const AuthBytes& a, const AuthBytes& b) {
  std::uint8_t difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference = static_cast<std::uint8_t>(difference | (a[i] ^ b[i]));
  }
  return difference == 0;
}

std::string ToHex(const std::uint8_t* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 0x0f]);
  }
  return text;
}

std::optional<std::string> FromHex(std::string_view text) {
  if (text.size() % 2 != 0) {
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hexDigitValue(text[i]);
    const int low = hexDigitValue(text[i + 1]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

std::optional<AuthBytes> AuthBytesFromHex(std::string_view text) {
  const auto bytes = FromHex(text);
  AuthBytes out{};
  if (!bytes || bytes->size() != out.size()) {
    return std::nullopt;
  }
  std::copy(bytes->begin(), bytes->end(), out.begin());
  return out;
}

std::string SealKey(const SiteKey& under, const SiteKey& key) {
  const auto nonce = randomBytes<kNonce>();
  SiteKey data = key;
  std::array<std::uint8_t, kTag> tag{};
  if (!runGcm(under, nonce.data(), data.data(), data.size(), tag.data(), true)) {
    throw std::runtime_error("AES-256-GCM failed");
  }
  return ToHex(nonce) + ToHex(data) + ToHex(tag);
}

std::optional<SiteKey> OpenKey(const SiteKey& under, std::string_view sealed) {
  const auto bytes = FromHex(sealed);
  SiteKey data{};
  if (!bytes || bytes->size() != kNonce + data.size() + kTag) {
    return std::nullopt;
  }
  const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes->data());
  std::copy(raw + kNonce, raw + kNonce + data.size(), data.begin());
  std::array<std::uint8_t, kTag> tag{};
  std::copy(raw + kNonce + data.size(), raw + bytes->size(), tag.begin());
  if (!runGcm(under, raw, data.data(), data.size(), tag.data(), false)) {
    return std::nullopt;
  }
  return data;
}

}  // namespace dw
