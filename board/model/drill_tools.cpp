// The drill tool table of a design.
#include "board/model/drill_tools.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/textops.h"

namespace {
// Two diameters name one tool within this much (inches).
constexpr double kSameDiameter = 0.000001;

// The first blank-separated word of a line.
std::string FirstToken(const char* line) {
  while (*line == ' ' || *line == '\t') ++line;
  // A line of only blanks leaves both pointers on the terminator, so the answer is an empty
  // string; "  *drill 3" gives "*drill".
  const char* end = line;
  while (*end != '\0' && *end != ' ' && *end != '\t') ++end;
  return std::string(line, static_cast<std::size_t>(end - line));
}
}  // namespace

// The table holds its tools through unique_ptr, so growing or sorting it does not move a tool: the
// pointer stays good until that tool is removed, purged or cleared.
PCBDrillTool* PCBDrillToolTable::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_tools[static_cast<std::size_t>(index)].get();
}

// Computed diameters rarely match bit for bit, hence the tolerance: 0.0310004 finds a tool of
// 0.031, while 0.0311 does not.
PCBDrillTool* PCBDrillToolTable::FindByDiameter(double diameter) const {
  for (const auto& tool : m_tools)
    if (std::fabs(tool->diameter - diameter) <= kSameDiameter) return tool.get();
  return nullptr;
}

// The first match in table order wins, so asking for 0 finds the first tool still waiting for a T
// code.
PCBDrillTool* PCBDrillToolTable::FindByTCode(std::int32_t tCode) const {
  for (const auto& tool : m_tools)
    if (tool->tCode == tCode) return tool.get();
  return nullptr;
}

PCBDrillTool* PCBDrillToolTable::FindBySymbol(const char* symbol) const {
  if (symbol == nullptr) return nullptr;
  for (const auto& tool : m_tools)
    if (tool->GetSymbol() != nullptr && std::strcmp(tool->GetSymbol(), symbol) == 0) return tool.get();
  return nullptr;
}

int PCBDrillToolTable::AddTool(PCBDrillTool* tool) {
  // Written as a negated comparison so that a diameter that is not a number is refused too.
  if (tool == nullptr || tool->tCode <= 0 || !(tool->diameter > 0.0)) return 1;
  for (const auto& held : m_tools) {
    // Must come before the T code test, since a tool already held would otherwise clash with
    // itself.
    if (held.get() == tool) return 0;
    if (held->tCode == tool->tCode) return 1;
  }
  MakeUniqueSymbol(tool, 0);
  Append(tool);
  return 0;
}

void PCBDrillToolTable::MakeUniqueSymbol(PCBDrillTool* tool, int plus) {
  if (tool == nullptr) return;
  // A starting name is never empty, because GetSymbol answers null for an empty symbol; name[0]
  // below relies on that.
  std::string name = tool->GetSymbol() != nullptr ? tool->GetSymbol() : plus != 0 ? "+" : "A";
  auto takenByOther = [&](const std::string& symbol) {
    // The tool itself is left out of the comparison, so one already in the table can keep its own
    // symbol.
    for (const auto& held : m_tools)
      if (held.get() != tool && held->GetSymbol() != nullptr && symbol == held->GetSymbol()) return true;
    return false;
  };
  while (takenByOther(name)) {
    if (name[0] == '+') {
      name = "A";
      continue;
    }
    // Room for the name and a few more characters, as stepping may lengthen
    // it by one.
    std::string room = name;
    // The added bytes are zeros, so the text stays terminated while it is stepped in place: "A1"
    // gets a buffer of 10 bytes.
    room.resize(name.size() + 8, '\0');
    if (IncrementName(room.data(), static_cast<int>(room.size())) != 0) {
      // A name ending in neither a letter nor a digit cannot be stepped:
      // it gets a number to step, or the table would be searched forever.
      name += "1";
      // The lengthened name goes back through the test, as it may be taken as well: "A-" becomes
      // "A-1" and is stepped from there if another tool has that.
      continue;
    }
    // Going through c_str() cuts the unused zero padding off; assigning room itself would keep it
    // and the name would never compare equal to a held symbol.
    name = room.c_str();
  }
  tool->SetSymbol(name.c_str());
}

void PCBDrillToolTable::Append(PCBDrillTool* tool) {
  // Keeping null out here lets the loops over the table use each tool without a test.
  if (tool != nullptr) m_tools.emplace_back(tool);
}

int PCBDrillToolTable::Remove(PCBDrillTool* tool) {
  for (auto it = m_tools.begin(); it != m_tools.end(); ++it)
    if (it->get() == tool) {
      // Erasing the unique_ptr deletes the tool and invalidates the iterator, so the loop has to
      // end here.
      m_tools.erase(it);
      return 1;
    }
  return 0;
}

PCBDrillTool* PCBDrillToolTable::CountHole(double diameter, int plated, int firstLayer, int lastLayer) {
  PCBDrillTool* tool = FindByDiameter(diameter);
  if (tool == nullptr) {
    tool = new PCBDrillTool(diameter);
    // The new tool has T code 0, so AssignMissingTCodes has to run before a Purge if the tool is
    // to stay.
    Append(tool);
  }
  tool->CountHole(plated, firstLayer, lastLayer);
  AddDrillPairCount(&m_pairs, firstLayer, lastLayer, plated);
  return tool;
}

void PCBDrillToolTable::Purge() {
  // Pointers to the dropped tools that callers still hold end here.
  std::erase_if(m_tools, [](const std::unique_ptr<PCBDrillTool>& tool) {
    return tool->tCode <= 0 || !(tool->diameter > 0.0);
  });
  for (const auto& tool : m_tools) tool->ResetCounts();
  m_pairs.clear();
}

int PCBDrillToolTable::AssignMissingTCodes() {
  int assigned = 0;
  // Never moves back, since codes below it are known to be taken. With table codes 2, 0, 0 the
  // second tool gets 1; the third then finds 1 and 2 in use and gets 3.
  std::int32_t next = 1;
  for (const auto& tool : m_tools) {
    if (tool->tCode > 0) continue;
    while (FindByTCode(next) != nullptr) ++next;
    tool->tCode = next;
    ++assigned;
  }
  return assigned;
}

void PCBDrillToolTable::Sort(PCBDrillToolOrder order, int descending) {
  auto key = [order](const PCBDrillTool& a, const PCBDrillTool& b) {
    // -1, 0 or 1 as a stands before, with or after b, ascending.
    auto compare = [](auto x, auto y) { return x < y ? -1 : y < x ? 1 : 0; };
    // Stays 0 when sorting by diameter, so the diameter comparison below decides alone; in the
    // other orders it only breaks ties.
    int first = 0;
    if (order == PCB_DRILL_BY_TCODE)
      first = compare(a.tCode, b.tCode);
    else if (order == PCB_DRILL_BY_HITS)
      first = compare(a.hitCount, b.hitCount);
    return first != 0 ? first : compare(a.diameter, b.diameter);
  };
  std::stable_sort(m_tools.begin(), m_tools.end(),
                   [&](const std::unique_ptr<PCBDrillTool>& a, const std::unique_ptr<PCBDrillTool>& b) {
                     const int c = key(*a, *b);
                     // Both directions are strict comparisons, as stable_sort requires, so tools
                     // that compare equal keep their table order even when descending. The
                     // tie-break on diameter turns around too.
                     return descending != 0 ? c > 0 : c < 0;
                   });
}

void PCBDrillToolTable::CopyFrom(const PCBDrillToolTable& other) {
  // Tools already here stay in front of the copies, while the pair counts below are replaced; call
  // Clear first to get an exact copy.
  for (const auto& tool : other.m_tools) m_tools.push_back(tool->Clone());
  m_pairs = other.m_pairs;
}

void PCBDrillToolTable::Clear() {
  m_tools.clear();
  m_pairs.clear();
}

int PCBDrillToolTable::Import(const char* path) {
  CManagedFile file(CPathName(path != nullptr ? path : ""), "rt");
  if (file.m_stream == nullptr) return FILE_ERR_CANNOT_OPEN;
  char line[kImportLineSize] = "";
  while (file.ReadLineCut(line, sizeof line) != nullptr) {
    const std::string token = FirstToken(line);
    if (token.empty()) break;
    if (strcasecmp(token.c_str(), "*drill") != 0) continue;
    // Owned locally until the table accepts it, so a bad record or a refusal deletes it.
    auto tool = std::make_unique<PCBDrillTool>();
    if (tool->ParseRecord(line) != 0) break;
    // On success the table owns the same pointer, so release must follow or the tool would be
    // deleted twice.
    if (AddTool(tool.get()) == 0) tool.release();
  }
  file.Close();
  return 0;
}
