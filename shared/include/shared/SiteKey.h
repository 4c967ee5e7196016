#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dw {

// The office's shared secret between the console and its agents: 256 random bits.
using SiteKey = std::array<std::uint8_t, 32>;
// A per-connection challenge, and the HMAC-SHA-256 answer to it, are as long as a key.
using AuthBytes = std::array<std::uint8_t, 32>;

// The words of the authentication exchange, which an agent with a key adds to the protocol.
inline constexpr std::string_view kAuthCommand = "AUTH";
inline constexpr std::string_view kAuthChallenge = "CHALLENGE";
inline constexpr std::string_view kAuthAccepted = "AUTH OK";
inline constexpr std::string_view kAuthRefused = "AUTH FAILED";
inline constexpr std::string_view kAuthRequired = "FAIL: authentication required";
inline constexpr std::string_view kAuthNewKey = "AUTH NEWKEY";
inline constexpr std::string_view kAuthKeyStored = "KEY OK";
inline constexpr std::string_view kAuthKeyRejected = "KEY FAILED";

// The host's crypto library (libgcrypt, or Windows CNG) set up once for the whole program; false
// when it cannot be.
[[nodiscard]] bool CryptoLibraryReady();

// Cryptographically strong random bytes (the crypto library's strong generator).
[[nodiscard]] SiteKey RandomSiteKey();
[[nodiscard]] AuthBytes RandomChallenge();

// HMAC-SHA-256 of the challenge under the key.
[[nodiscard]] AuthBytes AnswerChallenge(const SiteKey& key, const AuthBytes& challenge);
// Compares in time that does not depend on where the bytes differ.
[[nodiscard]] bool SameBytes(const AuthBytes& a, const AuthBytes& b);

// Lower-case hex, and back; none for text of another length or with a non-hex character.
[[nodiscard]] std::string ToHex(const std::uint8_t* bytes, std::size_t size);
template <std::size_t N>
[[nodiscard]] std::string ToHex(const std::array<std::uint8_t, N>& bytes) {
  return ToHex(bytes.data(), N);
}
[[nodiscard]] std::optional<std::string> FromHex(std::string_view text);
[[nodiscard]] std::optional<AuthBytes> AuthBytesFromHex(std::string_view text);

// A new key enciphered under the current one with AES-256-GCM: random nonce, ciphertext and tag,
// as hex. Opening fails (none) for a wrong key or any change to the text.
[[nodiscard]] std::string SealKey(const SiteKey& under, const SiteKey& key);
[[nodiscard]] std::optional<SiteKey> OpenKey(const SiteKey& under, std::string_view sealed);

}  // namespace dw
