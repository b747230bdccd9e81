// Print and plot listing driver.
//
// Owns the order of the listing of one analysis kind, the column table of
// the group in hand (gListing), the group headings and legends, and the AC
// and noise tables and charts. DC and transient rows are output/print_tables.cpp's,
// the chart lines output/plot_charts.cpp's.
#include "simulator/output/listing_output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/output/output_points.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/output/vector_files.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/analyses/fourier.h"
#include "simulator/output/plot_charts.h"
#include "simulator/output/digital_print_tables.h"
#include "simulator/output/print_tables.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"

ListingState gListing;

namespace {

constexpr char kPlotSymbols[] = " *+=$0<>?";
constexpr double kHuge = 1e30;
constexpr int kFloatBytes = 4;
constexpr int kEntryBytes = 8;  // AC and noise: real and imaginary part
constexpr int kLegendMax = 8;

const char kMsgNoPrintFile[] = "Can't open input file, Print aborted!";
const char kMsgNoPlotFile[] = "Can't open input file, Plot aborted";
const char kMsgTooManyColumns[] = "Only %2d columns can be printed at one listing";

bool IsAcKind(int kind) { return kind == kOutAc || kind == kOutNoiseAnalysis; }

// The noise analysis writes its values behind the AC values of each
// frequency (output/output_points.cpp: the same condition).
bool NoiseExists() { return gOut.noiseRequested != 0 && gOut.noise != nullptr; }

bool FourierExists() { return gOut.fourSeen != 0 && gOut.four != nullptr; }

const OutputItem* ListOf(int kind, int which) {
  if (kind < 0 || kind >= kOutAnalyses) return nullptr;
  return which == kListingPrint ? gOut.print[kind] : gOut.plot[kind];
}

// Record length of the scratch file of a list, in entries.
int RecordLength(int kind, int which) {
  if (IsAcKind(kind)) {
    // Noise values continue the AC record of their frequency, or start a
    // record of their own when the list has no AC variables.
    const int entries = PrbioRecordFloats(kOutAc, ListOf(kOutAc, which)) / 2;
    return entries + (NoiseExists() ? 2 : 0);
  }
  int floats = PrbioRecordFloats(kind, ListOf(kind, which));
  if (kind == kOutTran && which == kListingPrint && FourierExists()) floats += PrbioRecordFloats(kind, gOut.four);
  return floats;
}

const char* SectionTitle(int kind) {
  switch (kind) {
    case kOutDc: return "DC TRANSFER CURVES";
    case kOutTran: return "TRANSIENT ANALYSIS";
    default: return "AC ANALYSIS";
  }
}

const char* DcSweepLabel() {
  if (gDcSweep.var[0].name != nullptr) return gDcSweep.var[0].name;
  const SweepRec& r = gAnalyses.dc.sweep[0];
  if (r.name != nullptr) return r.name;
  return r.entry != nullptr ? STEntryName(r.entry) : "";
}

const char* XLabel(int kind) {
  switch (kind) {
    case kOutDc: return DcSweepLabel();
    case kOutTran: return "TIME";
    default: return "FREQ";
  }
}

FILE* ScratchFile(int which) { return JobFile(which == kListingPrint ? kJobScratchM : kJobScratchR); }

// A scratch file is closed once its analysis is listed; the next analysis
// opens it afresh.
void CloseScratch(int slot) {
  if (g_job == nullptr || g_job->files[slot].file == nullptr) return;
  FILE* file = g_job->files[slot].file;
  if (gPrbOut.file == file) gPrbOut.file = nullptr;
  SimFileClose(file);
  g_job->files[slot].file = nullptr;
}

// The temporary digital file goes with the listing; when it is the waveform
// data file itself, only its position moves to the end.
void ForgetDigitalFile() {
  if (g_job == nullptr) return;
  RunFileSlot& digital = g_job->files[kJobDigitalFile];
  if (digital.file == nullptr) return;
  if (digital.file == g_job->files[kJobDataFile].file) {
    std::fseek(digital.file, 0, SEEK_END);
  } else {
    SimFileClose(digital.file);
    if (!digital.path.empty()) kremove(digital.path.c_str());
  }
  digital.file = nullptr;
}

// The form value of an AC entry (column c of the group in hand); dx is the
// frequency step to the previous record.
double FormValue(ListingColumn& c, double re, double im, double dx) {
  switch (c.form) {
    case 'R': return re;
    case 'I': return im;
    default: break;
  }
  double magnitude = 0, phase = 0;
  CToPolar(re, im, &magnitude, &phase);
  switch (c.form) {
    case 'P': return phase;
    case 'D': return 20.0 * std::log10(magnitude);
    case 'G': {
      double difference = c.lastPhase - phase;
      if (difference >= 180.0)
        difference -= 360.0;
      else if (difference < -180.0)
        difference += 360.0;
      c.lastPhase = phase;
      return difference / (360.0 * dx);
    }
    default: return magnitude;
  }
}

}  // namespace

// --- services ------------------------------------------------------------------------------

void ListingTakeOptions() {
  gListing.width = gOptions.width == 132 ? 132 : 80;
  gListing.numdgt = gOptions.numdgt > 0 ? gOptions.numdgt : 4;
  gListing.tolerance = std::pow(10.0, -(gListing.numdgt + 1));
  std::memcpy(gListing.symbols, kPlotSymbols, sizeof kPlotSymbols);
}

const OutputItem* ListingGroupEnd(const OutputItem* group) {
  const OutputItem* item = group != nullptr ? group->link : nullptr;
  while (item != nullptr && !(item->flags & kItemNewTable)) item = item->link;
  return item;
}

char ListingSymbolOf(const OutputItem* group, const OutputItem* item) {
  const OutputItem* end = ListingGroupEnd(group);
  int analog = 0;
  for (const OutputItem* v = group; v != end; v = v->link)
    if (v->kind != kItemDigital) ++analog;
  analog = std::min(analog, kListingMaxValueColumns);
  int a = 0, d = 0;
  for (const OutputItem* v = group; v != end; v = v->link) {
    const bool digital = v->kind == kItemDigital;
    const int index = digital ? analog + 1 + d++ : ++a;
    if (v == item) return index < kListingMaxColumns ? gListing.symbols[index] : '?';
  }
  return '?';
}

void ListingWriteValue(double value) {
  ToOutFile(" %*s", gListing.numdgt + 7, NumToText(value, 0, gListing.numdgt - 1));
}

int ListingDigitalIndex(const OutputItem* item) { return PrbioAllValuesMode() ? item->first : item->second; }

long ListingRecordsEnd(FILE* file) {
  if (file == nullptr) return 0;
  std::fflush(file);
  const long end = std::ftell(file);
  return end < 0 ? 0 : end;
}

bool ListingReadRecord(FILE* file, long end, int entryBytes, float* floats) {
  const long bytes = static_cast<long>(gListing.recordLength) * entryBytes;
  const long at = std::ftell(file);
  if (bytes <= 0 || at < 0 || at + bytes > end) return false;
  static std::vector<unsigned char> raw;  // one record; reused from record to record
  raw.resize(static_cast<std::size_t>(bytes));
  if (std::fread(raw.data(), 1, raw.size(), file) != raw.size()) return false;
  for (std::size_t i = 0; i < raw.size() / kFloatBytes; ++i) {
    const unsigned char* p = raw.data() + i * kFloatBytes;
    const std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    std::memcpy(&floats[i], &bits, sizeof bits);
  }
  return true;
}

// --- the driver --------------------------------------------------------------------------

void PrintPlotListing(int kind) {
  // 1. A run whose output was not asked for lists nothing.
  if (gSequencing.suppressOutput) return;
  // Without a noise analysis there is no noise listing (the AC listing has
  // closed the scratch files already).
  if (kind == kOutNoiseAnalysis && !NoiseExists()) return;
  // The listing's time counts as OUTPUT time in the job statistics.
  const double start = ElapsedSeconds(0);
  ListingTakeOptions();
  gListing.kind = kind;

  // 3. The .PRINT scratch file.
  FILE* printFile = ScratchFile(kListingPrint);
  if (printFile == nullptr) {
    SendMessageHelpID(__FILE__, __LINE__, 1302);
    SimError(SE_ABORT, "%s", kMsgNoPrintFile);
  }
  gListing.printEnd = ListingRecordsEnd(printFile);
  // 4. The digital change-format tables of .PRINT/DGTLCHG.
  if (kind >= 0 && kind < kOutAnalyses && gOut.digPrint[kind] != nullptr) DigitalPrintTables(gOut.digPrint[kind], kind);
  // 5. The .VECTOR files of a transient, written from the same digital states.
  if (kind == kOutTran && VectorFilesWanted()) CreateVectorFiles();

  // 6. The .PRINT tables.
  gListing.recordLength = RecordLength(kind, kListingPrint);
  if (ListOf(kind, kListingPrint) != nullptr) PrintPlotGroups(ListOf(kind, kListingPrint), kind, kListingPrint);

  // 7. The .PLOT scratch file.
  FILE* plotFile = ScratchFile(kListingPlot);
  if (plotFile == nullptr) {
    SendMessageHelpID(__FILE__, __LINE__, 1303);
    SimError(SE_ABORT, "%s", kMsgNoPlotFile);
  }
  gListing.plotEnd = ListingRecordsEnd(plotFile);
  // 8. The .PLOT charts.
  gListing.recordLength = RecordLength(kind, kListingPlot);
  if (ListOf(kind, kListingPlot) != nullptr) PrintPlotGroups(ListOf(kind, kListingPlot), kind, kListingPlot);

  // The files' positions go back to the end of their records (the Fourier
  // analysis notes its records' end there).
  if (printFile != nullptr) std::fseek(printFile, gListing.printEnd, SEEK_SET);
  if (plotFile != nullptr) std::fseek(plotFile, gListing.plotEnd, SEEK_SET);

  // 9. The Fourier listing.
  if (kind == kOutTran && FourierExists()) FourAn();

  // 10. The files of this analysis are done with, unless the noise listing
  // still has to read the AC records.
  if (!(kind == kOutAc && NoiseExists())) {
    CloseScratch(kJobScratchM);
    CloseScratch(kJobScratchR);
    ForgetDigitalFile();
  }
  gJobFigures.outputSeconds += ElapsedSeconds(start);
}

void PrintPlotGroups(const OutputItem* list, int kind, int which) {
  int position = 0;  // record position of the list's analog variables
  for (const OutputItem* group = list; group != nullptr; group = ListingGroupEnd(group)) {
    const OutputItem* end = ListingGroupEnd(group);
    gListing.columnCount = 1;
    for (ListingColumn& c : gListing.columns) c = ListingColumn();
    bool tooMany = false;
    for (const OutputItem* item = group; item != end; item = item->link) {
      if (item->kind == kItemDigital) continue;
      int at;
      if (kind == kOutNoiseAnalysis)
        at = gListing.recordLength - (item->kind == kItemInoise ? 2 : 1);
      else
        at = ++position;
      if (gListing.columnCount >= kListingMaxColumns) {
        tooMany = true;
        continue;
      }
      ListingColumn& c = gListing.columns[gListing.columnCount++];
      c.position = at;
      c.scale = kScaleLinear;
      if (IsAcKind(kind)) {
        c.form = item->acPart;
        if (c.form == 'M') c.scale = kScaleLog;
      } else if (which == kListingPlot) {
        c.low = item->rangeLow;
        c.high = item->rangeHigh;
        c.explicitRange = (item->flags & kItemRange) != 0;
      } else {
        c.low = -kHuge;
        c.high = kHuge;
      }
    }
    if (tooMany) {
      SendMessageHelpID(__FILE__, __LINE__, 1304);
      SimError(SE_WARNING, kMsgTooManyColumns, kListingMaxValueColumns);
    }
    PrintPlotTable(group, kind, which);
  }
}

void PrintPlotTable(const OutputItem* group, int kind, int which) {
  // 1. The section heading.
  OutTempHeader(SectionTitle(kind));
  const std::string label = XLabel(kind);
  FILE* file = ScratchFile(which);
  FILE* digital = JobFile(kJobDigitalFile);

  // 2. Tables.
  if (which == kListingPrint) {
    PrintColumnHeads(group, kListingMaxColumns, label.c_str());
    if (IsAcKind(kind))
      AcPrintPlot(kListingPrint, kind, file);
    else
      PrintTable(group, kind, file, digital);
    return;
  }

  // 3. Charts: the legend when more than the one variable is listed.
  int listed = 0;
  for (const OutputItem* item = group; item != nullptr; item = item->link) ++listed;
  if (listed > 1) {
    ToOutFile(" LEGEND:\n\n");
    int shown = 0;
    const OutputItem* end = ListingGroupEnd(group);
    for (const OutputItem* item = group; item != end && shown < kLegendMax; item = item->link, ++shown)
      ToOutFile("%c: %s\n", ListingSymbolOf(group, item), item->name != nullptr ? item->name : "");
    ToOutFile("\n");
  }
  PrintColumnHeads(group, 1, label.c_str());
  if (IsAcKind(kind))
    AcPrintPlot(kListingPlot, kind, file);
  else
    PlotChart(group, kind, file, digital);
}

void PrintColumnHeads(const OutputItem* group, int count, const char* label) {
  const int field = gListing.numdgt + 8;
  ToOutFile("  %-*s", field, label);
  const OutputItem* end = ListingGroupEnd(group);
  int written = 0;
  for (const OutputItem* item = group; item != end && written < count; item = item->link, ++written)
    ToOutFile("%-*s", field, item->name != nullptr ? item->name : "");
}

void AcPrintPlot(int which, int kind, FILE* file) {
  ToOutFile("\n\n");
  if (which == kListingPrint) {
    ToOutFile("\n");
    AcReadRows(1, kListingPrint, kind, file);
    return;
  }
  AcReadRows(0, kListingPlot, kind, file);
  for (int i = 1; i < gListing.columnCount; ++i) {
    ListingColumn& c = gListing.columns[i];
    if (c.scale != kScaleLog) continue;
    c.low = std::max(c.low, 1e-20);
    c.high = std::max(c.high, 1e-20);
  }
  PlotScaleHeader(0);
  AcReadRows(1, kListingPlot, kind, file);
  PlotClosingRule();
}

void AcReadRows(int pass, int which, int kind, FILE* file) {
  const int columns = gListing.columnCount;
  for (int i = 1; i < columns; ++i) {
    ListingColumn& c = gListing.columns[i];
    c.lastPhase = 0.0;
    if (pass == 0) {
      c.low = kHuge;
      c.high = -kHuge;
    }
  }
  if (file == nullptr || gListing.recordLength <= 0 || std::fseek(file, 0, SEEK_SET) != 0) return;
  const long end = which == kListingPrint ? gListing.printEnd : gListing.plotEnd;
  std::vector<float> record(static_cast<std::size_t>(gListing.recordLength) * 2);
  double row[kListingMaxColumns] = {};
  double previousX = 0.0;
  while (ListingReadRecord(file, end, kEntryBytes, record.data())) {
    // 1. The frequency and the step to the previous one.
    const double x = record[0];
    const double dx = std::max(x - previousX, 1e-20);
    previousX = x;
    row[0] = x;
    // 2. and 3. The entries of the columns, by their form letters.
    for (int i = 1; i < columns; ++i) {
      ListingColumn& c = gListing.columns[i];
      int at = c.position;
      if (kind == kOutNoiseAnalysis) {
        // The last two entries: INOISE, then ONOISE.
        at = gListing.recordLength - (c.position == gListing.recordLength - 2 ? 2 : 1);
      }
      const bool inside = at > 0 && at < gListing.recordLength;
      const double re = inside ? record[2 * static_cast<std::size_t>(at)] : 0.0;
      const double im = inside ? record[2 * static_cast<std::size_t>(at) + 1] : 0.0;
      row[i] = FormValue(c, re, im, dx);
    }
    // 4. The first pass gathers the range of every column; the second
    // prints the row or plots it.
    if (pass == 0) {
      for (int i = 1; i < columns; ++i) {
        ListingColumn& c = gListing.columns[i];
        c.low = std::min(c.low, row[i]);
        c.high = std::max(c.high, row[i]);
      }
    } else if (which == kListingPrint) {
      for (int i = 0; i < columns; ++i) ListingWriteValue(row[i]);
      ToOutFile("\n");
    } else {
      PlotLine(row, 0, nullptr, true);
    }
  }
}
