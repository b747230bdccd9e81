// The working state of the package wizard and the package dialogs: one gate
// type of a package, the layout choices made for it (several gates or one,
// shared pins, swap groups, pins per gate, gate naming), the checks of every
// name and number the user types, and the consistency check of the finished
// package. Every accepted change goes straight into the package. Results are
// string-table codes (0 = accepted).
#pragma once

#include <string>

#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/package_def.h"

class CPackageLibrary;

class CPackageWizardData {
 public:
  // The state for the gate type of that name (or the package's first gate
  // type); not valid without a package, for an AKO package or without such a
  // gate type. A package without package types first gets the default one.
  // pinsEditable: pins may be added, renamed and deleted (0: the pin set
  // comes from a symbol).
  CPackageWizardData(CPackageDef* package, int pinsEditable, CPackageLibrary* library,
                     const char* gateTypeName);

  int CheckPackage() const;
  bool IsAko() const { return package && package->IsAko(); }

  void SetMultiGate(bool on);
  void SetSharedPins(bool on);
  void SetSwaps(bool on);
  void SetGateCount(int n);
  void SetPinsPerGate(int n);
  // The first package type takes the comma-separated footprint names.
  int SetFootprints(const char* names);
  // The first package type's name, or null.
  const char* FirstPkgTypeName() const;

  int AddPin(const char* name);
  int RenamePin(const char* oldName, const char* newName);
  int AddSharedPin(const char* name);
  int RenameSharedPin(const char* oldName, const char* newName);
  int SetSharedPinNumber(const char* name, const char* number);
  int SetPinNumbers(const char* pin, const char* numbers);
  // For every pin of the block: its numbers joined with ',' ("" for none).
  StringList PinNumberLists() const;
  // 0, or 1612 with the numbers assigned more than once in the first
  // package type in *list.
  int CheckDuplicates(StringList* list) const;
  // The package has a gate type; with several gates at least the requested
  // pins per gate; with shared pins at least one; with swaps at least one
  // group; every pin numbered; no number twice.
  bool Complete() const;
  // Renames the package's library entry. The uniqueness check is left out
  // when the name is the package's own (case ignored) or there is no
  // library to be unique in.
  int SetPackageName(const char* name);
  // The name of the package being defined: its library entry's name, where
  // SetPackageName stores it ("" without a package). The text belongs to
  // the entry.
  const char* GetPackageName() const;

  // Forwarders for the context's gate type.
  int RemovePin(const char* name) { return package->RemovePin(name, GateType()); }
  int RemoveSharedPin(const char* name) { return package->RemoveSharedPin(name); }
  int PinNames(StringList* list) const { return package->AddBlockPinNames(list, GateType(), nullptr); }
  int SharedPinNames(StringList* list) const { return package->AddSharedPinNames(list, nullptr); }
  int SharedPinNumbers(StringList* list) const { return package->AddSharedPinNumbers(list, nullptr); }
  int SharedPinCount() const;
  int BlockPinCount() const;
  std::string GateList() const;
  bool IsSwappable(const char* pin) const { return package->IsSwappable(pin, GateType()); }
  int SwapGroups(StringList* list) const { return package->AddSwapGroupsTo(GateType(), list); }
  int AddSwapGroup(const StringList& pins) { return package->AddSwapGroup(pins, GateType()); }
  int RemoveSwapGroup(const char* group) { return package->RemoveSwapGroup(group, GateType()); }

  const char* GateType() const { return gateType.c_str(); }
  // The gate count of the state's gate type.
  int GateCount() const { return package->GetGateCount(GateType()); }

  bool multiGate = false;
  bool swaps = false;
  bool sharedPins = false;
  int pinsPerGate = 1;
  bool valid = false;
  int pinsEditable = 0;
  bool numericGates = false;
  // The configured footprints, against which footprint names are checked.
  CFootprintLibraryList footprints;
  std::string gateType;
  CPackageDef* package = nullptr;
  CPackageLibrary* library = nullptr;
};

// The package the package editor's "new package" command starts from: one
// gate type named "1" holding one unnamed gate.
CPackageDef* MakeNewPackage(const char* name, CPackageLibrary* library);
