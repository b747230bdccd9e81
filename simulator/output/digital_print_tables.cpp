// Digital change-format print tables.
//
// The table of one group: the names written downwards above one character
// column each, then a row for time 0 and a row for every record of the
// temporary digital file after which some state of the group differs from
// the states before it; the file's last record always closes the table.
#include "simulator/output/digital_print_tables.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/output/output_points.h"
#include "simulator/output/listing_output.h"
#include "simulator/output/print_tables.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/output/title_block.h"

namespace {

constexpr int kEntryBytes = 4;
// The state of a variable that no record has named yet: DigitalStateChar
// shows it as '?'.
constexpr int kStateUnknown = 7;

const char kMsgNoMemory[] = "Out of memory process .PRINT (Dig)";

const char* SectionTitle(int kind) {
  switch (kind) {
    case kOutTran: return "TRANSIENT ANALYSIS";
    case kOutDc: return "DC TRANSFER CURVES";
    default: return "AC ANALYSIS";
  }
}

// Only a transient has digital change tables (the reader refuses the
// others); the other labels follow the analog tables for completeness.
const char* XLabel(int kind) {
  switch (kind) {
    case kOutTran: return "TIME";
    case kOutDc: return "";
    default: return "FREQ";
  }
}

// Blank columns written after a variable's own column: the reader keeps the
// column's width (1, and one more for every SP behind the variable).
int BlanksAfter(const OutputItem* item) {
  if (!(item->flags & kItemWideDigital)) return 0;
  return std::max(0, static_cast<int>(item->acPart) - 1);
}

// Entries of a complete record: every recorded digital node.
int RecordedNodes() {
  const long n = PrbioAllValuesMode() ? gDigRead.nodeCount : gOut.digitalOutputCount;
  return n > 0 ? static_cast<int>(n) : 1;
}

void WriteRow(const OutputItem* group, const OutputItem* end, double time, const std::vector<int>& states) {
  ListingWriteValue(time);
  std::string text;
  std::size_t i = 0;
  for (const OutputItem* item = group; item != end; item = item->link, ++i) {
    char c = '?';
    DigitalStateChar(states[i], &c);
    text += c;
    text.append(static_cast<std::size_t>(BlanksAfter(item)), ' ');
  }
  ToOutFile("  %s\n", text.c_str());
}

}  // namespace

void DigitalPrintTables(const OutputItem* list, int kind) {
  ListingTakeOptions();
  for (const OutputItem* group = list; group != nullptr; group = ListingGroupEnd(group)) {
    const OutputItem* end = ListingGroupEnd(group);
    int height = 0;
    for (const OutputItem* item = group; item != end; item = item->link)
      height = std::max(height, static_cast<int>(item->name ? std::strlen(item->name) : 0));
    OutTempHeader(SectionTitle(kind));
    DigitalPrintHeads(group, XLabel(kind), height);
    DigitalPrintRows(group, JobFile(kJobDigitalFile));
  }
}

void DigitalPrintHeads(const OutputItem* group, const char* label, int height) {
  const OutputItem* end = ListingGroupEnd(group);
  for (int line = 1; line <= height; ++line) {
    ToOutFile("  %-*s", gListing.numdgt + 8, line == height ? label : "");
    std::string columns;
    for (const OutputItem* item = group; item != end; item = item->link) {
      const char* name = item->name ? item->name : "";
      const int at = static_cast<int>(std::strlen(name)) - 1 - (height - line);
      columns += at >= 0 ? name[at] : ' ';
      columns.append(static_cast<std::size_t>(BlanksAfter(item)), ' ');
    }
    ToOutFile("%s\n", columns.c_str());
  }
}

void DigitalPrintRows(const OutputItem* group, std::FILE* digitalFile) {
  // 1. The body opens; the wanted node indexes; the file from its start.
  ToOutFile("\n\n");
  const OutputItem* end = ListingGroupEnd(group);
  std::vector<int> wanted;
  for (const OutputItem* item = group; item != end; item = item->link) wanted.push_back(ListingDigitalIndex(item));
  if (digitalFile == nullptr || wanted.empty()) return;
  if (std::fseek(digitalFile, 0, SEEK_END) != 0) return;
  const long fileEnd = std::ftell(digitalFile);
  if (fileEnd < 0 || std::fseek(digitalFile, 0, SEEK_SET) != 0) return;
  std::vector<unsigned char> entries;
  try {
    entries.reserve(static_cast<std::size_t>(RecordedNodes()) * kEntryBytes);
  } catch (const std::bad_alloc&) {
    SendMessageHelpID(__FILE__, __LINE__, 1311);
    SimError(SE_INTERNAL | SE_ABORT | SE_DIALOG, "%s", kMsgNoMemory);
    return;
  }
  const int count = static_cast<int>(wanted.size());
  std::vector<int> latest(wanted.size(), kStateUnknown);
  auto read = [&](double* time) {
    return ReadDigitalChange(digitalFile, fileEnd, time, count, wanted.data(), latest.data(), &entries) == 0;
  };

  // 2. The records at time 0 give the first row's states.
  std::vector<int> shown = latest;
  double time = 0.0;
  bool any = false, pending = false;
  while (read(&time)) {
    any = true;
    if (time != 0.0) {
      pending = true;  // its states are in `latest`
      break;
    }
    shown = latest;
  }
  if (!any) return;

  // 3. The first row; a file of time-0 records only ends there.
  if (!pending) {
    WriteRow(group, end, time, latest);
    return;
  }
  WriteRow(group, end, 0.0, shown);

  // 4. A row for every record that changed the group, and for the last one.
  std::vector<int> before = shown;  // the states before the pending record
  for (;;) {
    const std::vector<int> after = latest;
    const double at = time;
    const bool more = read(&time);
    if (!more || after != before) WriteRow(group, end, at, after);
    if (!more) break;
    before = after;
  }
}
