/*
 * Implements the crypto primitives with Windows CNG. The HMAC-SHA-256 and AES-GCM providers are
 * opened once, on first use, and kept for the program's life. CryptoLibraryReady reports whether
 * that worked, while the primitives throw if it did not. Each HMAC or GCM call makes its own hash
 * or key object from those providers and destroys it before returning or throwing.
 */
#include <windows.h>
// bcrypt.h needs windows.h first.
#include <bcrypt.h>

#include <stdexcept>
#include <string>

#include "CryptoPrimitives.h"

namespace dw {
namespace {

// NTSTATUS values below zero are errors; zero and positive values count as success.
bool succeeded(NTSTATUS status) {
  return status >= 0;
}

// The algorithm providers, opened once for the whole program.
struct Providers {
  BCRYPT_ALG_HANDLE hmac = nullptr;
  BCRYPT_ALG_HANDLE aesGcm = nullptr;
  bool ready = false;

  // The && chain stops at the first failure, leaving ready false. The chaining-mode property
  // switches the AES provider to GCM, and its size includes the string's terminating wide null.
  Providers() {
    ready = succeeded(BCryptOpenAlgorithmProvider(&hmac, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                  BCRYPT_ALG_HANDLE_HMAC_FLAG)) &&
            succeeded(BCryptOpenAlgorithmProvider(&aesGcm, BCRYPT_AES_ALGORITHM, nullptr, 0)) &&
            succeeded(BCryptSetProperty(
                aesGcm, BCRYPT_CHAINING_MODE,
                reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_GCM)),
                sizeof(BCRYPT_CHAIN_MODE_GCM), 0));
  }
};

const Providers& opened() {
  // As a function-local static, the providers are opened once on the first call, even when several
  // threads call at the same time.
  static const Providers providers;
  return providers;
}

// Unlike CryptoLibraryReady, this throws when the providers could not be opened.
const Providers& providers() {
  if (!opened().ready) {
    throw std::runtime_error("Windows CNG could not open SHA-256 and AES-GCM");
  }
  return opened();
}

void check(NTSTATUS status, const char* what) {
  if (!succeeded(status)) {
    throw std::runtime_error(std::string(what) + " failed");
  }
}

}  // namespace

bool CryptoLibraryReady() {
  return opened().ready;
}

namespace crypto {

void fillRandom(std::span<std::uint8_t> bytes) {
  // No algorithm handle is needed with the system-preferred generator flag.
  check(BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                        BCRYPT_USE_SYSTEM_PREFERRED_RNG),
        "BCryptGenRandom");
}

AuthBytes hmacSha256(const SiteKey& key, std::span<const std::uint8_t> data) {
  BCRYPT_HASH_HANDLE hash = nullptr;
  check(BCryptCreateHash(providers().hmac, &hash, nullptr, 0, const_cast<PUCHAR>(key.data()),
                         static_cast<ULONG>(key.size()), 0),
        "BCryptCreateHash");
  AuthBytes answer{};
  const bool ok =
      succeeded(BCryptHashData(hash, const_cast<PUCHAR>(data.data()),
                               static_cast<ULONG>(data.size()), 0)) &&
      succeeded(BCryptFinishHash(hash, answer.data(), static_cast<ULONG>(answer.size()), 0));
  // Destroyed before the result is checked, so the handle is released whether or not hashing
  // worked.
  BCryptDestroyHash(hash);
  if (!ok) {
    throw std::runtime_error("HMAC-SHA-256 failed");
  }
  return answer;
}

bool aes256Gcm(const SiteKey& key, std::span<const std::uint8_t, kGcmNonce> nonce,
               std::span<const std::uint8_t> associated, std::span<std::uint8_t> data,
               std::span<std::uint8_t, kGcmTag> tag, bool seal) {
  BCRYPT_KEY_HANDLE aes = nullptr;
  // A key that CNG refuses gives false, just like a tag mismatch.
  if (!succeeded(BCryptGenerateSymmetricKey(providers().aesGcm, &aes, nullptr, 0,
                                            const_cast<PUCHAR>(key.data()),
                                            static_cast<ULONG>(key.size()), 0))) {
    return false;
  }
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
  BCRYPT_INIT_AUTH_MODE_INFO(info);
  info.pbNonce = const_cast<PUCHAR>(nonce.data());
  info.cbNonce = static_cast<ULONG>(nonce.size());
  info.pbAuthData = const_cast<PUCHAR>(associated.data());
  info.cbAuthData = static_cast<ULONG>(associated.size());
  info.pbTag = tag.data();
  info.cbTag = static_cast<ULONG>(tag.size());
  ULONG done = 0;
  const auto size = static_cast<ULONG>(data.size());
  // Both directions work in place on data; sealing writes the tag through info.pbTag, and opening
  // checks the data against it.
  const NTSTATUS status =
      seal ? BCryptEncrypt(aes, data.data(), size, &info, nullptr, 0, data.data(), size, &done, 0)
           : BCryptDecrypt(aes, data.data(), size, &info, nullptr, 0, data.data(), size, &done, 0);
  BCryptDestroyKey(aes);
  // A changed text or a wrong key fails the tag check (STATUS_AUTH_TAG_MISMATCH): not ours.
  return succeeded(status) && done == size;
}

}  // namespace crypto
}  // namespace dw
