// Digital element node table.
//
// Nodes come in the order of the digital node symbol table (bucket by
// bucket, each chain in order), so the table follows the table's own order
// rather than the node numbers. Each pin entry is "device:pin"; entries
// take 15-character columns, the node name the first column of each line.

#include "simulator/output/digital_node_table.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/digital/primitives.h"
#include "simulator/reader/digital_interfaces.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"

namespace {

constexpr int kColumnWidth = 15;
constexpr int kNameWidth = 16;

void Blanks(int n) {
  if (n <= 0) return;
  const std::string b(static_cast<std::size_t>(n), ' ');
  ToOutFile("%s", b.c_str());
}

// The layout state of one node's lines.
struct Line {
  int columns;        // columns per line, the node name's included
  int used = 1;       // the node name occupies the first column
  int pad = 0;        // blanks that complete the previous entry's columns
  bool ended = false; // a line end was written and no entry followed yet
};

void WriteEntry(Line& line, const std::string& entry) {
  const int n = static_cast<int>(entry.size());
  const int width = n < kColumnWidth ? 1 : n / kColumnWidth + 1;
  if (width > 1 && !line.ended && line.used > 1 && line.used + width > line.columns) {
    ToOutFile("\n");
    line.ended = true;
    line.used = 1;
    line.pad = 0;
  }
  if (line.ended) {
    Blanks(kColumnWidth);
    line.ended = false;
  } else {
    Blanks(line.pad);
  }
  ToOutFile("%s", entry.c_str());
  line.pad = width * kColumnWidth - n;
  line.used += width;
  if (line.used >= line.columns) {
    ToOutFile("\n");
    line.ended = true;
    line.used = 1;
    line.pad = 0;
  }
}

}  // namespace

int DigNodeTable() {
  SymTab* table = gSymtab.digital;
  if (!table || table->count < 1 || gDigRead.nodeCount < 1 || !table->buckets) return 0;
  OutPageTitle("DIGITAL ELEMENT NODE TABLE");
  FillLineSet(' ');
  const int columns = gOptions.width == 80 ? 5 : 10;
  for (unsigned b = 0; b < table->nBuckets; ++b) {
    for (STEntry* e = table->buckets[b]; e; e = e->next) {
      DigNode* node = DigNodeAt(e->number);
      if (!node) continue;
      const char* name = STEntryName(e) ? STEntryName(e) : "";
      ToOutFile("\n%s", name);
      const int len = static_cast<int>(std::strlen(name));
      if (len >= kNameWidth) {
        ToOutFile("\n");
        Blanks(kColumnWidth);
      } else {
        Blanks(kNameWidth - len);
      }
      Line line{columns};
      // The ring holds the inputs first, then the drivers.
      for (DigRing* r = node->link; r && r != node; r = r->link) {
        if (r->kind != kDigKindInput && r->kind != kDigKindOutput && r->kind != kDigKindBidir) continue;
        const auto* dev = static_cast<const DigDevice*>(r->owner);
        const int index = DigPinIndex(r);
        if (index < 0 || !dev) {
          SendMessageHelpID(__FILE__, __LINE__, 0);
          SimError(0, "Net %s unexpectedly not found in device %s", name, dev ? DigDevName(dev) : "");
          return 0;
        }
        char pin[kDigPinNameMax];
        WriteEntry(line, std::string(DigDevName(dev)) + ":" + DigPinName(dev, index, pin));
      }
      if (!line.ended) ToOutFile("\n");
    }
  }
  return 0;
}
