// The page object: construction, the add and remove operations with their
// connection passes and message results, ids, page attributes and the list
// check, the design path, the path attributes instances give up; the sheet
// size table and settings; the level-aware lists and their iterator.
// Expected sizes come from the published paper standards (ISO 216
// in millimetres, ASME Y14.1 in inches) and from hand arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "common/mvrecord.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/design/schematic.h"
#include "schematic/design/target_record.h"
#include "schematic/library/page_index.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/sheets/wire.h"

namespace {
namespace page_test {

using kstv::testing::TestDir;

// A message-viewer client that sends nothing.
class SilentClient : public CMessageViewerClient {
 public:
  SilentClient() : CMessageViewerClient(nullptr, "", nullptr) {}
  int SendRecord(const char*) override { return 1; }
};

// Restores the sheet settings a test changes.
class SheetSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 12; ++i) PageSizeExtent(kLetters[i], &m_saved[i][0], &m_saved[i][1], &m_saved[i][2], nullptr);
    m_pageSize = DefaultPageSizeSetting().m_value;
  }
  void TearDown() override {
    for (int i = 0; i < 12; ++i) SetPageSizeExtent(kLetters[i], m_saved[i][0], m_saved[i][1], m_saved[i][2]);
    DefaultPageSizeSetting().m_value = m_pageSize;
  }
  static constexpr char kLetters[] = "ABCDEXabcdex";
  int m_saved[12][3] = {};
  int m_pageSize = 0;
};

TEST_F(SheetSettings, ExtentsOfTheTableAndLettersOutsideIt) {
  int w = -1, h = -1, p = -1, u = -1;
  EXPECT_EQ(PageSizeExtent('C', &w, &h, &p, &u), 0);
  EXPECT_EQ(w, 2020);
  EXPECT_EQ(h, 1520);
  EXPECT_EQ(p, 10);
  EXPECT_EQ(u, 'i');
  EXPECT_EQ(PageSizeExtent('a', &w, &h, &p, &u), 0);
  EXPECT_EQ(w, 297);
  EXPECT_EQ(h, 210);
  EXPECT_EQ(p, 10);
  EXPECT_EQ(u, 'm');
  w = h = p = u = -1;
  EXPECT_EQ(PageSizeExtent('Z', &w, &h, &p, &u), 0);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(p, -1);
  EXPECT_EQ(u, -1);
  // Null outputs are skipped.
  EXPECT_EQ(PageSizeExtent('E', nullptr, &h, nullptr, nullptr), 0);
  EXPECT_EQ(h, 3220);
}

TEST_F(SheetSettings, DrawingUnitsKeepTenUnitsPerPinStep) {
  // 297 mm * 40 / 10 = 1188, 210 * 40 / 10 = 840; 970 * 10 / 20 = 485,
  // 720 * 10 / 20 = 360.
  EXPECT_EQ(SheetToDrawingUnits(297, 'm', 10), 1188);
  EXPECT_EQ(SheetToDrawingUnits(210, 'm', 10), 840);
  EXPECT_EQ(SheetToDrawingUnits(970, 'i', 20), 485);
  EXPECT_EQ(SheetToDrawingUnits(720, 'i', 20), 360);
  // A spacing of 0 from a hand-edited ini file is read as 1, not divided by.
  SetPageSizeExtent('a', 297, 210, 0);
  int p = -1;
  PageSizeExtent('a', nullptr, nullptr, &p, nullptr);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(SheetToDrawingUnits(297, 'm', 0), 11880);
}

TEST(SheetSizes, PaperTableFollowsThePaperStandards) {
  // ISO 216 A series (mm, short x long) and ASME Y14.1 sheets (inches,
  // short x long), as published; the table holds landscape sizes, inches in
  // hundredths.
  struct Paper {
    int letter;
    const char* name;
    double shortSide, longSide;
    double scale;
  };
  const Paper kPapers[] = {
      {'a', "A4", 210, 297, 1},   {'b', "A3", 297, 420, 1},   {'c', "A2", 420, 594, 1},
      {'d', "A1", 594, 841, 1},   {'e', "A0", 841, 1189, 1},  {'A', "A", 8.5, 11, 100},
      {'B', "B", 11, 17, 100},    {'C', "C", 17, 22, 100},    {'D', "D", 22, 34, 100},
      {'E', "E", 34, 44, 100},
  };
  CSchPage page;
  for (const Paper& paper : kPapers) {
    char name[8] = "?";
    int w = 0, h = 0;
    ASSERT_EQ(page.GetPaperSize(paper.letter, name, &w, &h), 0) << paper.name;
    EXPECT_STREQ(name, paper.name);
    EXPECT_EQ(w, static_cast<int>(paper.longSide * paper.scale)) << paper.name;
    EXPECT_EQ(h, static_cast<int>(paper.shortSide * paper.scale)) << paper.name;
  }
  char name[8] = "keep";
  int w = 7, h = 7;
  EXPECT_EQ(page.GetPaperSize('Q', name, &w, &h), 1);
  EXPECT_STREQ(name, "keep");
  EXPECT_EQ(w, 7);
}

TEST(SheetSizes, ValidatingALetter) {
  struct Case {
    int value;
    int letter;
    int status;
  };
  const Case kCases[] = {
      {'Q', 'A', 1 | 4}, {'C', 'C', 4}, {'x', 'x', 4}, {0x100 | 'e', 'e', 4}, {0, 'A', 1 | 4}, {'f', 'A', 1 | 4},
  };
  for (const Case& c : kCases) {
    int status = 4;
    EXPECT_EQ(CSchPage::ValidateSizeLetter(c.value, &status), c.letter) << c.value;
    EXPECT_EQ(status, c.status) << c.value;
  }
}

TEST_F(SheetSettings, SettingThePageSize) {
  CSchPage page;
  page.SetAttrByName("PAGESIZE", "B");
  int w = 0, h = 0, p = 0;
  PageSizeExtent('X', &w, &h, &p, nullptr);
  // User size: into the settings.
  page.SetSize(w, h, 'X', 'i');
  int w2 = 0, h2 = 0;
  PageSizeExtent('X', &w2, &h2, nullptr, nullptr);
  EXPECT_EQ(w2, w);
  page.SetSize(1000, 800, 'X', 'i');
  PageSizeExtent('X', &w2, &h2, nullptr, nullptr);
  EXPECT_EQ(w2, 1000);
  EXPECT_EQ(h2, 800);
  EXPECT_STREQ(GetAttrValueById(page.GetAttributes(), CAttribute::WK_PAGESIZE), "User");
  EXPECT_EQ(DefaultPageSizeSetting().m_value, 'X');
  EXPECT_EQ(page.GetFlags() & (PAGE_MODIFIED | PAGE_VIEWS_STALE), PAGE_MODIFIED | PAGE_VIEWS_STALE);
  // A standard size leaves the user size settings alone.
  page.SetSize(1, 2, 'B', 'i');
  PageSizeExtent('X', &w2, &h2, nullptr, nullptr);
  EXPECT_EQ(w2, 1000);
  EXPECT_STREQ(GetAttrValueById(page.GetAttributes(), CAttribute::WK_PAGESIZE), "B");
  int letter = 0, units = 0;
  page.GetSizeExtent(&w2, &h2, &letter, &units);
  EXPECT_EQ(letter, 'B');
  EXPECT_EQ(w2, 1520);  // the setting, not the page's own numbers
  // A metric user size answers the page's own size.
  page.SetSize(500, 400, 'x', 'm');
  SetPageSizeExtent('x', 900, 700, 10);
  page.GetSizeExtent(&w2, &h2, &letter, &units);
  EXPECT_EQ(w2, 500);
  EXPECT_EQ(h2, 400);
  EXPECT_EQ(units, 'm');
}

TEST(SheetSizes, ChangedMarkOnlyForNewValues) {
  int w = 0, h = 0, p = 0;
  PageSizeExtent('D', &w, &h, &p, nullptr);
  CSettingRegistry& registry = CSettingRegistry::Get();
  CSettingKey* width = nullptr;
  for (int i = 0; i < registry.Count(); ++i)
    if (std::strcmp(registry.At(i)->m_keyName, "pageSizeXD") == 0) width = registry.At(i);
  ASSERT_NE(width, nullptr);
  const int before = width->m_changed;
  width->m_changed = 0;
  SetPageSizeExtent('D', w, h, p);
  EXPECT_EQ(width->m_changed, 0);
  SetPageSizeExtent('D', w + 10, h, p);
  EXPECT_EQ(width->m_changed, 1);
  SetPageSizeExtent('D', w, h, p);
  width->m_changed = before;
}

// ---- the page ----

// Parts with pins at the given symbol points (a marker's symbol carries its
// MARKERTYPE); the kit keeps the symbols, the page owns a part once added.
struct PartKit {
  std::vector<std::unique_ptr<CSymbol>> symbols;
  CTestPart* Make(const std::vector<CSchPoint>& pins, unsigned long id, const char* markerType = nullptr) {
    std::vector<std::pair<std::string, std::string>> attrs;
    if (markerType) attrs.push_back({"MARKERTYPE", markerType});
    symbols.emplace_back(MakeTestSymbol("P", 'p', attrs));
    CSymbol* symbol = symbols.back().get();
    int n = 0;
    for (const CSchPoint& p : pins) AddTestPin(symbol, std::to_string(++n).c_str(), p.x, p.y);
    CTestPart* part = new CTestPart("P", symbol);
    part->SetId(id, nullptr);
    return part;
  }
};

TEST_F(SheetSettings, ANewPageAndItsIndexEntry) {
  DefaultPageSizeSetting().m_value = 'x';
  SetPageSizeExtent('x', 600, 450, 10);
  CPageLoc entry(3, 0, 0, "");
  {
    CSchPage page(nullptr, &entry);
    EXPECT_EQ(entry.page, &page);
    EXPECT_EQ(page.GetPageNumber(), 3);
    EXPECT_EQ(page.GetSizeLetter(), 'x');
    EXPECT_EQ(page.GetUserWidth(), 600);
    EXPECT_EQ(page.GetUserHeight(), 450);
    EXPECT_EQ(page.GetUnits(), 'i');
    EXPECT_EQ(page.GetFlags(), PAGE_NEW);
    EXPECT_EQ(page.GetEditLevel(), 1);
    EXPECT_EQ(page.GetMaxLevel(), 1);
    EXPECT_EQ(page.GetHeaderWord(), 0);
    for (CPageObjList* list : {page.GetJunctionList(), page.GetPartList(), page.GetPortList(), page.GetWireList(),
                               page.GetGraphicList(), page.GetBusList(), page.GetViewpointList(),
                               page.GetTitleBlockList(), page.GetMarkerList()}) {
      EXPECT_EQ(list->GetCount(), 0);
      EXPECT_EQ(list->GetOwner(), &page);
    }
    EXPECT_EQ(page.GetRemovedList()->GetOwner(), nullptr);
  }
  EXPECT_EQ(entry.page, nullptr);
  DefaultPageSizeSetting().m_value = 'B';
  CSchPage plain;
  EXPECT_EQ(plain.GetPageNumber(), 0);
  EXPECT_EQ(plain.GetSizeLetter(), 'B');
  EXPECT_EQ(plain.GetUserWidth(), 0);
}

TEST(Page, AddPartJoinsTouchingPinsButNeverThePartItself) {
  PartKit kit;
  CSchPage page;
  // a: pins at (0, 0) and (10, 0); b placed with a pin at (10, 0).
  CTestPart* a = kit.Make({{0, 0}, {10, 0}}, 1);
  EXPECT_EQ(page.AddPart(a, nullptr, 0), 0);
  EXPECT_EQ(page.GetJunctionList()->GetCount(), 0);
  EXPECT_EQ(page.GetPartList()->GetCount(), 1);
  EXPECT_EQ(page.GetFlags() & 0x48u, 0x48u);
  // Already on the list (noAppend): still nothing joins it to itself.
  EXPECT_EQ(page.AddPart(a, nullptr, 1), 0);
  EXPECT_EQ(page.GetJunctionList()->GetCount(), 0);
  CTestPart* b = kit.Make({{10, 0}}, 2);
  EXPECT_EQ(page.AddPart(b, nullptr, 0), 0);
  ASSERT_EQ(page.GetJunctionList()->GetCount(), 1);
  CJunction* j = static_cast<CJunction*>(page.GetJunctionList()->GetHead()->data);
  EXPECT_EQ(*j->GetPosition(), CSchPoint(10, 0));
  EXPECT_EQ(page.GetPartList()->GetTail()->data, b);
}

// A wire from (0, 0) to (20, 0), on the page.
CWireSeg* AddWire(CSchPage& page, unsigned long id) {
  CWireSeg* wire = new CWireSeg;
  wire->SetId(id, nullptr);
  CSchPoint from(0, 0);
  CWireConnPoint* s = new CWireConnPoint(&from);
  s->SetEnd(CSchPoint(20, 0));
  wire->AddSegment(s);
  EXPECT_EQ(page.AddWire(wire), wire);
  return wire;
}

TEST(Page, MarkerResults) {
  struct Case {
    const char* type;  // MARKERTYPE, null: none
    bool onWire;
    bool onPart;
    int result;
  };
  const Case kCases[] = {
      {"DEVICE", true, false, 2895}, {"DEVICE", false, true, 0},  {"CURRENT", true, false, 2846},
      {"VOLTAGEDIFF", false, false, 2845}, {nullptr, false, false, 2845}, {"NODE", true, false, 0},
      {"CURRENT", false, true, 0},
  };
  for (const Case& c : kCases) {
    PartKit kit;
    CSchPage page;
    if (c.onWire) AddWire(page, 50);
    if (c.onPart) page.AddPart(kit.Make({{100, 0}}, 60), nullptr, 0);
    // The marker's one pin at (10, 0) on the wire, or at (100, 0) on the part.
    CTestPart* marker = kit.Make({{c.onPart ? 100 : 10, 0}}, 70, c.type);
    if (!c.onWire && !c.onPart) {
      const int away[2] = {500, 500};
      marker->Move(away);
    }
    EXPECT_EQ(page.AddMarker(marker, nullptr, 0), c.result) << (c.type ? c.type : "none");
    // The marker stays on the page whatever the result.
    EXPECT_EQ(page.GetMarkerList()->GetCount(), 1);
  }
}

TEST(Page, ViewpointResults) {
  struct Case {
    char type;  // the viewpoint's symbol type
    bool onWire;
    int result;
  };
  const Case kCases[] = {{'v', false, 2736}, {'v', true, 0}, {'p', false, 0}};
  for (const Case& c : kCases) {
    std::unique_ptr<CSymbol> symbol(MakeTestSymbol("VP", c.type, {}));
    AddTestPin(symbol.get(), "1", 0, 0);
    CSchPage page;
    if (c.onWire) AddWire(page, 50);
    CTestPart* viewpoint = new CTestPart("VP", symbol.get());
    viewpoint->SetId(70, nullptr);
    const int at[2] = {10, c.onWire ? 0 : 300};
    viewpoint->Move(at);
    page.SetFlags(0);
    EXPECT_EQ(page.AddViewpoint(viewpoint, nullptr, 0), c.result) << c.type << c.onWire;
    EXPECT_EQ(page.GetViewpointList()->GetCount(), 1);
    EXPECT_EQ(page.GetFlags(), 0x48u);
  }
}

TEST(Page, WhichOperationsMarkThePage) {
  PartKit k;
  CSchPage page;
  std::unique_ptr<CSymbol> titleSymbol(MakeTestSymbol("TB", 'k', {}));
  struct Step {
    const char* what;
    std::function<void()> run;
    std::uint32_t flags;
  };
  CTestPart* part = k.Make({}, 1);
  CTestPart* graphic = k.Make({}, 2);
  auto* block = new CAnnotationInstance("TB", titleSymbol.get());
  CJunction* j = new CJunction;
  const Step kSteps[] = {
      {"add junction", [&] { page.AddJunction(j); }, 0},
      {"add part", [&] { page.AddPart(part, nullptr, 0); }, 0x48},
      {"remove part", [&] { page.RemovePart(part); }, 0},
      {"add graphic", [&] { page.AddGraphic(graphic); }, 0x48},
      {"remove graphic", [&] { page.RemoveGraphic(graphic); }, 0x48},
      {"add title block", [&] { page.AddTitleBlock(block); }, 0x48},
      {"remove title block", [&] { page.RemoveTitleBlock(block); }, 0x48},
      {"remove junction", [&] { page.RemoveJunction(j); }, 0x48},
  };
  for (const Step& step : kSteps) {
    page.SetFlags(0);
    step.run();
    EXPECT_EQ(page.GetFlags(), step.flags) << step.what;
  }
  // Off the page again: the test deletes them (the junction is kept for undo).
  delete part;
  delete graphic;
  delete block;
}

TEST(Page, RemovingAJunctionTwiceKeepsOneEntry) {
  PartKit k;
  CSchPage page;
  CJunction* j = new CJunction;
  EXPECT_EQ(page.AddJunction(j), 0);
  EXPECT_EQ(j->GetEditStamp(), 1);
  page.SetFlags(0);
  EXPECT_EQ(page.RemoveJunction(j), 0);
  EXPECT_EQ(page.GetFlags(), 0x48u);
  EXPECT_EQ(page.RemoveJunction(j), 1);
  EXPECT_EQ(page.GetJunctionList()->GetCount(), 0);
  EXPECT_EQ(page.GetRemovedList()->GetCount(), 1);
  // Removing what is not there changes nothing, for every list.
  std::unique_ptr<CTestPart> stray(k.Make({}, 9));
  EXPECT_EQ(page.RemovePart(stray.get()), 1);
  EXPECT_EQ(page.RemovePort(stray.get()), 1);
  EXPECT_EQ(page.RemoveGraphic(stray.get()), 1);
  EXPECT_EQ(page.RemoveTitleBlock(stray.get()), 1);
  EXPECT_EQ(page.RemoveViewpoint(stray.get()), 1);
  EXPECT_EQ(page.RemoveMarker(stray.get()), 1);
  EXPECT_EQ(page.RemoveWire(stray.get()), stray.get());
}

TEST(Page, PageAttributesReachTheTitleBlocks) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("TITLE", 'k', {{"PAGETITLE", "?"}, {"PAGENO", "?"}}));
  CSchPage page;
  // Absent on the page: nothing changes.
  EXPECT_EQ(page.SetAttrById(CAttribute::WK_PAGETITLE, "Main"), 0);
  EXPECT_EQ(GetAttrValueById(page.GetAttributes(), CAttribute::WK_PAGETITLE), nullptr);
  EXPECT_EQ(page.SetAttrByName("PAGETITLE", "Main"), 0);
  EXPECT_EQ(page.SetAttrByName("PAGECOUNT", "4"), 0);
  auto* block = new CAnnotationInstance("TITLE", symbol.get());
  EXPECT_EQ(page.AddTitleBlock(block), 0);
  // The block takes the page's values of the attributes it carries.
  EXPECT_STREQ(GetAttrValueById(block->GetAttributes(), CAttribute::WK_PAGETITLE), "Main");
  EXPECT_EQ(GetAttrValueById(block->GetAttributes(), CAttribute::WK_PAGECOUNT), nullptr);
  EXPECT_EQ(page.SetAttrById(CAttribute::WK_PAGETITLE, "Outputs"), 1);
  EXPECT_STREQ(GetAttrValueById(block->GetAttributes(), CAttribute::WK_PAGETITLE), "Outputs");
  EXPECT_EQ(page.SetAttrById(CAttribute::WK_PAGECOUNT, "5"), 0);  // no block carries it
  EXPECT_STREQ(GetAttrValueById(page.GetAttributes(), CAttribute::WK_PAGECOUNT), "5");
}

// The design path of a page is the file of the top design of its
// schematic, whatever level the page's own schematic is.
TEST(Page, TheDesignPathIsThatOfTheTopDesign) {
  TestDir dir;
  CSchematic top, unbound;
  top.diagRecord = new SilentClient;
  dir.write("work/top.sch", "");
  ASSERT_EQ(top.BindFile(dir.win("work/top.sch").c_str(), "rb"), 0);
  CSchematic child(top.targets, &top);
  dir.write("work/child.sch", "");
  ASSERT_EQ(child.BindFile(dir.win("work/child.sch").c_str(), "rb"), 0);
  const struct {
    const char* what;
    CSchematic* schematic;
    std::string expected;
  } cases[] = {{"no schematic", nullptr, ""},
               {"top without file", &unbound, ""},
               {"top", &top, dir.win("work/top.sch")},
               {"child", &child, dir.win("work/top.sch")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CSchPage page(c.schematic, nullptr);
    CPathName path("stale");
    page.GetDesignPath(&path);
    EXPECT_EQ(std::string(path.GetFullPath().c_str()), c.expected);
  }
}

// A path attribute that counts its deletion.
class CountedPathAttribute : public CPathAttribute {
 public:
  CountedPathAttribute(const char* path, int* deleted) : CPathAttribute(path, "TOL", "1%"), m_deleted(deleted) {}
  ~CountedPathAttribute() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

// The path attributes an instance gives up go to its page, marked
// inactive: one nobody else holds is freed with the page (once, however
// often it was handed over); the one a target record shows stays the
// record's.
TEST(Page, PathAttributesGivenUpAreFreedWithThePageUnlessARecordOwnsThem) {
  int deleted = 0;
  auto* own = new CountedPathAttribute("1;5:", &deleted);
  CTarget record("1;5:", "VALUE", "2k");
  CPathAttribute* shown = record.ShownAttribute();
  {
    CSchPage page;
    CAnnotationInstance instance("TITLE", nullptr);
    instance.ReplaceAttribute(own);
    instance.ReplaceAttribute(shown);
    instance.MarkInstanceAttributes(&page);
    EXPECT_EQ(instance.GetAttributes()->GetCount(), 0);
    EXPECT_TRUE(own->IsInactive());
    EXPECT_TRUE(shown->IsInactive());
    page.TakeOverPathAttribute(own);  // handed over again: still one entry
    EXPECT_EQ(deleted, 0);
  }
  EXPECT_EQ(deleted, 1);
  // The record still shows its attribute.
  EXPECT_EQ(record.ShownAttribute(), shown);
  EXPECT_STREQ(shown->GetValue(), "2k");
}

// Which path attributes the target records own: those they show, also
// after the record is gone (objects may still list them); not copies.
TEST(Page, TheRecordsOwnTheAttributesTheyShow) {
  auto* record = new CTarget("1;5:", "VALUE", "2k");
  CPathAttribute* shown = record->ShownAttribute();
  std::unique_ptr<CAttribute> copy(shown->CloneAttribute());
  CPathAttribute fresh("1;5:", "VALUE", "3k");
  EXPECT_TRUE(TargetRecordOwns(shown));
  EXPECT_FALSE(TargetRecordOwns(static_cast<CPathAttribute*>(copy.get())));
  EXPECT_FALSE(TargetRecordOwns(&fresh));
  EXPECT_FALSE(TargetRecordOwns(nullptr));
  delete record;
  EXPECT_TRUE(TargetRecordOwns(shown));
}

TEST(Page, IdsAndFindingObjects) {
  CSchematic schematic;
  CSchPage one(&schematic, nullptr), two(&schematic, nullptr);
  const unsigned long a = one.NextObjectId();
  const unsigned long b = two.NextObjectId();
  const unsigned long c = one.NextObjectId();
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_NE(a, c);

  PartKit k;
  CSchPage page;
  CWireSeg* wire = AddWire(page, 40);
  CConnPoint* segment = static_cast<CConnPoint*>(wire->GetSegments()->GetHead()->data);
  segment->SetId(41, nullptr);
  CJunction* j = new CJunction;
  j->SetId(42, nullptr);
  page.AddJunction(j);
  page.AddPart(k.Make({}, 43), nullptr, 0);
  EXPECT_EQ(page.FindObjectById(40), wire);
  EXPECT_EQ(page.FindObjectById(41), segment);
  EXPECT_EQ(page.FindObjectById(42), nullptr);  // junctions are not searched
  EXPECT_NE(page.FindObjectById(43), nullptr);
  // A discarded segment and an undone part are not found.
  segment->AddFlags(SCHOBJ_RETIRED);
  EXPECT_EQ(page.FindObjectById(41), nullptr);
  segment->SetFlags(segment->GetFlags() & ~std::uint32_t(SCHOBJ_RETIRED));
  static_cast<CSchObject*>(page.GetPartList()->GetHead()->data)->SetEditStamp(2);
  EXPECT_EQ(page.FindObjectById(43), nullptr);
}

TEST(Page, VerifyChecksListsAndIds) {
  PartKit k;
  CSchPage page;
  CTestPart* part = k.Make({}, 1);
  page.AddPart(part, nullptr, 0);
  const unsigned long next = page.NextObjectId();  // 1 handed out, 2 next
  EXPECT_EQ(next, 1u);
  EXPECT_EQ(page.Verify(0), 1);
  part->SetId(5, nullptr);  // never handed out
  EXPECT_EQ(page.Verify(0), 0);
  part->SetId(1, nullptr);
  page.GetPartList()->AddTail(part);  // listed twice
  EXPECT_EQ(page.Verify(0), 0);
  CPtrDListCursor tail{page.GetPartList()->GetTail()};
  page.GetPartList()->RemoveAt(tail);
  EXPECT_EQ(page.Verify(0), 1);
}

// ---- lists and iterators ----

struct ListKit {
  PartKit kit;
  std::vector<std::unique_ptr<CTestPart>> parts;
  CTestPart* Add(CPageObjList& list, unsigned long id, std::uint32_t flags = 0, int stamp = 0) {
    parts.emplace_back(kit.Make({}, id));
    parts.back()->SetFlags(flags);
    parts.back()->SetEditStamp(stamp);
    list.AddTail(parts.back().get());
    return parts.back().get();
  }
};

TEST(PageLists, VisibilityFollowsTheOwnerPage) {
  CSchPage page;
  page.SetEditLevel(3);
  ListKit kit;
  CPageObjList owned(&page), loose(nullptr);
  kit.Add(owned, 1, SCHOBJ_SUPERSEDED);
  CTestPart* variant = kit.Add(owned, 2, SCHOBJ_SNAPSHOT);
  CTestPart* plain = kit.Add(owned, 3, 0, 2);
  CTestPart* undone = kit.Add(owned, 4, 0, 3);
  for (auto& p : kit.parts) loose.AddTail(p.get());

  EXPECT_EQ(loose.CountVisible(), 4);  // no owner: every entry
  EXPECT_EQ(owned.CountVisible(), 2);
  CPtrDListNode* cursor = nullptr;
  EXPECT_EQ(owned.FirstVisible(&cursor), plain);
  EXPECT_EQ(owned.NextVisible(&cursor), undone);
  EXPECT_EQ(owned.NextVisible(&cursor), nullptr);
  EXPECT_EQ(loose.FirstVisible(&cursor), kit.parts[0].get());

  // Undo below the object's level hides it from every walk.
  page.SetEditLevel(2);
  EXPECT_EQ(owned.CountVisible(), 1);
  CObjFilterIter all(&owned, 0);
  EXPECT_EQ(all.First(), variant);  // variants seen when not skipped
  EXPECT_EQ(all.Next(), plain);
  EXPECT_EQ(all.Next(), nullptr);
  CObjFilterIter some(&owned, 1);
  EXPECT_EQ(some.First(), plain);
  EXPECT_EQ(some.Last(), plain);
  EXPECT_EQ(some.Prev(), nullptr);
  page.SetEditLevel(3);
  EXPECT_EQ(some.Last(), undone);
  EXPECT_EQ(some.Prev(), plain);
  EXPECT_EQ(some.Current(), plain);
  EXPECT_EQ(some.Next(), undone);
  CObjFilterIter raw(&loose, 1);
  EXPECT_EQ(raw.Last(), undone);
  EXPECT_EQ(raw.Prev(), plain);
  EXPECT_EQ(raw.Prev(), variant);
  owned.RemoveAll();
  loose.RemoveAll();
}

TEST(PageLists, AllAgreeWantsValidObjectsListedOnce) {
  CSchPage page;
  ListKit kit;
  CPageObjList list(&page);
  CTestPart* a = kit.Add(list, 1);
  kit.Add(list, 2);
  EXPECT_EQ(list.AllAgree(0), 1);
  list.AddTail(a);
  EXPECT_EQ(list.AllAgree(0), 0);
  CPtrDListCursor tail{list.GetTail()};
  list.RemoveAt(tail);
  a->AddFlags(SCHOBJ_RETIRED);  // still listed, fails its own check
  EXPECT_EQ(list.AllAgree(0), 0);
  list.RemoveAll();
}

// A marker placed or removed marks the design as well while the waveform
// viewer's settings are active: those of the design two parent steps up
// from the page's own (or the last one that way). A design without them
// sees only its page marked.
TEST(Page, MarkersMarkTheDesignWhileViewerSettingsAreActive) {
  struct Case {
    int levels;       // designs in the chain, the page's own last
    int withViewer;   // which one holds viewer settings (0 = top), -1 none
    bool marks;
  };
  const Case kCases[] = {
      {1, -1, false}, {1, 0, true},   // the page's own design is the top
      {2, 0, true},   {2, 1, false},  // one step up reaches the top: it counts, the own does not
      {3, 0, true},   {3, 1, false},  // two steps up from the grandchild reach the top only
      {4, 1, true},   {4, 0, false},  // the walk stops after two steps
  };
  for (const Case& c : kCases) {
    std::vector<std::unique_ptr<CSchematic>> chain;
    for (int i = 0; i < c.levels; ++i)
      chain.push_back(std::make_unique<CSchematic>(nullptr, i ? chain.back().get() : nullptr));
    if (c.withViewer >= 0) chain[c.withViewer]->analyses->SetZovadOptions(0, 0, 1, 0, 0, 0);
    CSchematic* top = chain.front().get();
    PartKit kit;
    CSchPage page(chain.back().get());
    CTestPart* marker = kit.Make({{10, 0}}, 70, "NODE");
    top->netlistStale = 0;
    page.SetFlags(0);
    page.AddMarker(marker, nullptr, 0);
    EXPECT_EQ(page.GetFlags(), 0x48u) << c.levels << " " << c.withViewer;
    EXPECT_EQ(top->netlistStale, c.marks ? 1 : 0) << "add " << c.levels << " " << c.withViewer;
    top->netlistStale = 0;
    page.SetFlags(0);
    EXPECT_EQ(page.RemoveMarker(marker), 0);
    EXPECT_EQ(page.GetFlags(), 0x48u);
    EXPECT_EQ(top->netlistStale, c.marks ? 1 : 0) << "remove " << c.levels << " " << c.withViewer;
    delete marker;
  }
}

// A junction removed in a later edit than the one that made it runs its
// undo step: an end on an edit copy of this level goes back to the version
// the copy replaced. A junction of the current level is left as it is.
TEST(Page, RemovingAnOlderJunctionGivesItBackItsEarlierEnds) {
  struct Case {
    int stamp;
    bool relinked;
  };
  const Case kCases[] = {{1, true}, {2, false}};
  for (const Case& c : kCases) {
    PartKit k;
    CSchPage page;
    page.SetEditLevel(2);
    std::unique_ptr<CTestPart> original(k.Make({{0, 0}}, 5));
    std::unique_ptr<CTestPart> copy(k.Make({{0, 0}}, 5));
    copy->SetEditStamp(2);
    copy->SetLink(original.get());
    CJunction* j = new CJunction;
    j->SetEnd(0, copy.get(), 0, -1);
    j->SetEditStamp(c.stamp);
    page.AddJunction(j);
    EXPECT_EQ(page.RemoveJunction(j), 0);
    EXPECT_EQ(j->End(0).object, c.relinked ? original.get() : copy.get()) << c.stamp;
    EXPECT_EQ(page.GetRemovedList()->GetCount(), 1);
    static_cast<CPtrDList*>(page.GetRemovedList())->RemoveAll();
    delete j;
  }
}

// A hand-edited ini file may hold a pageSize outside the table or a
// spacing below 1: a new page then takes letter A, and the spacing reads
// as 1 wherever it divides (100 sheet units at spacing 1: 100 * 10 / 1).
TEST_F(SheetSettings, SettingsOutsideTheirRangeGiveLetterAAndSpacingOne) {
  const int kOutside[] = {'Q', 0, 'A' | 0x100};
  for (const int letter : kOutside) {
    DefaultPageSizeSetting().m_value = letter;
    CSchPage page;
    EXPECT_EQ(page.GetSizeLetter(), 'A') << letter;
  }
  for (const int spacing : {0, -5}) {
    SetPageSizeExtent('B', 1000, 800, spacing);
    int pinToPin = 99;
    PageSizeExtent('B', nullptr, nullptr, &pinToPin, nullptr);
    EXPECT_EQ(pinToPin, 1) << spacing;
    EXPECT_EQ(SheetToDrawingUnits(100, 'i', spacing), 1000) << spacing;
  }
}

// The removed junctions keep each junction once and never a null one:
// null and a second keep answer 0, a first keep 1; forgetting answers 1
// only for a junction that was kept.
TEST(Page, RemovedJunctionsKeepEachJunctionOnceAndNoNull) {
  CSchPage page;
  CJunction j;
  EXPECT_EQ(page.KeepRemoved(nullptr), 0);
  EXPECT_EQ(page.GetRemovedList()->GetCount(), 0);
  EXPECT_EQ(page.KeepRemoved(&j), 1);
  EXPECT_EQ(page.KeepRemoved(&j), 0);
  EXPECT_EQ(page.GetRemovedList()->GetCount(), 1);
  EXPECT_EQ(page.ForgetRemoved(&j), 1);
  EXPECT_EQ(page.ForgetRemoved(&j), 0);
  EXPECT_EQ(page.ForgetRemoved(nullptr), 0);
  EXPECT_EQ(page.GetRemovedList()->GetCount(), 0);
}

}  // namespace page_test
}  // namespace
