// The fixture and helpers of the part editing tests, shared by the model's
// cases (sheets/tests) and those that drive the editor's dialogs
// (dialogs/tests).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/design/target_record.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/part_pin.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/tests/instance_test_support.h"

namespace {
namespace part_editing_test {

using kstv::testing::TestDir;

using instance_test_support::Own;
using instance_test_support::ReadEmptyRecord;
using instance_test_support::Value;

// The package LOGIC in a library file: gates A and B of one gate type; in
// DIP8 pins A, B of gate A are 1, 2 and of gate B 5, 6. OTHER has one gate
// whose pins A, B are 7, 8.
const char* kPackages =
    "*package LOGIC\n@types 1\ng G A,B\n@pinout\nt DIP8\ng G\np A 1,5\np B 2,6\n"
    "*package OTHER\n@types 1\ng G A\n@pinout\nt SIP2\ng G\np A 7\np B 8\n";

struct PartEditing : ::testing::Test {
  PartEditing() {
    kstv::testdriver::ClearMessageBoxLog();
    symbol.reset(MakeTestSymbol("LOGIC", 'p', {{"REFDES", "U?"}, {"PART", "LOGIC"}, {"VALUE", "1k"}}));
    AddTestPin(symbol.get(), "A", 0, 0);
    AddTestPin(symbol.get(), "B", 0, 10);
    design.instancePath = "";
    page = std::make_unique<CTestPage>(&design);
    AddTestPage(&design, page.get());
  }
  ~PartEditing() override {
    kstv::testdriver::ClearDialogScripts();
    page->ForgetObjects();
    if (libraries) {
      design.packageLibraries = nullptr;
      libraries.reset();
      DestroyPackageLibraryRegistry();
    }
  }
  // A part on the page as the page reader makes it.
  std::unique_ptr<CPartInstance> NewPart(CSymbol* s = nullptr, unsigned long id = 12) {
    if (!s) s = symbol.get();
    auto p = std::make_unique<CPartInstance>(s->GetName(), s, "h", 0, 0, id, page.get());
    EXPECT_EQ(ReadEmptyRecord(p.get(), "part"), 0);
    return p;
  }
  void UsePackages() {
    const std::string body = kPackages;
    const std::size_t second = body.find("*package OTHER");
    dir.write("work/parts.plb", "*version 8.0 0\n@index\nsymloc LOGIC 0 " + std::to_string(second) +
                                    "\nsymloc OTHER " + std::to_string(second) + " " +
                                    std::to_string(body.size() - second) + "\n" + body);
    libraries = std::make_unique<CPackageLibraryList>();
    ASSERT_EQ(libraries->Add(dir.win("work/parts.plb").c_str(), 0), 0);
    design.packageLibraries = libraries.get();
  }
  static int Warnings(const char* text) { return instance_test_support::Warnings(text); }
  TestDir dir;
  TestSchematic design;
  std::unique_ptr<CTestPage> page;
  std::unique_ptr<CSymbol> symbol;
  std::unique_ptr<CPackageLibraryList> libraries;
};

}  // namespace part_editing_test
}  // namespace
