// A part's attribute set only when its value differs: the new value goes
// through the part's own attribute replacement, as an edited attribute
// does, so that what follows from the attribute follows it too: a new
// package reference gives a new designator (REFDES = PKGREF GATE, so U5
// with gate B is U5B and U7 with gate B is U7B). The replaced attribute
// leaves the list and its new copy is added at the end. Values compare
// case-insensitively and a missing attribute is not made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/tests/instance_test_support.h"

namespace {
namespace attribute_if_different_test {

using instance_test_support::Own;
using instance_test_support::ReadEmptyRecord;
using instance_test_support::Value;

std::vector<std::string> Names(CPartInstance& part) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = part.GetAttributes()->GetHead(); n; n = n->next)
    out.push_back(static_cast<CAttribute*>(n->data)->GetName());
  return out;
}

TEST(AttributeIfDifferent, ANewPackageReferenceGivesTheDesignatorAndTheCopyComesLast) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("LOGIC", 'p', {{"REFDES", "U?"}, {"PART", "LOGIC"}}));
  AddTestPin(symbol.get(), "A", 0, 0);
  CPartInstance part("LOGIC", symbol.get(), "h", 0, 0, 12, nullptr);
  ASSERT_EQ(ReadEmptyRecord(&part, "part"), 0);
  part.AddAttribute(new CAttribute("TOL", "1%"));
  part.AddAttribute(Own(CAttribute::WK_PKGREF, "U5"));
  part.AddAttribute(Own(CAttribute::WK_GATE, "B"));
  ASSERT_STREQ(Value(part, CAttribute::WK_REFDES), "U5B");
  ASSERT_NE(Names(part).back(), "TOL");

  EXPECT_EQ(part.SetAttributeIfDifferent("PKGREF", "u5"), 0) << "the same value ignoring case";
  EXPECT_EQ(part.SetAttributeIfDifferent("NOSUCH", "x"), 0);
  EXPECT_EQ(FindAttrByName(part.GetAttributes(), "NOSUCH", 0), nullptr) << "a missing attribute is not made";

  EXPECT_EQ(part.SetAttributeIfDifferent("pkgref", "U7"), 1);
  EXPECT_STREQ(Value(part, CAttribute::WK_PKGREF), "U7");
  EXPECT_STREQ(Value(part, CAttribute::WK_REFDES), "U7B") << "the designator follows its package reference";

  EXPECT_EQ(part.SetAttributeIfDifferent("TOL", "5%"), 1);
  EXPECT_STREQ(GetAttrValueByName(part.GetAttributes(), "TOL", 0), "5%");
  const std::vector<std::string> names = Names(part);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "TOL") << "the old one left the list, the new one was added";
  int tols = 0;
  for (const std::string& n : names) tols += n == "TOL";
  EXPECT_EQ(tols, 1);
}

}  // namespace attribute_if_different_test
}  // namespace
