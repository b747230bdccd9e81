// Rules of the package operations that name pins and gates: which shared pin
// an incomplete-pin check names, names that differ only in letter case, the
// gate list of one gate type and the unnamed gates new gate types carry.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/tests/package_test_support.h"

namespace package_pin_rules_test {

using namespace package_test_support;

class PackagePinRules : public ::testing::Test {
 protected:
  std::unique_ptr<CPackageDef> Read(const char* text) {
    int code = -1;
    auto package = ReadPackageText(dir, text, &code, "P");
    EXPECT_EQ(code, 0);
    char message[100];
    EXPECT_EQ(package->MapPins(message, sizeof message), 0);
    return package;
  }
  kstv::testing::TestDir dir;
  KeepingReporter reporter;
};

// Two shared pins without a number: the check names the first only (the
// check's own rule), with or without a list.
TEST_F(PackagePinRules, IncompleteSharedPinsNamesOnlyTheFirst) {
  auto package = Read("*package P\n@types 1\ng INV A\n@pinout\nt TO92\ng INV\np IN 1\ns VCC\ns GND\n");
  StringList list;
  EXPECT_EQ(package->CheckIncompleteSharedPins("", &list), pkgcode::kIncompletePins);
  EXPECT_EQ(list, (StringList{"VCC"}));
  EXPECT_EQ(package->CheckIncompleteSharedPins("", nullptr), pkgcode::kIncompletePins);
  ASSERT_EQ(package->SetSharedPinNumber("VCC", "8", ""), 0);
  list.clear();
  EXPECT_EQ(package->CheckIncompleteSharedPins("", &list), pkgcode::kIncompletePins);
  EXPECT_EQ(list, (StringList{"GND"}));
}

// Pin names are looked up without case, so a name that differs from a pin's
// own only in case is already taken (1073) and nothing is renamed; only the
// very same text counts as no change (0).
TEST_F(PackagePinRules, RenameToAnotherCaseIsADuplicate) {
  const char* text = "*package P\n@types 2\ng NAND A,B\nw in1,in2\n@pinout\nt DIP8\ng NAND\n"
                     "p in1 1,5\np in2 2,6\ns vcc 8\n";
  struct Case {
    bool shared;
    const char* from;
    const char* to;
    int code;
    const char* kept;
  } cases[] = {
      {false, "in1", "IN1", pkgcode::kDuplicatePinName, "in1"},
      {false, "in1", "In1", pkgcode::kDuplicatePinName, "in1"},
      {false, "in1", "in1", 0, "in1"},
      {true, "vcc", "VCC", pkgcode::kDuplicatePinName, "vcc"},
      {true, "vcc", "vcc", 0, "vcc"},
  };
  for (const Case& c : cases) {
    auto package = Read(text);
    const int code = c.shared ? package->RenameSharedPin(c.from, c.to) : package->RenamePin(c.from, c.to, "NAND");
    EXPECT_EQ(code, c.code) << c.from << " -> " << c.to;
    const CPkgType& type = *package->pkgTypes.front();
    const CPackagePin* pin = c.shared ? type.sharedPins->FindPin(c.kept) : type.pinouts[0]->FindPin(c.kept);
    ASSERT_NE(pin, nullptr) << c.to;
    EXPECT_EQ(pin->name, c.kept) << c.to;
    EXPECT_EQ(package->gateTypes[0]->swapGroups, (StringList{"in1,in2"})) << c.to;
  }
}

TEST_F(PackagePinRules, GateTypeGivesACopyOfItsGates) {
  CGateType type("NAND", 0);
  type.SetGates("A,B");
  StringList gates;
  EXPECT_EQ(type.GetGates(&gates), 0);
  EXPECT_EQ(gates, (StringList{"A", "B"}));
  type.gates.clear();
  StringList none{"left"};
  EXPECT_EQ(type.GetGates(&none), pkgcode::kNoGates);
  EXPECT_EQ(none, (StringList{"left"}));
}

// Every new gate type starts with one unnamed gate, so two of them are the
// ordinary state of a package being built; an unnamed gate is no name that
// could clash, while two named gates still do.
TEST_F(PackagePinRules, UnnamedGatesOfNewGateTypesDoNotClash) {
  CPackageDef package("P", nullptr, nullptr);
  package.AddGateType("A");
  package.AddGateType("B");
  StringList list;
  EXPECT_EQ(package.CheckGateNames(&list), 0);
  EXPECT_TRUE(list.empty());
  ASSERT_EQ(package.gateTypes[0]->SetGateName("G", 0), 0);
  ASSERT_EQ(package.gateTypes[1]->SetGateName("g", 0), 0);
  EXPECT_EQ(package.CheckGateNames(&list), pkgcode::kDuplicateGateName);
  EXPECT_EQ(list, (StringList{"g"}));
}

}  // namespace package_pin_rules_test
