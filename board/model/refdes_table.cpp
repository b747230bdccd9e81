/*
 * Numbers reference designators over a copy of the design's component list taken at construction.
 * Split cuts a name into prefix and number, and both ways of numbering build on it. NextSequential
 * counts up in m_entries, which lasts between calls, so successive calls for one prefix give R1,
 * R2, R3. Propose and NextFree scan the components afresh and leave the entries alone, so asking
 * does not use up a number.
 */
#include "board/model/refdes_table.h"

#include <strings.h>

#include <cctype>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "board/model/component.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_query.h"

namespace {

// The longest designator the table reads of a component.
constexpr std::size_t kMostRefdes = 100;

// Prefix and number into a name of buffer's size: 1, or 0 when they do
// not fit.
int WriteName(const RefdesTable::Entry& entry, char* buffer, int size) {
  const std::string made = entry.prefix + std::to_string(entry.number);
  // Equality is refused too because the terminating null needs a byte: "R12" takes a size of at
  // least 4.
  if (made.size() >= static_cast<std::size_t>(size)) return 0;
  std::memcpy(buffer, made.c_str(), made.size() + 1);
  return 1;
}

// The number after number: 1 when none was used.
std::int32_t Following(std::int32_t number) { return number < 0 ? 1 : number + 1; }

}  // namespace

RefdesTable::RefdesTable(PCBDesign& design) {
  // The gathered copy: the components up to the current edit level, in
  // design order.
  PCBItemQuery gathered;
  design.GatherItems(&gathered);
  design.CopyGatheredComponents(&gathered, &m_components);
}

RefdesTable::Entry RefdesTable::Split(const char* name) {
  Entry entry;
  if (name == nullptr) return entry;
  const char* digit = name;
  while (*digit != '\0' && std::isdigit(static_cast<unsigned char>(*digit)) == 0) ++digit;
  // Text after the first run of digits is dropped: "U12A" gives prefix "U" and number 12, while
  // "R" keeps the number -1.
  entry.prefix.assign(name, static_cast<std::size_t>(digit - name));
  if (*digit != '\0') {
    // The digits' value as far as they go, held to the number's range.
    const long value = std::strtol(digit, nullptr, 10);
    // strtol stops at LONG_MAX, which may exceed 32 bits, so an overlong run of digits ends at
    // INT32_MAX instead of wrapping.
    entry.number = value > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(value);
  }
  return entry;
}

// The reference points into m_entries and holds only until the next entry is added. The spelling
// entered first stays: if "r" came first, a request for "R" is also numbered as "r1".
RefdesTable::Entry& RefdesTable::EntryOf(const std::string& prefix) {
  for (Entry& entry : m_entries)
    if (strcasecmp(entry.prefix.c_str(), prefix.c_str()) == 0) return entry;
  m_entries.push_back(Entry{prefix, -1});
  return m_entries.back();
}

void RefdesTable::AddNames(std::vector<Entry>* entries) const {
  if (entries == nullptr) return;
  for (PCBComponent* component : m_components) {
    const char* refdes = component->GetRefdesText();
    const std::string name(refdes != nullptr ? refdes : "", 0,
                           refdes != nullptr ? std::min(std::strlen(refdes), kMostRefdes) : 0);
    const Entry split = Split(name.c_str());
    bool found = false;
    for (Entry& entry : *entries) {
      if (strcasecmp(entry.prefix.c_str(), split.prefix.c_str()) != 0) continue;
      if (split.number > entry.number) entry.number = split.number;
      found = true;
      break;
    }
    // A designator without digits enters its prefix at -1, and a null one enters the empty prefix.
    if (!found) entries->push_back(split);
  }
}

void RefdesTable::Build() {
  if (m_built) return;
  m_built = true;
  AddNames(&m_entries);
}

void RefdesTable::ResetNumbers() {
  // Building first marks the table as built, so a later Build cannot bring the used numbers back.
  Build();
  for (Entry& entry : m_entries) entry.number = -1;
}

int RefdesTable::NextSequential(const char* name, char* buffer, int size) {
  if (name == nullptr || buffer == nullptr || size <= 0) return 0;
  if (!m_sequenceStarted) {
    m_sequenceStarted = true;
    ResetNumbers();
  }
  Entry& entry = EntryOf(Split(name).prefix);
  entry.number = Following(entry.number);
  return WriteName(entry, buffer, size);
}

int RefdesTable::Propose(const char* wanted, std::string* proposal) const {
  proposal->clear();
  if (wanted == nullptr) return 0;
  // Starting from wanted's own number keeps the proposal above it as well as above the numbers in
  // use. Gaps are not filled: with R2 and R7 present, "R2" leads to "R8".
  Entry own = Split(wanted);
  bool taken = false;
  for (PCBComponent* component : m_components) {
    const char* refdes = component->GetRefdesText();
    if (refdes == nullptr) continue;
    const Entry split = Split(refdes);
    if (strcasecmp(split.prefix.c_str(), own.prefix.c_str()) == 0 && split.number > own.number)
      own.number = split.number;
    if (strcasecmp(refdes, wanted) == 0) taken = true;
  }
  // wanted is split again because the loop may have raised own.number. With R7 present, a free "R"
  // still counts as numberless and gets "R8" with answer 2.
  const bool numberless = Split(wanted).number < 0;
  if (!taken && !numberless) return 0;
  *proposal = own.prefix + std::to_string(Following(own.number));
  return taken ? 1 : 2;
}

int RefdesTable::NextFree(const char* wanted, char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return 0;
  std::string proposal;
  const int answer = Propose(wanted, &proposal);
  if (answer == 0 || proposal.size() >= static_cast<std::size_t>(size)) return 0;
  std::memcpy(buffer, proposal.c_str(), proposal.size() + 1);
  return answer;
}
