// Package editing through the wizard's working state and the package's own
// operations: one table of the codes the dialogs show, then the layout
// changes, swap groups, package types, the package name and the checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/package_wizard_data.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/tests/package_test_support.h"

namespace package_editing_test {

using namespace package_test_support;

// One p line gives a pin's numbers in gate order, one for each gate: IN1 is pin 1 on gate A and
// pin 5 on gate B. An s line is a shared pin with a single number, and the w line makes IN1 and
// IN2 a swap group. The count after @types equals the gates named on the g lines, here 2.
const char kTwoGates[] = "*package DUAL2\n@types 2\ng NAND A,B\nw IN1,IN2\n@pinout\nt DIP8\ng NAND\n"
                         "p IN1 1,5\np IN2 2,6\np OUT 3,7\ns VCC 8\ns GND 4\n";
// DIP8 and SO8 give the rename case two package types to collide: SO8 may not become "SOIC8,dip8"
// while DIP8 exists, as names are compared in any case.
const char kTwoTypes[] = "*package DUAL2\n@types 2\ng NAND A,B\n@pinout\nt DIP8\ng NAND\np IN1 1,5\n"
                         "t SO8\ng NAND\np IN1 1,5\n";
// With a single gate each pin takes one number, so "3,4" for IN is refused with 1634 where the
// two-gate package accepts "1,2". GND is still a shared pin here.
const char kOneGate[] = "*package ONE\n@types 1\ng INV A\n@pinout\nt TO92\ng INV\np IN 1\np OUT 2\ns GND 3\n";
// Three block pins and two shared pins; the layout test counts on this split to tell whether
// shared pins were moved into the block or deleted.
const char kFourGates[] = "*package QUAD\n@types 4\ng NAND A,B,C,D\n@pinout\nt DIP14\ng NAND\n"
                          "p IN1 1,4,9,12\np IN2 2,5,10,13\np OUT 3,6,8,11\ns VCC 14\ns GND 7\n";

class PackageEditing : public ::testing::Test {
 protected:
  // Gives each test a parsed package with its pins mapped. The name P matters: the texts say
  // DUAL2, yet "dual2" must count as another package's name and "p" as the package's own. The
  // checks are EXPECT because an ASSERT cannot be used in a function that returns a value.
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

// Each row runs one operation on a freshly read package, so rows do not depend on each other or on
// their order.
TEST_F(PackageEditing, CodesOfTheEditingOperations) {
  struct Case {
    const char* what;
    const char* text;
    // Receives both objects because some rows test the package's own operation and others the
    // wizard state's. The same mistake gives different codes: one number for two gates is 1622
    // from the wizard state and 1078 from the package. In this table the refusals of the wizard
    // state are 16xx and those of the package 10xx.
    std::function<int(CPackageDef&, CPackageWizardData&)> run;
    // Zero means accepted. "1a,1A" gets the same 1631 as "1,1" because numbers are compared in any
    // case; "1" and "1,,2" share 1622, being one number short and having an empty one.
    int code;
  } cases[] = {
      {"numbers 1,2 on two gates", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.SetPinNumbers("IN1", "1,2"); }, 0},
      {"numbers 1a,1A", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.SetPinNumbers("IN1", "1a,1A"); }, 1631},
      {"numbers 1,1", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.SetPinNumbers("IN1", "1,1"); }, 1631},
      {"numbers 1", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.SetPinNumbers("IN1", "1"); }, 1622},
      {"numbers 1,,2", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.SetPinNumbers("IN1", "1,,2"); }, 1622},
      {"numbers with a blank", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.SetPinNumbers("IN1", "1, 2"); }, 1623},
      {"no numbers", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.SetPinNumbers("IN1", ""); }, 1626},
      {"numbers 3,4 on one gate", kOneGate, [](CPackageDef&, CPackageWizardData& c) { return c.SetPinNumbers("IN", "3,4"); }, 1634},
      {"shared number 7,8", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.SetSharedPinNumber("VCC", "7,8"); }, 1621},
      {"pin name A B", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.AddPin("A B"); }, 1624},
      {"pin name A,B", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.AddPin("A,B"); }, 1620},
      {"no pin name", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.AddPin(""); }, 1625},
      {"existing pin name", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.AddPin("out"); }, 1613},
      {"shared pin name taken", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.AddSharedPin("IN2"); }, 1613},
      {"rename onto a shared pin", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.RenamePin("IN1", "GND"); }, 1613},
      {"package name with a blank", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.SetPackageName("A B"); }, 1628},
      {"package name taken", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.SetPackageName("dual2"); }, 1618},
      {"package type rename clash", kTwoTypes, [](CPackageDef& p, CPackageWizardData&) { return p.RenamePkgType("SO8", "SOIC8,dip8"); }, 1013},
      {"package type already there", kTwoGates, [](CPackageDef& p, CPackageWizardData&) { return p.AddPkgType("X,DIP8"); }, 1013},
      {"rename a missing type", kTwoGates, [](CPackageDef& p, CPackageWizardData&) { return p.RenamePkgType("QFN", "X"); }, 1079},
      {"one-pin swap group", kTwoGates, [](CPackageDef& p, CPackageWizardData&) { return p.AddSwapGroup({"OUT"}, "NAND"); }, 1076},
      {"pin already swapped", kTwoGates, [](CPackageDef& p, CPackageWizardData&) { return p.AddSwapGroup({"OUT", "IN2"}, "NAND"); }, 1076},
      {"gate name of another gate", kTwoGates, [](CPackageDef& p, CPackageWizardData&) { return p.AddGate("NAND", "b"); }, 1010},
      {"numbers one short", kTwoGates, [](CPackageDef& p, CPackageWizardData&) { return p.SetPinNumbers("IN1", {"1"}, "NAND", ""); }, 1078},
      {"number of a missing gate", kTwoGates, [](CPackageDef& p, CPackageWizardData&) { return p.SetPinNumber("IN1", "C", "9", "NAND", ""); }, 1022},
      {"pin of a missing type", kTwoGates, [](CPackageDef& p, CPackageWizardData&) { return p.SetPinNumber("IN1", "A", "9", "NAND", "QFN"); }, 1024},
      {"missing gate type", kTwoGates, [](CPackageDef& p, CPackageWizardData&) { return p.AddPin("X", "NOR"); }, 1023},
      {"shared pin renamed onto a pin", kTwoGates, [](CPackageDef&, CPackageWizardData& c) { return c.RenameSharedPin("VCC", "IN1"); }, 1613},
      {"missing shared pin renamed", kTwoGates, [](CPackageDef& p, CPackageWizardData&) { return p.RenameSharedPin("NOPE", "X"); }, 1044},
      {"shared pin without number", kTwoGates, [](CPackageDef& p, CPackageWizardData&) { return p.SetSharedPinNumber("VCC", "", ""); }, 1078},
      {"pin renamed to itself", kTwoGates, [](CPackageDef& p, CPackageWizardData&) { return p.RenamePin("IN1", "IN1", "NAND"); }, 0},
      {"gate index out of range", kTwoGates, [](CPackageDef& p, CPackageWizardData&) { return p.RemoveGate("NAND", 2); }, 1019},
      {"remove a missing pin", kTwoGates, [](CPackageDef& p, CPackageWizardData&) { return p.RemovePin("X", "NAND"); }, 1044},
  };
  // The entry DUAL2 is what makes the name "dual2" taken. One library can serve the whole table
  // since no row succeeds in changing a name.
  auto library = std::make_unique<CPackageLibrary>();
  library->index->Add(CLibEntry::FromText(&library->names, "DUAL2", 0, 0));
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto package = Read(c.text);
    CPackageWizardData context(package.get(), 0, library.get(), nullptr);
    ASSERT_TRUE(context.valid);
    // Taken after the working state is built, because its constructor may itself change the
    // package, as when it gives a new one its default package type. Such a change must not be
    // blamed on the operation.
    const std::string before = WrittenText(dir, *package);
    const int code = c.run(*package, context);
    EXPECT_EQ(code, c.code);
    // A refused change leaves the package as it was.
    if (code) {
      // Comparing the whole written text also catches half-done changes. In "X,DIP8" the first
      // name is free and the second clashes, so X must not have been added when 1013 comes back.
      EXPECT_EQ(WrittenText(dir, *package), before);
    }
  }
}

TEST_F(PackageEditing, AcceptedChangesReachEveryPackageType) {
  auto package = Read(kTwoGates);
  // A null name yields DIP14, the same name a new package's default type gets.
  ASSERT_EQ(package->AddPkgType(nullptr), 0);
  // The new type is a copy of the first with every number emptied.
  ASSERT_EQ(package->pkgTypes.size(), 2u);
  EXPECT_EQ(package->pkgTypes[1]->name, "DIP14");
  // Emptied numbers keep their places: two empty strings for the two gates, one for a shared pin.
  // Code that indexes numbers by gate relies on that length.
  EXPECT_EQ(package->pkgTypes[1]->pinouts[0]->FindPin("OUT")->numbers, (StringList{"", ""}));
  EXPECT_EQ(package->pkgTypes[1]->sharedPins->FindPin("GND")->numbers, (StringList{""}));
  CPackageWizardData context(package.get(), 0, nullptr, "NAND");
  EXPECT_EQ(context.SetPinNumbers("IN1", "11,15"), 0);
  // One comma-joined string per pin, in pin order. The values 2,6 and 3,7 show that the working
  // state edits the first package type, DIP8, as those of DIP14 are still empty.
  EXPECT_EQ(context.PinNumberLists(), (StringList{"11,15", "2,6", "3,7"}));
  EXPECT_EQ(context.AddPin("EN"), 0);
  EXPECT_EQ(package->pkgTypes[1]->pinouts[0]->FindPin("EN")->numbers, (StringList{"", ""}));
  EXPECT_EQ(context.RenamePin("IN2", "INB"), 0);
  // The rename is carried into the swap group, where the new name keeps the old one's place.
  EXPECT_EQ(package->gateTypes[0]->swapGroups, (StringList{"IN1,INB"}));
  EXPECT_NE(package->pkgTypes[1]->pinouts[0]->FindPin("INB"), nullptr);
  EXPECT_EQ(package->AddGate("NAND", "C"), 0);
  EXPECT_EQ(package->gateCount, 3);
  // A new gate adds an empty number at the end for each pin, in step with the gate list: 3,7
  // becomes 3,7 and an empty one for C.
  EXPECT_EQ(package->pkgTypes[0]->pinouts[0]->FindPin("OUT")->numbers, (StringList{"3", "7", ""}));
  // The index counts from 0, so this removes A and with it the first number of each pin. OUT keeps
  // 7, which still belongs to B; index 2 on two gates would be refused with 1019.
  EXPECT_EQ(package->RemoveGate("NAND", 0), 0);
  EXPECT_EQ(package->pkgTypes[0]->pinouts[0]->FindPin("OUT")->numbers, (StringList{"7", ""}));
  EXPECT_EQ(package->gateTypes[0]->gates, (StringList{"B", "C"}));
  EXPECT_EQ(package->RemovePin("IN1", "NAND"), 0);
  // The swap group lost a pin and, left with one, is dropped.
  EXPECT_TRUE(package->gateTypes[0]->swapGroups.empty());
  EXPECT_EQ(package->pkgTypes[1]->pinouts[0]->FindPin("IN1"), nullptr);
}

TEST_F(PackageEditing, SwapGroupsOfAGateType) {
  CGateType type("G", 1);
  ASSERT_EQ(type.AddSwapGroup("A,B", false), 0);
  // Pin names match in any case, and the group left with B alone is dropped.
  EXPECT_EQ(type.RemovePinFromSwapGroups("a"), 0);
  EXPECT_TRUE(type.swapGroups.empty());
  ASSERT_EQ(type.AddSwapGroup("A,B,C", false), 0);
  EXPECT_EQ(type.RemovePinFromSwapGroups("A"), 0);
  EXPECT_EQ(type.swapGroups, (StringList{"B,C"}));
  // A left its group two lines above, so removing it again is an error and not a silent success.
  EXPECT_EQ(type.RemovePinFromSwapGroups("A"), pkgcode::kBadSwapEntry);
  // C is already in "B,C", yet the call succeeds with true. That builds the overlap
  // CheckSwapGroups must then report, naming C once.
  ASSERT_EQ(type.AddSwapGroup("C,D", true), 0);
  StringList twice;
  EXPECT_EQ(type.CheckSwapGroups(&twice), pkgcode::kPinInTwoSwaps);
  EXPECT_EQ(twice, (StringList{"C"}));
}

TEST_F(PackageEditing, LayoutChangesOfTheContext) {
  auto package = Read(kOneGate);
  CPackageWizardData context(package.get(), 0, nullptr, nullptr);
  ASSERT_TRUE(context.valid);
  EXPECT_FALSE(context.multiGate);
  EXPECT_TRUE(context.sharedPins);
  EXPECT_EQ(context.pinsPerGate, 2);
  context.SetGateCount(3);
  EXPECT_EQ(package->gateTypes[0]->gates, (StringList{"A", "B", "C"}));
  // The flag takes effect at the next SetGateCount, which renames the gates that stay as well: the
  // result is 1,2 and not A,B.
  context.numericGates = true;
  context.SetGateCount(2);
  EXPECT_EQ(package->gateTypes[0]->gates, (StringList{"1", "2"}));

  // Switching several gates off on a four-gate type leaves one gate and no
  // shared pins; the shared pins become ordinary pins.
  auto quad = Read(kFourGates);
  CPackageWizardData quadContext(quad.get(), 0, nullptr, nullptr);
  EXPECT_TRUE(quadContext.multiGate);
  quadContext.SetMultiGate(false);
  EXPECT_EQ(quad->gateTypes[0]->gates, (StringList{"A"}));
  int shared = -1;
  EXPECT_EQ(quad->SharedPinCount(&shared, ""), 0);
  EXPECT_EQ(shared, 0);
  StringList pins;
  quadContext.PinNames(&pins);
  // The former shared pins follow the block's pins in their old order. Reducing the pins per gate
  // to 2 then cuts from the end, which takes OUT, VCC and GND.
  EXPECT_EQ(pins, (StringList{"IN1", "IN2", "OUT", "VCC", "GND"}));
  quadContext.SetPinsPerGate(2);
  pins.clear();
  quadContext.PinNames(&pins);
  EXPECT_EQ(pins, (StringList{"IN1", "IN2"}));
  // With editable pins, shared pins turned off are deleted.
  auto editable = Read(kFourGates);
  // The second argument, 1, makes the pins editable. With 0, as for quadContext, shared pins that
  // are turned off move into the block instead.
  CPackageWizardData editableContext(editable.get(), 1, nullptr, nullptr);
  editableContext.SetSharedPins(false);
  EXPECT_EQ(editableContext.SharedPinCount(), 0);
  // Still IN1, IN2 and OUT; a count of 5 would mean that VCC and GND had been moved.
  EXPECT_EQ(editableContext.BlockPinCount(), 3);
  // Several gates again: every number of the block is cleared.
  quadContext.SetMultiGate(true);
  // One empty number, since the type still has just gate A. Without its numbers the package no
  // longer counts as complete.
  EXPECT_EQ(quad->pkgTypes[0]->pinouts[0]->FindPin("IN1")->numbers, (StringList{""}));
  EXPECT_FALSE(quadContext.Complete());
}

TEST_F(PackageEditing, ChecksOfAFinishedPackage) {
  auto package = Read(kTwoGates);
  CPackageWizardData context(package.get(), 0, nullptr, nullptr);
  EXPECT_EQ(context.CheckPackage(), 0);
  EXPECT_TRUE(context.Complete());
  StringList list;
  EXPECT_EQ(package->CheckIncompletePins("NAND", "", &list), 0);
  // Gate B's OUT goes from 7 to 3, which gate A's OUT already uses; the duplicate is listed once.
  ASSERT_EQ(package->SetPinNumber("OUT", "B", "3", "NAND", ""), 0);
  EXPECT_EQ(context.CheckDuplicates(&list), pkgcode::kDuplicateAssignment);
  EXPECT_EQ(list, (StringList{"3"}));
  EXPECT_FALSE(context.Complete());
  // The last gate's number empty: the pin is incomplete.
  ASSERT_EQ(package->ClearPinNumbers("OUT", "NAND", ""), 0);
  // Clearing first also removes the duplicate 3, so what remains wrong is B's missing number.
  ASSERT_EQ(package->SetPinNumber("OUT", "A", "3", "NAND", ""), 0);
  list.clear();
  EXPECT_EQ(package->CheckIncompletePins("NAND", "", &list), pkgcode::kIncompletePins);
  EXPECT_EQ(list, (StringList{"OUT"}));

  // Package types that disagree on their pins.
  auto two = Read(kTwoGates);
  ASSERT_EQ(two->AddPkgType("SO8"), 0);
  // The pin is taken out of the data directly because AddPin, RenamePin and RemovePin change the
  // package types together and could not make them disagree.
  two->pkgTypes[1]->pinouts[0]->pins.pop_back();
  CPackageWizardData twoContext(two.get(), 0, nullptr, nullptr);
  // The working state and the package report the same disagreement with different codes; the
  // package's check also lists the pins, here OUT.
  EXPECT_EQ(twoContext.CheckPackage(), pkgcode::kPinNamesInconsistent);
  list.clear();
  EXPECT_EQ(two->CheckPinNamesConsistent("NAND", &list), pkgcode::kPinNamesDiffer);
  EXPECT_EQ(list, (StringList{"OUT"}));
  // A gate name used by two gate types.
  auto clash = Read("*package C\n@types 2\ng G1 A\ng G2 A\n@pinout\nt T\ng G1\np X 1\ng G2\np Y 2\n");
  CPackageWizardData clashContext(clash.get(), 0, nullptr, nullptr);
  // Gate names must differ across the whole package: G1 and G2 each have one gate, and both are
  // called A.
  EXPECT_EQ(clashContext.CheckPackage(), pkgcode::kGateNamesNotUnique);
}

// The package's own name, in any case, and any name without a library
// pass; the name goes into the entry's name and leaves its base name alone.
TEST_F(PackageEditing, PackageNameIsUniqueOnlyAgainstOtherEntriesOfItsLibrary) {
  auto library = std::make_unique<CPackageLibrary>();
  library->index->Add(CLibEntry::FromText(&library->names, "DUAL2", 0, 0));
  // Without this entry for the package itself, accepting "p" below would prove nothing.
  library->index->Add(CLibEntry::FromText(&library->names, "P", 0, 0));
  auto package = Read(kTwoGates);
  package->entry->SetAkoName("BASE");
  CPackageWizardData inLibrary(package.get(), 1, library.get(), nullptr);
  EXPECT_EQ(inLibrary.SetPackageName("p"), 0);
  EXPECT_STREQ(package->GetName(), "p");
  EXPECT_EQ(inLibrary.SetPackageName("dual2"), pkgcode::kPackageNameTaken);
  EXPECT_STREQ(package->GetName(), "p");
  EXPECT_EQ(inLibrary.SetPackageName("NEWNAME"), 0);
  EXPECT_STREQ(package->GetName(), "NEWNAME");
  EXPECT_STREQ(package->entry->akoName, "BASE");
  CPackageWizardData free(package.get(), 1, nullptr, nullptr);
  // The same name was refused above; with no library there is nothing to clash with. The empty
  // name and the comma are still refused, as those checks need no library.
  EXPECT_EQ(free.SetPackageName("DUAL2"), 0);
  EXPECT_STREQ(package->GetName(), "DUAL2");
  EXPECT_EQ(free.SetPackageName(""), pkgcode::kPackageNameRequired);
  EXPECT_EQ(free.SetPackageName("A,B"), pkgcode::kCommaInPackageName);
}

// A new package: one gate type "1" with one unnamed gate, given the default
// package type by its working state.
TEST_F(PackageEditing, NewPackageGetsItsDefaultPackageType) {
  std::unique_ptr<CPackageDef> fresh(MakeNewPackage("NEW", nullptr));
  CPackageWizardData data(fresh.get(), 1, nullptr, nullptr);
  EXPECT_TRUE(data.valid);
  // The blank after "g 1" is where the gate list starts; the only gate has an empty name.
  EXPECT_EQ(WrittenText(dir, *fresh), "*package NEW\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\n");
}

}  // namespace package_editing_test

namespace package_editing_test {

TEST_F(PackageEditing, ComparedWithItsSymbol) {
  auto package = Read(kTwoGates);
  // A symbol of one NAND gate: pins IN1, IN2, Q and the hidden pin VCC.
  auto symbol = Read("*package S\n@types 1\ng NAND A\n@pinout\nt T\ng NAND\np IN1 1\np IN2 2\np Q 3\ns VCC 4\n");
  StringList packageOnly, symbolOnly, hiddenMissing, sharedMissing;
  EXPECT_EQ(package->CompareWithSymbol(*symbol, &packageOnly, &symbolOnly, &hiddenMissing, &sharedMissing),
            pkgcode::kSymbolMismatch);
  EXPECT_EQ(packageOnly, (StringList{"OUT"}));
  EXPECT_EQ(symbolOnly, (StringList{"Q"}));
  // GND is shared in the package but is not a hidden pin of the symbol. VCC is in both, so the
  // opposite list stays empty.
  EXPECT_EQ(hiddenMissing, (StringList{"GND"}));
  EXPECT_TRUE(sharedMissing.empty());
  // One gate: block and shared pins are compared together.
  auto one = Read("*package O\n@types 1\ng NAND A\n@pinout\nt T\ng NAND\np IN1 1\np IN2 2\np Q 3\np VCC 4\n");
  packageOnly.clear();
  symbolOnly.clear();
  // VCC is an ordinary pin here and a hidden one in the symbol, which would not match if the two
  // kinds were compared apart.
  EXPECT_EQ(one->CompareWithSymbol(*symbol, &packageOnly, &symbolOnly, &hiddenMissing, &sharedMissing), 0);
  auto twoTypes = Read("*package S\n@types 2\ng A X\ng B Y\n");
  // A symbol with more than one gate type is a mismatch.
  EXPECT_EQ(package->CompareWithSymbol(*twoTypes, &packageOnly, &symbolOnly, &hiddenMissing, &sharedMissing),
            pkgcode::kSymbolMismatch);
}

TEST_F(PackageEditing, EditedCopyWrittenBack) {
  auto package = Read(kTwoGates);
  int error = -1;
  CPackageDef copy(*package, &error);
  EXPECT_EQ(error, 0);
  // The copy has gate types of its own, its blocks linked to them.
  ASSERT_EQ(copy.gateTypes.size(), 1u);
  EXPECT_NE(copy.gateTypes[0], package->gateTypes[0]);
  // A pinout points to its gate type, so copying that pointer unchanged would tie the copy to the
  // original's type.
  EXPECT_EQ(copy.pkgTypes[0]->pinouts[0]->gateType, copy.gateTypes[0]);
  ASSERT_EQ(copy.SetPinNumber("OUT", "B", "9", "NAND", ""), 0);
  // The original's OUT keeps 7 on gate B while the copy has 9.
  EXPECT_EQ(package->pkgTypes[0]->pinouts[0]->FindPin("OUT")->numbers, (StringList{"3", "7"}));
  // The editor writes the copy back over an AKO package: it stops being
  // derived and takes the copy's own types.
  auto other = Read(kOneGate);
  CPackageDef derived("D", nullptr, nullptr);
  // Makes the package derived from a different one, ONE, so that anything left of it would show in
  // the text compared below.
  ASSERT_EQ(derived.ResolveAko("", nullptr, other.get()), 0);
  EXPECT_EQ(derived.CopyFrom(copy, nullptr), 0);
  EXPECT_FALSE(derived.IsAko());
  // CopyFrom duplicates the gate types too, so later edits to either package do not reach the
  // other.
  EXPECT_NE(derived.gateTypes[0], copy.gateTypes[0]);
  EXPECT_EQ(WrittenText(dir, derived, "P"),
            "*package P\n@types 2\ng NAND A,B\nw IN1,IN2\n@pinout\nt DIP8\ng NAND\n"
            "p IN1 1,5\np IN2 2,6\np OUT 3,9\ns VCC 8\ns GND 4\n");
}

}  // namespace package_editing_test
