// Operating point information report.
//
// After a bias point (the bias point analysis, the transient's initial
// point, a transient time listing) the listing gets, for every kind of
// nonlinear device and controlled source present, tables of each device's
// currents, voltages, small-signal values and capacitances. The report only
// reads the solution and what each device kept at its last load.
#pragma once

#include <initializer_list>
#include <vector>

// The whole "OPERATING POINT INFORMATION" section; its time is added to the
// run's OUTPUT time.
void PrintOpInfo();

// The device tables of a transient time listing (.SAVEBIAS TIME request) at
// an accepted time point, under the page title the listing has written.
void PrintOpInfoAtTimePoint();

// Block heads: the NAME row (and the MODEL row when modelNames is not
// null); sets the block's number of digits (2 with model names, 3 without).
void OpInfoHeads(int count, const int* widths, const char* const* names, const char* const* modelNames);

// One value row of the block, in the digits the last OpInfoHeads chose.
void OpInfoRow(const char* label, int count, const int* widths, const double* values);

// Column width of a device: 12 characters per started 12 beyond the first 10
// of the longer of device and model name (device name alone when model is
// null).
int OpInfoColumnWidth(const char* name, const char* model);

// --- what the kinds' report printers share ----------------------------------------------
//
// Every kind with a report has its printer in its own file (the row's
// opInfo entry, devices/device_kind.h): it walks its devices in list order,
// works out each device's values over the whole set of rows its kind can
// show into an OpInfoColumn, and hands the column to its OpInfoBlocks, which
// lays the columns out in blocks as wide as the listing and, when a block is
// full, writes it with the rows the kind's rows function picks for it.

struct DeviceRec;
struct ModelRec;

// One device of a block: its heads, its values over the kind's whole row
// set, and the group a block must keep to (MOSFET capacitance form).
struct OpInfoColumn {
  const char* name;
  const char* model;  // null for controlled sources
  int width;
  int group;    // a device of another group closes the block first
  int variant;  // what the block's last device decides (bipolar: split collector capacitance)
  std::vector<double> values;
};

// A row of a block: a label with the index of its value, or (label null) a
// text line written as it is.
struct OpInfoRowDef {
  const char* label;
  int index;
  const char* text;
};

// The blocks of one kind: the heading is written before the first device,
// the last block when the printer ends.
class OpInfoBlocks {
 public:
  // rows(block) gives the rows of a finished block.
  using RowsOf = std::vector<OpInfoRowDef> (*)(const std::vector<OpInfoColumn>& block);
  OpInfoBlocks(const char* heading, RowsOf rows, bool blankAfter)
      : heading_(heading), rows_(rows), blankAfter_(blankAfter) {}
  ~OpInfoBlocks() { Flush(); }
  OpInfoBlocks(const OpInfoBlocks&) = delete;
  OpInfoBlocks& operator=(const OpInfoBlocks&) = delete;

  void Add(OpInfoColumn c);
  void Flush();

 private:
  const char* heading_;
  RowsOf rows_;
  bool blankAfter_;
  bool headed_ = false;
  int used_ = 0;
  std::vector<OpInfoColumn> block_;
};

// Rows labelled in order, each with the value of its own index.
std::vector<OpInfoRowDef> OpInfoLabels(std::initializer_list<const char*> labels);

// The device's name ("" for none).
const char* OpInfoDeviceName(const DeviceRec* d);
// The name of the model a device was bound to, or of the one its line named.
const char* OpInfoModelName(const DeviceRec* d, const ModelRec* bound);

// The analysis kind (OutputKind, output/output_points.h) the semiconductor
// currents are asked for while the report runs: the bias point's, or the
// transient's at a time listing (charge currents included).
int OpInfoCurrentKind();
