// The fixture and helpers of the block instance tests, shared by the
// model's cases (objects/tests) and those that drive the editor's block
// dialogs (dialogs/tests).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "platform/framework/cstring.h"
#include "platform/testing/testdir.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/design/schematic_list.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/snapshots.h"
#include "schematic/objects/tests/object_record_fuzz.h"
#include "schematic/objects/tests/support/schematic_hierarchy.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/wire.h"


// The fixture is one class in every file that includes this header: the
// test framework takes tests of one suite name to share one fixture class,
// whichever files the build puts together.
namespace block_instance_fixture {

class BlockTest : public ::testing::Test {
 protected:
  CRecordingDevice device;
  CCurrentDeviceScope scope{&device};
  CTestPage page;
};

}  // namespace block_instance_fixture

namespace {
namespace block_instance_test {

using kstv::testing::TestDir;

struct PinView {
  std::string name;
  int x, y;        // placed
  int lx, ly;      // symbol-local
  char type, direction;
};

std::vector<PinView> Pins(CBlockInstance& b) {
  std::vector<PinView> out;
  CSymbol* s = b.GetSymbol();
  for (int i = 0; i < s->GetPinCount(); ++i) {
    CSymbolPin* p = s->GetPin(i);
    CPartPin* r = static_cast<CPartPin*>(b.GetPinRecord(i));
    out.push_back({p->GetName(), r->x, r->y, p->GetLocalPosition().x, p->GetLocalPosition().y,
                   p->GetErc(), p->GetDirection()});
  }
  return out;
}

CSchRect Outline(CBlockInstance& b) {
  CBoxItem* box = dynamic_cast<CBoxItem*>(b.GetOutlineItem());
  return box ? box->GetNormalizedRect() : CSchRect();
}

// A message-viewer client that takes every record and sends nothing.
class DroppingClient : public CMessageViewerClient {
 public:
  DroppingClient() : CMessageViewerClient(nullptr, "h.hlp", nullptr) {}
  int SendRecord(const char*) override { return 1; }
};

// Keeps every text the reporter is asked to show.
class KeepingReporter : public CDiagReporter {
 public:
  KeepingReporter() : CDiagReporter("Drevna", 0) {
    SetViewerClient(&m_client);
    m_previous = CSymbolInstance::SetReporter(this);
  }
  ~KeepingReporter() override { CSymbolInstance::SetReporter(m_previous); }
  const char* DecorateText(const char* text, const char*, const char*, int, double, double, double, double, char*,
                           int) override {
    texts.push_back(text);
    return text;
  }
  std::vector<std::string> texts;

 private:
  DroppingClient m_client;
  CDiagReporter* m_previous;
};

using ::block_instance_fixture::BlockTest;

}  // namespace block_instance_test
}  // namespace
