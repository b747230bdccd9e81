// The marker's expressions: what its pin touches (a labelled net, a port, a
// part's pin, or an unnamed wire followed on to a pin), turned into the
// signal text of its kind, and the marker's names, sides and pair partner.
#include <strings.h>

#include <cstring>

#include "common/ptrlist.h"
#include "platform/framework/cstring.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/marker.h"
#include "schematic/netlist/name_rules.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/sheets/part_instance.h"

namespace {

// Template letters of two-terminal devices and sources, and of
// semiconductors, whose pins a current marker may sit on.
constexpr char kTwoTerminalDevices[] = "CDEFGHILRSVWcdefghilrsvw";
// These letters are compared with the first character of a part's TEMPLATE. A letter in neither
// list, such as X, gives a current marker kNotOnDevicePin.
constexpr char kSemiconductors[] = "BJMQZbjmqz";
// Symbol kinds whose pins name no signal of their own.
constexpr char kSkippedSymbols[] = "ceinv";

// The value of the object's attribute of that index, its symbol's when it
// has none; null when neither has one.
const char* ValueOf(CSchObject* o, int index) {
  // Any non-null value of the object's own wins, so the symbol's value serves as a default only
  // when the object has none.
  if (const char* v = GetAttrValueById(o->GetAttributes(), index)) return v;
  CSymbol* symbol = o->GetSymbol();
  return symbol ? GetAttrValueById(symbol->GetAttributes(), index) : nullptr;
}

bool Filled(const char* text) { return text && *text; }

// What the marker's pin meets, as far as it names a signal.
struct Touched {
  // For a part's pin this is the pin name in simulation form and the pin number in tool form.
  std::string name;  // the pin's or the net's name
  // Stays empty for nets and ports. For a pin it can be empty in simulation form only, since
  // Classify turns down a part without a reference in tool form.
  std::string reference;
  CPartBase* part = nullptr;  // set for a part's pin
  bool global = false;
  bool hierarchicalPort = false;
};

// An unnamed wire is kept apart from kNothing because BaseExpression can still follow it to a pin
// that names the signal.
enum class Meets { kNothing, kName, kUnnamedWire };

// The name one connected object gives: a part's pin (when pin is one of
// its pins), a port's LABEL, or a net's label.
Meets Classify(CSchObject* other, int pin, bool simulationForm, Touched* out) {
  // Nets are tested before parts, and a net without a label is the one case that answers
  // kUnnamedWire. The out record is filled only when the answer is kName.
  if (auto* net = dynamic_cast<CNetObject*>(other)) {
    const char* label = net->GetLabel();
    if (!Filled(label)) return Meets::kUnnamedWire;
    out->name = label;
    return Meets::kName;
  }
  auto* part = dynamic_cast<CPartBase*>(other);
  if (!part) return Meets::kNothing;
  CSymbol* symbol = part->GetSymbol();
  const char type = symbol ? symbol->GetType() : 0;
  if (type == 'g' || type == 'o' || type == 'h') {
    // A hierarchical port gives a name in simulation form only; in tool form it is passed over, so
    // that another connection can name the signal.
    if (type == 'h' && !simulationForm) return Meets::kNothing;
    const char* label = ValueOf(part, CAttribute::WK_LABEL);
    if (!Filled(label)) return Meets::kNothing;
    out->name = label;
    out->global = type == 'g';
    out->hierarchicalPort = type == 'h';
    return Meets::kName;
  }
  // The zero test has to come first, because strchr also finds the terminating zero of its string.
  // It also covers a part without a symbol, whose type is 0, so the symbol can be used freely
  // below.
  if (!type || std::strchr(kSkippedSymbols, type)) return Meets::kNothing;
  // ForEachConnection passes -1 when it could not tell the pin, and that is turned down here along
  // with numbers past the symbol's last pin.
  if (pin < 0 || pin >= symbol->GetPinCount()) return Meets::kNothing;
  const char* reference = ValueOf(part, simulationForm ? CAttribute::WK_REFDES : CAttribute::WK_PKGREF);
  if (!simulationForm && !Filled(reference)) return Meets::kNothing;
  CSymbolPin* symbolPin = symbol->GetPin(pin);
  const char* number = nullptr;
  // The placed part's own pin number goes before the one in its symbol, which serves only when the
  // part is no CPartInstance or has no number for this pin.
  if (auto* instance = dynamic_cast<CPartInstance*>(part)) number = instance->GetPinNumber(pin);
  if (!number && symbolPin) number = symbolPin->GetPinNumber();
  const char* name = symbolPin ? symbolPin->GetName() : nullptr;
  // Tool form always uses the number. Simulation form uses the name unless it is missing or starts
  // with '*'. A pin named C with number 3 thus gives "C" for simulation and "3" for a tool.
  if (!simulationForm || !name || *name == '*') name = number;
  if (!Filled(name)) return Meets::kNothing;
  out->name = name;
  out->reference = reference ? reference : "";
  out->part = part;
  return Meets::kName;
}

// The objects at the other ends of object's junctions, with the pin of
// each other end.
template <typename Visit>
void ForEachConnection(CSchObject* object, CJunctionList* junctions, Visit visit) {
  // The visitor answers true to stop the walk. The next node is read after the visit, so a visitor
  // must not remove the junction it is being shown.
  if (!junctions) return;
  for (CPtrDListNode* n = junctions->list.GetHead(); n; n = n->next) {
    auto* j = static_cast<CJunction*>(n->data);
    JunctionTriple query;
    query.object = object;
    JunctionTriple far;
    CSchObject* other = j->FindOtherEnd(object);
    if (!other || other == object) continue;
    int pin = -1;
    // The pin is taken only when the matched end belongs to the same object that FindOtherEnd
    // gave; otherwise it stays -1 and Classify accepts no part pin for it.
    if (j->MatchEnd(&far, query) == 1 && far.object == other) pin = far.pin;
    if (visit(other, pin)) return;
  }
}

// Shortens without any notice to the caller: text beyond kExpressionRoom characters is dropped.
void Cut(std::string* text) {
  if (text->size() > CMarker::kExpressionRoom) text->resize(CMarker::kExpressionRoom);
}

std::string Printf(const char* format, const std::string& a, const std::string& b, const std::string& c,
                   const std::string& d = "") {
  // Every format of the expressions takes its texts in order; %s only.
  std::string out;
  // There are four texts, so a format may hold at most four %s; unused texts are ignored.
  // "V%s(%s,%s)" with "DB", "A" and "B" gives "VDB(A,B)". Building a std::string avoids a length
  // limit here; Cut applies it later.
  const std::string* args[] = {&a, &b, &c, &d};
  int next = 0;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += *args[next++];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// A bus text in braces with the ranges inside its brackets written a:b.
std::string WrapBus(const std::string& text) {
  // "D[0-7]" and "D[0..7]" both become "{D[0:7]}". A '-' or ".." outside brackets stays as it is,
  // so "A-B[0-3]" becomes "{A-B[0:3]}".
  std::string out = "{";
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '[') ++depth;
    // A closing bracket without an opening one must not take the depth below zero, or the next
    // real bracket would not count as open.
    if (c == ']' && depth > 0) --depth;
    if (depth > 0 && c == '-') {
      out += ':';
    } else if (depth > 0 && c == '.' && i + 1 < text.size() && text[i + 1] == '.') {
      out += ':';
      ++i;
    } else {
      out += c;
    }
  }
  return out + "}";
}

// Unlike ValueOf, this does not fall back to the symbol, so a COLOR found only there is not
// reported as the marker's.
const char* OwnValue(CSchObject* o, int index) { return GetAttrValueById(o->GetAttributes(), index); }

}  // namespace

// ---- names, sides, partners ----

const char* CMarker::SetName(CSchPage* page, const char* name) {
  CPtrDList* list = EnsureAttributes();
  CAttribute* label = FindAttrById(list, CAttribute::WK_LABEL, 0);
  // A label the user has set is locked: nothing is changed, whether or not the caller passed a
  // name.
  if (label && (label->GetAttrFlags() & CAttribute::kUserValue)) return nullptr;
  std::string value;
  if (name) {
    value = name;
  } else {
    // The present label serves as the pattern for the new name, and "MARKER?" steps in when there
    // is none or it is empty. Without a page or design nothing can make the name unique, so the
    // pattern itself becomes the label.
    const std::string pattern = label && Filled(label->GetValue()) ? label->GetValue() : "MARKER?";
    CSchematic* design = page ? page->GetSchematic() : nullptr;
    if (design) {
      char made[256] = "";
      design->MakeName(pattern.c_str(), made, sizeof made);
      value = made;
    } else {
      value = pattern;
    }
  }
  // A shared attribute also belongs to another object, so writing to it would rename that one too.
  // The marker gets a LABEL of its own instead.
  if (label && !(label->GetAttrFlags() & CAttribute::kSharedMask)) {
    label->SetValue(value.c_str());
  } else {
    label = new CAttribute(CAttribute::WK_LABEL, value.c_str(), 13);
    Append(list, label);
  }
  // Clearing kUserValue keeps the label open to a later SetName, which refuses only labels
  // carrying that flag.
  label->SetAttrFlags((label->GetAttrFlags() | CAttribute::kAnnotated) & ~CAttribute::kUserValue);
  return label->GetValue();
}

const char* CMarker::SetSide(const char* sign) {
  if (GetKind() != MARKER_VOLTAGEDIFF || !sign) return nullptr;
  CPtrDList* list = EnsureAttributes();
  CAttribute* node = FindAttrById(list, CAttribute::WK_NODE, 0);
  // As with LABEL in SetName, a shared NODE is left untouched and a new attribute carries the
  // sign.
  if (node && !(node->GetAttrFlags() & CAttribute::kSharedMask)) {
    node->SetValue(sign);
  } else {
    Append(list, new CAttribute(CAttribute::WK_NODE, sign, 13));
  }
  return sign;
}

CMarker* CMarker::FindPartner(CSchPage* page) {
  if (!page || GetKind() != MARKER_VOLTAGEDIFF) return nullptr;
  const char* label = ValueOf(this, CAttribute::WK_LABEL);
  const char* node = ValueOf(this, CAttribute::WK_NODE);
  if (!label || !node) return nullptr;
  // Any NODE other than "+" looks for a "+" partner, so two markers with "+" and "-" find each
  // other from either side.
  const char* wanted = std::strcmp(node, "+") == 0 ? "-" : "+";
  CObjFilterIter it(page->GetMarkerList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    auto* other = dynamic_cast<CMarker*>(o);
    if (!other || other == this) continue;
    const char* otherLabel = ValueOf(other, CAttribute::WK_LABEL);
    const char* otherNode = ValueOf(other, CAttribute::WK_NODE);
    // Labels are compared without regard to letter case, the signs exactly. If several markers
    // fit, the first one the iterator gives is the partner.
    if (otherLabel && otherNode && strcasecmp(otherLabel, label) == 0 && std::strcmp(otherNode, wanted) == 0)
      return other;
  }
  return nullptr;
}

std::string CMarker::LabelledNetName() {
  if (!m_junctions) return std::string();
  for (CPtrDListNode* n = m_junctions->list.GetHead(); n; n = n->next) {
    // Junctions that lead to something other than a net give null here and are skipped, as are
    // nets without a label.
    auto* net = dynamic_cast<CNetObject*>(static_cast<CJunction*>(n->data)->FindOtherEnd(this));
    const char* label = net ? net->GetLabel() : nullptr;
    if (Filled(label)) return label;
  }
  return std::string();
}

bool CMarker::MatchesTool(const char* tool) {
  const char* own = GetAttrValueByName(m_attributes, "TOOL", 0);
  // With just one of the two present, the line below answers false: a marker with a TOOL does not
  // match a null tool, nor a marker without one a named tool.
  if (!own && !tool) return true;
  return own && tool && strcasecmp(own, tool) == 0;
}

CSchObject* CMarker::GetMarkerTarget(CSchPage* page) { return FindPartner(page); }
const char* CMarker::SetMarkerNode(const char* text) { return SetSide(text); }

// ---- expressions ----

int CMarker::BaseExpression(int kind, const CHierPath* path, std::string* out, bool simulationForm) {
  // Cleared first, so that every early return with a code leaves the text empty.
  out->clear();
  CString pathString;
  if (path) path->Format(&pathString);
  const std::string pathText = static_cast<const char*>(pathString);
  // Current and device markers speak of a part, so nets and ports are passed over for them and an
  // unnamed wire is not followed.
  const bool onPinsOnly = kind == MARKER_CURRENT || kind == MARKER_DEVICE;
  int result = kind == MARKER_CURRENT ? kNotOnDevicePin : kUnconnected;

  Touched touched;
  bool found = false;
  CNetObject* unnamedWire = nullptr;
  // The first connection that names a signal ends the search. An unnamed wire is only remembered
  // and the search goes on, so a labelled net, port or pin met later is preferred to it.
  ForEachConnection(this, m_junctions, [&](CSchObject* other, int pin) {
    Touched t;
    const Meets meets = Classify(other, pin, simulationForm, &t);
    if (meets == Meets::kUnnamedWire) {
      if (!onPinsOnly && !unnamedWire) {
        unnamedWire = static_cast<CNetObject*>(other);
        // Holds if the wire leads to no usable pin either; the caller then gets kUnlabelledWire
        // instead of kUnconnected.
        result = kUnlabelledWire;
      }
      return false;
    }
    if (meets != Meets::kName || (onPinsOnly && !t.part)) return false;
    touched = t;
    found = true;
    return true;
  });
  if (!found && onPinsOnly) return kNotOnDevicePin;
  if (!found && unnamedWire) {
    // An unnamed wire names the signal by a pin it leads to.
    ForEachConnection(unnamedWire, unnamedWire->GetJunctions(), [&](CSchObject* other, int pin) {
      // The marker is itself joined to this wire and must not name its own signal. Other nets are
      // skipped too, so the search goes one wire far and does not spread through the drawing.
      if (other == this || dynamic_cast<CNetObject*>(other)) return false;
      Touched t;
      if (Classify(other, pin, simulationForm, &t) != Meets::kName) return false;
      touched = t;
      found = true;
      return true;
    });
  }
  if (!found) return result;

  char name[kExpressionRoom + 1];
  // A name longer than kExpressionRoom is cut here, before it is normalised in place. The buffer
  // has one character more for the terminating zero.
  std::snprintf(name, sizeof name, "%s", touched.name.c_str());
  NormalizePinName(name, sizeof name);
  const std::string pinName = name;
  const std::string& reference = touched.reference;
  const char* functionValue = GetAttrValueByName(m_attributes, "FUNCTION", 0);
  const std::string function = functionValue ? functionValue : "";

  if (kind == MARKER_CURRENT) {
    const char* templateText = touched.part ? ValueOf(touched.part, CAttribute::WK_TEMPLATE) : nullptr;
    // A device current needs both a template, whose first letter tells the kind of device, and a
    // reference to stand in the parentheses.
    if (!Filled(templateText) || reference.empty()) return kNotOnDevicePin;
    const char letter = templateText[0];
    if (std::strchr(kTwoTerminalDevices, letter)) {
      // The second pin's current is written as the negated device current: on R1 below the path
      // text "HB1.", pin 1 gives "I(HB1.R1)" and pin 2 gives "-I(HB1.R1)". An empty pinName is no
      // problem, as its [0] is the terminating zero.
      const bool negative = pinName[0] == '2' || pinName[0] == '-';
      *out = Printf(negative ? "-I%s(%s%s)" : "I%s(%s%s)", function, pathText, reference);
    } else if (std::strchr(kSemiconductors, letter)) {
      CSymbol* symbol = touched.part->GetSymbol();
      // A SPICE MOSFET has four terminals, so a symbol with three pins has none for the bulk. Its
      // source pin then reports both currents: for M1, "(IS(M1)+IB(M1))". With four pins the
      // source gives plain "IS(M1)".
      const bool mosfetSource = (letter == 'M' || letter == 'm') && symbol && symbol->GetPinCount() == 3 &&
                                (pinName == "s" || pinName == "S");
      *out = Printf("I%s%s(%s%s)", pinName, function, pathText, reference);
      if (mosfetSource) *out = "(" + *out + Printf("+IB%s(%s%s))", function, pathText, reference, "");
    } else {
      return kNotOnDevicePin;
    }
  } else if (kind == MARKER_DEVICE) {
    if (!reference.empty()) *out = pathText + reference;
  } else if (touched.part) {
    *out = pathText + reference + ":" + pinName;
  } else if (touched.hierarchicalPort && !pathText.empty()) {
    *out = pathText.substr(0, pathText.size() - 1) + ":" + pinName;
  } else {
    std::string signal = pinName;
    // A name for one signal goes through StripBrackets. A name for several keeps its brackets,
    // since Expression counts the signals again and WrapBus rewrites the ranges inside them.
    if (CountSignalsInName(pinName.c_str()) == 1) {
      char stripped[kExpressionRoom + 1];
      StripBrackets(pinName.c_str(), stripped, sizeof stripped);
      signal = stripped;
    }
    *out = (touched.global ? std::string() : pathText) + signal;
  }
  Cut(out);
  return 0;
}

int CMarker::Expression(CSchPage* page, const CHierPath* path, std::string* out, bool simulationForm) {
  out->clear();
  const int kind = GetKind();
  std::string text;
  // Taken before the kind is looked at, so any code from here leaves *out empty as cleared above.
  // Current and viewpoint markers fall through both branches below and keep the base text as it
  // is; the current form already holds the FUNCTION.
  if (const int code = BaseExpression(kind, path, &text, simulationForm)) return code;
  const char* functionValue = GetAttrValueByName(m_attributes, "FUNCTION", 0);
  const std::string function = functionValue ? functionValue : "";
  if (kind == MARKER_NODE || kind == MARKER_DEVICE) {
    // The braces go on before the FUNCTION, so that it encloses the whole bus: "D[0-3]" with the
    // function F becomes "F({D[0:3]})".
    if (CountSignalsInName(text.c_str()) > 1) text = WrapBus(text);
    if (functionValue) text = function + "(" + text + ")";
  } else if (kind == MARKER_VOLTAGEDIFF) {
    CMarker* partner = FindPartner(page);
    // One side alone gives no difference, so the pair fails as a whole; a code from the partner's
    // own signal is passed on in the same way.
    if (!partner) return kPairSideMissing;
    std::string other;
    if (const int code = partner->BaseExpression(partner->GetKind(), path, &other, true)) return code;
    const char* node = ValueOf(this, CAttribute::WK_NODE);
    // The "+" side comes first whichever marker is asked. With "+" on A and "-" on B, both markers
    // yield "V(A,B)".
    const bool plus = node && std::strcmp(node, "+") == 0;
    text = Printf("V%s(%s,%s)", function, plus ? text : other, plus ? other : text);
  }
  // FUNCTION, braces or the partner's text can push the result past the limit again, although each
  // base text was already cut.
  Cut(&text);
  *out = text;
  return 0;
}

int CMarker::UpdateZovadVar(CSchPage* page, const CHierPath* path) {
  std::string text;
  const int code = Expression(page, path, &text, true);
  // "HB1.OUT" on a marker with the COLOR RED becomes "HB1.OUT;;RED". When the expression failed,
  // text is empty at this point, so the signal of an earlier update does not stay behind in
  // PROBEVAR.
  if (const char* colour = OwnValue(this, CAttribute::WK_COLOR)) text += std::string(";;") + colour;
  CPtrDList* list = EnsureAttributes();
  CAttribute* probe = FindAttrById(list, CAttribute::WK_PROBEVAR, 0);
  // The new value must not land in an attribute that another object uses as well, so a shared one
  // is exchanged for a private copy before SetValue.
  if (probe && (probe->GetAttrFlags() & CAttribute::kSharedMask)) probe = PrivateCopyOf(probe);
  if (probe) {
    probe->SetValue(text.c_str());
  } else {
    Append(list, new CAttribute(CAttribute::WK_PROBEVAR, text.c_str(), 13));
  }
  return code;
}

int CMarker::UpdateZovadVariable(CSchPage* page, void*) {
  CSchematic* design = page ? page->GetSchematic() : nullptr;
  // Without a page or design the path is null, and BaseExpression then puts no prefix before the
  // names.
  return UpdateZovadVar(page, design ? design->GetHierPath() : nullptr);
}

int CMarker::SetMarkerPath(CSchPage* page, const CHierPath* path) { return UpdateZovadVar(page, path); }

int CMarker::GetViewerInfo(CSchematic* design, CSchPage* page, const CHierPath* path, ViewerInfo* out) {
  *out = ViewerInfo();
  // Any TOOL value on the marker itself ends it here, with *out already reset to its defaults; the
  // value is not compared with anything.
  if (GetAttrValueByName(m_attributes, "TOOL", 0) || !design || design->GetPathName().IsEmpty()) return 0;
  out->id = GetId();
  out->kind = GetKind();
  const char* label = ValueOf(this, CAttribute::WK_LABEL);
  out->label = label ? label : "";
  // Without a LABEL the id and kind are still filled in, but the expression stays empty and the
  // result is 0, not an error.
  if (!label) return 0;
  return Expression(page, path, &out->expression, true);
}
