/*
 * Implements the crypto primitives with libgcrypt. The library is set up once, on the first call
 * to CryptoLibraryReady, and every primitive first checks that this setup succeeded and throws
 * otherwise. Handles are opened with the secure-memory flag and, once opened, are closed on every
 * path.
 */
#include <gcrypt.h>

#include <stdexcept>

#include "CryptoPrimitives.h"

namespace dw {

bool CryptoLibraryReady() {
  // The lambda runs once. The version check confirms the linked library is at least the headers'
  // version and initialises it, and the library serves requests only after initialisation is
  // marked finished.
  static const bool ready = [] {
    if (gcry_check_version(GCRYPT_VERSION) == nullptr) {
      return false;
    }
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  return ready;
}

namespace crypto {
namespace {

void requireLibrary() {
  if (!CryptoLibraryReady()) {
    throw std::runtime_error("libgcrypt could not be initialised");
  }
}

}  // namespace

void fillRandom(std::span<std::uint8_t> bytes) {
  requireLibrary();
  gcry_randomize(bytes.data(), bytes.size(), GCRY_STRONG_RANDOM);
}

AuthBytes hmacSha256(const SiteKey& key, std::span<const std::uint8_t> data) {
  requireLibrary();
  AuthBytes answer{};
  gcry_mac_hd_t handle = nullptr;
  if (gcry_mac_open(&handle, GCRY_MAC_HMAC_SHA256, GCRY_MAC_FLAG_SECURE, nullptr) != 0) {
    throw std::runtime_error("HMAC-SHA-256 is not available");
  }
  std::size_t size = answer.size();
  // The chain stops at the first error, and the size read back must equal the full answer size.
  const bool ok = gcry_mac_setkey(handle, key.data(), key.size()) == 0 &&
                  gcry_mac_write(handle, data.data(), data.size()) == 0 &&
                  gcry_mac_read(handle, answer.data(), &size) == 0 && size == answer.size();
  gcry_mac_close(handle);
  if (!ok) {
    throw std::runtime_error("HMAC-SHA-256 failed");
  }
  return answer;
}

bool aes256Gcm(const SiteKey& key, std::span<const std::uint8_t, kGcmNonce> nonce,
               std::span<const std::uint8_t> associated, std::span<std::uint8_t> data,
               std::span<std::uint8_t, kGcmTag> tag, bool seal) {
  requireLibrary();
  gcry_cipher_hd_t handle = nullptr;
  if (gcry_cipher_open(&handle, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, GCRY_CIPHER_SECURE) !=
      0) {
    return false;
  }
  // Key, nonce and associated data are all set before any enciphering, since GCM takes the
  // associated data ahead of the text.
  bool ok = gcry_cipher_setkey(handle, key.data(), key.size()) == 0 &&
            gcry_cipher_setiv(handle, nonce.data(), nonce.size()) == 0 &&
            gcry_cipher_authenticate(handle, associated.data(), associated.size()) == 0;
  if (ok && seal) {
    ok = gcry_cipher_encrypt(handle, data.data(), data.size(), nullptr, 0) == 0 &&
         gcry_cipher_gettag(handle, tag.data(), tag.size()) == 0;
  } else if (ok) {
    // Deciphers in place; checktag then fails on a mismatched tag, which becomes false.
    ok = gcry_cipher_decrypt(handle, data.data(), data.size(), nullptr, 0) == 0 &&
         gcry_cipher_checktag(handle, tag.data(), tag.size()) == 0;
  }
  gcry_cipher_close(handle);
  return ok;
}

}  // namespace crypto
}  // namespace dw
