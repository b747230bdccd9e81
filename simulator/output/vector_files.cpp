// Vector files.
//
// Columns are filled from their highest bit down: a statement of n nodes in
// radix r starts at bit ((n - 1) mod r) + 1, so its last node lands on bit
// 1 and only the statement's first column may be partial. Columns without a
// POS are told apart by the statement counter, which moves on with every
// statement and every new column, so two statements never share one.
#include "simulator/output/vector_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "simulator/program/run_record.h"
#include "simulator/program/interrupts.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/program/run_files.h"
#include "simulator/util/engineering_text.h"
#include "simulator/output/output_points.h"
#include "simulator/output/print_tables.h"
#include "simulator/reader/numbers.h"
#include "simulator/util/memory.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"

VectorState gVector;

namespace {

constexpr int kHeaderWidth = 72;
constexpr int kEntryBytes = 4;
// A state no record has given yet.
constexpr int kStateUnknown = 7;
constexpr int kStateZ = 5;

const char kMsgBadRadix[] = "invalid radix, expecting BIN (1), OCT (3), or HEX (4)";

// The current token as an integer in [low, high]; false when it is none.
bool IntIn(long low, long high, long* value) {
  if (TokenIsInt() != 0) return false;
  *value = gTok.intResult;
  return *value >= low && *value <= high;
}

// The circuit file's path with the part from its last '.' replaced by ".vec".
std::string DefaultFileName() {
  std::string path = RunFilePath(kSlotCircuit);
  const std::size_t dot = path.find_last_of('.');
  const std::size_t sep = path.find_last_of("\\/");
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) path.erase(dot);
  return path + ".vec";
}

VectorFile* FindFile(const std::string& name) {
  for (VectorFile* f = gVector.files; f; f = f->next)
    if (SameWord(f->name.c_str(), name.c_str())) return f;
  return nullptr;
}

// The node index of a digital node in the temporary digital file.
// The circuit checks gave the .VECTOR output items their output numbers.
int DigitalIndex(long number) {
  if (PrbioAllValuesMode()) return static_cast<int>(number);
  for (const OutputItem* i = gOut.vector; i; i = i->link)
    if (i->kind == kItemDigital && i->first == number) return i->second;
  return 0;
}

// The .VECTOR output list names every resolved node once.
void AddOutputItem(long number, const std::string& name) {
  for (const OutputItem* i = gOut.vector; i; i = i->link)
    if (i->kind == kItemDigital && i->first == number) return;
  OutputItem* item = NewOutputItem(kOutVector, 0, 0);
  if (!item) return;
  item->kind = kItemDigital;
  item->flags = kItemNewTable | kItemRange;
  item->first = static_cast<std::int32_t>(number);
  item->name = StrPoolDup(name.c_str());
  item->nameLen = static_cast<std::int32_t>(std::strlen(item->name));
}

// --- writing ---------------------------------------------------------------------

// One wanted variable: its column (index in the sorted list) and bit.
struct Slot {
  const VectorColumn* column;
  int bit;  // 1..4
};

char ColumnChar(const VectorColumn& c, const std::vector<Slot>& slots, const std::vector<int>& states) {
  if (c.radix == 1) {
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (slots[i].column == &c) {
        const int s = states[i];
        return s >= 0 && s <= 5 ? "01XRFZ"[s] : '?';
      }
    return '?';  // a binary fill column has no state
  }
  bool any = false, allZ = true, unknown = false;
  int value = 0;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].column != &c) continue;
    any = true;
    const int s = states[i];
    if (s != kStateZ) allZ = false;
    if (s != 0 && s != 1) unknown = true;
    if (s == 1) value |= 1 << (slots[i].bit - 1);
  }
  if (!any) return '0';  // only fill bits, which count as 0
  if (allZ) return 'Z';
  if (unknown) return 'X';
  char digit[4];
  std::snprintf(digit, sizeof digit, "%-1X", value);
  return digit[0];
}

void VectorFileLine(std::FILE* out, const VectorFile& file, double time, const std::vector<Slot>& slots,
                    const std::vector<int>& states) {
  char text[kEngFormatSize];
  EngFormatExp(text, -6, time);
  std::string stamp = std::string(text) + "s";
  std::string line(static_cast<std::size_t>(file.lastColumn), ' ');
  for (const VectorColumn* c = file.columns; c; c = c->next)
    if (c->column >= 1 && c->column <= file.lastColumn)
      line[static_cast<std::size_t>(c->column - 1)] = ColumnChar(*c, slots, states);
  std::fprintf(out, "%-12s %s\n", stamp.c_str(), line.c_str());
}

void VectorFileHeader(std::FILE* out, const VectorFile& file) {
  std::fprintf(out, "* Created by %s\n", g_job ? g_job->versionText : "");
  int used = 0;  // characters on the header line in hand
  auto put = [&](const std::string& text, bool wraps) {
    if (wraps && used > 0 && used + static_cast<int>(text.size()) > kHeaderWidth) {
      std::fputs("\n", out);
      used = 0;
    }
    std::fputs(text.c_str(), out);
    used += static_cast<int>(text.size());
  };
  int index = 0;
  for (const VectorColumn* c = file.columns; c; c = c->next, ++index) {
    if (c->radix == 3) put("OCT( ", false);
    if (c->radix == 4) put("HEX( ", false);
    for (int bit = c->radix; bit >= 1; --bit) {
      const int b = bit - 1;
      if (c->node[b] != 0)
        put((c->signalName[b].empty() ? c->nodeName[b] : c->signalName[b]) + " ", true);
      else
        put("fill" + std::to_string(index) + "_" + std::to_string(b) + " ", true);
    }
    if (c->radix != 1) put(") ", false);
  }
  std::fputs("\n\n", out);
}

void WriteVectorFile(const VectorFile& file) {
  // 1. The file.
  std::FILE* out = SimFileOpen(file.name.c_str(), "wt");
  if (!out) {
    ReportHelp();
    SimError(0, "Unable to open vector file %s", file.name.c_str());
    return;
  }
  // 2. The wanted variables, column by column, each from its highest bit.
  std::vector<Slot> slots;
  std::vector<int> wanted;
  for (const VectorColumn* c = file.columns; c; c = c->next)
    for (int bit = c->radix; bit >= 1; --bit)
      if (c->node[bit - 1] != 0) {
        slots.push_back({c, bit});
        wanted.push_back(DigitalIndex(c->node[bit - 1]));
      }
  std::vector<unsigned char> entries;
  try {
    const long recorded = PrbioAllValuesMode() ? gDigRead.nodeCount : gOut.digitalOutputCount;
    entries.reserve(static_cast<std::size_t>(std::max(1L, recorded)) * kEntryBytes);
  } catch (const std::bad_alloc&) {
    SimFileClose(out);
    ReportHelp();
    SimError(SE_INTERNAL | SE_ABORT | SE_DIALOG, "%s", "Out of memory for vector file");
    return;
  }
  // 3. The header.
  VectorFileHeader(out, file);
  // 4. A line for the first record and for every record that changed a
  // wanted state.
  std::FILE* digital = JobFile(kJobDigitalFile);
  long end = -1;
  if (digital && std::fseek(digital, 0, SEEK_END) == 0) end = std::ftell(digital);
  if (digital && end >= 0 && std::fseek(digital, 0, SEEK_SET) == 0) {
    const int count = static_cast<int>(wanted.size());
    std::vector<int> states(wanted.size(), kStateUnknown);
    double time = 0.0;
    if (ReadDigitalChange(digital, end, &time, count, wanted.data(), states.data(), &entries) == 0) {
      VectorFileLine(out, file, time, slots, states);
      std::vector<int> written = states;
      while (PollUserAbort(1) != kRunTerminate &&
             ReadDigitalChange(digital, end, &time, count, wanted.data(), states.data(), &entries) == 0) {
        if (states == written) continue;
        VectorFileLine(out, file, time, slots, states);
        written = states;
      }
    }
  }
  // 5. Done. A file the disk did not take whole is taken away and said.
  const bool written = !std::ferror(out);
  if (SimFileClose(out) != 0 || !written) {
    kremove(file.name.c_str());
    ReportFileNotWritten(file.name.c_str(), SE_ABORT);
  }
}

void FreeFile(VectorFile* f) {
  while (f->columns) {
    VectorColumn* next = f->columns->next;
    delete f->columns;
    f->columns = next;
  }
  delete f;
}

}  // namespace

// --- reading ----------------------------------------------------------------------------

void ReadVectorStatement() {
  // 1. The node count.
  if (!NextInStatement()) return void(ReportMissing(0, "number of nodes"));
  long n = 0;
  if (!IntIn(1, 255, &n)) return void(ReportError(0, "Invalid number of nodes, expecting 1-255"));
  // 2. The node names.
  std::vector<std::string> nodes, signals;
  for (long i = 0; i < n; ++i) {
    if (!NextInStatement()) return void(ReportMissing(0, "node name"));
    PrefixToken();
    nodes.push_back(gSymtab.prefixedToken);
  }
  // 3. The keywords.
  std::string file;
  long column = 0, radix = 0, bit = 0;
  while (NextInStatement()) {
    const std::string word = Token();
    if (SameWord(word.c_str(), "FILE")) {
      if (!NextInStatement()) return void(ReportMissing(0, "filename"));
      TokenToText();
      file = gTok.textResult ? gTok.textResult : Token();
    } else if (SameWord(word.c_str(), "POS")) {
      if (!NextInStatement()) return void(ReportMissing(0, "column number"));
      if (!IntIn(0, 255, &column)) return void(ReportError(0, "Invalid column number, expecting 1-255"));
    } else if (SameWord(word.c_str(), "RADIX")) {
      if (!NextInStatement()) return void(ReportMissing(0, "value"));
      const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(Token()[0])));
      if (first == 'B')
        radix = 1;
      else if (first == 'O')
        radix = 3;
      else if (first == 'H')
        radix = 4;
      else if (!IntIn(1, 4, &radix) || radix == 2)
        return void(ReportError(0, kMsgBadRadix));
      if (bit != 0) bit = radix == 1 ? 1 : radix == 3 ? std::min(bit, 3L) : bit;
    } else if (SameWord(word.c_str(), "BIT")) {
      if (!NextInStatement()) return void(ReportMissing(0, "bit number"));
      if (n > 1) continue;
      if (!IntIn(1, 4, &bit)) return void(ReportError(0, "Invalid bit index, expecting 1-4"));
      if (radix == 1) bit = 1;
      if (radix == 3) bit = std::min(bit, 3L);
    } else if (SameWord(word.c_str(), "SIGNAMES")) {
      while (static_cast<long>(signals.size()) < n && NextInStatement()) signals.push_back(Token());
    } else {
      return void(ReportError(0, "Unrecognized parameter"));
    }
  }
  // 4. Defaults.
  if (file.empty()) file = DefaultFileName();
  if (radix == 0) radix = n > 1 ? 4 : 1;
  if (bit == 0 || n > 1) bit = ((n - 1) % radix) + 1;
  // 5. The nodes, each column from its highest bit down.
  ++gVector.counter;
  for (long i = 0; i < n; ++i) {
    const std::string signal = i < static_cast<long>(signals.size()) ? signals[static_cast<std::size_t>(i)] : "";
    if (!VectorAddNode(file.c_str(), nodes[static_cast<std::size_t>(i)].c_str(), signal.c_str(),
                       static_cast<int>(column), static_cast<int>(gVector.counter & 0xFF), static_cast<int>(radix),
                       static_cast<int>(bit)))
      return;
    if (bit == 1) {
      bit = radix;
      // POS 255 leaves no number for a further column of the statement.
      if (column != 0 && ++column > 255 && i + 1 < n)
        return void(ReportError(0, "Invalid column number, expecting 1-255"));
      ++gVector.counter;
    } else {
      --bit;
    }
  }
}

void DotVector(int /*variant*/) { ReadVectorStatement(); }

bool VectorAddNode(const char* fileName, const char* node, const char* signal, int column, int counter, int radix,
                   int bit) {
  if (bit < 1 || bit > 4 || column < 0 || column > 255) return false;
  VectorFile* file = FindFile(fileName);
  if (!file) {
    file = new VectorFile;
    file->name = fileName;
    file->next = gVector.files;
    gVector.files = file;
  }
  VectorColumn* found = nullptr;
  VectorColumn** tail = &file->columns;
  for (; *tail; tail = &(*tail)->next) {
    VectorColumn* c = *tail;
    if (found) continue;
    if (column != 0 ? c->column == column : (c->column == 0 && c->counter == (counter & 0xFF))) found = c;
  }
  const int b = bit - 1;
  char text[512];
  if (found) {
    if (found->radix != radix) {
      std::snprintf(text, sizeof text, "Radix value (%d) differs from radix (%d) in same column", radix,
                    found->radix);
      ReportError(0, text);
      return false;
    }
    if (found->used[b]) {
      std::snprintf(text, sizeof text, "Bit position (%d) collides with node %s in same column", bit,
                    found->nodeName[b].c_str());
      ReportError(0, text);
      return false;
    }
  } else {
    found = new VectorColumn;
    found->column = static_cast<std::uint8_t>(column);
    found->counter = static_cast<std::uint8_t>(counter);
    found->radix = static_cast<std::uint8_t>(radix);
    *tail = found;
  }
  found->used[b] = true;
  found->nodeName[b] = node;
  found->signalName[b] = signal ? signal : "";
  return true;
}

void VectorFilesResolve() {
  for (VectorFile* f = gVector.files; f; f = f->next) {
    // 1. The digital nodes; a name that is none stays a fill bit.
    for (VectorColumn* c = f->columns; c; c = c->next)
      for (int b = 0; b < 4; ++b) {
        c->node[b] = 0;
        if (!c->used[b] || !gSymtab.digital) continue;
        const STEntry* e = STFindName(gSymtab.digital, c->nodeName[b].c_str());
        if (!e || !DigNodeAt(e->number)) continue;
        c->node[b] = static_cast<std::int32_t>(e->number);
        gVector.anyNode = true;
        AddOutputItem(e->number, c->nodeName[b]);
      }
    // 2. Numbers for the columns without one: the lowest free number.
    std::vector<bool> taken(257, false);
    for (const VectorColumn* c = f->columns; c; c = c->next) taken[c->column] = true;
    for (VectorColumn* c = f->columns; c; c = c->next) {
      if (c->column != 0) continue;
      int number = 1;
      while (number < 256 && taken[static_cast<std::size_t>(number)]) ++number;
      if (number > 255) continue;  // every number is in use: the column cannot be shown
      c->column = static_cast<std::uint8_t>(number);
      taken[static_cast<std::size_t>(number)] = true;
    }
    // 3. The last column number; the columns in number order (stable).
    std::vector<VectorColumn*> order;
    for (VectorColumn* c = f->columns; c; c = c->next) order.push_back(c);
    std::stable_sort(order.begin(), order.end(),
                     [](const VectorColumn* a, const VectorColumn* b) { return a->column < b->column; });
    f->lastColumn = 0;
    f->columns = nullptr;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      (*it)->next = f->columns;
      f->columns = *it;
      f->lastColumn = std::max(f->lastColumn, static_cast<int>((*it)->column));
    }
  }
}

bool VectorFilesWanted() { return gVector.anyNode; }

void CreateVectorFiles() {
  SetStatusText(2, "Creating Vector Files", 1);
  for (const VectorFile* f = gVector.files; f; f = f->next) WriteVectorFile(*f);
  SetStatusText(2, "Vector Files Created ", 1);
}

void VectorFilesFree() {
  while (gVector.files) {
    VectorFile* next = gVector.files->next;
    FreeFile(gVector.files);
    gVector.files = next;
  }
  gVector = VectorState();
}
