// The layout netlist as the comparison sees it: the components, nets and
// pins of one ".nlf" (written by the schematic editor) or ".bnl" (extracted
// from the board) file, read into records that the comparison then matches
// with the records of a second netlist (board_eco_list.h).
//
// This is not the reader that builds the board's own components and nets
// from a netlist (netlist_loading.cpp): it keeps only what comparing needs,
// the reference designators, types, footprints, the "value" and "tolerance"
// attributes, the nets and their pins. A file whose first line begins with
// "*PADS" is translated into a temporary native netlist first and the
// translation is read.
//
// All text comparisons of the ordering ignore case. Lists stay sorted as
// records are inserted; records that compare equal keep the order in which
// they were read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CManagedFile;
class PCBEcoList;
class NetlistComponent;
class NetlistNet;

// Result codes of reading (besides 0, 1 and the managed file's codes).
inline constexpr int kNetlistShortRecord = 50;       // no text
inline constexpr int kNetlistOutOfMemory = 51;       // "Out of memory"
inline constexpr int kNetlistCannotOpenTemp = 805;   // "Cannot open file: "
inline constexpr int kNetlistCannotOpen = 1063;      // "Unable to open layout netlist file: "
inline constexpr int kNetlistNoNetKeyword = 1064;    // no text
inline constexpr int kNetlistNoPinLine = 1065;       // no text
inline constexpr int kNetlistUnexpectedEnd = 1070;   // "Unexpected end of line during file readin"

// Makes the next automatic net name from the counter into name (100
// characters, at most 99 used).
using NetNameFunction = void (*)(int* counter, char* name);

// Whether a net name was made up by a program ("NN_" or "NET_" in front,
// case counts): such names mean nothing and are not carried over.
bool IsAutomaticNetName(const char* name);

// The descriptive part of a component record: type, footprint, reference
// designator and the attributes whose names stand in the table of special
// names (all attributes when the table is empty). The bill of materials
// reads its components through the same record reader.
class ComponentDescription {
 public:
  struct Attribute {
    std::string name;
    std::string value;
    std::uint32_t flags = 0;  // kSpecial: passed over when the other attributes are compared
  };
  static constexpr std::uint32_t kSpecial = 0x1;

  // The names are not copied: the table outlives the description.
  ComponentDescription(const char* const* specialNames, int count);

  void SetType(const char* type);
  void SetFootprint(const char* footprint);
  void SetRefdes(const char* refdes);
  void Set(const char* type, const char* footprint, const char* refdes);
  // Appends a copy of name and value with flag bits 0 and 1 clear.
  void AddAttribute(const char* name, const char* value);

  const std::string& GetType() const { return m_type; }
  const std::string& GetFootprint() const { return m_footprint; }
  const std::string& GetRefdes() const { return m_refdes; }
  const std::vector<Attribute>& GetAttributes() const { return m_attributes; }
  // The first attribute of that name (case ignored), or null.
  const Attribute* FindAttribute(const char* name) const;
  bool IsSpecialName(const char* name) const;

  // Reads the record whose "*component" line is in line (a buffer of size
  // characters), reading its further lines from file through the netlist's
  // line reader: answers the first line that is not the record's (in line),
  // or null at the end of the file or on a read error; *result is 0, 50
  // for a short "*component" line or an "@attribute" line without a name,
  // or the file's code.
  char* Read(CManagedFile* file, char* line, int size, int* result);

 private:
  const char* const* m_specialNames;
  int m_specialCount;
  std::string m_type;
  std::string m_footprint;
  std::string m_refdes;
  std::vector<Attribute> m_attributes;
};

class NetlistPin {
 public:
  NetlistPin(std::string refdes, std::string pinName);

  // The texts as written in the file.
  const std::string& GetFileRefdes() const { return m_refdes; }
  const std::string& GetFilePinName() const { return m_pinName; }
  // The texts the comparison goes by: the replacement where one is set.
  const std::string& GetRefdes() const { return m_newRefdes ? *m_newRefdes : m_refdes; }
  const std::string& GetPinName() const { return m_newPinName ? *m_newPinName : m_pinName; }
  void SetReplacementRefdes(const char* refdes);  // null takes it back
  void SetReplacementPinName(const char* pinName);
  bool HasReplacementRefdes() const { return m_newRefdes.has_value(); }

  // The component of that reference designator in the pin's netlist, or
  // null (none there, or not linked yet).
  NetlistComponent* component = nullptr;

  // The pin order, also pin equality: <0, 0, >0.
  int Compare(const NetlistPin& other) const;

 private:
  std::string m_refdes;
  std::string m_pinName;
  std::optional<std::string> m_newRefdes;
  std::optional<std::string> m_newPinName;
};

class NetlistNet {
 public:
  enum : std::uint32_t {
    kHandled = 0x1,           // already turned into change orders
    kIdentical = 0x2,         // matched by identical pins
    kAttributesDiffer = 0x4,  // attributes differ from the partner's
    kRenamed = 0x8,           // the names differ: a rename is due
  };

  explicit NetlistNet(std::string name = {});
  NetlistNet(const NetlistNet&) = delete;
  NetlistNet& operator=(const NetlistNet&) = delete;

  // Reads the record whose "*net" line is in line, as the component
  // record's reader does: *result 0, 1064, 1065, 1070, 51 or the file's
  // code.
  char* Read(CManagedFile* file, char* line, int size, int* result);

  // Inserts pin (taken over) into the sorted pin list; a pin equal to one
  // there is destroyed instead: true when it was kept.
  bool InsertPin(std::unique_ptr<NetlistPin> pin);
  // Sorts the pins again (stable), after the pins learnt their components.
  void SortPins();

  int PinCount() const { return static_cast<int>(pins.size()); }
  // Comparison by pins: more pins first, then the pins pairwise.
  int ComparePins(const NetlistNet& other) const;
  // The net order: by pins, then the names, then the attribute lists.
  int Compare(const NetlistNet& other) const;
  bool HasIdenticalPins(const NetlistNet& other) const { return ComparePins(other) == 0; }
  bool AttributesDiffer(const NetlistNet& other) const;
  // The pins with a component of this net that an equal pin of other
  // matches one to one; -1 when none.
  int PinsInCommon(const NetlistNet& other) const;
  // "ref.pin" for every pin, joined with ","; empty for a net without pins.
  std::string PinListText() const;
  // The pin of this net whose component is the partner of pin's component
  // and whose pin name equals pin's; null when none.
  NetlistPin* FindCorrespondingPin(const NetlistPin& pin) const;
  // Whether an equal pin stands in the net.
  bool HoldsPin(const NetlistPin& pin) const;
  const std::string* FindAttribute(const std::string& name) const;

  // The whole reset before a comparison: previous name, flags, partner and
  // score, the pins' replacement texts.
  void ResetMatch();

  std::string name;
  std::uint32_t flags = 0;
  NetlistNet* partner = nullptr;
  std::int32_t score = 0;
  std::vector<std::pair<std::string, std::string>> attributes;  // (name, value)
  std::vector<std::unique_ptr<NetlistPin>> pins;                // sorted, no duplicates
  std::optional<std::string> previousName;
};

class NetlistComponent {
 public:
  enum : std::uint32_t {
    kSameFootprint = 0x1,
    kSameValue = 0x2,
    kSameTolerance = 0x4,
    kSameOtherAttributes = 0x20,
    kHandled = 0x40,  // already turned into a change order
  };

  NetlistComponent();
  virtual ~NetlistComponent();
  NetlistComponent(const NetlistComponent&) = delete;
  NetlistComponent& operator=(const NetlistComponent&) = delete;

  // The component order: type, reference designator, footprint, "value",
  // "tolerance", the nets in list order, the other attributes.
  virtual int Compare(const NetlistComponent& other) const;

  const std::string& GetType() const { return description.GetType(); }
  const std::string& GetRefdes() const { return description.GetRefdes(); }
  // The footprint the comparison goes by: the partner's where set.
  const std::string& GetFootprint() const { return partnerFootprint ? *partnerFootprint : description.GetFootprint(); }
  // The value of a special attribute, or null.
  const std::string* GetAttribute(const char* name) const;

  int CompareFootprint(const NetlistComponent& other) const;
  int CompareRefdes(const NetlistComponent& other) const;
  // For one special name: 0 when neither has it, 1 when only this one, -1
  // when only other, else the values compared.
  int CompareAttribute(const NetlistComponent& other, const char* name) const;
  int CompareValue(const NetlistComponent& other) const { return CompareAttribute(other, "value"); }
  int CompareTolerance(const NetlistComponent& other) const { return CompareAttribute(other, "tolerance"); }
  // The attributes other than "value" and "tolerance": 0 when every one of
  // this component stands in other with the same value and the counts are
  // equal; else which sorts later.
  int CompareOtherAttributes(const NetlistComponent& other) const;
  // The net lists entry by entry, by pins.
  int CompareNets(const NetlistComponent& other) const;

  void SetPartner(NetlistComponent* other) { partner = other; }
  void SetPartnerFootprint(const char* footprint);  // null frees it
  void SetPartnerRefdes(const char* refdes);        // null frees it
  // Every pin of the component's nets whose current reference designator
  // is this component's gets refdes as replacement; TakeBackReplacements
  // removes them again.
  void ReplacePinRefdes(const char* refdes);
  void TakeBackReplacements();

  int NetCount() const { return static_cast<int>(nets.size()); }
  // The pin counts of all entries of the net list, summed.
  int PinTotal() const;
  // Frees the partner footprint and reference designator, clears flags 0
  // to 5.
  void ResetMatch();

  std::uint32_t flags = 0;
  std::int32_t score = 0;
  NetlistComponent* partner = nullptr;
  std::optional<std::string> partnerFootprint;
  std::optional<std::string> partnerRefdes;
  // One entry per pin on a net (a net the component has two pins on stands
  // twice); not owned.
  std::vector<NetlistNet*> nets;
  ComponentDescription description;
};

// A sorted list that owns its records; insertion keeps equal records in
// the order they came.
template <class Record>
class NetlistSortedList {
 public:
  // Inserts record before the first one that sorts after it.
  void Insert(std::unique_ptr<Record> record);
  // Sorts again (stable), after the records' keys changed.
  void Resort();
  void Clear() { m_records.clear(); }
  int Count() const { return static_cast<int>(m_records.size()); }
  Record* At(int index) const { return m_records[static_cast<std::size_t>(index)].get(); }
  auto begin() const { return m_records.begin(); }
  auto end() const { return m_records.end(); }

 private:
  std::vector<std::unique_ptr<Record>> m_records;
};

class NetlistComponentList : public NetlistSortedList<NetlistComponent> {};

// The nets of one netlist with the net steps of the change-order
// generation. This list holds the new netlist's nets; old is the old
// netlist's. Each step answers 0 or the first non-zero result of adding a
// record.
class NetlistNetList : public NetlistSortedList<NetlistNet> {
 public:
  // "*delpinfromnet" for the pins of old nets without partner and for the
  // pins a matched old net has and its new partner lacks; a net keeps its
  // last pin.
  int DeletePins(PCBEcoList* eco, NetlistNetList* old);
  // A renamed net with an automatic name gets a fresh one when its old
  // name was a user's, or takes back its old automatic name.
  void AssignAutoNames(int* counter, NetNameFunction makeName);
  // "*netrename" for every renamed net whose partner is not handled.
  int RenameNets(PCBEcoList* eco);
  // "*addnet" with its attributes and pins for nets without a usable
  // partner, "*addpintonet" for the pins a partner lacks.
  int AddNetsAndPins(PCBEcoList* eco, NetlistNetList* old, int* counter, NetNameFunction makeName);
  // The attribute records of the nets whose attributes differ from their
  // partner's.
  int ChangeNetAttributes(PCBEcoList* eco, NetlistNetList* old);
  // ResetMatch on every net.
  void ResetMatches();
};

class LayoutNetlist {
 public:
  LayoutNetlist();
  ~LayoutNetlist();
  LayoutNetlist(const LayoutNetlist&) = delete;
  LayoutNetlist& operator=(const LayoutNetlist&) = delete;

  // Reads the whole file at path (a PADS netlist translated first); the
  // names of its "*localLib" records join libraries (each once). 0, or the
  // code of what failed; codes above 1 other than 50, 1064 and 1065 have a
  // text the caller shows. Records read before a failure stay; those of an
  // earlier load go first.
  int Load(const char* path, std::vector<std::string>* libraries);
  // Reads the header only (a PADS netlist is not translated: its netlist
  // stamp is the file's modification time). Its caller takes the stamps.
  int ReadTimestamps(const char* path);
  // Destroys every component and net.
  void Clear();

  const std::string& GetFileName() const { return m_fileName; }
  std::int32_t GetNetlistTimestamp() const { return m_netlistStamp; }
  std::int32_t GetBackAnnotationTimestamp() const { return m_backAnnotationStamp; }

  NetlistComponentList components;
  NetlistNetList nets;

 private:
  // The next line into the buffer, or null (*code the file's code).
  char* NextLine(int* code);
  int Open(const char* path, bool translate);
  int ReadHeader();
  // path: the netlist read, beside which relative library paths are found.
  int ReadRecords(const char* path, std::vector<std::string>* libraries);
  void Link();
  void CloseFile();

  std::string m_fileName;
  std::unique_ptr<CManagedFile> m_file;
  std::string m_tempPath;  // the translation of a PADS netlist while it is read
  char m_line[1024] = {};
  std::int32_t m_netlistStamp = 0;
  std::int32_t m_backAnnotationStamp = 0;
};

template <class Record>
void NetlistSortedList<Record>::Insert(std::unique_ptr<Record> record) {
  auto at = std::upper_bound(m_records.begin(), m_records.end(), record,
                             [](const std::unique_ptr<Record>& a, const std::unique_ptr<Record>& b) {
                               return a->Compare(*b) < 0;
                             });
  m_records.insert(at, std::move(record));
}

template <class Record>
void NetlistSortedList<Record>::Resort() {
  std::stable_sort(m_records.begin(), m_records.end(),
                   [](const std::unique_ptr<Record>& a, const std::unique_ptr<Record>& b) {
                     return a->Compare(*b) < 0;
                   });
}
