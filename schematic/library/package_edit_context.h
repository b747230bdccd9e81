// The editing context of the package dialogs and the packaging wizard: one
// gate type of a package, the layout choices made for it (several gates or
// one, shared pins, swap groups, pins per gate, gate naming), the checks of
// every name and number the user types, and the consistency check of the
// finished package. Results are string-table codes (0 = accepted).
#pragma once

#include <string>

#include "schematic/library/package_def.h"

class CPackageLibrary;

class PackageEditContext {
 public:
  // A context for the gate type of that name (or the package's first gate
  // type); not valid without a package, for an AKO package or without such a
  // gate type. A package without package types first gets the default one.
  PackageEditContext(CPackageDef* package, int keepPins, CPackageLibrary* library,
                     const char* gateTypeName);

  int CheckPackage() const;
  bool IsAko() const { return package && package->IsAko(); }

  void SetMultiGate(bool on);
  void SetSharedPins(bool on);
  void SetSwaps(bool on);
  void SetGateCount(int n);
  void SetPinsPerGate(int n);
  int RenameFirstPkgType(const char* name);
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
  int CheckPinNumbers(StringList* list) const;
  bool IsComplete() const;
  int SetPackageName(const char* name);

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

  bool multiGate = false;
  bool swaps = false;
  bool sharedPins = false;
  int pinsPerGate = 1;
  bool valid = false;
  int keepPins = 0;
  bool numericGates = false;
  StringList workList;
  std::string gateType;
  CPackageDef* package = nullptr;
  CPackageLibrary* library = nullptr;

 private:
  // The gate count of the context's gate type.
  int GateCount() const { return package->GetGateCount(GateType()); }
};

// The packaging wizard object: made for one package, a page choice and a
// library; the wizard driver asks it for its first page.
class CPackagingWizard {
 public:
  // Which first page the wizard opens.
  enum FirstPageKind { kLayoutPage = 0, kPinsPage = 1 };

  CPackagingWizard(CPackageDef* package, int pageFlag, CPackageLibrary* library)
      : context(package, 0, library, nullptr), m_package(package), m_pageFlag(pageFlag) {}

  // 0 and the first page in *page; 1616 for an AKO package, or 1601 when the
  // package is inconsistent (the check's own code in *detail). The refusal
  // is shown in a warning box.
  int FirstPage(int* page, int* detail = nullptr);

  PackageEditContext context;

 private:
  CPackageDef* m_package;
  int m_pageFlag;
};

// The package the package editor's "new package" command starts from: one
// gate type named "1" holding one unnamed gate.
CPackageDef* MakeNewPackage(const char* name, CPackageLibrary* library);
