// Placed parts and ports: the designator composed from IMPL, PKGREF and
// GATE; package pin numbers with SWAP and PIN() overrides; the junction ends
// and records; the optimizer parameter rows; the port's name and label
// checks. Expected texts are worked out by hand from the record formats.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/analysis/opt_params.h"
#include "schematic/design/annotation_context.h"
#include "schematic/design/target_record.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/name_counters.h"
#include "schematic/libfiles/package_classes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/tests/package_test_support.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/part_pin.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/objects/tests/object_record_fuzz.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/tests/instance_test_support.h"
#include "schematic/sheets/wire.h"

namespace {
namespace part_instance_test {

using kstv::testing::TestDir;

using instance_test_support::Own;
using instance_test_support::ReadEmptyRecord;
using instance_test_support::Value;

struct PartFixture : ::testing::Test {
  PartFixture() {
    symbol.reset(MakeTestSymbol("LOGIC", 'p', {{"REFDES", "U?"}, {"PART", "LOGIC"}}));
    AddTestPin(symbol.get(), "A", 0, 0);
    AddTestPin(symbol.get(), "B", 0, 10);
    AddTestPin(symbol.get(), "CLK", 0, 20);
    AddTestPin(symbol.get(), "VCC", 20, 0, 'i', 1);
    AddTestPin(symbol.get(), "D[0-3]", 40, 0, 'b');
  }
  std::unique_ptr<CPartInstance> NewPart(unsigned long id = 12) {
    auto p = std::make_unique<CPartInstance>("LOGIC", symbol.get(), "h", 0, 0, id, nullptr);
    EXPECT_EQ(ReadEmptyRecord(p.get(), "part"), 0);
    return p;
  }
  std::string Text(const std::function<int(CManagedFile*)>& write, int* code) {
    TestDir t;
    {
      CManagedFile out(CPathName(t.win("out.txt").c_str()), "wb");
      *code = write(&out);
    }
    return t.exists("out.txt") ? t.read("out.txt") : std::string();
  }
  std::unique_ptr<CSymbol> symbol;
};

// REFDES = [IMPL_]PKGREF GATE; an IMPL naming the logic vendor's parts is
// left out.
TEST_F(PartFixture, DesignatorIsComposedFromImplPackageReferenceAndGate) {
  struct Case {
    const char* pkgref;
    const char* gate;  // null: no GATE
    const char* impl;  // null: no IMPL
    const char* refdes;
  } cases[] = {
      {"U5", "B", nullptr, "U5B"},   {"U5", "B", "CPU", "CPU_U5B"}, {"U5", "B", "XC4000", "U5B"},
      {"U5", "B", "xblox", "U5B"},   {"U5", nullptr, nullptr, "U5"}, {"U5", "", "", "U5"},
      {"R12", "A", "XILINX", "R12A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pkgref) + "/" + (c.gate ? c.gate : "-") + "/" + (c.impl ? c.impl : "-"));
    auto part = NewPart();
    if (c.impl) part->AddAttribute(Own(CAttribute::WK_IMPL, c.impl));
    if (c.gate) part->AddAttribute(Own(CAttribute::WK_GATE, c.gate));
    part->AddAttribute(Own(CAttribute::WK_PKGREF, c.pkgref));
    EXPECT_STREQ(Value(*part, CAttribute::WK_REFDES), c.refdes);
  }
}

TEST_F(PartFixture, DesignatorStateFollowsItsSourcesAndAnEqualOneIsLeftAlone) {
  auto part = NewPart();
  part->AddAttribute(Own(CAttribute::WK_PKGREF, "U5", CAttribute::kUserValue));
  CAttribute* refdes = FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0);
  ASSERT_NE(refdes, nullptr);
  EXPECT_STREQ(refdes->GetValue(), "U5");
  EXPECT_EQ(refdes->GetAttrFlags() & (CAttribute::kUserValue | CAttribute::kAnnotated), CAttribute::kUserValue);
  EXPECT_EQ(refdes->GetAttrFlags() & CAttribute::kSharedMask, 0u) << "the symbol's REFDES is not changed";
  EXPECT_STREQ(GetAttrValueById(symbol->GetAttributes(), CAttribute::WK_REFDES), "U?");
  part->ComposeRefDes(0);
  EXPECT_EQ(FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0), refdes) << "unchanged text, same object";
  part->SetPackageReference("U9");
  refdes = FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0);
  EXPECT_STREQ(refdes->GetValue(), "U9");
  EXPECT_EQ(refdes->GetAttrFlags() & (CAttribute::kUserValue | CAttribute::kAnnotated), CAttribute::kAnnotated);
  part->SetGate("C");
  EXPECT_STREQ(Value(*part, CAttribute::WK_REFDES), "U9C");
}

TEST_F(PartFixture, RefDesCannotBeRemovedAndPackageReferencesHoldNoBlanks) {
  auto part = NewPart();
  part->AddAttribute(Own(CAttribute::WK_PKGREF, "U5"));
  CAttribute* refdes = FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0);
  EXPECT_EQ(part->RemoveAttribute(refdes), 1);
  EXPECT_EQ(FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0), refdes);
  std::unique_ptr<CAttribute> blank(Own(CAttribute::WK_PKGREF, "U 5"));
  std::unique_ptr<CAttribute> tab(Own(CAttribute::WK_PKGREF, "U\t5"));
  std::unique_ptr<CAttribute> good(Own(CAttribute::WK_PKGREF, "U5"));
  std::unique_ptr<CAttribute> other(new CAttribute("NOTE", "a b"));
  EXPECT_EQ(part->ValidateAttribute(blank.get()), 2921);
  EXPECT_EQ(part->ValidateAttribute(tab.get()), 2921);
  EXPECT_EQ(part->ValidateAttribute(good.get()), 0);
  EXPECT_EQ(part->ValidateAttribute(other.get()), 0);
}

// Package LOGIC, one gate type with gates A and B; in DIP8 pins A, B, CLK
// of gate A are 1, 2, 3 and of gate B 5, 6, 7.
struct PackagedPart : PartFixture {
  PackagedPart() {
    int code = -1;
    package = package_test_support::ReadPackageText(
        dir, "*package LOGIC\n@types 1\ng G A,B\n@pinout\nt DIP8\ng G\np A 1,5\np B 2,6\np CLK 3,7\n", &code,
        "LOGIC");
    EXPECT_EQ(code, 0);
    char message[100] = "";
    EXPECT_EQ(package->MapPins(message, sizeof message), 0) << message;
  }
  std::unique_ptr<CPartInstance> Packaged(const char* gate = "A") {
    auto part = NewPart();
    part->SetPackage(package.get());
    part->AddAttribute(Own(CAttribute::WK_PKGTYPE, "DIP8"));
    part->AddAttribute(Own(CAttribute::WK_PKGREF, "U5"));
    part->SetGate(gate);
    return part;
  }
  static std::vector<std::string> Numbers(CPartInstance& part) {
    std::vector<std::string> out;
    for (int i = 0; i < 3; ++i) out.push_back(part.GetPinNumber(i) ? part.GetPinNumber(i) : "(null)");
    return out;
  }
  TestDir dir;
  std::unique_ptr<CPackageDef> package;
};

TEST_F(PackagedPart, PinNumbersComeFromThePackageGate) {
  auto a = Packaged("A");
  EXPECT_EQ(Numbers(*a), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_STREQ(Value(*a, CAttribute::WK_REFDES), "U5A");
  auto b = Packaged("B");
  EXPECT_EQ(Numbers(*b), (std::vector<std::string>{"5", "6", "7"}));
  EXPECT_EQ(b->UsesPinNumber("6"), 1);
  EXPECT_EQ(b->UsesPinNumber("1"), 0);
  CSchObject* far = reinterpret_cast<CSchObject*>(1);
  EXPECT_EQ(b->FindPinConnection("6", &far), 0);
  EXPECT_EQ(far, nullptr) << "pin 6 exists but nothing is connected";
  EXPECT_EQ(b->FindPinConnection("4", &far), 2909);
}

// SWAP: the first name ends at the first blank or comma, one separator is
// passed, blanks are skipped, the second name ends at a blank, comma or the
// end.
TEST_F(PackagedPart, SwapExchangesTheNumbersOfTwoNamedPins) {
  struct Case {
    const char* swap;
    std::vector<std::string> numbers;
  } cases[] = {
      {"A, B", {"2", "1", "3"}}, {"A B", {"2", "1", "3"}},   {"  CLK,A", {"3", "2", "1"}},
      {"A ,B", {"1", "2", "3"}}, {"A,Q", {"1", "2", "3"}},   {"A", {"1", "2", "3"}},
      {"A,", {"1", "2", "3"}},   {"a, b", {"2", "1", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.swap);
    auto part = Packaged();
    part->AddAttribute(Own(CAttribute::WK_SWAP, c.swap));
    EXPECT_EQ(Numbers(*part), c.numbers);
  }
}

TEST_F(PackagedPart, PinAttributeGivesTheNumberAndIsHidden) {
  auto part = Packaged();
  CAttribute* pin = new CAttribute("PIN(CLK)", "7");
  Append(part->GetAttributes(), pin);
  CAttribute* stray = new CAttribute("PIN(NONE)", "9");
  Append(part->GetAttributes(), stray);
  part->UpdatePinNumbers(0);
  EXPECT_EQ(Numbers(*part), (std::vector<std::string>{"1", "2", "7"}));
  for (CAttribute* a : {pin, stray}) {
    int shown = -1, element = -1, size = 0;
    char o, h, v;
    a->GetDisplayProps(&shown, &element, &o, &h, &v, &size);
    EXPECT_EQ(shown, 0) << a->GetName();
    EXPECT_EQ(element, 0) << a->GetName();
  }
}

TEST_F(PackagedPart, AttributeChoicesComeFromThePackage) {
  auto part = Packaged();
  std::vector<std::string> choices;
  EXPECT_EQ(part->GetAttributeChoices("GATE", &choices), 2);
  EXPECT_EQ(choices, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(part->GetAttributeChoices("pkgtype", &choices), 1);
  EXPECT_EQ(choices, (std::vector<std::string>{"DIP8"}));
  EXPECT_EQ(part->GetAttributeChoices("PART", &choices), 0);
  part->SetPackage(nullptr);
  EXPECT_EQ(part->GetAttributeChoices("GATE", &choices), 0);
}

TEST_F(PackagedPart, CloneKeepsPackageLinkAndPinNumbers) {
  auto part = Packaged("B");
  std::unique_ptr<CSchObject> copy(part->Clone());
  auto* c = static_cast<CPartInstance*>(copy.get());
  EXPECT_EQ(c->GetPackage(), package.get());
  EXPECT_EQ(Numbers(*c), (std::vector<std::string>{"5", "6", "7"}));
  EXPECT_STREQ(Value(*c, CAttribute::WK_REFDES), "U5B");
}

// AssignPackage through a design's package library list: the package of the
// PART value, its default type (or the fixed one), its first gate, the pin
// numbers and a program-assigned designator.
TEST_F(PartFixture, AssignPackageTakesTypeFirstGateAndNumbers) {
  TestDir t;
  const std::string body =
      "*package LOGIC\n@types 1\ng G A,B\n@pinout\nt DIP8\ng G\np A 1,5\np B 2,6\np CLK 3,7\n"
      "t SO8\ng G\np A 11,15\np B 12,16\np CLK 13,17\n";
  t.write("work/parts.plb", "*version 8.0 0\n@index\nsymloc LOGIC 0 " + std::to_string(body.size()) + "\n" + body);
  {
    CPackageLibraryList libraries;
    ASSERT_EQ(libraries.Add(t.win("work/parts.plb").c_str(), 0), 0);
    auto part = NewPart();
    // VCC and D[0-3] are no pins of the package: their numbers are empty
    // and the lookup's code 1044 comes back.
    ASSERT_EQ(part->AssignPackage(&libraries), 1044);
    ASSERT_NE(part->GetPackage(), nullptr);
    EXPECT_STREQ(part->GetPinNumber(3), "");
    EXPECT_STREQ(Value(*part, CAttribute::WK_PKGTYPE), "DIP8");
    EXPECT_STREQ(Value(*part, CAttribute::WK_GATE), "A");
    EXPECT_STREQ(part->GetPinNumber(2), "3");
    EXPECT_STREQ(Value(*part, CAttribute::WK_REFDES), "U?A");
    CAttribute* refdes = FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0);
    EXPECT_EQ(refdes->GetAttrFlags() & (CAttribute::kUserValue | CAttribute::kAnnotated), CAttribute::kAnnotated);

    auto fixed = NewPart();
    ASSERT_EQ(fixed->AssignPackage(&libraries, "SO8"), 1044);
    EXPECT_STREQ(Value(*fixed, CAttribute::WK_PKGTYPE), "SO8");
    EXPECT_STREQ(fixed->GetPinNumber(0), "11");

    // No package of that name: no link, an empty PKGTYPE.
    auto unknown = NewPart();
    unknown->AddAttribute(Own(CAttribute::WK_COMPONENT, "NOSUCH"));
    ASSERT_EQ(unknown->AssignPackage(&libraries), 0);
    EXPECT_EQ(unknown->GetPackage(), nullptr);
    ASSERT_NE(FindAttrById(unknown->GetAttributes(), CAttribute::WK_PKGTYPE, 0), nullptr);
    EXPECT_STREQ(Value(*unknown, CAttribute::WK_PKGTYPE), "");

    // A No Connect symbol is left alone.
    std::unique_ptr<CSymbol> nc(MakeTestSymbol("NC", 'c', {{"PART", "LOGIC"}}));
    CPartInstance noConnect("NC", nc.get());
    EXPECT_EQ(noConnect.AssignPackage(&libraries), 0);
    EXPECT_EQ(noConnect.GetPackage(), nullptr);
  }
  DestroyPackageLibraryRegistry();
}

// AssignPackage takes the package type that the program's package class
// priorities prefer: the type of the first class in the order that the
// package has (SO8 is SMD, DIP8 TH); with no class of the order among the
// package's types, or no order at all, the package's first type (DIP8).
// The pin numbers follow the type chosen (A is 1 in DIP8, 11 in SO8).
TEST_F(PartFixture, AssignPackageFollowsThePackageClassPriorities) {
  TestDir t;
  const std::string body =
      "*package LOGIC\n@types 1\ng G A,B\n@pinout\nt DIP8\ng G\np A 1,5\np B 2,6\np CLK 3,7\n"
      "t SO8\ng G\np A 11,15\np B 12,16\np CLK 13,17\n";
  t.write("work/parts.plb", "*version 8.0 0\n@index\nsymloc LOGIC 0 " + std::to_string(body.size()) + "\n" + body);
  CPackageClasses& classes = GetPackageClasses();
  const CPackageClasses saved = classes;
  CFootprintEquivalence* previous = InstallPackageClassEquivalence();
  classes.classes = {"TH", "SMD", "BGA"};
  classes.typeClasses = {{"DIP8", "TH"}, {"so8", "smd"}};
  struct Case {
    std::vector<std::string> order;
    const char* type;
    const char* pinA;
  };
  const Case cases[] = {
      {{"SMD", "TH"}, "SO8", "11"},
      {{"TH", "SMD"}, "DIP8", "1"},
      {{"BGA", "SMD"}, "SO8", "11"},
      {{"BGA"}, "DIP8", "1"},
      {{}, "DIP8", "1"},
  };
  {
    CPackageLibraryList libraries;
    ASSERT_EQ(libraries.Add(t.win("work/parts.plb").c_str(), 0), 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.order.empty() ? std::string("no order") : c.order.front());
      classes.classOrder = c.order;
      auto part = NewPart();
      part->AssignPackage(&libraries);
      EXPECT_STREQ(Value(*part, CAttribute::WK_PKGTYPE), c.type);
      EXPECT_STREQ(part->GetPinNumber(0), c.pinA);
    }
  }
  SetFootprintEquivalence(previous);
  classes = saved;
  DestroyPackageLibraryRegistry();
}

// Attributes keyed to another occurrence (levels after the part's own
// page and id) stay apart from the part's list; taking the occurrence
// values off empties that list without freeing them.
TEST_F(PartFixture, OccurrenceAttributesStayApart) {
  auto part = NewPart();
  std::unique_ptr<CPathAttribute> foreign(new CPathAttribute("1;5:\"top\";1;7:", CAttribute::WK_PKGREF, "U20"));
  part->AddAttribute(foreign.get());
  ASSERT_NE(part->GetOccurrenceAttributes(), nullptr);
  EXPECT_EQ(part->GetOccurrenceAttributes()->GetCount(), 1);
  EXPECT_EQ(IndexOf(part->GetAttributes(), foreign.get()), -1);
  EXPECT_STREQ(Value(*part, CAttribute::WK_PKGREF), "U?");
  part->RestoreReplacedAttributes();
  EXPECT_EQ(part->GetOccurrenceAttributes()->GetCount(), 0);
  part->CommitReplacedAttributes();
  EXPECT_EQ(part->GetOccurrenceAttributes(), nullptr);
}

// A copy of the attribute a target record shows (as a symbol change that
// keeps the part's attributes makes) names the record; once the record is
// deleted (a save drops records that were withdrawn) the copy names none,
// and a newer value of the same attribute replaces it without touching
// the record that is gone.
TEST_F(PartFixture, ACopyOfAShownAttributeForgetsItsDeletedRecord) {
  auto part = NewPart();
  auto* record = new CTarget("1;12:", CAttribute::WK_MODEL, "RMOD2");
  std::unique_ptr<CAttribute> copy(record->ShownAttribute()->CloneAttribute());
  auto* occurrence = static_cast<CPathAttribute*>(copy.get());
  EXPECT_EQ(occurrence->GetRecord(), record);
  part->AddAttribute(occurrence);
  delete record;
  EXPECT_EQ(occurrence->GetRecord(), nullptr);
  part->AddAttribute(Own(CAttribute::WK_MODEL, "RMOD3"));
  EXPECT_STREQ(Value(*part, CAttribute::WK_MODEL), "RMOD3");
  EXPECT_TRUE(occurrence->IsInactive());
  EXPECT_EQ(IndexOf(part->GetAttributes(), occurrence), -1);
}

// A copy of a part (the clipboard's, a pasted part's) carries the
// occurrence value it showed as a value of its own: a plain attribute of
// the same name and value, no longer the design's (flag 0x10 off), which
// the copy owns and frees with itself; the original keeps showing the
// record's attribute.
TEST_F(PartFixture, ACloneTakesTheShownOccurrenceValueAsItsOwn) {
  auto part = NewPart();
  CTarget record("1;12:", CAttribute::WK_MODEL, "RMOD2");
  CPathAttribute* shown = record.ShownAttribute();
  shown->SetAttrFlags(shown->GetAttrFlags() | CAttribute::kFromSymbol);
  part->AddAttribute(shown);
  std::unique_ptr<CSchObject> copy(part->Clone());
  CAttribute* model = FindAttrById(copy->GetAttributes(), CAttribute::WK_MODEL, 0);
  ASSERT_NE(model, nullptr);
  EXPECT_NE(model, shown);
  EXPECT_EQ(model->IsPathAttribute(), 0);
  EXPECT_STREQ(model->GetValue(), "RMOD2");
  EXPECT_EQ(model->GetAttrFlags() & CAttribute::kFromSymbol, 0u);
  EXPECT_NE(IndexOf(part->GetAttributes(), shown), -1);
  part->RestoreReplacedAttributes();
}

// Renumbering hands out the counters' next names for the symbol's "U?",
// unless the user chose the package reference.
TEST_F(PartFixture, RenumberCountsFromTheSymbolsDesignator) {
  CNameCounters counters;
  AnnotationContext context(&counters);
  context.Reset(1);
  auto first = NewPart(1);
  auto second = NewPart(2);
  first->Renumber(21, &context);
  second->Renumber(22, &context);
  EXPECT_EQ(first->GetId(), 21u);
  EXPECT_STREQ(Value(*first, CAttribute::WK_PKGREF), "U1");
  EXPECT_STREQ(Value(*second, CAttribute::WK_PKGREF), "U2");
  EXPECT_STREQ(Value(*second, CAttribute::WK_REFDES), "U2");
  auto chosen = NewPart(3);
  chosen->AddAttribute(Own(CAttribute::WK_PKGREF, "U77", CAttribute::kUserValue));
  chosen->Renumber(23, &context);
  EXPECT_STREQ(Value(*chosen, CAttribute::WK_PKGREF), "U77");
  EXPECT_EQ(chosen->GetId(), 23u);
}

// The part's end of a junction: "+ p" or "+ i" for one entry, "+ P" with a
// signal line per entry for more.
TEST_F(PartFixture, JunctionEndsNameThePinAndItsSignals) {
  auto part = NewPart(12);
  struct Case {
    int pin;
    std::vector<int> signals;
    int code;
    const char* text;
  } cases[] = {
      {3, {-1}, 0, "+ i 12 VCC\n"},
      {0, {-1}, 0, "+ p 12 A\n"},
      {4, {0, 1, 2, 3}, 0, "+ P 12 D[0-3]\n D[0]\n D[1]\n D[2]\n D[3]\n"},
      {4, {0, -1, 3}, 2805, "+ P 12 D[0-3]\n D[0]\n D[3]\n"},
      {4, {0, 7}, 2805, "+ P 12 D[0-3]\n D[0]\n \n"},
      {-1, {-1}, 2860, ""},
      {9, {-1}, 2860, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CJunctionEnd end;
    for (int s : c.signals) end.Append(c.pin, s);
    int code = -1;
    const std::string text = Text([&](CManagedFile* f) { return part->WriteConnections(f, &end); }, &code);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(text, c.text);
  }
}

// The record: "part id symbol x y orientation" and the part's own attribute
// lines. A part read without PKGREF takes its designator.
TEST_F(PartFixture, RecordReadsAndWritesBack) {
  TestDir t;
  auto part = std::make_unique<CPartInstance>("LOGIC", symbol.get(), "V", 100, 200, 7, nullptr);
  CAttribute* refdes = Own(CAttribute::WK_REFDES, "U7");
  part->AddAttribute(refdes);
  int code = -1;
  std::string first = Text([&](CManagedFile* f) { return part->Write(f); }, &code);
  ASSERT_EQ(code, 0);
  t.write("in.txt", first.substr(first.find('\n') + 1) + "part 8 NEXT 0 0 h\n");
  CManagedFile in(CPathName(t.win("in.txt").c_str()), "rb");
  char line[256] = "";
  auto read = std::make_unique<CPartInstance>("LOGIC", symbol.get(), "V", 100, 200, 7, nullptr);
  int err = 0;
  char* next = read->Read(&in, line, sizeof line, &err);
  EXPECT_EQ(err, 0);
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next, "part 8 NEXT 0 0 h");
  EXPECT_STREQ(Value(*read, CAttribute::WK_PKGREF), "U7");
  EXPECT_STREQ(Value(*read, CAttribute::WK_REFDES), "U7");
  std::string second = Text([&](CManagedFile* f) { return read->Write(f); }, &code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(second.rfind("part 7 LOGIC 100 200 V\n", 0), 0u) << second;
  EXPECT_NE(second.find("REFDES=U7\n"), std::string::npos) << second;
  EXPECT_NE(second.find("PKGREF=U7\n"), std::string::npos) << second;
  // Written again after reading, the record is the same.
  TestDir t2;
  t2.write("in.txt", second.substr(second.find('\n') + 1));
  CManagedFile in2(CPathName(t2.win("in.txt").c_str()), "rb");
  auto again = std::make_unique<CPartInstance>("LOGIC", symbol.get(), "V", 100, 200, 7, nullptr);
  again->Read(&in2, line, sizeof line, &err);
  EXPECT_EQ(Text([&](CManagedFile* f) { return again->Write(f); }, &code), second);

  CPartInstance orphan("GONE", nullptr, "h", 0, 0, 3, nullptr);
  EXPECT_EQ(Text([&](CManagedFile* f) { return orphan.Write(f); }, &code), "");
  EXPECT_EQ(code, 2858);
}

TEST_F(PartFixture, LayoutTextAndOccurrenceKeyAndStimulus) {
  auto part = NewPart(12);
  char text[64] = "";
  int code = -1;
  // Read without PKGREF, the part took its designator.
  EXPECT_EQ(part->GetLayoutComponentText(text, sizeof text, &code), 1);
  EXPECT_STREQ(text, "COMPONENT U?");
  part->SetPackageReference("");
  EXPECT_EQ(part->GetLayoutComponentText(text, sizeof text, &code), 0) << "empty PKGREF";
  part->SetPackageReference("U5");
  EXPECT_EQ(part->GetLayoutComponentText(text, sizeof text, &code), 1);
  EXPECT_STREQ(text, "COMPONENT U5");
  EXPECT_EQ(code, 0);
  char small[8];
  EXPECT_EQ(part->GetLayoutComponentText(small, sizeof small, &code), 0);
  symbol->SetImplementation("DEFAULT", "child.sch");
  EXPECT_EQ(part->GetLayoutComponentText(text, sizeof text, &code), 0);
  EXPECT_EQ(code, 2943);
  symbol->SetImplementation("PCB", "*DIP8");
  EXPECT_EQ(part->GetLayoutComponentText(text, sizeof text, &code), 1);
  EXPECT_STREQ(part->GetImplementation("SIM"), "child.sch") << "falls back to DEFAULT";
  EXPECT_STREQ(part->GetImplementation("PCB"), "*DIP8");

  char key[64];
  EXPECT_EQ(part->GetOccurrenceKey(key, sizeof key), 0);
  EXPECT_STREQ(key, "0;12:") << "no page: empty title, page 0";

  char name[32] = "", type[16] = "";
  int pin = -2;
  EXPECT_EQ(part->GetStimulus(name, sizeof name, &pin, type, sizeof type), 0);
  part->AddAttribute(Own(CAttribute::WK_STIMULUS, "CLK1"));
  EXPECT_EQ(part->GetStimulus(name, sizeof name, &pin, type, sizeof type), 1);
  EXPECT_STREQ(name, "CLK1");
  EXPECT_STREQ(type, "ANALOG");
  EXPECT_EQ(pin, 0);
}

// The optimizer parameter part: rows numbered 1..8, the first row without a
// name ends the table; enabled means a non-empty enable attribute.
struct OptPart : ::testing::Test {
  OptPart() {
    symbol.reset(MakeTestSymbol("OPTPARAM", 'r', {}));
    part = std::make_unique<CPartInstance>("OPTPARAM", symbol.get(), "h", 0, 0, 4, nullptr);
    page = std::make_unique<CTestPage>();
  }
  void Set(const char* name, const char* value) {
    part->AddAttribute(new CAttribute(name, value));
  }
  std::string Get(const char* name) {
    const char* v = GetAttrValueByName(part->GetAttributes(), name, 0);
    return v ? v : "";
  }
  std::unique_ptr<CSymbol> symbol;
  std::unique_ptr<CPartInstance> part;
  std::unique_ptr<CTestPage> page;
};

TEST_F(OptPart, RowsEndAtTheFirstMissingNameAndEmptyEnableIsOff) {
  for (const char* row : {"1", "2", "4"}) {
    Set((std::string("name") + row).c_str(), (std::string("P") + row).c_str());
    Set((std::string("curval") + row).c_str(), (std::string("1") + row).c_str());
  }
  Set("enable1", "yes");
  Set("enable2", "");
  Set("hival1", "");
  COptParamList list;
  ASSERT_EQ(part->ReadOptParams(&list), 0);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.At(0)->name, "P1");
  EXPECT_EQ(list.At(0)->enabled, 1);
  EXPECT_EQ(list.At(0)->currentValue, "11");
  EXPECT_EQ(list.At(0)->upperLimit, "0") << "empty reads as 0";
  EXPECT_EQ(list.At(0)->initialValue, "0") << "missing reads as 0";
  EXPECT_EQ(list.At(1)->name, "P2");
  EXPECT_EQ(list.At(1)->enabled, 0) << "an empty enable attribute is a disabled row";

  CPartInstance plain("LOGIC", nullptr, "h", 0, 0, 5, nullptr);
  EXPECT_EQ(plain.ReadOptParams(&list), 1);
  EXPECT_EQ(plain.WriteOptParams(list), 1);
}

TEST_F(OptPart, WritingRowsEmptiesTheRestAndAnEqualListChangesNothing) {
  for (int row = 1; row <= 3; ++row)
    for (const char* field : {"name", "curval", "initval", "enable", "loval", "hival", "tol"})
      Set((std::string(field) + std::to_string(row)).c_str(),
          std::string(field) == "enable" ? "Y" : (std::string(field) + std::to_string(row)).c_str());
  COptParamList list;
  list.Add(std::make_unique<COptParam>("R1", 0, "1k", "1.2k", "500", "2k", "5%"));
  ASSERT_EQ(part->WriteOptParams(list), 0);
  EXPECT_EQ(Get("name1"), "R1");
  EXPECT_EQ(Get("curval1"), "1.2k");
  EXPECT_EQ(Get("initval1"), "1k");
  EXPECT_EQ(Get("enable1"), "");
  EXPECT_EQ(Get("tol1"), "5%");
  for (const char* row : {"2", "3"}) {
    EXPECT_EQ(Get((std::string("name") + row).c_str()), "");
    EXPECT_EQ(Get((std::string("curval") + row).c_str()), "");
    EXPECT_EQ(Get((std::string("enable") + row).c_str()), "Y");
  }
  COptParamList back;
  ASSERT_EQ(part->ReadOptParams(&back), 0);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.At(0)->enabled, 0);

  // The same list again on a part on a page: nothing changes, the page is
  // not marked; a changed value marks it.
  ASSERT_EQ(part->AttachToPage(page.get(), 0), 0);
  page->SetFlags(0);
  ASSERT_EQ(part->WriteOptParams(list), 0);
  EXPECT_EQ(page->IsModified(), 0);
  COptParamList changed;
  changed.Add(std::make_unique<COptParam>("R1", 1, "1k", "1.2k", "500", "2k", "5%"));
  ASSERT_EQ(part->WriteOptParams(changed), 0);
  EXPECT_EQ(Get("enable1"), "Y");
  EXPECT_EQ(page->IsModified(), 1);
  page->ForgetObjects();
}

// Ports: name from the label or, for an off-page port, from what it is
// tied to; label checks; the record and the "+ s"/"+ S" ends.
struct PortFixture : ::testing::Test {
  PortFixture() {
    offPage.reset(MakeTestSymbol("OFFPAGE", 'o', {}));
    AddTestPin(offPage.get(), "*", 0, 0);
    global.reset(MakeTestSymbol("GLOBAL", 'g', {}));
    AddTestPin(global.get(), "*", 0, 0);
    other.reset(MakeTestSymbol("ODD", 'p', {}));
    AddTestPin(other.get(), "*", 0, 0);
  }
  static void Label(CSchObject& o, const char* label) {
    CPtrDList* list = o.GetAttributes();
    ASSERT_NE(list, nullptr);
    Append(list, new CAttribute(CAttribute::WK_LABEL, label, 13));
  }
  std::unique_ptr<CPortInstance> Port(CSymbol* s, unsigned long id, const char* label) {
    auto p = std::make_unique<CPortInstance>(s->GetName(), s, "h", 0, 0, id, nullptr);
    ReadEmptyRecord(p.get(), "port");
    if (label) Label(*p, label);
    return p;
  }
  static void Tie(CJunction& j, CSchObject* a, int pinA, CSchObject* b, int pinB) {
    j.SetEnd(0, a, pinA, -1);
    j.SetEnd(1, b, pinB, -1);
    a->AddConnection(&j);
    b->AddConnection(&j);
  }
  std::unique_ptr<CSymbol> offPage, global, other;
};

TEST_F(PortFixture, OffPagePortTakesTheNameOfItsWire) {
  CWireSeg wire;
  wire.ApplyLabelAttribute(new CAttribute(CAttribute::WK_LABEL, "CLK", 13), true);
  ASSERT_STREQ(wire.GetLabel(), "CLK");
  auto port = Port(offPage.get(), 3, nullptr);
  CJunction j;
  Tie(j, port.get(), 0, &wire, 0);
  int found = 0;
  EXPECT_STREQ(port->GetPinName(0, &found), "CLK");
  EXPECT_EQ(found, 1);
  port->GetJunctions()->list.RemoveAll();
  wire.GetConnectionList()->RemoveAll();
}

TEST_F(PortFixture, TwoOffPagePortsTiedTogetherAnswerTheirOwnLabels) {
  auto a = Port(offPage.get(), 3, "LEFT");
  auto b = Port(offPage.get(), 4, "RIGHT");
  CJunction j;
  Tie(j, a.get(), 0, b.get(), 0);
  EXPECT_STREQ(a->GetPinName(0, nullptr), "LEFT");
  EXPECT_STREQ(b->GetPinName(0, nullptr), "RIGHT");
  auto g = Port(global.get(), 5, "VCC");
  EXPECT_STREQ(g->GetPinName(0, nullptr), "VCC");
  auto unnamed = Port(global.get(), 6, "");
  EXPECT_EQ(unnamed->GetPinName(0, nullptr), nullptr);
}

TEST_F(PortFixture, LabelChecks) {
  CTestPage page;
  auto port = Port(global.get(), 3, nullptr);
  CBusSeg bus;
  bus.ApplyLabelAttribute(new CAttribute(CAttribute::WK_LABEL, "A,B", 13), true);
  CJunction j;
  Tie(j, port.get(), 0, &bus, 0);
  EXPECT_EQ(port->CheckLabel("", &page), 2908);
  EXPECT_EQ(port->CheckLabel("A[0-3]", &page), 2837) << "four signals on a two-signal bus";
  EXPECT_EQ(port->CheckLabel("A,B", &page), 0);
  EXPECT_EQ(port->CheckLabel("A[0:3", &page), 2801);
  port->GetJunctions()->list.RemoveAll();

  auto lonely = Port(global.get(), 4, nullptr);
  auto elsewhere = Port(global.get(), 5, "VCC");
  page.GetPortList()->AddTail(elsewhere.get());
  EXPECT_EQ(lonely->CheckLabel("VCC", &page), 2824);
  EXPECT_EQ(lonely->CheckLabel("GND", &page), 0);

  // Validating a LABEL: the net-name code, the label check beside it.
  struct Check {
    const char* label;
    int code, second;
  } checks[] = {{"CLK", 0, 0}, {"A B", 1208, 2890}, {"", 0, 2908}, {"VCC", 0, 0}};
  for (const Check& c : checks) {
    SCOPED_TRACE(c.label);
    CAttribute label(CAttribute::WK_LABEL, c.label, 13);
    int second = -1;
    EXPECT_EQ(lonely->CheckAttributeValue(&label, 0, &second), c.code);
    EXPECT_EQ(second, c.second);
  }
  CAttribute note("NOTE", "a b");
  int second = -1;
  EXPECT_EQ(lonely->CheckAttributeValue(&note, 0, &second), 0);
  EXPECT_EQ(second, 0);
  page.ForgetObjects();
}

// A new label drops the port's stimulus; clearing a label the symbol gives
// brings the symbol's label back.
TEST_F(PortFixture, LabelChangesDropStimulusAndEmptyLabelRestoresTheSymbols) {
  std::unique_ptr<CSymbol> withLabel(MakeTestSymbol("GLABEL", 'g', {{"LABEL", "GND"}}));
  auto port = Port(withLabel.get(), 7, nullptr);
  EXPECT_STREQ(port->GetPinName(0, nullptr), "GND");
  port->ApplyAttributeList(nullptr, new CAttribute(CAttribute::WK_STIMULUS, "S1", 13), nullptr, nullptr);
  ASSERT_STREQ(GetAttrValueById(port->GetAttributes(), CAttribute::WK_STIMULUS), "S1");
  CAttribute* label = new CAttribute(CAttribute::WK_LABEL, "VCC", 13);
  port->ApplyAttributeList(nullptr, label, nullptr, nullptr);
  EXPECT_STREQ(port->GetPinName(0, nullptr), "VCC");
  EXPECT_EQ(FindAttrById(port->GetAttributes(), CAttribute::WK_STIMULUS, 0), nullptr);
  ASSERT_NE(label->GetAttrFlags() & CAttribute::kInstance, 0u) << "it replaced the symbol's label";
  // The port's own label emptied, as the attribute editor hands it back.
  label->SetValue("");
  EXPECT_EQ(port->ApplyAttributeList(nullptr, label, nullptr, nullptr), 1);
  EXPECT_STREQ(port->GetPinName(0, nullptr), "GND");
}

TEST_F(PortFixture, JunctionEndsAndRecord) {
  // A star name stands whole on every line, however long (120 characters
  // here, more than a single signal's name may take).
  static const std::string longStar = "*" + std::string(119, 'A');
  static const std::string longStarLines = "+ S 9\n " + longStar + "\n " + longStar + "\n";
  struct Case {
    CSymbol* symbol;
    const char* label;
    std::vector<int> signals;
    int code;
    const char* text;
  } cases[] = {
      {global.get(), "VCC", {-1}, 0, "+ s 9\n"},
      {global.get(), "D[0:3]", {0, 1, 2, 3}, 0, "+ S 9\n D[0]\n D[1]\n D[2]\n D[3]\n"},
      {global.get(), "*ALL", {0, 1}, 0, "+ S 9\n *ALL\n *ALL\n"},
      {global.get(), longStar.c_str(), {0, 1}, 0, longStarLines.c_str()},
      {global.get(), "D[0:3]", {0, -1, 2}, 2805, "+ S 9\n D[0]\n D[2]\n"},
      {global.get(), "D[0:1]", {0, 5}, 2805, "+ S 9\n D[0]\n \n"},
      {other.get(), "VCC", {-1}, 2805, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto port = Port(c.symbol, 9, c.label);
    CJunctionEnd end;
    for (int s : c.signals) end.Append(0, s);
    TestDir t;
    int code = -1;
    {
      CManagedFile out(CPathName(t.win("o.txt").c_str()), "wb");
      code = port->WriteConnections(&out, &end);
    }
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(t.exists("o.txt") ? t.read("o.txt") : std::string(), c.text);
  }
  auto port = Port(global.get(), 9, "VCC");
  TestDir t;
  {
    CManagedFile out(CPathName(t.win("o.txt").c_str()), "wb");
    EXPECT_EQ(port->Write(&out), 0);
  }
  const std::string text = t.read("o.txt");
  EXPECT_EQ(text.rfind("port 9 GLOBAL 0 0 h\n", 0), 0u) << text;
  EXPECT_NE(text.find("LABEL=VCC\n"), std::string::npos) << text;
  CPortInstance orphan("GONE", nullptr, "h", 0, 0, 3, nullptr);
  {
    CManagedFile out(CPathName(t.win("p.txt").c_str()), "wb");
    EXPECT_EQ(orphan.Write(&out), 2858);
  }
}

// The fuzz entries of the part and port records: a clean record reads back
// the same, its designator composed on reading; broken ones give their code.
TEST(InstanceRecordFuzzEntry, CleanRecordsReadBackAndBrokenOnesAreRefused) {
  struct Case {
    const char* text;
    int code;
    std::vector<std::string> expected;  // pieces of the written text
  } cases[] = {
      {"part 12 LOGIC 100 200 h|a 0 sr 13 0 0 0 hln 100 PKGREF=U5|a 0 sr 13 0 0 0 hln 100 GATE=B", 0,
       {"part 12 LOGIC 100 200 h|", "PKGREF=U5|", "GATE=B|", "REFDES=U5B"}},
      {"part 3 LOGIC 0 0 V|a 0 sr 13 0 0 0 hln 100 IMPL=CPU|a 0 sr 13 0 0 0 hln 100 PKGREF=U1", 0,
       {"part 3 LOGIC 0 0 V|", "REFDES=CPU_U1"}},
      // The symbol's REFDES equals the composed one and stays the symbol's.
      {"part 5 LOGIC 10 10 d", 0, {"part 5 LOGIC 10 10 d|", "PKGREF=U?"}},
      {"port 9 GLOBAL 0 0 U|a 0 sr 3 0 0 0 hln 100 LABEL=D[0:3]", 0, {"port 9 GLOBAL 0 0 U|", "LABEL=D[0:3]"}},
      {"part 5 LOGIC 10", 2801, {}},
      {"part x LOGIC 10 10 h", 2801, {}},
      {"port 9 GLOBAL 0 0 h|a 0 sr", 2801, {}},
      // What a hidden pin's end writes reads back as a hidden-pin end.
      {"j 10 20|+ i 12 VCC|+ w 5", 0, {"j 10 20|", "+ i 12 VCC|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ObjectRecordReader* reader = FindObjectRecordReader(c.text);
    ASSERT_NE(reader, nullptr);
    std::string text = c.text, written, again;
    ASSERT_EQ(reader->readAndWrite(text.data(), &written), c.code);
    if (c.code) continue;
    for (const std::string& piece : c.expected) EXPECT_NE(written.find(piece), std::string::npos) << written;
    EXPECT_EQ(written.rfind(c.expected[0], 0), 0u) << written;
    std::string copy = written;
    ASSERT_EQ(reader->readAndWrite(copy.data(), &again), 0);
    EXPECT_EQ(again, written);
  }
}


// A symbol implemented in any view (here only VHDL) is a block for the board
// unless its PCB implementation is a primitive ("*" name): no text, 2943.
TEST_F(PartFixture, LayoutTextNeedsPrimitivePcbWhenImplementedInAnyView) {
  auto part = NewPart(14);
  part->SetPackageReference("U1");
  char text[64] = "unchanged";
  int code = -1;
  symbol->SetImplementation("VHDL", "child.sch");
  EXPECT_EQ(part->GetLayoutComponentText(text, sizeof text, &code), 0);
  EXPECT_EQ(code, 2943);
  EXPECT_STREQ(text, "unchanged") << "no text is written";
  symbol->SetImplementation("PCB", "board.sch");
  EXPECT_EQ(part->GetLayoutComponentText(text, sizeof text, &code), 0) << "PCB not a primitive";
  EXPECT_EQ(code, 2943);
  symbol->SetImplementation("PCB", "*DIP14");
  EXPECT_EQ(part->GetLayoutComponentText(text, sizeof text, &code), 1);
  EXPECT_EQ(code, 0);
  EXPECT_STREQ(text, "COMPONENT U1");
}

// The label check asks the page whether another object uses a signal: the
// port's own superseded version and an undone object do not count; an
// unconnected wire elsewhere with one of the signals does (2824).
TEST_F(PortFixture, LabelCheckPassesOverSupersededAndUndoneObjects) {
  CTestPage page;
  auto current = Port(global.get(), 7, nullptr);
  auto prior = Port(global.get(), 7, "D[0-3]");
  prior->AddFlags(SCHOBJ_SUPERSEDED);
  page.GetPortList()->AddTail(prior.get());
  page.GetPortList()->AddTail(current.get());
  auto undone = Port(global.get(), 8, "E1");
  undone->SetEditStamp(page.GetEditLevel() + 1);
  page.GetPortList()->AddTail(undone.get());
  EXPECT_EQ(current->CheckLabel("D[0-7]", &page), 0) << "only its own prior version holds D0-D3";
  EXPECT_EQ(current->CheckLabel("E[0-3]", &page), 0) << "E1 is on an undone port";

  CWireSeg wire;
  wire.ApplyLabelAttribute(new CAttribute(CAttribute::WK_LABEL, "D5", 13), true);
  page.GetWireList()->AddTail(&wire);
  EXPECT_EQ(current->CheckLabel("D[0-7]", &page), 2824) << "D5 is on an unconnected wire";
  EXPECT_EQ(current->CheckLabel("D[0-3]", &page), 0);
  page.ForgetObjects();
}


// The page's factory makes a part with its package, as placing one from the
// library does: the package of the PART value (LOGIC), its first type DIP8,
// the first gate A, the package's pin numbers (CLK is 3) and the designator
// U?A. Without a design there are no libraries and no package.
TEST_F(PartFixture, ThePagesFactoryGivesAPartItsPackage) {
  TestDir t;
  const std::string body = "*package LOGIC\n@types 1\ng G A,B\n@pinout\nt DIP8\ng G\np A 1,5\np B 2,6\np CLK 3,7\n";
  t.write("work/parts.plb", "*version 8.0 0\n@index\nsymloc LOGIC 0 " + std::to_string(body.size()) + "\n" + body);
  {
    TestSchematic design;
    design.packageLibraries = new CPackageLibraryList;
    ASSERT_EQ(design.packageLibraries->Add(t.win("work/parts.plb").c_str(), 0), 0);
    CTestPage page;
    std::unique_ptr<CSchObject> made(page.CreateInstance("LOGIC", symbol.get(), &design));
    auto* part = dynamic_cast<CPartInstance*>(made.get());
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part->GetPackage(), nullptr);
    EXPECT_STREQ(Value(*part, CAttribute::WK_PKGTYPE), "DIP8");
    EXPECT_STREQ(Value(*part, CAttribute::WK_GATE), "A");
    EXPECT_STREQ(part->GetPinNumber(2), "3");
    EXPECT_STREQ(Value(*part, CAttribute::WK_REFDES), "U?A");
    std::unique_ptr<CSchObject> bare(page.CreateInstance("LOGIC", symbol.get(), nullptr));
    EXPECT_EQ(static_cast<CPartInstance*>(bare.get())->GetPackage(), nullptr);
    delete design.packageLibraries;
    design.packageLibraries = nullptr;
  }
  DestroyPackageLibraryRegistry();
}

// The page's drawing pass draws a part's pin values through the obsolete
// current element while the root design holds no bias solution: that
// scratch element then takes the settings (here the colour 0x123456) of the
// value's own element SIM_CURRENTS. With a solution (a listing and a bias
// position) the values are drawn plainly and the scratch element keeps its
// colour 0x654321.
TEST_F(PartFixture, PinValuesOfNoCurrentSolutionDrawAsObsolete) {
  CDisplayElement& currents = GetDisplayMap().GetItem(DE_SIM_CURRENTS);
  CDisplayElement& scratch = GetDisplayMap().GetItem(DE_OBSOLETE_SIM_CURRENT);
  const CDisplayElement savedCurrents = currents, savedScratch = scratch;
  currents.m_display = 1;
  currents.m_attrs.m_lineColor = 0x123456;
  scratch.m_attrs.m_lineColor = 0x654321;
  TestDir t;
  TestSchematic design;
  CSchPage page(&design);
  auto part = std::make_unique<CPartInstance>("LOGIC", symbol.get(), "h", 0, 0, 12, &page);
  ASSERT_EQ(ReadEmptyRecord(part.get(), "part"), 0);
  auto* record = static_cast<CPartPin*>(part->GetPinRecord(0));
  ASSERT_NE(record, nullptr);
  auto* value = new CAttribute("I", "1mA");
  value->SetDisplayProps(DE_SIM_CURRENTS, 0, 'h', 'l', 'n', 100);
  record->UpdateAttribute(value, nullptr, nullptr, 0, 0);
  CRecordingDevice device;

  t.write("run.out", "listing\n");
  design.simState = SIM_RESULTS;
  design.simOutput = new CManagedFile(CPathName(t.win("run.out").c_str()), "rb");
  design.biasOffset = 5;
  part->DrawPinTexts(&device);
  EXPECT_EQ(scratch.m_attrs.m_lineColor, 0x654321u) << "a solution is loaded: drawn plainly";

  delete design.simOutput;
  design.simOutput = nullptr;
  design.simState = 0;
  device.Clear();
  part->DrawPinTexts(&device);
  EXPECT_EQ(scratch.m_attrs.m_lineColor, 0x123456u) << "no solution: drawn through the obsolete element";
  bool drawn = false;
  for (const RecordedCall& c : device.Calls()) drawn = drawn || c.text.find("1mA") != std::string::npos;
  EXPECT_TRUE(drawn) << device.Log();

  // One pin value drawn on its own (a selection redraw) goes through the
  // obsolete element only while the design's results are stale.
  scratch.m_attrs.m_lineColor = 0x654321;
  part->DrawPinAttribute(record, value, nullptr);
  EXPECT_EQ(scratch.m_attrs.m_lineColor, 0x654321u) << "results not stale: drawn plainly";
  design.simState = SIM_STALE;
  part->DrawPinAttribute(record, value, nullptr);
  EXPECT_EQ(scratch.m_attrs.m_lineColor, 0x123456u) << "stale results: drawn through the obsolete element";
  EXPECT_EQ(value->GetShownElement(), DE_SIM_CURRENTS) << "its own element is back";
  currents = savedCurrents;
  scratch = savedScratch;
}

}  // namespace part_instance_test
}  // namespace
