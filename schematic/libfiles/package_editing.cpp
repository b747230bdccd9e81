// Editing a package definition in memory (gates, pins, shared pins, swap
// groups, package types) and the consistency checks run before it is stored.
// A pin belongs to one gate type and lives in that gate type's block of every
// package type, so pin operations act on every package type. An AKO package
// is never changed: its gate types are its base's.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_text_helpers.h"

namespace {

// Tests the pointer before reading through it, so null and "" count alike as missing in the
// argument checks below.
bool Empty(const char* text) { return !text || !*text; }
// Case is ignored, so "vcc" and "VCC" are one name in the duplicate checks and list comparisons
// built on this.
bool Same(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

bool Holds(const StringList& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& s) { return Same(s, name); });
}

// A null list is accepted: the checks pass their optional list straight through when the caller
// wants just the result code. A name already present in another case is not added again.
void AddOnce(StringList* list, const std::string& name) {
  if (list && !Holds(*list, name)) list->push_back(name);
}

// Makes room for a new number column at index in every pin of the block.
void InsertColumn(CGatePinout* block, int index) {
  for (const auto& pin : block->pins) {
    auto& numbers = pin->numbers;
    // A pin whose numbers end at or before index is padded with empty strings: with two numbers
    // and index 2 it grows to three, the last one empty.
    if (static_cast<int>(numbers.size()) <= index) {
      numbers.resize(static_cast<size_t>(index) + 1);
    } else {
      // The pin already holds a number at index, so that one and those after it move up one place
      // to keep the new gate's column empty.
      numbers.insert(numbers.begin() + index, std::string());
    }
  }
}

// A null block yields an empty list, so callers can pass the result of a failed block lookup or an
// absent shared block without testing it.
StringList PinNames(const CGatePinout* block) {
  StringList names;
  if (block)
    for (const auto& pin : block->pins) names.push_back(pin->name);
  return names;
}

}  // namespace

// ---- gates ----

CGateType* CPackageDef::AddGateType(const char* name) {
  if (IsAko()) return nullptr;
  hasGateTypes = true;
  // Pin blocks are not created here. AddPkgType builds a block for the gate types present when the
  // first package type is made, so gate types should be added before it.
  gateTypes.push_back(new CGateType(name, 1));
  // Matches the 1 given to the constructor above: a new gate type counts as one gate in the
  // package total.
  ++gateCount;
  return gateTypes.back();
}

// Appends a gate to a gate type and opens a matching number column in that type's pins. Gate
// position and column index must stay equal, because SetPinNumber uses the gate's index to choose
// the number to write.
int CPackageDef::AddGate(const char* gateTypeName, const char* gateName) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  if (Empty(gateName)) return pkgcode::kBadGate;
  // Gate names are unique across the whole package, not just within one gate type. This runs
  // before the type lookup, so a clashing name is reported first even if the gate type is unknown
  // too.
  for (const CGateType* type : gateTypes)
    if (type->HasGate(gateName)) return pkgcode::kDuplicateGateName;
  CGateType* type = FindGateType(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  type->gates.emplace_back(gateName);
  // The gate was just appended, so its column is the last one: going from two gates to three gives
  // column 2. Reading the count before emplace_back would give column 1 and shift the second
  // gate's numbers.
  const int column = type->GetGateCount() - 1;
  for (const auto& pkg : pkgTypes)
    if (CGatePinout* block = pkg->BlockOf(type)) InsertColumn(block, column);
  ++gateCount;
  return 0;
}

int CPackageDef::RemoveGate(const char* gateTypeName, int index) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  CGateType* type = FindGateType(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  // A nonzero code leaves here before pin numbers or gateCount are touched, so a refused index
  // changes neither.
  if (const int code = type->RemoveGate(index)) return code;
  for (const auto& pkg : pkgTypes) {
    // Drops the same column from the type's pins in each package type. Without this, removing gate
    // 0 of A, B would leave A's numbers sitting under B.
    if (CGatePinout* block = pkg->BlockOf(type))
      for (const auto& pin : block->pins) pin->RemoveNumber(index);
  }
  --gateCount;
  return 0;
}

int CPackageDef::SetGateName(const char* gateTypeName, const char* gateName, int index) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  CGateType* type = FindGateType(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  return type->SetGateName(gateName, index);
}

// ---- pins ----

int CPackageDef::AddPin(const char* pin, const char* gateTypeName) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  if (Empty(pin)) return pkgcode::kBadPinName;
  CGateType* type = FindGateType(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  if (pkgTypes.empty()) return pkgcode::kDuplicatePinName;
  const CPkgType& first = *pkgTypes.front();
  const CGatePinout* firstBlock = first.BlockOf(type);
  // The first package type stands for the others in this test. A gate type's pins and the shared
  // pins form one name space, so a shared pin's name is refused here as well; the same name in
  // another gate type is not looked at.
  if (!firstBlock || firstBlock->FindPin(pin) || (first.sharedPins && first.sharedPins->FindPin(pin)))
    return pkgcode::kDuplicatePinName;
  bool taken = false;
  for (const auto& pkg : pkgTypes) {
    CGatePinout* block = pkg->BlockOf(type);
    // A later package type may already hold the pin even though the first does not; its existing
    // pin and numbers are left as they are.
    if (!block || block->FindPin(pin)) continue;
    block->AddPin(pin)->Resize(type->GetGateCount());
    taken = true;
  }
  return taken ? 0 : pkgcode::kBadPinName;
}

// Renames a pin in each package type that has it, and in the gate type's swap groups, keeping its
// numbers in place.
int CPackageDef::RenamePin(const char* oldName, const char* newName, const char* gateTypeName) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  if (Empty(newName)) return pkgcode::kBadPinName;
  if (Empty(oldName)) return pkgcode::kNoSuchPin;
  CGateType* type = FindGateType(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  // Only an exact match is a successful no-op. It must precede the duplicate test, which would
  // otherwise find the pin itself and refuse. It also returns 0 without checking that the pin
  // exists.
  if (std::strcmp(oldName, newName) == 0) return 0;
  const CPkgType* first = pkgTypes.empty() ? nullptr : pkgTypes.front().get();
  const CGatePinout* firstBlock = first ? first->BlockOf(type) : nullptr;
  if (!firstBlock) return pkgcode::kDuplicatePinName;
  // Names are compared without case: a name the type holds already, even
  // the pin's own in another case, is refused.
  if (firstBlock->FindPinIndex(newName) >= 0 || (first->sharedPins && first->sharedPins->FindPin(newName)))
    return pkgcode::kDuplicatePinName;
  // Swap groups belong to the gate type and refer to pins by name, so they are updated once,
  // outside the package type loop. A group still using the old name would no longer match the
  // renamed pin.
  type->RenamePinInSwapGroups(oldName, newName);
  bool found = false;
  for (const auto& pkg : pkgTypes) {
    CGatePinout* block = pkg->BlockOf(type);
    if (CPackagePin* p = block ? block->FindPin(oldName) : nullptr) {
      p->Rename(newName);
      found = true;
    }
  }
  return found ? 0 : pkgcode::kNoSuchPin;
}

int CPackageDef::RemovePin(const char* pin, const char* gateTypeName) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  if (Empty(pin)) return pkgcode::kNoSuchPin;
  CGateType* type = FindGateType(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  type->RemovePinFromSwapGroups(pin);
  bool found = false;
  for (const auto& pkg : pkgTypes) {
    CGatePinout* block = pkg->BlockOf(type);
    // The index is looked up afresh in each block because pin order may differ between package
    // types.
    const int index = block ? block->FindPinIndex(pin) : -1;
    if (index < 0) continue;
    block->pins.erase(block->pins.begin() + index);
    found = true;
  }
  return found ? 0 : pkgcode::kNoSuchPin;
}

// Sets one gate's number for a pin in a single package type, unlike adding, renaming or removing a
// pin, which spans them. Numbers differ by package type while names are meant to agree.
int CPackageDef::SetPinNumber(const char* pin, const char* gateName, const char* number,
                              const char* gateTypeName, const char* pkgTypeName) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  if (Empty(pin)) return pkgcode::kNoSuchPin;
  CGateType* type = FindGateType(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  int index = 0;
  // FindGate returns nonzero on failure and otherwise fills index. For gates A, B the name "B"
  // gives 1, so the number lands in the pin's second column.
  if (Empty(gateName) || type->FindGate(gateName, &index)) return pkgcode::kBadGate;
  if (Empty(number)) return pkgcode::kBadPinNumber;
  CPkgType* pkg = FindPkgTypeOrFirst(pkgTypeName);
  if (!pkg) return pkgcode::kBadPkgType;
  CGatePinout* block = pkg->BlockOf(type);
  CPackagePin* p = block ? block->FindPin(pin) : nullptr;
  if (!p) return pkgcode::kNoSuchPin;
  return p->SetNumber(number, index);
}

// Replaces a pin's whole set of numbers in one package type, in gate order. The checks finish
// before the assignment, so a bad list leaves the old numbers intact.
int CPackageDef::SetPinNumbers(const char* pin, const StringList& numbers, const char* gateTypeName,
                               const char* pkgTypeName) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  if (Empty(pin)) return pkgcode::kNoSuchPin;
  CGateType* type = FindGateType(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  // One number per gate is required: a type with four gates takes exactly four, and an empty entry
  // among them is refused below.
  if (static_cast<int>(numbers.size()) != type->GetGateCount()) return pkgcode::kBadPinNumber;
  for (const std::string& n : numbers)
    if (n.empty()) return pkgcode::kBadPinNumber;
  CPkgType* pkg = FindPkgTypeOrFirst(pkgTypeName);
  if (!pkg) return pkgcode::kBadPkgType;
  CGatePinout* block = pkg->BlockOf(type);
  CPackagePin* p = block ? block->FindPin(pin) : nullptr;
  if (!p) return pkgcode::kNoSuchPin;
  p->numbers = numbers;
  return 0;
}

// Hands the caller a new pin object it owns, so editing it does not touch the package. On failure
// *out is left unchanged. Being read-only, it also works on an AKO package.
int CPackageDef::CopyPin(std::unique_ptr<CPackagePin>* out, const char* pin, const char* gateTypeName,
                         const char* pkgTypeName) const {
  if (Empty(pin)) return pkgcode::kNoSuchPin;
  const CGateType* type = FindGateType(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  const CPkgType* pkg = FindPkgTypeOrFirst(pkgTypeName);
  if (!pkg) return pkgcode::kBadPkgType;
  const CGatePinout* block = pkg->BlockOf(type);
  const CPackagePin* p = block ? block->FindPin(pin) : nullptr;
  if (!p) return pkgcode::kNoSuchPin;
  *out = std::make_unique<CPackagePin>(*p);
  return 0;
}

int CPackageDef::ClearPinNumbers(const char* pin, const char* gateTypeName, const char* pkgTypeName) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  if (Empty(pin)) return pkgcode::kNoSuchPin;
  const CGateType* type = FindGateType(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  CPkgType* pkg = FindPkgTypeOrFirst(pkgTypeName);
  if (!pkg) return pkgcode::kBadPkgType;
  CGatePinout* block = pkg->BlockOf(type);
  CPackagePin* p = block ? block->FindPin(pin) : nullptr;
  if (!p) return pkgcode::kNoSuchPin;
  p->ClearNumbers();
  return 0;
}

// ---- shared pins ----

int CPackageDef::AddSharedPin(const char* pin) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  if (Empty(pin)) return pkgcode::kBadPinName;
  // Without a package type there is no shared block to put the pin in, so one must be added first.
  if (pkgTypes.empty() || pkgTypes.front()->UsesPinName(pin)) return pkgcode::kDuplicatePinName;
  bool taken = false;
  for (const auto& pkg : pkgTypes) {
    if (pkg->sharedPins && pkg->sharedPins->FindPin(pin)) continue;
    // sharedPins may still be null here, so the block is reached through Shared() instead. A
    // shared pin has a single number whatever the gate count, hence size 1.
    pkg->Shared()->AddPin(pin)->Resize(1);
    taken = true;
  }
  return taken ? 0 : pkgcode::kBadPinName;
}

int CPackageDef::RenameSharedPin(const char* oldName, const char* newName) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  if (Empty(newName)) return pkgcode::kBadPinName;
  if (Empty(oldName)) return pkgcode::kNoSuchPin;
  if (std::strcmp(oldName, newName) == 0) return 0;
  if (!pkgTypes.empty()) {
    if (pkgTypes.front()->UsesPinName(newName)) return pkgcode::kDuplicatePinName;
  }
  bool found = false;
  for (const auto& pkg : pkgTypes) {
    if (CPackagePin* p = pkg->sharedPins ? pkg->sharedPins->FindPin(oldName) : nullptr) {
      p->Rename(newName);
      found = true;
    }
  }
  return found ? 0 : pkgcode::kNoSuchPin;
}

int CPackageDef::RemoveSharedPin(const char* pin) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  bool found = false;
  for (const auto& pkg : pkgTypes) {
    // An empty name or a package type without a shared block gives -1 and is skipped, so an empty
    // name ends as kNoSuchPin without a test of its own.
    const int index = pkg->sharedPins && !Empty(pin) ? pkg->sharedPins->FindPinIndex(pin) : -1;
    if (index < 0) continue;
    pkg->sharedPins->pins.erase(pkg->sharedPins->pins.begin() + index);
    found = true;
  }
  return found ? 0 : pkgcode::kNoSuchPin;
}

int CPackageDef::SetSharedPinNumber(const char* pin, const char* number, const char* pkgTypeName) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  if (Empty(pin)) return pkgcode::kNoSuchPin;
  if (Empty(number)) return pkgcode::kBadPinNumber;
  CPkgType* pkg = FindPkgTypeOrFirst(pkgTypeName);
  if (!pkg) return pkgcode::kBadPkgType;
  CPackagePin* p = pkg->sharedPins ? pkg->sharedPins->FindPin(pin) : nullptr;
  if (!p) return pkgcode::kNoSuchPin;
  // Column 0 is the one slot AddSharedPin gives a shared pin, so no gate name is needed.
  return p->SetNumber(number, 0);
}

// ---- swap groups ----

int CPackageDef::AddSwapGroup(const StringList& pins, const char* gateTypeName) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  CGateType* type = FindGateType(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  // Swapping needs at least two pins; a shorter list is refused before it is joined into the
  // comma-separated text the gate type takes.
  if (pins.size() < 2) return pkgcode::kBadSwapEntry;
  return type->AddSwapGroup(JoinCommaList(pins).c_str(), false);
}

int CPackageDef::RemoveSwapGroup(const char* group, const char* gateTypeName) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  CGateType* type = FindGateType(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  return type->RemoveSwapGroup(group);
}

// ---- package types ----

int CPackageDef::AddPkgType(const char* name) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  const std::string typeName = Empty(name) ? "DIP14" : name;
  std::unique_ptr<CPkgType> type;
  if (pkgTypes.empty()) {
    type = std::make_unique<CPkgType>(typeName.c_str());
    // Blocks follow the order of gateTypes, and each points to its gate type so that BlockOf can
    // match them.
    for (CGateType* gate : gateTypes) {
      type->pinouts.push_back(std::make_unique<CGatePinout>());
      type->pinouts.back()->gateType = gate;
    }
  } else {
    // Each name in the list is tested separately: "SO14,DIP14" is refused if DIP14 is already
    // known. The first package type skips this, having nothing to clash with.
    for (const std::string& part : SplitCommaList(typeName.c_str()))
      if (FindPkgType(part.c_str())) return pkgcode::kPkgTypeInList;
    type = std::make_unique<CPkgType>(*pkgTypes.front());
    type->SetName(typeName.c_str());
    type->flags = 0;
    // Only the pins carry over from the first package type. Its numbers describe another housing
    // and are cleared for gate pins and shared pins alike, to be set again for this type.
    for (const auto& block : type->pinouts)
      for (const auto& pin : block->pins) pin->ClearNumbers();
    if (type->sharedPins)
      for (const auto& pin : type->sharedPins->pins) pin->ClearNumbers();
    char message[100];
    // Ties the copied blocks to this package's gate types; it comes before the type is appended
    // and can be looked up by pin operations.
    type->LinkGateTypes(gateTypes, message, sizeof message);
  }
  return AppendPkgType(std::move(type));
}

int CPackageDef::RenamePkgType(const char* oldName, const char* newName) {
  if (IsAko()) return pkgcode::kAkoUnchangeable;
  CPkgType* type = Empty(oldName) ? nullptr : FindPkgType(oldName);
  if (!type) return pkgcode::kNoSuchPkgType;
  if (Empty(newName)) return pkgcode::kBadPkgType;
  if (std::strcmp(oldName, newName) == 0) return 0;
  for (const std::string& part : SplitCommaList(newName)) {
    const CPkgType* other = FindPkgType(part.c_str());
    // A name that resolves to the type being renamed is allowed, so a list can be reordered or
    // extended while keeping its own names. Only a name held by a different package type is
    // refused.
    if (other && other != type) return pkgcode::kPkgTypeInList;
  }
  type->SetName(newName);
  return 0;
}

// ---- queries used by the editor ----

bool CPackageDef::IsSwappable(const char* pin, const char* gateTypeName) const {
  const CGateType* type = FindGateType(gateTypeName);
  return type && type->FindSwapGroup(pin);
}

int CPackageDef::CountSwapGroups(int* count, const char* gateTypeName) const {
  const CGateType* type = FindGateType(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  *count = type->CountSwapGroups();
  return 0;
}

int CPackageDef::BlockPinCount(int* count, const char* gateTypeName, const char* pkgTypeName) const {
  StringList names;
  // The name lookup adds nothing before its error returns, so the count written below is 0 when a
  // code comes back.
  const int code = AddBlockPinNames(&names, gateTypeName, pkgTypeName);
  *count = static_cast<int>(names.size());
  return code;
}

int CPackageDef::AddBlockPinNames(StringList* list, const char* gateTypeName, const char* pkgTypeName) const {
  if (Empty(gateTypeName)) return pkgcode::kBadGateType;
  const CPkgType* pkg = FindPkgTypeOrFirst(pkgTypeName);
  if (!pkg) return pkgcode::kBadPkgType;
  const CGateType* type = FindGateType(gateTypeName);
  // When this package has no such gate type, the block is looked up by name in the package type
  // instead. If there is no block either way, no names are added and the result is still 0.
  const CGatePinout* block = type ? pkg->BlockOf(type) : pkg->BlockOf(gateTypeName);
  for (const std::string& name : PinNames(block)) list->push_back(name);
  return 0;
}

int CPackageDef::AddSharedPinNames(StringList* list, const char* pkgTypeName) const {
  const CPkgType* pkg = FindPkgTypeOrFirst(pkgTypeName);
  if (!pkg) return pkgcode::kBadPkgType;
  for (const std::string& name : PinNames(pkg->sharedPins.get())) list->push_back(name);
  return 0;
}

int CPackageDef::AddSharedPinNumbers(StringList* list, const char* pkgTypeName) const {
  const CPkgType* pkg = FindPkgTypeOrFirst(pkgTypeName);
  if (!pkg) return pkgcode::kBadPkgType;
  // A pin without numbers contributes an empty string, so entries stay in step with the names
  // AddSharedPinNames gives for the same package type.
  if (pkg->sharedPins)
    for (const auto& pin : pkg->sharedPins->pins) list->push_back(pin->numbers.empty() ? "" : pin->numbers.front());
  return 0;
}

int CPackageDef::SharedPinCount(int* count, const char* pkgTypeName) const {
  const CPkgType* pkg = FindPkgTypeOrFirst(pkgTypeName);
  *count = 0;
  if (!pkg) return pkgcode::kBadPkgType;
  *count = pkg->sharedPins ? pkg->sharedPins->PinCount() : 0;
  return 0;
}

// ---- checks ----

int CPackageDef::CheckGateNames(StringList* list) const {
  StringList seen;
  int code = 0;
  for (const CGateType* type : gateTypes) {
    for (const std::string& gate : type->gates) {
      if (gate.empty()) continue;  // unnamed gates carry no name to clash
      if (!Holds(seen, gate)) {
        seen.push_back(gate);
        continue;
      }
      code = pkgcode::kDuplicateGateName;
      if (!list) return code;
      AddOnce(list, gate);
    }
  }
  return code;
}

int CPackageDef::CheckPinNumbers(const char* pkgTypeName, StringList* list) const {
  const CPkgType* pkg = FindPkgTypeOrFirst(pkgTypeName);
  if (!pkg) return pkgcode::kBadPkgType;
  // One list spans the gate blocks and the shared pins, because a physical pin number may occur
  // once per housing: "7" on a gate pin and again on a shared pin is a clash, as is "7" for two
  // gates of the same pin.
  StringList seen;
  int code = 0;
  auto visit = [&](const CGatePinout* block) {
    if (!block) return;
    for (const auto& pin : block->pins) {
      for (const std::string& number : pin->numbers) {
        // Unset numbers are not duplicates of one another; CheckIncompletePins reports those for
        // gate pins.
        if (number.empty()) continue;
        if (!Holds(seen, number)) {
          seen.push_back(number);
          continue;
        }
        code = pkgcode::kDuplicatePinNumber;
        AddOnce(list, number);
      }
    }
  };
  for (const auto& block : pkg->pinouts) visit(block.get());
  visit(pkg->sharedPins.get());
  return code;
}

int CPackageDef::CheckPinNames(const char* gateTypeName, const char* pkgTypeName, StringList* list) const {
  const CPkgType* pkg = FindPkgTypeOrFirst(pkgTypeName);
  if (!pkg) return pkgcode::kBadPkgType;
  const CGateType* type = FindGateType(gateTypeName);
  const CGatePinout* block = type ? pkg->BlockOf(type) : nullptr;
  if (!block) return pkgcode::kBadGateType;
  StringList names = PinNames(block);
  // Shared pins are appended to the block's names because both must be distinct together, the same
  // rule AddPin applies.
  for (const std::string& name : PinNames(pkg->sharedPins.get())) names.push_back(name);
  StringList seen;
  int code = 0;
  for (const std::string& name : names) {
    if (!Holds(seen, name)) {
      seen.push_back(name);
      continue;
    }
    code = pkgcode::kDuplicatePinName;
    if (!list) return code;
    AddOnce(list, name);
  }
  return code;
}

namespace {

// Names of a that b lacks and names of b that a lacks go to list: whether
// there was any.
bool CompareNames(const StringList& a, const StringList& b, StringList* list) {
  bool differ = false;
  // The comma joins both actions under the if, so AddOnce runs only for a missing name. Given A, B
  // against b, C, the two loops list A and then C.
  for (const std::string& name : a)
    if (!Holds(b, name)) differ = true, AddOnce(list, name);
  for (const std::string& name : b)
    if (!Holds(a, name)) differ = true, AddOnce(list, name);
  return differ;
}

}  // namespace

int CPackageDef::CheckPinNamesConsistent(const char* gateTypeName, StringList* list) const {
  // With fewer than two package types there is nothing to disagree.
  if (pkgTypes.size() < 2) return 0;
  const CGateType* type = FindGateType(gateTypeName);
  const StringList first = PinNames(type ? pkgTypes.front()->BlockOf(type) : nullptr);
  for (size_t i = 1; i < pkgTypes.size(); ++i) {
    // Each package type is measured against the first, and the search stops at the first that
    // differs, so the list covers that one pair. A package type without the block counts as having
    // no pins.
    if (CompareNames(first, PinNames(type ? pkgTypes[i]->BlockOf(type) : nullptr), list))
      return pkgcode::kPinNamesDiffer;
  }
  return 0;
}

int CPackageDef::CheckSharedPinsConsistent(StringList* list) const {
  if (pkgTypes.size() < 2) return 0;
  const StringList first = PinNames(pkgTypes.front()->sharedPins.get());
  for (size_t i = 1; i < pkgTypes.size(); ++i) {
    if (CompareNames(first, PinNames(pkgTypes[i]->sharedPins.get()), list)) return pkgcode::kSharedPinsDiffer;
  }
  return 0;
}

int CPackageDef::CheckSwapGroups(const char* gateTypeName, StringList* list) const {
  const CGateType* type = FindGateType(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  return type->CheckSwapGroups(list);
}

// Reports pins lacking a number for at least one gate of the type, reading one column per gate. A
// pin with "1" and "" in a two-gate type is listed; the first gap is enough, hence the break.
int CPackageDef::CheckIncompletePins(const char* gateTypeName, const char* pkgTypeName, StringList* list) const {
  const CPkgType* pkg = FindPkgTypeOrFirst(pkgTypeName);
  if (!pkg) return pkgcode::kBadPkgType;
  const CGateType* type = FindGateType(gateTypeName);
  const CGatePinout* block = type ? pkg->BlockOf(type) : nullptr;
  if (!block) return pkgcode::kBadGateType;
  int code = 0;
  for (const auto& pin : block->pins) {
    for (int i = 0; i < type->GetGateCount(); ++i) {
      const char* number = pin->GetNumber(i);
      // A null result and an empty string both mean that this gate has no number.
      if (number && *number) continue;
      code = pkgcode::kIncompletePins;
      AddOnce(list, pin->name);
      break;
    }
  }
  return code;
}

int CPackageDef::CheckIncompleteSharedPins(const char* pkgTypeName, StringList* list) const {
  const CPkgType* pkg = FindPkgTypeOrFirst(pkgTypeName);
  if (!pkg) return pkgcode::kBadPkgType;
  if (!pkg->sharedPins) return 0;
  for (const auto& pin : pkg->sharedPins->pins) {
    const char* number = pin->GetNumber(0);
    if (number && *number) continue;
    // The first such pin is the one named.
    if (list) AddOnce(list, pin->name);
    return pkgcode::kIncompletePins;
  }
  return 0;
}

// Compares pin names with a symbol that must have exactly one gate type, found here by name, and
// at least one package type. The first package type represents either side. Failing these
// conditions returns kSymbolMismatch with the lists untouched.
int CPackageDef::CompareWithSymbol(const CPackageDef& symbol, StringList* packageOnly, StringList* symbolOnly,
                                   StringList* hiddenMissing, StringList* sharedMissing) const {
  if (symbol.gateTypes.size() != 1 || symbol.pkgTypes.empty()) return pkgcode::kSymbolMismatch;
  const CGateType* symbolType = symbol.gateTypes.front();
  const CGateType* type = FindGateType(symbolType->name.c_str());
  if (!type || pkgTypes.empty()) return pkgcode::kSymbolMismatch;
  const CPkgType& mine = *pkgTypes.front();
  const CPkgType& theirs = *symbol.pkgTypes.front();
  const StringList myBlock = PinNames(mine.BlockOf(type));
  const StringList myShared = PinNames(mine.sharedPins.get());
  const StringList theirBlock = PinNames(theirs.BlockOf(symbolType));
  const StringList theirShared = PinNames(theirs.sharedPins.get());
  bool differ = false;
  auto compare = [&](const StringList& ours, const StringList& symbols, StringList* onlyOurs, StringList* onlySymbol) {
    for (const std::string& name : ours)
      if (!Holds(symbols, name)) differ = true, AddOnce(onlyOurs, name);
    for (const std::string& name : symbols)
      if (!Holds(ours, name)) differ = true, AddOnce(onlySymbol, name);
  };
  // With a single gate it does not matter whether a pin is shared or in the block, so the names
  // are pooled. Package block A, B plus shared VCC matches a symbol with A, B, VCC in its block;
  // the two shared-pin lists stay untouched.
  if (type->GetGateCount() < 2) {
    StringList ours = myBlock, symbols = theirBlock;
    ours.insert(ours.end(), myShared.begin(), myShared.end());
    symbols.insert(symbols.end(), theirShared.begin(), theirShared.end());
    compare(ours, symbols, packageOnly, symbolOnly);
  } else {
    // With several gates the division matters, so shared pins and block pins are compared
    // separately. The VCC of the example above would now go to hiddenMissing as a shared pin and
    // to symbolOnly as a block pin.
    compare(myShared, theirShared, hiddenMissing, sharedMissing);
    compare(myBlock, theirBlock, packageOnly, symbolOnly);
  }
  return differ ? pkgcode::kSymbolMismatch : 0;
}

// ---- package lists ----

void DeleteAllPackages(std::vector<CPackageDef*>* list) {
  // The list must own its packages, allocated with new. Clearing it afterwards leaves no dangling
  // pointers in the list, but pointers taken from it earlier become invalid.
  for (CPackageDef* package : *list) delete package;
  list->clear();
}

// Returns the first match in list order, or null if there is none. The package still belongs to
// the list, so the caller must not delete it. Entries must not be null.
CPackageDef* FindPackageWithGateType(const std::vector<CPackageDef*>& list, const char* gateTypeName) {
  for (CPackageDef* package : list)
    if (package->HasGateType(gateTypeName)) return package;
  return nullptr;
}
