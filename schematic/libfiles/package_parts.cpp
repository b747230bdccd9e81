// The parts of a package definition: pins with their numbers, gate types
// with their gates and swap groups, gate blocks and package types.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_text_helpers.h"

namespace {

// Holds the pin, gate and swap group data of a package and finds pins, gates and numbers in it.
// Position ties the types together: FindGate turns a gate name into an index, and the same index
// picks the number in a pin of the linked block. A block begins with a gate type name and trades
// it for a pointer in LinkGateType, and lookups that go through a gate need that link. Names
// compare without regard to case; the int methods that can fail return 0 or a pkgcode value.
bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b ? b : "") == 0; }

// Whether the comma-separated group names the pin.
bool GroupHolds(const std::string& group, const char* pin) {
  // The group is one string that is split again for each test, so "A,B" holds "b", while "AB" does
  // not hold "A".
  for (const std::string& name : SplitCommaList(group.c_str()))
    if (SameName(name, pin)) return true;
  return false;
}

}  // namespace

// ---- CPackagePin ----

int CPackagePin::SetNumber(const char* number, int index) {
  // A negative index is refused, but one past the end grows the list. Setting index 3 on a pin
  // with one number leaves empty numbers at 1 and 2, so positions still match the gates.
  if (index < 0) return pkgcode::kGateIndex;
  if (index >= static_cast<int>(numbers.size())) numbers.resize(static_cast<size_t>(index) + 1);
  numbers[static_cast<size_t>(index)] = number ? number : "";
  return 0;
}

// The numbers behind the removed one move down by one. The same index has to leave the gate type
// as well (RemoveGate), or the later gates answer with their neighbour's number.
int CPackagePin::RemoveNumber(int index) {
  if (index < 0 || index >= static_cast<int>(numbers.size())) return pkgcode::kGateIndex;
  numbers.erase(numbers.begin() + index);
  return 0;
}

// Blanks the texts but keeps the slots, so the count still matches the gates.
void CPackagePin::ClearNumbers() {
  for (std::string& n : numbers) n.clear();
}

void CPackagePin::Resize(int n) { numbers.resize(static_cast<size_t>(std::max(n, 0))); }

// Null means that the pin has no such position; an empty string is a position without a number.
// The pointer is into the stored string and lasts until the numbers change.
const char* CPackagePin::GetNumber(int index) const {
  if (index < 0 || index >= static_cast<int>(numbers.size())) return nullptr;
  return numbers[static_cast<size_t>(index)].c_str();
}

void CPackagePin::AddNumbersTo(StringList* list) const {
  list->insert(list->end(), numbers.begin(), numbers.end());
}

// ---- CGateType ----

CGateType::CGateType(const char* typeName, int count)
    : name(typeName ? typeName : ""), gates(static_cast<size_t>(std::max(count, 0))) {}

// A gate type without a name answers to every name, so a search in list order stops at it.
bool CGateType::AnswersTo(const char* typeName) const { return name.empty() || SameName(name, typeName); }

void CGateType::SetGates(const char* list) {
  const char* text = list ? list : "";
  while (*text == ' ' || *text == '\t') ++text;
  gates = SplitCommaList(text);
}

int CGateType::InsertGate(int index, const char* gateName) {
  if (!gateName || !*gateName) return pkgcode::kBadGate;
  // An index equal to the gate count is allowed and appends.
  if (index < 0 || index > GetGateCount()) return pkgcode::kGateIndex;
  gates.insert(gates.begin() + index, gateName);
  return 0;
}

int CGateType::RemoveGate(int index) {
  if (index < 0 || index >= GetGateCount()) return pkgcode::kGateIndex;
  gates.erase(gates.begin() + index);
  return 0;
}

int CGateType::SetGateName(const char* gateName, int index) {
  if (index < 0 || index >= GetGateCount()) return pkgcode::kGateIndex;
  gates[static_cast<size_t>(index)] = gateName ? gateName : "";
  return 0;
}

const char* CGateType::GetGateName(int index) const {
  if (index < 0 || index >= GetGateCount()) return nullptr;
  return gates[static_cast<size_t>(index)].c_str();
}

// The first gate of the name wins, and *index is written only when 0 is returned.
int CGateType::FindGate(const char* gateName, int* index) const {
  for (size_t i = 0; i < gates.size(); ++i) {
    if (SameName(gates[i], gateName)) {
      *index = static_cast<int>(i);
      return 0;
    }
  }
  return pkgcode::kBadGate;
}

bool CGateType::HasGate(const char* gateName) const {
  int index = 0;
  return FindGate(gateName, &index) == 0;
}

void CGateType::AddGatesTo(StringList* list) const { list->insert(list->end(), gates.begin(), gates.end()); }

// Without gates *names stays untouched; the caller gets kNoGates, not an emptied list.
int CGateType::GetGates(StringList* names) const {
  if (gates.empty()) return pkgcode::kNoGates;
  *names = gates;
  return 0;
}

std::string CGateType::GetGateList() const { return JoinCommaList(gates); }

const std::string* CGateType::FindSwapGroup(const char* pin) const {
  for (const std::string& group : swapGroups)
    if (GroupHolds(group, pin)) return &group;
  return nullptr;
}

int CGateType::AddSwapGroup(const char* group, bool forced) {
  // Unless forced, one pin that already sits in a group refuses the whole new group, and nothing
  // is added.
  if (!forced) {
    for (const std::string& pin : SplitCommaList(group))
      if (FindSwapGroup(pin.c_str())) return pkgcode::kBadSwapEntry;
  }
  swapGroups.emplace_back(group ? group : "");
  return 0;
}

// Compares the text of the whole group, not its members: "B,A" does not remove "A,B". The first
// match is removed and the search ends.
int CGateType::RemoveSwapGroup(const char* group) {
  for (auto it = swapGroups.begin(); it != swapGroups.end(); ++it) {
    if (SameName(*it, group)) {
      swapGroups.erase(it);
      return 0;
    }
  }
  return pkgcode::kBadSwapEntry;
}

int CGateType::RemovePinFromSwapGroups(const char* pin) {
  bool found = false;
  for (auto it = swapGroups.begin(); it != swapGroups.end();) {
    if (!GroupHolds(*it, pin)) {
      ++it;
      continue;
    }
    found = true;
    StringList rest;
    for (const std::string& name : SplitCommaList(it->c_str()))
      if (!SameName(name, pin)) rest.push_back(name);
    // A group needs two pins to swap. Taking B out of "A,B,C" leaves "A,C"; taking it out of "A,B"
    // erases the group. erase() already returns the next group, so this branch must not advance
    // the iterator.
    if (rest.size() >= 2) {
      *it = JoinCommaList(rest);
      ++it;
    } else {
      it = swapGroups.erase(it);
    }
  }
  return found ? 0 : pkgcode::kBadSwapEntry;
}

int CGateType::RenamePinInSwapGroups(const char* oldName, const char* newName) {
  if (!oldName || !*oldName) return pkgcode::kNoSuchPin;
  if (!newName || !*newName) return pkgcode::kBadPinName;
  if (!FindSwapGroup(oldName)) return pkgcode::kNoSuchPin;
  // Compared with case on purpose: renaming "clk" to "CLK" still has to rewrite the groups. The
  // pin check comes first, so an unknown pin is an error even when both names are equal.
  if (std::strcmp(oldName, newName) == 0) return 0;
  for (std::string& group : swapGroups) {
    if (!GroupHolds(group, oldName)) continue;
    StringList names = SplitCommaList(group.c_str());
    for (std::string& n : names)
      if (SameName(n, oldName)) n = newName;
    group = JoinCommaList(names);
  }
  return 0;
}

void CGateType::AddSwapGroupsTo(StringList* list) const {
  list->insert(list->end(), swapGroups.begin(), swapGroups.end());
}

// Reports pins named more than once over all groups, a repeat within one group included. With
// groups "A,B" and "b,C" the list receives "b". Without a list the first repeat ends the check.
int CGateType::CheckSwapGroups(StringList* list) const {
  StringList seen;
  int code = 0;
  for (const std::string& group : swapGroups) {
    for (const std::string& name : SplitCommaList(group.c_str())) {
      const bool before = std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return SameName(s, name.c_str()); });
      if (!before) {
        seen.push_back(name);
        continue;
      }
      code = pkgcode::kPinInTwoSwaps;
      if (!list) return code;
      // A name the list already holds, also from before the call, is not added again.
      if (std::none_of(list->begin(), list->end(), [&](const std::string& s) { return SameName(s, name.c_str()); }))
        list->push_back(name);
    }
  }
  return code;
}

// ---- CGatePinout ----

CGatePinout::CGatePinout(const CGatePinout& other) : gateTypeName(other.TypeName()) {
  // The pins are copied but not the link: the copy has just the type name and must be linked to
  // the gate types of the package it joins. A copied pointer would still lead to the source
  // package's gate types.
  for (const auto& pin : other.pins) pins.push_back(std::make_unique<CPackagePin>(*pin));
}

const char* CGatePinout::TypeName() const { return gateType ? gateType->name.c_str() : gateTypeName.c_str(); }

int CGatePinout::LinkGateType(const std::vector<CGateType*>& types, char* message, int size) {
  // A linked block stays with its gate type; the list is not looked at again.
  if (gateType) return 0;
  for (CGateType* type : types) {
    if (type->AnswersTo(gateTypeName.c_str())) {
      gateType = type;
      // From here on the name comes from the gate type through TypeName(), so a renamed gate type
      // needs no change in the block.
      gateTypeName.clear();
      return 0;
    }
  }
  if (message && size > 0) {
    std::strncpy(message, gateTypeName.c_str(), static_cast<size_t>(size) - 1);
    message[size - 1] = '\0';
  }
  return pkgcode::kBadGateType;
}

int CGatePinout::GateIndex(const char* gateName, int* index) const {
  if (!gateType || !gateName || !*gateName) return pkgcode::kBadGate;
  return gateType->FindGate(gateName, index);
}

// The gate's position picks the number: with gates A,B and a pin numbered 1,2, gate B has index 1
// and gets "2". Without a gate name, or in an unlinked block, position 0 is used.
int CGatePinout::GetPinNumber(const char* gateName, const char* pinName, std::string* number) const {
  int index = 0;
  if (gateType && gateName && *gateName) {
    if (gateType->FindGate(gateName, &index)) return pkgcode::kBadGate;
  }
  for (const auto& pin : pins) {
    if (!SameName(pin->name, pinName)) continue;
    // A pin with too few numbers is passed over, so a later pin of the same name can still answer.
    if (const char* n = pin->GetNumber(index)) {
      *number = n;
      return 0;
    }
  }
  return pkgcode::kNoSuchPin;
}

int CGatePinout::FindByNumber(const char* number, std::string* gateName, std::string* pinName) const {
  for (const auto& pin : pins) {
    for (size_t i = 0; i < pin->numbers.size(); ++i) {
      if (!SameName(pin->numbers[i], number)) continue;
      const char* gate = gateType ? gateType->GetGateName(static_cast<int>(i)) : nullptr;
      // The number was found, but no gate belongs to its position or the block is unlinked. This
      // code differs from the kBadGate below, which tells FindPinByNumber to try the next block.
      if (!gate) return pkgcode::kGateIndex;
      *gateName = gate;
      *pinName = pin->name;
      return 0;
    }
  }
  return pkgcode::kBadGate;
}

CPackagePin* CGatePinout::FindPin(const char* pinName) const {
  const int i = FindPinIndex(pinName);
  return i < 0 ? nullptr : pins[static_cast<size_t>(i)].get();
}

int CGatePinout::FindPinIndex(const char* pinName) const {
  for (size_t i = 0; i < pins.size(); ++i)
    if (SameName(pins[i]->name, pinName)) return static_cast<int>(i);
  return -1;
}

// Does not look for an existing pin of the name; FindPin would go on returning the earlier one.
// The block owns the pin, and the pointer survives later additions because the vector holds
// pointers.
CPackagePin* CGatePinout::AddPin(const char* pinName) {
  pins.push_back(std::make_unique<CPackagePin>(pinName));
  return pins.back().get();
}

// ---- CPkgType ----

CPkgType::CPkgType(const CPkgType& other) : name(other.name), flags(other.flags) {
  // The copied blocks come out unlinked and the flags come along, so whoever copies a package type
  // has to link it afterwards.
  if (other.sharedPins) sharedPins = std::make_unique<CGatePinout>(*other.sharedPins);
  for (const auto& block : other.pinouts) pinouts.push_back(std::make_unique<CGatePinout>(*block));
}

// A name can list several footprints: "DIP14,SO14" answers to the whole text and to either part.
bool CPkgType::AnswersTo(const char* typeName) const {
  if (SameName(name, typeName)) return true;
  for (const std::string& part : Names())
    if (SameName(part, typeName)) return true;
  return false;
}

StringList CPkgType::Names() const { return SplitCommaList(name.c_str()); }

int CPkgType::LinkGateTypes(const std::vector<CGateType*>& types, char* message, int size) {
  int first = 0;
  for (const auto& block : pinouts) {
    // A failing block does not stop the loop, so the blocks behind it are still linked; the first
    // failure is returned.
    const int code = block->LinkGateType(types, message, size);
    if (code && !first) first = code;
  }
  return first;
}

// Tries the link first, then the name, which also finds a block not linked yet. A null type finds
// the first unlinked block, if there is one.
CGatePinout* CPkgType::BlockOf(const CGateType* type) const {
  for (const auto& block : pinouts)
    if (block->gateType == type) return block.get();
  return type ? BlockOf(type->name.c_str()) : nullptr;
}

CGatePinout* CPkgType::BlockOf(const char* typeName) const {
  for (const auto& block : pinouts) {
    if (block->gateType ? block->gateType->AnswersTo(typeName) : SameName(block->gateTypeName, typeName))
      return block.get();
  }
  return nullptr;
}

bool CPkgType::UsesPinName(const char* pinName) const {
  if (sharedPins && sharedPins->FindPin(pinName)) return true;
  for (const auto& block : pinouts)
    if (block->FindPin(pinName)) return true;
  return false;
}

CGatePinout* CPkgType::Shared() {
  // Created on first use. Elsewhere a null sharedPins means that there are no shared pins, so
  // queries test the field and do not call this.
  if (!sharedPins) sharedPins = std::make_unique<CGatePinout>();
  return sharedPins.get();
}
