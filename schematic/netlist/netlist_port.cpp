// Netlist ports: the name of a placed port, its members on the nets of
// their names, and the step of the builder's walk that reaches a port.
#include "schematic/netlist/netlist_port.h"

#include <strings.h>

#include <cstring>

#include "common/ptrlist.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/name_rules.h"
#include "schematic/netlist/netlist_builder.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_net.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/sheets/port_instance.h"

namespace {

constexpr int kInternalError = 2401;
constexpr int kImproperLabel = 2413;
constexpr int kNoCorrespondingPin = 2486;
constexpr int kPortHasNoPin = 2493;
constexpr int kSignalRoom = 1024;
// Stands for a name that could not be found; the constructor tests against it so that the
// placeholder is never counted as a signal name.
const char kUnnamed[] = "??";

// A member's signal in the netlist's form.
std::string MemberName(const char* name, int index) {
  // An index that names no signal gives an empty string, not an error.
  char signal[kSignalRoom] = "";
  if (!GetSignalInName(name, index, signal, sizeof signal)) return std::string();
  return NetlistSignalName(signal);
}

// The label of the wire or bus at the other end of the port's junction j.
const char* FarLabel(CJunction* j, CSchObject* port, bool* lost) {
  // Null means either that the junction has no other end or that the far object has no label; only
  // the first sets *lost. *lost is never cleared here, so the caller starts it at false.
  CSchObject* far = j->FindOtherEnd(port);
  if (!far) {
    *lost = true;
    return nullptr;
  }
  auto* net = dynamic_cast<CNetObject*>(far);
  return net ? net->GetLabel() : nullptr;
}

}  // namespace

// Works out kind, position and name first, then the members, then the attributes. Errors don't
// stop it: code keeps the last one set, so a later step replaces an earlier code, and the record
// stays usable for messages.
CNetlistPort::CNetlistPort(CSchObject* placed, int pageNumber, const CHierPath* path, CNetlistNetList* nets,
                           int* result, long number)
    : object(placed), page(pageNumber), sequence(number) {
  int code = 0;
  auto* port = dynamic_cast<CPortInstance*>(placed);
  CSymbol* symbol = placed ? placed->GetSymbol() : nullptr;
  kind = symbol ? symbol->GetType() : 'g';
  if (placed) {
    if (const CSchPoint* p = placed->GetPosition()) {
      x = p->x;
      y = p->y;
    }
  }
  const char* label = port ? port->GetLabel() : nullptr;
  if (kind == 'o') {
    std::string chosen = label ? label : "";
    if (chosen.empty() && port) {
      // The widest label among the wires and buses tied to the connector.
      int widest = 0;
      CJunctionList* junctions = port->GetJunctions();
      for (CPtrDListNode* n = junctions ? junctions->list.GetHead() : nullptr; n; n = n->next) {
        bool lost = false;
        const char* wireLabel = FarLabel(static_cast<CJunction*>(n->data), port, &lost);
        if (lost) code = kInternalError;
        // An unlabelled wire is passed over without an error; a label that stands for no signal
        // sets 2413.
        if (!wireLabel || !*wireLabel) continue;
        const int count = CountSignalsInName(wireLabel);
        if (count <= 0) {
          code = kImproperLabel;
        } else if (count > widest) {
          // The comparison is strict, so the first of equally wide labels wins: with labels of 1,
          // 8 and 8 signals, the second wire names the connector.
          widest = count;
          chosen = wireLabel;
        }
      }
    }
    // With no label to choose, 2401 replaces a 2413 set in the loop above.
    if (chosen.empty()) {
      name = kUnnamed;
      code = kInternalError;
    } else {
      CString prefix;
      if (path) path->Format(&prefix);
      // An off-page connector carries the path's text, so the same label in two blocks gives two
      // names and two nets: "HB1." and "CLK" become "HB1.CLK". The other kinds use their bare
      // label.
      name = std::string(prefix.c_str()) + chosen;
    }
  } else if (label) {
    name = label;
  } else {
    name = kUnnamed;
    code = kNetlistErrors;
  }
  if (name != kUnnamed && CountSignalsInName(name.c_str()) <= 0) {
    name = kUnnamed;
    code = kNetlistErrors;
  }
  if (!symbol || symbol->GetPinCount() <= 0) {
    NetlistMessages().ReportId(kPortHasNoPin, name.c_str(), x, y, page, nullptr, nullptr, 0);
    code = kInternalError;
  }

  pinGroup.x = x;
  pinGroup.y = y;
  pinGroup.floatLetter = 'e';
  pinGroup.ercLetter = port ? port->GetErcLetter() : 'x';
  pinGroup.busName = name;
  // After an error the group stays empty, so ConnectMember answers 2401 for whatever index it is
  // given.
  if (code == 0) {
    const int count = CountSignalsInName(name.c_str());
    pinGroup.memberCount = count;
    for (int m = 0; m < count; ++m) {
      auto member = std::make_unique<CNetlistPin>();
      member->name = MemberName(name.c_str(), m);
      if (CNetlistNet* net = FindOrAddNet(nets, member->name.c_str())) {
        // The path is stored just for a net that has neither a name nor a pin yet, which keeps the
        // first port's path when more ports share the net. The test has to precede AddPin.
        if (!net->HasAnyName() && net->pinLinks.empty()) net->path.CopyFrom(path);
        net->AddPin(member.get());
      }
      // The net was given the raw pointer above; moving the unique_ptr leaves the pin at the same
      // address.
      pinGroup.members.push_back(std::move(member));
    }
  }

  CPtrDList* list = placed ? placed->GetAttributes() : nullptr;
  for (CPtrDListNode* n = list ? list->GetHead() : nullptr; n; n = n->next) {
    auto* a = static_cast<CAttribute*>(n->data);
    const char* attributeName = a->GetName() ? a->GetName() : "";
    if (strcasecmp(attributeName, "LABEL") == 0) continue;
    if (strcasecmp(attributeName, "EXTERNAL") == 0) {
      hasExternal = true;
      // An EXTERNAL attribute without a value leaves external empty, so hasExternal is what tells
      // it from a port that has none.
      external = a->GetValue() ? a->GetValue() : "";
      continue;
    }
    if (!attributes) attributes = std::make_unique<CNameValueList>();
    attributes->emplace_back(a);
  }
  if (result) *result = code;
}

int CNetlistPort::ConnectMember(int member, CNetlistPart* parentBlock, CNetlistConnection** connection) {
  *connection = nullptr;
  const int count = static_cast<int>(pinGroup.members.size());
  const int index = member < 0 ? 0 : member;
  // With -1 the group must have exactly one member: -1 of 1 gives index 0, while -1 of 4 and 4 of
  // 4 are both errors.
  if (index >= count || (member < 0 && count != 1)) {
    NetlistMessages().ReportId(kPortHasNoPin, name.c_str(), x, y, page, nullptr, nullptr, 0);
    return kInternalError;
  }
  CNetlistPin* own = pinGroup.members[static_cast<std::size_t>(index)].get();
  // A member the trace already met is passed over.
  if (own->visited) return 0;
  // Marked before the block pin is looked up, so a missing pin is reported once however often the
  // trace comes back.
  own->visited = true;
  if (kind != 'h' || !parentBlock) {
    *connection = own->connection;
    return 0;
  }
  for (auto& group : parentBlock->pinGroups)
    for (auto& pin : group->members)
      if (strcasecmp(pin->name.c_str(), own->name.c_str()) == 0 && pin->connection) {
        // The block's pin is marked too, since the trace passes through it to the net outside the
        // block.
        pin->visited = true;
        *connection = pin->connection;
        return 0;
      }
  // For a member of a bus port the message shows both names, as in "BUS (SIG)"; for a single
  // signal just the one.
  const std::string shown =
      strcasecmp(name.c_str(), own->name.c_str()) == 0 ? own->name : name + " (" + own->name + ")";
  NetlistMessages().Report(kNoCorrespondingPin, NetlistText(kNoCorrespondingPin, {shown.c_str()}).c_str(), x, y, page,
                           nullptr, nullptr, 0);
  return kNetlistErrors;
}

void CNetlistPort::DropDanglingInterfacePins() {
  if (kind != 'h') return;
  for (auto& member : pinGroup.members) {
    CNetlistConnection* c = member->connection;
    if (!c || !c->net || c->net->pinLinks.size() != 1) continue;
    // The net is fetched first because clearing pinLinks frees the connection c points to. The net
    // object itself stays in its list, flagged kMerged.
    CNetlistNet* net = c->net;
    net->flags |= CNetlistNet::kMerged;
    net->pinLinks.clear();
    member->connection = nullptr;
  }
}

void CNetlistPort::DetachFromNets() {
  for (auto& member : pinGroup.members) {
    if (member->connection && member->connection->net) member->connection->net->DropConnection(member->connection);
    // Cleared in any case, so that no member keeps pointing at a connection its net has dropped.
    member->connection = nullptr;
  }
}
