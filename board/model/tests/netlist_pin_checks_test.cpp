// The netlist read again for the pins it connects: which components use a
// footprint, which pins they use, the footprint made up when a netlist pin
// is missing, and the two mapping files a translated netlist keeps.
// Expected names and pin lists are worked by hand from each netlist.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/model/component.h"
#include "board/model/document_link.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/layer_table.h"
#include "board/model/netlist_loading.h"
#include "board/model/pads_translation.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/changeorders/eco_item.h"

namespace netlist_pin_checks_test {

using Names = std::vector<std::string>;

// The SO8 board of these tests: U1 and U2 on SO8 of package IC, R1 on
// AXIAL of RES; U2's net gives it a ninth pin.
constexpr char kNetlist[] =
    "*Trazelon Netlist Version 8.0: Format 1.0\n"
    "*component IC SO8 U1\n"
    "*component IC SO8 U2\n"
    "*component RES AXIAL R1\n"
    "*component DIP NONE U3\n"
    "*component CAP NONE C1\n"
    "*component IC SO8 U4\n"
    "*net A\n"
    "+ U1.1 U2.9 R1.1\n"
    "+ U2.1 U3.4\n"
    "*net B\n"
    "+ U1.2 C1.1 U3.4 R1.2\n"
    "*End\n";

class NetlistPinChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    Fresh();
    ctx_.canvas = &seams_.canvas;
    ctx_.units = &seams_.units;
    kstv::testdriver::ClearMessageBoxLog();
  }
  void TearDown() override { g_libPath.Set(""); }
  // An empty design in place of the one before.
  void Fresh() {
    design_ = std::make_unique<PCBDesign>();
    ctx_.design = design_.get();
    ctx_.layers = design_->GetLayerTable();
    counter_ = 0;
  }

  PCBFootprint* Footprint(const char* name, int count, int synthesized = 0) {
    auto footprint = std::make_unique<PCBFootprint>(name);
    const std::int32_t pad = design_->PadstackIdByName("P60");
    for (int i = 1; i <= count; ++i)
      footprint->Pins()->AddTail(new PCBPin(0.1 * i, 0.0, std::to_string(i).c_str(), pad, PCB_PIN_THRU, 0.0));
    footprint->synthesized = synthesized;
    return design_->AdoptFootprint(std::move(footprint));
  }
  CPackageDef* Package(const char* name, const std::vector<const char*>& footprints) {
    auto package = std::make_unique<CPackageDef>(name, nullptr, nullptr);
    for (const char* footprint : footprints) EXPECT_EQ(package->AddPkgType(footprint), 0);
    return design_->AdoptPackage(std::move(package));
  }
  PCBComponent* Place(CPackageDef* package, PCBFootprint* footprint, const char* refdes) {
    PCBBindingList& bindings = design_->GetComponentSources().bindings;
    PCBFootprintBinding* binding = FindBinding(bindings, package, footprint);
    if (binding == nullptr) {
      binding = new PCBFootprintBinding(package, footprint);
      bindings.push_back(binding);
    }
    auto* component = new PCBComponent(0.0, 0.0, binding, refdes, design_->GetLayerTable()->GetTop(), &ctx_);
    design_->AddReadItem(&counter_, component);
    return component;
  }
  // The netlist file, opened and left at its second line.
  std::unique_ptr<CManagedFile> Open(const std::string& text) {
    dir_.write("work/in.nlf", text);
    auto file = std::make_unique<CManagedFile>(CPathName(dir_.win("work/in.nlf").c_str()), "rb");
    char line[256];
    file->ReadLine(line, sizeof line);
    return file;
  }
  static long Position(CManagedFile* file) {
    long at = -1;
    file->Tell(&at);
    return at;
  }
  Names FootprintNames() {
    Names names;
    for (CPtrDListNode* n = design_->GetFootprints().GetHead(); n != nullptr; n = n->next)
      names.emplace_back(static_cast<PCBFootprint*>(n->data)->GetFootprintName());
    return names;
  }

  kstv::testing::TestDir dir_;
  BoardSeams seams_;
  KeptBoardReports reports_;
  std::unique_ptr<PCBDesign> design_;
  PCBItemContext ctx_;
  int counter_ = 0;
};

TEST_F(NetlistPinChecks, TheConnectionLinesGiveEachComponentsPinsOnce) {
  auto file = Open(kNetlist);
  const long before = Position(file.get());
  struct Case {
    Names refdes;
    Names pins;
  };
  const Case cases[] = {
      {{"U2"}, {"9", "1"}},
      {{"U3"}, {"4"}},  // named twice
      {{"U1", "R1"}, {"1", "2"}},
      {{"u1"}, {"minimumPin"}},  // reference designators compare with case
      {{"U4"}, {"minimumPin"}},  // no connection line names it
      {{}, {"minimumPin"}},
  };
  for (const Case& c : cases) {
    Names pins;
    EXPECT_TRUE(CollectNetlistPins(file.get(), c.refdes, &pins));
    EXPECT_EQ(pins, c.pins) << (c.refdes.empty() ? "" : c.refdes[0]);
    EXPECT_EQ(Position(file.get()), before);
  }
}

TEST_F(NetlistPinChecks, ComponentsWithoutAFootprintCountByTheirPackage) {
  PCBFootprint* so8 = Footprint("SO8", 8);
  Footprint("DIP8", 8);
  Package("CAP", {"DIP8,CAPX", "SO8"});
  auto file = Open(kNetlist);
  struct Case {
    const char* footprint;
    bool check;
    Names refdes;
    Names pins;
  };
  const Case cases[] = {
      {"SO8", false, {"U1", "U2", "U4"}, {"1", "9", "2"}},
      // U3 says NONE and its package is DIP (without case); CAP lists DIP8 first.
      {"dip", false, {"U3"}, {"4"}},
      {"DIP8", false, {"C1"}, {"1"}},
      {"so8", false, {}, {"minimumPin"}},  // the footprint field compares with case
      // With the check only U2 is left: SO8 has no pin 9. U4 has no pin at
      // all, so "minimumPin" is not SO8's either.
      {"SO8", true, {"U2", "U4"}, {"9", "1"}},
  };
  for (const Case& c : cases) {
    Names refdes;
    Names pins;
    EXPECT_TRUE(design_->CollectNetlistComponents(file.get(), c.footprint, &pins, &refdes, c.check)) << c.footprint;
    EXPECT_EQ(refdes, c.refdes) << c.footprint;
    EXPECT_EQ(pins, c.pins) << c.footprint;
  }
  // A check needs the design's footprint.
  Names pins;
  EXPECT_FALSE(design_->CollectNetlistComponents(file.get(), "NOSUCH", &pins, nullptr, true));
  EXPECT_TRUE(design_->NetlistPinsOfName(file.get(), "IC", &pins));
  EXPECT_EQ(pins, (Names{"1", "9", "2"}));
  (void)so8;
}

// A line too long to be read whole is reported and passed over; the rest
// of the file still counts.
TEST_F(NetlistPinChecks, ALineTooLongForTheScanIsReportedNotCut) {
  const std::string longLine = "+ U2.7 " + std::string(1100, 'x') + " U2.8\n";
  auto file = Open(std::string("*Trazelon Netlist Version 8.0: Format 1.0\n*net A\n") + longLine + "+ U2.1\n*End\n");
  reports_.client.texts.clear();
  Names pins;
  EXPECT_TRUE(CollectNetlistPins(file.get(), {"U2"}, &pins));
  EXPECT_EQ(pins, Names{"1"});
  ASSERT_EQ(reports_.client.texts.size(), 1u);
  EXPECT_NE(reports_.client.texts[0].find("Error during file readin"), std::string::npos);
}

TEST_F(NetlistPinChecks, AMissingPinMakesUpANamedFootprintForEveryUser) {
  struct Case {
    const char* label;
    bool takenFirst;       // the board already has SO8_pin_numbers_different_0
    bool secondFootprint;  // IC also lists DIP8, a footprint of the board
    const char* made;
    const char* package;  // the package the made footprint is bound with
  };
  const Case cases[] = {
      {"first", false, false, "SO8_pin_numbers_different_0", "IC"},
      {"taken", true, false, "SO8_pin_numbers_different_1", "IC"},
      {"own package", false, true, "SO8_pin_numbers_different_0", "IC_FP_pin_numbers_different_0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    PCBFootprint* so8 = Footprint("SO8", 8);
    if (c.takenFirst) Footprint("SO8_pin_numbers_different_0", 1, 1);
    if (c.secondFootprint) Footprint("DIP8", 8);
    CPackageDef* ic = Package("IC", c.secondFootprint ? std::vector<const char*>{"SO8", "DIP8"}
                                                      : std::vector<const char*>{"SO8"});
    PCBComponent* u1 = Place(ic, so8, "U1");
    PCBComponent* u2 = Place(ic, so8, "U2");
    auto file = Open(kNetlist);
    const long before = Position(file.get());
    reports_.client.texts.clear();

    EXPECT_EQ(design_->FixPinNumberMismatch(&ctx_, "U2", file.get()), 10269);
    EXPECT_EQ(Position(file.get()), before);
    PCBFootprint* made = design_->FindBoardFootprint(c.made);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->synthesized, 1);
    EXPECT_EQ(design_->FindBoardFootprint("SO8"), nullptr);
    // U1, U2 and U4 use SO8 in the netlist: pins 1, 9 and 2.
    EXPECT_EQ(made->PinIndex("1"), 1);
    EXPECT_EQ(made->PinIndex("9"), 2);
    EXPECT_EQ(made->PinIndex("2"), 3);
    EXPECT_EQ(made->Pins()->GetCount(), 3);
    for (PCBComponent* u : {u1, u2}) {
      EXPECT_EQ(u->GetFootprint(), made);
      EXPECT_STREQ(u->GetPackage()->GetName(), c.package);
      EXPECT_NE(u->GetPackage()->FindPkgType(c.made), nullptr);
      EXPECT_EQ(u->Pins()->Count(), 3);
    }
    EXPECT_EQ(u1->GetBinding(), u2->GetBinding());
    EXPECT_EQ(design_->GetComponentSources().bindings.size(), 1u);
    ASSERT_EQ(reports_.client.texts.size(), 1u);
    EXPECT_NE(reports_.client.texts[0].find("Available footprint, SO8, has different pin numbers"),
              std::string::npos);
  }

  // A made-up footprint is not made up again, and an unknown component is
  // reported: the board stays as it is.
  auto file = Open(kNetlist);
  const Names before = FootprintNames();
  reports_.client.texts.clear();
  EXPECT_EQ(design_->FixPinNumberMismatch(&ctx_, "U1", file.get()), 10196);
  EXPECT_EQ(design_->FixPinNumberMismatch(&ctx_, "U9", file.get()), 10184);
  EXPECT_EQ(FootprintNames(), before);
  ASSERT_EQ(reports_.client.texts.size(), 2u);
  EXPECT_EQ(reports_.client.texts[0].rfind("Internal error synthesizing footprint:  SO8_pin_numbers_different_0", 0), 0u);
  EXPECT_EQ(reports_.client.texts[1].rfind("Cannot identify package:  U9", 0), 0u);
}

// The board's SO8N was SO8 when the netlist was made: the footprint
// changes the backward-annotation log keeps give the name back, newest
// first, so the made-up footprint takes the pins of the netlist's SO8
// components (1, 9 and 2). With an empty log the name stays.
TEST_F(NetlistPinChecks, TheNetlistKnowsARenamedFootprintByItsOldName) {
  EXPECT_EQ(design_->NetlistFootprintName("SO8N"), "SO8N");
  EXPECT_EQ(design_->NetlistFootprintName(nullptr), "");
  PCBFootprint* so8n = Footprint("SO8N", 8);
  PCBComponent* u2 = Place(Package("IC", {"SO8N"}), so8n, "U2");
  // U2 went from SO8 to SO8W, then to SO8N: both changes logged on it, the
  // first one's new footprint set to what it was then (the log takes the
  // component's footprint of the moment).
  BackwardEcoLog* log = design_->GetBackAnnotationLog();
  log->Begin(design_.get());
  log->LogFootprintChange(u2, "SO8");
  log->LogFootprintChange(u2, "SO8W");
  log->End(0);
  ASSERT_NE(log->First(), nullptr);
  ASSERT_STREQ(log->First()->GetItem()->GetFootprint(), "SO8N");
  log->First()->GetItem()->SetFootprint("SO8W");
  EXPECT_EQ(design_->NetlistFootprintName("SO8N"), "SO8");
  EXPECT_EQ(design_->NetlistFootprintName("DIP8"), "DIP8");

  auto file = Open(kNetlist);
  EXPECT_EQ(design_->FixPinNumberMismatch(&ctx_, "U2", file.get()), 10269);
  PCBFootprint* made = design_->FindBoardFootprint("SO8N_pin_numbers_different_0");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(u2->GetFootprint(), made);
  EXPECT_EQ(made->Pins()->GetCount(), 3);
  EXPECT_EQ(made->PinIndex("9"), 2);
  log->Clear();
}

// Through the netlist load: U2's pin 9 is not SO8's, so before the first
// net both SO8 users get the made-up footprint, and both nets find their
// pins.
TEST_F(NetlistPinChecks, TheNetlistLoadMakesUpTheFootprintBeforeItsNets) {
  Footprint("SO8", 8);
  Package("IC", {"SO8"});
  dir_.write("work/load.nlf",
             "*Trazelon Netlist Version 8.0: Format 1.0\n"
             "*component IC SO8 U1\n"
             "*component IC SO8 U2\n"
             "*net A\n"
             "+ U1.1 U2.9\n"
             "*net B\n"
             "+ U1.2 U2.1\n"
             "*End\n");
  reports_.client.texts.clear();
  {
    CManagedFile in(CPathName(dir_.win("work/load.nlf").c_str()), "rb");
    // The made-up footprint is the load's answer; the nets are still read.
    EXPECT_EQ(design_->ReadNetlist(&ctx_, &in), 10269);
  }
  EXPECT_EQ(FootprintNames(), Names{"SO8_pin_numbers_different_0"});
  std::vector<PCBComponent*> components = design_->ComponentSnapshot();
  ASSERT_EQ(components.size(), 2u);
  for (PCBComponent* u : components) {
    EXPECT_STREQ(u->GetFootprint()->GetFootprintName(), "SO8_pin_numbers_different_0");
    // U1 and U2 use pins 1, 9 and 2 in the netlist.
    EXPECT_EQ(u->Pins()->Count(), 3);
  }
  PCBItemList nets;
  design_->CollectNets(&nets);
  EXPECT_EQ(nets.GetCount(), 2);
  bool told = false;
  for (const std::string& text : reports_.client.texts)
    told = told || text.rfind("No pin match found in package def for  U2", 0) == 0;
  EXPECT_TRUE(told);
}

// A netlist that cannot be read again changes nothing.
TEST_F(NetlistPinChecks, ANetlistThatCannotBePositionedLeavesTheBoardUnchanged) {
  PCBFootprint* so8 = Footprint("SO8", 8);
  CPackageDef* ic = Package("IC", {"SO8"});
  PCBComponent* u1 = Place(ic, so8, "U1");
  CManagedFile missing(CPathName(dir_.win("work/none.nlf").c_str()), "rb");
  CManagedFile* file = &missing;
  Names pins;
  EXPECT_FALSE(CollectNetlistPins(file, {"U1"}, &pins));
  EXPECT_TRUE(pins.empty());
  EXPECT_FALSE(design_->CollectNetlistComponents(file, "SO8", &pins, nullptr, false));
  EXPECT_EQ(design_->FixPinNumberMismatch(&ctx_, "U1", file), 10269);
  EXPECT_EQ(FootprintNames(), Names{"SO8"});
  EXPECT_EQ(u1->GetFootprint(), so8);
}

// SO8's pin-out has pins 1 to 8, S0's (the made-up footprint's) 1, 2 and 9.
TEST_F(NetlistPinChecks, AReplacementJoinsThePinoutOfItsPinsAndTheMadeUpNameLeaves) {
  struct Case {
    const char* label;
    const char* name;
    int pins;
    bool ninth;  // pins 1, 2 and 9 instead of 1 .. pins
    std::vector<std::string> pinouts;  // the package's pin-out names afterwards
  };
  const Case cases[] = {
      {"pins of the made-up one", "SO9", 0, true, {"SO8", "SO9"}},
      {"pins of another", "so8", 8, false, {"SO8", "S0"}},
      {"pins of none", "DIP3", 3, false, {"SO8", "S0", "DIP3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    auto package = std::make_unique<CPackageDef>("IC", nullptr, nullptr);
    std::unique_ptr<PCBFootprint> so8 = std::make_unique<PCBFootprint>("SO8");
    std::unique_ptr<PCBFootprint> s0 = std::make_unique<PCBFootprint>("S0");
    std::unique_ptr<PCBFootprint> replacement = std::make_unique<PCBFootprint>(c.name);
    const std::int32_t pad = design_->PadstackIdByName("P60");
    for (int i = 1; i <= 8; ++i)
      so8->Pins()->AddTail(new PCBPin(0.1 * i, 0.0, std::to_string(i).c_str(), pad, PCB_PIN_THRU, 0.0));
    for (const char* pin : {"1", "9", "2"}) {
      s0->Pins()->AddTail(new PCBPin(0.0, 0.0, pin, pad, PCB_PIN_THRU, 0.0));
      if (c.ninth) replacement->Pins()->AddTail(new PCBPin(0.0, 0.0, pin, pad, PCB_PIN_THRU, 0.0));
    }
    for (int i = 1; i <= c.pins; ++i)
      replacement->Pins()->AddTail(new PCBPin(0.1 * i, 0.0, std::to_string(i).c_str(), pad, PCB_PIN_THRU, 0.0));
    ASSERT_NE(so8->MakePackageType(package.get()), nullptr);
    ASSERT_NE(s0->MakePackageType(package.get()), nullptr);
    design_->AddFootprintToPackage(package.get(), "S0", replacement.get());
    Names pinouts;
    for (const auto& type : package->pkgTypes) pinouts.push_back(type->name);
    EXPECT_EQ(pinouts, c.pinouts);
  }
}

// Answers the map question as told and counts the questions.
class MapQuestion : public PCBDocumentLink {
 public:
  explicit MapQuestion(int answer) : m_answer(answer) {}
  int AskOkCancel(const char* text, const char* caption) override {
    asked.emplace_back(std::string(caption) + ": " + text);
    return m_answer;
  }
  Names asked;

 private:
  int m_answer;
};

TEST_F(NetlistPinChecks, AMappingFileGetsANewNameOnlyAfterOk) {
  const std::string mapped = "AXIAL   R0805\nSO*   SOIC8\n";
  struct Case {
    const char* label;
    bool inLibPath;
    bool part;  // pads.ymp, else pads.ypk
    const char* name;
    int answer;
    bool asked;
    std::string after;  // the file afterwards
  };
  const Case cases[] = {
      {"not in LIBPATH", false, true, "RES", MSGBOX_OK, false, mapped},
      {"mapped", true, false, "AXIAL", MSGBOX_OK, false, mapped},
      {"mapped by a pattern", true, true, "SO14", MSGBOX_OK, false, mapped},
      {"cancelled", true, true, "RES", MSGBOX_CANCEL, true, mapped},
      {"part type", true, true, "RES", MSGBOX_OK, true, mapped + "RES RES AX400\n"},
      {"footprint", true, false, "DIP", MSGBOX_OK, true, mapped + "DIP   AX400\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const char* file = c.part ? "pads.ymp" : "pads.ypk";
    dir_.write(std::string("other/") + file, mapped);
    dir_.write(std::string("lib/") + file, mapped);
    dir_.write("empty/keep.txt", "");
    g_libPath.Set((dir_.win("empty") + ";" + (c.inLibPath ? dir_.win("lib") : std::string())).c_str());
    MapQuestion question(c.answer);
    const int code = c.part ? UpdatePadsPartMap(c.name, "AX400", &question)
                            : UpdatePadsFootprintMap(c.name, "AX400", &question);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(question.asked.size(), c.asked ? 1u : 0u);
    if (c.asked)
      EXPECT_EQ(question.asked[0], std::string("Kestrava: Do you want to update ") + file + " file?");
    EXPECT_EQ(dir_.read(std::string("lib/") + file), c.after);
    EXPECT_EQ(dir_.read(std::string("other/") + file), mapped);
  }
}

}  // namespace netlist_pin_checks_test
