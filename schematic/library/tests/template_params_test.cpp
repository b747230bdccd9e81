// The subcircuit parameters taken into a symbol, by a table of definition
// lines and templates. The expected templates are written out by hand from
// the rule: the old text up to "@MODEL", "@MODEL", then " PARAMS:" and per
// parameter " ?n|n=@n||n=default|".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "platform/testing/fuzz_corpus.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/viewer_records.h"
#include "schematic/library/symbol.h"
#include "schematic/library/template_params.h"
#include "schematic/library/tests/template_params_fuzz.h"
#include "schematic/objects/attribute.h"

namespace {
namespace template_params_test {

// Runs ExtendTemplateWithParams on small symbols and compares the TEMPLATE value, the other
// attributes and the viewer messages with the expected ones. The table test puts a recording
// client in place of the message viewer's, then builds a new symbol and definition list per row;
// Gained turns the symbol's attributes into Hidden pairs for the comparison. A second test covers
// a null symbol, a symbol without TEMPLATE and a null list, and the last one replays the fuzz
// corpus.
struct Hidden {
  std::string name;
  std::string value;
};

struct Case {
  const char* what;
  const char* templ;
  const char* line;  // the definition of model "SUB"
  const char* expected;
  // In list order, optional pins before parameters when the line has both. An optional pin counts
  // only with a default: "VCC=$G_VCC VEE VSS=" gives just ipin(VCC).
  std::vector<Hidden> gained;
  int reports;
};

// The attributes beyond TEMPLATE, in list order, each checked to be hidden.
std::vector<Hidden> Gained(CSymbol& symbol) {
  std::vector<Hidden> out;
  for (CPtrDListNode* n = symbol.GetAttributes()->GetHead(); n; n = n->next) {
    auto* attr = static_cast<CAttribute*>(n->data);
    // TEMPLATE is passed over by its index, so it may stand anywhere in the list.
    if (attr->GetIndex() == CAttribute::WK_TEMPLATE) continue;
    EXPECT_EQ(attr->GetShownElement(), 0) << attr->GetName();
    // A std::string cannot be built from a null pointer, so an attribute without a value is
    // compared as empty text.
    out.push_back({attr->GetName(), attr->GetValue() ? attr->GetValue() : ""});
  }
  return out;
}

TEST(TemplateParams, DefinitionLinesGiveTemplateAndHiddenAttributes) {
  const Case cases[] = {
      {"parameters", "X^@REFDES %1 %2 @MODEL", ".subckt SUB 1 2 params: R=1k C=1n",
       "X^@REFDES %1 %2 @MODEL PARAMS: ?R|R=@R||R=1k| ?C|C=@C||C=1n|", {{"R", "1k"}, {"C", "1n"}}, 0},
      {"no marker: unchanged", "R^@REFDES %1 %2 @VALUE", ".subckt SUB 1 2 params: R=1k",
       "R^@REFDES %1 %2 @VALUE", {}, 0},
      {"text after the marker dropped", "X^@REFDES %1 @MODEL extra words", ".subckt SUB 1",
       "X^@REFDES %1 @MODEL", {}, 0},
      {"lower-case marker", "X^@REFDES %1 @model x", ".SUBCKT sub 1 PARAMS: G=2",
       "X^@REFDES %1 @MODEL PARAMS: ?G|G=@G||G=2|", {{"G", "2"}}, 0},
      {"optional pins with and without defaults", "X^@REFDES %1 @MODEL",
       ".subckt SUB 1 OPTIONAL: VCC=$G_VCC VEE VSS= =x", "X^@REFDES %1 @MODEL", {{"ipin(VCC)", "$G_VCC"}}, 0},
      {"optional pin and parameter", "X^@REFDES %IN %OUT %VCC @MODEL",
       ".subckt SUB IN OUT optional: VCC=$G_VCC params: GAIN=10",
       "X^@REFDES %IN %OUT %VCC @MODEL PARAMS: ?GAIN|GAIN=@GAIN||GAIN=10|",
       {{"ipin(VCC)", "$G_VCC"}, {"GAIN", "10"}}, 0},
      {"a word with a bar is reported and skipped", "X @MODEL", ".subckt SUB 1 params: A|B=1 C=2",
       "X @MODEL PARAMS: ?C|C=@C||C=2|", {{"C", "2"}}, 1},
      {"words after text: ignored", "X @MODEL", ".subckt SUB 1 params: R=1 TEXT: T=a S=b|c",
       "X @MODEL PARAMS: ?R|R=@R||R=1|", {{"R", "1"}}, 0},
      // Text parameters come last: a "text:" before "params:" ends the
      // line for the symbol, so what follows is neither pin nor parameter.
      {"words after an early text: ignored", "X @MODEL", ".subckt SUB 1 optional: A=a TEXT: T=x params: R=1",
       "X @MODEL", {{"ipin(A)", "a"}}, 0},
      {"params: with nothing after it", "X @MODEL", ".subckt SUB 1 PARAMS:", "X @MODEL PARAMS:", {}, 0},
      {"a word only beginning like params: ends the optional pins", "X @MODEL",
       ".subckt SUB 1 optional: A=a params:R=1 B=b optional: C=c", "X @MODEL",
       {{"ipin(A)", "a"}, {"ipin(C)", "c"}}, 0},
      {"another model's line is not taken", "X @MODEL", ".subckt OTHER 1 params: R=1", "X @MODEL", {}, 0},
      {"tabs and line ends separate words", "X @MODEL", ".subckt\tSUB 1\r\n+ params:\tR=5\r\n",
       "X @MODEL PARAMS: ?R|R=@R||R=5|", {{"R", "5"}}, 0},
  };
  SchToolRecordingClient client("t.sch");
  CMessageViewerClient* previous = SchDiagReporter().SetViewerClient(&client);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One client serves all rows; without clearing, the report of the "A|B=1" row would count
    // against those after it.
    client.records.clear();
    CSymbol symbol("SUB");
    symbol.ReplaceAttribute(new CAttribute("TEMPLATE", c.templ), 0);
    CPtrDList definitions;
    // The list takes non-const pointers, so the row's literal is copied into a string that
    // outlives the call.
    std::string line = c.line;
    // A line that is no subcircuit comes first, so the definition has to be found past the head of
    // the list.
    definitions.AddTail(const_cast<char*>(".model D1 D"));
    definitions.AddTail(line.data());
    ExtendTemplateWithParams(&symbol, "SUB", &definitions);
    EXPECT_EQ(symbol.FindAttributeOfKind(CAttribute::WK_TEMPLATE)->GetValue(), std::string(c.expected));
    const std::vector<Hidden> gained = Gained(symbol);
    // The sizes must match before the loop, which uses one index for both vectors.
    ASSERT_EQ(gained.size(), c.gained.size());
    for (std::size_t i = 0; i < gained.size(); ++i) {
      EXPECT_EQ(gained[i].name, c.gained[i].name);
      EXPECT_EQ(gained[i].value, c.gained[i].value);
    }
    ASSERT_EQ(static_cast<int>(client.records.size()), c.reports);
    // The text looked for names A|B=1, so a new row that expects a report needs that same word or
    // a text of its own.
    if (c.reports) {
      EXPECT_NE(client.records[0].find("The PARAM: or TEXT: item contains a | character. The symbol wizard will skip "
                                       "it: A|B=1"),
                std::string::npos)
          << client.records[0];
    }
  }
  SchDiagReporter().SetViewerClient(previous);
}

TEST(TemplateParams, NothingWithoutSymbolListOrTemplate) {
  CPtrDList definitions;
  char line[] = ".subckt SUB 1 params: R=1";
  definitions.AddTail(line);
  ExtendTemplateWithParams(nullptr, "SUB", &definitions);
  CSymbol bare("SUB");
  // Without a TEMPLATE nothing is created, though the definition matches and has a parameter.
  ExtendTemplateWithParams(&bare, "SUB", &definitions);
  EXPECT_EQ(bare.GetAttributes()->GetCount(), 0);
  CSymbol noList("SUB");
  noList.ReplaceAttribute(new CAttribute("TEMPLATE", "X @MODEL tail"), 0);
  // With a null list even " tail" stays, while a matching definition cuts the text after the
  // marker, as the table shows.
  ExtendTemplateWithParams(&noList, "SUB", nullptr);
  EXPECT_STREQ(noList.FindAttributeOfKind(CAttribute::WK_TEMPLATE)->GetValue(), "X @MODEL tail");
}

TEST(TemplateParamsFuzz, SeedCorpusRunsThrough) {
  // A broken rule aborts the whole test program here instead of failing one expectation.
  kstv::testing::ReplayFuzzCorpus("schematic/library/tests/template_params_corpus", 6, TemplateParamsFuzzOne);
}

}  // namespace template_params_test
}  // namespace
