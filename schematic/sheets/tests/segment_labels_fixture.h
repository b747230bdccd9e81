// The fixture and helpers of the segment label tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "common/ptrlist.h"
#include "platform/window/testdriver.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/wire.h"

namespace {
namespace segment_labels_test {

// Swaps a recording device in as the current output device for each test, so what the page and its
// segments draw can be checked as calls. Tests build wires with Segment on the shared page_ and
// look at the result through Label.
class SegmentLabels : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetCurrentOutputDevice(&device_); }
  void TearDown() override {
    // Put back before device_ is destroyed with the fixture, or the current device would be a
    // dangling pointer.
    SetCurrentOutputDevice(previous_);
    kstv::testdriver::ClearDialogScripts();
  }

  // A one-segment wire on the page, labelled when label is given.
  CWireConnPoint* Segment(int x1, int y1, int x2, int y2, const char* label = nullptr) {
    CWireSeg* wire = new CWireSeg;
    wire->SetId(page_.NextObjectId(), nullptr);
    const CSchPoint a(x1, y1);
    CWireConnPoint* s = new CWireConnPoint(&a);
    s->SetEnd(CSchPoint(x2, y2));
    s->SetId(page_.NextObjectId(), nullptr);
    wire->AddSegment(s);
    page_.AddWire(wire);
    // Null skips labelling, but "" still runs an edit. Both results are dropped, so tests check
    // Label instead.
    if (label) {
      int accepted = 0, emptied = 0;
      s->EditLabel(nullptr, &page_, label, &accepted, &emptied);
    }
    return s;
  }
  // Null when the segment has no LABEL.
  static CAttribute* Label(CConnPoint* s) { return FindAttrById(s->GetAttributes(), CAttribute::WK_LABEL, 0); }

  CRecordingDevice device_;
  COutputDevice* previous_ = nullptr;
  CSchPage page_;
};

}  // namespace segment_labels_test
}  // namespace
