// The interface of a block's schematic: the ports placed for a block
// symbol's pins, and the default digital stimuli written for its input and
// bidirectional interface ports so that a block can be simulated alone;
// the stimulus operations of a port (the stimulus it answers, naming it,
// its stimulus name) and its match in the page filters.
#include <strings.h>

#include <cstdio>
#include <string>

#include "common/diagreport.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "platform/kernel/strings.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/name_rules.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/sheets/port_instance.h"

namespace {

constexpr int kMsgNoSymbol = 2814;         // "Cannot find symbol:"
constexpr int kMsgNotGlobalPort = 2875;    // "Symbol is not a global port: "
constexpr int kMsgNotInterfacePort = 2876; // "Symbol is not an interface port: "
constexpr int kErrUnlabelledPort = 2932;   // "Unabled to generate digital stimulus for unlabeled port."

// The port symbol of that name and type letter; null (after the warning)
// when it is missing or of another type.
CSymbol* PortSymbol(CSchematic* design, const char* name, char type, int wrongTypeMessage) {
  CSymbol* symbol = design ? design->FindSymbol(name) : nullptr;
  if (!symbol) {
    MsgBoxWarningId(kMsgNoSymbol, name);
    return nullptr;
  }
  if (symbol->GetType() != type) {
    MsgBoxWarningId(static_cast<UINT>(wrongTypeMessage), name);
    return nullptr;
  }
  return symbol;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (strcasecmp(n.c_str(), name.c_str()) == 0) return true;
  return false;
}

void ReplaceAll(std::string* text, const std::string& what, const std::string& with) {
  for (std::size_t at = text->find(what); at != std::string::npos; at = text->find(what, at + with.size()))
    text->replace(at, what.size(), with);
}

// Whether name is one of the names of a list (names apart at commas outside
// square brackets, so a bus name "D[0,2]" stays one name), without case.
bool IsListedName(const char* list, const char* name) {
  if (!list) return false;
  std::string item;
  int depth = 0;
  for (const char* p = list;; ++p) {
    if (*p == '\0' || (*p == ',' && depth == 0)) {
      if (!item.empty() && strcasecmp(item.c_str(), name) == 0) return true;
      item.clear();
      if (*p == '\0') return false;
      continue;
    }
    if (*p == '[') ++depth;
    if (*p == ']' && depth > 0) --depth;
    item += *p;
  }
}

}  // namespace

// ---- port operations ----

char CPortInstance::GetErcLetter() {
  CSymbolPin* pin = m_symbol && m_symbol->GetPinCount() > 0 ? m_symbol->GetPin(0) : nullptr;
  return pin ? pin->GetErc() : 'x';
}

bool CPortInstance::GetStimulusName(std::string* name, int* width) {
  const char* label = GetLabel();
  if (!label) return false;
  char text[1024];
  StripBrackets(label, text, sizeof text);
  NormalizePinName(text, sizeof text);
  std::string result = text;
  ReplaceAll(&result, ":", "-");
  ReplaceAll(&result, "..", "-");
  ReplaceAll(&result, ",", "_");
  *name = result;
  *width = CountSignalsInName(label);
  return true;
}

CAttribute* CPortInstance::SetOwnAttribute(int index, const char* value) {
  CAttribute* a = FindAttrById(EnsureAttributes(), index, 0);
  if (a) {
    a = PrivateCopyOf(a);
  } else {
    a = new CAttribute(index, "", 13);
    a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kInstance);
    Append(m_attributes, a);
  }
  if (a) a->SetValue(value);
  return a;
}

int CPortInstance::GetStimulus(char* name, int size, int* width, char* kind, int kindSize) {
  if (name && size > 0) name[0] = '\0';
  if (kind && kindSize > 0) kind[0] = '\0';
  if (width) *width = 0;
  CAttribute* stimulusAttr = m_attributes ? FindAttrById(m_attributes, CAttribute::WK_STIMULUS, 0) : nullptr;
  CAttribute* stimTypeAttr = m_attributes ? FindAttrById(m_attributes, CAttribute::WK_STIMTYPE, 0) : nullptr;
  const char* stimulus = stimulusAttr ? stimulusAttr->GetValue() : nullptr;
  const char* stimType = stimTypeAttr ? stimTypeAttr->GetValue() : nullptr;
  if (name && size > 0 && stimulus) std::snprintf(name, static_cast<std::size_t>(size), "%s", stimulus);
  // The default kind is for a port without STIMTYPE; one that is there but
  // empty is reported as it stands.
  if (kind && kindSize > 0)
    std::snprintf(kind, static_cast<std::size_t>(kindSize), "%s",
                  stimTypeAttr ? (stimType ? stimType : "") : "DIGITAL");
  if (width && m_symbol && m_symbol->GetPinCount() > 0) {
    const char* label = GetLabel();
    *width = label ? CountSignalsInName(label) : 1;
  }
  if (stimulusAttr) return 1;
  // An interface port of a root schematic (a block's schematic simulated on
  // its own) is a stimulus object even before it names one; under a parent
  // the block's pin drives it.
  CSchematic* design = m_page ? m_page->GetSchematic() : nullptr;
  return IsInterfacePort() && design && design->IsTopLevel() ? 1 : 0;
}

int CPortInstance::GetStimulusSpec(char* dst, int dstLen, int* out, char* dst2, int dst2Len) {
  return GetStimulus(dst, dstLen, out, dst2, dst2Len);
}

int CPortInstance::SetStimulus(const char* name, CSchematic* design, CSchPage* page) {
  if (!name) return -1;
  if (!page) page = m_page;
  if (!design && page) design = page->GetSchematic();
  CAttribute* current = m_attributes ? FindAttrById(m_attributes, CAttribute::WK_STIMULUS, 0) : nullptr;
  CAttribute* stimulus = nullptr;
  if (current) {
    stimulus = current->CloneAttribute();
    stimulus->SetAttrFlags(stimulus->GetAttrFlags() & ~(CAttribute::kSharedMask | CAttribute::kTakenOver));
    int shown = 0, nameElement = 0, size = 0;
    char orientation = 0, hAlign = 0, vAlign = 0;
    stimulus->GetDisplayProps(&shown, &nameElement, &orientation, &hAlign, &vAlign, &size);
    if (shown == 0)
      stimulus->SetDisplayProps(stimulus->GetLastElement() ? stimulus->GetLastElement() : DE_ATTRIBUTES, nameElement,
                                orientation, hAlign, vAlign, size);
  } else {
    stimulus = new CAttribute(CAttribute::WK_STIMULUS, "", 13);
  }
  stimulus->SetValue(name);
  stimulus->SetAttrFlags(stimulus->GetAttrFlags() | CAttribute::kUserValue | CAttribute::kInstance);
  int left = 0;
  const int checked = CheckAttributeValue(stimulus, 0, &left);
  // The replacement answers 1 when the value gave way to the symbol's; a
  // larger answer is an error code.
  const int applied = ApplyAttributeList(nullptr, stimulus, page, design);
  for (const int code : {checked, applied > 1 ? applied : 0, left}) {
    if (code == 0) continue;
    if (CDiagReporter* reporter = CSymbolInstance::GetReporter()) {
      CPathName path;
      if (page) page->GetDesignPath(&path);
      const CSchPoint* at = GetPosition();
      CSchematic* top = design ? design->Top() : nullptr;
      reporter->ReportId(static_cast<UINT>(code), 0, nullptr, path.GetFullPath(), page ? page->GetPageNumber() : -1,
                         at->x, at->y, at->x, at->y, top ? top->diagRecord : nullptr, 0, nullptr);
    }
  }
  Invalidate();
  if (page) page->SetModified(0);
  if (design) design->SetModified(1);
  return 0;
}

int CPortInstance::AttributesMatch(CPtrDList* list, CPtrDList* report) {
  if (!m_attributes || m_attributes->GetCount() == 0) return 0;
  if (GetSelectionState() == 1 && !CSchPage::GetSearchSelected()) return 0;
  for (CPtrDListNode* n = list ? list->GetHead() : nullptr; n; n = n->next) {
    CAttribute* criterion = static_cast<CAttribute*>(n->data);
    if (lstrcmpi(criterion->GetName(), "HASSIGNAL") == 0) {
      int found = 0;
      const char* net = GetPinName(0, &found);
      if (!net || !*net || !IsListedName(criterion->GetValue(), net)) return 0;
      continue;
    }
    bool matched = false;
    for (CPtrDListNode* m = m_attributes->GetHead(); m && !matched; m = m->next)
      matched = static_cast<CAttribute*>(m->data)->Matches(criterion) != 0;
    if (!matched) return 0;
  }
  if (report) report->AddTail(this);
  return 1;
}

// ---- the page's operations ----

int CSchPage::AddInterfacePorts(CSymbol* symbol) {
  if (!symbol) return 0;
  CSchRect extent;
  const CSchPoint origin(0, 0);
  symbol->GetPlacedExtent(&origin, 0, 0, &extent);
  int hidden = 0;
  for (int i = 0; i < symbol->GetPinCount(); ++i)
    if (symbol->GetPin(i)->IsHidden()) ++hidden;

  // Rows of global ports above and below the body, columns of interface
  // ports left and right of it; each counts on its own.
  int above = 0, below = 0, left = 0, right = 0;
  const int rightColumn = ((hidden - 1) / 2) * 50 + 140;
  for (int i = 0; i < symbol->GetPinCount(); ++i) {
    CSymbolPin* pin = symbol->GetPin(i);
    CSchPoint at;
    symbol->GetPinPosition(i, &at, 0, 0, 0, 0);
    const char* portName = nullptr;
    CSymbol* portSymbol = nullptr;
    CSchPoint place;
    bool mirror = false;
    if (pin->IsHidden()) {
      portName = "global";
      portSymbol = PortSymbol(m_schematic, portName, 'g', kMsgNotGlobalPort);
      if (!portSymbol) return 0;
      if (at.y < extent.bottom / 2)
        place = CSchPoint(160 + 40 * above++, extent.top + 10);
      else
        place = CSchPoint(160 + 40 * below++, extent.bottom + 10);
    } else {
      const char erc = pin->GetErc();
      portName = erc == 'i' ? "IF_IN" : erc == 'o' ? "IF_OUT" : "interface";
      portSymbol = PortSymbol(m_schematic, portName, 'h', kMsgNotInterfacePort);
      if (!portSymbol) return 0;
      if (at.x < extent.right / 2) {
        place = CSchPoint(100, 10 * ++left);
      } else {
        place = CSchPoint(rightColumn, 10 * ++right);
        mirror = erc != 'o';
      }
    }
    const char orientation[2] = {CSymbolInstance::OrientationLetter(0, mirror ? 1 : 0), '\0'};
    auto* port = new CPortInstance(portName, portSymbol, orientation, place.x, place.y, NextObjectId(), this);
    port->SetOwnAttribute(CAttribute::WK_LABEL, pin->GetName());
    AddPort(port, nullptr, 0);
    SetCurrentLevel(port);
  }
  return 0;
}

int CSchPage::WriteDefaultStimuli(CManagedFile* file, const std::vector<std::string>* defined, CPtrDList* changed,
                                  CPortInstance* only, std::vector<std::string>* written) {
  if (!file || !defined) return -1;
  int result = 0;
  CObjFilterIter it(GetPortList(), 1);
  for (CSchObject* object = it.First(); object; object = it.Next()) {
    auto* port = dynamic_cast<CPortInstance*>(object);
    if (!port || (only && port != only) || !port->IsInterfacePort()) continue;
    const char erc = port->GetErcLetter();
    if (erc != 'i' && erc != 'b') continue;
    std::string name;
    int width = 0;
    if (!port->GetStimulusName(&name, &width)) {
      if (CDiagReporter* reporter = CSymbolInstance::GetReporter()) {
        CPathName design;
        GetDesignPath(&design);
        const CSchPoint* at = port->GetPosition();
        CSchematic* top = m_schematic ? m_schematic->Top() : nullptr;
        reporter->ReportId(kErrUnlabelledPort, 0, nullptr, design.GetFullPath(), GetPageNumber(), at->x, at->y,
                           at->x, at->y, top ? top->diagRecord : nullptr, 0, nullptr);
      }
      result = kErrUnlabelledPort;
      continue;
    }
    if (written) {
      if (Contains(*written, name)) continue;
      written->push_back(name);
    }
    bool touched = false;
    if (!Contains(*defined, name)) {
      const std::string ones(static_cast<std::size_t>(width > 0 ? width : 0), '1');
      const std::string floating(ones.size(), 'Z');
      // The name goes to the port only once its stimulus is in the file.
      if (int code = file->Printf(".STIMULUS %s STIM (%d, %s)\n+   +0s %s\n", name.c_str(), width, ones.c_str(),
                                  floating.c_str()))
        return code;
      touched = true;
    }
    const char* stimulus = GetAttrValueById(port->GetAttributes(), CAttribute::WK_STIMULUS);
    if (!stimulus || !*stimulus) {
      port->SetOwnAttribute(CAttribute::WK_STIMULUS, name.c_str());
      SetModified(1);
      touched = true;
    }
    if (touched && changed) changed->AddTail(port->Clone());
  }
  return result;
}
