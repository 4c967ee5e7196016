/*
 * Makes random 32-byte site keys and challenges, and answers a challenge with HMAC-SHA-256 under
 * the key. It also seals one key under another with AES-256-GCM into lowercase hex text. Sealing
 * and opening both pass a fixed label as associated data, so text sealed with another label fails
 * the tag check.
 */
#include "shared/SiteKey.h"

#include <algorithm>
#include <stdexcept>

#include "crypto/CryptoPrimitives.h"
#include "platform/TextCase.h"

namespace dw {
namespace {

constexpr std::size_t kNonce = crypto::kGcmNonce;
constexpr std::size_t kTag = crypto::kGcmTag;
// Binds a sealed key to its use, so that no other enciphered text of ours passes as one.
constexpr std::string_view kSealLabel = "Dozewell site key";

template <std::size_t N>
std::array<std::uint8_t, N> randomBytes() {
  std::array<std::uint8_t, N> bytes{};
  crypto::fillRandom(bytes);
  return bytes;
}

bool runGcm(const SiteKey& key, std::span<const std::uint8_t, kNonce> nonce, SiteKey& data,
            std::array<std::uint8_t, kTag>& tag, bool seal) {
  const std::span label(reinterpret_cast<const std::uint8_t*>(kSealLabel.data()),
                        kSealLabel.size());
  return crypto::aes256Gcm(key, nonce, label, data, tag, seal);
}

}  // namespace

SiteKey RandomSiteKey() {
  return randomBytes<32>();
}

AuthBytes RandomChallenge() {
  return randomBytes<32>();
}

AuthBytes AnswerChallenge(const SiteKey& key, const AuthBytes& challenge) {
  return crypto::hmacSha256(key, challenge);
}

// ORs every byte difference with no early exit, so the time taken does not depend on where the
// inputs first differ.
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

// Odd lengths are refused; "ff" gives one byte of 255, and any character hexDigitValue rejects
// makes the whole text invalid.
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
  // Anything but exactly the array's size in bytes is rejected, so a truncated or padded answer
  // never converts.
  if (!bytes || bytes->size() != out.size()) {
    return std::nullopt;
  }
  std::copy(bytes->begin(), bytes->end(), out.begin());
  return out;
}

// A fresh random nonce per seal makes sealing the same key twice give different text. The result
// is nonce, enciphered key and tag in that order, as hex; for a 32-byte key that is 60 bytes, or
// 120 digits.
std::string SealKey(const SiteKey& under, const SiteKey& key) {
  const auto nonce = randomBytes<kNonce>();
  SiteKey data = key;
  std::array<std::uint8_t, kTag> tag{};
  if (!runGcm(under, nonce, data, tag, true)) {
    throw std::runtime_error("AES-256-GCM failed");
  }
  return ToHex(nonce) + ToHex(data) + ToHex(tag);
}

std::optional<SiteKey> OpenKey(const SiteKey& under, std::string_view sealed) {
  const auto bytes = FromHex(sealed);
  SiteKey data{};
  // The exact length pins the layout SealKey writes: nonce, then key, then tag.
  if (!bytes || bytes->size() != kNonce + data.size() + kTag) {
    return std::nullopt;
  }
  const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes->data());
  std::copy(raw + kNonce, raw + kNonce + data.size(), data.begin());
  std::array<std::uint8_t, kTag> tag{};
  std::copy(raw + kNonce + data.size(), raw + bytes->size(), tag.begin());
  // Deciphers in place; a wrong outer key, a changed text or a different label fails the tag check
  // and yields nullopt.
  if (!runGcm(under, std::span<const std::uint8_t, kNonce>(raw, kNonce), data, tag, false)) {
    return std::nullopt;
  }
  return data;
}

}  // namespace dw
