// Netlist parts: construction for each run kind, attribute lookups, the
// packaging checks and values, the cross-reference file, the shared pins
// and the packaging pass the packager runs.
#include "schematic/netlist/netlist_part.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "schematic/design/schematic.h"
#include "schematic/design/xref_table.h"
#include "schematic/libfiles/package_classes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/name_rules.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/netlist/netlist_net.h"
#include "schematic/objects/attribute.h"
#include "schematic/sheets/part_instance.h"

namespace {

constexpr int kNoPinPosition = 2499;
constexpr int kSharedBusPin = 2425;
constexpr int kGateMismatch = 2427;
constexpr int kNoComponent = 2428;
constexpr int kSimulationOnly = 2501;
constexpr int kNoXrf = 2883;
constexpr int kSignalRoom = 1024;

const char* const kPackagingFieldNames[CNetlistPart::kPackagingFieldCount] = {
    "COMPONENT", "PKGREF", "GATE", "PKGTYPE", "GATETYPE", "SYMREF", "REFDES"};

PackagingPass g_packagingPass = LayoutPackagingPass;

bool NonBlank(const char* value) {
  if (!value) return false;
  for (const char* p = value; *p; ++p)
    if (*p != ' ' && *p != '\t') return true;
  return false;
}

bool StartsWithNoCase(const char* text, const char* prefix) {
  return text && strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// Whether a PKGREF or GATE value of the instance is taken in the packaging
// mode: mode 0 (only unpackaged parts) whenever the instance has its own,
// whatever its kind letter says about who set it and whether it is shown (a
// reference saved with the plain letter is still the part's package, and
// packaging it afresh would give it another one), mode 1 only when the
// user set it, mode 2 never. The symbol's value is never the instance's.
bool TakenInMode(CAttribute* a, int mode) {
  if (!a) return false;
  const std::uint32_t flags = a->GetAttrFlags();
  if (flags & CAttribute::kSharedMask) return false;
  if (mode == 0) return true;
  if (mode == 1) return (flags & CAttribute::kUserValue) != 0;
  return false;
}

// An attribute set on the instance itself (not shared with its symbol).
bool OnInstance(CAttribute* a) { return a && (a->GetAttrFlags() & CAttribute::kSharedMask) == 0; }

// The first entry of list named name (any case); null.
template <class List>
auto EntryNamed(List& list, const char* name) -> decltype(&list.front()) {
  for (auto& entry : list)
    if (strcasecmp(entry.name.c_str(), name ? name : "") == 0) return &entry;
  return nullptr;
}

char FloatLetter(char c) { return c == 'n' || c == 'r' || c == 'u' ? c : 'e'; }
char ErcLetter(char c) { return c && std::strchr("bcehiop", c) ? c : 'x'; }

// The second word of text: words end at white space, which does not count
// between double quotes (the quotes stay in the word).
std::string SecondWord(const std::string& text) {
  int words = 0;
  std::string current;
  bool quoted = false;
  for (char c : text) {
    const bool blank = !quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n');
    if (blank) {
      if (!current.empty()) {
        if (++words == 2) return current;
        current.clear();
      }
      continue;
    }
    if (c == '"') quoted = !quoted;
    current += c;
  }
  return !current.empty() && words == 1 ? current : std::string();
}

}  // namespace

const char* CNetlistPart::PackagingFieldName(int field) {
  return field >= 0 && field < kPackagingFieldCount ? kPackagingFieldNames[field] : "";
}

CNetlistPart::CNetlistPart(CPartBase* part, int pageNumber, const char* viewName, const CHierPath* partPath,
                           const char* identifierText, CNetlistNetList* nets, const CNetlistPartContext& context,
                           int runKind, int mode, int* result)
    : object(part), parent(context.parent), page(pageNumber) {
  if (result) *result = 0;
  if (!part) return;
  if (const CSchPoint* p = part->GetPosition()) {
    x = p->x;
    y = p->y;
  }
  objectId = part->GetId();
  path.CopyFrom(partPath);
  identifier = identifierText ? identifierText : "";
  CSymbol* symbol = part->GetSymbol();
  const char kind = symbol ? symbol->GetType() : '\0';
  flags = kPrimitive;
  if (kind == 'd' || kind == 'i' || kind == 'n') flags |= kSpecialSymbol;

  BuildPinGroups(nets, runKind);
  if (kind != 'c')
    FindSchematic(viewName, runKind, context.designName);
  else
    schematicName = context.designName;
  if (auto* instance = dynamic_cast<CPartInstance*>(part)) package = instance->GetPackage();
  CopyAttributes(runKind, mode);

  // The instance's own IMPL: a packaging run does not copy it.
  const char* impl = GetAttrText(part, "IMPL");
  if (flags & kPrimitive) {
    if (impl && strcasecmp(impl, "KAVRO") == 0) flags |= kLogicPart;
    if (impl && IsXilinxName(impl)) flags |= kFpgaPart;
  } else if (HasDslExtension(schematicName.c_str())) {
    flags |= kLogicPart;
  } else if (impl && IsXilinxName(impl)) {
    flags |= kFpgaPart;
  }

  if (runKind == kPackagingRun && (flags & kPrimitive)) {
    const int code = CheckPackaging(mode);
    if (result) *result = code;
  }
}

void CNetlistPart::BuildPinGroups(CNetlistNetList* nets, int runKind) {
  CSymbol* symbol = object->GetSymbol();
  const int count = symbol ? symbol->GetPinCount() : 0;
  for (int i = 0; i < count; ++i) {
    CSymbolPin* symbolPin = symbol->GetPin(i);
    if (!symbolPin) continue;
    auto group = std::make_unique<CNetlistPinGroup>();
    CSchPoint at;
    if (object->GetPinPositionByIndex(i, &at) == 0) {
      group->x = at.x;
      group->y = at.y;
    }
    group->floatLetter = runKind == kPackagingRun ? 'n' : FloatLetter(symbolPin->GetFloat());
    group->ercLetter = ErcLetter(symbolPin->GetErc());
    const char* name = symbolPin->GetName() ? symbolPin->GetName() : "";
    const bool star = IsStarNameSafe(name);
    group->memberCount = star ? object->GetPinSignalCount(i) : CountSignalsInName(name);
    if (group->memberCount >= 2) group->busName = name;
    auto* instance = dynamic_cast<CPartInstance*>(object);
    const char* number = instance ? instance->GetPinNumber(i) : nullptr;
    for (int m = 0; m < group->memberCount; ++m) {
      char signal[kSignalRoom] = "";
      if (!GetSignalInName(name, m, signal, sizeof signal) && star) MakeIndexedName(name, m, signal, sizeof signal);
      auto member = std::make_unique<CNetlistPin>();
      member->name = NetlistSignalName(signal);
      member->pinNumber = number ? number : "";
      if (nets) {
        CNetlistNet* net = nets->Append();
        net->path.CopyFrom(&path);
        net->AddPin(member.get())->NoteOrder(static_cast<long>(objectId), i);
      }
      group->members.push_back(std::move(member));
    }
    CPtrDList* pinAttributes = symbolPin->GetAttributes();
    if (pinAttributes && pinAttributes->GetCount() > 0) {
      group->attributes = std::make_unique<CNameValueList>();
      for (CPtrDListNode* n = pinAttributes->GetHead(); n; n = n->next)
        group->attributes->emplace_back(static_cast<CAttribute*>(n->data));
    }
    pinGroups.push_back(std::move(group));
  }
}

void CNetlistPart::FindSchematic(const char* viewName, int runKind, const std::string& designName) {
  const char* implementation = object->GetImplementation(viewName && *viewName ? viewName : nullptr);
  bool throughImpl = false;
  if ((!implementation || !*implementation) && (runKind == kSimulationRun || runKind == kSignalIntegrityRun)) {
    if (const char* impl = GetAttrText(object, "IMPL")) {
      implementation = object->GetImplementation(impl);
      throughImpl = implementation && *implementation;
    }
  }
  auto* instance = dynamic_cast<CPartInstance*>(object);
  if (instance && implementation && *implementation && implementation[0] != '*') {
    CPathName file;
    instance->ResolveImplementationFile(implementation, &file);
    schematicName = file.IsEmpty() ? implementation : static_cast<const char*>(file.GetFullPath());
    flags &= static_cast<std::uint8_t>(~kPrimitive);
    if (throughImpl) flags |= kFoundByImpl;
  } else {
    schematicName = designName;
  }
}

void CNetlistPart::CopyAttributes(int runKind, int mode) {
  CPtrDList* list = object->GetAttributes();
  auto each = [&](auto&& visit) {
    for (CPtrDListNode* n = list ? list->GetHead() : nullptr; n; n = n->next) visit(static_cast<CAttribute*>(n->data));
  };
  CSymbol* symbol = object->GetSymbol();
  if (runKind != kPackagingRun) {
    each([&](CAttribute* a) { attributes.emplace_back(a); });
    if (HasAttribute("REFDES")) flags |= kRefDesChecked;
    return;
  }
  if (!(flags & kPrimitive)) {
    each([&](CAttribute* a) {
      if (strcasecmp(a->GetName(), "REFDES") == 0 || StartsWithNoCase(a->GetName(), "IPIN")) attributes.emplace_back(a);
    });
    return;
  }
  std::string values[kPackagingFieldCount];
  const char* component = GetAttrText(object, "COMPONENT");
  if (!component) component = GetAttrText(object, "PART");
  values[COMPONENT] = component ? component : "noname";
  CAttribute* pkgref = object->FindAttribute("PKGREF");
  const char* pkgrefText = GetAttrText(object, "PKGREF");
  if (pkgrefText && !std::strchr(pkgrefText, '?') && TakenInMode(pkgref, mode)) values[PKGREF] = pkgrefText;
  CAttribute* gate = object->FindAttribute("GATE");
  const char* gateText = GetAttrText(object, "GATE");
  if (gateText && TakenInMode(gate, mode)) values[GATE] = gateText;
  if (const char* type = GetAttrText(object, "PKGTYPE")) {
    values[PKGTYPE] = type;
  } else if (package) {
    char name[256] = "";
    package->GetTypeName(name, sizeof name, PackageClassPriorities(), true);
    values[PKGTYPE] = name;
    if (*name) addedAttributes.emplace_back("PKGTYPE", name);
  }
  if (const char* type = GetAttrText(object, "GATETYPE"))
    values[GATETYPE] = type;
  else if (package && package->gateTypes.size() == 1)
    values[GATETYPE] = package->gateTypes.front()->name;
  const char* symref = object->GetDefaultRefDes();
  values[SYMREF] = symref ? symref : "";
  const char* refdes = GetAttrText(object, "REFDES");
  values[REFDES] = refdes ? refdes : "noname";
  for (int f = 0; f < kPackagingFieldCount; ++f) attributes.emplace_back(kPackagingFieldNames[f], values[f].c_str());
  each([&](CAttribute* a) {
    if (StartsWithNoCase(a->GetName(), "ipin(")) attributes.emplace_back(a);
  });
  if (symbol && symbol->GetType() == 'p') flags |= kRefDesChecked;
}

int CNetlistPart::CheckPackaging(int mode) {
  int first = 0;
  auto note = [&](int code) {
    if (code && !first) first = code;
  };
  if (!GetAttrText(object, "COMPONENT") && !GetAttrText(object, "PART")) {
    if (object->FindAttribute("SIMULATIONONLY")) {
      ReportError(kSimulationOnly, nullptr, true);
      note(kSimulationOnly);
    } else {
      const char* refdes = GetAttrText(object, "REFDES");
      ReportError(kNoComponent, refdes ? refdes : "", true);
      note(kNoComponent);
    }
  }
  CPtrDList* list = object->GetAttributes();
  for (CPtrDListNode* n = list ? list->GetHead() : nullptr; n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    if (!StartsWithNoCase(a->GetName(), "pin(") || !NonBlank(a->GetValue())) continue;
    if (mode == 2 || (mode == 1 && !OnInstance(a))) {
      addedAttributes.emplace_back(a->GetName(), "");
      continue;
    }
    if (!package) continue;
    std::string gate, pinName;
    const int code = package->FindPinByNumber(attributes[PKGTYPE].value.c_str(), attributes[GATETYPE].value.c_str(),
                                              a->GetValue(), &gate, &pinName);
    if (code) {
      ReportError(code, a->GetValue(), true);
      note(code);
      continue;
    }
    std::string& current = attributes[GATE].value;
    if (!current.empty() && strcasecmp(current.c_str(), gate.c_str()) != 0) {
      ReportError(kGateMismatch, nullptr, true);
      note(kGateMismatch);
    } else if (current.empty()) {
      current = gate;
      addedAttributes.emplace_back("GATE", gate.c_str());
    }
  }
  return first;
}

// ---- lookups ----

const char* CNetlistPart::FindAttribute(const char* name) const {
  if (!name) return nullptr;
  for (const CNameValue& a : attributes)
    if (strcasecmp(a.name.c_str(), name) == 0) return NonBlank(a.value.c_str()) ? a.value.c_str() : nullptr;
  return nullptr;
}

bool CNetlistPart::HasAttribute(const char* name) const { return name && FindByName(attributes, name) != nullptr; }

int CNetlistPart::SetAttribute(const char* name, const char* value) {
  CNameValue* a = EntryNamed(attributes, name);
  if (!a) return 1;
  a->value = value ? value : "";
  return 0;
}

void CNetlistPart::CopyFrom(const CNetlistPart& other) {
  x = other.x;
  y = other.y;
  page = other.page;
  objectId = other.objectId;
  path.CopyFrom(&other.path);
  identifier = other.identifier;
  schematicName = other.schematicName;
  flags = other.flags;
  package = other.package;
  attributes = other.attributes;
  addedAttributes = other.addedAttributes;
}

CNameValueList CNetlistPart::PinGroupNames() const {
  CNameValueList names;
  for (const auto& g : pinGroups) {
    const std::string& name = !g->busName.empty() || g->members.empty() ? g->busName : g->members.front()->name;
    const char letter[2] = {g->floatLetter, '\0'};
    names.emplace_back(name.c_str(), letter);
  }
  return names;
}

int CNetlistPart::FindPinPosition(const char* pinNumber, int* px, int* py) const {
  for (const auto& g : pinGroups) {
    for (const auto& m : g->members) {
      if (pinNumber && strcasecmp(m->pinNumber.c_str(), pinNumber) == 0) {
        if (px) *px = g->x;
        if (py) *py = g->y;
        return 0;
      }
    }
  }
  return kNoPinPosition;
}

CNetlistPinArray CNetlistPart::PinArray() const {
  CNetlistPinArray array;
  array.part = this;
  for (const auto& g : pinGroups)
    for (const auto& m : g->members) array.pins.emplace_back(m->name, m->pinNumber);
  return array;
}

std::string CNetlistPart::PathText() const {
  CString text;
  path.Format(&text);
  return static_cast<const char*>(text);
}

std::string CNetlistPart::MessageName() const {
  for (const char* name : {"COMPONENT", "PART", "PKGREF"})
    if (const char* value = FindAttribute(name)) return value;
  return std::string();
}

void CNetlistPart::ReportError(int id, const char* text, bool withStringText) {
  CNetlistMessages& messages = NetlistMessages();
  if (withStringText)
    messages.ReportId(id, text, x, y, page, nullptr, identifier.c_str(), 0);
  else
    messages.Report(id, text, x, y, page, nullptr, identifier.c_str(), 0);
}

void CNetlistPart::ReportWarning(int id, const char* text) {
  NetlistMessages().Warn(id, text, x, y, page, nullptr, identifier.c_str());
}

// ---- packaging ----

bool CNetlistPart::HasPackagingValues() const {
  if (attributes.size() < kPackagingFieldCount) return false;
  for (int f = 0; f < kPackagingFieldCount; ++f)
    if (strcasecmp(attributes[f].name.c_str(), kPackagingFieldNames[f]) != 0) return false;
  return true;
}

const std::string& CNetlistPart::PackagingValue(int field) const {
  static const std::string empty;
  if (field < 0 || field >= kPackagingFieldCount || attributes.size() <= static_cast<std::size_t>(field) ||
      strcasecmp(attributes[field].name.c_str(), kPackagingFieldNames[field]) != 0)
    return empty;
  return attributes[field].value;
}

void CNetlistPart::SetPackagingValue(int field, const char* value) {
  if (field < 0 || field >= kPackagingFieldCount) return;
  if (!HasPackagingValues()) {
    CNameValueList fixed;
    for (const char* name : kPackagingFieldNames) fixed.emplace_back(name, "");
    attributes.insert(attributes.begin(), fixed.begin(), fixed.end());
  }
  attributes[field].value = value ? value : "";
}

const std::string* CNetlistPart::FindAddedAttribute(const char* name) const {
  const CNameValue* a = EntryNamed(addedAttributes, name);
  return a ? &a->value : nullptr;
}

void CNetlistPart::SetAddedAttribute(const char* name, const char* value) {
  if (CNameValue* a = EntryNamed(addedAttributes, name))
    a->value = value ? value : "";
  else
    addedAttributes.emplace_back(name, value);
}

std::string CNetlistPart::CrossReferenceKey() const {
  char tail[48];
  std::snprintf(tail, sizeof tail, "%d;%ld:", page, static_cast<long>(objectId));
  return SecondWord(identifier) + tail;
}

int CNetlistPart::AddSharedPins() {
  const char* type = FindAttribute("PKGTYPE");
  if (!package || !type) return 0;
  StringList shared;
  if (package->GetSharedPinNames(type, &shared) != 0) return 0;
  int first = 0;
  for (const std::string& pin : shared) {
    if (CountSignalsInName(pin.c_str()) > 1) {
      const char* refdes = FindAttribute("REFDES");
      ReportError(kSharedBusPin, refdes ? refdes : "", true);
      if (!first) first = kSharedBusPin;
      continue;
    }
    std::string value;
    bool found = false;
    for (const auto& g : pinGroups) {
      for (const auto& m : g->members) {
        if (CompareSignalNames(m->name.c_str(), pin.c_str()) != 0) continue;
        const CNetlistNet* net = m->connection ? m->connection->net : nullptr;
        value = net && !net->nodeName.empty() ? net->nodeName : "???";
        found = true;
        break;
      }
      if (found) break;
    }
    addedAttributes.emplace_back(("shared(" + pin + ")").c_str(), value.c_str());
  }
  return first;
}

const CNetlistPart* FindPartByRefDes(const CNetlistPartList& parts, const CHierPath* path, const char* refdes) {
  if (!refdes) return nullptr;
  for (const auto& part : parts) {
    const char* own = part->FindAttribute("REFDES");
    if (own && strcasecmp(own, refdes) == 0 && part->path.Equals(path)) return part.get();
  }
  return nullptr;
}

int WriteCrossReference(const CNetlistPartList& parts, CSchematic* design) {
  char xrf[1024] = "";
  if (!design || !design->MakePath(".xrf", xrf, sizeof xrf) || !*xrf) return kNoXrf;
  const CPathName path(xrf);
  if (!PathExists(path.GetFullPath())) return kNoXrf;
  // The design's table reads the file: it lets go of it while the file is
  // rewritten and reads the new lines afterwards.
  CXrefTable* table = design->Top()->xrefTable;
  if (table) table->ReleaseSource();
  CManagedFile file(path, "w+t");
  if (file.m_state == MF_STATE_FAILED) return kNoXrf;
  int result = 0;
  for (const auto& part : parts) {
    if (!(part->flags & CNetlistPart::kPrimitive) || (part->flags & CNetlistPart::kLogicPart)) continue;
    auto value = [&](const char* name) {
      const char* v = part->FindAttribute(name);
      return v ? v : "";
    };
    const char* component = part->FindAttribute("COMPONENT") ? value("COMPONENT") : value("PART");
    const int code = file.Printf("%s\t%s:%s\t%s\t%s\n", part->CrossReferenceKey().c_str(), value("PKGREF"),
                                 value("GATE"), component, value("PKGTYPE"));
    if (code && !result) result = code;
  }
  // Closed for good: an emptied file without lines stays as it is.
  file.Close();
  if (table && result == 0 && PathGetFileSize(path.GetFullPath()) > 0) result = design->Top()->ReloadXref();
  return result;
}

PackagingPass SetPackagingPass(PackagingPass pass) {
  PackagingPass previous = g_packagingPass;
  g_packagingPass = pass;
  return previous;
}

PackagingPass GetPackagingPass() { return g_packagingPass; }
