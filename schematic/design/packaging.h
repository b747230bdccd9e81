// Packaging and reference designators: every part occurrence of a design
// gets a package reference and, when it is one gate of a multi-gate
// package, a gate, so that parts of one kind share packages and every
// occurrence ends up with its own designator. The netlist parts of the
// layout netlist pass in packaging mode (run kind 0) are grouped by
// designator prefix, numbered and fitted into packages; the new values
// become occurrence records of the root design.
//
// CSchematic::PackageAndAssign runs the command (declared with the design).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "schematic/netlist/netlist_part.h"

class CDiagReporter;
class CIntSetting;
class CMessageViewerClient;
class CSchematic;

// First number of a new designator (refStart), and what each page after the
// first (refPageStartInc) and each block level above the occurrence
// (refSchStartInc) add to it.
extern CIntSetting g_refStart;
extern CIntSetting g_refPageStartInc;
extern CIntSetting g_refSchStartInc;

// Codes of the packager (texts in packaging.kres).
enum PackagingCode : int {
  PKG_DUPLICATE_GATE = 2415,     // "Duplicate gate: "
  PKG_DUPLICATE_REFDES = 2416,   // "Duplicate reference designator:  "
  PKG_NO_ALPHA_BASE = 2417,      // "Bad reference designator - no alpha base: "
  PKG_NO_TEMPLATE = 2419,        // "No REF or REFDES attribute on the symbol definition: "
  PKG_BAD_DESIGNATOR = 2420,     // parsing failed (reported as 2417 or 2419)
  PKG_NO_GATETYPE = 2422,        // "No GATETYPE attribute found. "
  PKG_BAD_GATETYPE = 2424,       // "Improper GATETYPE. "
  PKG_NO_NUMBER = 2430,          // the designator has no number
  PKG_NETLIST_ABORTED = 2431,    // the netlist pass was aborted (or none is installed)
  PKG_ERC_WARNING = 2453,        // the netlist pass ended with warnings
  PKG_DIFFERENT_PACKAGES = 2523, // "Part '%s' and '%s' are both '%s's but use different package definions (%s and %s)"
};

// Where the packager's diagnostics go: the program's reporter (replaceable
// for tests) with the root design's message-viewer client, each report
// naming the record's designator, occurrence text, page and position.
class CPackagingReporter {
 public:
  explicit CPackagingReporter(CMessageViewerClient* client) : m_client(client) {}
  // The code's text followed by the record's REFDES.
  void Report(int code, const CNetlistPart& record, int warning);
  // A text of the caller's making under code.
  void ReportText(int code, const char* text, const CNetlistPart& record, int warning);
  int GetCount() const { return m_count; }

 private:
  CMessageViewerClient* m_client;
  int m_count = 0;
};

// The reporter of the packager (none given: the schematic reporter). Answers
// the previous one.
CDiagReporter* SetPackagingReporter(CDiagReporter* reporter);

// Ways a record may take a free-gate slot.
enum FreeGateFit : int { kFitExact = 0, kAdoptGate = 1, kAdoptPackage = 2, kAdoptBoth = 3 };
// Whether record takes the free-gate slot: 0 when it does (getting the
// pairs the way gives), 1 when it does not fit.
int FitsFreeGate(CNetlistPart* slot, CNetlistPart* record, int how, CPackagingReporter* reporter);
// The other gates of the record's package become slots of freeGates: 0,
// 2422 or 2424.
int AddFreeGates(CNetlistPart* record, CNetlistPartList* freeGates, CPackagingReporter* reporter);

// One designator prefix and the records numbered under it.
class CRefPrefixGroup {
 public:
  using RecordQueue = std::deque<CNetlistPart*>;
  using SlotList = CNetlistPartList;

  // The group of the record's prefix (parsed here); a record whose
  // designator has no number makes a group without a number map.
  CRefPrefixGroup(int mode, CNetlistPart* record, CPackagingReporter* reporter);

  // 0 when the group takes the record (onto one of its lists, or onto none
  // when it was reported as a duplicate), 1 when it belongs elsewhere.
  int TryAdd(int mode, CNetlistPart* record, CPackagingReporter* reporter);
  // The record's prefix and number (cached in its "pattern" and "refnum"
  // pairs): 0, 2430 for a designator without number, or 2420 after a
  // reported failure (the prefix is then empty).
  static int ParseDesignator(int mode, CNetlistPart* record, std::string* prefix, unsigned long* number,
                             CPackagingReporter* reporter);
  // Numbers count from 1; 0 is never used or marked.
  int IsNumberUsed(unsigned long number);
  void MarkNumberUsed(unsigned long number);
  // The walks over the pending and unassigned records: the last blocking
  // code met, or 0.
  int AssignPending(CPackagingReporter* reporter);
  int AssignUnassigned(CPackagingReporter* reporter);
  // The first free number from the record's start number, marked used and
  // given to the record as its "pkgref" pair (nothing without a number map).
  int AllocateNumber(CNetlistPart* record, unsigned long* number);
  // The first gate of the record's gate type, then the other gates as free
  // slots: 0, 2422, or the package's code when its gates cannot be listed.
  int AssignFirstGate(CNetlistPart* record, SlotList* freeGates, CPackagingReporter* reporter);

  const std::string& GetPrefix() const { return m_prefix; }
  bool HasNumberMap() const { return m_hasMap; }
  const RecordQueue& Placed() const { return m_placed; }
  const RecordQueue& Pending() const { return m_pending; }
  const RecordQueue& Unassigned() const { return m_unassigned; }
  const SlotList& FreeGates() const { return m_freeGates; }

 private:
  // Takes the first free-gate slot the record fits the given way out of
  // the list: false when none fits.
  bool TakeSlot(CNetlistPart* record, int how, CPackagingReporter* reporter);
  // Makes the bit map cover number (doubling it); false for a number past
  // the largest map, which is kept in m_usedAbove instead.
  bool Cover(unsigned long number);

  std::vector<std::uint32_t> m_used;    // bit n-1 for number n
  std::set<unsigned long> m_usedAbove;  // used numbers past the largest map
  bool m_hasMap = true;
  std::string m_prefix;
  RecordQueue m_placed;
  RecordQueue m_pending;
  RecordQueue m_unassigned;
  SlotList m_freeGates;
  int m_duplicate = 0;
};
