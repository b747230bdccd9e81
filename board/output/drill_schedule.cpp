// The hole drill schedule's sections and rows.
#include "board/output/drill_schedule.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/model/comment_line.h"
#include "board/model/drill_tools.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"

namespace {

// The schedule's lines (drill_output.kres).
enum : unsigned {
  kHeads = 26442,
  kRules = 26443,
  kRow = 26444,
  kTotals = 26445,
  // Used as a printf format with two string arguments, the names of the pair's first and last
  // layer.
  kLayerPair = 26446,
};
// Bounds the texts asked of the string table and the buffer of one filled field, so a field is cut
// at 255 characters.
constexpr int kLineRoom = 256;

// A row template with its arguments in place: "%<n>!<spec>!" becomes
// argument n printed as a string with spec ("4.4s": clipped and padded to
// 4, "-12.12s" left-aligned in 12); any other character stays.
std::string FillRow(const std::string& pattern, const std::vector<std::string>& arguments) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // The search for both marks starts behind position i, so for "%2!-12.12s!" at i = 0 the first
    // mark is found at 2 and the closing one at 10.
    const std::size_t bang = pattern.find('!', i + 1);
    const std::size_t close = bang != std::string::npos ? pattern.find('!', bang + 1) : std::string::npos;
    // A placeholder needs at least one digit, and nothing but digits, between the percent sign and
    // the first mark. Anything else is copied literally one character at a time, so a lone percent
    // sign survives.
    if (pattern[i] != '%' || close == std::string::npos || i + 1 >= bang ||
        pattern.find_first_not_of("0123456789", i + 1) != bang) {
      out += pattern[i];
      continue;
    }
    // With "%2!-12.12s!" this gives n = 2 and the spec "%-12.12s".
    const std::size_t n = std::stoul(pattern.substr(i + 1, bang - i - 1));
    const std::string spec = "%" + pattern.substr(bang + 1, close - bang - 1);
    // Arguments are numbered from 1. A number out of range prints as an empty string that the spec
    // still pads, which keeps the columns aligned.
    const std::string argument = n >= 1 && n <= arguments.size() ? arguments[n - 1] : "";
    char field[kLineRoom];
    // The argument is passed as a C string, so a spec in the template must be a string conversion,
    // also for columns that show numbers.
    std::snprintf(field, sizeof field, spec.c_str(), argument.c_str());
    out += field;
    // The loop's increment then steps past the closing mark.
    i = close;
  }
  return out;
}

// A count as the row shows it: empty when 0 or less.
std::string Count(int value) { return value > 0 ? std::to_string(value) : std::string(); }

struct SectionCounts {
  int plated = 0;
  int notPlated = 0;
};

// Writes a section line by line; its methods return 0 or the write's code, so that callers can
// stop at the first failure.
class ScheduleWriter {
 public:
  explicit ScheduleWriter(const PCBScheduleLines& out) : m_out(out) {}

  int Line(const char* text) { return WriteCommentLine(m_out.file, text, m_out.indent, m_out.prefix, m_out.suffix); }
  // An empty comment line: the prefix and suffix only.
  int Empty() { return WriteCommentLine(m_out.file, nullptr, m_out.indent, m_out.prefix, m_out.suffix); }
  int Text(unsigned id) { return Line(StringTableText(id, kLineRoom).c_str()); }

  // The section of tools: of pair (null: all layers).
  int Section(const PCBDrillToolTable& tools, const PCBDrillPairCount* pair) {
    if (int rc = Text(kHeads)) return rc;
    if (int rc = Text(kRules)) return rc;
    if (int rc = Empty()) return rc;
    const std::string row = StringTableText(kRow, kLineRoom);
    SectionCounts sums;
    for (int i = 0; i < tools.GetCount(); ++i) {
      const PCBDrillTool* tool = tools.GetAt(i);
      SectionCounts counts;
      if (pair == nullptr) {
        // The plated holes are part of hitCount: 10 hits with 3 plated show as 3 plated, 7 not
        // plated, total 10.
        counts = {tool->platedCount, tool->hitCount - tool->platedCount};
      } else {
        const PCBDrillPairCount* own = nullptr;
        for (const PCBDrillPairCount& p : tool->GetPairCounts())
          if (p.firstLayer == pair->firstLayer && p.lastLayer == pair->lastLayer) own = &p;
        // A tool without an entry for this pair gets no row and adds nothing to the totals.
        if (own == nullptr) continue;
        counts = {own->plated, own->hits - own->plated};
      }
      const int total = counts.plated + counts.notPlated;
      // Tools that drill nothing are left out before the sums, so the totals cover exactly the
      // rows written.
      if (total <= 0) continue;
      sums.plated += counts.plated;
      sums.notPlated += counts.notPlated;
      // The position in this list is the number the row template uses, 1 for the T code up to 8
      // for the total. Reordering it means changing the template text as well. A tool without a
      // positive code leaves its first column blank.
      const std::vector<std::string> arguments = {tool->tCode > 0 ? "T" + std::to_string(tool->tCode) : "",
                                                  LengthText(nullptr, tool->diameter),
                                                  tool->GetSymbol() != nullptr ? tool->GetSymbol() : "",
                                                  Count(tool->feed),
                                                  Count(tool->speed),
                                                  Count(counts.plated),
                                                  Count(counts.notPlated),
                                                  Count(total)};
      if (int rc = Line(FillRow(row, arguments).c_str())) return rc;
    }
    if (int rc = Empty()) return rc;
    // Five blanks keep the sums at numbers 6 to 8, the same as in a tool row.
    const std::vector<std::string> totals = {"", "", "", "", "", Count(sums.plated), Count(sums.notPlated),
                                             Count(sums.plated + sums.notPlated)};
    if (int rc = Line(FillRow(StringTableText(kTotals, kLineRoom), totals).c_str())) return rc;
    return Empty();
  }

 private:
  PCBScheduleLines m_out;
};

// The layer of the table whose number (order) is order, null when none.
const PCBLayer* LayerNumbered(const PCBLayerTable* layers, int order) {
  for (int i = 0; i < layers->GetCount(); ++i)
    if (layers->GetAt(i) != nullptr && layers->GetAt(i)->GetOrder() == order) return layers->GetAt(i);
  return nullptr;
}

}  // namespace

int WriteDrillSchedule(PCBDrillToolTable* tools, const PCBScheduleLines& out, const PCBLayerTable* layers) {
  if (tools == nullptr || out.file == nullptr) return 1;
  // This reorders the caller's own table. Section walks it by index, so the order set here is the
  // row order of the sections below.
  tools->Sort(PCB_DRILL_BY_TCODE, 0);
  ScheduleWriter writer(out);
  if (layers != nullptr && tools->HasSeveralLayerPairs()) {
    for (const PCBDrillPairCount& pair : tools->Pairs()) {
      const PCBLayer* first = LayerNumbered(layers, pair.firstLayer);
      const PCBLayer* last = LayerNumbered(layers, pair.lastLayer);
      if (first == nullptr || last == nullptr) return 0;
      const std::string format = StringTableText(kLayerPair, kLineRoom);
      // Sized from the format and both names, plus the terminator. The names replace their
      // two-character conversions, so the heading fits however long they are.
      std::vector<char> heading(format.size() + std::strlen(first->GetName()) + std::strlen(last->GetName()) + 1);
      std::snprintf(heading.data(), heading.size(), format.c_str(), first->GetName(), last->GetName());
      if (int rc = writer.Line(heading.data())) return rc;
      if (int rc = writer.Empty()) return rc;
      if (int rc = writer.Section(*tools, &pair)) return rc;
      if (int rc = writer.Empty()) return rc;
    }
    if (int rc = writer.Text(PCB_DRILL_TEXT_ALL_LAYERS)) return rc;
    if (int rc = writer.Empty()) return rc;
  }
  if (int rc = writer.Section(*tools, nullptr)) return rc;
  return writer.Empty();
}

int WriteDrillTable(const PCBDrillToolTable& tools, const PCBScheduleLines& out, const PCBDrillPairCount* pair) {
  if (out.file == nullptr) return 1;
  ScheduleWriter writer(out);
  return writer.Section(tools, pair);
}
