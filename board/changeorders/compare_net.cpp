// The net steps of the change-order generation: what the matching of the
// two netlists' nets decided becomes pin removals, renames, added nets and
// pins and attribute changes, appended to the change-order list. This list
// holds the new netlist's nets; the old netlist's nets are given.
#include <strings.h>

#include <string>
#include <vector>

#include "board/changeorders/layout_netlist.h"
#include "board/changeorders/pcb_eco_list.h"

namespace {

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// A pin the comparison can speak of: of no component of its netlist, or of
// a component that was matched (the pins of a deleted component go with
// the component).
bool Removable(const NetlistPin& pin) { return !pin.component || pin.component->partner; }

// The next automatic name into name; false when there is no counter or
// function, or it made an empty name.
bool FreshName(int* counter, NetNameFunction makeName, std::string* name) {
  if (!counter || !makeName) return false;
  char buffer[100] = {};
  makeName(counter, buffer);
  buffer[sizeof buffer - 1] = '\0';
  if (!buffer[0]) return false;
  *name = buffer;
  return true;
}

}  // namespace

int NetlistNetList::DeletePins(PCBEcoList* eco, NetlistNetList* old) {
  if (!eco || !old) return 1;
  for (const auto& net : *old) {
    if (net->partner || (net->flags & NetlistNet::kHandled)) continue;
    std::vector<const NetlistPin*> pins;
    for (const auto& pin : net->pins)
      if (Removable(*pin)) pins.push_back(pin.get());
    const std::string text = net->PinListText();
    // The last pin stays: a net is not emptied pin by pin.
    for (std::size_t i = 0; i + 1 < pins.size(); ++i)
      if (eco->DelPinFromNet(net->name.c_str(), text.c_str(), pins[i]->GetFileRefdes().c_str(),
                             pins[i]->GetFilePinName().c_str()))
        return 1;
    net->flags |= NetlistNet::kHandled;
  }
  for (const auto& net : *this) {
    NetlistNet* partner = net->partner;
    if ((net->flags & NetlistNet::kIdentical) || !partner || (partner->flags & NetlistNet::kHandled)) continue;
    int left = 0;
    for (const auto& pin : partner->pins)
      if (Removable(*pin)) ++left;
    const std::string text = partner->PinListText();
    for (const auto& pin : partner->pins) {
      if (left <= 1) break;
      if (!Removable(*pin) || net->FindCorrespondingPin(*pin)) continue;
      if (eco->DelPinFromNet(partner->name.c_str(), text.c_str(), pin->GetFileRefdes().c_str(),
                             pin->GetFilePinName().c_str()))
        return 1;
      --left;
    }
    if (left <= 1) partner->flags |= NetlistNet::kHandled;
  }
  return 0;
}

void NetlistNetList::AssignAutoNames(int* counter, NetNameFunction makeName) {
  for (const auto& net : *this) {
    if (!(net->flags & NetlistNet::kRenamed) || !IsAutomaticNetName(net->name.c_str())) continue;
    if (net->previousName && IsAutomaticNetName(net->previousName->c_str())) {
      // Both names were made up: the net keeps the one it has on the other
      // side.
      net->name = *net->previousName;
      net->flags &= ~NetlistNet::kRenamed;
    } else {
      FreshName(counter, makeName, &net->name);
    }
  }
}

int NetlistNetList::RenameNets(PCBEcoList* eco) {
  if (!eco) return 1;
  for (const auto& net : *this) {
    if (!(net->flags & NetlistNet::kRenamed) || !net->partner || (net->partner->flags & NetlistNet::kHandled) ||
        !net->previousName)
      continue;
    if (eco->AddNetRename(net->previousName->c_str(), net->PinListText().c_str(), net->name.c_str())) return 1;
  }
  return 0;
}

int NetlistNetList::AddNetsAndPins(PCBEcoList* eco, NetlistNetList* old, int* counter, NetNameFunction makeName) {
  if (!eco || !old) return 1;
  for (const auto& net : *this) {
    if (net->flags & NetlistNet::kIdentical) continue;
    NetlistNet* partner = net->partner;
    bool usable = partner && !(partner->flags & NetlistNet::kHandled);
    if (usable) {
      // A partner whose pins all belong to components that go is no net to
      // add pins to.
      usable = false;
      for (const auto& pin : partner->pins) usable = usable || Removable(*pin);
    }
    if (!usable) {
      if (IsAutomaticNetName(net->name.c_str())) FreshName(counter, makeName, &net->name);
      const std::string text = net->PinListText();
      if (eco->AddNet(net->name.c_str())) return 1;
      for (const auto& [name, value] : net->attributes)
        if (eco->AddAttrToNet(net->name.c_str(), text.c_str(), name.c_str(), value.c_str())) return 1;
      for (const auto& pin : net->pins)
        if (eco->AddPinToNet(net->name.c_str(), text.c_str(), pin->GetFileRefdes().c_str(), pin->GetFilePinName().c_str()))
          return 1;
      continue;
    }
    const std::string text = net->PinListText();
    for (const auto& pin : net->pins) {
      if (partner->FindCorrespondingPin(*pin)) continue;
      if (eco->AddPinToNet(net->name.c_str(), text.c_str(), pin->GetFileRefdes().c_str(), pin->GetFilePinName().c_str()))
        return 1;
    }
  }
  return 0;
}

int NetlistNetList::ChangeNetAttributes(PCBEcoList* eco, NetlistNetList* old) {
  if (!eco || !old) return 1;
  for (const auto& net : *this) {
    NetlistNet* partner = net->partner;
    if (!partner || !(net->flags & NetlistNet::kAttributesDiffer)) continue;
    const std::string text = net->PinListText();
    for (const auto& [name, value] : net->attributes) {
      const std::string* theirs = partner->FindAttribute(name);
      if (!theirs) {
        if (eco->AddAttrToNet(net->name.c_str(), text.c_str(), name.c_str(), value.c_str())) return 1;
      } else if (!SameText(*theirs, value)) {
        if (eco->ChangeNetAttrVal(net->name.c_str(), text.c_str(), name.c_str(), value.c_str())) return 1;
      }
    }
    const std::string theirText = partner->PinListText();
    for (const auto& attribute : partner->attributes)
      if (!net->FindAttribute(attribute.first) &&
          eco->DelAttrFromNet(partner->name.c_str(), theirText.c_str(), attribute.first.c_str()))
        return 1;
  }
  return 0;
}

void NetlistNetList::ResetMatches() {
  for (const auto& net : *this) net->ResetMatch();
}
