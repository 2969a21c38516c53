#include "translit/abjad_tally.h"

#include <gtest/gtest.h>

#include <string>

#include "translit/latin_reader.h"

namespace sulam {
namespace {

class AbjadTallyTest : public testing::Test {};

TEST_F(AbjadTallyTest, Lines) {
  struct Case {
    const char* typed;
    const char* line;
  };
  const Case cases[] = {
      {"", "(0)0=sum()"},
      {"12 34", "(0)0=sum()"},
      {"bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi",
       "(19)786=sum(2 60 40 1 30 30 5 1 30 200 8 40 50 1 30 200 8 10 40 )"},
      {"bis#####mi", "(3)102=sum(2 60 40 )"},
      {"bb", "(1)2=sum(2 )"},
      {"baa", "(2)3=sum(2 1 )"},
      {"a", "(1)1=sum(1 )"},
      {"gh", "(1)1000=sum(1000 )"},
      {"YT#", "(2)15=sum(10 5 )"},
      {"`Y`w`@`@@`A", "(7)7=sum(1 1 1 1 1 1 1 )"},
  };
  for (const Case& c : cases) EXPECT_EQ(AbjadTally(LatinToCodes(c.typed)), c.line) << c.typed;
}

TEST_F(AbjadTallyTest, ClassifiesBytesWithoutCountingPairs) {
  // Letter bytes beyond the table count nothing; a stray mark byte in front shifts nothing.
  EXPECT_EQ(AbjadTally(std::string("\xC3\x88\xC3\xBF\xFF\x99")), "(2)1002=sum(2 1000 )");
}

TEST_F(AbjadTallyTest, StrayBytesInLongTextsShiftNothing) {
  std::string typed;
  for (int k = 0; k < 3000; ++k) typed += "bis#####mi [@l]llaAHi 12 ";
  const CodeText codes = LatinToCodes(typed);
  const std::string line = AbjadTally(codes);
  // Mark bytes and bytes of no code count nothing, wherever they stand.
  EXPECT_EQ(AbjadTally(std::string("\xC3").append(codes)), line);
  EXPECT_EQ(AbjadTally(
                codes.substr(0, 5000).append("\xFF\xBF").append(codes.substr(5000)).append("\xC0")),
            line);
  EXPECT_EQ(line.substr(0, 20), "(21000)504000=sum(2 ");
}

TEST_F(AbjadTallyTest, CountAndSumDoNotWrapOnLargeTexts) {
  const std::size_t ghains = 2'200'000;  // 2.2 thousand million: past the 32-bit range
  std::string codes;
  codes.reserve(2 * ghains);
  for (std::size_t k = 0; k < ghains; ++k) codes += "\x99\xC8";
  const std::string line = AbjadTally(codes);
  const std::string head = "(2200000)2200000000=sum(1000 1000 ";
  EXPECT_EQ(line.substr(0, head.size()), head);
  EXPECT_EQ(line.size(), std::string("(2200000)2200000000=sum()").size() + 5 * ghains);
  EXPECT_EQ(line.substr(line.size() - 7), " 1000 )");
}

}  // namespace
}  // namespace sulam
