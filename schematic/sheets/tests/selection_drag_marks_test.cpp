// A selection at rest shows its drag images as marks when either marks
// switch is on: the device's or the views' global one.
#include <gtest/gtest.h>

#include <memory>

#include "schematic/objects/output_device.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/selection.h"

namespace {
namespace selection_drag_marks_test {

// Checks when a resting selection draws its drag images, by selecting a part that counts Highlight
// calls instead of drawing. Each case sets the global and device switches, calls DrawObjectsDrag
// once and compares the count.
struct CountingPart : CPartInstance {
  using CPartInstance::CPartInstance;
  int Highlight(int dx, int dy) override {
    // Only a zero offset counts, which is an image at the part's own place.
    if (dx == 0 && dy == 0) ++images;
    return 0;
  }
  int images = 0;
};

TEST(SelectionDragMarks, EitherSwitchDrawsTheImagesAtRest) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("RES", 'p', {{"VALUE", "1k"}}, CSchRect(0, 0, 40, 20)));
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  const struct {
    int global;
    int deviceFlag;
    // With both switches on the count is still 1, so the images are not drawn twice.
    int images;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.global * 10 + c.deviceFlag);
    CountingPart part("RES", symbol.get(), "h", 0, 0, 1, nullptr);
    CSelection selection;
    selection.objects.AddTail(&part);
    part.SetSelectionState(1);
    // The setter returns the old value, which is put back before the check so later tests see it
    // unchanged.
    const int previous = SetGlobalMarkerSwitch(c.global);
    device.m_markerFlag = c.deviceFlag;
    selection.DrawObjectsDrag();
    SetGlobalMarkerSwitch(previous);
    device.m_markerFlag = 0;
    EXPECT_EQ(c.images, part.images);
    // The part is a local, so it is unlinked before the selection is destroyed.
    selection.objects.RemoveAll();
  }
}

}  // namespace selection_drag_marks_test
}  // namespace
