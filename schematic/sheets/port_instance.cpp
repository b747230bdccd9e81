// The placed port: its name, label checks, record and junction end.
#include "schematic/sheets/port_instance.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/diagreport.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/snapshots.h"
#include "schematic/sheets/page.h"

namespace {

constexpr int kErrInvalidFormat = 2801;  // "Invalid format "
constexpr int kErrCorruption = 2805;     // "Internal data corruption, "
constexpr int kErrLabelInUse = 2824;     // "This label is already in use on the page"
constexpr int kErrWidth = 2837;          // "Port is different width than connected bus or pin"
constexpr int kErrNoSymbol = 2858;       // "No symbol definition for this part!"
constexpr int kErrSpaces = 2890;         // "Labels should not have spaces"
constexpr int kErrUnlabeled = 2908;      // "Unlabeled port."
constexpr int kErrInstanceEdit = 2886;   // "This operation not allowed while editing an instance"

// Set while an off-page port asks its neighbours for a name: a port reached
// again answers none at once, so two ports tied to each other end.
bool g_askingNeighbours = false;

// Without a reporter the message is dropped; the caller still signals the error through its own
// result.
void ReportCorruption(const char* argument) {
  if (CDiagReporter* reporter = CSymbolInstance::GetReporter())
    reporter->ReportId(kErrCorruption, 0, argument, nullptr, -1, 0, 0, 0, 0, nullptr, 0, nullptr);
}

// The name of the object at the far end of a junction end (its pin's name
// for a pinned object, its label for a net).
const char* FarName(CJunction* j, CSchObject* self) {
  // Both ends are tried because the port may sit at either one; an empty end and the port itself
  // are passed over. A negative first pin is asked for as pin 0. Null means that no other object
  // is there or that it gives no name.
  for (int e = 0; e < 2; ++e) {
    CJunctionEnd& end = j->End(e);
    if (!end.object || end.object == self) continue;
    int found = 0;
    return end.object->GetPinName(end.FirstPin() < 0 ? 0 : end.FirstPin(), &found);
  }
  return nullptr;
}

}  // namespace

// m_page is a plain back pointer that the port does not delete. Attaching sets it, DetachFromPage
// clears it, and the label methods use it when the caller passes no page.
CPortInstance::CPortInstance(const char* name, CSymbol* symbol) : CPartBase(name, symbol), m_page(nullptr) {}
CPortInstance::CPortInstance(const char* name, CSymbol* symbol, const char* orientation, int x, int y,
                             unsigned long id, CSchPage* page)
    : CPartBase(name, symbol, orientation, x, y, id), m_page(page) {}
CPortInstance::~CPortInstance() = default;

int CPortInstance::IsInterfacePort() const { return m_symbol && m_symbol->GetType() == 'h'; }

const char* CPortInstance::GetLabel() {
  const char* label = m_attributes ? GetAttrValueById(m_attributes, CAttribute::WK_LABEL) : nullptr;
  // An empty label counts as none, so callers need to test for null only.
  return label && *label ? label : nullptr;
}

const char* CPortInstance::GetPinName(int, int* found) {
  if (found) *found = 1;
  const char type = m_symbol ? m_symbol->GetType() : 0;
  // Types 'g' and 'h' are named by their label alone. Other types take the name of what they are
  // joined to and fall back on the label.
  if (type == 'g' || type == 'h') return GetLabel();
  if (g_askingNeighbours) return nullptr;
  g_askingNeighbours = true;
  const char* answer = nullptr;
  bool answered = false;
  // The flag is shared by all ports. If A is tied to B, A asks B, B answers null, and A falls back
  // on its own label. The loop ends through its condition and not by a return, so that the flag is
  // reset below.
  for (CPtrDListNode* n = m_junctions ? m_junctions->list.GetHead() : nullptr; n && !answered; n = n->next) {
    CJunction* j = static_cast<CJunction*>(n->data);
    CSchObject* far = j->FindOtherEnd(this);
    if (!far || far == this || far->GetId() == m_id) continue;
    // The first neighbour that gives a pointer decides. An empty name ends the search too, and the
    // answer is then null, not the label.
    if (const char* name = FarName(j, this)) {
      answer = *name ? name : nullptr;
      answered = true;
    }
  }
  g_askingNeighbours = false;
  return answered ? answer : GetLabel();
}

// Answers 0 or the first message that applies, in the order unlabeled, format, width, in use,
// spaces; a space is thus reported only when nothing else is wrong. The name is passed in, so it
// can be tested before it becomes the label.
int CPortInstance::CheckLabel(const char* name, CSchPage* page) {
  if (!name || !*name) return kErrUnlabeled;
  const int width = CountSignalsInName(name);
  if (width <= 0) return kErrInvalidFormat;
  for (CPtrDListNode* n = m_junctions ? m_junctions->list.GetHead() : nullptr; n; n = n->next) {
    const char* other = FarName(static_cast<CJunction*>(n->data), this);
    // A name of 8 signals joined to a bus of 4 gives 2837. Unnamed neighbours and star names are
    // not compared.
    if (other && *other && !IsStarName(other) && CountSignalsInName(other) != width) return kErrWidth;
  }
  for (int i = 0; i < width; ++i) {
    char signal[101];
    if (!GetSignalInName(name, i, signal, sizeof signal)) return kErrInvalidFormat;
    // A signal that a joined object already carries is expected on the page, so only the others
    // are looked up there. Without a page the lookup is skipped, but the signals must still be
    // readable from the name.
    bool carried = false;
    for (CPtrDListNode* n = m_junctions ? m_junctions->list.GetHead() : nullptr; n && !carried; n = n->next) {
      const char* other = FarName(static_cast<CJunction*>(n->data), this);
      carried = other && FindSignalInName(other, signal) >= 0;
    }
    if (carried || !page) continue;
    // Another port, wire or bus of the page that uses the signal; the page
    // passes over superseded and undone versions and this port's own.
    if (page->IsNameUsed(this, signal)) return kErrLabelInUse;
  }
  for (const char* p = name; *p; ++p)
    if (std::isspace(static_cast<unsigned char>(*p))) return kErrSpaces;
  return 0;
}

int CPortInstance::AttachToPage(CSchPage* page, int mode) {
  // page must not be null. m_page is set first, so code run by InsertPort already finds it.
  m_page = page;
  return page->InsertPort(this, mode);
}

int CPortInstance::DetachFromPage(CSchPage* page, int) {
  // Cleared even when page is null and the answer is 1. With a page, the junctions are detached
  // whatever RemovePort answers.
  m_page = nullptr;
  if (!page) return 1;
  const int result = page->RemovePort(this);
  if (result == 0) page->SetModified(0);
  DetachJunctions(page, m_junctions);
  return result;
}

int CPortInstance::ReattachToPage(CSchPage* page, int) {
  if (!page) return 1;
  m_page = page;
  page->AddPort(this, nullptr, 1);
  return 0;
}

int CPortInstance::Draw(const CSchRect* clip) {
  if (!GetDisplayMap().GetItem(DE_PORT).IsVisible()) return 0;
  return CPartBase::Draw(clip);
}

int CPortInstance::Erase(const CSchRect* clip) {
  if (!GetDisplayMap().GetItem(DE_PORT).IsVisible()) return 0;
  return CPartBase::Erase(clip);
}

int CPortInstance::ReevaluateConnections() {
  int result = 0;
  for (CPtrDListNode* n = m_junctions ? m_junctions->list.GetHead() : nullptr; n; n = n->next) {
    CJunction* j = static_cast<CJunction*>(n->data);
    // A far end that is no net object reaches Resolve as null. The loop goes on after a failure,
    // and the first nonzero code is the one returned.
    const int code = j->Resolve(dynamic_cast<CNetObject*>(j->FindOtherEnd(this)));
    if (code && !result) result = code;
  }
  return result;
}

// With text the value is applied at once; without it the attribute editor opens. Both work on a
// label separate from the port's current one, so a cancelled edit leaves that one as it was. The
// result can be null with done at 1 when the label was emptied and none remains.
CAttribute* CPortInstance::EditPortLabel(CSchematic* design, CSchPage* page, const char* text, int* changed,
                                         int* done) {
  if (changed) *changed = 0;
  if (done) *done = 0;
  if (!page) page = m_page;
  CAttribute* current = m_attributes ? FindAttrById(m_attributes, CAttribute::WK_LABEL, 0) : nullptr;
  CAttribute* label = nullptr;
  if (current) {
    label = current->CloneAttribute();
    // The clone is to stand as an attribute of its own, so it must not keep the marks of a shared
    // or taken-over one.
    label->SetAttrFlags(label->GetAttrFlags() & ~(CAttribute::kSharedMask | CAttribute::kTakenOver));
  } else {
    label = new CAttribute(CAttribute::WK_LABEL, text ? text : "", DE_WIRELABEL);
  }
  bool applied = false;
  if (text) {
    label->SetValue(text);
    // The checks only warn: the label is applied even when they fail.
    int second = 0;
    // The two results are independent: code judges the text as a net name, second as the label of
    // this port. An empty text makes second 2908.
    if (int code = CheckAttributeValue(label, 0, &second)) MsgBoxWarningId(static_cast<UINT>(code), nullptr);
    if (second) MsgBoxWarningId(static_cast<UINT>(second), nullptr);
    const int answer = ApplyAttributeList(nullptr, label, page, design);
    if (changed) *changed = answer;
    applied = true;
    // An emptied label gives the symbol's back and is gone itself.
    if (answer) label = m_attributes ? FindAttrById(m_attributes, CAttribute::WK_LABEL, 0) : nullptr;
  } else {
    // A port without a label gets the new one in its list before the editor opens. After a cancel
    // it has to come out again, or the delete below would leave the list pointing to freed memory.
    if (!current) Append(EnsureAttributes(), label);
    int cancelled = 0;
    CAttribute* edited = label;
    applied = EditAttribute(&edited, &cancelled, design, page, 0) != 0;
    if (!current && !applied) RemoveItem(m_attributes, label);
    if (applied) label = edited ? edited : (m_attributes ? FindAttrById(m_attributes, CAttribute::WK_LABEL, 0) : nullptr);
    if (applied && changed) *changed = 1;
  }
  if (!applied) {
    // Reached only after a cancelled editor, since the text branch always sets applied.
    delete label;
    return nullptr;
  }
  if (done) *done = 1;
  return label;
}

CSchObject* CPortInstance::EditLabel(CSchPage* page, int, const char* text, int* out1, int* out2) {
  if (!page) page = m_page;
  CSchematic* design = page ? page->GetSchematic() : nullptr;
  // Null covers both a cancelled edit and an emptied label; out2 is 1 only for the latter.
  return EditPortLabel(design, page, text, out1, out2) ? this : nullptr;
}

int CPortInstance::EditProperties(CSchematic* design, CSchPage* page, int* out1, int* out2) {
  if (out1) *out1 = 0;
  if (out2) *out2 = 0;
  if (!page) page = m_page;
  if (!design && page) design = page->GetSchematic();
  if ((design && design->instanceView) || (page && page->IsInstanceView())) {
    MsgBoxWarningId(kErrInstanceEdit, nullptr);
    return 0;
  }
  CAttribute* old = m_attributes ? FindAttrById(m_attributes, CAttribute::WK_LABEL, 0) : nullptr;
  std::unique_ptr<CAttribute> shownBefore(old ? old->CloneAttribute() : nullptr);
  // Wiped before the edit, because afterwards the port's label may no longer tell where the old
  // text stood. After a cancel the label is drawn again below without a call to SetModified.
  if (shownBefore) EraseAttribute(shownBefore.get());
  int changed = 0, done = 0;
  CAttribute* label = EditPortLabel(design, page, nullptr, &changed, &done);
  CAttribute* now = m_attributes ? FindAttrById(m_attributes, CAttribute::WK_LABEL, 0) : nullptr;
  if (label && now) {
    DrawAttribute(now, nullptr);
    if (page) page->SetModified(0);
  } else if (now) {
    DrawAttribute(now, nullptr);
  }
  if (out1) *out1 = changed;
  if (out2) *out2 = done;
  return label ? 1 : 0;
}

CSchObject* CPortInstance::Clone() {
  CPortInstance* copy = new CPortInstance(GetSymbolName(), m_symbol);
  copy->CopyInstanceFrom(this);
  return copy;
}

int CPortInstance::CheckAttributeValue(CAttribute* a, int, int* out) {
  if (out) *out = 0;
  // Other attributes give 0 in both results. The index counts only together with the well-known
  // flag.
  if (!a || !(a->GetAttrFlags() & CAttribute::kWellKnown) || a->GetIndex() != CAttribute::WK_LABEL) return 0;
  const char* value = a->GetValue() ? a->GetValue() : "";
  const int code = CheckNetName(value);
  // Tested against m_page, so a port on no page is not compared with the names in use on one.
  if (out) *out = CheckLabel(value, m_page);
  return code;
}

int CPortInstance::ApplyAttributeList(CPtrDList* list, CAttribute* one, void* context, CSchematic* design) {
  auto isLabel = [](CAttribute* a) {
    return a && (a->GetAttrFlags() & CAttribute::kWellKnown) && a->GetIndex() == CAttribute::WK_LABEL;
  };
  // Settled before the base call, so that the attributes passed in are not read again after
  // CPartBase has worked on them.
  bool label = isLabel(one);
  for (CPtrDListNode* n = list ? list->GetHead() : nullptr; n && !label; n = n->next)
    label = isLabel(static_cast<CAttribute*>(n->data));
  const int result = CPartBase::ApplyAttributeList(list, one, context, design);
  if (label && m_attributes) {
    // A label change drops every stimulus attribute: each pass takes one out of the list until
    // none is found. One marked shared is only unlinked, not freed. The junctions are then
    // resolved again, but their codes are not passed on: the caller gets the base class's result.
    while (CAttribute* stimulus = FindAttrById(m_attributes, CAttribute::WK_STIMULUS, 0)) {
      const bool shared = (stimulus->GetAttrFlags() & CAttribute::kSharedMask) != 0;
      RemoveItem(m_attributes, stimulus);
      if (!shared) delete stimulus;
    }
    ReevaluateConnections();
  }
  return result;
}

CSchObject* CPortInstance::NewEditCopy(CSchPage* page) {
  CPortInstance* copy = new CPortInstance(GetSymbolName(), m_symbol);
  copy->m_page = page;
  // A nonzero answer means the copy failed; it is freed here and the caller has to handle null.
  if (copy->CopyFrom(page, *this)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

void* CPortInstance::AddToPageList(CSchPage* page) { return page->GetPortList()->AddTail(this); }

CSchObject* CPortInstance::NewSnapshot(int make) {
  if (!make) return nullptr;
  CPortSnapshot* snapshot = new CPortSnapshot;
  snapshot->SetIdFrom(this);
  return snapshot;
}

int CPortInstance::Write(CManagedFile* stream) {
  // Tested before the first Printf, so a port without a symbol leaves no partial record in the
  // stream.
  if (!m_symbol) return kErrNoSymbol;
  if (int err = stream->Printf("port ")) return err;
  return WriteRecordBody(stream);
}

// For id 12 an end with fewer than two pairs gives the line "+ s 12"; a larger one gives "+ S 12"
// and then a line per valid pair, such as " A" and " B", in the end's order. A failed write
// returns at once, while corrupt data is reported and remembered as 2805 and the remaining pairs
// are still written.
int CPortInstance::WriteConnections(CManagedFile* stream, void* endPointer) {
  const char type = m_symbol ? m_symbol->GetType() : 0;
  if (type != 'g' && type != 'h' && type != 'o') return kErrCorruption;
  const CJunctionEnd* end = static_cast<const CJunctionEnd*>(endPointer);
  int found = 0;
  // For type 'o' this can be a neighbour's name, and the signal numbers below then count within
  // that name and not within the port's label.
  const char* name = GetPinName(0, &found);
  if (!name) name = "";
  const bool star = name[0] == '*';
  if (!end || end->Count() < 2) return stream->Printf("+ s %lu%s", m_id, "\n");
  if (int code = stream->Printf("+ S %lu%s", m_id, "\n")) return code;
  int result = 0;
  for (int k = 0; k < end->Count(); ++k) {
    const PinSignal* pair = end->At(k);
    char argument[160];
    // Such a pair gets no line at all, whereas a signal that cannot be taken from the name is
    // written further down as an empty one.
    if (!pair || pair->signal < 0) {
      const char* label = GetLabel();
      std::snprintf(argument, sizeof argument, "%s, id %lu", label ? label : "", m_id);
      ReportCorruption(argument);
      result = kErrCorruption;
      continue;
    }
    char signal[101] = "";
    if (star) {
      // A star name stands for every signal: written whole, whatever its
      // length.
      if (int code = stream->Printf(" %s%s", name, "\n")) return code;
      continue;
    }
    if (!GetSignalInName(name, pair->signal, signal, 100)) {
      std::snprintf(argument, sizeof argument, "junction connecting %s, id %lu\n", name, m_id);
      ReportCorruption(argument);
      signal[0] = 0;
      result = kErrCorruption;
    }
    if (int code = stream->Printf(" %s%s", signal, "\n")) return code;
  }
  return result;
}
