// The component: its "*component" record read and written back over a
// design with one package and its footprints, the placement of its pins
// against numpy (component_placement_reference.py), mirroring, versions and
// what each frees, properties, bindings and the report records. Expected
// head lines and positions are worked by hand from each record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "board/geometry/placement.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/changeorders/backward_eco_log.h"
#include "board/model/component.h"
#include "board/model/drag_outlines.h"
#include "board/model/drill_tools.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/footprint_graphics.h"
#include "board/model/fp_library.h"
#include "board/model/fp_lib_index.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/padstack.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"
#include "board/model/pin.h"
#include "board/model/hole.h"
#include "board/model/item_iter.h"
#include "board/model/connection.h"
#include "board/model/connection_list.h"
#include "board/model/net.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pcb_item_query.h"
#include "board/model/poly_item_iter.h"
#include "board/model/report_list.h"
#include "board/model/shape_records.h"
#include "board/model/style_lists.h"
#include "board/model/test_point_record.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/changeorders/eco_item.h"

namespace component_test {

class Components : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_.design = &design_;
    ctx_.layers = design_.GetLayerTable();
    ctx_.canvas = &seams_.canvas;
    ctx_.units = &seams_.units;
    const std::int32_t smd = design_.PadstackIdByName("SMD");
    const std::int32_t thru = design_.PadstackIdByName("P60");
    // R0805: two surface pins on the top side and a centroid.
    auto r0805 = std::make_unique<PCBFootprint>("R0805");
    r0805->Pins()->AddTail(new PCBPin(-0.04, 0.0, "1", smd, PCB_PIN_SMT_TOP, 0.0));
    r0805->Pins()->AddTail(new PCBPin(0.04, 0.0, "2", smd, PCB_PIN_SMT_TOP, 0.0));
    PCBPoint centre{0.5, 0.25};
    r0805->Graphics().push_back(std::make_unique<PCBCentroid>(nullptr, &centre));
    r0805_ = design_.AdoptFootprint(std::move(r0805));
    // AX400: a through-hole footprint of the same package.
    auto ax400 = std::make_unique<PCBFootprint>("AX400");
    ax400->Pins()->AddTail(new PCBPin(0.0, 0.0, "1", thru, PCB_PIN_THRU, 0.0));
    ax400->Pins()->AddTail(new PCBPin(0.4, 0.0, "2", thru, PCB_PIN_THRU, 0.0));
    ax400_ = design_.AdoptFootprint(std::move(ax400));
    auto res = std::make_unique<CPackageDef>("RES", nullptr, nullptr);
    ASSERT_EQ(res->AddPkgType("R0805"), 0);
    ASSERT_EQ(res->AddPkgType("AX400"), 0);
    res_ = design_.AdoptPackage(std::move(res));
  }

  // Reads the record that begins text into component; the line that ended
  // it ("<eof>" at the end of the file).
  std::string Read(const std::string& text, PCBComponent* component, int* status) {
    dir_.write("work/in.tza", text);
    CManagedFile in(CPathName(dir_.win("work/in.tza").c_str()), "rb");
    char line[256];
    int code = 0;
    char* first = in.ReadLine(line, sizeof line, &code);
    char* next = component->ReadRecord(&ctx_, &in, first, sizeof line, status);
    return next != nullptr ? next : "<eof>";
  }
  std::string Write(PCBComponent* component) {
    {
      CManagedFile out(CPathName(dir_.win("work/out.tza").c_str()), "wb");
      EXPECT_EQ(component->WriteRecord(&ctx_, &out), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.tza");
  }
  // A component read from its record, which must read without a status.
  std::unique_ptr<PCBComponent> ReadOk(const std::string& text) {
    auto component = std::make_unique<PCBComponent>();
    int status = -1;
    Read(text, component.get(), &status);
    EXPECT_EQ(status, 0) << text;
    return component;
  }
  static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
  // Reads the record that begins text into component as the netlist does;
  // the reader's error.
  int ReadNetlist(const std::string& text, PCBComponent* component) {
    dir_.write("work/in.nlf", text);
    CManagedFile in(CPathName(dir_.win("work/in.nlf").c_str()), "rb");
    char line[256];
    int code = 0;
    char* first = in.ReadLine(line, sizeof line, &code);
    int error = 0;
    component->ReadComponentRecord(&ctx_, &in, first, sizeof line, &error, PCB_COMPONENT_READ_NETLIST, nullptr);
    return error;
  }
  // Reads a board-file record (followed by "*net N1") whose lookup fails:
  // the status 10286, no binding, the next record's line, one warning box
  // holding box, and of the reports that name "*component REFDES" only one,
  // 10286 with the package.
  void ExpectDroppedWithOneReport(const std::string& package, const std::string& footprint, const std::string& refdes,
                                  const std::string& box) {
    kstv::testdriver::ClearMessageBoxLog();
    reports_.client.texts.clear();
    auto component = std::make_unique<PCBComponent>();
    int status = 0;
    const std::string next = Read("*component " + package + " " + footprint + " " + refdes +
                                      " 0 0 0 Component NONE\n*net N1\n",
                                  component.get(), &status);
    EXPECT_EQ(status, 10286);
    EXPECT_EQ(component->GetBinding(), nullptr);
    EXPECT_EQ(next, "*net N1");
    ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
    EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find(box), std::string::npos) << kstv::testdriver::MessageBoxLog()[0];
    // (A footprint reader reports the record it could not read in its own
    // context; the reporter puts a blank between a text and its name.)
    std::vector<std::string> ofComponent;
    for (const std::string& text : reports_.client.texts) {
      EXPECT_EQ(text.find("Error reading footprint library"), std::string::npos) << text;
      if (text.find("*component " + refdes) != std::string::npos) ofComponent.push_back(text);
    }
    ASSERT_EQ(ofComponent.size(), 1u);
    EXPECT_NE(ofComponent[0].find("Cannot find and unable to auto-generate package:  " + package + " *component " + refdes),
              std::string::npos)
        << ofComponent[0];
  }

  kstv::testing::TestDir dir_;
  KeptBoardReports reports_;
  BoardSeams seams_;
  PCBDesign design_;
  PCBItemContext ctx_;
  PCBFootprint* r0805_ = nullptr;
  PCBFootprint* ax400_ = nullptr;
  CPackageDef* res_ = nullptr;
};

TEST_F(Components, HeadLinesReadAsWrittenAndWriteBackTheSame) {
  struct Case {
    std::string record;
    std::string written;  // the head line written back
    double angle;
    int mirrored;
    std::string layer;
    std::uint32_t letters;
    int fixed;
  };
  const std::vector<Case> cases = {
      // The bottom layer reads mirrored with its angle kept.
      {"*component RES R0805 R2 2 1 0 Solder NONE\n", "*component RES R0805 R2 2 1 0 Solder NONE", 0, 1, "Solder", 0, 0},
      {"*component RES R0805 R5 1.5 -2.25 90 Solder NONE\n", "*component RES R0805 R5 1.5 -2.25 90 Solder NONE", 90, 1,
       "Solder", 0, 0},
      // 450 degrees hold 90.
      {"*component RES R0805 R1 1 2 450 Component NONE\n", "*component RES R0805 R1 1 2 90 Component NONE", 90, 0,
       "Component", 0, 0},
      // Only the four words: the origin, angle 0, the top layer, no letters.
      {"*component RES R0805 R3\n", "*component RES R0805 R3 0 0 0 Component NONE", 0, 0, "Component", 0, 0},
      // "sd" sets two letters; "S" none (case counts).
      {"*component RES R0805 R4 0 0 0 Component sd\n", "*component RES R0805 R4 0 0 0 Component sd", 0, 0, "Component",
       PCB_COMP_SYNTHESIZED | PCB_COMP_DEFAULT_USED, 0},
      {"*component RES R0805 R6 0 0 0 Component S\n", "*component RES R0805 R6 0 0 0 Component NONE", 0, 0,
       "Component", 0, 0},
      // COMP_LAYER overrides the head line and is not kept; COMP_FIXED "yes"
      // sets the fixed flag and is written as its own line.
      {"*component RES AX400 R7 3 4 0 Component NONE\n@attribute COMP_LAYER=Solder\n@attribute COMP_FIXED=yes\n",
       "*component RES AX400 R7 3 4 0 Solder NONE", 0, 1, "Solder", 0, 1},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PCBComponent> component = ReadOk(c.record);
    EXPECT_DOUBLE_EQ(component->GetAngle(), c.angle) << c.record;
    EXPECT_EQ(component->IsMirrored(), c.mirrored) << c.record;
    ASSERT_NE(component->GetLayer(), nullptr);
    EXPECT_STREQ(component->GetLayer()->GetName(), c.layer.c_str()) << c.record;
    EXPECT_EQ(component->GetFlags() & (PCB_COMP_NOT_ASSIGNED | PCB_COMP_SYNTHESIZED | PCB_COMP_DEFAULT_USED),
              c.letters)
        << c.record;
    EXPECT_EQ(component->IsFlag4(), c.fixed) << c.record;
    EXPECT_EQ(component->Attributes()->FindByKey(PCBKey::COMP_LAYER), nullptr);
    EXPECT_EQ(component->Attributes()->FindByKey(PCBKey::COMP_FIXED), nullptr);
    const std::string written = Write(component.get());
    EXPECT_EQ(FirstLine(written), c.written) << c.record;
    EXPECT_EQ(written.find("@attribute COMP_FIXED=YES\n") != std::string::npos, c.fixed == 1) << written;
    // Read again, it writes the same record.
    std::unique_ptr<PCBComponent> again = ReadOk(written);
    EXPECT_EQ(Write(again.get()), written) << c.record;
  }
}

TEST_F(Components, AngleFourFiftyHoldsNinetyWithItsSineAndCosine) {
  std::unique_ptr<PCBComponent> component = ReadOk("*component RES R0805 R1 0 0 450 Component NONE\n");
  // The placement group the pins read starts at the origin.
  const double* placement = component->GetPlacement();
  EXPECT_EQ(placement[0], 0.0);
  PCBItemContext read = component->PlacementFor(nullptr);
  EXPECT_DOUBLE_EQ(component->GetAngle(), 90.0);
  EXPECT_NEAR(read.sine, 1.0, 1e-12);
  EXPECT_NEAR(read.cosine, 0.0, 1e-10);
}

TEST_F(Components, ABottomComponentsPadsSitOnTheBottomLayerAndMirroringTwiceRestoresAll) {
  PCBLayerTable* layers = design_.GetLayerTable();
  std::unique_ptr<PCBComponent> component = ReadOk("*component RES R0805 R2 2 1 30 Solder NONE\n");
  ASSERT_EQ(component->Pins()->Count(), 2);
  for (PCBNetTerminal* pin = component->Pins()->First(); pin != nullptr; pin = component->Pins()->Next())
    EXPECT_EQ(pin->GetStartLayer(), layers->GetBottom());
  // Mirrored twice about a point away from the origin: side, layer, angle
  // and origin come back.
  PCBPlacement flip;
  flip.orgx = 5.0;
  flip.orgy = -1.0;
  flip.m = 1;
  component->Transform(&flip);
  EXPECT_EQ(component->IsMirrored(), 0);
  EXPECT_EQ(component->GetLayer(), layers->GetTop());
  EXPECT_NEAR(component->GetX(), 8.0, 1e-12);  // 5 + (5 - 2)
  for (PCBNetTerminal* pin = component->Pins()->First(); pin != nullptr; pin = component->Pins()->Next())
    EXPECT_EQ(pin->GetStartLayer(), layers->GetTop());
  component->Transform(&flip);
  EXPECT_EQ(component->IsMirrored(), 1);
  EXPECT_EQ(component->GetLayer(), layers->GetBottom());
  EXPECT_DOUBLE_EQ(component->GetAngle(), 30.0);
  EXPECT_NEAR(component->GetX(), 2.0, 1e-12);
  EXPECT_NEAR(component->GetY(), 1.0, 1e-12);
  // A turn of 40 degrees on the bottom side counts backwards: 30 - 40.
  PCBPlacement turn;
  turn.orgx = 2.0;
  turn.orgy = 1.0;
  turn.a = 40.0;
  component->Transform(&turn);
  EXPECT_DOUBLE_EQ(component->GetAngle(), 350.0);
}

TEST_F(Components, PinsArePlacedAsNumpyTurnsThenMirrorsThenMoves) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("numpy")) << "python3-numpy is not installed";
  std::mt19937 rng(22135);
  auto uniform = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  struct Placed {
    std::string name;
    double x, y;
  };
  std::vector<Placed> placed;
  std::string cases;
  for (int k = 0; k < 120; ++k) {
    const double x = uniform(-10, 10), y = uniform(-10, 10), angle = uniform(-720, 720);
    const bool bottom = k % 2 == 1;
    char record[160];
    std::snprintf(record, sizeof record, "*component RES AX400 U%d %.17g %.17g %.17g %s NONE\n", k, x, y, angle,
                  bottom ? "Solder" : "Component");
    std::unique_ptr<PCBComponent> component = ReadOk(record);
    PCBItemContext placement = component->PlacementFor(&ctx_);
    int i = 0;
    for (PCBNetTerminal* pin = component->Pins()->First(); pin != nullptr; pin = component->Pins()->Next(), ++i) {
      const PCBPoint at = pin->PositionIn(&placement);
      const PCBPoint formula = component->PlacePoint(pin->GetX(), pin->GetY());
      EXPECT_NEAR(at.x, formula.x, 1e-12);
      EXPECT_NEAR(at.y, formula.y, 1e-12);
      const std::string name = "c" + std::to_string(k) + "p" + std::to_string(i);
      char line[200];
      std::snprintf(line, sizeof line, "%s %.17g %.17g %.17g %d %.17g %.17g\n", name.c_str(), pin->GetX(), pin->GetY(),
                    angle, bottom ? 1 : 0, x, y);
      cases += line;
      placed.push_back({name, at.x, at.y});
    }
  }
  kstv::testing::TestDir t;
  t.write("work/points.txt", cases);
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/component_placement_reference.py";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, t.host("work/points.txt")}, &out, true), 0) << out;
  std::istringstream lines(out);
  for (const Placed& p : placed) {
    std::string name;
    double x = 0, y = 0;
    ASSERT_TRUE(lines >> name >> x >> y) << out.substr(0, 300);
    EXPECT_EQ(name, p.name);
    EXPECT_NEAR(p.x, x, 1e-9) << name;
    EXPECT_NEAR(p.y, y, 1e-9) << name;
  }
}

TEST_F(Components, TheLocationRecordPlacesTheCentroidMirrorIncluded) {
  std::unique_ptr<PCBComponent> component = ReadOk("*component RES R0805 U1 10 20 90 Solder NONE\n");
  CPtrDList records;
  PCBReportList list(&records);
  component->AddPlacementRecord(&list);
  ASSERT_EQ(list.Count(), 1);
  auto* record = dynamic_cast<PCBLocationRecord*>(list.First());
  ASSERT_NE(record, nullptr);
  // (cos 90 * 0.5 - sin 90 * 0.25) * -1 + 10, sin 90 * 0.5 + cos 90 * 0.25 + 20.
  EXPECT_NEAR(record->centreX, 10.25, 1e-9);
  EXPECT_NEAR(record->centreY, 20.5, 1e-9);
  EXPECT_EQ(record->refdes, "U1");
  EXPECT_EQ(record->typeName, "RES");
  EXPECT_EQ(record->layer, "Solder");
  EXPECT_DOUBLE_EQ(record->angle, 90.0);
  // Without a footprint centroid the footprint origin is placed.
  std::unique_ptr<PCBComponent> other = ReadOk("*component RES AX400 U2 3 4 0 Component NONE\n");
  other->AddPlacementRecord(&list);
  ASSERT_EQ(list.Count(), 2);
  auto* second = dynamic_cast<PCBLocationRecord*>(list.Next());
  ASSERT_NE(second, nullptr);
  EXPECT_DOUBLE_EQ(second->centreX, 3.0);
  EXPECT_DOUBLE_EQ(second->centreY, 4.0);
  list.DeleteAll();
}

TEST_F(Components, CountsAndUserAttributeRecords) {
  std::unique_ptr<PCBComponent> plain = ReadOk("*component RES R0805 R1 0 0 0 Component NONE\n@attribute VALUE=10k\n");
  std::unique_ptr<PCBComponent> marked =
      ReadOk("*component RES AX400 R2 0 0 0 Component NONE\n@attribute VALUE=1k\n@attribute SUPPLIER=acme\n");
  PCBReportCounts counts;
  plain->AddCounts(&counts);
  marked->AddCounts(&counts);
  EXPECT_EQ(counts.components, 2);
  EXPECT_EQ(counts.pins, 4);
  CPtrDList records;
  PCBReportList list(&records);
  plain->CollectUserAttributes(&list);  // REFDES, TYPE_NAME and VALUE only
  EXPECT_EQ(list.Count(), 0);
  marked->CollectUserAttributes(&list);
  ASSERT_EQ(list.Count(), 1);
  auto* record = dynamic_cast<PCBUserAttributeRecord*>(list.First());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->kind, "RES");
  EXPECT_EQ(record->name, "R2");
  ASSERT_EQ(record->attributes.Count(), 1);
  EXPECT_STREQ(record->attributes.First()->GetName(), "SUPPLIER");
  EXPECT_STREQ(record->attributes.First()->GetValue(), "acme");
  list.DeleteAll();
}

TEST_F(Components, AcloneSharesPinsUntilUnshareAndEachPinIsFreedOnce) {
  // Destroying the clone, then its source: the shared pins go once (the
  // address sanitizer build would see a second free or a leak).
  {
    std::unique_ptr<PCBComponent> source = ReadOk("*component RES R0805 R1 1 1 0 Component NONE\n");
    auto* clone = static_cast<PCBComponent*>(source->Clone());
    clone->SetLink(source.get());
    EXPECT_EQ(clone->Pins(), source->Pins());
    EXPECT_EQ(clone->Attributes(), source->Attributes());
    EXPECT_EQ(clone->RefdesAttr(), source->RefdesAttr());
    EXPECT_EQ(clone->GetLink(), source.get());
    delete clone;
    EXPECT_EQ(source->Pins()->Count(), 2);
  }
  // Unshare: private copies, then each goes with its own version.
  {
    std::unique_ptr<PCBComponent> source = ReadOk("*component RES R0805 R1 1 1 0 Component NONE\n");
    std::unique_ptr<PCBComponent> clone(static_cast<PCBComponent*>(source->Clone()));
    clone->SetLink(source.get());
    EXPECT_EQ(clone->Unshare(), 0);
    EXPECT_EQ(clone->GetLink(), nullptr);
    EXPECT_NE(clone->Pins(), source->Pins());
    EXPECT_NE(clone->Attributes(), source->Attributes());
    ASSERT_NE(clone->RefdesAttr(), nullptr);
    EXPECT_NE(clone->RefdesAttr(), source->RefdesAttr());
    EXPECT_STREQ(clone->GetRefdesText(), "R1");
    EXPECT_EQ(clone->Pins()->Count(), 2);
  }
  // MergeIntoLink hands the shared members to the newer version of the same
  // level: the older one then frees none of them.
  {
    std::unique_ptr<PCBComponent> source = ReadOk("*component RES R0805 R1 1 1 0 Component NONE\n");
    std::unique_ptr<PCBComponent> clone(static_cast<PCBComponent*>(source->Clone()));
    clone->SetLink(source.get());
    EXPECT_EQ(clone->MergeIntoLink(0), 1);
    EXPECT_EQ(clone->GetLink(), source.get());
    EXPECT_EQ(clone->MergeIntoLink(1), 0);
    EXPECT_EQ(clone->GetLink(), nullptr);
    EXPECT_EQ(source->Pins(), nullptr);
    EXPECT_EQ(source->Attributes(), nullptr);
    source.reset();
    EXPECT_EQ(clone->Pins()->Count(), 2);
  }
}

TEST_F(Components, RefdesBufferAndProperties) {
  std::unique_ptr<PCBComponent> component = ReadOk("*component RES R0805 R12 1 2 0 Component NONE\n");
  char buffer[8] = "keep";
  EXPECT_EQ(component->GetRefdes(buffer, 3), 0);  // "R12" needs four bytes
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(component->GetRefdes(buffer, 4), 1);
  EXPECT_STREQ(buffer, "R12");
  PCBComponent empty;
  EXPECT_EQ(empty.GetRefdes(buffer, 4), 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(empty.GetRefdesText(), nullptr);

  struct FixedCase {
    const char* value;
    int fixed;
  };
  for (const FixedCase c : {FixedCase{"yes", 1}, FixedCase{"Y", 0}, FixedCase{"YES", 1}, FixedCase{"no", 0}}) {
    PCBAttribute attr(PCBKey::COMP_FIXED);
    attr.SetValue(c.value);
    EXPECT_EQ(component->SetProperty(&attr), 1);
    EXPECT_EQ(component->IsFlag4(), c.fixed) << c.value;
  }
  PCBAttribute angle(PCBKey::COMP_ANGLE);
  angle.SetValue("-270");
  EXPECT_EQ(component->SetProperty(&angle), 1);
  EXPECT_DOUBLE_EQ(component->GetAngle(), 90.0);
  PCBAttribute read(PCBKey::COMP_ANGLE);
  EXPECT_EQ(component->GetProperty(&read), 1);
  EXPECT_STREQ(read.GetValue(), "90");
  PCBAttribute footprint(PCBKey::FOOTPRINT);
  EXPECT_EQ(component->GetProperty(&footprint), 1);
  EXPECT_STREQ(footprint.GetValue(), "R0805");
  PCBAttribute value(PCBKey::VALUE);
  EXPECT_EQ(component->GetProperty(&value), 2);  // no VALUE attribute
  PCBAttribute layer(PCBKey::COMP_LAYER);
  layer.SetValue("Solder");
  EXPECT_EQ(component->SetProperty(&layer), 0);
  EXPECT_STREQ(component->GetLayer()->GetName(), "Component");
  PCBAttribute outside(PCBKey::COMP_MPC_X);
  EXPECT_EQ(component->SetProperty(&outside), 0);
  EXPECT_EQ(component->PackageHasFootprint("ax400"), 1);
  EXPECT_EQ(component->PackageHasFootprint("SO8"), 0);
  ASSERT_NE(component->FindPinByNumber("2"), nullptr);
  EXPECT_EQ(component->FindPinByNumber("3"), nullptr);
}

TEST_F(Components, OnePairSharesOneBindingAndAnotherFootprintGetsItsOwn) {
  std::unique_ptr<PCBComponent> a = ReadOk("*component RES R0805 R1 0 0 0 Component NONE\n");
  std::unique_ptr<PCBComponent> b = ReadOk("*component RES R0805 R2 1 0 0 Component NONE\n");
  std::unique_ptr<PCBComponent> c = ReadOk("*component RES AX400 R3 2 0 0 Component NONE\n");
  EXPECT_EQ(a->GetBinding(), b->GetBinding());
  EXPECT_NE(c->GetBinding(), a->GetBinding());
  EXPECT_EQ(design_.GetComponentSources().bindings.size(), 2u);
  EXPECT_EQ(FindBinding(design_.GetComponentSources().bindings, res_, ax400_), c->GetBinding());
  EXPECT_EQ(FindBinding(design_.GetComponentSources().bindings, nullptr, ax400_), nullptr);
  // A footprint the package does not list still binds from a board file.
  EXPECT_EQ(a->GetFootprint(), r0805_);
}

TEST_F(Components, AShortHeadLineAndAnUnknownLayerAreReported) {
  auto component = std::make_unique<PCBComponent>();
  int status = 0;
  Read("*component RES R0805\n@attribute VALUE=1\n*net N1\n", component.get(), &status);
  EXPECT_EQ(status, 10258);
  ASSERT_FALSE(reports_.client.texts.empty());
  EXPECT_NE(reports_.client.texts.back().find("Unexpected end of line during file readin"), std::string::npos);

  reports_.client.Clear();
  std::unique_ptr<PCBComponent> placed = ReadOk("*component RES R0805 R1 0 0 0 Inner9 NONE\n");
  EXPECT_STREQ(placed->GetLayer()->GetName(), "Component");
  ASSERT_EQ(reports_.client.texts.size(), 1u);
  EXPECT_NE(reports_.client.texts[0].find("Warning: Layer \"Inner9\" not found, using \"Component\""),
            std::string::npos)
      << reports_.client.texts[0];
}

TEST_F(Components, AFailedFootprintLibraryReadLeavesNoBindingAndIsReportedAsNoPackage) {
  // A library whose one entry points at no footprint record.
  dir_.write("work/broken.flb", "*version 8.0 1\n@index\nsymloc BROKEN 0 10\n*end\nnothing here\n");
  auto* library = new CFootprintLibrary(new FPLibIndex);
  ASSERT_EQ(library->Read(CPathName(dir_.win("work/broken.flb").c_str())), 0);
  CFootprintLibraryList libraries;
  libraries.libraries.AddTail(library);
  libraries.ownsLibraries = 1;
  libraries.loaded = 1;
  design_.GetComponentSources().footprintLibraries = &libraries;
  ASSERT_EQ(res_->AddPkgType("BROKEN"), 0);

  // The library's failure is a warning box with the name; the record's one
  // report is 10286.
  ExpectDroppedWithOneReport("RES", "BROKEN", "U9", "Error reading footprint library: BROKEN");
  design_.GetComponentSources().footprintLibraries = nullptr;
}

}  // namespace component_test

namespace component_test {

TEST_F(Components, ThePlacementEntryRoundsTheRotationAndNamesTheImage) {
  struct Case {
    const char* record;
    const char* place;
  };
  const Case cases[] = {
      {"*component RES R0805 U1 1 2 89.6 Component NONE\n", "      (place U1 1.000000 2.000000 front 90)"},
      {"*component RES R0805 U1 1 2 359.7 Component NONE\n", "      (place U1 1.000000 2.000000 front 360)"},
      {"*component RES R0805 U1 1 2 90 Solder NONE\n", "      (place U1 1.000000 2.000000 back 270)"},
      {"*component RES R0805 U1 -1.5 0 0 Solder NONE\n", "      (place U1 -1.500000 0.000000 back 360)"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PCBComponent> component = ReadOk(c.record);
    std::vector<std::unique_ptr<PCBFootprint>> images;
    {
      CManagedFile out(CPathName(dir_.win("work/place.dsn").c_str()), "wb");
      EXPECT_EQ(component->WriteDsnPlacement(&ctx_, &out, &images), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    EXPECT_EQ(dir_.read("work/place.dsn"), std::string("    (component R0805\n") + c.place + "\n    )\n") << c.record;
    EXPECT_TRUE(images.empty());
  }
  // One pin on another padstack: an image of the component's own.
  std::unique_ptr<PCBComponent> component = ReadOk("*component RES R0805 U1 0 0 0 Component NONE\n");
  component->FindPinByNumber("2")->SetPadstack(design_.PadstackIdByName("BIGPAD"));
  std::vector<std::unique_ptr<PCBFootprint>> images;
  {
    CManagedFile out(CPathName(dir_.win("work/place.dsn").c_str()), "wb");
    EXPECT_EQ(component->WriteDsnPlacement(&ctx_, &out, &images), 0);
    EXPECT_EQ(out.Close(), 0);
  }
  EXPECT_EQ(FirstLine(dir_.read("work/place.dsn")), "    (component R0805_$$_U1");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_STREQ(images[0]->GetFootprintName(), "R0805_$$_U1");
  PCBPin* pin2 = FindPinByName(images[0]->Pins(), "2");
  ASSERT_NE(pin2, nullptr);
  EXPECT_EQ(design_.GetPadstackTable().NameOfId(pin2->GetPadstack()), "BIGPAD");
  EXPECT_EQ(design_.GetPadstackTable().NameOfId(FindPinByName(images[0]->Pins(), "1")->GetPadstack()), "SMD");
}

}  // namespace component_test

namespace component_test {

TEST_F(Components, ANetlistSynthesizesAMissingFootprintOnceFromItsPins) {
  design_.GetComponentSources().netlistPinNames = [](const char* refdes) {
    return std::string(refdes) == "U5" ? std::vector<std::string>{"1", "2", "3"} : std::vector<std::string>{};
  };
  auto read = [&](const std::string& text, PCBComponent* component) { return ReadNetlist(text, component); };
  PCBComponent u5, u6;
  EXPECT_EQ(read("*component NOPKG DIP3 U5 0 0 0 Component NONE\n", &u5), 0);
  EXPECT_EQ(read("*component NOPKG DIP3 U6 1 0 0 Component NONE\n", &u6), 0);
  // One footprint of three pins, one package made from it, one binding.
  ASSERT_NE(u5.GetFootprint(), nullptr);
  EXPECT_EQ(u5.GetFootprint(), u6.GetFootprint());
  EXPECT_EQ(u5.GetFootprint()->synthesized, 1);
  EXPECT_EQ(u5.GetBinding(), u6.GetBinding());
  EXPECT_EQ(u5.Pins()->Count(), 3);
  EXPECT_EQ(u6.Pins()->Count(), 3);
  EXPECT_STREQ(u5.GetPackage()->GetName(), "DIP3");
  EXPECT_EQ(FirstLine(Write(&u5)), "*component DIP3 DIP3 U5 0 0 0 Component s");
  // The footprint is the design's, in its one list and index, after the two
  // of the fixture: pins 0.1 apart along y = 0 on the DEFAULTPADSTACK
  // padstack.
  PCBFootprint* made = u5.GetFootprint();
  EXPECT_EQ(design_.GetFootprints().GetCount(), 3);
  EXPECT_EQ(FootprintList(&design_.GetFootprints()).IndexOf(made), 3);
  CLibEntry* entry = design_.GetFootprintIndex().FindEntry("DIP3");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->loadedObject, static_cast<CLibraryObject*>(made));
  EXPECT_EQ(design_.FindFootprint("dip3", nullptr), made);
  const std::int32_t pad = design_.PadstackIdByName(g_defaultPadstack.m_value);
  int at = 0;
  for (CPtrDListNode* n = made->Pins()->GetHead(); n != nullptr; n = n->next, ++at) {
    const auto* pin = static_cast<PCBPin*>(n->data);
    EXPECT_STREQ(pin->GetName(), std::to_string(at + 1).c_str());
    EXPECT_NEAR(pin->GetX(), 0.1 * at, 1e-12);
    EXPECT_EQ(pin->GetY(), 0.0);
    EXPECT_EQ(pin->GetPadstack(), pad);
  }
  // The package is the footprint's own: gate type "1", pins 1 to 3 of the
  // type DIP3 numbered as the footprint's pins.
  CPackageDef* package = u5.GetPackage();
  ASSERT_NE(package->FindGateType("1"), nullptr);
  ASSERT_NE(package->FindPkgType("DIP3"), nullptr);
  CGatePinout* block = package->FindPkgType("DIP3")->BlockOf("1");
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->PinCount(), 3);
  for (const char* number : {"1", "2", "3"}) EXPECT_STREQ(block->FindPin(number)->GetNumber(0), number);
  int reported = 0;
  for (const std::string& text : reports_.client.texts)
    reported += text.find("Cannot find specified footprint: DIP3.") != std::string::npos ? 1 : 0;
  EXPECT_EQ(reported, 1);
  // The diagnosis names the footprint for kind 2 and both parts.
  std::vector<std::string> notAssigned, notFound, synthesized, defaults, refdes;
  EXPECT_EQ(u5.CollectFootprintProblems(&notAssigned, &notFound, &synthesized, &defaults), 1);
  EXPECT_EQ(u6.CollectFootprintProblems(&notAssigned, &notFound, &synthesized, &defaults), 1);
  EXPECT_EQ(notFound, std::vector<std::string>{"DIP3"});
  EXPECT_TRUE(notAssigned.empty() && synthesized.empty() && defaults.empty());
  EXPECT_EQ(u6.MatchesFootprintProblem(2, "dip3", &refdes), 1);
  EXPECT_EQ(u5.MatchesFootprintProblem(5, "DIP3", &refdes), 1);
  EXPECT_EQ(u5.MatchesFootprintProblem(1, "DIP3", &refdes), 0);
  EXPECT_EQ(refdes, (std::vector<std::string>{"U5", "U6"}));
  u5.ClearFootprintFlags();
  EXPECT_EQ(u5.CollectFootprintProblems(&notAssigned, &notFound, &synthesized, &defaults), 0);
}

}  // namespace component_test

namespace component_test {

TEST_F(Components, APastedCopyTakesTheNextFreeReferenceAndNewIds) {
  struct Case {
    const char* refdes;
    const char* copied;
  };
  for (const Case c : {Case{"U12", "U"}, Case{"12", "U"}, Case{"RN3A", "RN3A"}, Case{"C7", "C"}}) {
    std::unique_ptr<PCBComponent> source =
        ReadOk(std::string("*component RES R0805 ") + c.refdes + " 1 2 0 Component NONE\n");
    std::unique_ptr<PCBComponent> copy(source->CopyAsNew());
    EXPECT_STREQ(copy->GetRefdesText(), c.copied) << c.refdes;
    EXPECT_STREQ(source->GetRefdesText(), c.refdes);
    EXPECT_NE(copy->Pins(), source->Pins());
    EXPECT_NE(copy->Attributes(), source->Attributes());
  }
  // U1 and u3 are on the board: the paste (its designator U) continues the
  // series above the highest number, U4, with ids of its own.
  design_.AddToHistory(ReadOk("*component RES R0805 U1 0 0 0 Component NONE\n").release());
  design_.AddToHistory(ReadOk("*component RES R0805 u3 0 0 0 Component NONE\n").release());
  std::unique_ptr<PCBComponent> source = ReadOk("*component RES R0805 U1 0 0 0 Component NONE\n");
  std::unique_ptr<PCBComponent> copy(source->CopyAsNew());
  const std::int32_t before = design_.GetItemIdCounter();
  EXPECT_EQ(copy->AssignNewIdentity(&ctx_), 0);
  EXPECT_STREQ(copy->GetRefdesText(), "U4");
  EXPECT_GT(copy->GetComponentId(), before);
  for (PCBNetTerminal* pin = copy->Pins()->First(); pin != nullptr; pin = copy->Pins()->Next()) {
    EXPECT_GT(pin->GetId(), before);
    EXPECT_EQ(source->Pins()->FindById(pin->GetId()), nullptr);
  }
  // The footprint AX400 has the pins 1 and 2 too; one without pin 2 does not.
  EXPECT_EQ(copy->CheckPinsInFootprint(ax400_), 0);
  PCBFootprint single("ONE");
  single.Pins()->AddTail(new PCBPin(0, 0, "1", 0, PCB_PIN_THRU, 0));
  EXPECT_EQ(copy->CheckPinsInFootprint(&single), 10277);
}

TEST_F(Components, TheExtentSpansThePlacedPins) {
  std::unique_ptr<PCBComponent> component = ReadOk("*component RES R0805 R1 1 2 90 Component NONE\n");
  PCBItemContext scratch = ctx_;
  component->GrowExtent(&scratch);
  ASSERT_EQ(scratch.hasExtent, 1);
  // Turned by 90 degrees the pins at x -0.04 and 0.04 stand at (1, 1.96)
  // and (1, 2.04); the centroid (0.5, 0.25) at (0.75, 2.5), its marker 0.01
  // about it.
  EXPECT_NEAR(scratch.extent.left, 0.74, 1e-9);
  EXPECT_NEAR(scratch.extent.right, 1.0, 1e-9);
  EXPECT_NEAR(scratch.extent.bottom, 1.96, 1e-9);
  EXPECT_NEAR(scratch.extent.top, 2.51, 1e-9);
  // Without the graphics (a highlight pass of an unselected part) only the
  // pins count.
  PCBItemContext pins = ctx_;
  pins.highlightOnly = 1;
  component->Pins()->SetSelected(1);
  component->GrowExtent(&pins);
  ASSERT_EQ(pins.hasExtent, 1);
  EXPECT_NEAR(pins.extent.left, 1.0, 1e-9);
  EXPECT_NEAR(pins.extent.top, 2.04, 1e-9);
}

}  // namespace component_test

namespace component_test {

// The status line of a component: "component U1" while it is selected;
// otherwise its selected pins name themselves with the reference, in pin
// order ("component U1.1", "component U1.2"), and nothing when none is.
TEST_F(Components, TheStatusLineNamesTheSelectedComponentOrItsSelectedPins) {
  std::unique_ptr<PCBComponent> u1 = ReadOk("*component RES R0805 U1 0 0 0 Component NONE\n");
  auto shown = [&] {
    seams_.boxes.status.clear();
    u1->GetDisplayName(&ctx_, nullptr);
    return seams_.boxes.status;
  };
  EXPECT_EQ(shown(), std::vector<std::string>{});
  u1->FindPinByNumber("2")->SetSelected(1);
  EXPECT_EQ(shown(), std::vector<std::string>{"component U1.2"});
  u1->FindPinByNumber("1")->SetSelected(1);
  EXPECT_EQ(shown(), (std::vector<std::string>{"component U1.1", "component U1.2"}));
  u1->SetSelected(1);
  EXPECT_EQ(shown(), std::vector<std::string>{"component U1"});
}

// A component counts the holes of its pins into the drill list: the
// through footprint's two pins are two hits of their padstack's drill
// (0.03) from the top to the bottom layer.
TEST_F(Components, EachPinsHoleGoesIntoTheDrillList) {
  auto p60 = std::make_unique<PCBPadstack>("P60");
  p60->id = design_.PadstackIdByName("P60");
  p60->drillDiameter = 0.03;
  design_.GetPadstackDefinitions().Append(std::move(p60));
  std::unique_ptr<PCBComponent> thru = ReadOk("*component RES AX400 U2 0 0 0 Component NONE\n");
  thru->Pins()->ResolvePadstacks(&ctx_);
  PCBDrillToolTable drills;
  thru->CollectDrills(&drills);
  ASSERT_EQ(drills.GetCount(), 1);
  const PCBDrillTool* tool = drills.GetAt(0);
  EXPECT_EQ(tool->diameter, 0.03);
  EXPECT_EQ(tool->hitCount, 2);
  ASSERT_EQ(tool->GetPairCounts().size(), 1u);
  EXPECT_EQ(tool->GetPairCounts()[0].firstLayer, design_.GetLayerTable()->GetTop()->GetOrder());
  EXPECT_EQ(tool->GetPairCounts()[0].lastLayer, design_.GetLayerTable()->GetBottom()->GetOrder());
}

TEST_F(Components, FindListLinesNameTheReferenceWholeThenThePart) {
  std::unique_ptr<PCBComponent> u1 = ReadOk("*component RES R0805 U1 0 0 0 Component NONE\n");
  std::unique_ptr<PCBComponent> u10 = ReadOk("*component RES R0805 U10 0 0 0 Component NONE\n");
  char* own = nullptr;
  ASSERT_EQ(u1->Describe(0, &own), 1);
  EXPECT_STREQ(own, "U1");
  std::free(own);
  PCBNetTerminal* pin = u1->FindPinByNumber("2");
  char* line = nullptr;
  ASSERT_EQ(u1->DescribePart(pin, &line), 1);
  // The pin's own line: "PIN", its local x and y, its start and end layers.
  EXPECT_STREQ(line, "U1 PIN 0.040000 0.000000 Component Component");
  // A pin's line is matched whole, as the component describes it, or
  // followed by a blank; the pin found is handed out.
  const std::string whole = line;
  const std::string found = whole + " ";
  std::free(line);
  PCBItem* out = nullptr;
  EXPECT_EQ(u1->MatchDescription(whole.c_str(), 0, &out), 1);
  EXPECT_EQ(out, pin);
  out = nullptr;
  EXPECT_EQ(u1->MatchDescription(found.c_str(), 0, &out), 1);
  EXPECT_EQ(out, pin);
  out = nullptr;
  // A layer name that merely begins the pin's is another layer.
  EXPECT_EQ(u1->MatchDescription((whole + "2").c_str(), 0, &out), 0);
  EXPECT_EQ(u10->MatchDescription(found.c_str(), 0, &out), 0);
  EXPECT_EQ(u1->MatchDescription("U10 PIN 0.040000 0.000000 Component Component ", 0, &out), 0);
  EXPECT_EQ(u1->MatchDescription("u1 PIN 0.040000 0.000000 Component Component ", 0, &out), 0);
  EXPECT_EQ(u1->MatchDescription("U1 PIN 9.000000 0.000000 Component Component ", 0, &out), 0);
}

}  // namespace component_test

namespace component_test {

TEST_F(Components, AMovedCopyTurnedOverKeepsTheSourcesPins) {
  // The copy a move makes is linked to its source: turning it over gives it
  // pins of its own and leaves the source's alone (each freed once).
  std::unique_ptr<PCBComponent> source = ReadOk("*component RES R0805 R1 1 1 0 Component NONE\n");
  source->SetSelected(1);
  PolyItemIter* pins = source->Pins();
  PCBPlacement flip;
  flip.orgx = 1.0;
  flip.orgy = 1.0;
  flip.m = 1;
  PCBItem* out = nullptr;
  ASSERT_EQ(source->DuplicateInto(&flip, &out, &ctx_), 0);
  std::unique_ptr<PCBComponent> copy(static_cast<PCBComponent*>(out));
  EXPECT_EQ(copy->GetLink(), source.get());
  EXPECT_EQ(copy->IsMirrored(), 1);
  EXPECT_NE(copy->Pins(), pins);
  EXPECT_EQ(source->Pins(), pins);
  EXPECT_EQ(source->IsMirrored(), 0);
  for (PCBNetTerminal* pin = pins->First(); pin != nullptr; pin = pins->Next())
    EXPECT_EQ(pin->GetStartLayer(), design_.GetLayerTable()->GetTop());
  for (PCBNetTerminal* pin = copy->Pins()->First(); pin != nullptr; pin = copy->Pins()->Next())
    EXPECT_EQ(pin->GetStartLayer(), design_.GetLayerTable()->GetBottom());
  copy.reset();
  EXPECT_EQ(source->Pins()->Count(), 2);
}

}  // namespace component_test

namespace component_test {

TEST_F(Components, AttributesGoToTheSelectedComponentOrItsSelectedPins) {
  std::unique_ptr<PCBComponent> source =
      ReadOk("*component RES R0805 R1 0 0 0 Component NONE\n@attribute VALUE=10k\n");
  PCBAttributeList list;
  auto* value = new PCBAttribute(PCBKey::VALUE);
  value->SetValue("22k");
  list.Append(value);
  auto* note = new PCBAttribute(0);
  note->SetName("NOTE");
  note->SetValue("hand");
  // A new user attribute of the property sheet is one to keep.
  note->Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
  list.Append(note);

  // Nothing selected: nothing takes, the component stays.
  PCBItem* out = nullptr;
  ASSERT_EQ(source->ApplyAttributes(&list, &out, &ctx_), 0);
  EXPECT_EQ(out, source.get());

  // Selected: a version with its own list takes both.
  source->SetSelected(1);
  ASSERT_EQ(source->ApplyAttributes(&list, &out, &ctx_), 0);
  ASSERT_NE(out, source.get());
  std::unique_ptr<PCBComponent> version(static_cast<PCBComponent*>(out));
  ASSERT_NE(version->Attributes()->FindByKey(PCBKey::VALUE), nullptr);
  ASSERT_NE(version->Attributes()->FindByName("NOTE"), nullptr);
  EXPECT_STREQ(version->Attributes()->FindByKey(PCBKey::VALUE)->GetValue(), "22k");
  EXPECT_STREQ(version->Attributes()->FindByName("NOTE")->GetValue(), "hand");
  EXPECT_STREQ(source->Attributes()->FindByKey(PCBKey::VALUE)->GetValue(), "10k");
  EXPECT_EQ(source->Attributes()->FindByName("NOTE"), nullptr);
  EXPECT_STREQ(version->GetRefdesText(), "R1");
  PCBAttributeList collected;
  EXPECT_EQ(version->CollectAttributes(&collected, 0), 0);
  EXPECT_NE(collected.FindByKey(PCBKey::REFDES), nullptr);
  version.reset();

  // Only pin 2 selected: a version whose pin 2 takes the user attribute.
  source->SetSelected(0);
  source->FindPinByNumber("2")->SetSelected(1);
  PCBAttributeList pinList;
  auto* pinNote = new PCBAttribute(0);
  pinNote->SetName("NOTE");
  pinNote->SetValue("probe");
  pinNote->Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
  pinList.Append(pinNote);
  ASSERT_EQ(source->ApplyAttributes(&pinList, &out, &ctx_), 0);
  ASSERT_NE(out, source.get());
  std::unique_ptr<PCBComponent> pinned(static_cast<PCBComponent*>(out));
  ASSERT_NE(pinned->Pins(), source->Pins());
  EXPECT_NE(pinned->FindPinByNumber("2")->GetAttributes()->FindByName("NOTE"), nullptr);
  EXPECT_EQ(pinned->FindPinByNumber("1")->GetAttributes()->FindByName("NOTE"), nullptr);
  EXPECT_EQ(source->FindPinByNumber("2")->GetAttributes()->FindByName("NOTE"), nullptr);
}

}  // namespace component_test

namespace component_test {

TEST_F(Components, TestPointAssignmentsMakeOneVersionOnlyWhenASideChanges) {
  std::unique_ptr<PCBComponent> part = ReadOk("*component RES R0805 R1 0 0 0 Component NONE\n");
  PCBNetTerminal* pin1 = part->FindPinByNumber("1");
  PCBNetTerminal* pin2 = part->FindPinByNumber("2");
  *pin1->GetFlagWord() |= PCB_PAD_TESTPOINT_TOP;
  auto record = [&](PCBNetTerminal* pin, const char* side, std::int32_t component) {
    PCBTestPointRecord r;
    r.side = side;
    r.componentId = component;
    r.pinId = pin->GetId();
    return r;
  };
  constexpr std::uint32_t kSides = PCB_PAD_TESTPOINT_TOP | PCB_PAD_TESTPOINT_BOTTOM;
  const std::int32_t id = part->GetComponentId();
  struct Case {
    const char* title;
    std::vector<PCBTestPointRecord> records;
    bool version;
    std::uint32_t pin1, pin2;  // the version's sides
  };
  const std::vector<Case> cases = {
      {"another component's", {record(pin2, "Both", id + 100)}, false, 0, 0},
      {"pin 1 stays top", {record(pin1, "top", id)}, false, 0, 0},
      {"pin 1 stays, pin 2 both", {record(pin1, "Top", id), record(pin2, "Both", id)}, true, PCB_PAD_TESTPOINT_TOP,
       kSides},
      {"pin 1 to bottom", {record(pin1, "BOTTOM", id)}, true, PCB_PAD_TESTPOINT_BOTTOM, 0},
      {"pin 2 only: pin 1 loses its side", {record(pin2, "Top", id)}, true, 0, PCB_PAD_TESTPOINT_TOP},
      {"an unknown side clears", {record(pin1, "Middle", id)}, true, 0, 0},
  };
  for (const Case& c : cases) {
    PCBComponent* version = nullptr;
    EXPECT_EQ(part->ApplyTestpointList(c.records, &version), 0) << c.title;
    EXPECT_EQ(version != nullptr, c.version) << c.title;
    // The component itself keeps its sides.
    EXPECT_EQ(*pin1->GetFlagWord() & kSides, PCB_PAD_TESTPOINT_TOP) << c.title;
    EXPECT_EQ(*pin2->GetFlagWord() & kSides, 0u) << c.title;
    if (version == nullptr) {
      EXPECT_EQ(part->IsFlagged(), 0) << c.title;
      continue;
    }
    std::unique_ptr<PCBComponent> owned(version);
    EXPECT_EQ(version->GetLink(), part.get());
    EXPECT_EQ(part->IsFlagged(), 1);
    EXPECT_EQ(*version->FindPinByNumber("1")->GetFlagWord() & kSides, c.pin1) << c.title;
    EXPECT_EQ(*version->FindPinByNumber("2")->GetFlagWord() & kSides, c.pin2) << c.title;
    part->ClearFlagged();
  }
}

}  // namespace component_test

namespace component_test {

// A netlist's component whose package no library holds and whose footprint
// is "NONE" takes the library footprint named like the package and the
// mark "c", a kind 1 of the diagnosis; a later component of that made
// package naming another library footprint adds that footprint's type to
// it, with no mark.
TEST_F(Components, NoneWithAPackageNamedLikeALibraryFootprintIsKindOne) {
  std::string example;
  if (FILE* f = std::fopen((kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb").c_str(), "rb")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) example.append(buffer, n);
    std::fclose(f);
  }
  ASSERT_FALSE(example.empty());
  dir_.write("work/board.flb", example);
  auto* library = new FPLibrary;
  ASSERT_EQ(library->Read(CPathName(dir_.win("work/board.flb").c_str())), 0);
  CFootprintLibraryList libraries;
  libraries.libraries.AddTail(library);
  libraries.ownsLibraries = 1;
  libraries.loaded = 1;
  design_.GetComponentSources().footprintLibraries = &libraries;
  design_.GetComponentSources().netlistPinNames = [](const char*) { return std::vector<std::string>{"1", "2"}; };
  auto read = [&](const std::string& text, PCBComponent* component) { return ReadNetlist(text, component); };
  reports_.client.texts.clear();
  PCBComponent u8, u9;
  EXPECT_EQ(read("*component DIP4 NONE U8 0 0 0 Component NONE\n", &u8), 0);
  ASSERT_NE(u8.GetFootprint(), nullptr);
  EXPECT_EQ(u8.GetFootprint()->library, library);
  EXPECT_EQ(u8.GetFootprint()->synthesized, 0);
  EXPECT_EQ(u8.Pins()->Count(), 4);
  EXPECT_EQ(FirstLine(Write(&u8)), "*component DIP4 DIP4 U8 0 0 0 Component c");
  std::vector<std::string> notAssigned, notFound, synthesized, defaults, refdes;
  EXPECT_EQ(u8.CollectFootprintProblems(&notAssigned, &notFound, &synthesized, &defaults), 1);
  EXPECT_EQ(notAssigned, std::vector<std::string>{"DIP4"});
  EXPECT_TRUE(notFound.empty() && synthesized.empty() && defaults.empty());
  EXPECT_EQ(u8.MatchesFootprintProblem(1, "dip4", &refdes), 1);
  EXPECT_EQ(refdes, std::vector<std::string>{"U8"});

  // The made package serves again and takes DIP14's type: pins 1 to 14.
  EXPECT_EQ(read("*component DIP4 DIP14 U9 1 0 0 Component NONE\n", &u9), 0);
  EXPECT_EQ(u9.GetPackage(), u8.GetPackage());
  ASSERT_NE(u9.GetFootprint(), nullptr);
  EXPECT_STREQ(u9.GetFootprint()->GetFootprintName(), "DIP14");
  EXPECT_NE(u9.GetBinding(), u8.GetBinding());
  EXPECT_EQ(FirstLine(Write(&u9)), "*component DIP4 DIP14 U9 1 0 0 Component NONE");
  CPkgType* type = u9.GetPackage()->FindPkgType("DIP14");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->BlockOf("1"), nullptr);
  EXPECT_EQ(type->BlockOf("1")->PinCount(), 14);
  EXPECT_STREQ(type->BlockOf("1")->FindPin("14")->GetNumber(0), "14");
  // Nothing was synthesized, so nothing was reported; the footprints stay
  // the library's.
  EXPECT_TRUE(reports_.client.texts.empty());
  EXPECT_EQ(design_.GetFootprints().GetCount(), 2);

  // The design's diagnosis of its components: one box, then one entry per
  // name, kinds 1, 2, 4 in that order (U9 has no letter).
  auto* kindOne = new PCBComponent;
  auto* none = new PCBComponent;
  EXPECT_EQ(read("*component DIP4 NONE U10 0 0 0 Component NONE\n", kindOne), 0);
  EXPECT_EQ(read("*component DIP4 DIP14 U11 1 0 0 Component NONE\n", none), 0);
  design_.AddToHistory(kindOne);
  design_.AddToHistory(none);
  design_.AddToHistory(ReadOk("*component RES R0805 U3 0 0 0 Component s\n").release());
  design_.AddToHistory(ReadOk("*component RES AX400 U2 0 0 0 Component d\n").release());
  design_.AddToHistory(ReadOk("*component RES AX400 U1 0 0 0 Component d\n").release());
  kstv::testdriver::ClearMessageBoxLog();
  reports_.client.texts.clear();
  EXPECT_EQ(design_.DiagnoseFootprints(), 4);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("The netlist calls for footprints that couldn't be found."),
            std::string::npos)
      << kstv::testdriver::MessageBoxLog()[0];
  char box[256] = "";
  LoadString(nullptr, 10187, box, sizeof box);
  EXPECT_STREQ(box,
               "The netlist calls for footprints that couldn't be found.\nDetails have been logged to the Message "
               "Viewer.\n\nDouble click on an error to resolve the problem.");
  const std::vector<std::string> entries = {
      "Footprint for package 'DIP4' is not assigned; matching footprint name exists.",
      "Cannot find specified footprint: R0805.",
      "Footprint not found, will use default footprint from package 'RES'.",
  };
  ASSERT_EQ(reports_.client.texts.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    EXPECT_NE(reports_.client.texts[i].find(entries[i]), std::string::npos) << reports_.client.texts[i];
  design_.GetComponentSources().footprintLibraries = nullptr;
}

// A package whose library record cannot be read: a warning box with the
// name, one report (10286) and no binding, so the caller keeps no component.
TEST_F(Components, APackageThatCannotBeReadLeavesNoComponentAndOneReport) {
  dir_.write("work/broken.plb", "*version 8.0 1\n@index\nsymloc BROKEN 0 10\n*end\nnothing here\n");
  CPackageLibraryList packages;
  ASSERT_EQ(packages.Add(dir_.win("work/broken.plb").c_str(), 0), 0);
  design_.GetComponentSources().packageLibraries = &packages;
  ExpectDroppedWithOneReport("BROKEN", "R0805", "U4", "Error during package readin. BROKEN");
  EXPECT_TRUE(design_.GetComponentSources().bindings.empty());
  design_.GetComponentSources().packageLibraries = nullptr;
}

}  // namespace component_test

namespace component_test {

// A record whose letters hold "c" logs the package's name as the footprint
// it had, one holding "d" the footprint name it asked for; the change's new
// footprint is the one bound (R0805), so tracing R0805 back gives the name
// logged.
TEST_F(Components, AFootprintNotAssignedOrDefaultedIsLoggedAsAFootprintChange) {
  BackwardEcoLog& log = *design_.GetBackAnnotationLog();
  const struct {
    const char* record;
    const char* logged;  // null: nothing
  } cases[] = {
      {"*component RES R0805 U1 0 0 0 Component c\n", "RES"},
      {"*component RES MISSING U2 0 0 0 Component NONE\n", "MISSING"},  // the package's default: "d"
      {"*component RES AX400 U3 0 0 0 Component NONE\n", nullptr},
      {"*component RES AX400 U4 0 0 0 Component s\n", nullptr},
  };
  for (const auto& c : cases) {
    log.Clear();
    std::unique_ptr<PCBComponent> component = ReadOk(c.record);
    // The read's logging window is closed again.
    EXPECT_EQ(log.IsLogging(), 0) << c.record;
    if (c.logged == nullptr) {
      EXPECT_EQ(log.GetEntryCount(), 0) << c.record;
      continue;
    }
    ASSERT_EQ(log.GetEntryCount(), 1) << c.record;
    CEcoItem* item = log.First()->GetItem();
    ASSERT_NE(item, nullptr) << c.record;
    EXPECT_EQ(item->kind, kEcoFootprintChange);
    EXPECT_STREQ(item->GetRef(), component->GetRefdesText());
    std::string traced;
    log.TraceFootprintBack("R0805", &traced);
    EXPECT_EQ(traced, c.logged) << c.record;
  }
  log.Clear();
  EXPECT_EQ(FirstLine(Write(ReadOk("*component RES MISSING U2 0 0 0 Component NONE\n").get())),
            "*component RES R0805 U2 0 0 0 Component d");
  log.Clear();
}

}  // namespace component_test

namespace component_test {

// A footprint whose definition changed under two placed components: R1's
// pin 1 moves, pin 2 becomes pin 3. Net A (R1.1 to R2.1) keeps its
// connection, its R1 end at the new pin 1's place, (-0.05, 0.01) + (0, 0);
// net B (R1.2 to R2.2) loses the pin its connection ended on.
TEST_F(Components, RefreshedPinsKeepTheirNetsAndTheNetsFollowThem) {
  dir_.write("work/board.tza",
             "*component RES R0805 R1 0 0 0 Component NONE\n"
             "*component RES R0805 R2 1 0 0 Component NONE\n"
             "*net A\n+ R1.1 R2.1\n*net B\n+ R1.2 R2.2\n");
  {
    CManagedFile in(CPathName(dir_.win("work/board.tza").c_str()), "rb");
    ASSERT_EQ(design_.ReadBoardFile(&ctx_, &in), 0);
  }
  auto* r1 = dynamic_cast<PCBComponent*>(design_.FindComponentByRefdes("R1"));
  ASSERT_NE(r1, nullptr);
  PCBItemList nets;
  design_.CollectNets(&nets);
  ASSERT_EQ(nets.GetCount(), 2);
  auto* netA = static_cast<PCBNet*>(static_cast<PCBItem*>(nets.GetHead()->data));
  auto* netB = static_cast<PCBNet*>(static_cast<PCBItem*>(nets.GetTail()->data));
  ASSERT_STREQ(netA->GetNameText(), "A");
  PCBNetTerminal* oldPin1 = r1->Pins()->FindByNumber("1");
  ASSERT_NE(oldPin1, nullptr);
  const std::int32_t pin1Id = oldPin1->GetId();
  const std::int32_t pin1Net = oldPin1->GetNetId();
  const double* pin1Owner = oldPin1->GetOwner();
  EXPECT_NE(pin1Id, 0);
  EXPECT_NE(pin1Net, 0);
  ASSERT_EQ(netA->Connections()->Count(), 1);
  ASSERT_EQ(netB->Connections()->Count(), 1);
  const ConnectionIter* connectionsB = netB->Connections();

  auto* model1 = static_cast<PCBPin*>(r0805_->Pins()->GetHead()->data);
  auto* model2 = static_cast<PCBPin*>(r0805_->Pins()->GetTail()->data);
  const std::int32_t smd = design_.PadstackIdByName("SMD");
  r0805_->Pins()->RemoveAll();
  delete model1;
  delete model2;
  r0805_->Pins()->AddTail(new PCBPin(-0.05, 0.01, "1", smd, PCB_PIN_SMT_TOP, 0.0));
  r0805_->Pins()->AddTail(new PCBPin(0.04, 0.0, "3", smd, PCB_PIN_SMT_TOP, 0.0));

  ItemIter walk(&nets);
  r1->RefreshPinsFromFootprint(&ctx_, &walk);
  ASSERT_EQ(r1->Pins()->Count(), 2);
  PCBNetTerminal* pin1 = r1->Pins()->FindByNumber("1");
  ASSERT_NE(pin1, nullptr);
  EXPECT_NE(pin1, oldPin1);
  EXPECT_EQ(pin1->GetId(), pin1Id);
  EXPECT_EQ(pin1->GetNetId(), pin1Net);
  EXPECT_EQ(pin1->GetOwner(), pin1Owner);
  EXPECT_EQ(r1->Pins()->FindByNumber("2"), nullptr);
  ASSERT_NE(r1->Pins()->FindByNumber("3"), nullptr);

  ASSERT_EQ(netA->Connections()->Count(), 1);
  PCBConnection* a = netA->Connections()->First();
  EXPECT_DOUBLE_EQ(a->x1, -0.05);
  EXPECT_DOUBLE_EQ(a->y1, 0.01);
  EXPECT_EQ(a->pinId1, pin1Id);
  // R2 stands at (1, 0): its pin 1 at (-0.04, 0) + (1, 0).
  EXPECT_NEAR(a->x2, 0.96, 1e-12);
  EXPECT_NEAR(a->y2, 0.0, 1e-12);
  // Net B's connection list was rebuilt for the pin that went (the net's
  // own rebuild, with no pin named as leaving, keeps its one connection).
  EXPECT_NE(netB->Connections(), connectionsB);
  EXPECT_EQ(netB->Connections()->Count(), 1);
}


// Connection ends read from the board file stand where the pins are placed:
// R2 at (1, 0.5) turned 90 degrees takes pin 1 (-0.04, 0) to (1, 0.46) and
// pin 2 (0.04, 0) to (1, 0.54); R3 at (2, 0) on the solder side mirrors
// pin 1 to (2.04, 0); R1 at the origin keeps pin 1 at (-0.04, 0).
TEST_F(Components, ConnectionEndsReadFromTheBoardFileStandAtThePlacedPins) {
  dir_.write("work/board.tza",
             "*component RES R0805 R1 0 0 0 Component NONE\n"
             "*component RES R0805 R2 1 0.5 90 Component NONE\n"
             "*component RES R0805 R3 2 0 0 Solder NONE\n"
             "*net A\n+ R1.1 R2.1\n*net B\n+ R2.2 R3.1\n");
  {
    CManagedFile in(CPathName(dir_.win("work/board.tza").c_str()), "rb");
    ASSERT_EQ(design_.ReadBoardFile(&ctx_, &in), 0);
  }
  const struct {
    const char* refdes;
    const char* pin;
    double x, y;
  } placed[] = {{"R1", "1", -0.04, 0.0}, {"R2", "1", 1.0, 0.46}, {"R2", "2", 1.0, 0.54}, {"R3", "1", 2.04, 0.0}};
  std::map<std::int32_t, PCBPoint> at;
  for (const auto& p : placed) {
    auto* component = dynamic_cast<PCBComponent*>(design_.FindComponentByRefdes(p.refdes));
    ASSERT_NE(component, nullptr) << p.refdes;
    PCBNetTerminal* pin = component->Pins()->FindByNumber(p.pin);
    ASSERT_NE(pin, nullptr) << p.refdes << "." << p.pin;
    at[pin->GetId()] = PCBPoint{p.x, p.y};
  }
  PCBItemList nets;
  design_.CollectNets(&nets);
  ASSERT_EQ(nets.GetCount(), 2);
  int ends = 0;
  for (CPtrDListNode* node = nets.GetHead(); node != nullptr; node = node->next) {
    auto* net = static_cast<PCBNet*>(static_cast<PCBItem*>(node->data));
    ASSERT_EQ(net->Connections()->Count(), 1) << net->GetNameText();
    PCBConnection* c = net->Connections()->First();
    for (const auto& [id, x, y] : {std::tuple{c->pinId1, c->x1, c->y1}, std::tuple{c->pinId2, c->x2, c->y2}}) {
      ASSERT_EQ(at.count(id), 1u) << net->GetNameText();
      EXPECT_NEAR(x, at[id].x, 1e-12) << net->GetNameText() << " pin id " << id;
      EXPECT_NEAR(y, at[id].y, 1e-12) << net->GetNameText() << " pin id " << id;
      ++ends;
    }
  }
  EXPECT_EQ(ends, 4);
}

}  // namespace component_test

namespace component_test {

// A component that shows its footprint graphics: OUTL of RES, two surface
// pins at x -0.04 and 0.04 and a silk line from (-0.1, -0.05) to
// (0.1, -0.05), no label templates. Positions are worked by hand from the
// placement: X = (cos px - sin py) m + x, Y = sin px + cos py + y.
class ComponentDrawing : public Components {
 protected:
  void SetUp() override {
    Components::SetUp();
    auto outl = std::make_unique<PCBFootprint>("OUTL");
    const std::int32_t smd = design_.PadstackIdByName("SMD");
    outl->Pins()->AddTail(new PCBPin(-0.04, 0.0, "1", smd, PCB_PIN_SMT_TOP, 0.0));
    outl->Pins()->AddTail(new PCBPin(0.04, 0.0, "2", smd, PCB_PIN_SMT_TOP, 0.0));
    outl->Graphics().push_back(
        std::make_unique<PCBLine>(&ctx_, -0.1, -0.05, 0.1, -0.05, 0.0, design_.GetLayerTable()->GetSilkTop()));
    design_.AdoptFootprint(std::move(outl));
    ASSERT_EQ(res_->AddPkgType("OUTL"), 0);
  }
  // The lines and circles drawn since the log was last cleared (pens left
  // out: they follow the layers' colours).
  std::vector<std::string> Shapes() {
    std::vector<std::string> shapes;
    for (const std::string& entry : seams_.canvas.log)
      if (entry.rfind("line ", 0) == 0 || entry.rfind("circle ", 0) == 0) shapes.push_back(entry);
    seams_.canvas.log.clear();
    return shapes;
  }
};

TEST_F(ComponentDrawing, TheFootprintGraphicsThenThePinsDrawThroughThePlacement) {
  struct Case {
    const char* record;
    std::vector<std::string> shapes;
  };
  const Case cases[] = {
      // Turned by 90 degrees about (1, 2): the line stands at x 1.05, the
      // pins at y 1.96 and 2.04.
      {"*component RES OUTL U1 1 2 90 Component NONE\n",
       {"line 1.05 1.9 1.05 2.1", "circle 1 1.96 0.01", "circle 1 2.04 0.01"}},
      // On the bottom side at angle 0: x mirrored about the origin (1, 2),
      // the line on the silk layer's mirror, the pins on the bottom layer.
      {"*component RES OUTL U2 1 2 0 Solder NONE\n",
       {"line 1.1 1.95 0.9 1.95", "circle 1.04 2 0.01", "circle 0.96 2 0.01"}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PCBComponent> component = ReadOk(c.record);
    seams_.canvas.log.clear();
    EXPECT_EQ(component->Draw(&seams_.canvas, nullptr), 1) << c.record;
    EXPECT_EQ(component->IsLit(), 1);
    EXPECT_EQ(Shapes(), c.shapes) << c.record;
  }

  // The plain pass of an unselected component draws only its selected
  // pins; a selected one draws every part.
  std::unique_ptr<PCBComponent> u1 = ReadOk("*component RES OUTL U1 1 2 90 Component NONE\n");
  seams_.canvas.log.clear();
  u1->DrawPlain(&seams_.canvas);
  EXPECT_EQ(Shapes(), std::vector<std::string>{});
  u1->FindPinByNumber("2")->SetSelected(1);
  u1->DrawPlain(&seams_.canvas);
  EXPECT_EQ(Shapes(), std::vector<std::string>{"circle 1 2.04 0.01"});
  u1->SetSelected(1);
  u1->DrawPlain(&seams_.canvas);
  EXPECT_EQ(Shapes(), (std::vector<std::string>{"line 1.05 1.9 1.05 2.1", "circle 1 1.96 0.01", "circle 1 2.04 0.01"}));

  // A component with nothing that shows is not lit.
  design_.GetLayerTable()->GetSilkTop()->SetDeleted(1);
  design_.GetLayerTable()->GetTop()->SetDeleted(1);
  EXPECT_EQ(u1->Draw(&seams_.canvas, nullptr), 0);
  EXPECT_EQ(u1->IsLit(), 0);
  EXPECT_EQ(Shapes(), std::vector<std::string>{});
  design_.GetLayerTable()->GetSilkTop()->SetDeleted(0);
  design_.GetLayerTable()->GetTop()->SetDeleted(0);
}

TEST_F(ComponentDrawing, RectanglesAndNearestPointsFindTheGraphicsPinsAndSelection) {
  std::unique_ptr<PCBComponent> u1 = ReadOk("*component RES OUTL U1 1 2 90 Component NONE\n");
  PCBPickFilter none;
  none.currentLayer = design_.GetLayerTable()->GetTop();
  // Every part takes a filter on the pins' layer that tests no kinds: the
  // component's bit and its two pins.
  EXPECT_EQ(u1->PassesFilter(&none), 3);
  EXPECT_EQ(u1->IsPickable(), 1);
  struct Box {
    PCBRect rect;  // left, top, right, bottom
    int count;
    int picked;
  };
  const Box boxes[] = {
      {{1.04, 2.2, 1.06, 1.8}, 1, 1},   // the line (1.05, 1.9)-(1.05, 2.1) alone
      {{0.99, 2.05, 1.01, 1.95}, 2, 0}, // both pins, not the line
      {{0.9, 2.2, 1.1, 1.8}, 3, 1},     // everything
      {{1.04, 2.0, 1.06, 1.8}, 0, 0},   // half the line
  };
  for (const Box& b : boxes) {
    u1->ClearPicked();
    EXPECT_EQ(u1->CountInRect(&b.rect), b.count) << b.rect.left << " " << b.rect.top;
    EXPECT_EQ(u1->IsPicked(), b.picked) << b.rect.left << " " << b.rect.top;
  }

  // Only parts asked for and the component not drawn lit: the pins answer,
  // the component is not pickable; once lit it is.
  PCBPickFilter parts;
  parts.word = PCB_PICK_PARTS_ONLY;
  parts.currentLayer = design_.GetLayerTable()->GetTop();
  EXPECT_EQ(u1->PassesFilter(&parts), 2);
  EXPECT_EQ(u1->IsPickable(), 0);
  u1->Draw(&seams_.canvas, nullptr);
  EXPECT_EQ(u1->PassesFilter(&parts), 3);
  EXPECT_EQ(u1->IsPickable(), 1);

  // Nearest reference points: nothing selected leaves the point; a
  // selected pin offers its position; the selected component its line's
  // nearer end too.
  auto nearest = [&](double x, double y) {
    PCBPoint point{x, y};
    u1->PickNearest(&point, &ctx_);
    char text[64];
    std::snprintf(text, sizeof text, "%g %g", point.x, point.y);
    return std::string(text);
  };
  EXPECT_EQ(nearest(1.06, 2.12), "1.06 2.12");
  u1->FindPinByNumber("2")->SetSelected(1);
  EXPECT_EQ(nearest(1.06, 2.12), "1 2.04");
  u1->SetSelected(1);
  EXPECT_EQ(nearest(1.06, 2.12), "1.05 2.1");
  EXPECT_EQ(nearest(1.0, 1.97), "1 1.96");
}

TEST_F(ComponentDrawing, TheExtentIsKeptUntilTheComponentMovesOrIsBoundAgain) {
  std::unique_ptr<PCBComponent> u1 = ReadOk("*component RES OUTL U1 1 2 90 Component NONE\n");
  PCBItemExtent* extent = u1->GetExtent(&ctx_);
  ASSERT_NE(extent, nullptr);
  // Pins (1, 1.96), (1, 2.04); line (1.05, 1.9)-(1.05, 2.1); both pins on
  // the top layer.
  EXPECT_NEAR(extent->left, 1.0, 1e-9);
  EXPECT_NEAR(extent->right, 1.05, 1e-9);
  EXPECT_NEAR(extent->bottom, 1.9, 1e-9);
  EXPECT_NEAR(extent->top, 2.1, 1e-9);
  EXPECT_EQ(extent->lowest, design_.GetLayerTable()->GetTop());
  EXPECT_EQ(extent->highest, design_.GetLayerTable()->GetTop());
  EXPECT_EQ(u1->GetExtent(&ctx_), extent);
  // A move drops the cache; the next one is built where the part lies.
  u1->Translate(1.0, 0.0);
  EXPECT_NEAR(u1->GetExtent(&ctx_)->left, 2.0, 1e-9);
  u1->BindToDesign(&ctx_);
  EXPECT_NEAR(u1->GetExtent(&ctx_)->right, 2.05, 1e-9);
  EXPECT_EQ(u1->RemoveFromDesign(&ctx_), 0);
  EXPECT_NEAR(u1->GetExtent(&ctx_)->top, 2.1, 1e-9);

  // Pins of padstacks the design has no definition for name them: sorted,
  // case aside, once each.
  std::vector<std::string> names{"A1"};
  EXPECT_EQ(u1->CollectNewPadstacks(&names), 1);
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "SMD"}));
  EXPECT_EQ(u1->CollectNewPadstacks(&names), 1);
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "SMD"}));
}

// The outlines and circles a shape list holds, as "line x1 y1 x2 y2" and
// "circle x y r" (rounded to 1e-9 so turned values compare).
std::vector<std::string> ShapeTexts(const PCBShapeList& list) {
  auto n = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::round(v * 1e9) / 1e9 + 0.0);
    return std::string(text);
  };
  std::vector<std::string> texts;
  for (const auto& outline : list.outlines)
    if (const auto* line = dynamic_cast<const PCBDragLine*>(outline.get()))
      texts.push_back("line " + n(line->first.x) + " " + n(line->first.y) + " " + n(line->second.x) + " " +
                      n(line->second.y));
    else if (const auto* arc = dynamic_cast<const PCBDragArc*>(outline.get()))
      texts.push_back("arc " + n(arc->arc.cx) + " " + n(arc->arc.cy) + " " + n(arc->arc.r));
  for (const PCBShapeFigure& figure : list.figures)
    texts.push_back("circle " + n(figure.first.x) + " " + n(figure.first.y) + " " + n(figure.radius));
  return texts;
}

TEST_F(ComponentDrawing, ShapesPlaceTheFootprintGraphicsWithThePinsAndSelection) {
  // Worked by hand: X = m (cos x - sin y) + 1, Y = sin x + cos y + 2 for the
  // silk line (-0.1, -0.05)-(0.1, -0.05) and the pins at x -0.04, 0.04.
  struct Case {
    const char* record;
    std::vector<std::string> shapes;
  };
  const Case cases[] = {
      {"*component RES OUTL U1 1 2 90 Component NONE\n",
       {"line 1.05 1.9 1.05 2.1", "circle 1 1.96 0.01", "circle 1 2.04 0.01"}},
      {"*component RES OUTL U2 1 2 0 Solder NONE\n",
       {"line 1.1 1.95 0.9 1.95", "circle 1.04 2 0.01", "circle 0.96 2 0.01"}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PCBComponent> component = ReadOk(c.record);
    PCBShapeList list;
    component->CollectShapes(&list, nullptr);
    EXPECT_EQ(ShapeTexts(list), c.shapes) << c.record;
  }

  // The selected pass: nothing while nothing is selected, only the selected
  // pin, then the graphics too once the component is selected.
  std::unique_ptr<PCBComponent> u1 = ReadOk("*component RES OUTL U1 1 2 90 Component NONE\n");
  PCBShapeList none;
  u1->CollectSelectedShapes(&none, nullptr);
  EXPECT_EQ(ShapeTexts(none), std::vector<std::string>{});
  u1->FindPinByNumber("2")->SetSelected(1);
  PCBShapeList pin;
  u1->CollectSelectedShapes(&pin, nullptr);
  EXPECT_EQ(ShapeTexts(pin), std::vector<std::string>{"circle 1 2.04 0.01"});
  u1->SetSelected(1);
  PCBShapeList all;
  u1->CollectSelectedShapes(&all, nullptr);
  EXPECT_EQ(ShapeTexts(all),
            (std::vector<std::string>{"line 1.05 1.9 1.05 2.1", "circle 1 1.96 0.01", "circle 1 2.04 0.01"}));

  // A footprint hole at (0, 0.02), diameter 0.03: turned to (0.98, 2).
  PCBLayerTable* layers = design_.GetLayerTable();
  u1->GetFootprint()->Graphics().push_back(
      std::make_unique<PCBHole>(0.0, 0.02, 0.0, 0.03, 0.0, layers->GetTop(), layers->GetBottom()));
  PCBShapeList holed;
  u1->CollectShapes(&holed, nullptr);
  EXPECT_EQ(ShapeTexts(holed), (std::vector<std::string>{"line 1.05 1.9 1.05 2.1", "arc 0.98 2 0.015",
                                                          "circle 1 1.96 0.01", "circle 1 2.04 0.01"}));
}

// A pin that answers the copper questions at its placed position and logs
// each question it is asked, so that what the component hands its pins
// (the placement, and which pins are asked) shows.
class AnsweringPin : public PCBNetTerminal {
 public:
  AnsweringPin(double x, double y, const char* number, std::vector<std::string>* log, int conflicts)
      : PCBNetTerminal(x, y, 0, number, nullptr, nullptr, 0, 0.0), m_log(log), m_conflicts(conflicts) {}
  int ContainsPointOn(const PCBPoint* point, PCBLayer*, PCBItemContext* ctx) override {
    m_log->push_back(std::string("point ") + GetPinNumber());
    return At(*point, ctx) ? 1 : 0;
  }
  int SegmentTouches(const PCBPoint* points, PCBLayer*, PCBItemContext* ctx) override {
    m_log->push_back(std::string("segment ") + GetPinNumber());
    return At(points[0], ctx) || At(points[1], ctx) ? 1 : 0;
  }
  int ClosestApproach(PCBItemContext* ctx, PCBItem* other, std::vector<PCBOverlapRecord>* conflicts,
                      PCBItem* rule) override {
    const PCBPoint at = PositionIn(ctx);
    char text[64];
    std::snprintf(text, sizeof text, "approach %s %g %g", GetPinNumber(), at.x, at.y);
    m_log->push_back(text);
    for (int i = 0; i < m_conflicts; ++i) conflicts->push_back(PCBOverlapRecord{this, other, rule});
    return m_conflicts;
  }

 private:
  bool At(const PCBPoint& p, const PCBItemContext* ctx) const {
    const PCBPoint at = PositionIn(ctx);
    return std::fabs(p.x - at.x) < 1e-9 && std::fabs(p.y - at.y) < 1e-9;
  }
  std::vector<std::string>* m_log;
  int m_conflicts;
};

TEST_F(ComponentDrawing, CopperQuestionsGoToEachPinThroughThePlacement) {
  // Pins "A" at (0.5, 0) and "B" at (0, 0.25), footprint-local, after the
  // footprint's own two pins (which answer nothing). Placed by hand:
  // X = m (cos x - sin y) + 1, Y = sin x + cos y + 2.
  struct Case {
    const char* record;
    PCBPoint a, b;
  };
  const Case cases[] = {
      {"*component RES OUTL U1 1 2 90 Component NONE\n", {1.0, 2.5}, {0.75, 2.0}},
      {"*component RES OUTL U2 1 2 0 Solder NONE\n", {0.5, 2.0}, {1.0, 2.25}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    std::unique_ptr<PCBComponent> component = ReadOk(c.record);
    component->Pins()->Append(new AnsweringPin(0.5, 0.0, "A", &log, 1));
    component->Pins()->Append(new AnsweringPin(0.0, 0.25, "B", &log, 2));
    struct Ask {
      PCBPoint point;
      int answer;
      std::vector<std::string> asked;
    };
    const Ask points[] = {
        {c.a, 1, {"point A"}},  // the first pin that answers ends the question
        {c.b, 1, {"point A", "point B"}},
        {{0.5, 0.0}, 0, {"point A", "point B"}},  // the unplaced position is nowhere
    };
    for (const Ask& ask : points) {
      log.clear();
      EXPECT_EQ(component->ContainsPointOn(&ask.point, nullptr, &ctx_), ask.answer) << c.record;
      EXPECT_EQ(log, ask.asked) << c.record;
      std::vector<std::string> segments;
      for (const std::string& a : ask.asked) segments.push_back("segment" + a.substr(5));
      log.clear();
      const PCBPoint ends[2] = {{9.0, 9.0}, ask.point};
      EXPECT_EQ(component->SegmentTouches(ends, nullptr, &ctx_), ask.answer) << c.record;
      EXPECT_EQ(log, segments) << c.record;
    }
  }

  // The clearance question: every pin is asked, through the placement,
  // once the component's box meets the other's, and the answer counts the
  // pins that found a conflict (A finds one, B two, the own pins none).
  std::vector<std::string> log;
  std::unique_ptr<PCBComponent> u1 = ReadOk("*component RES OUTL U1 1 2 90 Component NONE\n");
  u1->Pins()->Append(new AnsweringPin(0.5, 0.0, "A", &log, 1));
  u1->Pins()->Append(new AnsweringPin(0.0, 0.25, "B", &log, 2));
  u1->FreeExtent();
  PCBLayerTable* layers = design_.GetLayerTable();
  // The extent spans the silk line x 1.05, y 1.9 .. 2.1 and the pins.
  PCBHole near(1.0, 2.0, 0.0, 0.1, 0.0, layers->GetTop(), layers->GetBottom());
  PCBHole far(5.0, 5.0, 0.0, 0.1, 0.0, layers->GetTop(), layers->GetBottom());
  std::vector<PCBOverlapRecord> conflicts;
  EXPECT_EQ(u1->ClosestApproach(&ctx_, &far, &conflicts, nullptr), 0);
  EXPECT_EQ(log, std::vector<std::string>{});
  EXPECT_EQ(u1->ClosestApproach(&ctx_, &near, &conflicts, nullptr), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"approach A 1 2.5", "approach B 0.75 2"}));
  EXPECT_EQ(conflicts.size(), 3u);
}

// A graphic that grows the rule-check record by its placed point and
// counts one rule error for every question, so that the binding's
// forwarding and the placement it hands on show.
class RuleGraphic : public PCBItem {
 public:
  RuleGraphic(double x, double y) : m_x(x), m_y(y) {}
  int CheckRulesIn(PCBItemContext* ctx, PCBItemExtent* record) override {
    if (record == nullptr) return 0;
    const double mirror = ctx->mirror != 0 ? -1.0 : 1.0;
    const double x = mirror * (ctx->cosine * m_x - ctx->sine * m_y) + ctx->originX;
    const double y = ctx->sine * m_x + ctx->cosine * m_y + ctx->originY;
    record->left = std::min(record->left, x);
    record->right = std::max(record->right, x);
    record->bottom = std::min(record->bottom, y);
    record->top = std::max(record->top, y);
    return 1;
  }
  int CountRuleErrors(PCBItemContext* ctx) override { return ctx->originX == 1.0 && ctx->originY == 2.0 ? 3 : 1; }

 private:
  double m_x, m_y;
};

TEST_F(ComponentDrawing, TheBindingHandsTheRuleCheckToTheGraphicsThroughThePlacement) {
  std::unique_ptr<PCBComponent> u1 = ReadOk("*component RES OUTL U1 1 2 90 Component NONE\n");
  PCBFootprintBinding* binding = u1->GetBinding();
  ASSERT_NE(binding, nullptr);
  // (0.5, 0) and (0, 0.25) turned by 90 degrees about (1, 2): (1, 2.5) and
  // (0.75, 2); the silk line answers nothing.
  binding->GetFootprint()->Graphics().push_back(std::make_unique<RuleGraphic>(0.5, 0.0));
  binding->GetFootprint()->Graphics().push_back(std::make_unique<RuleGraphic>(0.0, 0.25));
  PCBItemContext placement = u1->PlacementFor(&ctx_);
  PCBItemExtent record;
  EXPECT_EQ(binding->CheckRulesIn(&placement, &record), 2);
  EXPECT_NEAR(record.left, 0.75, 1e-9);
  EXPECT_NEAR(record.right, 1.0, 1e-9);
  EXPECT_NEAR(record.bottom, 2.0, 1e-9);
  EXPECT_NEAR(record.top, 2.5, 1e-9);
  EXPECT_EQ(binding->CountRuleErrors(&placement), 6);
  EXPECT_EQ(binding->CountRuleErrors(&ctx_), 2);  // not the component's placement
  // A binding without a footprint answers nothing.
  PCBFootprintBinding bare(res_, nullptr);
  EXPECT_EQ(bare.CheckRulesIn(&placement, &record), 0);
  EXPECT_EQ(bare.CountRuleErrors(&placement), 0);
  binding->GetFootprint()->Graphics().resize(1);
}

// The version a delete or a cut asks for: an empty stand-in when the
// component or one of its pins is selected; otherwise a linked copy with
// its own attribute list that shares the pins unless a pin's attributes
// are shared, and then holds only pins of its own, so that freeing the
// copy and then the component frees each pin once.
TEST_F(Components, TheRemovalOfASelectedComponentIsAStandInAndOfAnotherAPrivateCopy) {
  for (int selectPin : {0, 1}) {
    std::unique_ptr<PCBComponent> u1 = ReadOk("*component RES R0805 U1 1 2 0 Component NONE\n");
    if (selectPin)
      u1->FindPinByNumber("1")->SetSelected(1);
    else
      u1->SetSelected(1);
    PCBItem* out = u1.get();
    ASSERT_EQ(u1->MakeGroup(&out, 0), 0);
    ASSERT_NE(out, u1.get());
    EXPECT_EQ(dynamic_cast<PCBComponent*>(out), nullptr) << selectPin;
    delete out;
    PCBItem* in = u1.get();
    ASSERT_EQ(u1->MakeGroupIn(&ctx_, &in), 0);
    EXPECT_EQ(dynamic_cast<PCBComponent*>(in), nullptr) << selectPin;
    delete in;
  }

  std::unique_ptr<PCBComponent> u1 = ReadOk("*component RES R0805 U1 1 2 0 Component NONE\n");
  PCBItem* out = nullptr;
  ASSERT_EQ(u1->MakeGroup(&out, 0), 0);
  auto* copy = dynamic_cast<PCBComponent*>(out);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetLink(), u1.get());
  EXPECT_NE(copy->Attributes(), u1->Attributes());
  ASSERT_NE(copy->GetRefdesText(), nullptr);
  EXPECT_STREQ(copy->GetRefdesText(), "U1");
  EXPECT_EQ(copy->Pins(), u1->Pins());
  delete copy;

  // Pin 1's attributes shared with another version of it: pin 1 gets a
  // private clone, and pin 2, which needed none, a copy of its own too.
  PCBNetTerminal* pin1 = u1->FindPinByNumber("1");
  std::unique_ptr<PCBItem> other(pin1->Clone());
  ASSERT_EQ(u1->MakeGroup(&out, 0), 0);
  copy = dynamic_cast<PCBComponent*>(out);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->Pins(), u1->Pins());
  std::vector<PCBNetTerminal*> held;
  for (PCBNetTerminal* pin = u1->Pins()->First(); pin != nullptr; pin = u1->Pins()->Next()) held.push_back(pin);
  std::vector<std::string> numbers;
  for (PCBNetTerminal* pin = copy->Pins()->First(); pin != nullptr; pin = copy->Pins()->Next()) {
    EXPECT_EQ(std::find(held.begin(), held.end(), pin), held.end()) << pin->GetPinNumber();
    EXPECT_NE(pin->GetAttributes(), nullptr);
    numbers.push_back(pin->GetPinNumber());
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2"}));
  // Placed where the component's own pins are.
  EXPECT_DOUBLE_EQ(copy->FindPinByNumber("2")->PositionIn(&ctx_).x, u1->FindPinByNumber("2")->PositionIn(&ctx_).x);
  delete copy;
  other.reset();
  u1.reset();
}

}  // namespace component_test

namespace component_test {

// Four components in design order: R1 top, R2 bottom, R3 and R4 top; R1
// and R2 on R0805 (SMD pins), R3 and R4 on AX400 (P60 pins); gathered.
class GatheredComponents : public Components {
 protected:
  void SetUp() override {
    Components::SetUp();
    const char* records[] = {"*component RES R0805 R1 0 0 0 Component NONE\n",
                             "*component RES R0805 R2 1 0 0 Solder NONE\n",
                             "*component RES AX400 R3 2 0 0 Component NONE\n",
                             "*component RES AX400 R4 3 0 0 Component NONE\n"};
    int counter = 0;
    for (const char* text : records) {
      parts_.push_back(ReadOk(text).release());
      design_.AddReadItem(&counter, parts_.back());
    }
    design_.GatherItems(&gathered_);
  }
  std::vector<PCBComponent*> parts_;
  PCBItemQuery gathered_;
};

TEST_F(GatheredComponents, SplitBySideAppendsEachToItsSidesList) {
  auto names = [](PCBItemList& list) {
    std::string text;
    for (CPtrDListNode* node = list.GetHead(); node != nullptr; node = node->next)
      text += std::string(static_cast<PCBComponent*>(static_cast<PCBItem*>(node->data))->GetRefdesText()) + " ";
    return text;
  };
  // In design order, after what the lists held.
  PCBItemList top, bottom;
  bottom.AddTail(static_cast<PCBItem*>(parts_[3]));
  design_.SplitGatheredBySide(&gathered_, &top, &bottom);
  EXPECT_EQ(names(top), "R1 R3 R4 ");
  EXPECT_EQ(names(bottom), "R4 R2 ");
  EXPECT_EQ(gathered_.Cursor(PCBItemQuery::kFirstScratch).node, nullptr);
}

TEST_F(GatheredComponents, PadstacksUsedAreAddedOnceAndAMissingOneDoesNotStopTheWalk) {
  // Eight pins, two padstacks (the fixture names them without defining
  // them, so the pins are bound here): SMD first from R1, P60 from R3,
  // each once.
  PCBPadstack smdDef("SMD"), p60Def("P60");
  PCBPadstack* smd = &smdDef;
  PCBPadstack* p60 = &p60Def;
  for (PCBComponent* part : parts_)
    for (const char* pin : {"1", "2"})
      part->FindPinByNumber(pin)->SetPadstackDef(part == parts_[0] || part == parts_[1] ? smd : p60);
  struct Case {
    const char* title;
    bool dropR1Pin1;
    int answer;
  };
  for (const Case& c : {Case{"every pin has one", false, 0}, Case{"R1.1 has none", true, 10165}}) {
    if (c.dropR1Pin1) parts_[0]->FindPinByNumber("1")->SetPadstackDef(nullptr);
    CPtrDList padstacks;
    EXPECT_EQ(design_.AddGatheredPadstacks(&gathered_, &padstacks), c.answer) << c.title;
    ASSERT_EQ(padstacks.GetCount(), 2) << c.title;
    EXPECT_EQ(padstacks.GetHead()->data, smd) << c.title;
    EXPECT_EQ(padstacks.GetTail()->data, p60) << c.title;
  }
  // The component itself adds every pin's: R1 (pin 1 still without one)
  // answers 10165 and adds SMD from pin 2; R3 adds P60 for both pins.
  PCBItemList items;
  EXPECT_EQ(static_cast<PCBItem*>(parts_[0])->CollectPadstacks(&items), 10165);
  EXPECT_EQ(static_cast<PCBItem*>(parts_[2])->CollectPadstacks(&items), 0);
  ASSERT_EQ(items.GetCount(), 3);
  EXPECT_EQ(items.GetHead()->data, smd);
  EXPECT_EQ(items.GetHead()->next->data, p60);
  EXPECT_EQ(items.GetTail()->data, p60);
}

TEST_F(GatheredComponents, TakeTestpointsAnswersOneWhenAComponentChanged) {
  auto record = [](PCBComponent* part, const char* side, std::int32_t offset) {
    PCBTestPointRecord r;
    r.side = side;
    r.componentId = part->GetComponentId() + offset;
    r.pinId = part->FindPinByNumber("1")->GetId();
    return r;
  };
  struct Case {
    const char* title;
    PCBTestPointRecord record;
    int answer;
    PCBComponent* changed;  // the one flagged with a version
  };
  const Case cases[] = {
      {"a component not on the board", record(parts_[3], "Top", 1000), 0, nullptr},
      {"R3.1 to the top side", record(parts_[2], "Top", 0), 1, parts_[2]},
  };
  for (const Case& c : cases) {
    std::vector<PCBItem*> versions;
    EXPECT_EQ(design_.TakeGatheredTestpoints(&gathered_, {c.record}, &versions), c.answer) << c.title;
    ASSERT_EQ(versions.size(), c.changed != nullptr ? 1u : 0u) << c.title;
    for (PCBComponent* part : parts_) EXPECT_EQ(part->IsFlagged(), part == c.changed ? 1 : 0) << c.title;
    if (versions.empty()) continue;
    std::unique_ptr<PCBComponent> version(static_cast<PCBComponent*>(versions[0]));
    EXPECT_EQ(*version->FindPinByNumber("1")->GetFlagWord() & PCB_PAD_TESTPOINT_TOP, PCB_PAD_TESTPOINT_TOP);
    EXPECT_EQ(gathered_.Cursor(PCBItemQuery::kFirstScratch).node, nullptr);
  }
}

}  // namespace component_test
