// Numbers in settings files: parsing, "%f" text, and values that must come
// back bit for bit whatever the process's locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "plugin_interface/DecimalText.h"

namespace {

template <typename T>
bool SameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(DecimalText, ParsesDecimalsAndRejectsEverythingElse) {
  const struct {
    const char* text;
    double value;
  } accepted[] = {
      {"1.5", 1.5},        {" \t+12.25\r\n", 12.25},
      {"-3", -3.0},        {"1e-7", 1e-7},
      {"-0.000000", -0.0}, {"1.7976931348623157e308", std::numeric_limits<double>::max()},
  };
  for (const auto& c : accepted) {
    double value = 99.0;
    EXPECT_TRUE(ParseDecimalText(c.text, value)) << c.text;
    EXPECT_TRUE(SameBits(value, c.value)) << c.text;
  }
  // Rejected text leaves the value as it was.
  for (const char* text : {"", "  ", "+", "1.5x", "1,5", "1.5 2", "nan", "inf", "-infinity", "0x10", "1e400",
                           "- 1", "+-5", "++5"}) {
    double value = 99.0;
    EXPECT_FALSE(ParseDecimalText(text, value)) << text;
    EXPECT_EQ(value, 99.0) << text;
  }
}

TEST(DecimalText, StoredTextIsSixDecimalsWhereTheyReadBackAndExactElsewhere) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.5, "1.500000"},
      {-0.0, "-0.000000"},
      {1e-7, "0.0000001"},                 // "%f" would store 0
      {0.1 + 0.2, "0.30000000000000004"},  // "%f" would store 0.3
      {123456.7890123, "123456.7890123"},  // "%f" would round it
      {std::numeric_limits<double>::infinity(), "0.000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatStoredText(c.value), c.text) << c.text;
}

TEST(DecimalText, StoredDoublesReadBackBitForBit) {
  const double values[] = {0.0,
                           -0.0,
                           0.1,
                           -2.5e-9,
                           1.0 / 3.0,
                           1e22,
                           123456.7890123,
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min()};
  for (double value : values) {
    const std::string text = FormatStoredText(value);
    double back = 99.0;
    ASSERT_TRUE(ParseDecimalText(text, back)) << text;
    EXPECT_TRUE(SameBits(back, value)) << text;
  }
}

// A float setting reads back through double and a conversion to float.
TEST(DecimalText, StoredFloatsReadBackThroughDoubleBitForBit) {
  const uint32_t bits[] = {
      0x15AE43FD,  // 7.038531e-26: its shortest text reads back as its neighbour
      0x95AE43FD,  // the same, negative
      0x3DCCCCCD,  // 0.1
      0x33D6BF95,  // 1e-7: "%f" would store 0
      0x7F7FFFFF,  // the largest float
      0x00000001,  // the smallest
      0x80000000,  // -0
  };
  for (uint32_t pattern : bits) {
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    const std::string text = FormatStoredText(value);
    double back = 99.0;
    ASSERT_TRUE(ParseDecimalText(text, back)) << text;
    EXPECT_TRUE(SameBits(static_cast<float>(back), value)) << std::hex << pattern << " stored as " << text;
  }
}

// Every decimal and the point are the same whatever the locale says.
class DecimalTextInCommaLocale : public testing::Test {
protected:
  void SetUp() override {
    m_saved = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
      if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) return;
    }
    std::setlocale(LC_ALL, m_saved.c_str());
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
  std::string m_saved;
};

TEST_F(DecimalTextInCommaLocale, TextKeepsThePoint) {
  EXPECT_EQ(FormatFixedText(1.5, 2), "1.50");
  EXPECT_EQ(FormatStoredText(-0.25), "-0.250000");
  EXPECT_EQ(FormatStoredText(1e-7), "0.0000001");
  double value = 0.0;
  EXPECT_TRUE(ParseDecimalText("2.75", value));
  EXPECT_EQ(value, 2.75);
  EXPECT_FALSE(ParseDecimalText("2,75", value));
  EXPECT_EQ(value, 2.75);
}

}  // namespace
