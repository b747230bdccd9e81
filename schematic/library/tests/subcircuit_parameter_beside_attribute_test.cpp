// A subcircuit parameter named like an attribute the symbol wizard has
// already set (MODEL, PART, REFDES) is added beside it as a hidden default:
// the symbol's own value stays first, so "@MODEL" in the template still
// names the subcircuit. The expected template follows the rule: the text up
// to "@MODEL", "@MODEL", " PARAMS:", then " ?n|n=@n||n=default|".
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/library/symbol.h"
#include "schematic/library/template_params.h"
#include "schematic/objects/attribute.h"

namespace {

std::vector<std::pair<std::string, std::string>> AttributesOf(CSymbol& symbol) {
  std::vector<std::pair<std::string, std::string>> out;
  for (CPtrDListNode* n = symbol.GetAttributes()->GetHead(); n; n = n->next) {
    auto* attr = static_cast<CAttribute*>(n->data);
    out.emplace_back(attr->GetName(), attr->GetValue() ? attr->GetValue() : "");
  }
  return out;
}

TEST(SubcircuitParameters, AParameterNamedLikeASymbolAttributeIsAddedBesideIt) {
  CSymbol symbol("SUB");
  symbol.ReplaceAttribute(new CAttribute("MODEL", "SUB"), 0);
  symbol.ReplaceAttribute(new CAttribute("TEMPLATE", "X^@REFDES %1 @MODEL"), 0);
  CPtrDList definitions;
  char line[] = ".subckt SUB 1 params: MODEL=X9 R=1k";
  definitions.AddTail(line);
  ExtendTemplateWithParams(&symbol, "SUB", &definitions);

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"MODEL", "SUB"},
      {"TEMPLATE", "X^@REFDES %1 @MODEL PARAMS: ?MODEL|MODEL=@MODEL||MODEL=X9| ?R|R=@R||R=1k|"},
      {"MODEL", "X9"},
      {"R", "1k"},
  };
  EXPECT_EQ(AttributesOf(symbol), expected);
  // The value a placed part netlists for "@MODEL" is the first MODEL's.
  EXPECT_STREQ(symbol.FindAttributeOfKind(CAttribute::WK_MODEL)->GetValue(), "SUB");
}

// A parameter named TEMPLATE does not take the template's place: the
// rewritten text goes to the symbol's own TEMPLATE.
TEST(SubcircuitParameters, AParameterNamedTemplateLeavesTheTemplateInPlace) {
  CSymbol symbol("SUB");
  symbol.ReplaceAttribute(new CAttribute("TEMPLATE", "X @MODEL"), 0);
  CPtrDList definitions;
  char line[] = ".subckt SUB 1 params: TEMPLATE=t";
  definitions.AddTail(line);
  ExtendTemplateWithParams(&symbol, "SUB", &definitions);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"TEMPLATE", "X @MODEL PARAMS: ?TEMPLATE|TEMPLATE=@TEMPLATE||TEMPLATE=t|"},
      {"TEMPLATE", "t"},
  };
  EXPECT_EQ(AttributesOf(symbol), expected);
}

// A definition line longer than 1024 characters is read whole: its last
// parameter keeps its default (a cut at 1024 would give C=1 or drop C).
TEST(SubcircuitParameters, ALongDefinitionLineIsReadWhole) {
  CSymbol symbol("SUB");
  symbol.ReplaceAttribute(new CAttribute("TEMPLATE", "X @MODEL"), 0);
  std::string line = ".subckt SUB 1";
  for (int pin = 2; line.size() < 1100; ++pin) line += " PIN" + std::to_string(pin);
  line += " params: C=1n";
  ASSERT_GT(line.size(), 1100u);
  CPtrDList definitions;
  definitions.AddTail(line.data());
  ExtendTemplateWithParams(&symbol, "SUB", &definitions);
  EXPECT_STREQ(symbol.FindAttributeOfKind(CAttribute::WK_TEMPLATE)->GetValue(), "X @MODEL PARAMS: ?C|C=@C||C=1n|");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"TEMPLATE", "X @MODEL PARAMS: ?C|C=@C||C=1n|"}, {"C", "1n"}};
  EXPECT_EQ(AttributesOf(symbol), expected);
}

}  // namespace
