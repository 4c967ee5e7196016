#pragma once

#include <cstdint>
#include <span>

#include "shared/SiteKey.h"

// The few primitives the site key rests on, one implementation per host's crypto library
// (libgcrypt on Linux, CNG on Windows), chosen by the build. Each throws std::runtime_error when
// the library fails.
namespace dw::crypto {

inline constexpr std::size_t kGcmNonce = 12;
inline constexpr std::size_t kGcmTag = 16;

// Cryptographically strong random bytes.
void fillRandom(std::span<std::uint8_t> bytes);

// HMAC-SHA-256 of data under key.
[[nodiscard]] AuthBytes hmacSha256(const SiteKey& key, std::span<const std::uint8_t> data);

// One AES-256-GCM pass over data in place, with associated data; sealing writes the tag, opening
// checks it and gives false when it does not match.
[[nodiscard]] bool aes256Gcm(const SiteKey& key, std::span<const std::uint8_t, kGcmNonce> nonce,
                             std::span<const std::uint8_t> associated, std::span<std::uint8_t> data,
                             std::span<std::uint8_t, kGcmTag> tag, bool seal);

}  // namespace dw::crypto
