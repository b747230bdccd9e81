// The simulator's name of the signal a marker or viewpoint sits on: the
// objects its one pin is connected to are walked until one gives a name (a
// device pin, a port's label or a labelled wire), and the name becomes a
// node name or a device current expression.
#include "schematic/objects/marker_signal.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/framework/cstring.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/simulator_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/junction.h"

namespace {

constexpr int kKindCurrent = 1;
constexpr int kKindViewpoint = 3;
constexpr int kKindNetName = 4;

constexpr int kIgnoredMarker = 2845;
constexpr int kIgnoredCurrent = 2846;
constexpr int kIgnoredUnlabelled = 2847;
constexpr int kIgnoredViewpoint = 2736;

// Device letters of the two-terminal and the multi-terminal devices.
constexpr char kTwoTerminal[] = "CDEFGHILRSVWcdefghilrsvw";
// Both cases of each letter are listed because the walk takes the letter from the device's
// template text as it stands.
constexpr char kMultiTerminal[] = "BJMQZbjmqz";

// What the walk found.
struct Found {
  std::string name;    // the signal or pin name
  std::string device;  // the device name, empty for a net or port
  CSchObject* object = nullptr;
  bool global = false;
  bool port = false;
};

// An object without a symbol gives 0, which no case of the switch in NameFrom matches, so such an
// object goes on to the pin and net test.
char SymbolType(CSchObject* o) {
  CSymbol* s = o->GetSymbol();
  return s ? s->GetType() : 0;
}

std::string Value(CSchObject* o, int index) {
  const char* v = GetAttrValueById(o->GetAttributes(), index);
  return v ? v : "";
}

// The name connection j gives, or false; *unnamedWire is set for a wire end
// without a name.
bool NameFrom(CSchObject* marker, CJunction* j, int wantLabel, Found* out, bool* unnamedWire) {
  JunctionTriple query;
  query.object = marker;
  JunctionTriple far;
  // Only a result of exactly 1 with an object at the far end can give a name; otherwise the walk
  // goes on to the next connection.
  if (j->MatchEnd(&far, query) != 1 || !far.object) return false;
  CSchObject* o = far.object;
  const char type = SymbolType(o);
  if (type == 'c' || type == 'e') return false;
  switch (type) {
    case 'g':
    case 'o': {
      const std::string label = Value(o, CAttribute::WK_LABEL);
      if (label.empty()) return false;
      out->name = label;
      out->global = type == 'g';
      out->object = o;
      return true;
    }
    // A port counts only when labels are wanted. With wantLabel clear it is passed over, and a
    // later connection may still give the name.
    case 'h': {
      if (!wantLabel) return false;
      const std::string label = Value(o, CAttribute::WK_LABEL);
      if (label.empty()) return false;
      out->name = label;
      out->port = true;
      out->object = o;
      return true;
    }
    case 'i':
    case 'n':
    case 'v':
      return false;
    default:
      break;
  }
  int isPin = 0;
  const char* name = o->GetPinName(far.pin, &isPin);
  if (!isPin) {
    // A net: its label names the signal.
    if (!name || !*name) {
      *unnamedWire = true;
      // The flag tells the caller why there is no name, so that it can choose another result than
      // for an end that leads nowhere.
      return false;
    }
    out->name = name;
    out->object = o;
    return true;
  }
  // GetPinDisplayName may answer out of this local buffer, so the text is copied into out->name
  // before the function returns.
  char display[256];
  const char* pinName = nullptr;
  if (wantLabel) {
    out->device = Value(o, CAttribute::WK_REFDES);
    pinName = o->GetPinDisplayName(far.pin, display, sizeof display);
    if (!pinName) pinName = name;
  } else {
    out->device = Value(o, CAttribute::WK_PKGREF);
    pinName = o->GetPinNetName(far.pin);
  }
  // A device pin ends the walk even if its name is empty, because the device name alone can still
  // be enough for the text.
  out->name = pinName ? pinName : "";
  out->object = o;
  return true;
}

// A name standing for one signal of a bus notation becomes that signal.
std::string ForSimulator(const std::string& name) {
  std::string single = name;
  const std::size_t open = name.find('[');
  // Only a name with one bracketed signal is shortened. A comma marks a list of names and leaves
  // the text alone.
  if (open != std::string::npos && name.find(',') == std::string::npos && CountSignalsInName(name.c_str()) == 1) {
    // base[a:a], base[a-a] or base[a]: the one signal base[a].
    std::size_t end = open + 1;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    // For "D[3:3]" open is 1 and end stops at 3, on the colon, so the result is "D[3]". Without a
    // digit behind the bracket the name stays as it is.
    if (end > open + 1) single = name.substr(0, open + 1) + name.substr(open + 1, end - open - 1) + "]";
  }
  std::string converted;
  ToSimulatorName(single.c_str(), &converted);
  return converted;
}

}  // namespace

int MarkerSignalName(CSchObject* marker, int kind, const char* pathPrefix, CString* out, int wantLabel) {
  if (out) out->Empty();
  CPtrDList* connections = marker ? marker->GetConnectionList() : nullptr;
  if (!connections) return -1;
  int result = kind == kKindCurrent ? kIgnoredCurrent : kind == kKindViewpoint ? kIgnoredViewpoint : kIgnoredMarker;

  std::string prefix;
  if (pathPrefix && *pathPrefix) {
    CHierPath path;
    CString formatted;
    const char* end = nullptr;
    // A prefix that does not parse as a path, or cannot be formatted, is used as given.
    if (path.Deserialize(pathPrefix, &end) && path.Format(&formatted))
      prefix = static_cast<const char*>(formatted);
    else
      prefix = pathPrefix;
  }

  Found found;
  bool named = false;
  // The first connection that gives a name ends the walk, so a name found later outweighs an
  // unnamed wire met before it.
  for (CPtrDListNode* n = connections->GetHead(); n && !named; n = n->next) {
    bool unnamedWire = false;
    named = NameFrom(marker, static_cast<CJunction*>(n->data), wantLabel, &found, &unnamedWire);
    // This result is returned only if no connection gives a name. For a viewpoint it is 0, so the
    // caller gets success with an empty text.
    if (unnamedWire)
      result = kind == kKindCurrent || kind == kKindNetName ? kIgnoredCurrent
               : kind == kKindViewpoint                     ? 0
                                                            : kIgnoredUnlabelled;
  }
  if (!named) return result;

  const std::string name = ForSimulator(found.name);
  const std::string& device = found.device;
  // A global name is the same on every page and takes no path. The reference binds to a temporary
  // string, which lives until the function ends.
  const std::string& usedPrefix = found.global ? std::string() : prefix;
  std::string text;
  char buffer[512];

  if (kind == kKindCurrent) {
    const char* tmpl = GetAttrValueById(found.object->GetAttributes(), CAttribute::WK_TEMPLATE);
    const char letter = tmpl ? tmpl[0] : 0;
    // strchr also finds the terminating zero of a string, so a zero letter has to be turned away
    // before the two letter lists are searched.
    if (!letter || device.empty()) return kIgnoredCurrent;
    const char* function = GetAttrValueByName(marker->GetAttributes(), "FUNCTION", 0);
    const std::string fn = function ? function : "";
    if (std::strchr(kTwoTerminal, letter)) {
      // Current is counted into the first terminal, so a pin name starting with 2 or - flips the
      // sign: pin "2" of R1, without prefix or function, gives "-I(R1)".
      const bool reversed = !name.empty() && (name[0] == '2' || name[0] == '-');
      std::snprintf(buffer, sizeof buffer, reversed ? "-I%s(%s%s)" : "I%s(%s%s)", fn.c_str(), usedPrefix.c_str(),
                    device.c_str());
    } else if (std::strchr(kMultiTerminal, letter)) {
      CSymbol* symbol = found.object->GetSymbol();
      // A three-pin MOS symbol has no bulk pin of its own, so its source current includes the bulk
      // current: pin "s" of M1 gives "(Is(M1)+IB(M1))".
      const bool mosSource = (letter == 'M' || letter == 'm') && (name == "s" || name == "S") && symbol &&
                             symbol->GetPinCount() == 3;
      if (mosSource)
        std::snprintf(buffer, sizeof buffer, "(I%s%s(%s%s)+IB%s(%s%s))", name.c_str(), fn.c_str(), usedPrefix.c_str(),
                      device.c_str(), fn.c_str(), usedPrefix.c_str(), device.c_str());
      else
        std::snprintf(buffer, sizeof buffer, "I%s%s(%s%s)", name.c_str(), fn.c_str(), usedPrefix.c_str(),
                      device.c_str());
    } else {
      return kIgnoredCurrent;
    }
    text = buffer;
  } else if (kind == kKindNetName) {
    // A net name needs no pin: for a device pin the device name alone stands behind the prefix.
    text = usedPrefix + (device.empty() ? name : device);
  } else if (!device.empty()) {
    text = usedPrefix + device + ":" + name;
  } else if (found.port && !prefix.empty()) {
    // The last character of the prefix gives way to the colon, so prefix "X1." and port IN give
    // "X1:IN".
    text = prefix.substr(0, prefix.size() - 1) + ":" + name;
  } else {
    text = usedPrefix + name;
  }
  if (out) *out = text.c_str();
  return 0;
}
