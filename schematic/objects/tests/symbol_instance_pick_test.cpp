// A placed symbol's pick test and its one-line description, through an
// annotation (it keeps both of the symbol instance). The bounds are the
// symbol's 40 x 20 box placed at the instance's position, read back from
// the instance so that the points below lie exactly on or beside its edges.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/kernel/strings.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/tests/support/test_objects.h"

namespace {
namespace symbol_instance_pick_test {

TEST(SymbolInstancePick, PointsWithinTheToleranceOfTheBodyPickIt) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("NOTE", 'a', {}));
  CAnnotationInstance part("NOTE", symbol.get(), "h", 100, 100, 1);
  CSchRect b;
  part.GetBounds(&b);
  b.Normalize();
  ASSERT_LT(b.TopLeft().x, b.BottomRight().x);
  const int midY = (b.TopLeft().y + b.BottomRight().y) / 2;
  const int right = b.BottomRight().x;
  struct Case {
    int x, y, tolerance;
    bool picked;
  } cases[] = {
      {right, midY, 0, true},              // on the edge
      {right - 1, midY, 0, true},          // inside
      {right + 5, midY, 5, true},          // beside it, at the tolerance
      {right + 6, midY, 5, false},         // one beyond it
      {b.TopLeft().x - 1, midY, 0, false}, // beside it without a tolerance
  };
  for (const Case& c : cases) {
    CSchPoint p(c.x, c.y);
    int out = 7;
    CSchObject* hit = part.HitTest(&p, c.tolerance, &out, nullptr);
    EXPECT_EQ(hit == &part, c.picked) << c.x << "," << c.y << " tolerance " << c.tolerance;
    if (c.picked) EXPECT_EQ(out, 0);
  }
}

TEST(SymbolInstancePick, TheDescriptionComesFromItsText) {
  char format[64] = "";
  LoadString(nullptr, 28801, format, sizeof format);
  EXPECT_STREQ(format, "%s   PartName: %s");
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("7400", 'a', {{"REFDES", "U1"}}));
  CAnnotationInstance part("7400", symbol.get());
  char text[128];
  EXPECT_STREQ(part.GetDescription(text, sizeof text), "U1   PartName: 7400");
}

}  // namespace symbol_instance_pick_test
}  // namespace
