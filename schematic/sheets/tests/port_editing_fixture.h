// The fixture and helpers of the port editing tests, shared by the model's
// cases (sheets/tests) and those that drive the editor's dialogs
// (dialogs/tests).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/tests/instance_test_support.h"
#include "schematic/sheets/wire.h"

namespace {
namespace port_editing_test {

using kstv::testing::TestDir;

// Gives each test a design, a page made on it and a one-pin symbol, from which Port builds ports
// on request. The message box log is emptied at the start and the dialog scripts at the end, so
// neither carries over to the next test.
struct PortEditing : ::testing::Test {
  PortEditing() {
    kstv::testdriver::ClearMessageBoxLog();
    global.reset(MakeTestSymbol("GLOBAL", 'g', {}));
    AddTestPin(global.get(), "*", 0, 0);
    page = std::make_unique<CTestPage>(&design);
  }
  // Runs after the test body's local ports are gone but before the members are destroyed, so page
  // is still valid here.
  ~PortEditing() override {
    kstv::testdriver::ClearDialogScripts();
    page->ForgetObjects();
  }
  // The caller owns the port, but it is built on plain pointers to the fixture's symbol and page.
  // A null label adds no WK_LABEL attribute, while "" still adds one.
  std::unique_ptr<CPortInstance> Port(unsigned long id, const char* label) {
    auto p = std::make_unique<CPortInstance>("GLOBAL", global.get(), "h", 0, 0, id, page.get());
    instance_test_support::ReadEmptyRecord(p.get(), "port");
    if (label) Append(p->GetAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 13));
    return p;
  }
  static int Warnings(const char* text) { return instance_test_support::Warnings(text); }
  // Declared before page, so it is destroyed after the page that was given its address.
  TestSchematic design;
  std::unique_ptr<CTestPage> page;
  std::unique_ptr<CSymbol> global;
};

}  // namespace port_editing_test
}  // namespace
