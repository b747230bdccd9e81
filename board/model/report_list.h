// What the board's items hand the board reports: the records a report
// collects before it writes its file (unrouted connections, user
// attributes), the record list they are appended to, and the counters the
// statistics report adds up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/model/attribute_list.h"
#include "common/ptrlist.h"

// One record of a report; the list frees records through this base.
class PCBReportRecord {
 public:
  virtual ~PCBReportRecord() = default;
};

// The width of an end name's column ("REFDES.PIN") in the
// unrouted-connections report; a longer name overflows it.
constexpr std::size_t kPCBUnroutedNameMax = 12;

// A connection still to be routed: the net's name and the names of its two
// ends, whole.
class PCBUnroutedRecord : public PCBReportRecord {
 public:
  std::string net;
  std::string end1;
  std::string end2;
};

// The user attributes (those without a key) of one item, as copies: for a
// component its type name as kind and its reference designator as name, for
// a net no kind and the net's name.
class PCBUserAttributeRecord : public PCBReportRecord {
 public:
  int hasKind = 0;
  std::string kind;
  std::string name;
  PCBAttributeList attributes;
};

// Where a component sits, for the component location report: its type name
// and reference designator, its origin, the centre (its footprint's centroid
// marker, else the footprint origin, placed by the component), its angle
// (degrees) and its layer's name (at most 100 characters).
class PCBLocationRecord : public PCBReportRecord {
 public:
  std::string typeName;
  std::string refdes;
  double x = 0.0;
  double y = 0.0;
  double centreX = 0.0;
  double centreY = 0.0;
  double angle = 0.0;
  std::string layer;
};

// The statistics report's totals, which every item adds itself to.
struct PCBReportCounts {
  std::int32_t nets = 0;
  std::int32_t components = 0;
  std::int32_t pins = 0;
  std::int32_t vias = 0;
  std::int32_t segments = 0;
  std::int32_t connections = 0;
};

// A cursor over a report's record list (a CPtrDList of PCBReportRecord
// pointers that the report keeps). Destroying the cursor leaves the list and
// its records alone; DeleteAll frees them.
class PCBReportList {
 public:
  explicit PCBReportList(CPtrDList* records) : m_records(records) {}
  PCBReportList(const PCBReportList&) = delete;
  PCBReportList& operator=(const PCBReportList&) = delete;

  // Appends record at the tail; the list holds it from now on. 0, or 1
  // when no memory is left (record is then deleted).
  int Append(PCBReportRecord* record);
  // The first record (the cursor moves there), the one after the cursor;
  // null past the end.
  PCBReportRecord* First();
  PCBReportRecord* Next();
  int Count() const { return m_records != nullptr ? m_records->GetCount() : 0; }
  // Frees every record, then the nodes.
  void DeleteAll();

 private:
  CPtrDList* m_records;
  CPtrDListCursor m_cursor;
};
