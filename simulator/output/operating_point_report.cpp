// Operating point information report.
//
// Owns the report's frame: the heading, the order of the kinds, the block
// layout (devices as columns, in list order, in blocks as wide as the
// listing) and the head and value rows. Every kind's printer, with its rows
// and the values of its devices, lives in the kind's own file and is
// reached through its row of the device table (opInfo, in the order of
// opInfoOrder).
#include "simulator/output/operating_point_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/devices/device_kind.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/output/output_points.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"

namespace {

constexpr int kLabelWidth = 10;

// Digits of the values of the present block (set by OpInfoHeads).
int gBlockDigits = 3;
// Analysis kind the semiconductor currents are asked for: the bias point's,
// or the transient's at a time listing (charge currents included).
int gCurrentKind = OUTPUT_DC_SWEEP;

void WritePadded(const std::string& text, int width) {
  std::string out = text;
  if (static_cast<int>(out.size()) < width) out.append(static_cast<std::size_t>(width) - out.size(), ' ');
  ToOutFile("%s", out.c_str());
}

std::string Format(const char* format, const char* text) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, text);
  return buf;
}

int ListingWidth() { return gOptions.width == 132 ? 132 : 80; }

// The kinds with a report, in the report's order.
std::vector<const DeviceKind*> ReportingKinds() {
  std::vector<const DeviceKind*> kinds;
  for (const DeviceKind& k : gDeviceKinds)
    if (k.opInfoOrder > 0) kinds.push_back(&k);
  std::sort(kinds.begin(), kinds.end(),
            [](const DeviceKind* a, const DeviceKind* b) { return a->opInfoOrder < b->opInfoOrder; });
  return kinds;
}

// withHeading 0: the caller's page already carries its own title.
void PrintWithKind(int kind, bool withHeading) {
  const double start = ElapsedSeconds(0);
  gCurrentKind = kind;
  if (withHeading) OutTempHeader("OPERATING POINT INFORMATION");
  for (const DeviceKind* k : ReportingKinds()) k->opInfo();
  gCurrentKind = OUTPUT_DC_SWEEP;
  gJobFigures.outputSeconds += ElapsedSeconds(start);
}

}  // namespace

void OpInfoBlocks::Add(OpInfoColumn c) {
  if (!headed_) {
    ToOutFile("\n\n\n**** %s\n", heading_);
    headed_ = true;
  }
  c.width = OpInfoColumnWidth(c.name, c.model);
  if (!block_.empty()) {
    const bool full = kLabelWidth + used_ + c.width >= ListingWidth();
    if (full || block_.back().group != c.group) Flush();
  }
  used_ += c.width;
  block_.push_back(std::move(c));
}

void OpInfoBlocks::Flush() {
  if (block_.empty()) return;
  const int n = static_cast<int>(block_.size());
  std::vector<int> widths;
  std::vector<const char*> names, models;
  for (const OpInfoColumn& c : block_) {
    widths.push_back(c.width);
    names.push_back(c.name);
    models.push_back(c.model);
  }
  OpInfoHeads(n, widths.data(), names.data(), block_.front().model != nullptr ? models.data() : nullptr);
  std::vector<double> values(static_cast<std::size_t>(n));
  for (const OpInfoRowDef& r : rows_(block_)) {
    if (r.label == nullptr) {
      ToOutFile("%s", r.text);
      continue;
    }
    for (int i = 0; i < n; ++i)
      values[static_cast<std::size_t>(i)] =
          block_[static_cast<std::size_t>(i)].values[static_cast<std::size_t>(r.index)];
    OpInfoRow(r.label, n, widths.data(), values.data());
  }
  if (blankAfter_) ToOutFile("\n\n");
  block_.clear();
  used_ = 0;
}

std::vector<OpInfoRowDef> OpInfoLabels(std::initializer_list<const char*> labels) {
  std::vector<OpInfoRowDef> rows;
  int i = 0;
  for (const char* l : labels) rows.push_back({l, i++, nullptr});
  return rows;
}

const char* OpInfoDeviceName(const DeviceRec* d) { return d->name != nullptr ? d->name : ""; }

const char* OpInfoModelName(const DeviceRec* d, const ModelRec* bound) {
  if (bound != nullptr && bound->symbol != nullptr && bound->symbol->name != nullptr) return bound->symbol->name;
  if (d->model != nullptr && d->model->name != nullptr) return d->model->name;
  return "";
}

int OpInfoCurrentKind() { return gCurrentKind; }

// The transient's time listing asks at an accepted time point, where the
// charge currents belong to the terminal currents; its page is titled
// "ACTIVE DEVICES AND CONTROLLED SOURCES INFORMATION AT TIME =" already.
void PrintOpInfoAtTimePoint() { PrintWithKind(OUTPUT_TRANSIENT, false); }

int OpInfoColumnWidth(const char* name, const char* model) {
  int m = name != nullptr ? static_cast<int>(std::strlen(name)) : 0;
  if (model != nullptr) m = std::max(m, static_cast<int>(std::strlen(model)));
  const int k = m <= 10 ? 1 : (m - 10) / 12 + 2;
  return 12 * k;
}

void OpInfoHeads(int count, const int* widths, const char* const* names, const char* const* modelNames) {
  ToOutFile("\n");
  ToOutFile("\n%-10s", "NAME");
  ToOutFile(" ");
  for (int i = 0; i < count; ++i) WritePadded(Format("  %-10s", names[i]), widths[i]);
  if (modelNames != nullptr) {
    ToOutFile("\n%-10s", "MODEL");
    ToOutFile(" ");
    for (int i = 0; i < count; ++i) WritePadded(Format("  %-10s", modelNames[i]), widths[i]);
  }
  gBlockDigits = modelNames != nullptr ? 2 : 3;
}

void OpInfoRow(const char* label, int count, const int* widths, const double* values) {
  ToOutFile("\n%-10s", label);
  for (int i = 0; i < count; ++i) WritePadded(Format("  %-9s", NumToText(values[i], 0, gBlockDigits)), widths[i]);
}

void PrintOpInfo() { PrintWithKind(OUTPUT_DC_SWEEP, true); }
