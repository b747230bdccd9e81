// The reference designator pass over the pages of a schematic. Expected
// designators are counted by hand: numbers run on per template (letter case
// ignored) from the start number, page by page in list order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "schematic/design/annotation_context.h"
#include "schematic/design/design_status.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/refdes_assignment.h"
#include "schematic/library/page_index.h"
#include "schematic/objects/tests/support/test_objects.h"

namespace {
namespace refdes_assignment_test {

using Attrs = std::vector<std::pair<std::string, std::string>>;

// A schematic of pages holding test parts; everything is owned here.
struct Design {
  TestSchematic schematic;
  std::vector<std::unique_ptr<CSymbol>> symbols;
  std::vector<std::unique_ptr<CSchPage>> pages;
  std::vector<CTestPart*> parts;  // owned by their pages

  CSymbol* Symbol(const char* name, const char* pattern) {
    Attrs attrs;
    if (pattern) attrs.push_back({"REFDES", pattern});
    symbols.emplace_back(MakeTestSymbol(name, 'p', attrs));
    return symbols.back().get();
  }
  CSchPage* Page() {
    pages.emplace_back(new CSchPage(&schematic));
    AddTestPage(&schematic, pages.back().get());
    return pages.back().get();
  }
  // A part on page with its own REFDES value (none when null), flagged
  // user-assigned when asked.
  CTestPart* Part(CSchPage* page, CSymbol* symbol, const char* refdes, bool user = false) {
    parts.push_back(new CTestPart(symbol->GetName(), symbol));
    CTestPart* p = parts.back();
    if (refdes) {
      CAttribute* a = new CAttribute(CAttribute::WK_REFDES, refdes, 13);
      if (user) a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kUserValue);
      CAttribute* shared = FindAttrById(p->GetAttributes(), CAttribute::WK_REFDES, 0);
      if (shared) DeleteObject(p->GetAttributes(), shared);
      Append(p->GetAttributes(), a);
    }
    p->AttachToPage(page, 0);
    return p;
  }
  // Page i's block lives in a page file of its own (the page was written).
  bool HasPageFile(int i) {
    const CPageLoc* entry = schematic.pageIndex.Find(i);
    return entry && entry->ownsStream && entry->stream && entry->length > 0;
  }
};

TEST(AssignRefDes, ModesDecideWhichPartsAreRenumbered) {
  struct Case {
    int mode;
    const char* unnumbered;
    const char* numbered;
    const char* user;
  } cases[] = {
      // R? gets the first number; R7 keeps its designator in mode 0.
      {0, "R1", "R7", "R5"},
      // Mode 1 renumbers R7 but not the user-assigned R5.
      {1, "R1", "R2", "R5"},
      // Mode 2 renumbers all three.
      {2, "R1", "R2", "R3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Design d;
    CSymbol* r = d.Symbol("RES", "R?");
    CSchPage* page = d.Page();
    CTestPart* a = d.Part(page, r, "R?");
    CTestPart* b = d.Part(page, r, "R7");
    CTestPart* u = d.Part(page, r, "R5", true);
    EXPECT_EQ(d.schematic.AssignRefDes(c.mode, 1), 0);
    EXPECT_EQ(a->RefDes(), c.unnumbered);
    EXPECT_EQ(b->RefDes(), c.numbered);
    EXPECT_EQ(u->RefDes(), c.user);
    // An assigned designator is marked as such.
    CAttribute* attr = FindAttrById(a->GetAttributes(), CAttribute::WK_REFDES, 0);
    EXPECT_TRUE(attr->GetAttrFlags() & CAttribute::kAnnotated);
  }
}

// The parts the pass leaves alone keep their designators, and the numbers
// it gives pass over those on every page, letter case ignored. Page 1
// holds a (R?), b (R1) and u (R2, user-assigned), page 2 c (r3) and d
// (R?), all of the template R?; counted by hand from 1 in page and list
// order: mode 0 keeps R1, R2 and r3, so a and d get R4 and R5; mode 1
// keeps only R2, so a, b, c and d get R1, R3, R4 and R5; mode 2 keeps
// nothing and numbers all five from R1.
TEST(AssignRefDes, NumbersPassOverTheDesignatorsThePassKeeps) {
  const struct {
    int mode;
    std::vector<std::string> after;  // a, b, u, c, d
  } cases[] = {
      {0, {"R4", "R1", "R2", "r3", "R5"}},
      {1, {"R1", "R3", "R2", "R4", "R5"}},
      {2, {"R1", "R2", "R3", "R4", "R5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Design d;
    CSymbol* r = d.Symbol("RES", "R?");
    CSchPage* first = d.Page();
    CSchPage* second = d.Page();
    std::vector<CTestPart*> parts{d.Part(first, r, "R?"), d.Part(first, r, "R1"), d.Part(first, r, "R2", true),
                                  d.Part(second, r, "r3"), d.Part(second, r, "R?")};
    d.schematic.MarkLoaded(1);
    d.schematic.MarkLoaded(2);
    EXPECT_EQ(d.schematic.AssignRefDes(c.mode, 1), 0);
    std::vector<std::string> after;
    for (CTestPart* p : parts) after.push_back(p->RefDes());
    EXPECT_EQ(after, c.after);
  }
}

TEST(AssignRefDes, CountersRunAcrossPagesAndIgnoreLetterCase) {
  Design d;
  CSymbol* upper = d.Symbol("RES", "R?");
  CSymbol* lower = d.Symbol("res", "r?");
  CSymbol* dual = d.Symbol("PAIR", "Q?-?");
  CSchPage* p1 = d.Page();
  CSchPage* p2 = d.Page();
  CTestPart* a = d.Part(p1, upper, "R?");
  CTestPart* b = d.Part(p1, lower, "r?");
  CTestPart* q = d.Part(p1, dual, nullptr);  // shares the symbol's Q?-?
  CTestPart* c = d.Part(p2, upper, "R?");
  EXPECT_EQ(d.schematic.AssignRefDes(0, 10), 0);
  EXPECT_EQ(a->RefDes(), "R10");
  EXPECT_EQ(b->RefDes(), "r11");
  EXPECT_EQ(q->RefDes(), "Q10-10");
  EXPECT_EQ(c->RefDes(), "R12");
  // The symbols' templates are left alone.
  EXPECT_STREQ(GetAttrValueById(upper->GetAttributes(), CAttribute::WK_REFDES), "R?");
  // Both pages changed and were written to page files of their own; the
  // ones not loaded were unloaded.
  EXPECT_TRUE(d.HasPageFile(1));
  EXPECT_TRUE(d.HasPageFile(2));
  EXPECT_EQ(d.schematic.loads, 2);
  EXPECT_EQ(d.schematic.unloads, 2);
  EXPECT_TRUE(d.schematic.GetFlags() & 0x2);
  EXPECT_EQ(d.schematic.autosaveDirty, 1);
}

// Each schematic counts for itself, and its counters are the name counters
// it saves with its file: after the pass from 10 gave R10, the design's
// next "R?" is R11 and its start value 10, while another schematic's first
// "r?" is r1 (counted by hand).
TEST(AssignRefDes, EachSchematicKeepsItsOwnCountersWithItsNameCounters) {
  Design d;
  CSymbol* r = d.Symbol("RES", "R?");
  CTestPart* a = d.Part(d.Page(), r, "R?");
  EXPECT_EQ(d.schematic.AssignRefDes(0, 10), 0);
  EXPECT_EQ(a->RefDes(), "R10");
  Design other;
  std::string next;
  EXPECT_STREQ(other.schematic.GetAnnotationContext()->NextDesignator("r?", next), "r1");
  char name[32] = "";
  EXPECT_STREQ(d.schematic.nameCounters.MakeName("r?", name, sizeof name), "r11");
  EXPECT_EQ(d.schematic.nameCounters.GetStartValue(), 10);
}

TEST(AssignRefDes, NoChangeWritesNoPageButStampsTheStatus) {
  Design d;
  CSymbol* none = d.Symbol("NET", nullptr);
  CSymbol* empty = d.Symbol("GND", "");
  CSymbol* r = d.Symbol("RES", "R?");
  CSchPage* page = d.Page();
  CTestPart* a = d.Part(page, none, "X?");
  CTestPart* b = d.Part(page, empty, "Y?");
  CTestPart* c = d.Part(page, r, "R3");
  EXPECT_EQ(d.schematic.AssignRefDes(0, 1), 0);
  EXPECT_EQ(a->RefDes(), "X?");
  EXPECT_EQ(b->RefDes(), "Y?");
  EXPECT_EQ(c->RefDes(), "R3");
  EXPECT_FALSE(d.HasPageFile(1));
  EXPECT_FALSE(d.schematic.GetFlags() & 0x2);
  CStatusRecord* status = CDesignStatus::Find(d.schematic.GetStatusList(), "a", nullptr);
  ASSERT_NE(status, nullptr);
  EXPECT_NE(status->GetTime(), 0);

  // A second pass touches the same record instead of adding one.
  EXPECT_EQ(d.schematic.AssignRefDes(0, 1), 0);
  EXPECT_EQ(d.schematic.GetStatusList()->GetCount(), 1);
}

TEST(AssignRefDes, PageErrorsEndThePassWithoutStamping) {
  {
    Design d;
    CSymbol* r = d.Symbol("RES", "R?");
    CTestPart* a = d.Part(d.Page(), r, "R?");
    // A page read with a placeholder symbol cannot be written.
    CSchPage* second = d.Page();
    CTestPart* b = d.Part(second, d.Symbol("UNKNOWN", "R?"), "R?");
    second->SetFlags(PAGE_HAS_ERRORS);
    EXPECT_EQ(d.schematic.AssignRefDes(0, 1), 2899);
    EXPECT_EQ(a->RefDes(), "R1");
    EXPECT_EQ(b->RefDes(), "R2");
    EXPECT_EQ(d.schematic.GetStatusList()->GetCount(), 0);
    // Both pages were loaded for the pass: the first, written, is dropped
    // again; the second, not written, stays loaded with its new designator.
    EXPECT_EQ(d.schematic.loads, 2);
    EXPECT_EQ(d.schematic.unloads, 1);
    CSchPage* loaded = nullptr;
    EXPECT_EQ(d.schematic.FindLoadedPage(2, &loaded), 0);
    EXPECT_EQ(loaded, second);
  }
  {
    Design d;
    CSymbol* r = d.Symbol("RES", "R?");
    CTestPart* a = d.Part(d.Page(), r, "R?");
    d.schematic.loadError = 2820;
    EXPECT_EQ(d.schematic.AssignRefDes(0, 1), 2820);
    EXPECT_EQ(a->RefDes(), "R?");
    EXPECT_EQ(d.schematic.GetStatusList()->GetCount(), 0);
  }
}

TEST(AssignRefDes, LoadedPagesAreUsedAsTheyAre) {
  Design d;
  CSymbol* r = d.Symbol("RES", "R?");
  CSchPage* page = d.Page();
  d.Part(page, r, "R?");
  d.schematic.MarkLoaded(1);
  EXPECT_EQ(d.schematic.AssignRefDes(0, 1), 0);
  EXPECT_EQ(d.schematic.loads, 0);
  EXPECT_EQ(d.schematic.unloads, 0);
  EXPECT_TRUE(d.HasPageFile(1));
}

}  // namespace refdes_assignment_test
}  // namespace
