// The schematic that implements a hierarchical part: finding its file,
// opening it for the part's place in the hierarchy, and checking the part's
// pins against its interface ports in both directions, for one part or for
// every part of a page.
#include "schematic/sheets/hierarchy_interface.h"

#include <strings.h>

#include <cstdio>

#include <string>
#include <utility>
#include <vector>

#include "common/fsquery.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "common/settings.h"
#include "platform/kernel/strings.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/sheets/connectivity_report.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/port_instance.h"

namespace {

// A name and what it belongs to (a port, or a pin's index).
struct Signal {
  // One signal, not the whole port or pin label: a name standing for several signals gives one
  // entry for each that can be read.
  std::string name;
  // The pin's index when ports are checked, so that its ERC letter can be looked up; 0 when pins
  // are checked, where just the name matters.
  int owner;
};

// A null name gives an empty list, so callers can pass PortName's result straight in. A signal
// that GetSignalInName refuses is left out, so the list can be shorter than the count.
std::vector<std::string> SignalsOf(const char* name) {
  std::vector<std::string> out;
  const int count = name ? CountSignalsInName(name) : 0;
  for (int i = 0; i < count; ++i) {
    char buffer[256] = "";
    if (GetSignalInName(name, i, buffer, sizeof buffer)) out.emplace_back(buffer);
  }
  return out;
}

// The first match wins: when two pins carry the same signal, the ERC letter compared is that of
// the lower pin index. The pointer goes into the list and holds only while the vector is
// unchanged.
const Signal* FindSignal(const std::vector<Signal>& list, const std::string& name) {
  for (const Signal& s : list)
    if (CompareSignalNames(s.name.c_str(), name.c_str()) == 0) return &s;
  return nullptr;
}

// The table's text followed by the name, and by "  (signal)" for one signal
// of it.
std::string Finding(int code, const char* name, const std::string* signal) {
  char text[512] = "";
  LoadString(nullptr, static_cast<unsigned>(code), text, sizeof text);
  std::string out = std::string(text) + (name ? name : "");
  if (signal) out += "  (" + *signal + ")";
  return out;
}

// The ERC letter of a port: its own symbol's first pin's, 'x' without one.
char PortErc(CSchObject* port) {
  CSymbol* symbol = port->GetSymbol();
  CSymbolPin* pin = symbol && symbol->GetPinCount() > 0 ? symbol->GetPin(0) : nullptr;
  return pin ? pin->GetErc() : 'x';
}

// Null stands for an object that is no port, a port without a label and an empty label alike, so
// callers need one test.
const char* PortName(CSchObject* o) {
  CPortInstance* port = dynamic_cast<CPortInstance*>(o);
  const char* name = port ? port->GetLabel() : nullptr;
  return name && *name ? name : nullptr;
}

// The REFDES of the part, its symbol's name without one.
std::string PartName(CPartInstance* part) {
  const char* refdes = part->GetAttributes() ? GetAttrValueById(part->GetAttributes(), CAttribute::WK_REFDES) : nullptr;
  if (refdes && *refdes) return refdes;
  return part->GetSymbol() ? part->GetSymbol()->GetName() : "";
}

// These two need a part that is not null; a part without a page gives no design and page 0.
CSchematic* DesignOf(CPartInstance* part) { return part->GetPage() ? part->GetPage()->GetSchematic() : nullptr; }
int PageOf(CPartInstance* part) { return part->GetPage() ? part->GetPage()->GetPageNumber() : 0; }

}  // namespace

// The directory of the library file the part's symbol was loaded from, or
// "": the design's libraries, those of the designs above it, then the
// configured ones.
std::string SymbolLibraryDirectory(CPartInstance* part) {
  CSymbol* symbol = part ? part->GetSymbol() : nullptr;
  if (!symbol || !symbol->GetName()) return "";
  std::vector<CLibraryList*> lists;
  // Walks from the part's design up through its parents and ends after the top-level one, so
  // nearer libraries are searched first.
  for (CSchematic* design = DesignOf(part); design; design = design->IsTopLevel() ? nullptr : design->parent)
    if (design->symbolLibraries) lists.push_back(design->symbolLibraries);
  lists.push_back(GetSymbolLibraryRegistry());
  for (CLibraryList* list : lists)
    for (int i = 0; list && i < list->GetCount(); ++i) {
      auto* library = dynamic_cast<CSymbolLibrary*>(list->GetAt(i));
      CLibEntry* entry = library && library->GetIndex() ? library->GetIndex()->FindEntry(symbol->GetName()) : nullptr;
      // The symbol is matched by pointer, not just by name: a library holding another symbol of
      // the same name is passed over.
      if (!entry || library->LoadedSymbol(entry) != symbol) continue;
      const std::string path = static_cast<const char*>(library->GetPath());
      const std::size_t slash = path.find_last_of("\\/");
      // For a file directly under the root, "/parts.x", the directory is "/"; cutting at 0 would
      // give "", which callers read as not found. A path without a separator lets the search go on
      // to the next library.
      if (slash != std::string::npos) return path.substr(0, slash == 0 ? 1 : slash);
    }
  return "";
}

int ResolveImplementationPath(CPartInstance* part, const char* name, CPathName* out) {
  if (!out) return 0;
  // The symbol's library directory comes first. The directory of the part's design is tried only
  // when that yields nothing or ".", and "." stays when the design has no usable path either.
  std::string directory = SymbolLibraryDirectory(part);
  if (directory.empty()) directory = ".";
  CSchematic* design = directory == "." && part ? DesignOf(part) : nullptr;
  if (design) {
    CString path = design->GetPathName().GetFullPath();
    std::string text = path.c_str();
    const std::size_t slash = text.find_last_of("\\/");
    if (!text.empty() && slash != std::string::npos) directory = text.substr(0, slash);
  }
  CPathName found;
  const std::string wanted = name ? name : "";
  if (FindFileOnPath(directory.c_str(), g_libPath.m_value, wanted.c_str(), ".sch", found)) {
    *out = found;
    return 1;
  }
  // Not found: the name made absolute as given.
  *out = CPathName(wanted.c_str());
  return 0;
}

// Answers 2871 without a symbol, otherwise the code of the choice. The text is the chosen value as
// it stands when the choice fails or is a star name, and a full path in the other cases.
int CPartInstance::EditImplementation(CString* text, CSchPage* page, CPtrDList** lists, char* out) {
  if (text) text->Empty();
  if (!m_symbol) return 2871;
  std::string value;
  char view[100] = "";
  const int code = m_symbol->ChooseImplementation(&value, view, sizeof view);
  // The caller's buffer must hold 100 characters, the size of view; no length is passed in to
  // check.
  if (out) std::snprintf(out, sizeof view, "%s", view);
  if (code != 0 || IsStarNameSafe(value.c_str())) {
    if (text) *text = value.c_str();
    return code;
  }
  CPathName file;
  // The result is not needed: when no file is found, the path is still set to the name made
  // absolute, and that is what the caller gets.
  ResolveImplementationPath(this, value.c_str(), &file);
  const std::string full = static_cast<const char*>(file.GetFullPath());
  if (text) *text = full.c_str();
  if (!lists || HasDslExtension(full.c_str())) return 0;
  // The occurrence values kept for the parts inside that schematic.
  std::string base = static_cast<const char*>(PathGetFileName(full.c_str()));
  // "adder.sch" becomes "adder", the form compared with the occurrence paths below. A name that is
  // nothing but ".sch" is kept whole.
  if (base.size() > 4 && strcasecmp(base.c_str() + base.size() - 4, ".sch") == 0) base.resize(base.size() - 4);
  char title[CPathAttribute::kMaxPath + 1] = "";
  CSchematic* design = page ? page->GetSchematic() : (m_page ? m_page->GetSchematic() : nullptr);
  if (design) design->GetTitleText(title, sizeof title);
  for (CAttribute* a : OccurrenceAttributes()) {
    // Relies on OccurrenceAttributes holding CPathAttribute objects only; the cast does not check.
    auto* occurrence = static_cast<CPathAttribute*>(a);
    // Matching works on a temporary made from the path, so the stored attribute is not the one
    // being matched against.
    CPathAttribute probe(occurrence->GetPath(), "", "");
    probe.StartsWith(title);
    if (!probe.MatchNextName(base.c_str(), nullptr)) continue;
    // The list is made at the first match, so a null list afterwards means no occurrence values; a
    // list passed in is added to. It receives the attribute pointers themselves, not copies.
    if (!*lists) *lists = new CPtrDList;
    (*lists)->AddTail(a);
  }
  return 0;
}

// A pin is first compared by whole name, without case, then signal by signal. If a pin stands for
// three signals and the ports supply two, the third is reported by name; if they supply none,
// there is one report for the whole pin. A null port list counts as no ports.
int CheckPinsHavePorts(CPartInstance* part, CPtrDList* ports) {
  CSymbol* symbol = part ? part->GetSymbol() : nullptr;
  if (!symbol) return 0;
  int result = 0;
  bool listed = false;
  std::vector<Signal> signals;
  for (int i = 0; i < symbol->GetPinCount(); ++i) {
    const char* pin = symbol->GetPinLabel(i);
    if (!pin || !*pin || symbol->FindIpinAttribute(pin)) continue;
    bool same = false;
    for (CPtrDListNode* n = ports ? ports->GetHead() : nullptr; n && !same; n = n->next) {
      const char* port = PortName(static_cast<CSchObject*>(n->data));
      same = port && strcasecmp(port, pin) == 0;
    }
    if (same) continue;
    // The ports' signals are gathered once, when the first pin fails the whole-name comparison;
    // parts whose pins all match by name skip this.
    if (!listed) {
      for (CPtrDListNode* n = ports ? ports->GetHead() : nullptr; n; n = n->next)
        for (const std::string& s : SignalsOf(PortName(static_cast<CSchObject*>(n->data)))) signals.push_back({s, 0});
      listed = true;
    }
    const std::vector<std::string> wanted = SignalsOf(pin);
    std::vector<std::string> missing;
    for (const std::string& s : wanted)
      if (!FindSignal(signals, s)) missing.push_back(s);
    // Also taken when the pin's name yields no signals at all, so such a pin is not reported.
    if (missing.empty()) continue;
    CSchPoint at;
    // Places the pin on the page from the part's position, mirroring and rotation, so the finding
    // points at the pin and not at the part's origin.
    symbol->GetPinPosition(i, &at, part->GetPosition()->x, part->GetPosition()->y, part->IsMirrored(),
                           part->GetRotation());
    if (missing.size() == wanted.size()) {
      ReportFinding(IMPL_PIN_WITHOUT_PORT, Finding(IMPL_PIN_WITHOUT_PORT, pin, nullptr), DesignOf(part), PageOf(part),
                    at, 0);
    } else {
      for (const std::string& s : missing)
        ReportFinding(IMPL_PIN_WITHOUT_PORT, Finding(IMPL_PIN_WITHOUT_PORT, pin, &s), DesignOf(part), PageOf(part),
                      at, 0);
    }
    // The code of the other direction, as the callers expect it.
    result = IMPL_PORT_WITHOUT_PIN;
  }
  return result;
}

// Unlike the pin check, a null port list ends this at once with 0. Hidden pins are not skipped
// here, so a port may be satisfied by one.
int CheckPortsHavePins(CPartInstance* part, CPtrDList* ports, CSchematic* implementation) {
  CSymbol* symbol = part ? part->GetSymbol() : nullptr;
  if (!symbol || !ports) return 0;
  const std::string partName = PartName(part);
  int result = 0;
  bool listed = false;
  std::vector<Signal> signals;
  // Reports and also sets the result, so each call replaces a code left by an earlier port or
  // signal.
  auto ercDiffers = [&](const std::string& name, const CSchPoint& at) {
    ReportFinding(IMPL_ERC_DIFFERS, FormatFinding(IMPL_ERC_DIFFERS, name.c_str(), partName.c_str()), implementation,
                  PageOf(part), at, 0);
    result = IMPL_ERC_DIFFERS;
  };
  for (CPtrDListNode* n = ports->GetHead(); n; n = n->next) {
    CSchObject* port = static_cast<CSchObject*>(n->data);
    const char* name = PortName(port);
    if (!name) continue;
    const char erc = PortErc(port);
    const CSchPoint at = *port->GetPosition();
    // A pin of the port's own name settles the port: just the ERC letters are compared, and its
    // signals are not looked at.
    if (CSymbolPin* pin = symbol->FindPin(name)) {
      if (pin->GetErc() != erc) ercDiffers(name, at);
      continue;
    }
    if (!listed) {
      for (int i = 0; i < symbol->GetPinCount(); ++i)
        for (const std::string& s : SignalsOf(symbol->GetPinLabel(i))) signals.push_back({s, i});
      listed = true;
    }
    const std::vector<std::string> wanted = SignalsOf(name);
    std::vector<std::string> missing, mismatched;
    for (const std::string& s : wanted) {
      const Signal* found = FindSignal(signals, s);
      if (!found)
        missing.push_back(s);
      else if (symbol->GetPin(found->owner)->GetErc() != erc)
        mismatched.push_back(s);
    }
    // One port can be reported both ways. With four signals, one absent and one on a pin of
    // another letter, it gives a missing signal and an ERC difference, each named, and the ERC
    // code stands because it is set last.
    if (!missing.empty()) {
      if (missing.size() == wanted.size()) {
        ReportFinding(IMPL_PORT_WITHOUT_PIN, Finding(IMPL_PORT_WITHOUT_PIN, name, nullptr), implementation,
                      PageOf(part), at, 0);
      } else {
        for (const std::string& s : missing)
          ReportFinding(IMPL_PORT_WITHOUT_PIN, Finding(IMPL_PORT_WITHOUT_PIN, name, &s), implementation, PageOf(part),
                        at, 0);
      }
      result = IMPL_PIN_WITHOUT_PORT;
    }
    if (!mismatched.empty()) {
      if (mismatched.size() == wanted.size()) {
        ercDiffers(name, at);
      } else {
        for (const std::string& s : mismatched) ercDiffers(std::string(name) + "  (" + s + ")", at);
      }
    }
  }
  // The last finding decides: a port without a pin followed by one with a differing letter gives
  // 2926, the reverse order 2922.
  return result;
}

// ---- the part's implementation ----

int CPartInstance::OpenImplementation(CSchematic* design, const char* view, CSchematic** out) {
  // Cleared before any return, so the caller can tell from the pointer whether a schematic was
  // opened, whatever the code.
  if (out) *out = nullptr;
  const char* implementation = GetImplementation(view);
  if (!implementation || !IsSchematicFileName(implementation)) return IMPL_NOT_A_SCHEMATIC;
  // Without a design or a place for the result, this only answers whether the view has a schematic
  // implementation: 0 if so, 2876 if not.
  if (!design || !out) return 0;
  CPathName file;
  ResolveImplementationPath(this, implementation, &file);
  // The key and path identify this part's occurrence, since the same file can stand behind several
  // parts.
  char key[512] = "";
  GetOccurrenceKey(key, sizeof key);
  CHierPath path;
  BuildOccurrencePath(design, &path);
  return GetSchematicList()->Open(file, design->Top(), key, &path, out, 0);
}

int CPartInstance::CloseImplementation(CSchematic** schematic) { return ReleaseChild(schematic); }

int CPartInstance::CheckInterface(const char* view) {
  const char* implementation = GetImplementation(view);
  // A part without a schematic behind it has nothing to check and counts as correct, so the 2876
  // of OpenImplementation does not come up here.
  if (!implementation || IsStarName(implementation) || !IsSchematicFileName(implementation)) return 0;
  CSchematic* design = DesignOf(this);
  CSchematic* child = nullptr;
  const int opened = OpenImplementation(design ? design->Top() : nullptr, view, &child);
  // Nothing was opened, so there is nothing to close; the code is 0 when the part has no design.
  if (!child) return opened;
  // The interface ports of every page (those not in memory read as copies).
  CPtrDList ports;
  child->CollectPortNames(nullptr, &ports, nullptr, 0);
  // Both directions run even if the first finds something, so all findings are reported in one
  // pass. The child must stay open until then, as port findings are reported against it.
  const int pins = CheckPinsHavePorts(this, &ports);
  const int portsResult = CheckPortsHavePins(this, &ports, child);
  // The list does not free what it points to; the collected ports are deleted here, after their
  // last use and before the child is closed.
  for (CPtrDListNode* n = ports.GetHead(); n; n = n->next) delete static_cast<CSchObject*>(n->data);
  CloseImplementation(&child);
  // The port check takes precedence: with an unmatched pin (2923) and a differing ERC letter
  // (2926), the answer is 2926.
  return portsResult ? portsResult : pins;
}

// ---- the parts of a page ----

int CSchPage::ResolvePartImplementations(const char* view) {
  int result = 0;
  CObjFilterIter it(&m_parts, 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    auto* part = dynamic_cast<CPartInstance*>(o);
    const int code = part ? part->CheckInterface(view) : 0;
    // Keeps the first code but goes on checking, so the findings of later parts are still
    // reported. Objects that are not parts count as 0.
    if (!result) result = code;
  }
  return result;
}
