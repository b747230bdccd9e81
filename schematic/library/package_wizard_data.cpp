/*
 * Carries the packaging entries for one gate type into a CPackageDef, checking typed names and
 * numbers first and writing accepted ones straight to the package. The constructor reads the
 * present layout into the flags; the setters then change flag and package together, and Complete
 * tests whether the package lives up to the flags. Its steps run parallel to PackageEditContext,
 * with three differences: going to several gates clears the numbers of the first package type
 * only, pin numbers are compared without regard to case, and a package may be given its own name
 * again.
 */
#include "schematic/library/package_wizard_data.h"

#include <algorithm>
#include <cstring>

#include <strings.h>

#include "common/textops.h"
#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/libfiles/package_text_helpers.h"

namespace {

bool Empty(const char* text) { return !text || !*text; }
bool HasChar(const char* text, char c) { return text && std::strchr(text, c); }
bool HasBlank(const char* text) { return text && (std::strchr(text, ' ') || std::strchr(text, '\t')); }

// The checks of a typed pin name: 0 or the message's code.
int CheckPinName(const char* name) {
  // The order decides which message is shown: a name with both a comma and a blank is answered
  // with the comma's code.
  if (Empty(name)) return pkgcode::kPinNameRequired;
  if (HasChar(name, ',')) return pkgcode::kCommaInPinName;
  if (HasBlank(name)) return pkgcode::kBlankInPinName;
  return 0;
}

// Lets the package's duplicate code appear as the context's one, while success and other failures
// stay as they are.
int DuplicateToContext(int code) { return code == pkgcode::kDuplicatePinName ? pkgcode::kDuplicatePinNameCtx : code; }

}  // namespace

CPackageWizardData::CPackageWizardData(CPackageDef* pkg, int editable, CPackageLibrary* lib, const char* gateTypeName)
    : pinsEditable(editable), package(pkg), library(lib) {
  // Leaves valid false, and with it the layout setters without effect, when there is no package or
  // it is an AKO one.
  if (!package || package->IsAko()) return;
  // Pin numbers and blocks hang on a package type, so one must exist before anything is counted or
  // numbered.
  if (package->pkgTypes.empty()) package->AddPkgType(nullptr);
  const CGateType* type = Empty(gateTypeName) ? package->FindGateTypeOrFirst(nullptr)
                                              : package->FindGateType(gateTypeName);
  if (!type) return;
  // A name passed in is kept as the caller spelled it; otherwise the found type supplies its own.
  gateType = Empty(gateTypeName) ? type->name : gateTypeName;
  valid = true;
  multiGate = type->GetGateCount() > 1;
  swaps = type->CountSwapGroups() > 0;
  // A block without pins still starts at 1.
  pinsPerGate = std::max(BlockPinCount(), 1);
  sharedPins = SharedPinCount() > 0;
}

int CPackageWizardData::SharedPinCount() const {
  int count = 0;
  package->SharedPinCount(&count, nullptr);
  return count;
}

int CPackageWizardData::BlockPinCount() const {
  int count = 0;
  package->BlockPinCount(&count, GateType(), nullptr);
  return count;
}

std::string CPackageWizardData::GateList() const {
  const CGateType* type = package->FindGateType(GateType());
  return type ? type->GetGateList() : std::string();
}

// Stops at the first failure. The test of valid must stay in front, since the package pointer may
// be null when it is false.
int CPackageWizardData::CheckPackage() const {
  if (!valid) return pkgcode::kInconsistent;
  if (package->pkgTypes.empty()) return pkgcode::kNoPkgTypes;
  for (const CGateType* type : package->gateTypes)
    if (package->CheckPinNamesConsistent(type->name.c_str(), nullptr)) return pkgcode::kPinNamesInconsistent;
  if (package->CheckSharedPinsConsistent(nullptr)) return pkgcode::kSharedNamesInconsistent;
  // Looks for duplicates alone; another nonzero result of CheckPinNames does not fail the package
  // here.
  for (const CGateType* type : package->gateTypes)
    if (package->CheckPinNames(type->name.c_str(), nullptr, nullptr) == pkgcode::kDuplicatePinName)
      return pkgcode::kPinNamesNotUnique;
  if (package->CheckGateNames(nullptr)) return pkgcode::kGateNamesNotUnique;
  for (const CGateType* type : package->gateTypes)
    if (package->CheckSwapGroups(type->name.c_str(), nullptr)) return pkgcode::kSwapsNotUnique;
  return 0;
}

void CPackageWizardData::SetMultiGate(bool on) {
  if (!valid || on == multiGate) return;
  multiGate = on;
  if (on) {
    // The numbers must be given per gate; the wizard numbers only the first
    // package type, so the others keep theirs.
    StringList pins;
    package->AddBlockPinNames(&pins, GateType(), nullptr);
    const char* first = FirstPkgTypeName();
    for (const std::string& pin : pins) package->ClearPinNumbers(pin.c_str(), GateType(), first);
    return;
  }
  // Counts down so that each call removes the last gate: with 4 gates the indices are 3, 2 and 1.
  for (int n = GateCount(); n > 1; --n) package->RemoveGate(GateType(), n - 1);
  // Runs after the gates are gone, and returns at once when shared pins are already off.
  SetSharedPins(false);
}

void CPackageWizardData::SetSharedPins(bool on) {
  if (!valid || on == sharedPins) return;
  sharedPins = on;
  if (on) return;
  StringList names;
  package->AddSharedPinNames(&names, nullptr);
  // Each shared pin is removed before a pin of the same name is added, so the name is not held in
  // both places. With a nonzero pinsEditable the pins are not added back.
  for (const std::string& name : names) {
    package->RemoveSharedPin(name.c_str());
    if (!pinsEditable) package->AddPin(name.c_str(), GateType());
  }
}

void CPackageWizardData::SetSwaps(bool on) {
  if (!valid || on == swaps) return;
  swaps = on;
  // The empty list takes away every swap group of the gate type. Switching on makes none, and
  // Complete stays false until there is one.
  if (!on) package->SetSwapGroups(GateType(), StringList());
}

void CPackageWizardData::SetGateCount(int n) {
  if (!valid || n < 1) return;
  char name[101];
  std::strcpy(name, numericGates ? "1" : "A");
  // Taken before the loop, because AddGate raises the count while i is still compared with it.
  const int existing = GateCount();
  for (int i = 0; i < n; ++i) {
    if (i < existing) {
      package->SetGateName(GateType(), name, i);
    } else if (package->AddGate(GateType(), name)) {
      // When a gate is refused the naming ends, and the gates added before it remain.
      break;
    }
    IncrementName(name, sizeof name);
  }
  // Index i - 1 is the last gate: with 5 gates and n = 3, indices 4 and 3 are removed.
  for (int i = GateCount(); i > n; --i) package->RemoveGate(GateType(), i - 1);
}

void CPackageWizardData::SetPinsPerGate(int n) {
  if (!valid) return;
  StringList pins;
  package->AddBlockPinNames(&pins, GateType(), nullptr);
  // The last pins go first, so 6 pins and n = 4 lose pins[5] and pins[4]. The cast makes the
  // comparison signed; unsigned, a negative n would turn into a huge number.
  for (size_t i = pins.size(); static_cast<int>(i) > n && i > 0; --i) package->RemovePin(pins[i - 1].c_str(), GateType());
  pinsPerGate = n;
}

int CPackageWizardData::SetFootprints(const char* name) {
  if (!valid || package->pkgTypes.empty()) return pkgcode::kNoSuchPkgType;
  // Copied because the rename is given the old name while it replaces that very name.
  const std::string old = package->pkgTypes.front()->name;
  return package->RenamePkgType(old.c_str(), name);
}

const char* CPackageWizardData::FirstPkgTypeName() const {
  // The pointer answered below belongs to the first package type, so it must not be kept across a
  // rename or removal of that type.
  if (!package || package->pkgTypes.empty()) return nullptr;
  return package->pkgTypes.front()->name.c_str();
}

int CPackageWizardData::AddPin(const char* name) {
  if (const int code = CheckPinName(name)) return code;
  return DuplicateToContext(package->AddPin(name, GateType()));
}

int CPackageWizardData::RenamePin(const char* oldName, const char* newName) {
  if (const int code = CheckPinName(newName)) return code;
  return DuplicateToContext(package->RenamePin(oldName, newName, GateType()));
}

int CPackageWizardData::AddSharedPin(const char* name) {
  if (const int code = CheckPinName(name)) return code;
  return DuplicateToContext(package->AddSharedPin(name));
}

int CPackageWizardData::RenameSharedPin(const char* oldName, const char* newName) {
  if (const int code = CheckPinName(newName)) return code;
  return DuplicateToContext(package->RenameSharedPin(oldName, newName));
}

int CPackageWizardData::SetSharedPinNumber(const char* name, const char* number) {
  if (Empty(number)) return pkgcode::kPinNumberRequired;
  if (HasBlank(number)) return pkgcode::kBlankInNumber;
  if (HasChar(number, ',')) return pkgcode::kSharedOneNumber;
  package->SetSharedPinNumber(name, number, nullptr);
  return 0;
}

int CPackageWizardData::SetPinNumbers(const char* pin, const char* numbers) {
  if (Empty(numbers)) return pkgcode::kPinNumberRequired;
  if (HasBlank(numbers)) return pkgcode::kBlankInNumber;
  const int gates = GateCount();
  StringList list;
  // With one gate the text is a single number and a comma is refused; with more, it is split into
  // one number per gate, none empty and none repeated.
  if (gates <= 1) {
    if (HasChar(numbers, ',')) return pkgcode::kCommaSingleGate;
    list.emplace_back(numbers);
  } else {
    list = SplitCommaList(numbers);
    if (static_cast<int>(list.size()) != gates) return pkgcode::kOneNumberPerGate;
    for (const std::string& n : list)
      if (n.empty()) return pkgcode::kOneNumberPerGate;
    // "1a" and "1A" are one pin number.
    for (size_t i = 1; i < list.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        if (strcasecmp(list[i].c_str(), list[j].c_str()) == 0) return pkgcode::kDuplicateNumber;
  }
  package->SetPinNumbers(pin, list, GateType(), nullptr);
  return 0;
}

StringList CPackageWizardData::PinNumberLists() const {
  StringList out;
  const CPkgType* first = package->FindPkgTypeOrFirst(nullptr);
  const CGateType* type = package->FindGateType(GateType());
  const CGatePinout* block = first && type ? first->BlockOf(type) : nullptr;
  if (!block) return out;
  for (const auto& pin : block->pins) {
    // Tells a pin without numbers from one numbered in part: {"", "7"} is joined, while {"", ""}
    // gives "".
    bool any = false;
    for (const std::string& n : pin->numbers) any = any || !n.empty();
    out.push_back(any ? JoinCommaList(pin->numbers) : std::string());
  }
  return out;
}

int CPackageWizardData::CheckDuplicates(StringList* list) const {
  const int code = package->CheckPinNumbers(nullptr, list);
  // A number used twice gets the code for a duplicate assignment, apart from the kDuplicateNumber
  // that SetPinNumbers answers for a repeat within one typed list.
  return code == pkgcode::kDuplicatePinNumber ? pkgcode::kDuplicateAssignment : code;
}

// The cheap comparisons of flags and counts come first, then the search for pins still lacking
// something, and last the duplicate numbers. The names gathered in missing are not used; only the
// return codes matter.
bool CPackageWizardData::Complete() const {
  if (!valid || package->pkgTypes.empty()) return false;
  if (multiGate && BlockPinCount() < pinsPerGate) return false;
  if (sharedPins && SharedPinCount() == 0) return false;
  int swapCount = 0;
  package->CountSwapGroups(&swapCount, GateType());
  if (swaps && swapCount == 0) return false;
  StringList missing;
  if (package->CheckIncompletePins(GateType(), nullptr, &missing)) return false;
  if (package->CheckIncompleteSharedPins(nullptr, &missing)) return false;
  return CheckDuplicates(nullptr) == 0;
}

int CPackageWizardData::SetPackageName(const char* name) {
  if (Empty(name)) return pkgcode::kPackageNameRequired;
  if (HasBlank(name)) return pkgcode::kBlankInPackageName;
  if (HasChar(name, ',')) return pkgcode::kCommaInPackageName;
  // The package's own entry would be found in the index and refuse the name, so a name that
  // differs at most in case skips the lookup. Changing "abc" to "ABC" is thus accepted and still
  // written to the entry.
  const bool unchanged = package->entry && strcasecmp(package->GetName(), name) == 0;
  if (library && !unchanged && library->index->FindEntry(name)) return pkgcode::kPackageNameTaken;
  if (package->entry) package->entry->SetName(name);
  return 0;
}

// Answers "" without a package, so callers get a text in that case too.
const char* CPackageWizardData::GetPackageName() const { return package ? package->GetName() : ""; }

// The gate type gives the constructor above something to find when no gate type name is passed.
CPackageDef* MakeNewPackage(const char* name, CPackageLibrary* library) {
  auto* package = new CPackageDef(name, library, nullptr);
  package->AddGateType("1");
  return package;
}
