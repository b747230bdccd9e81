// Dragging a corner of a block's outline: a pin on a corner of the outline
// lies on a vertical and a horizontal edge, so it holds the outline in both
// directions.
#include "schematic/objects/tests/block_instance_fixture.h"

namespace {
namespace block_outline_drag_test {

using block_instance_test::BlockTest;
using block_instance_test::PinView;
using block_instance_test::Pins;

// Block (0, 0)-(40, 100), the fixed corner (0, 0), the dragged corner
// (30, 100): the smallest outline is (0, 0)-(30, 30). A pin on the right
// edge stretches it vertically to its y; a pin on the top edge stretches it
// horizontally to its x. The pin at the top-right corner (40, 0) does both,
// so the outline must reach x 40 and the drag to x 30 is refused. A pin on
// the right edge below the corner, (40, 20), only stretches vertically to
// y 20, which (0, 0)-(30, 100) still covers.
TEST_F(BlockTest, CornerPinHoldsTheOutlineBothWays) {
  struct Case {
    int pinX, pinY;
    int answer;
  };
  const Case cases[] = {{40, 0, 0}, {40, 20, 1}};
  for (const Case& c : cases) {
    CBlockInstance b;
    b.AddBlockPinAt(c.pinX, c.pinY);
    const std::vector<PinView> pins = Pins(b);
    ASSERT_EQ(pins.size(), 1u);
    ASSERT_EQ(pins[0].x, c.pinX);
    ASSERT_EQ(pins[0].y, c.pinY);
    CBoxItem tracked(0, 0, 40, 100, 10);
    CSchPoint corner(30, 100);
    EXPECT_EQ(b.TrackShapeHandle(&corner, &tracked), c.answer) << c.pinX << " " << c.pinY;
  }
}

}  // namespace block_outline_drag_test
}  // namespace
