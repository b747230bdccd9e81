// The nets of one netlist run. Every member pin of every netlist part starts
// on a net of its own; the builder joins nets along wires, buses, labels and
// ports. A net collects the names it was given (primary names from ports,
// global connections and generated names; label names from wire and bus
// labels), chooses one node name for the output once, and writes its alias
// lines and the resistor line of a floating pin. A net merged into another
// stays in the list, flagged dead, until the list is purged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "schematic/netlist/netlist_messages.h"
#include "schematic/objects/hierarchy_path.h"

class CAliasTable;
class CManagedFile;
class CNameSet;
class CNetlistNet;
class CNetlistPart;
class CNetlistPin;

// The link of one member pin to its net. The net owns it; the pin points
// at it.
class CNetlistConnection {
 public:
  CNetlistConnection(CNetlistNet* owner, CNetlistPin* member) : net(owner), pin(member) {}

  // The net takes key and value as its order key when it has none, or when
  // key is 0 or more and smaller than its own.
  void NoteOrder(long key, long value);
  // NoteOrder, then the other connection's net (or net) is merged into this
  // connection's net.
  void JoinConnection(CNetlistConnection* other, long key, long value);
  void JoinNet(CNetlistNet* other, long key, long value);
  // "$D_HI" or "$D_LO" for a tied net, else the node name ("???" when none).
  std::string NetName() const;
  // The node name ("???" when none) when the net has any name; else the
  // generated "<path>$N_<key>-<value>" form.
  std::string FallbackName() const;
  // The connection's attributes, made on first use.
  CNameValueList* Attributes();
  // Appends each of attributes that the connection does not already hold
  // with the same name and value.
  void CopyAttributes(const CNameValueList& attributes);

  CNetlistNet* net;
  CNetlistPin* pin;
  std::unique_ptr<CNameValueList> attributes;
};

// One (reference, pin, part) entry the layout writers keep on a net.
struct CNetlistPartPinEntry {
  std::string reference;
  std::string pin;
  CNetlistPart* part = nullptr;
};

// The names the node naming hands out and meets: user names seen,
// automatic names handed out, names already reported as conflicts.
struct CNodeNameSets {
  CNameSet* user = nullptr;
  CNameSet* automatic = nullptr;
  CNameSet* reported = nullptr;
};

class CNetlistNet {
 public:
  enum Flag : std::uint32_t {
    kSimulatedPin = 0x1,  // a pin of a simulated (primitive, non-programmable) part
    kOwnName = 0x2,       // a port named the net
    kTiedHigh = 0x4,      // joined to $D_HI
    kTiedLow = 0x8,       // joined to $D_LO
    kLogicPin = 0x10,     // a pin of a programmable-logic part
    kMerged = 0x40,       // merged into another net: dead
    kFloatingPin = 0x80,  // a floating pin was noted
    kFpgaPin = 0x100,     // a pin of an FPGA part
    kSkipped = 0x200,     // skipped by every walk (a position marker)
    kAbsorbed = 0x400,    // took in another net
    kLinesDone = 0x800,   // its board signal's line models are written
  };
  // Pin-kind counters of programmable-logic pins.
  enum PinKind { kOtherKind = 0, kInputKind = 1, kOutputKind = 2, kBidirectionalKind = 3 };

  // A name with ':' is ignored (1); "$D_HI" and "$D_LO" set their flag
  // instead of being stored; a name already among the primary names gives
  // 0. Otherwise it is stored and 1 answered: a name without '.' goes to the
  // front unless the first name starts with '$', any other to the end.
  int AddName(const char* name);
  // The same rules among the label names; a name already among the primary
  // or label names gives 0.
  int AddLabelName(const char* name);
  bool HasName(const char* name) const;
  bool HasLabelName(const char* name) const;
  bool HasAnyName() const { return !primaryNames.empty() || !labelNames.empty(); }
  // A connection for the member pin, appended to the pin links.
  CNetlistConnection* AddPin(CNetlistPin* member);
  // Frees the connection when it is one of the net's pin links.
  void DropConnection(CNetlistConnection* connection);
  // Takes in other's names, entries and pin links (which then point here),
  // its tie and floating marks and its order key when smaller; other is left
  // dead and empty. Nothing when other is this net.
  void Absorb(CNetlistNet* other);
  // Chooses the node name once (later calls answer the stored one):
  // candidate for a net without names, "0" for the ground net, the own name
  // of a port, the least separated name of an FPGA net, else the first
  // primary (then label) name without ':'. *usedCandidate tells whether the
  // candidate became the name.
  const std::string& ChooseNodeName(const char* candidate, bool* usedCandidate);
  // The net carries signals out of the device it lies in.
  bool LeavesDevice() const;
  bool IsLive() const { return (flags & (kMerged | kSkipped)) == 0; }
  // Appends an entry unless one with the same reference and pin exists.
  void AddPartPinEntry(const char* reference, const char* pin, CNetlistPart* part);
  // The driver situation of a programmable-logic net (0 to 6).
  int DriverCode() const;
  // The net's attributes, made on first use.
  CNameValueList* Attributes();
  // The value of the net's attribute of that name (any case); null.
  const char* FindAttribute(const char* name) const;
  // Appends the attribute name = value.
  void AddAttribute(const char* name, const char* value);
  // The net's attributes from those of its connections (pin_checks.cpp):
  // the first value of a name stays, a different later one is warned of
  // (2455). 0 or 2453. The writers that write net attributes ask for it,
  // after the nets are named, so that the warning names the net.
  int GatherAttributes();

  // One "_    _(name=node)" line per primary and label name (except "0" and
  // names starting with "$$P") into file and table (either may be null).
  // 0 or the first write error.
  int WriteAliasLines(CManagedFile* file, CAliasTable* table, bool flatNames) const;
  // The resistor line that ties the net to ground, numbered ++*counter,
  // valued by the LargeResistor setting. 0 or the write error.
  int WriteFixupLine(CManagedFile* file, int* counter) const;
  // The layout writers' net block: headFormat with headText, the attribute
  // lines, then every part-pin entry with entryFormat (reference, pin),
  // packed into lines of at most 79 characters when entryFormat does not
  // end with a line break.
  int WriteEntries(CManagedFile* file, const char* headFormat, const char* headText, const char* entryFormat,
                   const char* attributeFormat) const;
  // For every part-pin entry: a new automatic node name with nodeFormat,
  // the entry with entryFormat (and a line break when it has none), then
  // trailer. 0, the first write error, or 2485 for a name conflict.
  int WriteEntriesWithNodes(CManagedFile* file, const char* nodeFormat, const char* entryFormat, const char* trailer,
                            const char* pattern, const CNodeNameSets& sets) const;

  std::string nodeName;                  // chosen once; empty until then
  std::string ownName;                   // the name a port gives (flag kOwnName)
  std::vector<std::string> primaryNames;
  std::vector<std::string> labelNames;
  std::vector<std::unique_ptr<CNetlistConnection>> pinLinks;  // in the order joined
  std::vector<CNetlistPartPinEntry> partPins;
  std::int32_t orderKey = -1;            // smallest object id of a pin on the net
  std::int32_t orderValue = 0;           // the pin index that came with it
  CHierPath path;                        // where the net was made
  std::uint32_t flags = 0;
  std::uint16_t pinKinds[4] = {};        // programmable-logic pins by PinKind
  std::vector<std::string> devicePinTexts;  // "<path><refdes>:<pin>" per programmable-logic pin
  std::unique_ptr<CNameValueList> attributes;
};

// The ordered net list of a run. Walks skip dead nets and position markers.
class CNetlistNetList {
 public:
  // A new empty net at the end.
  CNetlistNet* Append();
  // A new net with kSkipped at the end; answers its position, so that a
  // caller can tell the nets added after it.
  std::size_t AppendMarkerNet();
  // The first live net from position *at on (at updated), or null.
  CNetlistNet* FirstLive(std::size_t* at) const;
  // The next live net after *at (at updated), or null.
  CNetlistNet* NextLive(std::size_t* at) const;
  int LiveCount() const;
  // Destroys and removes every dead (merged) net.
  void Purge();
  std::size_t Size() const { return nets.size(); }
  CNetlistNet* At(std::size_t i) const { return nets[i].get(); }

  std::vector<std::unique_ptr<CNetlistNet>> nets;
};

// The first live net with name among its primary names (ignoring case);
// otherwise a new net named name, appended.
CNetlistNet* FindOrAddNet(CNetlistNetList* nets, const char* name);
// The first live net whose primary or label names hold path followed by
// name (ignoring case); null when none.
CNetlistNet* FindNetByName(const CNetlistNetList* nets, const char* path, const char* name);

// The FPGA-internal form of a node text: "X_" and the text with '.' as
// '_' and its first '/' as '.'.
std::string FpgaInternalName(const std::string& text);

// The text of a node-name pattern (one integer placeholder such as
// "$N_%04ld") for number. Only one integer conversion is honoured and "%%"
// gives '%'; any other '%' stands for itself, so a pattern from the
// settings can never read arguments that are not there.
std::string FormatNodePattern(const char* pattern, long number);

// Gives every live net its node name: first the programmable-logic nets in
// the order of their device pins (logicPattern), then all nets in list order
// (pattern), counting in the run state. A name that meets a generated one is
// reported once as 2485, which is then the result; else 0.
int AssignNodeNames(CNetlistNetList* nets, const char* pattern, const char* logicPattern,
                    const CNodeNameSets& sets);
// The next generated name of pattern into buffer (size bytes), with the
// conflict report of AssignNodeNames: 0 or 2485.
int NewAutomaticName(char* buffer, int size, const char* pattern, const CNodeNameSets& sets);
