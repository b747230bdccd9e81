// The package text: reading it from an entry's body, writing it back, and
// the a-kind-of (AKO) binding of a package to its base.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/appenv.h"
#include "common/managedfile.h"
#include "common/textops.h"
#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/libfiles/package_text_helpers.h"

namespace {

// Reads a package from its text, writes it back and binds AKO packages to their base. LoadText
// opens the entry's body, ReadText takes the header, ReadSections hands the sections to their
// readers, and ResolveAko fetches the base at the end. The readers share one line buffer and a
// next pointer: on success each leaves the first line it did not use for its caller, and null next
// means the text has ended. An AKO package points at its base's gate types but owns copies of the
// package types, so code that frees gate types must first know whether the package is AKO.
constexpr int kLineSize = 1024;
// Scan widths of the header words, type, gate type and gate names.
constexpr int kWordSize = 101;
constexpr int kGateListSize = 1025;

// Compares just the keyword's length, so whatever follows the keyword on the line does not matter.
bool StartsNoCase(const char* line, const char* keyword) {
  return strncasecmp(line, keyword, std::strlen(keyword)) == 0;
}

void StripLineEnd(char* line) {
  size_t n = std::strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
}

// Copies the next blank-separated word of text into out, cut to width
// characters (the rest of a longer word is skipped, never taken as the next
// word): the position after the word.
const char* ScanWord(const char* text, char* out, int width) {
  while (*text == ' ' || *text == '\t') ++text;
  int n = 0;
  for (; *text && *text != ' ' && *text != '\t' && *text != '\r' && *text != '\n'; ++text)
    if (n < width) out[n++] = *text;
  // out needs room for width + 1 characters, which is why callers pass the buffer size less one.
  out[n] = '\0';
  return text;
}

// The next cleaned line (empty lines and comments skipped, line end cut).
char* NextLine(CManagedFile* file, char* line, int size) { return file->ReadLine(line, size); }

// "p NAME 1,2" or "s NAME 8": the pin of the line, or null when the line has
// no name.
std::unique_ptr<CPackagePin> ReadPinLine(const char* line) {
  // For "p CLK 3,11" the record letter is skipped, CLK becomes the name, and 3 and 11 become the
  // numbers of the first and second gate.
  const char* p = line;
  while (*p && *p != ' ' && *p != '\t') ++p;  // the record letter's word
  while (*p == ' ' || *p == '\t') ++p;
  const char* nameEnd = p;
  while (*nameEnd && *nameEnd != ' ' && *nameEnd != '\t') ++nameEnd;
  if (nameEnd == p) return nullptr;
  // Pin names are cut at the width of every other name of the text.
  const size_t nameLength = std::min<size_t>(static_cast<size_t>(nameEnd - p), kWordSize - 1);
  auto pin = std::make_unique<CPackagePin>(std::string(p, nameLength).c_str());
  p = nameEnd;
  while (*p == ' ' || *p == '\t') ++p;
  pin->numbers = SplitCommaList(p);
  return pin;
}

// Keeps the first failure in *first and lets the caller go on writing. The text is passed as an
// argument and never as the format, so a percent sign in a name is written as it is.
int PrintfAll(CManagedFile* file, int* first, const char* format, const char* text) {
  const int code = file->Printf(format, text);
  if (code && !*first) *first = code;
  return code;
}

}  // namespace

// ---- construction ----

CPackageLibrary* CPackageDef::GetPackageLibrary() const { return static_cast<CPackageLibrary*>(library); }

CPackageDef::CPackageDef(const char* name, CPackageLibrary* lib, CLibEntry* givenEntry)
    : CLibraryObject(name, givenEntry) {
  library = lib;
}

// A source that owns its entry does not hand it to the copy; otherwise both refer to the same
// entry. Contents are copied even when an error is recorded in *error.
CPackageDef::CPackageDef(const CPackageDef& source, int* error)
    : CLibraryObject(source.GetName(), (source.flags & kOwnsEntry) ? nullptr : source.entry) {
  library = source.library;
  if (error) *error = 0;
  CopyBaseFields(source);
  if ((flags & kOwnsEntry) && source.entry && entry) {
    // A free-standing package: its copy keeps names of its own.
    if (source.entry->akoName) entry->SetAkoName(source.entry->akoName);
    std::vector<const char*> aliases;
    for (int i = 0; i < source.entry->GetAliasCount(); ++i) aliases.push_back(source.entry->GetAlias(i));
    if (!aliases.empty()) entry->SetAliases(aliases.data(), static_cast<int>(aliases.size()));
  }
  CopyContentsFrom(source, error);
}

CPackageDef::~CPackageDef() { DeleteOwnGateTypes(); }

// The gate types of an AKO package belong to its base, and deleting them here would free them
// twice. In that case just the pointers are dropped. Package types need no such care, as
// unique_ptr frees them.
void CPackageDef::DeleteOwnGateTypes() {
  if (!IsAko()) {
    for (CGateType* type : gateTypes) delete type;
  }
  gateTypes.clear();
}

// Copies gate types (or, for an AKO source, shares its base's) and package
// types with their numbers, linking the copied blocks.
void CPackageDef::CopyContentsFrom(const CPackageDef& source, int* error) {
  gateCount = source.gateCount;
  hasGateTypes = source.hasGateTypes;
  hasPkgTypes = source.hasPkgTypes;
  // Set before the loop below, which asks IsAko() whether to share the gate types or to copy them.
  base = source.base;
  for (CGateType* type : source.gateTypes) gateTypes.push_back(IsAko() ? type : new CGateType(*type));
  char message[100];
  for (const auto& type : source.pkgTypes) {
    auto copy = std::make_unique<CPkgType>(*type);
    // A copied package type arrives unlinked and is tied to this package's gate types, not to the
    // source's. A failure is recorded, and the copying goes on.
    const int code = copy->LinkGateTypes(gateTypes, message, sizeof message);
    if (code && error && !*error) *error = code;
    pkgTypes.push_back(std::move(copy));
  }
}

// ---- writing ----

int CPackageDef::WriteText(CManagedFile* file, const char* nameLine) {
  int first = 0;
  PrintfAll(file, &first, "*package %s", nameLine ? nameLine : GetName());
  if (flags & kBlockMark) PrintfAll(file, &first, " %s", "b");
  // An AKO package is written as its header alone, such as "*package X b ako Y", because its
  // contents come from the base when it is read again.
  if (WritesAsAko()) {
    // If the base was never bound, the name from the header is written, so saving does not lose
    // it.
    const char* baseName = IsAko() ? base->GetName() : m_headerBase.c_str();
    PrintfAll(file, &first, " ako %s\n", baseName);
    return first;
  }
  PrintfAll(file, &first, "%s", "\n");
  // Like the pinout, the types section is written only when the package has
  // one: an empty "@types 0" would make a pinout read without types fail to
  // link when read back.
  if (hasGateTypes) {
    if (const int code = file->Printf("@types %d\n", gateCount); code && !first) first = code;
  }
  for (const CGateType* type : gateTypes) {
    PrintfAll(file, &first, "g %s ", type->name.c_str());
    for (size_t i = 0; i < type->gates.size(); ++i) {
      // The gates are joined by commas without blanks, because ReadTypes takes the list as a
      // single word and would stop at a blank.
      if (i) PrintfAll(file, &first, "%s", ",");
      PrintfAll(file, &first, "%s", type->gates[i].c_str());
    }
    PrintfAll(file, &first, "%s", "\n");
    for (const std::string& group : type->swapGroups) PrintfAll(file, &first, "w %s\n", group.c_str());
  }
  if (!hasPkgTypes) return first;
  PrintfAll(file, &first, "@pinout%s", "\n");
  auto writePins = [&](const CGatePinout& block, char letter) {
    for (const auto& pin : block.pins) {
      const char head[3] = {letter, ' ', '\0'};
      PrintfAll(file, &first, "%s", head);
      PrintfAll(file, &first, "%s ", pin->name.c_str());
      for (size_t i = 0; i < pin->numbers.size(); ++i) {
        if (i) PrintfAll(file, &first, "%s", ",");
        PrintfAll(file, &first, "%s", pin->numbers[i].c_str());
      }
      PrintfAll(file, &first, "%s", "\n");
    }
  };
  for (const auto& type : pkgTypes) {
    // These types belong to the chained library and are merged again on loading; written out, they
    // would become this library's own.
    if (type->flags & CPkgType::kFromChained) continue;
    PrintfAll(file, &first, "t %s\n", type->name.c_str());
    for (const auto& block : type->pinouts) {
      PrintfAll(file, &first, "g %s\n", block->TypeName());
      writePins(*block, 'p');
    }
    // Shared pins have to follow the last block: ReadPkgType accepts "s" lines only after the "g"
    // blocks.
    if (type->sharedPins) writePins(*type->sharedPins, 's');
  }
  return first;
}

// ---- reading ----

namespace {

// One failure of the package reader: the code and its message.
struct ReadFailure {
  int code = 0;
  std::string message;
};

}  // namespace

int CPackageDef::LoadText(CPackageLibrary* lib) {
  // A second call does nothing. A failed ReadText returns before the state is changed, so that
  // package still counts as new.
  if (state != kNew) return 0;
  if (lib) library = lib;
  int length = 0;
  CManagedFile* file = entry ? entry->OpenBody(&length, this) : nullptr;
  if (!file) return pkgcode::kBodyInitError;
  const int read = ReadText(file);
  if (read) return read;
  int result = 0;
  if (!m_headerBase.empty()) {
    const std::string baseName = m_headerBase;
    // The base is searched for in the package's own library. Without it the package is kept, and
    // the code tells the caller that the base is absent.
    CLibEntry* baseEntry = library ? library->index->FindEntry(baseName.c_str()) : nullptr;
    if (!baseEntry) {
      ReportLibraryError(pkgcode::kAkoNotFound, GetName(), library ? library->GetPath() : CString(""));
      result = pkgcode::kAkoNotFound;
    } else {
      // May be null when the base has not been loaded yet; ResolveAko then loads it by name.
      auto* loaded = static_cast<CPackageDef*>(baseEntry->loadedObject);
      if (ResolveAko(baseName.c_str(), GetPackageLibrary(), loaded)) {
        ReportLibraryError(pkgcode::kAkoReadError, GetName(), library->GetPath());
        result = pkgcode::kAkoReadError;
      }
    }
  }
  // Set also after a base failure: the package's own text was read, and the AKO codes are meant to
  // be told apart from kReadError.
  state = kRead;
  return result;
}

int CPackageDef::ReadText(CManagedFile* file) {
  char line[kLineSize];
  ReadFailure failure;
  const std::string name = GetName();
  const char* path = file->m_path.GetFullPath();
  // Just records the failure; it is reported once at the end, with the file's path.
  auto fail = [&](int code, const char* section, const char* at) {
    failure.code = code;
    failure.message = FillText(pkgcode::kReadingPackageLine, {name.c_str(), section, at});
  };

  char* next = NextLine(file, line, sizeof line);
  if (!next) {
    failure.code = pkgcode::kEndOfFile;
    failure.message = FillText(pkgcode::kReadingPackage, {name.c_str()});
  } else if (!StartsNoCase(line, "*package")) {
    char header[64];
    AppLoadText(pkgcode::kSectionHeader, header, sizeof header);
    fail(pkgcode::kBadFormat, header, line);
  } else {
    char nameField[kLineSize] = "";
    char words[3][kWordSize] = {"", "", ""};
    char keyword[kLineSize];
    const char* at = ScanWord(line, keyword, kLineSize - 1);
    at = ScanWord(at, nameField, kLineSize - 1);
    for (char* word : words) at = ScanWord(at, word, kWordSize - 1);
    // Brings the short header into the shape of the long one. "*package X ako Y" is shifted so
    // that "ako" and Y stand where "*package X b ako Y" has them. The base name must move first,
    // or the keyword would overwrite it.
    if (strcasecmp(words[0], "ako") == 0) {
      std::memcpy(words[2], words[1], kWordSize);
      std::memcpy(words[1], words[0], kWordSize);
      words[0][0] = '\0';
    } else if (words[0][0] == 'b') {
      flags |= kBlockMark;
    }
    m_headerBase.clear();
    if (strcasecmp(words[1], "ako") == 0) {
      m_headerBase = words[2];
      if (entry) entry->SetAkoName(words[2]);
    }
    // In a name field such as "X,Y,Z" the part behind the first comma holds the aliases.
    if (const char* comma = std::strchr(nameField, ',')) SetAliases(comma + 1);

    // The sections are read into the same line buffer, so whatever is needed from the header must
    // be taken out before this call.
    failure.code = ReadSections(file, line, sizeof line, &next, &failure.message);
  }
  if (!failure.code) return 0;
  ReportLibraryError(failure.code, failure.message.c_str(), path);
  // The exact code goes into the report; the caller sees kReadError for every failure of the text.
  return pkgcode::kReadError;
}

int CPackageDef::ReadSections(CManagedFile* file, char* line, int size, char** next, std::string* message) {
  const std::string name = GetName();
  int failure = 0;
  auto fail = [&](int code, const char* section, const char* at) {
    failure = code;
    *message = FillText(pkgcode::kReadingPackageLine, {name.c_str(), section, at});
  };
  // The line after the header is taken as it stands: an empty line there
  // is no section.
  *next = file->ReadLine(line, size, nullptr, true);
  if (*next) StripLineEnd(line);
  // The next "*" line ends the package and is left in the buffer for the caller, as is the case
  // with packages that follow one another.
  while (*next && line[0] != '*' && !failure) {
    // Five characters decide, so shortened and longer spellings of the section name are accepted
    // too.
    if (strncasecmp(line, "@pino", 5) == 0) {
      // At the end of the file the buffer no longer holds the line at fault, so an empty text is
      // reported.
      if (const int code = ReadPinout(file, line, size, next)) fail(code, "pinout", *next ? line : "");
    } else if (StartsNoCase(line, "@attributes")) {
      // Attributes are skipped. The loop reads before it tests, since the "@attributes" line
      // itself starts with the character that ends the loop.
      do {
        *next = NextLine(file, line, size);
      } while (*next && line[0] != '@' && line[0] != '*');
    } else if (StartsNoCase(line, "@types")) {
      if (const int code = ReadTypes(file, line, size, next)) fail(code, "types", *next ? line : "");
    } else {
      fail(pkgcode::kBadFormat, "unknown", line);
    }
  }
  return failure;
}

// Reads a package whose header line is already in the buffer, as in a text that holds several.
// Just the name and the aliases are taken from the header, and the name replaces that of the
// entry.
int CPackageDef::ReadEmbedded(CManagedFile* file, char* line, int size, char** next) {
  *next = nullptr;
  std::string message;
  int failure = 0;
  // The name is the header's second word, up to a comma that starts the
  // aliases.
  char nameField[kLineSize] = "";
  char keyword[kLineSize];
  ScanWord(ScanWord(line, keyword, kLineSize - 1), nameField, kLineSize - 1);
  char* comma = std::strchr(nameField, ',');
  if (comma != nullptr) *comma = '\0';
  if (entry) entry->SetName(nameField);
  if (comma != nullptr) {
    if (const int code = SetAliases(comma + 1)) {
      std::string header = line;
      // Writes terminators into the string without changing its size; c_str() then ends at the
      // first of them.
      StripLineEnd(header.data());
      failure = code;
      message = FillText(pkgcode::kReadingPackageLine, {nameField, "*package", header.c_str()});
    }
  }
  if (!failure) {
    failure = ReadSections(file, line, size, next, &message);
  }
  if (!failure) return 0;
  ReportLibraryError(failure, message.c_str(), file->m_path.GetFullPath());
  return pkgcode::kReadError;
}

int CPackageDef::ReadTypes(CManagedFile* file, char* line, int size, char** next) {
  hasGateTypes = true;
  // Takes the number behind the keyword: "@types 4" gives 4. A line without a number fails.
  if (std::sscanf(line, "%*s %d", &gateCount) != 1) return pkgcode::kTypesSection;
  *next = NextLine(file, line, size);
  while (*next && line[0] == 'g') {
    char name[kWordSize] = "";
    char list[kGateListSize] = "";
    // "g NAND A,B,C,D" gives the name NAND and four gates. The list ends at the first blank.
    ScanWord(ScanWord(line + 1, name, kWordSize - 1), list, kGateListSize - 1);
    if (!name[0]) return pkgcode::kGateTypeRead;
    auto* type = new CGateType(name, 0);
    type->SetGates(list);
    // From here on the list owns the gate type, and DeleteOwnGateTypes frees it, also when a later
    // line fails.
    gateTypes.push_back(type);
    while ((*next = NextLine(file, line, size)) && line[0] == 'w') {
      const char* text = line + 1;
      while (*text == ' ' || *text == '\t') ++text;
      // A "w" line belongs to the gate type above it. It is stored without the check of
      // AddSwapGroup, so a pin can end up in two groups; CheckSwapGroups finds those.
      type->swapGroups.emplace_back(text);
    }
  }
  return 0;
}

int CPackageDef::ReadPinout(CManagedFile* file, char* line, int size, char** next) {
  hasPkgTypes = true;
  *next = NextLine(file, line, size);
  while (*next && line[0] == 't') {
    if (const int code = ReadPkgType(file, line, size, next)) return code;
  }
  return 0;
}

int CPackageDef::ReadPkgType(CManagedFile* file, char* line, int size, char** next) {
  char name[kWordSize] = "";
  char keyword[kLineSize];
  ScanWord(ScanWord(line, keyword, kLineSize - 1), name, kWordSize - 1);
  // Built aside and added to the package at the end, so a bad line leaves no half-read package
  // type behind.
  auto type = std::make_unique<CPkgType>(name);
  *next = NextLine(file, line, size);
  if (!*next || line[0] != 'g') return pkgcode::kMissingGateType;
  while (*next && line[0] == 'g') {
    char typeName[kWordSize] = "";
    char keyword[kLineSize];
    ScanWord(ScanWord(line, keyword, kLineSize - 1), typeName, kWordSize - 1);
    if (!typeName[0]) return pkgcode::kGateTypeRead;
    auto block = std::make_unique<CGatePinout>();
    // With gate types already read, the block is linked at once and an unknown name is an error.
    // Otherwise the name is kept for LinkGateType, which MapPins reaches later.
    if (!gateTypes.empty()) {
      block->gateType = FindGateType(typeName);
      if (!block->gateType) return pkgcode::kBadGateType;
    } else {
      block->gateTypeName = typeName;
    }
    // Taken before the block is moved into the list; moving the unique_ptr does not move the
    // block, so the pointer stays valid.
    CGatePinout* added = block.get();
    type->pinouts.push_back(std::move(block));
    while ((*next = NextLine(file, line, size)) && line[0] == 'p') {
      auto pin = ReadPinLine(line);
      if (!pin) return pkgcode::kBadPinName;
      added->pins.push_back(std::move(pin));
    }
  }
  while (*next && line[0] == 's') {
    auto pin = ReadPinLine(line);
    if (!pin) return pkgcode::kBadPinName;
    type->Shared()->pins.push_back(std::move(pin));
    *next = NextLine(file, line, size);
  }
  pkgTypes.push_back(std::move(type));
  return 0;
}

// ---- a-kind-of binding ----

int CPackageDef::ResolveAko(const char* baseName, CPackageLibrary* lib, CPackageDef* baseObject) {
  int failure = 0;
  CPackageDef* newBase = baseObject;
  // A given base is used as it is only if it belongs to lib; otherwise the name, if there is one,
  // decides through a lookup.
  const bool givenBelongs = baseObject && lib && baseObject->library == lib;
  if (!givenBelongs && baseName && *baseName) {
    CPackageDef* found = nullptr;
    const int code = lib ? lib->GetPackage(baseName, &found, nullptr) : pkgcode::kPartNotFound;
    if (code || !found) {
      ReportLibraryError(pkgcode::kBaseUnreadable, baseName, lib ? lib->GetPath() : "");
      // With a base object at hand the work goes on with that object, and the failure is still
      // returned at the end.
      failure = pkgcode::kBaseUnreadable;
      // What the lookup loaded stays with its entry.
      if (!baseObject) return failure;
    } else {
      newBase = found;
    }
  }
  bool cycle = false;
  // Follows the bases upward from the candidate itself, so a package offered as its own base is
  // refused as well. The present base and contents are still untouched at this point.
  for (const CLibraryObject* b = newBase; b && !cycle; b = b->base) cycle = b == this;
  if (cycle) {
    // A package cannot be a kind of itself, also not through other packages.
    ReportLibraryError(pkgcode::kBaseUnreadable, baseName ? baseName : "", lib ? lib->GetPath() : "");
    return pkgcode::kBaseUnreadable;
  }
  // Noted before base changes, because it tells whether the present gate types are the package's
  // own or the old base's.
  const bool wasAko = IsAko();
  if (wasAko) {
    gateTypes.clear();
    pkgTypes.clear();
    gateCount = 0;
  }
  base = newBase;
  const char* recordName = baseName && *baseName ? baseName : (newBase ? newBase->GetName() : nullptr);
  if (entry && recordName) {
    const std::string keep(recordName);
    entry->SetAkoName(keep.c_str());
  }
  if (!base) {
    if (!failure && entry) entry->SetAkoName(nullptr);
    return failure;
  }
  if (!wasAko) {
    // The package had gate types of its own, and they are freed here directly: with base already
    // set, DeleteOwnGateTypes would take them for the base's and just drop them.
    for (CGateType* type : gateTypes) delete type;
    gateTypes.clear();
    pkgTypes.clear();
  }
  const CPackageDef& from = *newBase;
  gateCount = from.gateCount;
  hasGateTypes = from.hasGateTypes;
  hasPkgTypes = from.hasPkgTypes;
  // Copies the pointers, not the gate types. The base therefore has to outlive their use here, and
  // a replaced base must be passed on through RefreshDerived.
  gateTypes = from.gateTypes;
  char message[100];
  for (const auto& type : from.pkgTypes) {
    auto copy = std::make_unique<CPkgType>(*type);
    copy->flags |= CPkgType::kFromAkoBase;
    // The copies lost their links and are tied to the shared gate types again.
    copy->LinkGateTypes(gateTypes, message, sizeof message);
    pkgTypes.push_back(std::move(copy));
  }
  return failure;
}

void CPackageDef::ClearAko(bool clearEntry) {
  // The gate types belong to the base, so the pointers are dropped and not deleted. The test has
  // to come before base is reset. Contents of a package that is not AKO stay.
  if (IsAko()) {
    gateTypes.clear();
    pkgTypes.clear();
    gateCount = 0;
  }
  base = nullptr;
  m_headerBase.clear();
  // With false the entry keeps the base's name, by which RefreshDerived can find the package again
  // when a new base arrives.
  if (clearEntry && entry) entry->SetAkoName(nullptr);
}

int CPackageDef::CopyFrom(const CPackageDef& source, CPackageLibrary* lib) {
  // Copying onto itself would delete the contents before they are read.
  if (&source == this) return 0;
  if (IsAko() && base != source.base) ClearAko(false);
  state = source.state;
  flag8 = source.flag8;
  gateCount = source.gateCount;
  // An AKO source is not copied piece by piece; this package is bound to the same base and takes
  // its contents from there.
  if (source.IsAko()) {
    auto* sourceBase = static_cast<CPackageDef*>(source.base);
    return ResolveAko(source.GetBaseName(), lib ? lib : sourceBase->GetPackageLibrary(), sourceBase);
  }
  // Empties the borrowed list first, so that DeleteOwnGateTypes below finds none of the base's
  // gate types to delete. CopyContentsFrom appends, so the old contents must be gone before it
  // runs.
  if (IsAko()) ClearAko(false);
  m_headerBase.clear();
  DeleteOwnGateTypes();
  pkgTypes.clear();
  CopyContentsFrom(source, nullptr);
  return 0;
}

void CPackageDef::MergeTypes(const CPackageDef& other) {
  // Runs backwards because each type is inserted at the front: A,B merged into X gives A,B,X. The
  // merged types keep their order and come first in searches.
  for (auto it = other.pkgTypes.rbegin(); it != other.pkgTypes.rend(); ++it) {
    auto copy = std::make_unique<CPkgType>(**it);
    // The mark keeps the type out of WriteText and stops a second merge. The copied blocks are
    // unlinked until MapPins runs.
    copy->flags |= CPkgType::kFromChained;
    pkgTypes.insert(pkgTypes.begin(), std::move(copy));
  }
}

// ---- stand-alone package files ----

CPackageDef* ReadPackageFile(const char* path, int* code, CPackageLibrary* library, const char* givenName) {
  *code = 0;
  auto file = std::make_unique<CManagedFile>(CPathName(path), "rb");
  char line[kLineSize];
  if (file->m_state == MF_STATE_FAILED) {
    *code = pkgcode::kCannotOpenFile;
    return nullptr;
  }
  // The package is named as its header names it (the name before any alias).
  char name[kLineSize] = "";
  // This first read is for the name alone; LoadText then reads the text again from the start.
  // Without a package header the name stays empty, and LoadText reports the format.
  if (file->ReadLine(line, sizeof line) && StartsNoCase(line, "*package")) {
    std::sscanf(line, "%*s %1023s", name);
    if (char* comma = std::strchr(name, ',')) *comma = '\0';
  }
  // A given name replaces the one from the header.
  if (givenName) std::snprintf(name, sizeof name, "%s", givenName);
  auto package = std::make_unique<CPackageDef>(name, nullptr, nullptr);
  package->entry->stream = file.get();
  package->entry->position = 0;
  *code = package->LoadText(library);
  // The body is read: the package no longer needs the file.
  package->entry->stream = nullptr;
  package->DetachFromEntry();
  // A package whose base is absent is still handed out, with kAkoNotFound in *code. Any other
  // failure, an unreadable base included, gives null.
  if (*code && *code != pkgcode::kAkoNotFound) return nullptr;
  char message[100] = "";
  if (const int mapped = package->MapPins(message, sizeof message)) {
    ReportLibraryError(mapped, message, path);
    *code = mapped;
    return nullptr;
  }
  // The caller owns the package and has to delete it.
  return package.release();
}
