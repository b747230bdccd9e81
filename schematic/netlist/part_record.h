// The part record of the layout netlist pass in packaging mode: one per part
// occurrence of the flattened design, a self-contained copy of what the
// packager reads and writes (the designator fields, the package, where the
// occurrence lies, and the name/value pairs the pass and the packager add).
//
// The pass itself belongs to the layout netlister. Until that exists the
// packaging command gets its records through SetPackagingPass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "schematic/objects/hierarchy_path.h"

class CPackageDef;
class CSchematic;

class CNetPartRecord {
 public:
  // Bits of flags.
  static constexpr std::uint8_t kPart = 0x02;       // a part, not a hierarchical block
  static constexpr std::uint8_t kLogicImpl = 0x04;  // implemented by logic synthesis (IMPL "KAVRO")

  // The seven fixed name/value fields, in their order.
  enum Field { COMPONENT, PKGREF, GATE, PKGTYPE, GATETYPE, SYMREF, REFDES, kFieldCount };
  static const char* FieldName(int field);

  CNetPartRecord() = default;
  CNetPartRecord(const CNetPartRecord& other);
  CNetPartRecord& operator=(const CNetPartRecord& other);

  // Whether the packager numbers the record: a part not made by logic
  // synthesis.
  bool TakesPart() const { return (flags & kPart) && !(flags & kLogicImpl); }

  const std::string& Get(int field) const { return fields[field]; }
  void Set(int field, const char* value) { fields[field] = value ? value : ""; }

  // The value of the first pair of that name (without regard to case); null
  // when there is none.
  const std::string* FindPair(const char* name) const;
  // The first pair of that name takes value; appended when there is none.
  void SetPair(const char* name, const char* value);
  void AddPair(const char* name, const char* value);

  // The key of the occurrence's records: the second word of the occurrence
  // text (words end at white space outside double quotes) followed by
  // "page;id:".
  std::string OccurrenceKey() const;

  // ---- packaging (defined with the packager) ----
  // Ways a record may take a free-gate slot.
  enum FitMode { kFitExact = 0, kAdoptGate = 1, kAdoptPackage = 2, kAdoptBoth = 3 };
  // Called on a free-gate slot: 0 when record takes it (getting the pairs
  // the way gives), 1 when it does not fit.
  int FitsFreeGate(CNetPartRecord* record, int how, class CPackagingReporter* reporter);
  // The other gates of the record's package become slots of freeGates: 0,
  // 2422 or 2424.
  int AddFreeGates(std::vector<std::unique_ptr<CNetPartRecord>>* freeGates, class CPackagingReporter* reporter);

  std::uint8_t flags = 0;
  std::string fields[kFieldCount];
  CPackageDef* package = nullptr;  // not owned; null when the part has none
  int page = 1;                    // page number, from 1
  std::uint32_t objectId = 0;
  int x = 0, y = 0;                // position on the page
  CHierPath path;                  // one level per block above the occurrence
  std::string occurrence;          // occurrence text, used in messages and keys
  std::vector<std::pair<std::string, std::string>> pairs;
};

using CNetPartRecordList = std::vector<std::unique_ptr<CNetPartRecord>>;

// The layout netlist format the packaging run is made for.
struct CLayoutFormatEntry {
  std::string name;
};

// The layout netlist pass in packaging mode: appends one record per part
// occurrence of design to records, in the order of the pass; answers 0,
// 2453 (the pass ended with "ERC Warning:") or an error. The layout
// netlister installs it; the packaging tool and the tests install passes
// that hand over records made beforehand. Answers the previous pass.
using PackagingPass = int (*)(CSchematic* design, const CLayoutFormatEntry& format, CNetPartRecordList* records,
                              int mode);
PackagingPass SetPackagingPass(PackagingPass pass);
PackagingPass GetPackagingPass();
