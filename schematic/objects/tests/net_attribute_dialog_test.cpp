// The attribute dialog of a net: what the rows it is given look like and
// what the net holds after OK. The rows are copies of the net's
// attributes with their selection bits (the record's first number) cleared
// and their texts put back to display element 0, rotation 0; after OK the
// net holds the edited values, and the saved records say 0 for the bits.
#include <gtest/gtest.h>

#include <strings.h>

#include <vector>

#include "common/ptrlist.h"
#include "platform/window/wintypes_ui.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_dialog_seam.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/wire.h"

namespace {
namespace net_attribute_dialog_test {

// Answers OK after noting each row's selection bits and display element and
// giving the row named COST the value "9".
struct NotingDialogs : IAttributeDialogs {
  int EditAttributeList(CSchObject*, CSchPage*, CPtrDList* list, const char*) override {
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      auto* a = static_cast<CAttribute*>(n->data);
      int shown = 0, element = -1, size = 0;
      char orientation = 0, hAlign = 0, vAlign = 0;
      a->GetDisplayProps(&shown, &element, &orientation, &hAlign, &vAlign, &size);
      bits.push_back(a->GetFilterBits());
      elements.push_back(element);
      if (strcasecmp(a->GetName(), "COST") == 0) a->SetValue("9");
    }
    return IDOK;
  }
  int EditSingleAttribute(CAttribute**) override { return IDCANCEL; }
  int ChooseValue(CAttribute*, const std::vector<std::string>&) override { return IDCANCEL; }
  std::vector<int> bits, elements;
};

TEST(NetAttributeDialog, TheRowsAreCopiesWithoutSelectionBitsAndTheNetTakesTheEditedValues) {
  CTestPage page;
  CWireSeg net;
  CSchPoint start(0, 0);
  auto* s = new CWireConnPoint(&start);
  s->SetEnd(CSchPoint(10, 0));
  net.AddSegment(s);
  auto* cost = new CAttribute("COST", "5");
  cost->SetFilterBits(6);
  Append(net.GetAttributes(), cost);
  NotingDialogs dialogs;
  SetAttributeDialogs(&dialogs);
  EXPECT_EQ(net.EditAttributes(nullptr, &page, static_cast<CConnPoint*>(nullptr)), 1);
  SetAttributeDialogs(nullptr);
  EXPECT_EQ(dialogs.bits, std::vector<int>{0});
  EXPECT_EQ(dialogs.elements, std::vector<int>{0});
  CAttribute* now = FindAttrByName(net.GetAttributes(), "COST", 0);
  ASSERT_NE(now, nullptr);
  EXPECT_STREQ(now->GetValue(), "9");
  EXPECT_EQ(now->GetFilterBits(), 0);
}

}  // namespace net_attribute_dialog_test
}  // namespace
