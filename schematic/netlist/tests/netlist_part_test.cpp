// Netlist parts made from placed parts of a page: pin groups and their
// nets, attribute lookups, the schematic below a part for each run kind,
// the packaging run's fields and checks, its cross-reference lines and the
// shared pins of packages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "schematic/design/packaging.h"
#include "schematic/design/target_record.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/netlist/tests/netlist_test_support.h"

namespace {
namespace netlist_part_test {

using netlist_test_support::KeptMessages;
using netlist_test_support::PartBench;

// A quad gate: four NAND gates A to D on DIP14, supply pins shared.
const char kQuadNand[] =
    "*package 7400\n@types 4\ng NAND A,B,C,D\n@pinout\nt DIP14\ng NAND\np IN1 1,4,9,12\np IN2 2,5,10,13\n"
    "p OUT 3,6,8,11\ns VCC 14\ns GND 7\n";

struct NetlistPartTest : ::testing::Test {
  PartBench bench;
  KeptMessages kept;
  kstv::testing::TestDir dir;

  std::unique_ptr<CPackageDef> Package(const char* text) {
    dir.write("work/p.pkg", text);
    int code = 0;
    std::unique_ptr<CPackageDef> package(ReadPackageFile(dir.win("work/p.pkg").c_str(), &code));
    EXPECT_EQ(code, 0);
    return package;
  }
};

TEST_F(NetlistPartTest, PinGroupsHoldOneMemberPerSignalEachOnANetOfItsOwn) {
  CSymbol* symbol = bench.Symbol("REG", 'p', {"D[0:3]", "\\CLR\\", "A<B"});
  symbol->GetPin(1)->SetFloat('u');
  symbol->GetPin(2)->SetErc('o');
  CNetlistPart* part = bench.Record(bench.Place(symbol, {{"REFDES", "U1"}, {"BLANK", "  "}}, 40));
  ASSERT_EQ(part->pinGroups.size(), 3u);
  const CNetlistPinGroup& bus = *part->pinGroups[0];
  EXPECT_EQ(bus.busName, "D[0:3]");
  ASSERT_EQ(bus.members.size(), 4u);
  for (int m = 0; m < 4; ++m) EXPECT_EQ(bus.members[static_cast<std::size_t>(m)]->name, "D" + std::to_string(m));
  EXPECT_EQ(part->pinGroups[1]->members[0]->name, "CLRbar");
  EXPECT_EQ(part->pinGroups[1]->busName, "");  // one member: no bus name
  EXPECT_EQ(part->pinGroups[1]->floatLetter, 'u');
  EXPECT_EQ(part->pinGroups[2]->members[0]->name, "AltB");
  EXPECT_EQ(part->pinGroups[2]->ercLetter, 'o');
  // Six signals, six new nets, each keyed by the part's id and its pin.
  ASSERT_EQ(bench.nets.Size(), 6u);
  EXPECT_EQ(bench.nets.At(5)->orderKey, 40);
  EXPECT_EQ(bench.nets.At(5)->orderValue, 2);
  EXPECT_EQ(bench.nets.At(3)->pinLinks[0]->pin, bus.members[3].get());
  // A blank value is no value, but the attribute is there.
  EXPECT_EQ(part->FindAttribute("blank"), nullptr);
  EXPECT_TRUE(part->HasAttribute("BLANK"));
  EXPECT_FALSE(part->HasNonBlankAttribute("BLANK"));
  EXPECT_STREQ(part->FindAttribute("refdes"), "U1");
  EXPECT_EQ(part->SetAttribute("REFDES", "U9"), 0);
  EXPECT_EQ(part->SetAttribute("NONE", "x"), 1);
  EXPECT_EQ(part->flags, CNetlistPart::kPrimitive | CNetlistPart::kRefDesChecked);
  EXPECT_EQ(FindPartByRefDes(bench.parts, &part->path, "u9"), part);
  CHierPath other;
  other.Append("HB1");
  EXPECT_EQ(FindPartByRefDes(bench.parts, &other, "U9"), nullptr);
  const CNameValueList names = part->PinGroupNames();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].name, "D[0:3]");
  EXPECT_EQ(names[1].name, "CLRbar");
  EXPECT_EQ(names[1].value, "u");
  CNetlistPart copy;
  copy.CopyFrom(*part);
  EXPECT_TRUE(copy.pinGroups.empty());
  EXPECT_STREQ(copy.FindAttribute("REFDES"), "U9");
  EXPECT_EQ(copy.objectId, 40u);
}

TEST_F(NetlistPartTest, TheSchematicBelowAPartDependsOnTheViewAndTheRunKind) {
  CSymbol* symbol = bench.Symbol("AMP", 'p', {"IN"});
  symbol->SetImplementation("SIMVIEW", "amp.sch");
  CPartInstance* placed = bench.Place(symbol, {{"REFDES", "X1"}, {"IMPL", "SIMVIEW"}});
  // A simulation run finds the schematic through IMPL: a block.
  CNetlistPart* simulated = bench.Record(placed);
  EXPECT_EQ(simulated->flags & (CNetlistPart::kPrimitive | CNetlistPart::kFoundByImpl), CNetlistPart::kFoundByImpl);
  EXPECT_EQ(simulated->schematicName.substr(simulated->schematicName.size() - 7), "amp.sch");
  // The other runs do not look through IMPL: a primitive of the design.
  CNetlistPart* packaged = bench.Record(placed, "", nullptr, CNetlistPart::kPackagingRun);
  EXPECT_TRUE(packaged->flags & CNetlistPart::kPrimitive);
  EXPECT_EQ(packaged->schematicName, "design.sch");
  // The view the target names.
  symbol->SetImplementation("LAYOUT", "*primitive");
  struct KindCase {
    char kind;
    const char* impl;
    std::uint8_t flags;
  } kinds[] = {{'d', "", CNetlistPart::kPrimitive | CNetlistPart::kSpecialSymbol},
               {'p', "kavro", CNetlistPart::kPrimitive | CNetlistPart::kLogicPart},
               {'p', "XC4000", CNetlistPart::kPrimitive | CNetlistPart::kFpgaPart}};
  for (const KindCase& k : kinds) {
    SCOPED_TRACE(k.impl);
    CNetlistPart* part = bench.Record(bench.Place(bench.Symbol("S", k.kind, {}), {{"IMPL", k.impl}}));
    EXPECT_EQ(part->flags, k.flags);
  }
}

TEST_F(NetlistPartTest, PackagingRunsKeepTheSevenFieldsAndCheckTheParts) {
  std::unique_ptr<CPackageDef> quad = Package(kQuadNand);
  ASSERT_NE(quad, nullptr);
  CSymbol* nand = bench.Symbol("NAND", 'p', {"IN1", "IN2", "OUT"}, {{"REFDES", "U?"}});
  CPartInstance* placed =
      bench.Place(nand, {{"PART", "7400"}, {"PKGREF", "U1"}, {"GATE", "B"}, {"ipin(VCC)", "VDD"}, {"VALUE", "v"}});
  placed->SetPackage(quad.get());
  // The user gave PKGREF and GATE on the instance.
  for (const char* name : {"PKGREF", "GATE"}) {
    CAttribute* a = placed->FindAttribute(name);
    a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kUserValue);
  }
  struct ModeCase {
    int mode;
    const char* pkgref;
    const char* gate;
  } modes[] = {{0, "U1", "B"}, {1, "U1", "B"}, {2, "", ""}};
  for (const ModeCase& m : modes) {
    SCOPED_TRACE(m.mode);
    int result = -1;
    CNetlistPart* part = bench.Record(placed, "", nullptr, CNetlistPart::kPackagingRun, m.mode, &result);
    EXPECT_EQ(result, 0);
    std::vector<std::string> names, values;
    for (const CNameValue& a : part->attributes) {
      names.push_back(a.name);
      values.push_back(a.value);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"COMPONENT", "PKGREF", "GATE", "PKGTYPE", "GATETYPE", "SYMREF",
                                               "REFDES", "ipin(VCC)"}));
    // COMPONENT from PART, PKGTYPE and GATETYPE from the package's only
    // type and gate type, SYMREF from the symbol.
    EXPECT_EQ(values, (std::vector<std::string>{"7400", m.pkgref, m.gate, "DIP14", "NAND", "U?",
                                                placed->GetRefDes() ? placed->GetRefDes() : "noname", "VDD"}));
    EXPECT_STREQ(FindByName(part->addedAttributes, "PKGTYPE"), "DIP14");
    EXPECT_TRUE(part->flags & CNetlistPart::kRefDesChecked);
    for (const auto& g : part->pinGroups) EXPECT_EQ(g->floatLetter, 'n');
  }
  // A PKGREF not yet packaged is left out.
  placed->FindAttribute("PKGREF")->SetValue("U?");
  EXPECT_STREQ(bench.Record(placed, "", nullptr, CNetlistPart::kPackagingRun)->attributes[1].value.c_str(), "");
  EXPECT_TRUE(kept.texts.empty());
}

// A package reference the packager assigned and that is not shown (PKGREF
// and GATE are hidden by default) still counts as packaged in mode 0 (only
// unpackaged parts get values): otherwise every packaged part would be
// packaged afresh and renumbered. Mode 1 keeps only what the user set,
// hidden or not.
TEST_F(NetlistPartTest, AHiddenPackageReferenceCountsAsPackaged) {
  std::unique_ptr<CPackageDef> quad = Package(kQuadNand);
  ASSERT_NE(quad, nullptr);
  CSymbol* nand = bench.Symbol("NAND", 'p', {"IN1", "IN2", "OUT"}, {{"REFDES", "U?"}});
  CPartInstance* placed = bench.Place(nand, {{"PART", "7400"}, {"PKGREF", "U3"}, {"GATE", "C"}});
  placed->SetPackage(quad.get());
  struct Case {
    std::uint32_t mark;
    int mode;
    const char* pkgref;
    const char* gate;
  } cases[] = {
      {CAttribute::kAnnotated, 0, "U3", "C"}, {CAttribute::kAnnotated, 1, "", ""},
      {CAttribute::kUserValue, 0, "U3", "C"}, {CAttribute::kUserValue, 1, "U3", "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mark) + " mode " + std::to_string(c.mode));
    for (const char* name : {"PKGREF", "GATE"}) {
      CAttribute* a = placed->FindAttribute(name);
      a->SetAttrFlags((a->GetAttrFlags() & ~(CAttribute::kAnnotated | CAttribute::kUserValue)) | c.mark);
      ASSERT_EQ(a->GetShownElement(), 0) << name;
    }
    CNetlistPart* part = bench.Record(placed, "", nullptr, CNetlistPart::kPackagingRun, c.mode);
    EXPECT_EQ(part->attributes[CNetlistPart::PKGREF].value, c.pkgref);
    EXPECT_EQ(part->attributes[CNetlistPart::GATE].value, c.gate);
  }
}

// A package reference and gate of the part's own saved with the plain kind
// letter (neither entered by the user nor assigned by annotation) are the
// part's package in mode 0 as well; mode 1 keeps only what the user set,
// and a value that is the symbol's is no package of the part in any mode.
TEST_F(NetlistPartTest, APackageReferenceOfThePartsOwnCountsAsPackagedWhateverItsLetter) {
  std::unique_ptr<CPackageDef> quad = Package(kQuadNand);
  ASSERT_NE(quad, nullptr);
  CSymbol* nand = bench.Symbol("NAND", 'p', {"IN1", "IN2", "OUT"}, {{"REFDES", "U?"}});
  CPartInstance* own = bench.Place(nand, {{"PART", "7400"}, {"PKGREF", "U4"}, {"GATE", "D"}});
  own->SetPackage(quad.get());
  for (const char* name : {"PKGREF", "GATE"}) {
    const std::uint32_t flags = own->FindAttribute(name)->GetAttrFlags();
    ASSERT_EQ(flags & (CAttribute::kUserValue | CAttribute::kAnnotated | CAttribute::kSharedMask), 0u) << name;
  }
  CSymbol* fixed = bench.Symbol("NAND2", 'p', {"IN1"}, {{"REFDES", "U?"}, {"PKGREF", "U8"}, {"GATE", "A"}});
  CPartInstance* inherited = bench.Place(fixed, {{"PART", "7400"}});
  inherited->SetPackage(quad.get());
  ASSERT_STREQ(inherited->FindAttribute("PKGREF")->GetValue(), "U8");
  ASSERT_NE(inherited->FindAttribute("PKGREF")->GetAttrFlags() & CAttribute::kSharedMask, 0u);
  struct Case {
    CPartInstance* placed;
    int mode;
    const char* pkgref;
    const char* gate;
  } cases[] = {{own, 0, "U4", "D"}, {own, 1, "", ""}, {own, 2, "", ""},
               {inherited, 0, "", ""}, {inherited, 1, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.placed == own ? "own" : "inherited") + " mode " + std::to_string(c.mode));
    CNetlistPart* part = bench.Record(c.placed, "", nullptr, CNetlistPart::kPackagingRun, c.mode);
    EXPECT_EQ(part->attributes[CNetlistPart::PKGREF].value, c.pkgref);
    EXPECT_EQ(part->attributes[CNetlistPart::GATE].value, c.gate);
  }
}

TEST_F(NetlistPartTest, PackagingChecksPartNamesAndGatesGivenByPin) {
  std::unique_ptr<CPackageDef> quad = Package(kQuadNand);
  ASSERT_NE(quad, nullptr);
  CSymbol* bare = bench.Symbol("BARE", 'p', {"A"});
  int result = -1;
  bench.Record(bench.Place(bare, {{"REFDES", "Z1"}}), "", nullptr, CNetlistPart::kPackagingRun, 0, &result);
  EXPECT_EQ(result, 2428);
  bench.Record(bench.Place(bare, {{"REFDES", "Z2"}, {"SIMULATIONONLY", ""}}), "", nullptr,
               CNetlistPart::kPackagingRun, 0, &result);
  EXPECT_EQ(result, 2501);
  // pin(...) names a package pin: pin 4 lies in gate B.
  CSymbol* nand = bench.Symbol("NAND", 'p', {"IN1"});
  struct PinCase {
    const char* gate;
    int mode;
    int result;
    const char* gateAfter;
    const char* added;  // the added attribute, or null
  } cases[] = {{"", 0, 0, "B", "GATE"}, {"C", 0, 2427, "C", nullptr}, {"", 2, 0, "", "pin(IN1)"}};
  for (const PinCase& c : cases) {
    SCOPED_TRACE(c.mode);
    CPartInstance* placed = bench.Place(nand, {{"PART", "7400"}, {"pin(IN1)", "4"}, {"GATE", c.gate}});
    placed->SetPackage(quad.get());
    CAttribute* gate = placed->FindAttribute("GATE");
    gate->SetAttrFlags(gate->GetAttrFlags() | CAttribute::kUserValue);
    CNetlistPart* part = bench.Record(placed, "", nullptr, CNetlistPart::kPackagingRun, c.mode, &result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(part->attributes[CNetlistPart::GATE].value, c.gateAfter);
    if (c.added) {
      ASSERT_EQ(part->addedAttributes.size(), 2u);
      EXPECT_EQ(part->addedAttributes[1].name, c.added);
    } else {
      EXPECT_EQ(part->addedAttributes.size(), 1u);
    }
  }
  EXPECT_EQ(kept.texts, (std::vector<std::string>{
                            "No PART or COMPONENT attribute  Z1",
                            "Simulation only part will not be packaged",
                            "Gate implied by pin() attribute, and gate specified don't match",
                        }));
}

TEST_F(NetlistPartTest, CrossReferenceLinesAndSharedPins) {
  std::unique_ptr<CPackageDef> quad = Package(kQuadNand);
  ASSERT_NE(quad, nullptr);
  CSymbol* nand = bench.Symbol("NAND", 'p', {"IN1", "VCC", "GND"});
  CPartInstance* placed = bench.Place(nand, {{"PKGREF", "U1"}, {"GATE", "A"}, {"COMPONENT", "7400"}}, 5);
  placed->SetPackage(quad.get());
  for (const char* name : {"PKGREF", "GATE"}) {
    CAttribute* a = placed->FindAttribute(name);
    a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kUserValue);
  }
  CNetlistPart* part = bench.Record(placed, "", nullptr, CNetlistPart::kPackagingRun);
  part->identifier = "\"C:\\d\\top.sch\" Top;1 HB1.";
  part->page = 2;
  CNetlistPart* logic = bench.Record(bench.Place(nand, {{"IMPL", "KAVRO"}, {"COMPONENT", "PLD"}}), "", nullptr,
                                     CNetlistPart::kPackagingRun);
  ASSERT_TRUE(logic->flags & CNetlistPart::kLogicPart);

  // The key: the identifier's second word, then "page;id:".
  EXPECT_EQ(part->CrossReferenceKey(), "Top;12;5:");
  EXPECT_EQ(WriteCrossReference(bench.parts, &bench.design), 2883);  // a design without file
  dir.write("work/top.sch", "x");
  dir.write("work/top.xrf", "old contents\n");
  ASSERT_EQ(bench.design.BindFile(dir.win("work/top.sch").c_str(), "r"), 0);
  EXPECT_EQ(WriteCrossReference(bench.parts, &bench.design), 0);
  // One line for the part; the programmable-logic part has none.
  EXPECT_EQ(dir.read("work/top.xrf"), "Top;12;5:\tU1:A\t7400\tDIP14\n");

  bench.Name(part, "VCC", "VDD");
  EXPECT_EQ(part->AddSharedPins(), 0);
  const CNameValueList& added = part->addedAttributes;
  ASSERT_EQ(added.size(), 3u);  // PKGTYPE, then the two shared pins
  EXPECT_EQ(added[1].name, "shared(VCC)");
  EXPECT_EQ(added[1].value, "VDD");
  EXPECT_EQ(added[2].name, "shared(GND)");
  EXPECT_EQ(added[2].value, "???");  // a pin whose net has no name yet

  std::unique_ptr<CPackageDef> busShared = Package(
      "*package BUSSY\n@types 1\ng G A\n@pinout\nt DIP8\ng G\np IN 1\ns D[0:1] 2\n");
  ASSERT_NE(busShared, nullptr);
  CPartInstance* other = bench.Place(nand, {{"REFDES", "U7"}});
  other->SetPackage(busShared.get());
  EXPECT_EQ(bench.Record(other, "", nullptr, CNetlistPart::kPackagingRun)->AddSharedPins(), 2425);
  EXPECT_EQ(kept.texts.back(), "Shared pins cannot be bus pins!  U7");

  int x = 0, y = 0;
  EXPECT_EQ(part->FindPinPosition("nothing", &x, &y), 2499);
}

// The records the packaging pass of the next test hands over.
const CNetlistPartList* g_packagingRecords = nullptr;

int HandOverPackagingRecords(CSchematic*, const CLayoutFormatEntry&, CNetlistPartList* records, int) {
  for (const auto& part : *g_packagingRecords) {
    records->push_back(std::make_unique<CNetlistPart>());
    records->back()->CopyFrom(*part);
  }
  return 0;
}

// The packaging run's records of placed parts are the records the packager
// numbers: its seven entries, the package type the run added and the
// shared pins' nets decide the packages. By the numbering rules: the first
// quad NAND gets U1 gate A, the second (same supply nets) the free gate B
// of U1, the third (VCC on another net) a new package U2 gate A; each
// writes the package type the run chose from the package.
TEST_F(NetlistPartTest, PackagingRunRecordsAreNumberedByThePackager) {
  std::unique_ptr<CPackageDef> quad = Package(kQuadNand);
  ASSERT_NE(quad, nullptr);
  CSymbol* nand = bench.Symbol("NAND", 'p', {"IN1", "VCC", "GND"}, {{"REFDES", "U?"}});
  const char* supplies[] = {"VDD", "VDD", "V5"};
  for (const char* supply : supplies) {
    CPartInstance* placed = bench.Place(nand, {{"COMPONENT", "7400"}});
    placed->SetPackage(quad.get());
    int result = -1;
    CNetlistPart* part = bench.Record(placed, "", nullptr, CNetlistPart::kPackagingRun, 0, &result);
    ASSERT_EQ(result, 0);
    bench.Name(part, "VCC", supply);
    bench.Name(part, "GND", "0");
    ASSERT_EQ(part->AddSharedPins(), 0);
  }
  g_packagingRecords = &bench.parts;
  const PackagingPass previous = SetPackagingPass(HandOverPackagingRecords);
  const CLayoutFormatEntry format{"PCB"};
  EXPECT_EQ(bench.design.PackageAndAssign(0, &format), 0);
  SetPackagingPass(previous);
  std::vector<std::string> written;
  for (CPtrDListNode* n = bench.design.targets->GetHead(); n; n = n->next) {
    const auto* t = static_cast<CTarget*>(n->data);
    written.push_back(std::string(t->path) + " " + t->name + "=" + t->value);
  }
  EXPECT_EQ(written, (std::vector<std::string>{"1;1: PKGREF=U1", "1;1: GATE=A", "1;1: PKGTYPE=DIP14",
                                               "1;2: PKGREF=U1", "1;2: GATE=B", "1;2: PKGTYPE=DIP14",
                                               "1;3: PKGREF=U2", "1;3: GATE=A", "1;3: PKGTYPE=DIP14"}));
  EXPECT_TRUE(kept.texts.empty());
}

}  // namespace netlist_part_test
}  // namespace
