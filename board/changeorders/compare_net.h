// The net side of comparing the board with a new netlist: both netlists are
// loaded into lists of comparison nets, each net is matched with its
// counterpart in the other list, and the steps here turn what differs into
// change-order records ("*netrename", "*delpinfromnet", "*addattrtonet",
// "*delattrfromnet", "*changenetattrval", "*addnet", "*addpintonet") made
// with the change-order library and handed to a record list. The records
// carry stamp 0: the list they go to stamps its groups.
//
// Net names that begin with "NN_" or "NET_" were made up by a program and
// mean nothing: such a name is replaced rather than carried over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CEcoItem;

// Where the steps hand their records. AppendRecord takes the record over
// whatever it answers: 0, or 1 when it could not be kept (no memory left).
class EcoRecordList {
 public:
  virtual ~EcoRecordList() = default;
  virtual int AppendRecord(CEcoItem* record) = 0;
};

// Makes the next automatic net name from the counter into name (a buffer of
// 100 characters; at most 99 are used).
using CompareNameGenerator = void (*)(int* counter, char* name);

// One pin of a comparison net: its component and pin name, and the pin of
// the other side it was matched with. A pin whose match was taken back
// carries the removed mark, so that the pin linked to it counts as
// unmatched again.
struct CompareNetPin {
  std::string refdes;
  std::string pinName;
  CompareNetPin* link = nullptr;
  bool removed = false;

  bool IsUnmatched() const { return link == nullptr || link->removed; }
};

class CompareNet {
 public:
  enum : std::uint32_t {
    kHandled = 0x1,         // no further records for it
    kExcluded = 0x2,        // left out of the addition step
    kAttributesDiffer = 0x4,
    kNameDiffers = 0x8,
  };

  CompareNet() = default;
  explicit CompareNet(std::string netName) : name(std::move(netName)) {}
  CompareNet(const CompareNet&) = delete;
  CompareNet& operator=(const CompareNet&) = delete;

  // Every pin as "refdes.pin" joined with ","; none when the net has no pin.
  std::optional<std::string> PinText() const;
  // The value of the attribute of key (compared without regard to case), or
  // null when the net has none.
  const std::string* FindAttribute(const std::string& key) const;
  // Whether the net has a pin of that component and pin name (compared
  // without regard to case, as netlists are read in either).
  bool HoldsPin(const std::string& refdes, const std::string& pinName) const;
  // The pins that count as unmatched.
  int CountUnmatchedPins() const;

  bool IsHandled() const { return (flags & kHandled) != 0; }
  // The name the comparison decided on, else the net's own.
  const std::string& TargetName() const { return assignedName ? *assignedName : name; }

  std::string name;
  CompareNet* counterpart = nullptr;
  std::uint32_t flags = 0;
  std::vector<std::pair<std::string, std::string>> attributes;  // (key, value)
  std::vector<CompareNetPin> pins;
  std::optional<std::string> assignedName;
};

// Whether a net name was made up automatically ("NN_" or "NET_" in front).
bool IsGeneratedNetName(const std::string& name);

// The comparison nets of one side, in the order they were loaded, with a
// position for walking them. The list owns its nets.
class CompareNetList {
 public:
  CompareNetList() = default;
  ~CompareNetList();
  CompareNetList(const CompareNetList&) = delete;
  CompareNetList& operator=(const CompareNetList&) = delete;

  // Takes net over; the net is placed last.
  void Append(CompareNet* net);
  int Count() const { return static_cast<int>(m_nets.size()); }
  CompareNet* At(int index) const;
  // The position: the first net, then the one after the position; null past
  // the end.
  CompareNet* First();
  CompareNet* Next();

  // Nets with generated names that differ from their counterpart's take the
  // name decided on when it is generated too, else a new one from the
  // generator (when there is a counter and it is not 0), which a rename
  // record then carries.
  void TakeGeneratedNames(int* counter, CompareNameGenerator generator);
  // Each step below answers 0, or 1 at once when an argument is missing or
  // as soon as the list could not take a record.
  // "*netrename" (name decided on, pins, name) for each net of a live
  // counterpart whose name differs.
  int WriteNetRenames(EcoRecordList* eco);
  // The attribute records of each net of a counterpart whose attributes
  // differ: added and changed values, then keys only the counterpart has.
  int WriteAttributeChanges(EcoRecordList* eco, CompareNetList* other);
  // "*delpinfromnet" for the unmatched pins of other's nets without a
  // counterpart and of the live counterparts of this list's nets; a net
  // keeps one pin: removing a net whole is the comparison's own work.
  int WritePinRemovals(EcoRecordList* eco, CompareNetList* other);
  // "*addnet", "*addattrtonet" and "*addpintonet" for the nets that are new
  // to the other side and the pins a live counterpart lacks.
  int WriteNetAdditions(EcoRecordList* eco, CompareNetList* other, int* counter, CompareNameGenerator generator);
  // Destroys every net of the list.
  void DestroyAll();

 private:
  std::vector<CompareNet*> m_nets;
  std::size_t m_position = 0;
};
