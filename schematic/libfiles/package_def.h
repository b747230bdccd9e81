// Package definitions: how the gates of a device sit on the physical pins of
// each of its package types (footprints).
//
// A package holds gate types (a name and the gate names, plus swap groups of
// interchangeable pins) and package types (one or more footprint names, one
// pin block per gate type and the pins all gates share). In a gate block the
// pin number at index i belongs to gate i of the block's gate type.
//
// package_text.cpp reads and writes the package text and resolves a-kind-of
// (AKO) packages; package_queries.cpp links blocks to gate types and answers
// the pin and gate questions and writes the report; package_editing.cpp holds
// the editing operations and the consistency checks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schematic/libfiles/library_object.h"

class CManagedFile;
class CPackageLibrary;
class CGateType;

using StringList = std::vector<std::string>;

// One "p" or "s" line: a pin name and its numbers.
class CPackagePin {
 public:
  explicit CPackagePin(const char* pinName) : name(pinName ? pinName : "") {}

  // Sets the number at index, padding with empty numbers: 0, 1019 for a
  // negative index.
  int SetNumber(const char* number, int index);
  // 0, 1019 when index is out of range.
  int RemoveNumber(int index);
  void ClearNumbers();
  void Resize(int n);
  void Rename(const char* newName) { name = newName; }
  // The number at index, null out of range.
  const char* GetNumber(int index) const;
  void AddNumbersTo(StringList* list) const;

  std::string name;
  StringList numbers;
};

// One gate type of the "@types" section.
class CGateType {
 public:
  // A gate type of that name with count empty gate names.
  CGateType(const char* typeName, int count);

  // Answers to its name without regard to case; a nameless gate type
  // answers to every name.
  bool AnswersTo(const char* typeName) const;
  int GetGateCount() const { return static_cast<int>(gates.size()); }

  void SetName(const char* typeName) { name = typeName ? typeName : ""; }
  // The gates become the comma-separated names of list (leading blanks
  // skipped, each name up to 100 characters); an empty list gives one gate
  // with an empty name.
  void SetGates(const char* list);
  int InsertGate(int index, const char* gateName);
  int RemoveGate(int index);
  int SetGateName(const char* gateName, int index);
  // The gate name at index, null out of range.
  const char* GetGateName(int index) const;
  // The index of a gate name (case-insensitive) in *index: 0, or 1022 when
  // the gate type has no such gate.
  int FindGate(const char* gateName, int* index) const;
  bool HasGate(const char* gateName) const;
  void AddGatesTo(StringList* list) const;
  // A copy of the gate names in *names: 0, or 1037 when there are none.
  int GetGates(StringList* names) const;
  // The gate names joined with ','.
  std::string GetGateList() const;

  // The first swap group that names the pin, or null.
  const std::string* FindSwapGroup(const char* pin) const;
  int AddSwapGroup(const char* group, bool forced);
  int RemoveSwapGroup(const char* group);
  int RemovePinFromSwapGroups(const char* pin);
  int RenamePinInSwapGroups(const char* oldName, const char* newName);
  void SetSwapGroups(const StringList& groups) { swapGroups = groups; }
  void CopySwapGroups(StringList* out) const { *out = swapGroups; }
  void AddSwapGroupsTo(StringList* list) const;
  int CountSwapGroups() const { return static_cast<int>(swapGroups.size()); }
  // Names that stand in two swap groups go to list (once each): 0 or 1075.
  int CheckSwapGroups(StringList* list) const;

  std::string name;
  StringList gates;
  StringList swapGroups;
};

// One gate block of a package type ("g" line and its "p" lines), or the
// shared pins of a package type.
class CGatePinout {
 public:
  CGatePinout() = default;
  // A copy of the pins and their numbers, unlinked but remembering the
  // gate type's name.
  CGatePinout(const CGatePinout& other);
  CGatePinout& operator=(const CGatePinout&) = delete;

  // Links the block to the first gate type that answers to gateTypeName:
  // 0, or 1023 with gateTypeName in message (size bytes).
  int LinkGateType(const std::vector<CGateType*>& types, char* message, int size);
  int GetPinNumber(const char* gateName, const char* pinName, std::string* number) const;
  int FindByNumber(const char* number, std::string* gateName, std::string* pinName) const;
  int GateIndex(const char* gateName, int* index) const;
  CPackagePin* FindPin(const char* pinName) const;
  int FindPinIndex(const char* pinName) const;
  // The name of the gate type (linked, else remembered).
  const char* TypeName() const;
  CPackagePin* AddPin(const char* pinName);
  int PinCount() const { return static_cast<int>(pins.size()); }

  std::vector<std::unique_ptr<CPackagePin>> pins;
  CGateType* gateType = nullptr;  // not owned
  std::string gateTypeName;
};

// One package type of the "@pinout" section.
class CPkgType {
 public:
  // Bits of flags.
  enum Flags { kFromChained = 2, kFromAkoBase = 4 };

  explicit CPkgType(const char* typeName) : name(typeName ? typeName : "") {}
  // A copy with its pins and numbers; blocks unlinked (see LinkGateTypes).
  CPkgType(const CPkgType& other);
  CPkgType& operator=(const CPkgType&) = delete;

  // Answers to its whole name and to each of its comma-separated names,
  // without regard to case.
  bool AnswersTo(const char* typeName) const;
  // The comma-separated names.
  StringList Names() const;
  void SetName(const char* typeName) { name = typeName ? typeName : ""; }
  // Links every block: the first failure (1023), 0 when all linked.
  int LinkGateTypes(const std::vector<CGateType*>& types, char* message, int size);
  // The block of a gate type (by object, else by name), or null.
  CGatePinout* BlockOf(const CGateType* type) const;
  CGatePinout* BlockOf(const char* typeName) const;
  // The pin of that name in any block or among the shared pins.
  bool UsesPinName(const char* pinName) const;
  CGatePinout* Shared();

  std::string name;
  std::unique_ptr<CGatePinout> sharedPins;
  std::vector<std::unique_ptr<CGatePinout>> pinouts;
  int flags = 0;
};

// The footprint equivalence table of the layout tool link: which package
// type names go with which footprint. The tool-link code installs the table;
// without one no name is paired with a footprint.
class CFootprintEquivalence {
 public:
  virtual ~CFootprintEquivalence() = default;
  virtual bool Pairs(const char* packageTypeName, const char* footprint) const = 0;
};
// Installs the table GetTypeName asks (null: none); returns the previous one.
CFootprintEquivalence* SetFootprintEquivalence(CFootprintEquivalence* table);

class CPackageDef : public CLibraryObject {
 public:
  // An empty package; without an entry a new entry for name is made and
  // owned.
  CPackageDef(const char* name, CPackageLibrary* library, CLibEntry* entry);
  // A copy of source: gate types, package types and their pin numbers, the
  // copied blocks linked to the copied gate types (the first link failure
  // goes to *error; the copy is made all the same).
  CPackageDef(const CPackageDef& source, int* error);
  ~CPackageDef() override;

  // ---- text (package_text.cpp) ----
  int WriteText(CManagedFile* file, const char* nameLine) override;
  // Reads the package from its entry's body (once: nothing happens unless the
  // state is 0): 0, 1006, 1018, 1041, or 1047 after a reported failure.
  int LoadText(CPackageLibrary* library);
  // Reads the package text from file's current position (the steps of
  // LoadText after the body was reached): 0, or 1047 after the failure was
  // reported. The package keeps what it read.
  int ReadText(CManagedFile* file);
  // Reads a package record kept inside another file (a board file, the
  // clipboard's): line (room for size) holds its "*package" header, file
  // stands after it. The header's name (up to a comma that starts the
  // aliases) names the package's entry. 0 with *next the line that ended the
  // record (null at the end of the file); or 1047 after the failure was
  // reported, *next the line where reading stopped.
  int ReadEmbedded(CManagedFile* file, char* line, int size, char** next);
  int ResolveAko(const char* baseName, CPackageLibrary* library, CPackageDef* baseObject);
  void ClearAko(bool clearEntry);
  int CopyFrom(const CPackageDef& source, CPackageLibrary* lib);
  void MergeTypes(const CPackageDef& other);
  bool IsAko() const { return base != nullptr; }

  // ---- pin mapping and queries (package_queries.cpp) ----
  int MapPins(char* message, int size);
  int GetTypeName(char* buffer, int length, const StringList* wanted, bool useDefault) const;
  int GetTypeList(std::string* text, int* count) const;
  int GetPinNumber(const char* pkgTypeName, const char* gateName, const char* pinName,
                   std::string* number, const char* gateTypeName) const;
  int FindPinByNumber(const char* pkgTypeName, const char* gateTypeName, const char* number,
                      std::string* gateName, std::string* pinName) const;
  int GetSharedPinNames(const char* pkgTypeName, StringList* names) const;
  int GetGateCount(const char* gateTypeName) const;
  bool HasGate(const char* gateName, const char* gateTypeName) const;
  bool HasPkgType(const char* name) const;
  int GetGateTypeNames(StringList* names) const;
  int AddGateTypeNamesTo(StringList* list) const;
  int GetGates(const char* gateTypeName, StringList* names) const;
  int GetGateList(const char* gateTypeName, std::string* list) const;
  int GetGateName(int index, std::string* name, const char* gateTypeName) const;
  int GetSwapGroups(const char* gateTypeName, StringList* copy) const;
  int AddSwapGroupsTo(const char* gateTypeName, StringList* list) const;
  int SetSwapGroups(const char* gateTypeName, const StringList& groups);
  int AddPkgTypeNamesTo(StringList* list) const;
  CPkgType* FindPkgType(const char* name) const;
  CPkgType* FindPkgTypeOrFirst(const char* name) const;
  int AppendPkgType(std::unique_ptr<CPkgType> type);
  CGateType* FindGateType(const char* name) const;
  // An empty name selects the first gate type.
  CGateType* FindGateTypeOrFirst(const char* name) const;
  int WriteReport(CManagedFile* file) const;

  // ---- editing and checks (package_editing.cpp) ----
  CGateType* AddGateType(const char* name);
  int AddGate(const char* gateTypeName, const char* gateName);
  int RemoveGate(const char* gateTypeName, int index);
  int SetGateName(const char* gateTypeName, const char* gateName, int index);
  int AddPin(const char* pin, const char* gateTypeName);
  int RenamePin(const char* oldName, const char* newName, const char* gateTypeName);
  int RemovePin(const char* pin, const char* gateTypeName);
  int SetPinNumber(const char* pin, const char* gateName, const char* number,
                   const char* gateTypeName, const char* pkgTypeName);
  int SetPinNumbers(const char* pin, const StringList& numbers, const char* gateTypeName,
                    const char* pkgTypeName);
  int CopyPin(std::unique_ptr<CPackagePin>* out, const char* pin, const char* gateTypeName,
              const char* pkgTypeName) const;
  int ClearPinNumbers(const char* pin, const char* gateTypeName, const char* pkgTypeName);
  int AddSharedPin(const char* pin);
  int RenameSharedPin(const char* oldName, const char* newName);
  int RemoveSharedPin(const char* pin);
  int SetSharedPinNumber(const char* pin, const char* number, const char* pkgTypeName);
  int AddSwapGroup(const StringList& pins, const char* gateTypeName);
  int RemoveSwapGroup(const char* group, const char* gateTypeName);
  int AddPkgType(const char* name);
  int RenamePkgType(const char* oldName, const char* newName);

  bool HasGateType(const char* name) const { return FindGateType(name) != nullptr; }
  bool IsSwappable(const char* pin, const char* gateTypeName) const;
  int CountSwapGroups(int* count, const char* gateTypeName) const;
  int BlockPinCount(int* count, const char* gateTypeName, const char* pkgTypeName) const;
  int AddBlockPinNames(StringList* list, const char* gateTypeName, const char* pkgTypeName) const;
  int AddSharedPinNames(StringList* list, const char* pkgTypeName) const;
  int AddSharedPinNumbers(StringList* list, const char* pkgTypeName) const;
  int SharedPinCount(int* count, const char* pkgTypeName) const;

  int CheckGateNames(StringList* list) const;
  int CheckPinNumbers(const char* pkgTypeName, StringList* list) const;
  int CheckPinNames(const char* gateTypeName, const char* pkgTypeName, StringList* list) const;
  int CheckPinNamesConsistent(const char* gateTypeName, StringList* list) const;
  int CheckSharedPinsConsistent(StringList* list) const;
  int CheckSwapGroups(const char* gateTypeName, StringList* list) const;
  int CheckIncompletePins(const char* gateTypeName, const char* pkgTypeName, StringList* list) const;
  // The first shared pin without a number goes to list (once): 0 or 1081.
  int CheckIncompleteSharedPins(const char* pkgTypeName, StringList* list) const;
  // symbolPackage describes a symbol's pins (one gate type); the four lists
  // take package pins missing on the symbol, symbol pins missing in the
  // package, hidden pins missing on the symbol, shared pins missing in the
  // package: 0 or 1105.
  int CompareWithSymbol(const CPackageDef& symbolPackage, StringList* packageOnly,
                        StringList* symbolOnly, StringList* hiddenMissing,
                        StringList* sharedMissing) const;

  // The gate types (not owned in an AKO package: they are the base's).
  std::vector<CGateType*> gateTypes;
  std::vector<std::unique_ptr<CPkgType>> pkgTypes;
  int gateCount = 0;
  // Whether the text had the sections: a package with an "@pinout" section
  // and no types writes the section header again.
  bool hasGateTypes = false;
  bool hasPkgTypes = false;
  // The package library that holds the package (the object's library), or
  // null for a free-standing one.
  CPackageLibrary* GetPackageLibrary() const;

 private:
  void DeleteOwnGateTypes();
  // The sections after the header line, up to the next "*" line or the end
  // of the file: 0, or the failing code with its message (the package's
  // name, the section and the line).
  int ReadSections(CManagedFile* file, char* line, int size, char** next, std::string* message);
  int ReadTypes(CManagedFile* file, char* line, int size, char** next);
  int ReadPinout(CManagedFile* file, char* line, int size, char** next);
  int ReadPkgType(CManagedFile* file, char* line, int size, char** next);
  void CopyContentsFrom(const CPackageDef& source, int* error);
  // Whether the package is written as a kind of another: it has a base, or
  // its header named one that could not be bound (it stays derived).
  bool WritesAsAko() const { return IsAko() || !m_headerBase.empty(); }

  // The base name of the header line, kept while the base is not bound.
  std::string m_headerBase;
};

// Reads the package of a stand-alone package file (".pkg"): the package,
// named as its header line names it, or null with the code in *code (1033
// when the file cannot be opened, else the reader's code, already reported).
// A package whose base could not be bound (1041) is returned with the code.
// With a library its AKO base is looked up there; with a name the package
// is named so instead.
CPackageDef* ReadPackageFile(const char* path, int* code, CPackageLibrary* library = nullptr,
                             const char* name = nullptr);

// Deletes every package of a list and empties it.
void DeleteAllPackages(std::vector<CPackageDef*>* list);
// The first package of the list with a gate type of that name, or null.
CPackageDef* FindPackageWithGateType(const std::vector<CPackageDef*>& list, const char* gateTypeName);
