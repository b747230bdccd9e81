// What a footprint does beyond its record: the made-up footprint of a pin
// list, its copy, the look-ups, the board item operations over its
// graphics, the hand-over to a component, the editor's form and back, the
// package made for it and the design's footprint lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_display.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/check_shape.h"
#include "board/model/component.h"
#include "board/model/drc_rules.h"
#include "board/model/drill_tools.h"
#include "board/model/shape_records.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/footprint_graphics.h"
#include "board/model/fp_pin.h"
#include "board/model/hole.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/style_lists.h"
#include "board/model/tests/support/keeping_client.h"
#include "board/model/text_item.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/package_def.h"

namespace footprint_operations_test {

// A record in the writer's form: three pins of the three types, two
// templates, a free attribute and three graphics.
const char kRecord[] =
    "*footprint TRI 3 THRU\n"
    "@refdes 4\n"
    "display  [SilkTop] SilkTop 0 0.1 0 0 0.05 0.01 1 1 0.5\n"
    "@comptype 8\n"
    "display  [AssyDrwTop] AssemblyTop 0 -0.1 0 0 0.05 0.01 1 1 0.5\n"
    "@attribute HEIGHT=0.2\n"
    "@graphics\n"
    "line [BoundaryTop] -0.05 -0.05 0.25 -0.05 0.01 0\n"
    "arc [SilkTop] 0 0 0.05 0 180 0.01\n"
    "centroid [BoundaryTop] 0.1 0\n"
    "@pins\n"
    "pin 1 0 0 0 PAD60 thru\n"
    "pin A2 0.1 0 90 PAD60 smtTop\n"
    "pin b3 0.2 0 180 PAD60 smtBot\n";

class FootprintOperations : public ::testing::Test {
 protected:
  FootprintOperations() {
    ctx_.design = &design_;
    ctx_.layers = design_.GetLayerTable();
  }

  // fp filled from a record (its header included).
  void Read(PCBFootprint* fp, const std::string& text) {
    dir_.write("work/in.flb", text);
    CManagedFile file(CPathName(dir_.win("work/in.flb").c_str()), "rb");
    char line[PCBFootprint::kLineSize];
    int code = 0, status = -1;
    file.ReadLine(line, sizeof line, &code);
    fp->ReadRecord(&ctx_, &file, line, sizeof line, &status);
    ASSERT_EQ(status, 0);
  }
  std::string Written(PCBFootprint* fp) {
    {
      CManagedFile out(CPathName(dir_.win("work/out.flb").c_str()), "wb");
      EXPECT_EQ(fp->WriteRecord(&ctx_, &out), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.flb");
  }
  static std::vector<std::string> PinNames(PCBFootprint* fp) {
    std::vector<std::string> names;
    for (CPtrDListNode* n = fp->Pins()->GetHead(); n != nullptr; n = n->next)
      names.push_back(static_cast<PCBPin*>(n->data)->GetName());
    return names;
  }

  kstv::testing::TestDir dir_;
  PCBDesign design_;
  PCBItemContext ctx_;
  KeptBoardReports reports_;
};

// Three pins: D = 0.3. The box corners, the centroid and the pins are the
// numbers worked out by hand from the rule (x = 0.1 i, D / 2 = 0.15).
TEST_F(FootprintOperations, SynthesizedThreePinsHaveTheirBoxCentroidPinsAndTemplates) {
  design_.PadstackIdByName("PAD60");
  const std::int32_t pad = design_.PadstackIdByName("PAD60");
  std::unique_ptr<PCBFootprint> fp(PCBFootprint::Synthesize(&design_, pad, "MADE", {"1", "2", "3"}));
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(fp->synthesized, 1);
  EXPECT_EQ(fp->IsLoaded(), 1);
  EXPECT_EQ(fp->IsValid(), 1);
  EXPECT_EQ(fp->library, nullptr);
  ASSERT_NE(fp->entry, nullptr);
  EXPECT_STREQ(fp->entry->name, "MADE");
  EXPECT_EQ(fp->refdesLength, 1);
  EXPECT_EQ(fp->typeNameLength, 1);

  PCBLayer* boundary = design_.GetLayerTable()->GetBoundaryTop();
  const double lines[4][4] = {{-0.1, -0.1, 0.3, -0.1}, {-0.1, -0.1, -0.1, 0.1}, {-0.1, 0.1, 0.3, 0.1}, {0.3, -0.1, 0.3, 0.1}};
  ASSERT_EQ(fp->Graphics().size(), 5u);
  for (int i = 0; i < 4; ++i) {
    auto* line = dynamic_cast<PCBLine*>(fp->Graphics()[static_cast<std::size_t>(i)].get());
    ASSERT_NE(line, nullptr) << i;
    EXPECT_NEAR(line->x1, lines[i][0], 1e-12);
    EXPECT_NEAR(line->y1, lines[i][1], 1e-12);
    EXPECT_NEAR(line->x2, lines[i][2], 1e-12);
    EXPECT_NEAR(line->y2, lines[i][3], 1e-12);
    EXPECT_DOUBLE_EQ(line->width, 0.005);
    EXPECT_EQ(line->layers[0], boundary);
  }
  PCBPoint centre{9, 9};
  EXPECT_EQ(fp->FindCentroid(&centre), 1);
  EXPECT_NEAR(centre.x, 0.15, 1e-12);
  EXPECT_DOUBLE_EQ(centre.y, 0.0);

  // The extent over the graphics is the box itself.
  PCBItemContext placed = ctx_;
  fp->AddExtent(&placed);
  ASSERT_EQ(placed.hasExtent, 1);
  EXPECT_NEAR(placed.extent.left, -0.1, 1e-12);
  EXPECT_NEAR(placed.extent.right, 0.3, 1e-12);
  EXPECT_NEAR(placed.extent.bottom, -0.1, 1e-12);
  EXPECT_NEAR(placed.extent.top, 0.1, 1e-12);

  EXPECT_EQ(PinNames(fp.get()), (std::vector<std::string>{"1", "2", "3"}));
  double x = 0.0;
  for (CPtrDListNode* n = fp->Pins()->GetHead(); n != nullptr; n = n->next, x += 0.1) {
    const auto* pin = static_cast<PCBPin*>(n->data);
    EXPECT_NEAR(pin->GetX(), x, 1e-12);
    EXPECT_DOUBLE_EQ(pin->GetY(), 0.0);
    EXPECT_DOUBLE_EQ(pin->GetAngle(), 0.0);
    EXPECT_EQ(pin->GetSide(), PCB_PIN_THRU);
    EXPECT_EQ(pin->GetPadstack(), pad);
  }

  const TextStyle defaults;
  PCBLayerTable* table = design_.GetLayerTable();
  const struct {
    PCBAttributeDisplayList* list;
    double x, y, rotation;
    PCBLayer* top;
    PCBLayer* bottom;
  } templates[] = {
      {fp->RefdesTemplate(), -0.105, 0.0, 90.0, table->FirstOfKind(PCB_KIND_SILK_TOP), table->GetSilkBottom()},
      {fp->TypeNameTemplate(), 0.15, -0.2, defaults.angle, table->GetAssemblyTop(), table->GetSmtAssemblyBottom()},
  };
  for (const auto& t : templates) {
    ASSERT_EQ(t.list->Count(), 1);
    const PCBAttributeDisplay* d = t.list->First();
    EXPECT_NEAR(d->x, t.x, 1e-12);
    EXPECT_NEAR(d->y, t.y, 1e-12);
    EXPECT_DOUBLE_EQ(d->rotation, t.rotation);
    EXPECT_DOUBLE_EQ(d->height, defaults.height);
    EXPECT_DOUBLE_EQ(d->size, defaults.width);
    EXPECT_NE(t.top, nullptr);
    EXPECT_EQ(d->layers[0], t.top);
    EXPECT_EQ(d->layers[1], t.bottom);
  }
  // Its record starts with the box line as the line writer puts it.
  const std::string text = Written(fp.get());
  EXPECT_EQ(text.rfind("*footprint MADE 3 THRU\n@refdes 1\n", 0), 0u) << text;
  EXPECT_NE(text.find("@graphics\nline [BoundaryTop] -0.1 -0.1 0.3 -0.1 0.005 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("centroid [BoundaryTop] 0.15 0\n@pins\npin 1 0 0 0 PAD60 thru\n"), std::string::npos) << text;
}

// The copy has its own entry in no library, the pins, templates and
// attributes, and no graphics: its record is the source's without them.
TEST_F(FootprintOperations, CopyKeepsPinsTemplatesAndAttributesButNoGraphics) {
  PCBFootprint source("TRI");
  Read(&source, kRecord);
  ASSERT_EQ(source.Graphics().size(), 3u);
  PCBFootprint copy(source);
  EXPECT_TRUE(copy.Graphics().empty());
  EXPECT_EQ(copy.synthesized, 0);
  EXPECT_NE(copy.entry, source.entry);
  EXPECT_EQ(copy.library, nullptr);
  EXPECT_STREQ(copy.GetFootprintName(), "TRI");
  std::string expected = kRecord;
  const std::size_t from = expected.find("@graphics\n") + 10;
  expected.erase(from, expected.find("@pins") - from);
  EXPECT_EQ(Written(&copy), expected);
}

TEST_F(FootprintOperations, PinIndexIgnoresCaseAndCountsFromOne) {
  PCBFootprint fp("TRI");
  Read(&fp, kRecord);
  const struct {
    const char* number;
    int index;
  } cases[] = {{"1", 1}, {"a2", 2}, {"A2", 2}, {"B3", 3}, {"4", -1}, {"", -1}, {nullptr, -1}};
  for (const auto& c : cases) EXPECT_EQ(fp.PinIndex(c.number), c.index) << (c.number ? c.number : "null");
  PCBFootprint twice("T");
  Read(&twice, "*footprint T 0 SMT\n@pins\npin a 0 0 0 P thru\npin A 1 0 0 P thru\n");
  EXPECT_EQ(twice.IsValid(), 1);
  EXPECT_EQ(twice.PinIndex("A"), 1);
}

TEST_F(FootprintOperations, CentroidsAndHolesAreCounted) {
  PCBFootprint fp("F");
  Read(&fp, "*footprint F 0 SMT\n@graphics\ncentroid [BoundaryTop] 0 0\nline [BoundaryTop] 0 0 1 0 0.01 0\n"
            "centroid [BoundaryTop] 1 2\n");
  PCBPoint at{};
  EXPECT_EQ(fp.FindCentroid(&at), 2);
  EXPECT_DOUBLE_EQ(at.x, 1.0);
  EXPECT_DOUBLE_EQ(at.y, 2.0);
  EXPECT_EQ(fp.CountHoles(), 0);
  EXPECT_EQ(fp.IsValid(), 0);
  PCBFootprint empty("E");
  EXPECT_EQ(empty.FindCentroid(&at), 0);
}

// Without graphics a footprint draws nothing, passes no filter and is
// inside no rectangle; with them it is inside only when all of them are.
TEST_F(FootprintOperations, ItemOperationsGoToEveryGraphic) {
  PCBFootprint empty("E");
  EXPECT_EQ(empty.DrawLit(&ctx_, nullptr), 0);
  const PCBRect everything{-10, 10, 10, -10};
  EXPECT_EQ(empty.PickInRect(nullptr, &everything), 0);
  EXPECT_EQ(empty.PickInRectAt(&ctx_, &everything), 0);

  PCBFootprint fp("TRI");
  Read(&fp, kRecord);
  EXPECT_EQ(fp.PickInRect(nullptr, &everything), 1);
  // The arc reaches y = 0.05 and the line x = 0.25: either outside fails.
  const PCBRect belowArc{-1, 0.04, 1, -1};
  EXPECT_EQ(fp.PickInRect(nullptr, &belowArc), 0);
  PCBItemContext moved = ctx_;
  moved.originX = 5.0;
  EXPECT_EQ(fp.PickInRectAt(&moved, &everything), 1);
  const PCBRect nearOrigin{-1, 1, 1, -1};
  EXPECT_EQ(fp.PickInRectAt(&moved, &nearOrigin), 0);

  // Distance from (0, 0.3): the arc's rim at 90 degrees is 0.3 - 0.05 =
  // 0.25 away; the line (y = -0.05) 0.35; the centroid's circle
  // sqrt(0.1) - 0.01 = 0.306.
  PCBItemContext pick = ctx_;
  const PCBPoint probe{0.0, 0.3};
  const double d = fp.DistanceToPoint(&pick, &probe);
  EXPECT_NEAR(d, 0.25, 1e-9);
  EXPECT_NE(pick.hitItem, nullptr);

  // Nearest point: the line's ends (-0.05, -0.05), (0.25, -0.05), the
  // arc's centre (0, 0) and ends (0.05, 0), (-0.05, 0), the centroid
  // (0.1, 0). From (0.24, -0.06) the line's end wins.
  PCBPoint near{0.24, -0.06};
  fp.NearestPoint(0, &near);
  EXPECT_NEAR(near.x, 0.25, 1e-12);
  EXPECT_NEAR(near.y, -0.05, 1e-12);
  // A point already on a graphic's snap point stays there (distance 0),
  // though the other graphics offer points farther off: the centroid
  // (0.1, 0) is 0.158 from the line's end, the line's end (-0.05, -0.05)
  // 0.071 from the arc's centre.
  const PCBPoint onTargets[] = {{0.25, -0.05}, {0.0, 0.0}, {0.1, 0.0}};
  for (const PCBPoint& target : onTargets) {
    PCBPoint at = target;
    fp.NearestPoint(0, &at);
    EXPECT_DOUBLE_EQ(at.x, target.x) << target.x << "," << target.y;
    EXPECT_DOUBLE_EQ(at.y, target.y) << target.x << "," << target.y;
  }
  PCBPoint untouched{3, 4};
  empty.NearestPoint(0, &untouched);
  EXPECT_DOUBLE_EQ(untouched.x, 3.0);
}

// Only the holes have clearance extents, check circles and drills. The
// extents widen the box they are given (here from x 0.5..2, y 0.2): by
// both holes x from 0 - 0.05 (the right edge stays 2), y from 0 - 0.05 to
// 0.5 + 0.1; the clearance the larger of the holes' 0.05 and the copper
// minimum, the drill minimum taking no part; the span the holes'.
TEST_F(FootprintOperations, HolesGiveTheClearanceBoxDrillsAndFindText) {
  PCBFootprint fp("H");
  Read(&fp, "*footprint H 0 SMT\n@graphics\nline [BoundaryTop] 0 0 1 0 0.01 0\n"
            "hole [Top] [Bottom] 0 0 0.1 0.02\nhole [Top] [Bottom] 1 0.5 0.2 0.05\n");
  ASSERT_EQ(fp.Graphics().size(), 3u);
  EXPECT_EQ(fp.CountHoles(), 2);
  PCBDrcRules rules;
  const struct {
    double copper, drill, clearance;
  } minimums[] = {{0.006, 0.08, 0.05}, {0.07, 0.012, 0.07}};
  for (const auto& m : minimums) {
    const double values[PCB_MIN_COUNT] = {m.copper, m.drill, 0.008, 0.01, 0.01, 0.01};
    rules.SetMinimums(values);
    PCBClearanceBox box;
    box.left = 0.5;
    box.right = 2.0;
    box.bottom = box.top = 0.2;
    EXPECT_EQ(fp.AddCheckExtents(&rules, &box), 2);
    EXPECT_NEAR(box.left, -0.05, 1e-12);
    EXPECT_NEAR(box.right, 2.0, 1e-12);
    EXPECT_NEAR(box.bottom, -0.05, 1e-12);
    EXPECT_NEAR(box.top, 0.6, 1e-12);
    EXPECT_DOUBLE_EQ(box.clearance, m.clearance) << m.drill;
    EXPECT_EQ(box.startLayer, design_.GetLayerTable()->GetTop());
    EXPECT_EQ(box.endLayer, design_.GetLayerTable()->GetBottom());
  }
  PCBClearanceBox box;
  EXPECT_EQ(fp.AddCheckExtents(&rules, nullptr), 0);
  PCBDrillToolTable drills;
  fp.CollectDrills(&drills);
  EXPECT_EQ(drills.GetCount(), 2);
  fp.CollectDrills(nullptr);
  CPtrDList shapes;
  EXPECT_EQ(fp.AddCheckShapes(&shapes, &design_, &ctx_), 2);
  CheckShapeIter added(&shapes);
  EXPECT_EQ(added.Count(), 2);
  added.DeleteAll();
  EXPECT_EQ(fp.MatchGraphics("HOLE 1.000000 0.500000 0.200000 0.050000", 0), 1);
  EXPECT_EQ(fp.MatchGraphics("HOLE 2.000000 0.500000 0.200000 0.050000", 0), 0);
  PCBFootprint none("N");
  EXPECT_EQ(none.AddCheckExtents(&rules, &box), 0);
}

TEST_F(FootprintOperations, DetachingGivesAFreshEntryOfTheSameName) {
  CFootprintEntry old;
  old.SetName("LIBFP");
  PCBFootprint fp("LIBFP", &old);
  old.loadedObject = &fp;
  fp.DetachFromLibrary();
  EXPECT_NE(fp.entry, &old);
  ASSERT_NE(fp.entry, nullptr);
  EXPECT_STREQ(fp.entry->name, "LIBFP");
  EXPECT_EQ(old.loadedObject, nullptr);
  EXPECT_EQ(fp.library, nullptr);
}

// Each template attribute's value length becomes the template length,
// kept within 1..80; its displays replace the template; any other
// attribute is appended.
TEST_F(FootprintOperations, TemplateTextsSetTheTemplateAndItsLength) {
  const struct {
    int key;
    std::size_t length;
    std::int32_t expected;
  } cases[] = {{PCBKey::REFDES_TEMPLATE, 6, 6},  {PCBKey::REFDES_TEMPLATE, 200, 80}, {PCBKey::REFDES_TEMPLATE, 0, 1},
               {PCBKey::CTN_TEMPLATE, 6, 6},     {PCBKey::CTN_TEMPLATE, 200, 80},    {PCBKey::CTN_TEMPLATE, 80, 80}};
  for (const auto& c : cases) {
    PCBFootprint fp("TRI");
    Read(&fp, kRecord);
    PCBAttribute attr(c.key);
    attr.SetValue(std::string(c.length, 'R').c_str());
    auto* displays = new PCBAttributeDisplayList();
    displays->Add(new PCBAttributeDisplay());
    displays->Add(new PCBAttributeDisplay());
    attr.SetDisplays(displays);
    ASSERT_EQ(fp.TakeAttributeItem(&attr), 0);
    const bool refdes = c.key == PCBKey::REFDES_TEMPLATE;
    EXPECT_EQ(refdes ? fp.refdesLength : fp.typeNameLength, c.expected) << c.length;
    EXPECT_EQ(refdes ? fp.typeNameLength : fp.refdesLength, refdes ? 8 : 4);
    EXPECT_EQ((refdes ? fp.RefdesTemplate() : fp.TypeNameTemplate())->Count(), 2);
    EXPECT_EQ(fp.Attributes().size(), 1u);
  }
  PCBFootprint fp("F");
  PCBAttribute other;
  other.SetName("VENDOR");
  other.SetValue("X");
  ASSERT_EQ(fp.TakeAttributeItem(&other), 0);
  ASSERT_EQ(fp.Attributes().size(), 1u);
  EXPECT_STREQ(fp.Attributes()[0]->GetName(), "VENDOR");
  EXPECT_STREQ(fp.Attributes()[0]->GetValue(), "X");
  EXPECT_NE(fp.Attributes()[0].get(), &other);
  EXPECT_EQ(fp.TakeAttributeItem(nullptr), -1);
}

// Into the editor and back: the three graphics become editor graphics,
// the pins footprint editor pins, the templates texts of "R" x 4 and
// "C" x 8, the free attribute a text. Taking the texts back gives the
// lengths again.
TEST_F(FootprintOperations, EditorItemsCarryPinsAndTemplatesBack) {
  PCBFootprint fp("TRI");
  Read(&fp, kRecord);
  const int before = design_.GetItems().GetCount();
  EXPECT_EQ(fp.PutIntoDesign(&design_), 9);
  ASSERT_EQ(design_.GetItems().GetCount(), before + 9);
  std::vector<std::string> numbers;
  PCBFootprint back("BACK");
  for (CPtrDListNode* n = design_.GetItems().GetHead(); n != nullptr; n = n->next) {
    auto* item = static_cast<PCBItem*>(n->data);
    EXPECT_EQ(item->GetEditLevel(), design_.GetEditLevel());
    if (auto* pin = dynamic_cast<FPPin*>(item)) numbers.push_back(pin->GetPinNumber());
    if (auto* text = dynamic_cast<PCBTextItem*>(item)) back.TakeAttributeItem(text);
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "A2", "b3"}));
  // The texts hold copies: the footprint, still its library's, keeps its
  // templates for the components placed from it and the next edit.
  EXPECT_EQ(fp.RefdesTemplate()->Count(), 1);
  EXPECT_EQ(fp.TypeNameTemplate()->Count(), 1);
  EXPECT_EQ(fp.PutIntoDesign(&design_), 9);
  EXPECT_EQ(back.refdesLength, 4);
  EXPECT_EQ(back.typeNameLength, 8);
  EXPECT_EQ(back.RefdesTemplate()->Count(), 1);
  EXPECT_EQ(back.TypeNameTemplate()->Count(), 1);
  ASSERT_EQ(back.Attributes().size(), 1u);
  EXPECT_STREQ(back.Attributes()[0]->GetValue(), "0.2");

  // A hole has its editable form: a board hole of its own goes in.
  PCBFootprint holed("HOLED");
  Read(&holed, "*footprint HOLED 0 SMT\n@graphics\nhole [Top] [Bottom] 0.5 0.25 0.1 0.02\n");
  PCBDesign editor;
  EXPECT_EQ(holed.PutIntoDesign(&editor), 1);
  ASSERT_EQ(editor.GetItems().GetCount(), 1);
  auto* hole = dynamic_cast<PCBHole*>(static_cast<PCBItem*>(editor.GetItems().GetHead()->data));
  ASSERT_NE(hole, nullptr);
  EXPECT_NE(hole, holed.Graphics()[0].get());
  EXPECT_DOUBLE_EQ(hole->diameter, 0.1);
}

// Terminals take the pin's values, a fresh id each and the layers of its
// type; padstacks come back from the component's pins by number.
TEST_F(FootprintOperations, ComponentPinsFollowThePinTypesAndGiveBackPadstacks) {
  PCBFootprint fp("TRI");
  Read(&fp, kRecord);
  PolyItemIter pins;
  EXPECT_EQ(fp.MakeComponentPins(&pins, &design_), 3);
  PCBLayer* top = design_.GetLayerTable()->GetTop();
  PCBLayer* bottom = design_.GetLayerTable()->GetBottom();
  ASSERT_NE(top, nullptr);
  ASSERT_NE(top, bottom);
  const struct {
    const char* number;
    PCBLayer* start;
    PCBLayer* end;
    double x, angle;
  } expected[] = {{"1", top, bottom, 0.0, 0.0}, {"A2", top, top, 0.1, 90.0}, {"b3", bottom, bottom, 0.2, 180.0}};
  std::int32_t lastId = 0;
  int i = 0;
  for (PCBNetTerminal* t = pins.First(); t != nullptr; t = pins.Next(), ++i) {
    ASSERT_LT(i, 3);
    EXPECT_STREQ(t->GetPinNumber(), expected[i].number);
    EXPECT_EQ(t->GetStartLayer(), expected[i].start) << i;
    EXPECT_EQ(t->GetEndLayer(), expected[i].end) << i;
    EXPECT_NEAR(t->GetX(), expected[i].x, 1e-12);
    EXPECT_GT(t->GetId(), lastId);
    lastId = t->GetId();
    t->SetPadstack(40 + i);
  }
  fp.ApplyPadstacks(&pins);
  std::vector<std::int32_t> pads;
  for (CPtrDListNode* n = fp.Pins()->GetHead(); n != nullptr; n = n->next)
    pads.push_back(static_cast<PCBPin*>(n->data)->GetPadstack());
  EXPECT_EQ(pads, (std::vector<std::int32_t>{40, 41, 42}));
  pins.DeleteAll();
}

// A component made from a copy of a footprint has the source's pins and
// the displays of both label templates; the copy keeps the attribute.
TEST_F(FootprintOperations, AComponentMadeFromACopyKeepsPinsTemplatesAndAttributes) {
  PCBFootprint source("TRI");
  Read(&source, kRecord);
  PCBFootprint copy(source);
  ASSERT_EQ(copy.Attributes().size(), 1u);
  EXPECT_STREQ(copy.Attributes()[0]->GetValue(), "0.2");
  CPackageDef package("TRI", nullptr, nullptr);
  PCBFootprintBinding binding(&package, &copy);
  PCBComponent part(1.0, 2.0, &binding, "U1", design_.GetLayerTable()->GetTop(), &ctx_);
  std::vector<std::string> numbers;
  for (PCBNetTerminal* t = part.Pins()->First(); t != nullptr; t = part.Pins()->Next())
    numbers.push_back(t->GetPinNumber());
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "A2", "b3"}));
  for (int key : {PCBKey::REFDES, PCBKey::TYPE_NAME}) {
    PCBAttribute* attr = part.Attributes()->FindByKey(key);
    ASSERT_NE(attr, nullptr) << key;
    ASSERT_NE(attr->GetDisplays(), nullptr) << key;
    EXPECT_EQ(attr->GetDisplays()->Count(), 1) << key;
  }
}

// The package type numbers its pins 1, 2, 3 and gives pin i the i-th
// footprint pin's number; the package made alone holds gate type "1" and
// that one type.
TEST_F(FootprintOperations, PackageFromAFootprintNumbersItsPinsInOrder) {
  PCBFootprint fp("TRI");
  Read(&fp, kRecord);
  std::unique_ptr<CPackageDef> package = fp.MakePackage();
  ASSERT_NE(package, nullptr);
  EXPECT_STREQ(package->GetName(), "TRI");
  StringList gateTypes, types;
  package->GetGateTypeNames(&gateTypes);
  package->AddPkgTypeNamesTo(&types);
  EXPECT_EQ(gateTypes, (StringList{"1"}));
  EXPECT_EQ(types, (StringList{"TRI"}));
  CGatePinout* block = package->FindPkgType("TRI")->BlockOf("1");
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->PinCount(), 3);
  const char* numbers[] = {"1", "A2", "b3"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(block->pins[static_cast<std::size_t>(i)]->name, std::to_string(i + 1));
    EXPECT_STREQ(block->pins[static_cast<std::size_t>(i)]->GetNumber(0), numbers[i]);
  }
  // A second type of the same name is refused.
  EXPECT_EQ(fp.MakePackageType(package.get()), nullptr);
}

TEST_F(FootprintOperations, TypesWithoutAPackageShareOneNamedAfterTheFirstFootprint) {
  PCBFootprint first("SHAREDA");
  Read(&first, "*footprint SHAREDA 1 THRU\n@pins\npin 7 0 0 0 P thru\n");
  PCBFootprint second("SHAREDB");
  Read(&second, "*footprint SHAREDB 2 THRU\n@pins\npin X 0 0 0 P thru\npin Y 1 0 0 P thru\n");
  CPkgType* a = first.MakePackageType();
  CPkgType* b = second.MakePackageType();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->name, "SHAREDA");
  EXPECT_EQ(b->name, "SHAREDB");
  ASSERT_NE(b->BlockOf("1"), nullptr);
  EXPECT_STREQ(b->BlockOf("1")->FindPin("2")->GetNumber(0), "Y");
  EXPECT_STREQ(a->BlockOf("1")->FindPin("1")->GetNumber(0), "7");
  // One package cannot hold two types of one name: another footprint of
  // the first one's name gets none, and the first type keeps its number.
  PCBFootprint again("SHAREDA");
  Read(&again, "*footprint SHAREDA 1 THRU\n@pins\npin 9 0 0 0 P thru\n");
  EXPECT_EQ(again.MakePackageType(), nullptr);
  EXPECT_STREQ(a->BlockOf("1")->FindPin("1")->GetNumber(0), "7");
}

TEST_F(FootprintOperations, DesignFootprintListFindsWritesAndDeletes) {
  CPtrDList list;
  auto* a = new PCBFootprint("Alpha");
  auto* b = new PCBFootprint("beta");
  list.AddTail(a);
  list.AddTail(b);
  FootprintList footprints(&list);
  PCBFootprint absent("X");
  EXPECT_EQ(footprints.IndexOf(b), 2);
  EXPECT_EQ(footprints.IndexOf(&absent), -1);
  EXPECT_EQ(footprints.IndexOf(nullptr), -1);
  EXPECT_EQ(footprints.HasName("BETA"), 1);
  EXPECT_EQ(footprints.HasName("gamma"), 0);
  {
    CManagedFile out(CPathName(dir_.win("work/all.flb").c_str()), "wb");
    EXPECT_EQ(footprints.WriteAll(&ctx_, &out), 0);
    EXPECT_EQ(out.Close(), 0);
  }
  const std::string empty = "@refdes 1\n@comptype 1\n@graphics\n@pins\n";
  EXPECT_EQ(dir_.read("work/all.flb"), "*footprint Alpha 0 SMT\n" + empty + "*footprint beta 0 SMT\n" + empty);
  EXPECT_EQ(footprints.WriteAll(&ctx_, nullptr), 1);
  footprints.DeleteAll();
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace footprint_operations_test
