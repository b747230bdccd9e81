// The NC drill device: the hits of one file and their Excellon text.
#include "board/output/drill_device.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <tuple>

#include "board/model/board_diag_reporter.h"
#include "board/model/drill_tools.h"
#include "board/model/item_texts.h"
#include "board/model/jobs.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pick_filter.h"
#include "board/output/output_pass.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/tempfile.h"

namespace {

// Two diameters are one within this much (inches).
constexpr double kSameLength = 0.000001;
constexpr double kMillimetresPerInch = 25.4;

}  // namespace

// The tools and output settings are copied here, so later changes to the design's own do not reach
// this device. Without a design the tool table stays empty and WriteFile refuses to run.
PCBDrillDevice::PCBDrillDevice(PCBDesign* design) : m_tools(std::make_unique<PCBDrillToolTable>()) {
  this->design = design;
  outputDevice = 1;
  if (design != nullptr) {
    m_tools->CopyFrom(*design->GetDrillList());
    m_cam = design->GetCamSettings();
  }
  m_tools->Sort(PCB_DRILL_BY_TCODE, 0);
}

PCBDrillDevice::~PCBDrillDevice() = default;

// The first failure is kept and silences every later call, so the writers need not test each Put;
// WriteDrillPage picks the code up at the end.
void PCBDrillDevice::Put(const char* format, ...) {
  if (m_file == nullptr || m_writeError != 0) return;
  va_list args;
  va_start(args, format);
  const int rc = m_file->VPrintf(format, args);
  va_end(args);
  if (rc != 0) m_writeError = rc;
}

// The overflow warning comes once per file, however many coordinates are clamped; the clamped text
// is still written.
std::string PCBDrillDevice::Coordinate(double value) {
  bool overflow = false;
  std::string text = m_format.Format(value, &overflow);
  if (overflow && !m_overflowReported) {
    m_overflowReported = true;
    BoardDiagReporter().ReportWarning(PCB_OUTPUT_MSG_OVERFLOW, "");
  }
  return text;
}

// The span runs from the lowest to the highest order among the page's signal, top and bottom
// layers: orders 3, 1 and 4 give 1 to 4. Other layers and unknown names do not count, and with
// none left both ends stay 0.
void PCBDrillDevice::FindLayerSpan(const PCBJobPage* page) {
  m_firstLayer = 0;
  m_lastLayer = 0;
  const PCBLayerTable* table = design != nullptr ? design->GetLayerTable() : nullptr;
  if (table == nullptr || page == nullptr) return;
  bool found = false;
  for (const std::string& name : page->layers) {
    PCBLayer* layer = table->FindByName(name.c_str(), 1);
    if (layer == nullptr) continue;
    if (!layer->TestFlag(PCB_LFLAG_SIGNAL) && layer != table->GetTop() && layer != table->GetBottom()) continue;
    const int order = layer->GetOrder();
    // The first layer found sets both ends; comparing it with the initial 0 would hold the minimum
    // at 0.
    m_firstLayer = found ? std::min(m_firstLayer, order) : order;
    m_lastLayer = found ? std::max(m_lastLayer, order) : order;
    found = true;
  }
}

// Records a hit and returns 1 only for a hole that spans exactly the page's layers and has a tool
// in the table. Nothing is written yet, because the hits must first be sorted.
int PCBDrillDevice::DrawHole(double diameter, const PCBPoint* point, const PCBLayer* first, const PCBLayer* last) {
  if (measureMode) return PCBCanvas::DrawHole(diameter, point, first, last);
  if (point == nullptr || std::fabs(diameter) <= kSameLength) return 0;
  if (diameter < 0.0) {
    BoardDiagReporter().ReportWarning(PCB_DRILL_MSG_NEGATIVE_HOLE, "");
    return 0;
  }
  // Blind and buried holes of other spans belong to other files.
  if (OrderOf(first) != m_firstLayer || OrderOf(last) != m_lastLayer) return 0;
  const PCBDrillTool* tool = m_tools->FindByDiameter(diameter);
  if (tool == nullptr) {
    // Only the first missing diameter is reported per file; each hole without a tool is left out
    // and the rest go on.
    if (!m_missingToolReported) {
      m_missingToolReported = true;
      BoardDiagReporter().ReportError(PCB_DRILL_MSG_TOOLS_UNDEFINED, LengthText(nullptr, diameter).c_str());
    }
    return 0;
  }
  PCBPoint at = *point;
  // Only the position takes the job's placement; the tool was looked up by the diameter as drawn.
  at.Transform(&m_transform);
  m_hits.push_back(PCBDrillHit{tool->tCode, at.x, at.y});
  return 1;
}

int PCBDrillDevice::DrawLine(double x1, double y1, double x2, double y2) {
  return measureMode ? PCBCanvas::DrawLine(x1, y1, x2, y2) : 0;
}

int PCBDrillDevice::DrawArc(double cx, double cy, double radius, double start, double end) {
  return measureMode ? PCBCanvas::DrawArc(cx, cy, radius, start, end) : 0;
}

int PCBDrillDevice::DrawPad(const PCBPadRecord* pad, const PCBPoint* centre) {
  return measureMode ? PCBCanvas::DrawPad(pad, centre) : 0;
}

void PCBDrillDevice::CollectHits(const PCBPickFilter* filter) {
  // The drill file tests the page's filter on each item itself and lets
  // the items draw unfiltered.
  RunOutputPass(design, this, filter, 1);
  // The tool code sorts first so that WriteHits selects each tool once. Sorting by X, T2 (1,5), T1
  // (3,2), T1 (1,4) become T1 (1,4), T1 (3,2), T2 (1,5); sorting by Y, the two T1 hits change
  // places.
  const bool byX = m_sortX != 0;
  std::stable_sort(m_hits.begin(), m_hits.end(), [byX](const PCBDrillHit& a, const PCBDrillHit& b) {
    return byX ? std::tie(a.tCode, a.x, a.y) < std::tie(b.tCode, b.x, b.y)
               : std::tie(a.tCode, a.y, a.x) < std::tie(b.tCode, b.y, b.x);
  });
}

void PCBDrillDevice::WriteHeader() {
  const int metric = m_format.IsMetric();
  Put("%s", metric ? "M71\nM48\nMETRIC" : "M72\nM48\nINCH");
  // The file tells which zeros it keeps: leading zeros dropped leave the
  // trailing ones (TZ), trailing zeros dropped leave the leading ones (LZ).
  const int zeros = m_format.ZeroSuppression();
  // Completes the unit line begun above, which was left without a line end for this.
  Put("%s", zeros == 2 ? ",TZ\n" : zeros == 3 ? ",LZ\n" : "\n");
  for (int i = 0; i < m_tools->GetCount(); ++i) {
    const PCBDrillTool* tool = m_tools->GetAt(i);
    if (tool->tCode <= 0) {
      BoardDiagReporter().ReportWarning(PCB_DRILL_MSG_INVALID_TOOL, "");
      continue;
    }
    if (!(tool->diameter > 0.0)) {
      BoardDiagReporter().ReportWarning(PCB_DRILL_MSG_TOOL_DIAMETER, "");
      continue;
    }
    // The diameter is in the file's unit but keeps its decimal point, unlike the coordinates: 0.04
    // inches is written as C1.016000 in a metric file. The line stays open for feed and speed.
    Put("T%dC%f", tool->tCode, metric ? tool->diameter * kMillimetresPerInch : tool->diameter);
    if (tool->feed > 0) Put("F%d", tool->feed);
    if (tool->speed > 0) Put("S%d", tool->speed);
    Put("\n");
  }
  // The doubled percent sign prints as one, which ends the header; G90 makes the coordinates that
  // follow absolute.
  Put("%%\nG90\n");
}

// Coordinates are modal: one that repeats the previous hit's is left out. With 2 and 4 digits and
// no suppression, T1 hits at (1,2) and (1,3) give T1, X010000Y020000 and Y030000.
void PCBDrillDevice::WriteHits() {
  for (const PCBDrillHit& hit : m_hits) {
    if (hit.tCode <= 0) {
      if (!m_invalidCodeReported) {
        m_invalidCodeReported = true;
        BoardDiagReporter().ReportWarning(PCB_DRILL_MSG_INVALID_CODES, "");
      }
      continue;
    }
    if (hit.tCode != m_tCode) {
      m_tCode = hit.tCode;
      Put("T%d\n", hit.tCode);
      // No coordinate text is empty, so clearing these makes the first hit after a tool change
      // write both X and Y.
      m_x.clear();
      m_y.clear();
    }
    const std::string x = Coordinate(hit.x);
    const std::string y = Coordinate(hit.y);
    bool written = false;
    // The texts are compared, not the numbers, so positions that differ by less than the format
    // can show count as the same.
    if (x != m_x) {
      Put("X%s", x.c_str());
      m_x = x;
      written = true;
    }
    if (y != m_y) {
      Put("Y%s", y.c_str());
      m_y = y;
      written = true;
    }
    // A hit whose two texts both repeat the last one's writes no line, so coinciding holes of one
    // tool are drilled once.
    if (written) Put("\n");
  }
}

// Returns -1 only for missing arguments or design; a failed write still returns 0 and must be read
// from GetWriteError. The state of the previous file is reset here, so one device can write
// several files in turn.
int PCBDrillDevice::WriteFile(CManagedFile* file, const PCBPlacement* transform, const PCBPickFilter* filter,
                              const PCBJobPage* page, const PCBJob*) {
  if (file == nullptr || transform == nullptr || design == nullptr) return -1;
  m_file = file;
  m_transform = *transform;
  m_writeError = 0;
  // Needed before CollectHits, since DrawHole compares every hole with this span.
  FindLayerSpan(page);
  m_x.clear();
  m_y.clear();
  // Differs from every valid code, so the first hit written always selects its tool.
  m_tCode = -1;
  m_hits.clear();
  m_overflowReported = false;
  m_invalidCodeReported = false;
  m_missingToolReported = false;
  m_format.Setup(m_cam.ncIntegerDigits, m_cam.ncDecimalDigits, m_cam.ncZeroSuppression.Get(),
                 (m_cam.flags & PCB_CAM_NC_METRIC) != 0);
  m_sortX = (m_cam.flags & PCB_CAM_NC_SORT_X) != 0 ? 1 : 0;

  CollectHits(filter);
  WriteHeader();
  WriteHits();
  m_hits.clear();
  Put("M30\n");
  m_file = nullptr;
  return 0;
}

std::vector<PCBLayer*> DrillOutputLayers(const PCBLayerTable* table) {
  std::vector<PCBLayer*> layers;
  if (table == nullptr) return layers;
  for (int i = 0; i < table->GetCount(); ++i) {
    PCBLayer* layer = table->GetAt(i);
    // The same layer test as in FindLayerSpan; the two have to change together, or layers listed
    // here would not count towards a page's span.
    if (layer != nullptr && (layer->TestFlag(PCB_LFLAG_SIGNAL) || layer == table->GetTop() || layer == table->GetBottom()))
      layers.push_back(layer);
  }
  return layers;
}

int WriteDrillPage(PCBDrillDevice* device, const char* path, const PCBJob& job, const PCBJobPage& page) {
  if (device == nullptr || path == nullptr || path[0] == '\0') return FILE_ERR_CANNOT_OPEN;
  PCBPickFilter filter;
  filter.word = page.filter;
  const PCBPlacement transform = job.translation;
  return WriteReplacementFile(path, "wb", "ncd", FILE_ERR_CANNOT_OPEN, [&](CManagedFile* out) {
    if (device->WriteFile(out, &transform, &filter, &page, &job) != 0) return static_cast<int>(FILE_ERR_CANNOT_OPEN);
    // Asked before the flush because WriteFile does not return this error itself.
    if (int rc = device->GetWriteError()) return rc;
    return out->Flush();
  });
}
