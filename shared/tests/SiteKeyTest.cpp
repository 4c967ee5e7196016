/*
 * Checks the site key helpers: answering a challenge with HMAC-SHA256, sealing a key under another
 * key so that it opens only with that key and unaltered text, and reading challenge bytes from hex
 * of exactly the right length.
 */
#include <gtest/gtest.h>

#include "shared/SiteKey.h"

namespace dw {
namespace {

TEST(SiteKeyTest, AnswersWithTheKnownHmacSha256) {
  // Computed independently (Python's hmac module), so that the console and agent of any build
  // agree on the answer.
  SiteKey key{};
  AuthBytes challenge{};
  // Both arrays are filled over key.size(), so the challenge must be at least as long as the key.
  for (std::size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<std::uint8_t>(i);
    challenge[i] = static_cast<std::uint8_t>(0xff - i);
  }
  EXPECT_EQ(ToHex(AnswerChallenge(key, challenge)),
            "e859e9ccf8c926d30dbdd7e9f1a1256dd2ba046b67bef092a70347167be574fd");
}

TEST(SiteKeyTest, SealedKeyOpensOnlyUnderItsKeyAndUnchanged) {
  const auto under = RandomSiteKey();
  const auto key = RandomSiteKey();
  const auto sealed = SealKey(under, key);
  EXPECT_EQ(OpenKey(under, sealed), key);
  EXPECT_NE(SealKey(under, key), sealed) << "each sealing takes a fresh nonce";
  EXPECT_FALSE(OpenKey(RandomSiteKey(), sealed));
  // Changing one character at the start, the middle or the end, or cutting two off the front, must
  // make opening fail.
  for (const std::size_t at : {std::size_t{0}, std::size_t{30}, sealed.size() - 1}) {
    SCOPED_TRACE(at);
    auto changed = sealed;
    changed[at] = changed[at] == '0' ? '1' : '0';
    EXPECT_FALSE(OpenKey(under, changed));
  }
  EXPECT_FALSE(OpenKey(under, sealed.substr(2)));
}

TEST(SiteKeyTest, ReadsHexOfExactlyTheRightLength) {
  const auto bytes = RandomChallenge();
  EXPECT_EQ(AuthBytesFromHex(ToHex(bytes)), bytes);
  for (const auto* bad : {"", "00", "zz", "0"}) {
    EXPECT_FALSE(AuthBytesFromHex(bad)) << bad;
  }
  // 64 characters is the right length but not hex; 66 zeros are hex but too long.
  EXPECT_FALSE(AuthBytesFromHex(std::string(64, 'x')));
  EXPECT_FALSE(AuthBytesFromHex(std::string(66, '0')));
}

}  // namespace
}  // namespace dw
