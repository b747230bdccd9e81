// The nets of a board keep the design's own binding context: the reader's
// context, and any other caller's, ends when the call returns, and a net
// that kept it would read a dead frame the next time it needs its design.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace {
namespace design_binding_test {

// One net with one segment of no clearance of its own, 0.01 wide.
const char kBoard[] = "*net N1\n@seg Component 0.1 0.1 0.2 0.1 0.01 0 -\n";

// The board read and bound as a load does, with a context that ends here.
[[gnu::noinline]] int ReadWithOwnContext(PCBDesign* design, const std::string& path) {
  PCBItemContext read;
  read.design = design;
  read.layers = design->GetLayerTable();
  CManagedFile in(CPathName(path.c_str()), "rb");
  const int rc = design->ReadBoardFile(&read, &in);
  design->BindPadstacks(&read);
  return rc;
}

// Whatever the frames below the caller held is gone.
[[gnu::noinline]] void OverwriteOldFrames() {
  volatile unsigned char junk[64 * 1024];
  for (std::size_t i = 0; i < sizeof junk; ++i) junk[i] = 0;
}

TEST(DesignBinding, ANetBoundByACallerThatReturnedStillFindsItsDesign) {
  kstv::testing::TestDir dir;
  dir.write("work/board.tza", kBoard);
  PCBDesign design;
  ASSERT_EQ(ReadWithOwnContext(&design, dir.win("work/board.tza")), 0);
  OverwriteOldFrames();
  auto* net = static_cast<PCBNet*>(design.FindNetByName("N1"));
  ASSERT_NE(net, nullptr);

  // The clearance in force around the net is the design's default (the
  // segment has none of its own), which the net learns from the context
  // it was bound to.
  struct Case {
    const char* what;
    double clearance;
  };
  const Case cases[] = {{"0.02 inch", 0.02}, {"none", 0.0}, {"0.125 inch", 0.125}};
  for (const Case& c : cases) {
    design.SetDefaultClearance(c.clearance);
    net->FreeExtent();
    ASSERT_EQ(net->ComputeExtent(), 1) << c.what;
    PCBItemContext asking;  // any context: the record is the one just computed
    PCBItemExtent* extent = net->GetExtent(&asking);
    ASSERT_NE(extent, nullptr) << c.what;
    EXPECT_NEAR(extent->clearance, c.clearance, 1e-12) << c.what;
    // The box is the segment grown by half its width, 0.005.
    EXPECT_NEAR(extent->left, 0.095, 1e-12) << c.what;
    EXPECT_NEAR(extent->right, 0.205, 1e-12) << c.what;
    EXPECT_NEAR(extent->bottom, 0.095, 1e-12) << c.what;
    EXPECT_NEAR(extent->top, 0.105, 1e-12) << c.what;
  }
}

// A context without a design of its own names it through its canvas; one
// naming no design binds the net to none.
TEST(DesignBinding, TheDesignIsFoundThroughTheCanvasOrNotAtAll) {
  kstv::testing::TestDir dir;
  dir.write("work/board.tza", kBoard);
  PCBDesign design;
  ASSERT_EQ(ReadWithOwnContext(&design, dir.win("work/board.tza")), 0);
  auto* net = static_cast<PCBNet*>(design.FindNetByName("N1"));
  ASSERT_NE(net, nullptr);
  design.SetDefaultClearance(0.03);

  PCBCanvas canvas;
  canvas.design = &design;
  {
    PCBItemContext through;
    through.canvas = &canvas;
    net->BindToDesign(&through);
  }
  OverwriteOldFrames();
  PCBItemContext asking;
  ASSERT_EQ(net->ComputeExtent(), 1);
  ASSERT_NE(net->GetExtent(&asking), nullptr);
  EXPECT_NEAR(net->GetExtent(&asking)->clearance, 0.03, 1e-12);

  PCBItemContext none;
  net->BindToDesign(&none);
  ASSERT_EQ(net->ComputeExtent(), 1);
  ASSERT_NE(net->GetExtent(&asking), nullptr);
  EXPECT_NEAR(net->GetExtent(&asking)->clearance, 0.0, 1e-12);
}

}  // namespace design_binding_test
}  // namespace
