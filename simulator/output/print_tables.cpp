// .PRINT tables of DC sweeps and transients.
//
// Owns the row walker over the DC and transient records (rows at the print
// times for a transient, digital states from the temporary digital file),
// the reader of the temporary digital file's records and the table rows.
// The column table and the options come from the driver (gListing,
// output/listing_output.h).
#include "simulator/output/print_tables.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/analyses/integration.h"
#include "simulator/output/listing_output.h"
#include "simulator/reader/output_requests.h"

namespace {

constexpr int kDigitalRecordHead = 6;  // 32-bit time, 16-bit entry count
constexpr int kDigitalEntryBytes = 4;
// A digital record within this relative distance of a print time counts
// as not later than it.
constexpr double kDigitalTimeSlack = 1.2e-6;
// The state of a digital variable before any record named it.
constexpr int kDigStateUnknown = 7;

float LeFloat(const unsigned char* p) {
  const std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                             static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  float f;
  static_assert(sizeof f == sizeof bits);
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The digital states of the rows: `shown` are the states up to the row's
// time; `latest` may already hold a record read ahead (pending) that lies
// after it.
class DigitalStates {
 public:
  DigitalStates(FILE* file, const std::vector<int>& nodes, const char* memoryMessage)
      : file_(nodes.empty() ? nullptr : file), nodes_(nodes) {
    shown_.assign(nodes.size(), kDigStateUnknown);
    latest_ = shown_;
    if (file_ == nullptr) return;
    if (std::fseek(file_, 0, SEEK_END) != 0 || (end_ = std::ftell(file_)) < 0) {
      file_ = nullptr;
      return;
    }
    try {
      entries_.reserve(static_cast<std::size_t>(RecordedNodes()) * kDigitalEntryBytes);
    } catch (const std::bad_alloc&) {
      SendMessageHelpID(__FILE__, __LINE__, 1301);
      SimError(SE_INTERNAL | SE_ABORT | SE_DIALOG, "%s", memoryMessage);
    }
    std::fseek(file_, 0, SEEK_SET);
  }

  // The initial states: the first record of the file.
  void ReadFirst() {
    double t = 0;
    if (ReadNext(&t)) shown_ = latest_;
  }

  // The states after every record not later than t.
  void AdvanceTo(double t) {
    const double limit = t + std::fabs(t) * kDigitalTimeSlack;
    for (;;) {
      if (pending_) {
        if (pendingTime_ > limit) return;
        shown_ = latest_;
        pending_ = false;
      }
      double at = 0;
      if (!ReadNext(&at)) return;
      pending_ = true;
      pendingTime_ = at;
    }
  }

  // The states after the last record of the file.
  void AdvanceToEnd() { AdvanceTo(std::numeric_limits<double>::infinity()); }

  const int* Shown() const { return shown_.empty() ? nullptr : shown_.data(); }

 private:
  bool ReadNext(double* t) {
    if (file_ == nullptr) return false;
    return ReadDigitalChange(file_, end_, t, static_cast<int>(nodes_.size()), nodes_.data(), latest_.data(),
                             &entries_) == 0;
  }
  // Entries of a complete record: every recorded digital node.
  static int RecordedNodes() { return gOut.digitalOutputCount > 0 ? gOut.digitalOutputCount : 1; }

  FILE* file_;
  long end_ = 0;
  const std::vector<int>& nodes_;
  std::vector<int> shown_, latest_;
  std::vector<unsigned char> entries_;
  bool pending_ = false;
  double pendingTime_ = 0;
};

// Table rows of a DC or transient group.
class TableRows : public ListingRowSink {
 public:
  explicit TableRows(const OutputItem* group) : group_(group), end_(ListingGroupEnd(group)) {}
  void Row(const double* row, const int* states) override {
    ListingWriteValue(row[0]);
    int column = 0, digital = 0;
    for (const OutputItem* item = group_; item != end_; item = item->link) {
      if (item->kind == kItemDigital) {
        char text[2] = {'?', '\0'};
        if (states != nullptr) DigitalStateChar(states[digital], &text[0]);
        ++digital;
        ToOutFile("  %-*s", gListing.numdgt + 6, text);
      } else if (++column < gListing.columnCount) {
        ListingWriteValue(row[column]);
      }
    }
    ToOutFile("\n");
  }

 private:
  const OutputItem* group_;
  const OutputItem* end_;
};

}  // namespace

// --- the digital file ---------------------------------------------------------------------

int ReadDigitalChange(FILE* file, long end, double* time, int count, const int* wanted, int* states,
                      std::vector<unsigned char>* entries) {
  const long at = std::ftell(file);
  if (at < 0 || at >= end || end - at < kDigitalRecordHead) return 1;
  unsigned char head[kDigitalRecordHead];
  if (std::fread(head, 1, sizeof head, file) != sizeof head) return 1;
  const int n = head[4] | head[5] << 8;
  const long bytes = static_cast<long>(n) * kDigitalEntryBytes;
  if (end - at - kDigitalRecordHead < bytes) return 1;  // a record cut short
  entries->resize(static_cast<std::size_t>(bytes));
  if (bytes > 0 && std::fread(entries->data(), 1, entries->size(), file) != entries->size()) return 1;
  *time = LeFloat(head);
  for (int e = 0; e < n; ++e) {
    const unsigned char* entry = entries->data() + static_cast<std::size_t>(e) * kDigitalEntryBytes;
    const int strength = entry[0], level = entry[1];
    const int node = entry[2] | entry[3] << 8;
    for (int i = 0; i < count; ++i)
      if ((wanted[i] & 0xFFFF) == node) states[i] = strength == 0 && level == kDigStateX ? kDigStateZ : level;
  }
  return 0;
}

void DigitalStateChar(int state, char* out) {
  static const char kChars[] = "01XRFZ";
  const int s = state & 7;
  *out = s < 6 ? kChars[s] : '?';
}

// --- rows ------------------------------------------------------------------------------

bool InterpolateRow(double* out, const double* previous, const double* current, int count, double* nextPrint,
                    double tolerance, double printStep) {
  const double t = *nextPrint;
  out[0] = t;
  if (current[0] == previous[0]) return false;
  double f = (t - previous[0]) / (current[0] - previous[0]);
  if (std::fabs(t - previous[0]) <= t * tolerance) f = 0.0;
  for (int i = 1; i < count; ++i) out[i] = previous[i] * (1.0 - f) + current[i] * f;
  *nextPrint = t + printStep;
  return true;
}

void ListingWalkRows(int kind, FILE* file, long end, FILE* digitalFile, const std::vector<int>& nodes,
                     ListingRowSink* sink, const char* memoryMessage) {
  const int count = gListing.columnCount;
  const int floats = gListing.recordLength;
  if (file == nullptr || floats <= 0) return;
  DigitalStates digital(digitalFile, nodes, memoryMessage);

  std::vector<float> record(static_cast<std::size_t>(floats));
  std::vector<double> previous(static_cast<std::size_t>(count)), current(previous), row(previous);
  auto take = [&](std::vector<double>* into) {
    (*into)[0] = record[0];
    for (int i = 1; i < count; ++i) {
      const int p = gListing.columns[i].position;
      (*into)[static_cast<std::size_t>(i)] = p > 0 && p < floats ? record[static_cast<std::size_t>(p)] : 0.0;
    }
  };

  if (std::fseek(file, 0, SEEK_SET) != 0) return;
  if (kind != kOutTran) {
    // DC: a row per stored point.
    while (ListingReadRecord(file, end, 4, record.data())) {
      take(&row);
      sink->Row(row.data(), digital.Shown());
    }
    return;
  }

  // Transient: rows at the print times.
  const double step = gTran->printStep;
  const double tolerance = gListing.tolerance;
  double next = gTran->noPrintDelay;
  bool first = true, anyRow = false;
  double lastRow = 0.0;
  while (ListingReadRecord(file, end, 4, record.data())) {
    take(&current);
    if (first) {
      first = false;
      previous = current;
      digital.ReadFirst();
      continue;
    }
    while (next <= current[0]) {
      if (!InterpolateRow(row.data(), previous.data(), current.data(), count, &next, tolerance, step)) break;
      digital.AdvanceTo(row[0]);
      sink->Row(row.data(), digital.Shown());
      anyRow = true;
      lastRow = row[0];
      if (!(step > 0.0)) break;  // a print step of 0 would never move on
    }
    previous = current;
  }
  // The last stored point when the final time is no print time.
  if (!first && (!anyRow || previous[0] - lastRow > tolerance * next)) {
    digital.AdvanceToEnd();
    sink->Row(previous.data(), digital.Shown());
  }
}

void PrintTable(const OutputItem* group, int kind, FILE* printFile, FILE* digitalFile) {
  // 1. The column heading ends; the digital variables of the group.
  ToOutFile("\n\n");
  std::vector<int> nodes;
  const OutputItem* end = ListingGroupEnd(group);
  for (const OutputItem* item = group; item != end; item = item->link)
    if (item->kind == kItemDigital) nodes.push_back(ListingDigitalIndex(item));
  // 2.-5. The rows.
  TableRows rows(group);
  ListingWalkRows(kind, printFile, gListing.printEnd, digitalFile, nodes, &rows, "Out of memory process .PRINT ");
  // 6. The table ends.
  ToOutFile("\n\n");
}
