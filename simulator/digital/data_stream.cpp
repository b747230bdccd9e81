// Digital data stream: rows of recorded digital node changes into the
// temporary digital file and the waveform data file.
#include "simulator/digital/data_stream.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/program/run_files.h"
#include "simulator/program/suite_links.h"
#include "simulator/output/output_points.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/save_bias.h"
#include "simulator/analyses/transient.h"
#include "simulator/digital/digital_data.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/datafile/datfile.h"
#include "simulator/reader/statement_reading.h"

namespace {

// A flush starts once more than 768 bytes are held, and the largest single put is 4 bytes, so the
// count peaks at 772 and PutBytes can copy without checking for room in the 1024.
constexpr int kBufferBytes = 1024;
constexpr int kBufferFlushAt = 768;
constexpr int kCopyPiece = 1024;

const char kMsgStillOpen[] = "DIGFILE still open. Closing it now.";
const char kMsgCannotOpen[] = "Cannot open temporary digital file %s\n";
const char kMsgTooMany[] = "Digital node changes for a single time exceed limit\nChanges not put into zovad file";
const char kMsgMerge[] = "Writing digital data to Zovad file: %d";

// Help ids of the reports of this module.
enum : int {
  kHelpStillOpen = 2701,
  kHelpCannotOpen = 2702,
  kHelpTooMany = 2703,
  kHelpDiskFull = 2704,
  kHelpMergeRead = 2705,
  kHelpMergeWrite = 2706,
  kHelpTextOpen = 2707,
};

// In all-values mode DigioWriteStates puts the node number in node; otherwise it puts the node's
// output index. DigioNoteChange stores the index it is given, so its callers must use the same
// numbering.
struct Change {
  std::int32_t node;
  DigState state;
};

// State shared by the whole stream. DigioOpen resets it, DigioWriteStates writes the first
// complete row, then DigioNoteChange collects the changes of one digital time and
// DigioFlushChanges turns them into a row. DigioFinish empties the buffer and, unless told to keep
// the stream, releases the memory.
struct DigioState {
  bool on = false;                 // recorded nodes exist in this run
  unsigned recorded = 0;           // recorded node count
  std::vector<Change> changes;     // at most `recorded` entries
  double changeTime = -1.0;        // digital time of the entries
  bool limitReported = false;      // the full-list warning of this time
  bool initialRow = false;         // the first complete row was written
  std::int32_t rows = 0;           // rows of the run
  std::vector<unsigned char> buffer;  // 1024 bytes while the stream lives
  int bufferCount = 0;
  bool textForm = false;           // the data file is the text form
  DatFile* textDigital = nullptr;  // text-form digital data file
  std::string textDigitalPath;
  double savedTime = 0.0;          // row time of the last live save
};
DigioState g;

RunFileSlot* DigitalSlot() { return g_job ? &g_job->files[kJobDigitalFile] : nullptr; }

std::string DigitalPath() {
  RunFileSlot* s = DigitalSlot();
  if (s && !s->path.empty()) return s->path;
  return RunFilePath(kSlotDigital);
}

bool IsDigitalItem(const OutputItem* i) { return i->kind == kItemDigital; }

// The result both switches the stream on (0 leaves it off) and caps the change list of a single
// time. In item mode it counts items, so two items naming one node count twice.
unsigned CountRecorded() {
  if (gSequencing.suppressOutput) return 0;
  if (PrbioAllValuesMode()) return static_cast<unsigned>(gDigRead.nodeCount > 0 ? gDigRead.nodeCount : 0);
  unsigned n = 0;
  for (const OutputItem* i = gOut.zovad; i; i = i->link)
    if (IsDigitalItem(i)) ++n;
  return n;
}

// Every node that a digital .ZOVAD item names gets the item's place in the
// digital names of the data file as its output index.
void SetOutputIndexes() {
  // Indexes are cleared first because 0 means "not recorded" to DigioWriteStates; a leftover from
  // an earlier run would put an unrequested node in the rows. If several items name one node, the
  // last in the list sets its index.
  for (long n = 1; n <= gDigRead.nodeCount; ++n)
    if (DigNode* node = DigNodeAt(n)) node->outputIndex = 0;
  for (const OutputItem* i = gOut.zovad; i; i = i->link) {
    if (!IsDigitalItem(i) || i->second <= 0) continue;
    if (DigNode* node = DigNodeAt(i->first)) node->outputIndex = static_cast<std::uint16_t>(i->second);
  }
}

// The text-form digital data file lives beside the run's scratch files,
// named as they are: another run in the same folder has one of its own.
std::string TextDigitalPath() {
  std::string p = RunFilePath(kSlotScratchM);
  if (p.empty()) return DigitalPath() + ".csd";
  return RunScratchFileLike(p, "WSORVAND");
}

// The flush check comes after the copy, so a row may be split between two writes to the file;
// readers see whole rows only after the final flush.
void PutBytes(const void* bytes, int n) {
  if (g.buffer.size() < static_cast<std::size_t>(kBufferBytes)) g.buffer.assign(kBufferBytes, 0);
  std::memcpy(g.buffer.data() + g.bufferCount, bytes, static_cast<std::size_t>(n));
  g.bufferCount += n;
  if (g.bufferCount > kBufferFlushAt) DigioFlushBuffer();
}

void PutLe16(std::uint16_t v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  PutBytes(b, 2);
}

// The bit pattern is taken out by memcpy and written low byte first, which keeps the file layout
// independent of the host's byte order: 1.0 (0x3F800000) becomes 00 00 80 3F.
void PutLeFloat(float f) {
  std::uint32_t u = 0;
  std::memcpy(&u, &f, 4);
  const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                              static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
  PutBytes(b, 4);
}

char LevelChar(std::uint32_t level) {
  switch (level) {
    case kDigLevel0: return '0';
    case kDigLevel1: return '1';
    case kDigLevelR: return 'R';
    case kDigLevelF: return 'F';
    default: return 'X';
  }
}

int Request(DatFile* file, int kind, int action, const void* data) {
  DatRequestBlock r;
  r.kind = static_cast<std::int16_t>(kind);
  r.action = static_cast<std::int16_t>(action);
  r.data = data;
  return DatRequest(&r, file);
}

// One row: the temporary digital file always, the data file (or the
// text-form digital data file) when there is one.
void WriteRow(const Change* entries, int count, double ticks) {
  // The temporary file stores this time as a 4-byte float, while the data file gets the full
  // double. A row there takes 4 + 2 + 4 x count bytes, so three changes make 18.
  const double seconds = ticks / gOptions.digfreq;
  PutLeFloat(static_cast<float>(seconds));
  PutLe16(static_cast<std::uint16_t>(count));
  for (int i = 0; i < count; ++i) {
    // Only the low 16 bits of the node are kept, low byte first: node 300 (0x012C) is stored as 2C
    // 01.
    const unsigned char b[4] = {static_cast<unsigned char>(DigStrength(entries[i].state)),
                                static_cast<unsigned char>(DigLevel(entries[i].state)),
                                static_cast<unsigned char>(entries[i].node),
                                static_cast<unsigned char>(entries[i].node >> 8)};
    PutBytes(b, 4);
  }

  // Text-form rows go to a file of their own, because the header of their section carries the row
  // count and length, known only at the end; DigioFinish then copies them across.
  DatFile* target = g.textForm ? g.textDigital : PrbioDataFile();
  if (target) {
    // A refused request leaves the data file with what it got; a failed
    // write, or a file at its size limit, ends the run (the row is not
    // counted, so the file's row count covers only whole rows).
    DatSweepValue time;
    time.count = static_cast<std::int16_t>(count);
    time.value = &seconds;
    // The lowest status of all the row's requests is kept, so a later request that succeeds cannot
    // hide an earlier lower result from the check below.
    int worst = Request(target, DAT_DIGITAL_TIME, 1, &time);
    DatDigitalRowBegin begin;
    begin.count = count;
    worst = std::min(worst, Request(target, DAT_DIGITAL_VALUE, 1, &begin));
    for (int i = 0; i < count; ++i) {
      const DigState s = entries[i].state;
      const std::int16_t node = static_cast<std::int16_t>(entries[i].node);
      const std::uint8_t strength = static_cast<std::uint8_t>(DigStrength(s));
      const std::uint8_t level =
          g.textForm ? static_cast<std::uint8_t>(LevelChar(DigLevel(s))) : static_cast<std::uint8_t>(DigLevel(s));
      const std::int16_t message = gOptions.noprbmsg ? 0 : static_cast<std::int16_t>(DigMsgId(s));
      DatDigitalEntry e;
      e.node = &node;
      e.strength = &strength;
      e.level = &level;
      e.messageId = &message;
      worst = std::min(worst, Request(target, DAT_DIGITAL_VALUE, 2, &e));
    }
    if (target == PrbioDataFile()) PrbioCheckDataStatus(worst);
    // Text-form rows are left out here; DigioFinish sets the count for them in one step when it
    // merges.
    if (!g.textForm) ++gPrbOut.digitalRows;
  }
  ++g.rows;
}

// Live save of a circuit that has only digital rows to show.
void LiveSaveAfterRow(double seconds) {
  // Decides after each flushed change row whether the data file is due for a save. The digital row
  // count is passed in the place of the analog one, since here the digital rows alone show
  // progress.
  DatFile* data = PrbioDataFile();
  if (!data) return;
  if (gSymtab.analog && gSymtab.analog->count > 1) return;  // the analog rows drive the saves
  const int mode = AutoUpdateMode();
  if (mode == 0) return;
  const std::time_t now = std::time(nullptr);
  LiveSaveState s;
  s.mode = mode;
  s.sinceSave = std::difftime(now, data->lastFlush);
  s.seconds = AutoUpdateSeconds();
  s.fraction = AutoUpdateFraction();
  s.lastSweep = seconds;
  s.savedSweep = g.savedTime;
  s.span = gAnalyses.tran.finalTime;
  s.analogRows = g.rows;
  if (!PrbioLiveSaveDue(s)) return;
  data->lastFlush = now;
  g.savedTime = seconds;
  PrbioSaveReopen();
  // The first-save and announce flags apply to one save only; the other mode bits stay, so later
  // saves go on.
  SetAutoUpdateMode(AutoUpdateMode() & ~(kAutoFirst | kAutoAnnounce));
}

void CloseTextDigital() {
  if (!g.textDigital) return;
  // Nothing of it is written back: its rows are in the data file now.
  for (int i = 0; i < g.textDigital->pageCount; ++i) g.textDigital->pages[i].flags &= ~DAT_PAGE_DIRTY;
  DatClose(g.textDigital);
  g.textDigital = nullptr;
  // The file is removed only after DatClose has let go of it, and the null pointer makes a second
  // call do nothing.
  if (!g.textDigitalPath.empty()) kremove(g.textDigitalPath.c_str());
}

// Copies the text-form digital rows into the data file behind the digital
// section's header.
void MergeTextDigital(DatFile* data) {
  // The length is copied in pieces of at most 1024 bytes: 2500 bytes go as 1024, 1024 and 452. A
  // failed read or write reports and stops, leaving the pieces already copied in place.
  DatPos remaining = g.textDigital->logicalLength;
  g.textDigital->position = 0;
  data->position = data->logicalLength;  // the rows follow the section's header
  char piece[kCopyPiece];
  while (remaining > 0) {
    const int n = static_cast<int>(std::min<DatPos>(remaining, kCopyPiece));
    if (DatRead(g.textDigital, piece, n) != DAT_OK) {
      // The message carries 1 for a stream error and 0 for any other failed read, such as a file
      // that ends early.
      const int flag = g.textDigital->stream && std::ferror(g.textDigital->stream) ? 1 : 0;
      ReportHelp(kHelpMergeRead);
      SimError(SE_ABORT | SE_DIALOG | SE_IO, kMsgMerge, flag);
      return;
    }
    if (DatWrite(data, piece, n, 0) != DAT_OK) {
      ReportFileNotWritten(data->path, SE_ABORT, kHelpMergeWrite);
      return;
    }
    remaining -= n;
  }
}

}  // namespace

// Returns 0 both when the stream is open and when there is nothing to record, and 1 when a file
// cannot be opened. g.on is set last, so after a failure the other routines stay idle.
int DigioOpen() {
  g.changes.clear();
  g.changeTime = -1.0;
  g.limitReported = false;
  g.rows = 0;
  g.initialRow = false;
  g.savedTime = 0.0;
  g.recorded = CountRecorded();
  g.on = false;
  if (g.recorded == 0) return 0;
  // In all-values mode rows carry the node numbers themselves, so no output indexes are needed.
  if (!PrbioAllValuesMode()) SetOutputIndexes();
  if (g.buffer.size() < static_cast<std::size_t>(kBufferBytes)) {
    g.buffer.assign(kBufferBytes, 0);
    g.bufferCount = 0;
  }
  g.changes.reserve(g.recorded);

  DatFile* data = PrbioDataFile();
  g.textForm = data != nullptr && (data->mode & DAT_TEXT) != 0;
  if (g.textForm && !g.textDigital) {
    g.textDigitalPath = TextDigitalPath();
    g.textDigital = DatOpen(g.textDigitalPath.c_str(), DAT_TEXT | DAT_WRITE | DAT_READ);
    if (!g.textDigital) {
      ReportHelp(kHelpTextOpen);
      SimError(SE_INTERNAL | SE_ABORT, kMsgCannotOpen, g.textDigitalPath.c_str());
      return 1;
    }
  }

  RunFileSlot* slot = DigitalSlot();
  const std::string path = DigitalPath();
  // The slot holds the only handle to the earlier file, so it must be closed before the new one
  // replaces it.
  if (slot && slot->file) {
    ReportHelp(kHelpStillOpen);
    SimError(SE_WARNING | SE_DIALOG, kMsgStillOpen);
    SimFileClose(slot->file);
    slot->file = nullptr;
  }
  FILE* file = path.empty() ? nullptr : SimFileOpen(path.c_str(), "w+b");
  // Without a slot nothing could hold or later write the file, so it is closed again and the case
  // is treated as a failed open.
  if (!file || !slot) {
    if (file) SimFileClose(file);
    ReportHelp(kHelpCannotOpen);
    SimError(SE_INTERNAL | SE_ABORT, kMsgCannotOpen, path.c_str());
    return 1;
  }
  slot->file = file;
  if (slot->path.empty()) slot->path = path;
  g.on = true;
  return 0;
}

void DigioClearChanges() {
  g.changes.clear();
  g.limitReported = false;
}

// Changes before the first complete row are not collected, because that row already shows each
// recorded node's state at its time.
bool DigioTakesChanges() { return g.on && g.initialRow; }

// Keeps one entry per node for the present digital time. Flushing must happen before the clock
// moves on: the first change at a new time discards whatever the list still holds.
void DigioNoteChange(int nodeIndex, std::uint32_t state) {
  if (!DigioTakesChanges()) return;
  const double now = gDigRun->now;
  if (now != g.changeTime) {
    if (!g.changes.empty()) DigioClearChanges();
    g.changeTime = now;
  }
  // The last state at one time wins: a node going to 1 and then back to 0 within the same tick
  // leaves a single entry with 0. This search runs before the limit test, so a listed node is
  // still updated when the list is full.
  for (Change& c : g.changes)
    if (c.node == nodeIndex) {
      c.state = state;
      return;
    }
  // Past the limit further nodes are dropped, with one warning until the list is next cleared.
  if (g.changes.size() >= g.recorded) {
    if (!g.limitReported) {
      g.limitReported = true;
      ReportHelp(kHelpTooMany);
      SimError(SE_WARNING, kMsgTooMany);
    }
    return;
  }
  g.changes.push_back({nodeIndex, state});
}

// The row is stamped with the present digital time, not the time stored with the entries, so the
// call belongs at the same tick as the changes.
void DigioFlushChanges() {
  if (!g.on || g.changes.empty()) return;
  const double ticks = gDigRun->now;
  WriteRow(g.changes.data(), static_cast<int>(g.changes.size()), ticks);
  DigioClearChanges();
  LiveSaveAfterRow(ticks / gOptions.digfreq);
}

// Writes every recorded node, changed or not, in node order. It also opens the stream to single
// changes and drops pending ones, whose states this row already includes.
void DigioWriteStates(double ticks) {
  if (!g.on) return;
  std::vector<Change> row;
  row.reserve(g.recorded);
  const bool all = PrbioAllValuesMode();
  for (long n = 1; n <= gDigRead.nodeCount; ++n) {
    const DigNode* node = DigNodeAt(n);
    if (!node) continue;
    if (all)
      row.push_back({static_cast<std::int32_t>(n), node->state});
    else if (node->outputIndex != 0)
      row.push_back({node->outputIndex, node->state});
  }
  WriteRow(row.data(), static_cast<int>(row.size()), ticks);
  g.initialRow = true;
  DigioClearChanges();
}

void DigioFlushBuffer() {
  if (g.bufferCount <= 0) return;
  RunFileSlot* slot = DigitalSlot();
  FILE* file = slot ? slot->file : nullptr;
  const std::size_t want = static_cast<std::size_t>(g.bufferCount);
  const std::size_t wrote = file ? std::fwrite(g.buffer.data(), 1, want, file) : 0;
  if (file) std::fflush(file);
  // The count is cleared even after a short write, so the same bytes are not tried again. A
  // missing file counts as nothing written and is reported the same way.
  g.bufferCount = 0;
  if (wrote < want) {
    ReportFileNotWritten(DigitalPath().c_str(), SE_ABORT, kHelpDiskFull);
  }
}

// A nonzero keep ends the section but leaves the stream on with its buffer and lists. The row
// count survives either way, until the next DigioOpen.
void DigioFinish(int keep) {
  if (g.on) {
    DigioFlushBuffer();
    DatFile* data = PrbioDataFile();
    if (g.textForm && g.textDigital && data && !gSequencing.suppressOutput) {
      // The order matters: the section header takes the row count and text length, the flush puts
      // it into the file, and only then do the rows follow at the end. The text file is closed
      // after the copy, as closing also deletes it.
      PrbioBeginSection(OUTPUT_TRANSIENT, 'D', g.rows, g.textDigital->logicalLength, 1);
      gPrbOut.digitalRows = g.rows;
      PrbioFlush();
      MergeTextDigital(data);
    }
    PrbioEndSection();
    CloseTextDigital();
  }
  if (keep) return;
  g.on = false;
  g.recorded = 0;
  // Swapping with an empty vector gives the memory back, which clear would not do.
  std::vector<unsigned char>().swap(g.buffer);
  g.bufferCount = 0;
  std::vector<Change>().swap(g.changes);
}

// Walks the nodes in number order and skips those without a record or a symbol-table name.
void DigioBiasStates(void (*put)(const char* name, char state)) {
  if (!put) return;
  for (long n = 1; n <= gDigRead.nodeCount; ++n) {
    const DigNode* node = DigNodeAt(n);
    const STEntry* e = gSymtab.digital ? STNodeEntry(gSymtab.digital, n) : nullptr;
    if (node && e && e->name) put(e->name, DigStateChar(node->state));
  }
}

namespace {
// The callback of DigioBiasStates has no context argument, so the stream and count are passed
// through these two. They hold good only while DigioSaveBiasStates runs, and saves must not
// overlap.
std::FILE* gSaveStream = nullptr;
int gSaveRecords = 0;
void PutSaveRecord(const char* name, char state) {
  // The length goes into a single byte, so longer names are cut to 255 characters. A node OUT at 1
  // gives six bytes: 's', 3, 'O', 'U', 'T', '1'.
  const std::size_t length = std::min<std::size_t>(std::strlen(name), 255);
  std::fputc('s', gSaveStream);
  std::fputc(static_cast<int>(length), gSaveStream);
  std::fwrite(name, 1, length, gSaveStream);
  std::fputc(state, gSaveStream);
  ++gSaveRecords;
}
}  // namespace

int DigioSaveBiasStates(std::FILE* stream) {
  if (!stream) return 0;
  gSaveStream = stream;
  gSaveRecords = 0;
  DigioBiasStates(PutSaveRecord);
  gSaveStream = nullptr;
  return gSaveRecords;
}

void DigioPrintStates(std::FILE* listing) {
  // A circuit without digital nodes has no digital part in its report.
  if (!gSymtab.digital || gSymtab.digital->count == 0) return;
  constexpr int kCell = 19;
  const int width = gOptions.width > 0 ? gOptions.width : 80;
  std::string text = "\n\n DGTL NODE : STATE";
  // The first heading is 18 characters and each further one 19. At width 80 the loop runs for 18,
  // 37 and 56, giving four headings in 75 columns.
  for (int count = 18; count < width - kCell; count += kCell) text += "  DGTL NODE : STATE";
  text += "\n\n\n";
  int column = 0;
  for (long n = 1; n <= gDigRead.nodeCount; ++n) {
    const DigNode* node = DigNodeAt(n);
    const STEntry* e = gSymtab.digital ? STNodeEntry(gSymtab.digital, n) : nullptr;
    if (!node || !e || !e->name) continue;
    char cell[300];
    const int length = std::snprintf(cell, sizeof cell, "(%8s) : %c ", e->name, DigStateChar(node->state));
    // Rounds up to the next multiple of 19. A name of up to 8 characters makes a 15-character
    // cell, so the next starts at 19; a longer name pushes its neighbour to the following free
    // column start.
    int start = (column + kCell - 1) / kCell * kCell;
    // At width 80 a cell may start at 57 (57 + 19 = 76) but not at 76, so four short names fit on
    // a line. The test on column lets the first cell of a line stand even when the width is too
    // small for it.
    if (column > 0 && start + kCell > width) {
      text += "\n\n";
      column = 0;
      start = 0;
    }
    text.append(static_cast<std::size_t>(start - column), ' ');
    text += cell;
    column = start + length;
  }
  if (column > 0) text += "\n";
  // The listing file goes through the listing writer (which a run may
  // capture); another stream is written directly.
  if (!listing || (g_job && listing == g_job->files[kJobOutputFile].file))
    ToOutFileText(text.c_str());
  else
    std::fputs(text.c_str(), listing);
}

int DigioRowCount() { return g.rows; }

unsigned DigioRecordedCount() { return g.on ? g.recorded : 0; }
