/*
 * Applies the layout choices and typed names of the package dialogs to one CPackageDef, working on
 * the gate type picked at construction. The setters change the package at once, with no pending
 * copy. The flags and pinsPerGate only record what was chosen, and IsComplete later compares them
 * with what the package holds. Typed text is checked here before it reaches the package, and the
 * package's duplicate codes are exchanged for the context's own. CPackagingWizard owns such a
 * context and runs its CheckPackage before it answers a first page.
 */
#include "schematic/library/package_edit_context.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "common/msgbox.h"
#include "common/textops.h"
#include "schematic/library/package_codes.h"
#include "schematic/library/package_library.h"
#include "schematic/library/package_text_helpers.h"

namespace {

bool Empty(const char* text) { return !text || !*text; }
bool HasChar(const char* text, char c) { return text && std::strchr(text, c); }
// Only the space and the tab count as blanks; other white space passes.
bool HasBlank(const char* text) { return text && (std::strchr(text, ' ') || std::strchr(text, '\t')); }

// The checks of a typed pin name: 0 or the message's code.
int CheckPinName(const char* name) {
  if (Empty(name)) return pkgcode::kPinNameRequired;
  if (HasChar(name, ',')) return pkgcode::kCommaInPinName;
  if (HasBlank(name)) return pkgcode::kBlankInPinName;
  return 0;
}

// Other codes pass through unchanged, 0 included, so this can wrap a package call directly.
int DuplicateToContext(int code) { return code == pkgcode::kDuplicatePinName ? pkgcode::kDuplicatePinNameCtx : code; }

}  // namespace

PackageEditContext::PackageEditContext(CPackageDef* pkg, int keep, CPackageLibrary* lib, const char* gateTypeName)
    : keepPins(keep), package(pkg), library(lib) {
  // On an early return valid stays false and the layout fields keep their defaults. A true valid
  // therefore implies a package that is there and is not AKO, which the layout setters test before
  // they touch it.
  if (!package || package->IsAko()) return;
  if (package->pkgTypes.empty()) package->AddPkgType(nullptr);
  const CGateType* type = Empty(gateTypeName) ? package->FindGateTypeOrFirst(nullptr)
                                              : package->FindGateType(gateTypeName);
  if (!type) return;
  // Must be set before the pin counts below: BlockPinCount finds its block through GateType(),
  // which reads this string.
  gateType = Empty(gateTypeName) ? type->name : gateTypeName;
  valid = true;
  multiGate = type->GetGateCount() > 1;
  swaps = type->CountSwapGroups() > 0;
  pinsPerGate = std::max(BlockPinCount(), 1);
  sharedPins = SharedPinCount() > 0;
}

int PackageEditContext::SharedPinCount() const {
  int count = 0;
  package->SharedPinCount(&count, nullptr);
  return count;
}

int PackageEditContext::BlockPinCount() const {
  int count = 0;
  package->BlockPinCount(&count, GateType(), nullptr);
  return count;
}

std::string PackageEditContext::GateList() const {
  const CGateType* type = package->FindGateType(GateType());
  return type ? type->GetGateList() : std::string();
}

// The first failing check decides the answer, so one code comes back even when several checks
// would fail. The consistency checks run before the uniqueness checks.
int PackageEditContext::CheckPackage() const {
  if (!valid) return pkgcode::kInconsistent;
  if (package->pkgTypes.empty()) return pkgcode::kNoPkgTypes;
  for (const CGateType* type : package->gateTypes)
    if (package->CheckPinNamesConsistent(type->name.c_str(), nullptr)) return pkgcode::kPinNamesInconsistent;
  if (package->CheckSharedPinsConsistent(nullptr)) return pkgcode::kSharedNamesInconsistent;
  // Only the duplicate code counts here; other results of CheckPinNames are passed over.
  for (const CGateType* type : package->gateTypes)
    if (package->CheckPinNames(type->name.c_str(), nullptr, nullptr) == pkgcode::kDuplicatePinName)
      return pkgcode::kPinNamesNotUnique;
  if (package->CheckGateNames(nullptr)) return pkgcode::kGateNamesNotUnique;
  for (const CGateType* type : package->gateTypes)
    if (package->CheckSwapGroups(type->name.c_str(), nullptr)) return pkgcode::kSwapsNotUnique;
  return 0;
}

// Switching on adds no gate; SetGateCount does that. Switching off cuts the gate type down to its
// first gate and gives up the shared pins as well.
void PackageEditContext::SetMultiGate(bool on) {
  if (!valid || on == multiGate) return;
  multiGate = on;
  if (on) {
    StringList pins;
    package->AddBlockPinNames(&pins, GateType(), nullptr);
    // From now on each pin needs one number per gate, so the numbers given so far are cleared in
    // every package type.
    for (const auto& type : package->pkgTypes)
      for (const std::string& pin : pins) package->ClearPinNumbers(pin.c_str(), GateType(), type->name.c_str());
    return;
  }
  // Removing from the end leaves the lower indices in place: of 3 gates, index 2 goes, then 1, and
  // gate 0 stays.
  for (int n = GateCount(); n > 1; --n) package->RemoveGate(GateType(), n - 1);
  SetSharedPins(false);
}

void PackageEditContext::SetSharedPins(bool on) {
  if (!valid || on == sharedPins) return;
  sharedPins = on;
  if (on) return;
  // The names are collected first because the loop removes the pins they come from.
  StringList names;
  package->AddSharedPinNames(&names, nullptr);
  for (const std::string& name : names) {
    package->RemoveSharedPin(name.c_str());
    // With keepPins 0 a former shared pin lives on as an ordinary pin of the context's gate type;
    // otherwise it is dropped.
    if (!keepPins) package->AddPin(name.c_str(), GateType());
  }
}

void PackageEditContext::SetSwaps(bool on) {
  if (!valid || on == swaps) return;
  swaps = on;
  if (!on) package->SetSwapGroups(GateType(), StringList());
}

// Names run on from "1" or "A" over old and new gates alike. With 2 gates and n = 3, gates 0 and 1
// are renamed and one is added; with 4 gates and n = 2, both are renamed and indices 3 and 2 are
// removed.
void PackageEditContext::SetGateCount(int n) {
  if (!valid || n < 1) return;
  char name[101];
  std::strcpy(name, numericGates ? "1" : "A");
  const int existing = GateCount();
  for (int i = 0; i < n; ++i) {
    if (i < existing) {
      package->SetGateName(GateType(), name, i);
    } else if (package->AddGate(GateType(), name)) {
      break;
    }
    IncrementName(name, sizeof name);
  }
  for (int i = GateCount(); i > n; --i) package->RemoveGate(GateType(), i - 1);
}

void PackageEditContext::SetPinsPerGate(int n) {
  if (!valid) return;
  StringList pins;
  package->AddBlockPinNames(&pins, GateType(), nullptr);
  // Cuts from the end of the list: 5 pins and n = 3 remove pins[4], then pins[3]. A larger n adds
  // no pin. The test i > 0 keeps the index in range when n is negative.
  for (size_t i = pins.size(); static_cast<int>(i) > n && i > 0; --i) package->RemovePin(pins[i - 1].c_str(), GateType());
  pinsPerGate = n;
}

int PackageEditContext::RenameFirstPkgType(const char* name) {
  if (!valid || package->pkgTypes.empty()) return pkgcode::kNoSuchPkgType;
  // A copy, so the old name does not depend on the record being renamed.
  const std::string old = package->pkgTypes.front()->name;
  return package->RenamePkgType(old.c_str(), name);
}

const char* PackageEditContext::FirstPkgTypeName() const {
  if (!package || package->pkgTypes.empty()) return nullptr;
  return package->pkgTypes.front()->name.c_str();
}

int PackageEditContext::AddPin(const char* name) {
  if (const int code = CheckPinName(name)) return code;
  return DuplicateToContext(package->AddPin(name, GateType()));
}

int PackageEditContext::RenamePin(const char* oldName, const char* newName) {
  if (const int code = CheckPinName(newName)) return code;
  return DuplicateToContext(package->RenamePin(oldName, newName, GateType()));
}

int PackageEditContext::AddSharedPin(const char* name) {
  if (const int code = CheckPinName(name)) return code;
  return DuplicateToContext(package->AddSharedPin(name));
}

int PackageEditContext::RenameSharedPin(const char* oldName, const char* newName) {
  if (const int code = CheckPinName(newName)) return code;
  return DuplicateToContext(package->RenameSharedPin(oldName, newName));
}

int PackageEditContext::SetSharedPinNumber(const char* name, const char* number) {
  if (Empty(number)) return pkgcode::kPinNumberRequired;
  if (HasBlank(number)) return pkgcode::kBlankInNumber;
  if (HasChar(number, ',')) return pkgcode::kSharedOneNumber;
  package->SetSharedPinNumber(name, number, nullptr);
  return 0;
}

int PackageEditContext::SetPinNumbers(const char* pin, const char* numbers) {
  if (Empty(numbers)) return pkgcode::kPinNumberRequired;
  if (HasBlank(numbers)) return pkgcode::kBlankInNumber;
  const int gates = GateCount();
  StringList list;
  if (gates <= 1) {
    if (HasChar(numbers, ',')) return pkgcode::kCommaSingleGate;
    list.emplace_back(numbers);
  } else {
    list = SplitCommaList(numbers);
    // The list must fit the gates exactly: for 2 gates "1,2" passes, while "1" and "1,2,3" are
    // refused.
    if (static_cast<int>(list.size()) != gates) return pkgcode::kOneNumberPerGate;
    for (const std::string& n : list)
      if (n.empty()) return pkgcode::kOneNumberPerGate;
    // The set drops repeats: "3,3" for 2 gates leaves one entry, which is fewer than the gates.
    std::set<std::string> distinct(list.begin(), list.end());
    if (static_cast<int>(distinct.size()) < gates) return pkgcode::kDuplicateNumber;
  }
  package->SetPinNumbers(pin, list, GateType(), nullptr);
  return 0;
}

StringList PackageEditContext::PinNumberLists() const {
  StringList out;
  const CPkgType* first = package->FindPkgTypeOrFirst(nullptr);
  const CGateType* type = package->FindGateType(GateType());
  const CGatePinout* block = first && type ? first->BlockOf(type) : nullptr;
  if (!block) return out;
  for (const auto& pin : block->pins) {
    // One number is enough to join the whole list, empty places included; a pin without numbers
    // gives "" and still keeps its place in the result.
    bool any = false;
    for (const std::string& n : pin->numbers) any = any || !n.empty();
    out.push_back(any ? JoinCommaList(pin->numbers) : std::string());
  }
  return out;
}

int PackageEditContext::CheckPinNumbers(StringList* list) const {
  const int code = package->CheckPinNumbers(nullptr, list);
  return code == pkgcode::kDuplicatePinNumber ? pkgcode::kDuplicateAssignment : code;
}

bool PackageEditContext::IsComplete() const {
  if (!valid || package->pkgTypes.empty()) return false;
  // The pin count is compared only with several gates, and more pins than pinsPerGate are
  // accepted.
  if (multiGate && BlockPinCount() < pinsPerGate) return false;
  if (sharedPins && SharedPinCount() == 0) return false;
  int swapCount = 0;
  package->CountSwapGroups(&swapCount, GateType());
  if (swaps && swapCount == 0) return false;
  StringList missing;
  if (package->CheckIncompletePins(GateType(), nullptr, &missing)) return false;
  if (package->CheckIncompleteSharedPins(nullptr, &missing)) return false;
  return CheckPinNumbers(nullptr) == 0;
}

int PackageEditContext::SetPackageName(const char* name) {
  if (!library) return pkgcode::kPackageNameTaken;
  if (Empty(name)) return pkgcode::kPackageNameRequired;
  if (HasBlank(name)) return pkgcode::kBlankInPackageName;
  if (HasChar(name, ',')) return pkgcode::kCommaInPackageName;
  if (library->index->FindEntry(name)) return pkgcode::kPackageNameTaken;
  if (package->entry) package->entry->SetName(name);
  return 0;
}

// ---- the packaging wizard ----

int CPackagingWizard::FirstPage(int* page, int* detail) {
  if (detail) *detail = 0;
  // Tested before the context, which is never valid for an AKO package and would answer
  // kInconsistent instead.
  if (m_package && m_package->IsAko()) {
    MsgBoxWarningId(pkgcode::kWizardAko, nullptr);
    return pkgcode::kWizardAko;
  }
  if (const int check = context.CheckPackage()) {
    if (detail) *detail = check;
    const std::string text = FillText(check, {});
    // The check's text is added only when it says more than the box's own message.
    MsgBoxWarningId(pkgcode::kInconsistent, check == pkgcode::kInconsistent ? nullptr : text.c_str());
    return pkgcode::kInconsistent;
  }
  *page = m_pageFlag ? kPinsPage : kLayoutPage;
  return 0;
}

// Without the gate type added here a PackageEditContext on the new package would find none and
// stay invalid. Package types are left to the context's constructor, which adds the default one.
CPackageDef* MakeNewPackage(const char* name, CPackageLibrary* library) {
  auto* package = new CPackageDef(name, library, nullptr);
  package->AddGateType("1");
  return package;
}
