// Page and symbol locators: the index sections of schematics ("pageloc")
// and symbol libraries ("symloc") are copied as fixed-width placeholders,
// the blocks they point to are measured while they are copied, and at the
// end of the file each placeholder is overwritten with the measured offset
// and size. Text that followed the numbers on an input line (a page title,
// a block flag) is kept after them. No placeholder is left behind: an index
// line whose block never came keeps the numbers it was read with, and a
// second index section first settles the records of the one before.
#include <cstdio>
#include <cstring>

#include "orvath/items/design_file_item.h"
#include "orvath/scanning/scan_pass.h"

namespace {

constexpr int kMaxPage = 999;
constexpr long kMaxField = 99999999;

bool Fits(long offset, long size) { return offset >= 0 && offset <= kMaxField && size >= 0 && size <= kMaxField; }

// The block met last runs to the end of the output.
void LastBlock(std::vector<LocatorRecord>& records, long end) {
  LocatorRecord* last = nullptr;
  for (LocatorRecord& r : records)
    if (r.start >= 0 && (!last || r.start > last->start)) last = &r;
  if (last) last->size = end - last->start;
}

}  // namespace

int DesignFileItem::scanPageIndexLine(ScanPass& p) {
  if (!ReadScanLine(p)) return 0;
  if (!p.line.empty() && (p.line[0] == '@' || p.line[0] == '*')) {
    p.pushBack = true;
    *p.state = TopLevel;
    return 0;
  }
  if (!p.out) return 0;
  LocatorRecord r;
  r.position = p.out->tell();
  char keyword[16];
  int number = 0, consumed = 0;
  long offset = 0, size = 0;
  if (std::sscanf(p.line.c_str(), "%15s %d %ld %ld%n", keyword, &number, &offset, &size, &consumed) == 4)
    r.tail = p.line.substr(static_cast<size_t>(consumed));
  r.number = number;
  r.offset = offset;
  r.size = size;
  SharedScanData().pages.push_back(r);
  p.out->line("pageloc 000 00000000 00000000" + r.tail);
  return 0;
}

int DesignFileItem::scanSymbolIndexLine(ScanPass& p) {
  if (!ReadScanLine(p)) return 0;
  if (!p.line.empty() && (p.line[0] == '@' || p.line[0] == '*')) {
    p.pushBack = true;
    *p.state = p.line[0] == '@' ? TopLevel : Symbols;
    return 0;
  }
  if (!p.out) return 0;
  LocatorRecord r;
  // Keyword, name word, offset, size: the name word is everything up to
  // the next blank (names, aliases and base name written together).
  size_t at = 0;
  auto skipBlanks = [&] {
    while (at < p.line.size() && (p.line[at] == ' ' || p.line[at] == '\t')) ++at;
  };
  auto word = [&] {
    skipBlanks();
    const size_t from = at;
    while (at < p.line.size() && p.line[at] != ' ' && p.line[at] != '\t') ++at;
    return p.line.substr(from, at - from);
  };
  word();
  const std::string name = word();
  int consumed = 0;
  long offset = 0, size = 0;
  if (std::sscanf(p.line.c_str() + at, "%ld %ld%n", &offset, &size, &consumed) == 2)
    r.tail = p.line.substr(at + static_cast<size_t>(consumed));
  r.offset = offset;
  r.size = size;
  r.position = p.out->tell() + 7 + static_cast<long>(name.size()) + 1;
  SharedScanData().symbols.push_back(r);
  p.out->line("symloc " + name + " 00000000 00000000" + r.tail);
  return 0;
}

void DesignFileItem::pageBlockStep(long position, int number) {
  ScanData& data = SharedScanData();
  ++data.pageCounter;
  long offset = 0, size = 0;
  for (LocatorRecord& r : data.pages) {
    if (number > 1 && r.number == number - 1 && r.start >= 0) {
      r.size = position - r.start;
      offset = r.offset;
      size = r.size;
    }
    if (r.number == number) {
      if (number > 1) r.offset = offset + size;
      r.start = position;
    }
  }
}

void DesignFileItem::symbolBlockStep(long position) {
  ScanData& data = SharedScanData();
  const int k = data.symbolCounter;
  if (k >= static_cast<int>(data.symbols.size())) return;
  if (k > 0 && data.symbols[k - 1].start >= 0) {
    LocatorRecord& before = data.symbols[k - 1];
    before.size = position - before.start;
    data.symbols[k].offset = before.offset + before.size;
  }
  data.symbols[k].start = position;
  data.symbolCounter = k + 1;
}

void DesignFileItem::pageLocatorFixUp(ScanPass& p) {
  ScanData& data = SharedScanData();
  if (data.pages.empty()) return;
  const long end = p.out->tell();
  LastBlock(data.pages, end);
  for (const LocatorRecord& r : data.pages) {
    if (r.number < 0 || r.number > kMaxPage || !Fits(r.offset, r.size)) {
      p.out->fail();  // a value that would overrun its field
      continue;
    }
    char text[64];
    std::snprintf(text, sizeof text, "pageloc %3d %8ld %8ld", r.number, r.offset, r.size);
    p.out->overwrite(r.position, text);
  }
  data.pages.clear();
}

void DesignFileItem::symbolLocatorFixUp(ScanPass& p) {
  ScanData& data = SharedScanData();
  if (data.symbols.empty()) return;
  const long end = p.out->tell();
  LastBlock(data.symbols, end);
  for (const LocatorRecord& r : data.symbols) {
    if (!Fits(r.offset, r.size)) {
      p.out->fail();
      continue;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%8ld %8ld", r.offset, r.size);
    p.out->overwrite(r.position, text);
  }
  data.symbols.clear();
}
