// The selection sent to the board editor, against the real hub with a
// listener program as the board editor ("Trazelon"): the design d.sch
// holds the parts U7 and U8 (package references U7 and U8) and the block
// HB1 implemented by a schematic, which has no layout component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/app/app.h"
#include "schematic/design/schematic.h"
#include "schematic/flow/tests/simulate_fixture.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"

namespace {
namespace layout_selection_test {

class LayoutSelection : public simulate_fixture::SimulateFixture {
 protected:
  void SetUp() override {
    blocks_ = {{"U7", "", {{"PKGREF", "U7"}}}, {"U8", "", {{"PKGREF", "U8"}}}, {"HB1", "hb.sch"}};
    simulate_fixture::SimulateFixture::SetUp();
    ASSERT_EQ(design_->GetPage(1, &page_, 1), 0);
  }
  // The parts of page 1 by REFDES, in the order given.
  void Select(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      CObjFilterIter it(page_->GetPartList(), 1);
      for (CSchObject* o = it.First(); o; o = it.Next()) {
        const char* refdes = o->GetAttributes() ? GetAttrValueByName(o->GetAttributes(), "REFDES", 0) : nullptr;
        if (refdes && name == refdes) selection_.AddTail(o);
      }
    }
  }
  void TearDown() override {
    selection_.RemoveAll();
    simulate_fixture::SimulateFixture::TearDown();
  }

  CSchPage* page_ = nullptr;
  CPtrDList selection_;
};

// Two parts: the board editor's selection of the design is cleared, then
// both components go in one selection record (message command 33) headed
// by the design's path. An empty selection sends nothing.
TEST_F(LayoutSelection, SelectedPartsReachTheBoardEditorInOneBatch) {
  const DWORD board = StartListener("Trazelon");
  Select({"U7", "U8"});
  ASSERT_EQ(selection_.GetCount(), 2);
  int error = -1;
  EXPECT_EQ(app_.SendSelectionToLayout(nullptr, &selection_, &error), 2);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Since("Trazelon", board),
            (std::vector<std::string>{"30 Clear_Selection \"" + sch_ + "\"",
                                      "33 \"" + sch_ + "\" COMPONENT U7 COMPONENT U8"}));
  selection_.RemoveAll();
  EXPECT_EQ(app_.SendSelectionToLayout(nullptr, &selection_, &error), 0);
  EXPECT_TRUE(Since("Trazelon", board).empty());
}

// The block has no component of its own: alone it sends nothing and
// gives its reason; beside a part only the part goes.
TEST_F(LayoutSelection, ABlockWithoutAComponentSendsNothing) {
  const DWORD board = StartListener("Trazelon");
  Select({"HB1"});
  ASSERT_EQ(selection_.GetCount(), 1);
  int error = 0;
  EXPECT_EQ(app_.SendSelectionToLayout(nullptr, &selection_, &error), 0);
  EXPECT_NE(error, 0);
  EXPECT_TRUE(Since("Trazelon", board).empty());
  Select({"U8"});
  EXPECT_EQ(app_.SendSelectionToLayout(nullptr, &selection_, &error), 1);
  EXPECT_EQ(Since("Trazelon", board),
            (std::vector<std::string>{"30 Clear_Selection \"" + sch_ + "\"", "33 \"" + sch_ + "\" COMPONENT U8"}));
}

}  // namespace layout_selection_test
}  // namespace
