// Character and background set expansion: blocks multiplied out, prefixes, offsets, comments,
// lines outside blocks and the name collection.
#include <gtest/gtest.h>

#include "resources/resources_state.h"
#include "resources/set_expander.h"

namespace resources {
namespace {

using Lines = std::vector<std::string>;

Lines Expand(Lines body) {
  body.insert(body.begin(), "#RULE_SPR");  // the section header is not examined
  platform::StringList out;
  ExpandSetLines(body, out);
  return out.items;
}

TEST(SetExpander, OneCharacterBlock) {
  EXPECT_EQ(Expand({"{", "prefix:ak,ak_", "BODY:A,B01", "FACE:1,F01,10,20", "FACE:2,F02", "}"}),
            (Lines{"#AKA1", "AK_B01", "AK_F01,10,20", "#AKA2", "AK_B01", "AK_F02"}));
}

TEST(SetExpander, NestingOrderAndPartRules) {
  // 2 bodies × 3 faces × 2 parts: 12 entries of 4 lines, the last group varying fastest.
  Lines out = Expand({"{", "PREFIX:P,Q", "BODY:A,BA", "BODY:B,BB", "FACE:1,F1", "FACE:2,F2",
                      "FACE:3,F3", "PARTS:X,PX", "PARTS:Y,PY", "}"});
  ASSERT_EQ(out.size(), 48u);
  EXPECT_EQ(out[0], "#PA1X");
  EXPECT_EQ(out[4], "#PA1Y");
  EXPECT_EQ(out[8], "#PA2X");
  EXPECT_EQ(out[24], "#PB1X");
  EXPECT_EQ((Lines{out[44], out[45], out[46], out[47]}), (Lines{"#PB3Y", "QBB", "QF3", "QPY"}));

  // A part with an empty file name: no layer line with faces, the prefix file alone without.
  EXPECT_EQ(Expand({"{", "PREFIX:P,Q", "BODY:A,BA", "FACE:1,F1", "PARTS:N", "}"}),
            (Lines{"#PA1N", "QBA", "QF1"}));
  EXPECT_EQ(Expand({"{", "PREFIX:P,Q", "BODY:A,BA", "PARTS:N", "PARTS2:Z,ZZ", "}"}),
            (Lines{"#PAN", "QBA", "Q"}));
  // Second parts vary fastest of all.
  EXPECT_EQ(Expand({"{", "BODY:A,BA", "FACE:1,F1", "PARTS:X,PX", "PARTS2:U,QU,0,5", "PARTS2:V,", "}"}),
            (Lines{"#A1XU", "BA", "F1", "PX", "QU,0,5", "#A1XV", "BA", "F1", "PX"}));
  // Neither faces nor parts, or no bodies: nothing.
  EXPECT_TRUE(Expand({"{", "BODY:A,BA", "}", "{", "FACE:1,F1", "}"}).empty());
}

TEST(SetExpander, CommentsPrefixCarryAndOutsideLines) {
  Lines out = Expand({"#rule_spr2", "#hand,made", "layer", "{", "PREFIX:K,K_", "BODY:A,B // old",
                      "BODY:B,B2", "stray", "FACE:1,F", "}", ";comment", "", "{", "BODY:C,C3",
                      "FACE:2,G", "}"});
  EXPECT_EQ(out, (Lines{"#RULE_SPR2", "#HAND,MADE", "LAYER", "#KB1", "K_B2", "K_F",
                        "#KC2", "K_C3", "K_G"}));
}

TEST(SetExpander, OversizedGroupsKeepTheirFirstEntries) {
  Lines in = {"{", "FACE:1,F"};
  for (int i = 0; i < 150; ++i) in.push_back("BODY:B" + std::to_string(i) + ",X");
  in.push_back("}");
  EXPECT_EQ(Expand(in).size(), 300u);  // 100 bodies × 1 face × 3 lines
}

TEST(SetExpander, NameCollectionStopsAtEnd) {
  Res.SpriteRuleLines.items = {"#RULE_SPR", "#RULE_SPR2", "#A", "X", "#B", "#END", "#C"};
  CollectRuleNames(0);
  EXPECT_EQ(Res.SpriteRuleNames.items, (Lines{"#A", "#B"}));
  Res.BgRuleLines.items = {"#RULE_BG", "#RULE_BG2", "#RULE_SPR", "#BG1"};
  CollectRuleNames(1);
  EXPECT_EQ(Res.BgRuleNames.items, (Lines{"#RULE_SPR", "#BG1"}));
  ExpandSpriteSets({"#RULE_BG", "{", "BODY:A,B", "PARTS:1,C", "}"}, 1);
  EXPECT_EQ(Res.BgRuleLines.items, (Lines{"#A1", "B", "C"}));
  Res = ResourcesState{};
}

}  // namespace
}  // namespace resources
