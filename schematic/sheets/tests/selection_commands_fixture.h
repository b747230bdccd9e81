// The fixture and helpers of the selection command tests, shared by the
// model's cases (sheets/tests) and those that drive the editor's dialogs
// (dialogs/tests).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "platform/window/wintypes_ui.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/selection.h"

namespace {
namespace selection_commands_test {

namespace td = kstv::testdriver;

// Builds a one-page schematic whose parts share one symbol, with a selection to run commands on
// and a recording device as the current one. The constructor registers the page with the design
// and points the edit context at both, so commands get the same pair the tests inspect. Tests
// place parts through Part, select them, run a command and read the outcome back through Values.
struct Commands : ::testing::Test {
  Commands() : symbol(MakeTestSymbol("RES", 'p', {{"VALUE", "1k"}}, CSchRect(0, 0, 40, 20))) {
    AddTestPage(&design, &page);
    view.shownSchematic = &design;
    view.currentPage = &page;
    td::ClearMessageBoxLog();
  }
  ~Commands() override {
    // A script left queued by one test could otherwise answer a dialog of the next.
    td::ClearDialogScripts();
    // The selection refers to objects on the page, so it lets go before the page is cleared.
    selection.Clear();
    page.Clear();
  }
  CPartInstance* Part(unsigned long id, int x, int y) { return AddTestPart(&page, symbol.get(), id, x, y); }
  // The current version of each selected object.
  std::vector<std::string> Values() {
    // Reads through the selection, not the parts first placed, because an edit can put copies in
    // their place. Results follow list order: two parts set to 5k give {"5k", "5k"}.
    std::vector<std::string> out;
    for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next)
      out.push_back(GetAttrValueByName(static_cast<CSchObject*>(n->data)->GetAttributes(), "VALUE", 0));
    return out;
  }

  // Declared before the page so that it is destroyed after it; placed parts point to this symbol.
  std::unique_ptr<CSymbol> symbol;
  TestSchematic design;
  CSchPage page{&design, nullptr};
  CPageEditContext view;
  CSelection selection;
  CRecordingDevice device;
  CCurrentDeviceScope current{&device};
};

}  // namespace selection_commands_test
}  // namespace
