// Floating pins, net marks, pin references of ports and net attributes.
#include "schematic/netlist/pin_checks.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/abortdlg.h"
#include "schematic/netlist/net_trace.h"
#include "schematic/netlist/netlist_builder.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_net.h"
#include "schematic/netlist/netlist_run_state.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/signal_integrity/parasitic_models.h"

namespace {

constexpr int kAttributeConflict = 2455;
constexpr int kUnmodeledPin = 2489;
constexpr char kPinNotFound[] = "Internal error - didn't find pin";
constexpr int kHighAndLow = 2464;
constexpr int kFloatingPin = 2492;
constexpr int kUnconnectedPin = 2503;
const char kUnnamedNet[] = "<unnamed>";

// REFDES goes before PKGREF. The empty string for a part with neither keeps null out of the
// message arguments.
const char* MessageRefDes(const CNetlistPart& part) {
  if (const char* refdes = part.FindAttribute("REFDES")) return refdes;
  if (const char* pkgref = part.FindAttribute("PKGREF")) return pkgref;
  return "";
}

std::string NodeNameOrUnnamed(const CNetlistNet* net) { return net->nodeName.empty() ? kUnnamedNet : net->nodeName; }

// An unmodeled pin that is connected to something gets a resistor to
// ground; simulation runs tell the user. 2453 when warned, else 0.
int NoteUnmodeledPin(CNetlistPart* part, CNetlistPinGroup* group, CNetlistPin* member, int runKind) {
  // The fixup is recorded for every run kind. Only the warning below depends on runKind, so this
  // must stay ahead of the test.
  NetlistRunState().fixupPins.push_back(member);
  if (runKind != CNetlistPart::kSimulationRun && runKind != CNetlistPart::kSignalIntegrityRun) return 0;
  const char* refdes = FindByName(part->attributes, "REFDES");
  NetlistMessages().Warn(kUnmodeledPin, NetlistText(kUnmodeledPin, {refdes ? refdes : "", member->name.c_str()}).c_str(),
                         group->x, group->y, part->page, nullptr, part->identifier.c_str());
  return kNetlistWarningsOnly;
}

// A warning only counts where nothing else was set.
void NoteWarning(int* result, int code) {
  // The first code stays: a later warning never replaces one already set, and a code of 0 changes
  // nothing.
  if (code && *result == 0) *result = code;
}

}  // namespace

int CNetlistPart::ConnectReachedPin(CNetTrace* trace, int depth, const CTraceTerm& term, CNetlistConnection* traced,
                                    int* count) {
  // The group index is tested first because the member test indexes pinGroups with it. A term
  // outside the part's pins is reported and ends the trace here with an error.
  if (term.group < 0 || term.member < 0 || static_cast<std::size_t>(term.group) >= pinGroups.size() ||
      static_cast<std::size_t>(term.member) >= pinGroups[static_cast<std::size_t>(term.group)]->members.size()) {
    NetlistMessages().ReportId(kNetlistErrors, kPinNotFound, x, y, page, nullptr, identifier.c_str(), 0);
    return kNetlistErrors;
  }
  CNetlistPinGroup* group = pinGroups[static_cast<std::size_t>(term.group)].get();
  CNetlistPin* member = group->members[static_cast<std::size_t>(term.member)].get();
  int result = 0;
  // A pin met again (by a second wire) is noted once.
  if (!member->visited && group->floatLetter == 'u')
    NoteWarning(&result, NoteUnmodeledPin(this, group, member, trace && trace->builder ? trace->builder->kind : 0));
  // Set after the test above, which needs the old value, and before tracing on, so a trace that
  // comes back to this pin does not note it again. ConnectRemainingPins also skips the pins marked
  // here.
  member->visited = true;
  // A pin already on the traced net has nothing to join. Only a pin whose connection lies on a
  // different net is brought together with the traced one.
  if (traced && member->connection && member->connection->net != traced->net)
    traced->JoinConnection(member->connection, static_cast<long>(objectId), term.member);
  // The trace continues from this pin one level deeper, and its result is merged with the warning
  // noted above, if there was one.
  return MergeNetlistResult(result, TraceNetConnections(trace, depth + 1, term, traced, count));
}

int ConnectRemainingPins(CNetTrace* trace, CNetlistPartList* pageParts, CAbortDlg* progress) {
  if (!trace || !pageParts) return 0;
  int result = 0;
  const int kind = trace->builder ? trace->builder->kind : 0;
  const std::size_t count = pageParts->size();
  // The dialog is redrawn only when the percentage changes: at most a
  // hundred times a page, however many parts it holds.
  int shown = -1;
  for (std::size_t index = 0; index < count; ++index) {
    CNetlistPart* part = (*pageParts)[index].get();
    // Of three parts the dialog shows 0, 33 and 66, so 100 is not reached here. An empty page
    // never enters the loop, which keeps count from being a zero divisor.
    const int percent = static_cast<int>(100 * index / count);
    if (progress && percent != shown) {
      shown = percent;
      // A stop leaves at once: joins made for earlier pins remain, and the results gathered so far
      // are merged with the abort code.
      if (progress->SetPercent(percent) == CAbortDlg::kUserStopped) return MergeNetlistResult(result, kNetlistAborted);
    }
    for (std::size_t g = 0; g < part->pinGroups.size(); ++g) {
      CNetlistPinGroup* group = part->pinGroups[g].get();
      for (std::size_t m = 0; m < group->members.size(); ++m) {
        CNetlistPin* member = group->members[m].get();
        // Pins reached by an earlier trace were marked in ConnectReachedPin. Of several pins wired
        // together, only the first one met therefore starts a trace.
        if (member->visited) continue;
        member->visited = true;
        if (!member->connection) continue;
        // The indices g and m identify the pin within its part, the same pair by which
        // ConnectReachedPin looks up a pin.
        CTraceTerm start{CTraceTerm::kPartPin, part->object, part, nullptr, static_cast<int>(g), static_cast<int>(m)};
        int reached = 0;
        result = MergeNetlistResult(result, TraceNetConnections(trace, 0, start, member->connection, &reached));
        if (reached == 0) {
          // Nothing on the pin: its part may tie it to a global net.
          const std::string ipin = "ipin(" + member->name + ")";
          // For a pin named VCC the attribute looked up is "ipin(VCC)", and its value is the name
          // of the net to join.
          if (const char* global = part->FindAttribute(ipin.c_str())) {
            CNetlistNet* net = FindOrAddNet(trace->builder->netList, global);
            // The attribute may name the net the pin is already on, and a net must not absorb
            // itself.
            if (net != member->connection->net) member->connection->net->Absorb(net);
          }
          continue;
        }
        // Notes only the pin that started the trace. The pins it reached were noted in
        // ConnectReachedPin, and the visited mark keeps any pin from being noted in both places.
        if (group->floatLetter == 'u') NoteWarning(&result, NoteUnmodeledPin(part, group, member, kind));
      }
    }
  }
  return result;
}

int CheckFloatingPins(CNetlistPartList* parts, int runKind, bool reportUnconnected, bool skipNamed) {
  int result = 0;
  if (!parts) return 0;
  for (auto& part : *parts) {
    if (runKind == CNetlistPart::kSimulationRun && !part->HasNonBlankAttribute("TEMPLATE")) continue;
    for (auto& group : part->pinGroups) {
      for (auto& member : group->members) {
        CNetlistConnection* c = member->connection;
        // Exactly one link means the pin is alone. A pin without a connection or a net is passed
        // over, not reported as floating.
        if (!c || !c->net || c->net->pinLinks.size() != 1) continue;
        CNetlistNet* net = c->net;
        const std::string ipin = "ipin(" + member->name + ")";
        if (part->HasNonBlankAttribute(ipin.c_str())) continue;
        if (runKind == CNetlistPart::kSimulationRun) {
          const char letter = group->floatLetter;
          // Stands before the skipNamed test, so an 'r' pin alone on a named net still goes to the
          // fixups.
          if (letter == 'r') NetlistRunState().fixupPins.push_back(member.get());
          if (letter == 'n' || letter == 'r' || letter == 'u') continue;
          if (skipNamed && net->HasAnyName()) continue;
          NetlistMessages().Warn(kFloatingPin,
                                 NetlistText(kFloatingPin, {MessageRefDes(*part), member->name.c_str()}).c_str(),
                                 group->x, group->y, part->page, nullptr, part->identifier.c_str());
          // The message is issued as a warning, yet the result is the error code, so a floating
          // pin in a simulation run counts as an error for the caller.
          result = MergeNetlistResult(result, kNetlistErrors);
          continue;
        }
        // The mark set at the end of the loop body silences a net in later calls too. Nets passed
        // over here for their name stay unmarked.
        if ((net->flags & CNetlistNet::kFloatingPin) || (skipNamed && net->HasAnyName())) continue;
        if (reportUnconnected) {
          NetlistMessages().Warn(kUnconnectedPin,
                                 NetlistText(kUnconnectedPin, {MessageRefDes(*part), member->name.c_str()}).c_str(),
                                 group->x, group->y, part->page, nullptr, part->identifier.c_str());
          result = MergeNetlistResult(result, kNetlistWarningsOnly);
        }
        // Set even when reportUnconnected is off, so a later call that does report will pass over
        // this net.
        net->flags |= CNetlistNet::kFloatingPin;
      }
    }
  }
  return result;
}

int MarkNets(CNetlistPartList* parts, CNetlistPortList* ports) {
  int result = 0;
  // Empty lists take the place of null arguments, so either list may be left out and the loops
  // below need no separate branch.
  CNetlistPartList none;
  CNetlistPortList noPorts;
  for (auto& part : parts ? *parts : none) {
    const std::string pathText = part->PathText();
    const char* refdes = FindByName(part->attributes, "REFDES");
    for (auto& group : part->pinGroups) {
      // Groups with ERC letter 'p' leave no trace on their nets: no flag, no count and no pin
      // text.
      if (group->ercLetter == 'p') continue;
      for (auto& member : group->members) {
        CNetlistNet* net = member->connection ? member->connection->net : nullptr;
        if (!net) continue;
        // The branches exclude each other: a part flagged both logic and FPGA is treated as logic
        // only, and the primitive test applies only to parts that are neither.
        if (part->flags & CNetlistPart::kLogicPart) {
          net->flags |= CNetlistNet::kLogicPin;
          int kindIndex = CNetlistNet::kOtherKind;
          // Letters b, c, e and h count as bidirectional, i as input and o as output. Other
          // letters stay in kOtherKind.
          if (std::strchr("bceh", group->ercLetter)) kindIndex = CNetlistNet::kBidirectionalKind;
          if (group->ercLetter == 'i') kindIndex = CNetlistNet::kInputKind;
          if (group->ercLetter == 'o') kindIndex = CNetlistNet::kOutputKind;
          ++net->pinKinds[kindIndex];
          // Kept sorted (any case, equal texts in the order met): the
          // logic nets' order and the connectivity file's signatures read
          // them so.
          const std::string text = pathText + (refdes ? refdes : "") + ":" + member->name;
          auto& texts = net->devicePinTexts;
          // With "U1:1" and "U2:1" present, a new "u1:1" goes between them: upper_bound places it
          // after its equal.
          texts.insert(std::upper_bound(texts.begin(), texts.end(), text,
                                        [](const std::string& a, const std::string& b) {
                                          return strcasecmp(a.c_str(), b.c_str()) < 0;
                                        }),
                       text);
        } else if (part->flags & CNetlistPart::kFpgaPart) {
          net->flags |= CNetlistNet::kFpgaPin;
          if (part->flags & CNetlistPart::kUnversionedImpl) net->flags |= CNetlistNet::kSimulatedPin;
          // As long as the net has no name, every FPGA pin met copies its part's path again, so
          // the last such part decides.
          if (!net->HasAnyName()) net->path.CopyFrom(&part->path);
        } else if ((part->flags & CNetlistPart::kPrimitive) && !(part->flags & CNetlistPart::kSpecialSymbol)) {
          net->flags |= CNetlistNet::kSimulatedPin;
        }
      }
    }
  }
  for (auto& port : ports ? *ports : noPorts) {
    bool reported = false;
    for (auto& member : port->pinGroup.members) {
      CNetlistNet* net = member->connection ? member->connection->net : nullptr;
      if (!net) continue;
      const std::string& name = member->name;
      // A name with a colon, such as "U1:3", refers to a part pin and is handled by
      // JoinPinReferences. Like $D_HI and $D_LO, it must not become the net's own name.
      const bool tie = name == "$D_HI" || name == "$D_LO" || name.find(':') != std::string::npos;
      if (!tie) {
        net->flags |= CNetlistNet::kOwnName;
        // The first name stays unless a later one starts with '$'. "OUT" followed by "$N5" gives
        // "$N5", and so does the reverse order; among several '$' names the last one wins.
        if (net->ownName.empty() || name[0] == '$') net->ownName = name;
        continue;
      }
      // Looked at only for tie members, and reported at most once per port, however many of its
      // members lie on such nets.
      if ((net->flags & CNetlistNet::kTiedHigh) && (net->flags & CNetlistNet::kTiedLow) && !reported) {
        reported = true;
        NetlistMessages().Report(kHighAndLow, NetlistText(kHighAndLow, {NodeNameOrUnnamed(net).c_str()}).c_str(),
                                 port->x, port->y, port->page, nullptr, nullptr, 0);
        result = kNetlistErrors;
      }
    }
  }
  return result;
}

int JoinPinReferences(CNetlistPartList* parts, CNetlistPortList* ports) {
  if (!parts || !ports) return 0;
  for (auto& port : *ports) {
    if (port->pinGroup.members.empty()) continue;
    // Only the first member of the port is read as a reference; further members are not looked at.
    CNetlistPin* first = port->pinGroup.members.front().get();
    const std::size_t colon = first->name.find(':');
    if (colon == std::string::npos || !first->connection) continue;
    const std::string refdes = first->name.substr(0, colon);
    // Split at the first colon: "U1:3" gives part "U1" and pin "3", while "U1:A:2" gives pin
    // "A:2".
    const std::string pinName = first->name.substr(colon + 1);
    // The port names the part by its REFDES and the pin by its name.
    CNetlistPin* found = FindPartPin(refdes.c_str(), pinName.c_str(), *parts, true);
    // A reference to a part or pin that is not found joins nothing and is not reported here; the
    // function answers 0 either way.
    if (found && found->connection) first->connection->net->Absorb(found->connection->net);
  }
  return 0;
}

int CNetlistNet::GatherAttributes() {
  int result = 0;
  for (auto& link : pinLinks) {
    if (!link->attributes) continue;
    for (const CNameValue& a : *link->attributes) {
      // The net's own attributes are searched, including those added from earlier links, so the
      // first value met for a name is the one kept.
      const char* kept = FindAttribute(a.name.c_str());
      if (!kept) {
        AddAttribute(a.name.c_str(), a.value.c_str());
        // Relies on AddAttribute having put the new entry last. The protection mark is taken over
        // only with a new attribute, not when the name already exists.
        attributes->back().isProtected = a.isProtected;
        continue;
      }
      // Values are compared exactly, with regard to case. If the net holds "10" and a link brings
      // "12", the net keeps "10" and the conflict is warned of; an equal value passes silently.
      if (std::strcmp(kept, a.value.c_str()) == 0) continue;
      const std::string keptValue = kept;
      const std::string text = NetlistText(kAttributeConflict, {NodeNameOrUnnamed(this).c_str(), a.name.c_str(),
                                                                a.value.c_str(), a.name.c_str(), keptValue.c_str()});
      NetlistMessages().Warn(kAttributeConflict, text.c_str(), -1, -1, -1, nullptr, nullptr);
      result = kNetlistWarningsOnly;
    }
  }
  return result;
}

int GatherNetAttributes(CNetlistNetList* nets) {
  int result = 0;
  if (!nets) return 0;
  for (auto& net : nets->nets)
    if (net->IsLive()) result = MergeNetlistResult(result, net->GatherAttributes());
  return result;
}
