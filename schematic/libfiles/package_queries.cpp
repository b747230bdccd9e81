// Pin mapping of a loaded package, the questions the schematic editor asks
// it (pin numbers, gates, package types) and the plain-text package report.
#include <strings.h>

#include <cstring>

#include "common/managedfile.h"
#include "common/textops.h"
#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/libfiles/package_text_helpers.h"

namespace {

// Answers questions about a loaded package: a package type or gate type is picked by name, then
// its blocks or gates are asked. MapPins comes first, because it links the blocks to the gate
// types, and lookups by gate name depend on the links. The queries differ in how they take an
// empty name: some fall back to the first type, others refuse it. The footprint table is one
// global pointer shared by all packages, and WriteReport prints the whole package as text.
CFootprintEquivalence* g_footprints = nullptr;

bool Empty(const char* text) { return !text || !*text; }

}  // namespace

// Returns the former table so that a caller can put it back. The table is neither copied nor
// deleted here and must live as long as it is set; null turns off the matching in GetTypeName.
CFootprintEquivalence* SetFootprintEquivalence(CFootprintEquivalence* table) {
  CFootprintEquivalence* previous = g_footprints;
  g_footprints = table;
  return previous;
}

// ---- lookups ----

CGateType* CPackageDef::FindGateType(const char* name) const {
  // The first type that answers wins. A null name is looked up as "", which a nameless gate type
  // still answers to.
  for (CGateType* type : gateTypes)
    if (type->AnswersTo(name ? name : "")) return type;
  return nullptr;
}

// Just an empty name falls back to the first gate type; a wrong name gives null.
CGateType* CPackageDef::FindGateTypeOrFirst(const char* name) const {
  if (Empty(name)) return gateTypes.empty() ? nullptr : gateTypes.front();
  return FindGateType(name);
}

CPkgType* CPackageDef::FindPkgType(const char* name) const {
  for (const auto& type : pkgTypes)
    if (type->AnswersTo(name ? name : "")) return type.get();
  return nullptr;
}

CPkgType* CPackageDef::FindPkgTypeOrFirst(const char* name) const {
  if (Empty(name)) return pkgTypes.empty() ? nullptr : pkgTypes.front().get();
  return FindPkgType(name);
}

int CPackageDef::AppendPkgType(std::unique_ptr<CPkgType> type) {
  // The flag makes MapPins and WriteText take the package types into account. The blocks of the
  // new type are not linked here.
  hasPkgTypes = true;
  pkgTypes.push_back(std::move(type));
  return 0;
}

// ---- pin mapping ----

int CPackageDef::MapPins(char* message, int size) {
  // With either section absent there is nothing to link, and gateCount keeps the number read from
  // the text.
  if (!hasPkgTypes || !hasGateTypes) return 0;
  int result = 0;
  for (const auto& type : pkgTypes) {
    result = type->LinkGateTypes(gateTypes, message, size);
    // Stops at the first package type that fails, so the message names a gate type of that one.
    if (result) break;
  }
  gateCount = 0;
  // The count is taken from the gate lists, also after a failed link, and replaces the number of
  // the "@types" line: gate types with 4 and 2 gates give 6.
  for (const CGateType* type : gateTypes) gateCount += type->GetGateCount();
  return result;
}

// ---- package type names ----

int CPackageDef::GetTypeName(char* buffer, int length, const StringList* wanted, bool useDefault) const {
  std::string result;
  // A package without package types is no failure: the name is empty and the code 0.
  if (pkgTypes.empty()) {
    if (buffer && length > 0) buffer[0] = '\0';
    return 0;
  }
  const StringList firstNames = pkgTypes.front()->Names();
  const std::string defaultName = firstNames.empty() ? std::string() : firstNames.front();
  bool found = false;
  // A lone package type with a lone name is the answer without a look at the wanted list. Without
  // a wanted list, the first name of the first type is taken.
  if ((pkgTypes.size() == 1 && firstNames.size() == 1) || (!wanted && !pkgTypes.front()->name.empty())) {
    result = defaultName;
    found = true;
  } else if (wanted && g_footprints) {
    // A lower index means more wanted. With wanted "SO14","DIP14" best starts at 2; a type paired
    // with DIP14 lowers it to 1, and after that just SO14 at index 0 can replace it. Types of
    // equal rank do not, so the earlier one stays.
    size_t best = wanted->size();  // index of the best wanted footprint matched so far
    for (const auto& type : pkgTypes) {
      if (best == 0) break;
      const StringList names = type->Names();
      bool matched = false;
      for (size_t w = 0; w < best && !matched; ++w) {
        for (const std::string& name : names) {
          if (g_footprints->Pairs(name.c_str(), (*wanted)[w].c_str())) {
            result = name;
            best = w;
            found = matched = true;
            break;
          }
        }
      }
    }
  }
  if (!found) {
    // No wanted footprint fits: the caller decides whether the first name may stand in or the call
    // fails.
    if (!useDefault) {
      if (buffer && length > 0) buffer[0] = '\0';
      return pkgcode::kNoDefaultPkgType;
    }
    result = defaultName;
  }
  // The terminator counts, so "DIP14" needs a length of 6. A name that does not fit is not cut:
  // the buffer is emptied and the call fails.
  if (!buffer || static_cast<int>(result.size()) + 1 > length) {
    if (buffer && length > 0) buffer[0] = '\0';
    return pkgcode::kBadPkgType;
  }
  std::memcpy(buffer, result.c_str(), result.size() + 1);
  return 0;
}

int CPackageDef::GetTypeList(std::string* text, int* count) const {
  StringList names;
  for (const auto& type : pkgTypes)
    if (!type->name.empty()) names.push_back(type->name);
  text->clear();
  *count = 0;
  if (names.empty()) return 0;
  *text = JoinCommaList(names);
  *count = 1;
  // Counts names, not package types, because one type can list several: "DIP14,SO14" and "LCC20"
  // give 3.
  for (char c : *text)
    if (c == ',') ++*count;
  return 0;
}

// ---- pins ----

int CPackageDef::GetPinNumber(const char* pkgTypeName, const char* gateName, const char* pinName,
                              std::string* number, const char* gateTypeName) const {
  // Without a pinout the call succeeds and leaves *number as it was, so the caller has to set it
  // beforehand.
  if (!hasPkgTypes) return 0;
  const CPkgType* type = FindPkgTypeOrFirst(pkgTypeName);
  if (!type) return pkgcode::kBadPkgType;
  const CGatePinout* block = nullptr;
  if (Empty(gateTypeName)) {
    block = type->pinouts.empty() ? nullptr : type->pinouts.front().get();
  } else {
    block = type->BlockOf(gateTypeName);
  }
  int code = block ? block->GetPinNumber(gateName, pinName, number) : pkgcode::kNoSuchPin;
  // Shared pins are tried after any failure of the block, an unknown gate included, since they do
  // not depend on a gate.
  if (code && type->sharedPins) {
    // A shared pin answers with its first number.
    if (const CPackagePin* pin = type->sharedPins->FindPin(pinName)) {
      if (const char* n = pin->GetNumber(0)) {
        *number = n;
        code = 0;
      }
    }
  }
  return code;
}

int CPackageDef::FindPinByNumber(const char* pkgTypeName, const char* gateTypeName, const char* number,
                                 std::string* gateName, std::string* pinName) const {
  // Unlike GetPinNumber, an empty package type name is refused here. An empty gate type name is
  // allowed and searches all blocks.
  const CPkgType* type = Empty(pkgTypeName) ? nullptr : FindPkgType(pkgTypeName);
  if (!type) return pkgcode::kBadPkgType;
  for (const auto& block : type->pinouts) {
    if (!Empty(gateTypeName) && !(block->gateType ? block->gateType->AnswersTo(gateTypeName)
                                                  : strcasecmp(block->gateTypeName.c_str(), gateTypeName) == 0))
      continue;
    const int code = block->FindByNumber(number, gateName, pinName);
    // kBadGate means that the number is not in this block, so the search goes on. Success ends it,
    // and so does a number without a gate.
    if (code != pkgcode::kBadGate) return code;
  }
  return pkgcode::kBadGate;
}

int CPackageDef::GetSharedPinNames(const char* pkgTypeName, StringList* names) const {
  // Emptied before the checks, so a failing call leaves no old names behind.
  names->clear();
  const CPkgType* type = Empty(pkgTypeName) ? nullptr : FindPkgType(pkgTypeName);
  if (!type) return pkgcode::kBadPkgType;
  if (type->sharedPins)
    for (const auto& pin : type->sharedPins->pins) names->push_back(pin->name);
  return 0;
}

// ---- gates ----

int CPackageDef::GetGateCount(const char* gateTypeName) const {
  const CGateType* type = FindGateTypeOrFirst(gateTypeName);
  // An unknown gate type and one without gates both give 0.
  return type ? type->GetGateCount() : 0;
}

bool CPackageDef::HasGate(const char* gateName, const char* gateTypeName) const {
  const CGateType* type = FindGateTypeOrFirst(gateTypeName);
  return type && type->HasGate(gateName);
}

bool CPackageDef::HasPkgType(const char* name) const { return FindPkgType(name) != nullptr; }

int CPackageDef::GetGateTypeNames(StringList* names) const {
  // A null list is allowed for a caller that wants just the count.
  if (names) {
    names->clear();
    for (const CGateType* type : gateTypes) names->push_back(type->name);
  }
  return static_cast<int>(gateTypes.size());
}

// Appends without clearing, so names of several packages can be gathered in one list.
int CPackageDef::AddGateTypeNamesTo(StringList* list) const {
  if (!hasGateTypes) return pkgcode::kBadGateType;
  for (const CGateType* type : gateTypes) list->push_back(type->name);
  return 0;
}

int CPackageDef::GetGates(const char* gateTypeName, StringList* names) const {
  const CGateType* type = nullptr;
  if (Empty(gateTypeName)) {
    // Without a name the gate type must be unambiguous. With two of them the call fails, where
    // FindGateTypeOrFirst would take the first.
    if (gateTypes.size() != 1) return pkgcode::kBadGateType;
    type = gateTypes.front();
  } else {
    type = FindGateType(gateTypeName);
  }
  if (!type) return pkgcode::kBadGateType;
  return type->GetGates(names);
}

int CPackageDef::GetGateList(const char* gateTypeName, std::string* list) const {
  StringList names;
  const int code = GetGates(gateTypeName, &names);
  // A gate type without gates is no failure here: kNoGates is dropped, and the caller gets an
  // empty list and 0.
  if (code == pkgcode::kBadGateType) return code;
  *list = JoinCommaList(names);
  return 0;
}

int CPackageDef::GetGateName(int index, std::string* name, const char* gateTypeName) const {
  // As in GetPinNumber, a missing section gives 0 and leaves the output untouched.
  if (!hasGateTypes) return 0;
  const CGateType* type = FindGateTypeOrFirst(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  const char* gate = type->GetGateName(index);
  if (!gate) return pkgcode::kGateIndex;
  *name = gate;
  return 0;
}

int CPackageDef::GetSwapGroups(const char* gateTypeName, StringList* copy) const {
  if (gateTypes.empty()) return 0;
  const CGateType* type = FindGateTypeOrFirst(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  type->CopySwapGroups(copy);
  return 0;
}

int CPackageDef::AddSwapGroupsTo(const char* gateTypeName, StringList* list) const {
  const CGateType* type = Empty(gateTypeName) ? nullptr : FindGateType(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  type->AddSwapGroupsTo(list);
  return 0;
}

// An AKO package holds its base's own gate type objects, so groups set through it also change in
// the base and in the other packages derived from it.
int CPackageDef::SetSwapGroups(const char* gateTypeName, const StringList& groups) {
  if (gateTypes.empty()) return 0;
  CGateType* type = FindGateTypeOrFirst(gateTypeName);
  if (!type) return pkgcode::kBadGateType;
  type->SetSwapGroups(groups);
  return 0;
}

int CPackageDef::AddPkgTypeNamesTo(StringList* list) const {
  for (const auto& type : pkgTypes) list->push_back(type->name);
  return 0;
}

// ---- report ----

namespace {

// The lines of one package type's pinout, kept in natural order.
void InsertSorted(StringList* lines, const std::string& line) {
  // Equal lines go behind those already there, so they keep the order in which they were added.
  auto it = lines->begin();
  while (it != lines->end() && CompareNatural(it->c_str(), line.c_str()) <= 0) ++it;
  lines->insert(it, line);
}

}  // namespace

int CPackageDef::WriteReport(CManagedFile* file) const {
  // Held in a variable because source points into it until the header is printed.
  const CString sourceText = library ? library->GetPath() : CString("local copy");
  const char* source = sourceText;
  const char* baseName = GetBaseName();
  if (baseName && *baseName) {
    file->Printf("\nPackage:\n  %s    AKO: %s      from  %s\n", GetName(), baseName, source);
  } else {
    file->Printf("\nPackage:\n  %s      from  %s\n", GetName(), source);
  }
  if (gateTypes.size() < 2) {
    file->Printf("    Number of Gates:\n      %d\n", gateCount);
  } else {
    file->Printf("    Number of Gates:\n      %d\n    Number of Gate Types:\n      %d\n", gateCount,
                 static_cast<int>(gateTypes.size()));
  }
  // The gate column appears with several gate types or with a gate list that has a comma. For one
  // gate it would say nothing.
  bool gateColumn = gateTypes.size() > 1;
  for (const CGateType* type : gateTypes) {
    // The gate list is cut to the report's 1024-byte buffer.
    const std::string list = type->GetGateList().substr(0, 1023);
    if (list.find(',') != std::string::npos) gateColumn = true;
    if (gateTypes.size() >= 2) {
      file->Printf("        Gates for Gate Type %s:\n          %s\n", type->name.c_str(),
                   list.empty() ? "unnamed" : list.c_str());
    } else if (gateCount > 1) {
      file->Printf("        Gates:\n          %s\n", list.c_str());
    }
  }
  for (const auto& type : pkgTypes) {
    file->Printf("        Pinout for Package Types (Footprints):\n");
    char token[1024];
    for (const char* rest = StrNextToken(type->name.c_str(), ",\n\r\t ", token); rest;
         rest = StrNextToken(rest, ",\n\r\t ", token)) {
      file->Printf("          %s\n", token);
    }
    file->Printf("\n        %14.14s = Pin Name\n\n", "Pin Number");
    StringList lines;
    for (size_t j = 0; j < gateTypes.size(); ++j) {
      // Block j is read against gate type j by position, not through its link, so the blocks are
      // expected in the order of the gate types. A package type with fewer blocks ends early.
      if (j >= type->pinouts.size()) break;
      const CGatePinout& block = *type->pinouts[j];
      for (const auto& pin : block.pins) {
        for (size_t i = 0; i < pin->numbers.size(); ++i) {
          std::string line = pin->numbers[i] + " = " + pin->name;
          if (gateColumn) {
            const char* gate = gateTypes[j]->GetGateName(static_cast<int>(i));
            line += "     gate ";
            line += gate ? gate : "";
          }
          // The line break is part of the stored line, because the print below writes the rest of
          // the line as it is.
          InsertSorted(&lines, line + "\n");
        }
      }
    }
    if (type->sharedPins) {
      for (const auto& pin : type->sharedPins->pins)
        for (const std::string& number : pin->numbers) InsertSorted(&lines, number + " = " + pin->name + "     shared\n");
    }
    for (const std::string& line : lines) {
      // Cuts "12 = CLK" into "12", right-aligned in 14 columns, and "= CLK". The blank before the
      // equals sign is skipped because the format supplies one.
      const size_t eq = line.find(" =");
      file->Printf("        %14.14s %s", line.substr(0, eq).c_str(), line.c_str() + eq + 1);
    }
    file->Printf("\n");
  }
  file->Suspend();
  return 0;
}
