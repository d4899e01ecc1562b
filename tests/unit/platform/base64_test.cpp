#include "platform/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct round_case {
  std::string bytes, text;
};

TEST(base64, EncodesTheStandardVectorsAndReadsThemBack) {
  // RFC 4648's vectors, and bytes past 0x7f (a key is any bytes).
  const round_case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xff\xfe\x00\x80", 4), "//4AgA=="},
      {std::string("\xfb\xff", 2), "+/8="},
  };
  for (const round_case& c : cases) {
    EXPECT_EQ(base64_encode(c.bytes), c.text) << c.text;
    const auto back = base64_decode(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(*back, c.bytes) << c.text;
  }
}

TEST(base64, RefusesTextThatIsNotPaddedStandardBase64) {
  const char* const cases[] = {
      "Zg",        // unpadded
      "Zg=",       // short
      "Z===",      // too much padding
      "Zg==Zg==",  // padding before the end
      "Zm9v\n",    // a line end
      "Zm-v",      // the URL alphabet
      "Zm_v",     "Zm9 ",
      "Zh==",  // bits left over below the byte kept
      "Zm9=",     "=Zg=",
  };
  for (const char* c : cases) EXPECT_FALSE(base64_decode(c)) << c;
}

TEST(base64, HexIsTwoLowerCaseDigitsAByte) {
  EXPECT_EQ(hex_encode(""), "");
  EXPECT_EQ(hex_encode(std::string("\x00\x0f\xa0\xff", 4)), "000fa0ff");
}

}  // namespace
