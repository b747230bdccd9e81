// Packaging and reference designator assignment over the netlist parts of
// the layout netlist pass.
#include "schematic/design/packaging.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "common/settings.h"
#include "platform/kernel/strings.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/design/target_record.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/sheets/page.h"
#include "schematic/library/name_counters.h"

// Numbers parts and fits them into shared packages. PackageAndAssign takes records from the
// netlist pass and sorts them by prefix through CGroupList into CRefPrefixGroup objects, whose
// TryAdd settles the records that already have number and gate. Once all records are grouped, each
// group works off its pending and then its unassigned records, using up free-gate slots before it
// allocates new numbers. State travels in the records' added pairs: "pattern" and "refnum" cache
// the parse, "pkgref" and "gate" hold the results. WriteAssignments hands these to the root
// design, unless a blocking code was met.
CIntSetting g_refStart("refStart", 1, nullptr, 1);
CIntSetting g_refPageStartInc("refPageStartInc", 0, nullptr, 1);
CIntSetting g_refSchStartInc("refSchStartInc", 0, nullptr, 1);

namespace {

CDiagReporter* g_reporter = nullptr;

// The choice is made at each report, so a reporter set with SetPackagingReporter takes effect at
// once and null brings the schematic reporter back.
CDiagReporter* Reporter() { return g_reporter ? g_reporter : &SchDiagReporter(); }

// The number map starts with 1024 numbers and doubles; numbers past the
// largest map (16M) are kept one by one, so that a designator number read
// from a file cannot make the map huge.
constexpr std::size_t kFirstMapWords = 1024 / 32;
constexpr unsigned long kMaxMapNumbers = 1ul << 24;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Zero stands for "no number yet" as well as for text without leading digits; designator numbers
// themselves count from 1.
unsigned long NumberOf(const std::string& text) { return text.empty() ? 0 : std::strtoul(text.c_str(), nullptr, 10); }

// A missing pair and an empty one look the same to the caller. The static string keeps the
// returned reference valid when the pair is missing.
const std::string& PairOrEmpty(const CNetlistPart& record, const char* name) {
  static const std::string empty;
  const std::string* value = record.FindAddedAttribute(name);
  return value ? *value : empty;
}

// The records the packager numbers: parts, not blocks, and not made by
// logic synthesis.
bool TakesPart(const CNetlistPart& record) {
  return (record.flags & CNetlistPart::kPrimitive) && !(record.flags & CNetlistPart::kLogicPart);
}

// A free-gate slot: a copy of record without its pins.
std::unique_ptr<CNetlistPart> CopyRecord(const CNetlistPart& record) {
  auto copy = std::make_unique<CNetlistPart>();
  copy->CopyFrom(record);
  return copy;
}

const char* PackageName(const CPackageDef* package) { return package ? package->GetName() : "none"; }

}  // namespace

CDiagReporter* SetPackagingReporter(CDiagReporter* reporter) {
  CDiagReporter* previous = g_reporter;
  g_reporter = reporter;
  return previous;
}

// ---- reports ----

void CPackagingReporter::Report(int code, const CNetlistPart& record, int warning) {
  ++m_count;
  Reporter()->ReportId(static_cast<UINT>(code), 0, record.PackagingValue(CNetlistPart::REFDES).c_str(),
                       record.identifier.c_str(), record.page, record.x, record.y, record.x, record.y, m_client,
                       warning, nullptr);
}

void CPackagingReporter::ReportText(int code, const char* text, const CNetlistPart& record, int warning) {
  ++m_count;
  Reporter()->Report(static_cast<UINT>(code), text, record.identifier.c_str(), record.page, record.x, record.y,
                     record.x, record.y, m_client, warning, nullptr);
}

// ---- free gates ----

int FitsFreeGate(CNetlistPart* slot, CNetlistPart* record, int how, CPackagingReporter* reporter) {
  auto value = [](const CNetlistPart* part, int field) -> const std::string& { return part->PackagingValue(field); };
  using F = CNetlistPart::PackagingField;
  if (!SameText(value(record, F::COMPONENT), value(slot, F::COMPONENT)) ||
      !SameText(value(record, F::PKGTYPE), value(slot, F::PKGTYPE)) ||
      !SameText(value(record, F::GATETYPE), value(slot, F::GATETYPE)))
    return 1;
  // Parts share a package only when their shared pins (supplies) are on
  // the same nets.
  for (const CNameValue& pair : slot->addedAttributes) {
    if (strncasecmp(pair.name.c_str(), "shared", 6) != 0) continue;
    const std::string* other = record->FindAddedAttribute(pair.name.c_str());
    if (!other || *other != pair.value) return 1;
  }
  // The slot's gate and reference are read from its added pairs, because AddFreeGates stores them
  // there; the record's own are read from its packaging values.
  const std::string& slotGate = PairOrEmpty(*slot, "gate");
  const std::string& slotPackage = PairOrEmpty(*slot, "pkgref");
  switch (how) {
    case kFitExact:
      // Nothing is written to the record here: it already names this gate of this package.
      if (!SameText(value(record, F::GATE), slotGate) || !SameText(value(record, F::PKGREF), slotPackage)) return 1;
      break;
    case kAdoptGate:
      if (!SameText(value(record, F::PKGREF), slotPackage)) return 1;
      record->SetAddedAttribute("gate", slotGate.c_str());
      break;
    case kAdoptPackage:
      if (!SameText(value(record, F::GATE), slotGate)) return 1;
      record->SetAddedAttribute("pkgref", slotPackage.c_str());
      break;
    default:
      record->SetAddedAttribute("pkgref", slotPackage.c_str());
      record->SetAddedAttribute("gate", slotGate.c_str());
      break;
  }
  // Differing definitions only cause a warning. The record still takes the slot, and any adopted
  // pairs stay set.
  if (slot->package != record->package && reporter) {
    char format[256];
    char text[1024];
    LoadString(nullptr, PKG_DIFFERENT_PACKAGES, format, sizeof format);
    std::snprintf(text, sizeof text, format, value(record, F::REFDES).c_str(), value(slot, F::REFDES).c_str(),
                  value(slot, F::COMPONENT).c_str(), PackageName(record->package), PackageName(slot->package));
    reporter->ReportText(PKG_DIFFERENT_PACKAGES, text, *record, 1);
  }
  return 0;
}

int AddFreeGates(CNetlistPart* record, CNetlistPartList* freeGates, CPackagingReporter* reporter) {
  CPackageDef* package = record->package;
  if (!package) return 0;
  const std::string& ownGate = record->PackagingValue(CNetlistPart::GATE);
  // A gate the part came with wins over one assigned during this run. AssignFirstGate sets the
  // pair before it calls here, so a freshly assigned gate is found too.
  const std::string gate = !ownGate.empty() ? ownGate : PairOrEmpty(*record, "gate");
  if (gate.empty()) return 0;
  const std::string& ownReference = record->PackagingValue(CNetlistPart::PKGREF);
  const std::string reference = !ownReference.empty() ? ownReference : PairOrEmpty(*record, "pkgref");
  const std::string gateType = record->PackagingValue(CNetlistPart::GATETYPE);
  StringList types;
  package->GetGateTypeNames(&types);
  // With several gate types and none named on the record, it cannot be told which type its gate
  // belongs to, so no slots are made.
  if (types.size() > 1 && gateType.empty()) {
    if (reporter) reporter->Report(PKG_NO_GATETYPE, *record, 0);
    return PKG_NO_GATETYPE;
  }
  for (const std::string& type : types) {
    StringList gates;
    if (package->GetGates(type.c_str(), &gates) != 0) {
      if (reporter) reporter->Report(PKG_BAD_GATETYPE, *record, 0);
      continue;
    }
    for (const std::string& other : gates) {
      // The record's own gate is occupied and gets no slot. Finding that gate name under a type
      // other than the record's GATETYPE is an error.
      if (SameText(other, gate)) {
        if (!gateType.empty() && !SameText(type, gateType)) {
          if (reporter) reporter->Report(PKG_BAD_GATETYPE, *record, 0);
          return PKG_BAD_GATETYPE;
        }
        continue;
      }
      std::unique_ptr<CNetlistPart> slot = CopyRecord(*record);
      slot->SetAddedAttribute("gate", other.c_str());
      // The slot gets the type its gate belongs to, not the record's, since FitsFreeGate compares
      // GATETYPE. A package with two gate types thus offers slots of both.
      slot->SetPackagingValue(CNetlistPart::GATETYPE, type.c_str());
      // A "pkgref" pair already on the copy, such as one from AllocateNumber, is kept; otherwise
      // the slot takes the reference the part came with.
      if (!slot->FindAddedAttribute("pkgref")) slot->addedAttributes.emplace_back("pkgref", reference.c_str());
      freeGates->push_back(std::move(slot));
    }
  }
  return 0;
}

// ---- designator groups ----

CRefPrefixGroup::CRefPrefixGroup(int mode, CNetlistPart* record, CPackagingReporter* reporter) {
  unsigned long number = 0;
  if (ParseDesignator(mode, record, &m_prefix, &number, reporter) == PKG_NO_NUMBER)
    m_hasMap = false;
  else
    m_used.assign(kFirstMapWords, 0);
}

int CRefPrefixGroup::ParseDesignator(int mode, CNetlistPart* record, std::string* prefix, unsigned long* number,
                                     CPackagingReporter* reporter) {
  const std::string* cachedPattern = record->FindAddedAttribute("pattern");
  const std::string* cachedNumber = record->FindAddedAttribute("refnum");
  // A record is parsed several times on its way into a group. From the second time on the cached
  // pairs answer, so a bad designator is reported once.
  if (cachedPattern && cachedNumber) {
    *prefix = *cachedPattern;
    *number = NumberOf(*cachedNumber);
    // An empty cached pattern means the first parse found no prefix. The answer is then 2430
    // rather than 2420, so callers have to look at the prefix as well.
    if (cachedPattern->empty()) return PKG_NO_NUMBER;
    return *cachedNumber == "0" ? PKG_NO_NUMBER : 0;
  }

  std::string found;
  std::string numberText;
  int result = 0;
  if (mode >= 0 && mode <= 2) {
    // The template with the digits around its '?' taken out: alpha part,
    // '?', suffix.
    std::string pattern = record->PackagingValue(CNetlistPart::SYMREF);
    const std::size_t mark = pattern.find('?');
    const bool hasMark = mark != std::string::npos;
    std::size_t alphaLength = 0;
    std::size_t suffixLength = 0;
    if (hasMark) {
      std::size_t begin = mark;
      while (begin > 0 && IsDigit(pattern[begin - 1])) --begin;
      std::size_t end = mark + 1;
      while (end < pattern.size() && IsDigit(pattern[end])) ++end;
      // For example "U1?2A" has its mark at 2, begin 1 and end 4, and becomes "U?A" with
      // alphaLength 1 and suffixLength 1.
      pattern = pattern.substr(0, begin) + "?" + pattern.substr(end);
      alphaLength = begin;
      suffixLength = pattern.size() - begin - 1;
    }
    const std::string& reference = record->PackagingValue(CNetlistPart::PKGREF);
    bool splitDigits = false;  // the prefix came from the designator or a template without '?'
    bool noTemplate = false;
    // Mode 2 goes by the template even when the part has a reference, so its old number is dropped
    // and a new one gets allocated.
    if (mode == 0 || (mode == 1 && !reference.empty())) {
      bool matched = false;
      if (!reference.empty() && hasMark) {
        std::size_t lead = 0;
        while (lead < reference.size() && !IsDigit(reference[lead])) ++lead;
        std::size_t digitsEnd = lead;
        while (digitsEnd < reference.size() && IsDigit(reference[digitsEnd])) ++digitsEnd;
        const std::string rest = reference.substr(digitsEnd);
        // The reference must have the template's shape, ignoring case. "U12A" against "U?A" gives
        // lead 1, digitsEnd 3 and rest "A", so the prefix becomes "U?A" and the number 12.
        if (lead == alphaLength && strncasecmp(reference.c_str(), pattern.c_str(), alphaLength) == 0 &&
            rest.size() == suffixLength && SameText(rest, pattern.substr(alphaLength + 1))) {
          found = pattern;
          numberText = reference.substr(lead, digitsEnd - lead);
          matched = true;
        }
      }
      if (!matched) {
        // A reference that does not fit the template is still respected: "X7" on a "U?" symbol is
        // split below into prefix "X" and number 7.
        if (!reference.empty()) {
          found = reference;
          splitDigits = true;
        } else if (!pattern.empty()) {
          found = pattern;
          splitDigits = !hasMark;
        } else {
          noTemplate = true;
        }
      }
    } else if (!pattern.empty()) {
      found = pattern;
      splitDigits = !hasMark;
    } else {
      noTemplate = true;
    }
    if (noTemplate) {
      if (reporter) reporter->Report(PKG_NO_TEMPLATE, *record, 0);
      result = PKG_BAD_DESIGNATOR;
    } else if (splitDigits) {
      std::size_t digits = found.size();
      while (digits > 0 && IsDigit(found[digits - 1])) --digits;
      // A designator of digits alone, such as "123", leaves nothing to group by. The prefix is
      // emptied, which marks the record as failed.
      if (digits == 0) {
        if (reporter) reporter->Report(PKG_NO_ALPHA_BASE, *record, 0);
        result = PKG_BAD_DESIGNATOR;
        found.clear();
      } else if (digits == found.size()) {
        // The text "0" is kept apart from an empty one: "0" says the designator goes without a
        // number, empty says a number is still to be allocated.
        numberText = "0";
        result = PKG_NO_NUMBER;
      } else {
        numberText = found.substr(digits);
        found.resize(digits);
      }
    }
  }
  // The pairs are stored after a failure too, since their presence is what stops a second parse
  // and a second report.
  record->SetAddedAttribute("pattern", found.c_str());
  record->SetAddedAttribute("refnum", numberText.c_str());
  *prefix = found;
  *number = NumberOf(numberText);
  return result;
}

int CRefPrefixGroup::TryAdd(int mode, CNetlistPart* record, CPackagingReporter* reporter) {
  std::string prefix;
  unsigned long number = 0;
  const int code = ParseDesignator(mode, record, &prefix, &number, reporter);
  bool unnumbered = false;
  if (code == PKG_NO_NUMBER && !m_prefix.empty()) {
    // Unnumbered designators need a group without a number map. If "X1" made the group "X", a
    // plain "X" is refused here and gets a second group of the same prefix.
    if (m_hasMap || !SameText(prefix, m_prefix)) return 1;
    unnumbered = true;
    if (!m_placed.empty() || !m_pending.empty()) m_duplicate = 1;
  } else if (code != 0 && code != PKG_NO_NUMBER) {
    // A failed record joins the group of failures, which is never numbered.
    if (!m_prefix.empty()) return 1;
    m_unassigned.push_back(record);
    return 0;
  }
  if (!SameText(prefix, m_prefix)) return 1;

  // A part without a package counts as a single gate, so its gate needs no choosing.
  const int gates = record->package ? record->package->gateCount : 1;
  const bool gateKnown = gates < 2 || !record->PackagingValue(CNetlistPart::GATE).empty();
  if (number != 0 || unnumbered) {
    if (!gateKnown) {
      // Records with a number go to the front, ahead of those that still need one. AssignPending
      // thereby marks the fixed numbers before it allocates new ones.
      m_pending.push_front(record);
      return 0;
    }
    // This must be asked before MarkNumberUsed below, or the first holder of a number would count
    // as its own duplicate.
    const bool used = unnumbered ? m_duplicate != 0 : IsNumberUsed(number) != 0;
    bool reported = false;
    if (!used && gates >= 2) AddFreeGates(record, &m_freeGates, reporter);
    // The first holder of U1 with gate A offers the other gates as slots. A U1 with gate B then
    // takes slot B; a second U1 with gate B finds no slot left and is a duplicate.
    if (used && gates >= 2 && !TakeSlot(record, kFitExact, reporter)) {
      reporter->Report(PKG_DUPLICATE_GATE, *record, 0);
      reported = true;
    }
    if (used && gates < 2) {
      reporter->Report(PKG_DUPLICATE_REFDES, *record, 0);
      reported = true;
    }
    // A reported duplicate stays on no list: its values are not rewritten.
    if (!reported) m_placed.push_back(record);
    MarkNumberUsed(number);
    return 0;
  }
  // Pending records here know their gate and lack a number; unassigned ones lack both.
  if (gateKnown)
    m_pending.push_back(record);
  else
    m_unassigned.push_back(record);
  return 0;
}

bool CRefPrefixGroup::Cover(unsigned long number) {
  if (number > kMaxMapNumbers) return false;
  // The map only grows, by doubling: number 1500 does not fit the first 32 words (1024 numbers),
  // so it becomes 64 words (2048), with the new bits clear.
  std::size_t words = m_used.empty() ? kFirstMapWords : m_used.size();
  while (words * 32 < number) words *= 2;
  if (words > m_used.size()) m_used.resize(words, 0);
  return true;
}

int CRefPrefixGroup::IsNumberUsed(unsigned long number) {
  if (number == 0 || !m_hasMap) return 0;
  if (!Cover(number)) return m_usedAbove.count(number) ? 1 : 0;
  // Number 33, for example, is bit 0 of word 1.
  return (m_used[(number - 1) / 32] >> ((number - 1) % 32)) & 1u;
}

void CRefPrefixGroup::MarkNumberUsed(unsigned long number) {
  if (number == 0 || !m_hasMap) return;
  if (!Cover(number)) {
    m_usedAbove.insert(number);
    return;
  }
  m_used[(number - 1) / 32] |= 1u << ((number - 1) % 32);
}

int CRefPrefixGroup::AllocateNumber(CNetlistPart* record, unsigned long* number) {
  if (!m_hasMap) return 0;
  const long long level = record->path.GetLevelCount();
  // With refStart 1, refPageStartInc 100 and level 0, a record on page 3 starts at 1 + 0 + 2 * 100
  // = 201. Negative settings could lead below 1, hence the lower bound.
  long long start = static_cast<long long>(g_refStart.m_value) + level * g_refSchStartInc.m_value +
                    static_cast<long long>(record->page - 1) * g_refPageStartInc.m_value;
  if (start < 1) start = 1;
  unsigned long n = static_cast<unsigned long>(start);
  for (;;) {
    // Past the largest map the search goes on in the set of single numbers, where the first one
    // missing is free.
    if (!Cover(n)) {
      while (m_usedAbove.count(n)) ++n;
      break;
    }
    const std::size_t word = (n - 1) / 32;
    // A full word is skipped whole: with word 0 full, n becomes 33. The loop then starts over,
    // because the new n may need a larger map.
    if (m_used[word] == 0xFFFFFFFFu) {
      n = static_cast<unsigned long>((word + 1) * 32 + 1);
      continue;
    }
    if (!((m_used[word] >> ((n - 1) % 32)) & 1u)) break;
    ++n;
  }
  MarkNumberUsed(n);
  *number = n;
  const std::string reference = FillDesignatorTemplate(m_prefix.c_str(), static_cast<long long>(n), true);
  record->SetAddedAttribute("pkgref", reference.c_str());
  return 0;
}

int CRefPrefixGroup::AssignFirstGate(CNetlistPart* record, SlotList* freeGates, CPackagingReporter* reporter) {
  CPackageDef* package = record->package;
  if (!package) return 0;
  const std::string& gateType = record->PackagingValue(CNetlistPart::GATETYPE);
  StringList types;
  // AddFreeGates would refuse this case as well, but the gate has to be picked first, and that
  // needs the type.
  if (package->GetGateTypeNames(&types) >= 2 && gateType.empty()) return PKG_NO_GATETYPE;
  StringList gates;
  if (int code = package->GetGates(gateType.c_str(), &gates)) return code;
  record->SetAddedAttribute("GATE", gates.front().c_str());
  AddFreeGates(record, freeGates, reporter);
  return 0;
}

bool CRefPrefixGroup::TakeSlot(CNetlistPart* record, int how, CPackagingReporter* reporter) {
  for (auto slot = m_freeGates.begin(); slot != m_freeGates.end(); ++slot) {
    // The first fitting slot wins. FitsFreeGate has copied the adopted pairs into the record by
    // then, so the slot can be destroyed, which also keeps its gate from being given out twice.
    if (FitsFreeGate(slot->get(), record, how, reporter) == 0) {
      m_freeGates.erase(slot);
      return true;
    }
  }
  return false;
}

int CRefPrefixGroup::AssignPending(CPackagingReporter* reporter) {
  int result = 0;
  unsigned long value = 1;
  bool noNumberSeen = false;
  for (CNetlistPart* record : m_pending) {
    const std::string& refnum = PairOrEmpty(*record, "refnum");
    if (!refnum.empty()) value = NumberOf(refnum);
    const unsigned long n = NumberOf(refnum);
    // A refnum of "0" marks a designator without a number. An empty refnum leaves value as it was,
    // so it does not count as one.
    if (value == 0) {
      noNumberSeen = true;
      if (!m_placed.empty()) {
        reporter->Report(PKG_DUPLICATE_REFDES, *record, 0);
        continue;
      }
    }
    const bool used = n != 0 && IsNumberUsed(n);
    if (used) {
      // The number is known and its package already has a holder, so the record takes whichever
      // fitting gate of that package is still free.
      if (!TakeSlot(record, kAdoptGate, reporter)) {
        reporter->Report(PKG_DUPLICATE_GATE, *record, 0);
        result = PKG_DUPLICATE_GATE;
      }
    } else if (n != 0 || noNumberSeen) {
      // The record is the first holder of its number: it gets the first gate and opens the
      // package's other gates to the records after it.
      if (int code = AssignFirstGate(record, &m_freeGates, reporter)) {
        reporter->Report(code, *record, 0);
        result = code;
      } else if (!noNumberSeen) {
        MarkNumberUsed(n);
      }
    } else if (!TakeSlot(record, kAdoptPackage, reporter)) {
      unsigned long number = 0;
      AllocateNumber(record, &number);
      AddFreeGates(record, &m_freeGates, reporter);
    }
  }
  return result;
}

int CRefPrefixGroup::AssignUnassigned(CPackagingReporter* reporter) {
  int result = 0;
  // Take five alike parts of a package with gates A to D, no numbers used and refStart 1. The
  // first gets number 1 and gate A, the next three take slots B, C and D, and the fifth starts
  // number 2.
  for (CNetlistPart* record : m_unassigned) {
    if (TakeSlot(record, kAdoptBoth, reporter)) continue;
    unsigned long number = 0;
    // The number comes before the gate, because the slots AssignFirstGate makes are copies that
    // carry the record's "pkgref" pair.
    AllocateNumber(record, &number);
    if (int code = AssignFirstGate(record, &m_freeGates, reporter)) {
      reporter->Report(code, *record, 0);
      // The walk goes on after an error so that later records are still handled and reported.
      result = code;
    }
  }
  return result;
}

// ---- the command ----

namespace {

// The groups in list order (most recently made first) with an index by
// prefix: a group takes only records of its own prefix, so a record is
// offered to the groups of its prefix alone, in the same order.
class CGroupList {
 public:
  void Add(int mode, CNetlistPart* record, CPackagingReporter* reporter) {
    std::string prefix;
    unsigned long number = 0;
    CRefPrefixGroup::ParseDesignator(mode, record, &prefix, &number, reporter);
    std::vector<CRefPrefixGroup*>& same = m_byPrefix[Key(prefix)];
    for (auto it = same.rbegin(); it != same.rend(); ++it)
      if ((*it)->TryAdd(mode, record, reporter) == 0) return;
    // The new group reads its prefix from the pairs cached above; the TryAdd that follows puts the
    // record on one of its lists.
    m_groups.push_back(std::make_unique<CRefPrefixGroup>(mode, record, reporter));
    CRefPrefixGroup* group = m_groups.back().get();
    same.push_back(group);
    group->TryAdd(mode, record, reporter);
  }
  // Most recently made first.
  template <typename F>
  void ForEach(F&& f) {
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it) f(it->get());
  }

 private:
  static std::string Key(const std::string& prefix) {
    std::string key = prefix;
    // Upper case makes the key agree with SameText, so "u" and "U" lead to the same groups.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
  }
  std::vector<std::unique_ptr<CRefPrefixGroup>> m_groups;  // in order of making
  std::unordered_map<std::string, std::vector<CRefPrefixGroup*>> m_byPrefix;
};

// The new values of every record become occurrence records of the root.
void WriteAssignments(CSchematic* root, const CNetlistPartList& records) {
  std::vector<CSchematic::TargetValue> values;
  for (const auto& record : records) {
    if (!TakesPart(*record)) continue;
    const std::string key = record->CrossReferenceKey();
    const std::string* reference = record->FindAddedAttribute("pkgref");
    if (reference && !reference->empty()) values.push_back({key, kAttrPkgRef, "", *reference});
    const std::string* gate = record->FindAddedAttribute("gate");
    // A gate is passed on only for a record with a package definition.
    if (record->package && gate && !gate->empty()) values.push_back({key, kAttrGate, "", *gate});
    for (const CNameValue& pair : record->addedAttributes)
      if (strncasecmp(pair.name.c_str(), "pin(", 4) == 0 || strcasecmp(pair.name.c_str(), "pkgtype") == 0)
        values.push_back({key, -1, pair.name, pair.value});
  }
  root->SetTargets(values);
}

}  // namespace

int CSchematic::PackageAndAssign(int mode, const CLayoutFormatEntry* layoutFormat) {
  if (!layoutFormat) return 0;
  const CLayoutFormatEntry format = *layoutFormat;

  // Pending edits of the loaded pages become the design's first.
  const int pages = GetPageCount();
  for (int i = 1; i <= pages; ++i) {
    CSchPage* page = nullptr;
    if (FindLoadedPage(i, &page) == 0 && page) page->HandOverTargetRecords();
  }

  // The list owns the records while the groups keep plain pointers to them, so it is declared
  // first and destroyed after the groups.
  CNetlistPartList records;
  PackagingPass pass = GetPackagingPass();
  const int passResult = pass ? pass(this, format, &records, mode) : PKG_NETLIST_ABORTED;
  // A pass that ended with warnings is carried on with, and its code becomes the command's result.
  if (passResult != 0 && passResult != PKG_ERC_WARNING) return passResult;

  CSchematic* root = Top();
  CPackagingReporter reporter(root->diagRecord);
  CGroupList groups;
  // Grouping is finished before anything is assigned, so that numbers of placed parts are marked
  // before the first new one is allocated.
  for (const auto& record : records)
    if (TakesPart(*record)) groups.Add(mode, record.get(), &reporter);

  int blocking = 0;
  groups.ForEach([&](CRefPrefixGroup* group) {
    // The group without a prefix holds the records whose designator could not be parsed; they keep
    // their values.
    if (group->GetPrefix().empty()) return;
    const int pending = group->AssignPending(&reporter);
    const int unassigned = group->AssignUnassigned(&reporter);
    // The first blocking code is kept, yet the remaining groups are still walked, so one run
    // reports their errors too.
    if (!blocking) blocking = pending ? pending : unassigned;
  });
  // Leaving here keeps the design's occurrence values as they were: assignments so far exist only
  // in the records, which go away with this call.
  if (blocking) return blocking;
  WriteAssignments(root, records);
  return passResult;
}
