// The small parts of the layers: the enumerated value, the token reader,
// layer pairs and their names, and the DXF layer name map.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/model/enum_value.h"
#include "board/model/layer.h"
#include "board/model/layer_name_map.h"
#include "board/model/layer_pair.h"
#include "board/model/layer_table.h"
#include "board/model/token_reader.h"

namespace layer_parts_test {

TEST(EnumValue, ValidityIndexNamesAndSteps) {
  PCBLayerKind kind(1);
  EXPECT_EQ(kind.First(), 1);
  EXPECT_EQ(kind.Count(), 20);
  int seen = 0;
  // The walk ends because stepping past the last value gives 0, which is not valid; a loop over
  // the kinds relies on this.
  for (kind.Set(kind.First()); kind.IsValid(); kind.Next()) ++seen;
  EXPECT_EQ(seen, 20);
  EXPECT_EQ(kind.Get(), 0);  // past the last value
  // An invalid value answers index 0 rather than a negative number, so the index alone does not
  // tell whether the value is valid.
  EXPECT_EQ(kind.Index(), 0);
  kind.Set(20);
  EXPECT_EQ(kind.Index(), 19);
  EXPECT_EQ(kind.Next(), 0);
  EXPECT_EQ(kind.Get(), 0);
  // After a value below the range, Validate answers 0 and the value reads 0; the valid 5 below
  // gets the answer 1.
  kind.Set(-3);
  EXPECT_EQ(kind.Validate(), 0);
  EXPECT_EQ(kind.Get(), 0);
  kind.Set(5);
  EXPECT_EQ(kind.Validate(), 1);
  // Indexes count from zero and values from one, so index 3 gives 4. An index past the end gives
  // 0.
  kind.SetIndex(3);
  EXPECT_EQ(kind.Get(), 4);
  kind.SetIndex(40);
  EXPECT_EQ(kind.Get(), 0);
  // The lower case text is accepted, although layer lines spell the keyword "[Ratsnest]". An
  // unknown or null name gives 0 instead of keeping the value set before.
  kind.SetFromName("[ratsnest]");
  EXPECT_EQ(kind.Get(), 18);
  kind.SetFromName("nothing");
  EXPECT_EQ(kind.Get(), 0);
  kind.SetFromName(nullptr);
  EXPECT_EQ(kind.Get(), 0);
  // By display text: kind 2 shows "[BoardSigKeepin]" but is written
  // "[BoardKeepin]".
  kind.SetFromDisplayName("[boardsigkeepin]");
  EXPECT_EQ(kind.Get(), 2);
  EXPECT_STREQ(kind.Name(), "[BoardKeepin]");
  // The written name is not accepted as display text, so the two look-ups cannot stand in for each
  // other.
  kind.SetFromDisplayName("[BoardKeepin]");
  EXPECT_EQ(kind.Get(), 0);
  PCBRouteDirection direction;
  direction.SetFromDisplayName("VERT");
  EXPECT_EQ(direction.Get(), 3);
}

// The position carries the state between calls: each call starts there and leaves it just behind
// the token, on the separator, which the next call skips.
TEST(Tokens, WordsPositionsAndBounds) {
  char token[100];
  int position = 0;
  const char* line = "  abc\tdef";
  EXPECT_EQ(GetToken(token, sizeof token, line, &position), 3);
  EXPECT_STREQ(token, "abc");
  EXPECT_EQ(position, 5);  // at the tab
  EXPECT_EQ(GetToken(token, sizeof token, line, &position), 3);
  EXPECT_STREQ(token, "def");
  EXPECT_EQ(GetToken(token, sizeof token, line, &position), 0);
  EXPECT_STREQ(token, "");

  position = 0;
  // A line feed ends the line and is not a separator to skip. The position stays on it at 3, so
  // the "def" behind it is never reached.
  EXPECT_EQ(GetToken(token, sizeof token, "abc\ndef", &position), 3);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(GetToken(token, sizeof token, "abc\ndef", &position), 0);  // the line ended
  position = 0;
  EXPECT_EQ(GetToken(token, sizeof token, "   ", &position), 0);
  EXPECT_STREQ(token, "");
  position = 0;
  // A carriage return ends the line as well, and the "x" after it is not read.
  EXPECT_EQ(GetToken(token, sizeof token, " \r x", &position), 0);

  // Own separators.
  position = 0;
  const char* pair = "@layerPair Top / Bottom";
  // The default separators take the "@layerPair" word. From there on, blanks and slashes both
  // separate, so the whole " / " is skipped between the two names.
  GetToken(token, sizeof token, pair, &position);
  EXPECT_EQ(GetToken(token, sizeof token, pair, &position, " /"), 3);
  EXPECT_STREQ(token, "Top");
  EXPECT_EQ(GetToken(token, sizeof token, pair, &position, " /"), 6);
  EXPECT_STREQ(token, "Bottom");

  // A token longer than the buffer is cut; the answer is its whole length,
  // so the caller sees it did not fit; the position passes it whole.
  char small[4];
  position = 0;
  EXPECT_EQ(GetToken(small, sizeof small, "abcdefg hi", &position), 7);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(position, 7);
  EXPECT_EQ(GetToken(small, sizeof small, "abcdefg hi", &position), 2);
  EXPECT_STREQ(small, "hi");

  // Missing arguments and positions outside the line.
  position = 0;
  EXPECT_EQ(GetToken(nullptr, 10, "a", &position), 0);
  EXPECT_EQ(GetToken(token, sizeof token, nullptr, &position), 0);
  EXPECT_EQ(GetToken(token, sizeof token, "a", nullptr), 0);
  position = -1;
  EXPECT_EQ(GetToken(token, sizeof token, "a", &position), 0);
  // The one-character line has no position 5. The call answers 0 and leaves the position where it
  // was.
  position = 5;
  EXPECT_EQ(GetToken(token, sizeof token, "a", &position), 0);
  EXPECT_EQ(position, 5);
}

TEST(LayerPairs, FindingAndNaming) {
  PCBLayerTable table(0, 1);
  PCBLayerPairList list;
  PCBLayer* top = table.GetTop();
  PCBLayer* bottom = table.GetBottom();
  PCBLayer* silk = table.GetSilkTop();
  // Silk's pair goes in first so that the bottom layer, held by both pairs, is found at index 0,
  // while the top layer is found at index 1.
  list.Append(new PCBLayerPair(silk, bottom));
  list.Append(new PCBLayerPair(top, bottom));
  EXPECT_EQ(list.FindPair(top->GetId(), bottom->GetId()), list.GetAt(1));
  EXPECT_EQ(list.FindPair(bottom->GetId(), top->GetId()), nullptr);  // order counts
  EXPECT_EQ(list.FindContaining(bottom->GetId()), list.GetAt(0));
  EXPECT_EQ(list.FindContaining(top->GetId()), list.GetAt(1));
  EXPECT_EQ(list.FindPairOfLayers(top, nullptr), nullptr);
  EXPECT_EQ(list.GetAt(2), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);

  char text[100];
  PCBLayerPair pair(top, bottom);
  pair.GetName(text, sizeof text, &table);
  EXPECT_STREQ(text, "Component / Solder");
  // The current layer is the pair's second one here, so the two names change places. When it is
  // the first, as below, the text equals that of GetName.
  table.SetCurrent(bottom);
  pair.GetNameCurrentFirst(text, sizeof text, &table);
  EXPECT_STREQ(text, "Solder / Component");
  table.SetCurrent(top);
  pair.GetNameCurrentFirst(text, sizeof text, &table);
  EXPECT_STREQ(text, "Component / Solder");
  // Cut to the buffer, always terminated.
  char shortText[6];
  pair.GetName(shortText, sizeof shortText, &table);
  EXPECT_STREQ(shortText, "Compo");
  // Twelve bytes hold "Component /", nine letters, a blank and the slash, plus the terminator.
  char mid[12];
  pair.GetName(mid, sizeof mid, &table);
  EXPECT_STREQ(mid, "Component /");
  // A layer the table lacks contributes nothing.
  PCBLayerPair lost(999, bottom->GetId());
  lost.GetName(text, sizeof text, &table);
  EXPECT_STREQ(text, " / Solder");
  // Missing layers leave the id 0 in the pair, and a pair built directly starts without uses.
  PCBLayerPair none(nullptr, nullptr);
  EXPECT_EQ(none.FirstId(), 0);
  EXPECT_EQ(none.UseCount(), 0);
  EXPECT_EQ(none.FlaggedCount(), 0);
}

TEST(LayerNames, TheMapTrimsComparesExactlyAndWalksInOrder) {
  PCBLayerTable table(0, 1);
  LayerNameMap map;
  map.Set("OUTLINE  ", table.GetBoardOutline());
  map.Set("Silk", table.GetSilkTop());
  map.Set("OUTLINE", table.GetTop());  // the same name after trimming: replaced
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_EQ(map.Lookup("OUTLINE   "), table.GetTop());
  EXPECT_EQ(map.Lookup("outline"), nullptr);
  EXPECT_EQ(map.Lookup(" Silk"), nullptr);  // only trailing blanks are cut
  EXPECT_EQ(map.Lookup(nullptr), nullptr);
  std::string walk;
  // The walk yields the trimmed names, and the name that was set twice appears once.
  for (const char* name = map.FirstName(); name != nullptr; name = map.NextName()) walk += std::string(name) + ";";
  EXPECT_EQ(walk, "OUTLINE;Silk;");
  // SetAll changes the layers and keeps the names: "Silk" finds nothing while its layer is null,
  // yet finds the bottom layer after the next call. A null answer can therefore also mean a known
  // name without a layer.
  map.SetAll(nullptr);
  EXPECT_EQ(map.Lookup("Silk"), nullptr);
  map.SetAll(table.GetBottom());
  EXPECT_EQ(map.Lookup("Silk"), table.GetBottom());
  LayerNameMap empty;
  // Both steps of the walk answer null on an empty map, so a loop over it ends at once.
  EXPECT_EQ(empty.FirstName(), nullptr);
  EXPECT_EQ(empty.NextName(), nullptr);
}

}  // namespace layer_parts_test
