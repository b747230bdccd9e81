// The bundled example designs, read as they lie in the tree: every port's
// label is placed next to its port. A port label's position in the file is
// relative to the port, so a label written with page coordinates lands far
// from its port (gate2's "A", written at (44, 52) for the port at (40, 60),
// was drawn at (84, 112)). The check: the label's anchor lies within 12
// units of the port symbol's box (the example labels sit 8 units above the
// body's top edge or 2 units right of a global port's bar).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "schematic/design/design_file.h"
#include "schematic/design/local_libraries.h"
#include "schematic/design/schematic.h"
#include "schematic/library/design_library_files.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"

namespace {
namespace example_port_labels_test {

namespace fs = std::filesystem;

TEST(ExamplePortLabels, EveryPortLabelOfTheExampleDesignsIsDrawnNextToItsPort) {
  kstv::testing::TestDir dir;
  const std::string source = kstv::testing::SourceDir() + "/examples/";
  // The designs name their libraries "..\\libraries\\...".
  for (const char* folder : {"designs", "libraries"}) {
    fs::create_directories(dir.host(std::string("work/") + folder));
    for (const auto& entry : fs::directory_iterator(source + folder))
      fs::copy_file(entry.path(), dir.host(std::string("work/") + folder + "/" + entry.path().filename().string()));
  }
  std::vector<std::string> designs;
  for (const auto& entry : fs::directory_iterator(dir.host("work/designs")))
    if (entry.path().extension() == ".sch") designs.push_back(entry.path().filename().string());
  std::sort(designs.begin(), designs.end());
  ASSERT_FALSE(designs.empty());

  int labels = 0;
  for (const std::string& name : designs) {
    SCOPED_TRACE(name);
    CDesignFile file;
    CDesignLibraryFiles libraries(&file.Design());
    file.libraries.SetFiles(&libraries);
    const int status = file.Read(CPathName(dir.win("work/designs/" + name).c_str()));
    ASSERT_TRUE(status == 0 || status == kLibraryNotFound) << status;
    CSchematic& design = file.Design();
    for (int number = 1; number <= design.GetPageCount(); ++number) {
      CSchPage* page = nullptr;
      ASSERT_EQ(design.GetPage(number, &page, 1), 0);
      ASSERT_NE(page, nullptr);
      CObjFilterIter it(page->GetPortList(), 1);
      for (CSchObject* port = it.First(); port; port = it.Next()) {
        CAttribute* label = FindAttrById(port->GetAttributes(), CAttribute::WK_LABEL, 0);
        if (!label || !label->GetValue() || !*label->GetValue()) continue;
        ++labels;
        CSchPoint at;
        port->GetAttributePosition(label, &at);
        CSchRect box;
        port->GetBounds(&box);
        box.Normalize();
        const CSchPoint* p = port->GetPosition();
        EXPECT_TRUE(at.x >= box.left - 12 && at.x <= box.right + 12 && at.y >= box.top - 12 &&
                    at.y <= box.bottom + 12)
            << "page " << number << " port at (" << p->x << "," << p->y << ") label " << label->GetValue()
            << " at (" << at.x << "," << at.y << "), port box (" << box.left << "," << box.top << ")-("
            << box.right << "," << box.bottom << ")";
      }
    }
  }
  // gate2, my-amp and fpga have three labelled ports each, pld four.
  EXPECT_GE(labels, 13);
}

}  // namespace example_port_labels_test
}  // namespace
