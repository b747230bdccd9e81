// The photoplot writer: the film's comment block, format and aperture
// statements, and the draws, moves, arcs and flashes the items' drawing
// becomes. Coordinates go through the page transform and the CAM number
// format; aperture sizes never scale.
#include "board/output/photoplot_device.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "board/model/apertures.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/cam_settings.h"
#include "board/model/comment_line.h"
#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/jobs.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_units.h"
#include "board/model/pick_filter.h"
#include "board/output/output_pass.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "platform/kernel/strings.h"

namespace {

constexpr double kRadiansPerDegree = 0.01745329252;
constexpr double kSpokeReach = 0.002;  // inches a spoke runs past its clearance

// The string-table text of id.
std::string Text(unsigned id) { return StringTableText(id, 256); }

// A name as a film statement may carry it: "*" ends a statement and "%"
// a parameter block, so each becomes "_".
std::string StatementSafe(const char* name) {
  std::string text = name != nullptr ? name : "";
  for (char& c : text) {
    if (c == '*' || c == '%') c = '_';
  }
  return text;
}

// The same number of X and Y texts equal to the current ones.
int Matches(const std::string& x, const std::string& y, const std::string& cx, const std::string& cy) {
  return (x == cx ? 1 : 0) + (y == cy ? 1 : 0);
}

// The page description is told in millimetres on a metric film and in
// the board's English unit otherwise, the board's own unit restored after.
class UnitsForFilm {
 public:
  UnitsForFilm(PCBDesign* design, bool metric)
      : m_env(&design->GetEnvironment()), m_previous(PCBEnvironment::SetCurrent(m_env)), m_units(m_env->GetUnits()) {
    m_env->SetUnits(metric ? 2 : 1);
  }
  ~UnitsForFilm() {
    m_env->SetUnits(m_units);
    PCBEnvironment::SetCurrent(m_previous);
  }
  UnitsForFilm(const UnitsForFilm&) = delete;
  UnitsForFilm& operator=(const UnitsForFilm&) = delete;

 private:
  PCBEnvironment* m_env;
  PCBEnvironment* m_previous;
  int m_units;
};

}  // namespace

PCBPhotoplotDevice::PCBPhotoplotDevice(PCBDesign* design)
    : m_design(design), m_wanted(std::make_unique<PCBAperture>(0, 0, 0, 0.0, 0.0, 0.0)) {
  outputDevice = 1;
  this->design = design;
  if (design != nullptr && design->GetApertureList() != nullptr) {
    m_definitions = std::make_unique<PCBApertureList>();
    m_definitions->CopyFrom(*design->GetApertureList());
    m_definitions->SortByDCode();
  }
}

PCBPhotoplotDevice::~PCBPhotoplotDevice() = default;

void PCBPhotoplotDevice::Put(const char* text) {
  if (m_file == nullptr) return;
  const int code = m_file->Printf("%s", text);
  if (code != 0 && m_writeError == 0) m_writeError = code;
}

void PCBPhotoplotDevice::SetDrawState(int state) {
  if (state == m_drawState || state == kNone)
    Put("*\n");
  else
    Put(state == kDrawn ? "D01*\n" : "D02*\n");
  m_drawState = state;
}

int PCBPhotoplotDevice::SelectAperture() {
  if (m_definitions == nullptr || !m_definitions->FindMatch(m_wanted.get())) {
    if (!m_missingReported) {
      m_missingReported = true;
      BoardDiagReporter().ReportWarning(PCB_PHOTOPLOT_MISSING_APERTURE, "");
    }
    return 0;
  }
  const std::int32_t dCode = m_wanted->GetDCode();
  if (dCode != m_currentDCode) {
    m_currentDCode = dCode;
    // The light goes off before the aperture changes.
    if (m_drawState != kMoved) SetDrawState(kMoved);
    if (m_useG54) Put("G54");
    char text[32];
    std::snprintf(text, sizeof text, "D%d*\n", static_cast<int>(dCode));
    Put(text);
  }
  return 1;
}

std::string PCBPhotoplotDevice::Coordinate(double inches) {
  bool overflow = false;
  std::string text = m_format.Format(inches, &overflow);
  if (overflow && !m_overflowReported) {
    m_overflowReported = true;
    BoardDiagReporter().ReportError(PCB_PHOTOPLOT_OVERFLOW, "");
  }
  return text;
}

int PCBPhotoplotDevice::PutPair(const std::string& x, const std::string& y) {
  int written = 0;
  if (x != m_currentX) {
    Put(("X" + x).c_str());
    m_currentX = x;
    written = 1;
  }
  if (y != m_currentY) {
    Put(("Y" + y).c_str());
    m_currentY = y;
    written = 1;
  }
  return written;
}

void PCBPhotoplotDevice::Want(int usage, int shape, double height, double width, double angle) {
  *m_wanted = PCBAperture(0, usage, shape, height, width, angle);
}

int PCBPhotoplotDevice::WritePage(CManagedFile* file, const PCBPlacement* transform, const PCBPickFilter* filter,
                                  const PCBJobPage* page, const PCBJob* job, const char* name) {
  if (file == nullptr || transform == nullptr || m_wanted == nullptr || m_definitions == nullptr ||
      m_design == nullptr)
    return -1;
  m_file = file;
  m_transform = *transform;
  m_currentX.clear();
  m_currentY.clear();
  m_currentDCode = -1;
  m_drawState = kNone;
  m_overflowReported = false;
  m_missingReported = false;
  m_writeError = 0;

  const PCBCamSettings& cam = m_design->GetCamSettings();
  m_useG54 = (cam.flags & PCB_CAM_PP_G54) != 0;
  m_metric = (cam.flags & PCB_CAM_PP_METRIC) != 0;
  const bool useG04 = (cam.flags & PCB_CAM_PP_G04) != 0;
  const bool extended = cam.photoplotFormat.Get() == 2;
  m_format.Setup(cam.photoplotIntegerDigits, cam.photoplotDecimalDigits, cam.photoplotZeroSuppression.Get(),
                 m_metric ? 1 : 0);
  // The film names itself by its name and extension, without the folder.
  const char* shown = name != nullptr ? name : static_cast<const char*>(file->m_path.GetFullPath());
  const std::string fileName = StatementSafe(static_cast<const char*>(PathGetFileName(shown)));

  // The first failure is the answer; the writers that answer only 1 for
  // a failed write are told as a write that did not reach the disk.
  auto keep = [this](int code) {
    if (code == 1) code = FILE_ERR_DISK_FULL;
    if (code != 0 && m_writeError == 0) m_writeError = code;
  };
  if (useG04) {
    keep(WriteCommentLine(file, nullptr, 0, "G04", "*"));
    keep(WriteFileHeader(file, "G04", "*", fileName.c_str()));
    keep(WriteCommentLine(file, nullptr, 0, "G04", "*"));
    keep(cam.WritePhotoplotSummary(file, 0, "G04", "*"));
    keep(WriteCommentLine(file, Text(PCB_PHOTOPLOT_POSITIONING).c_str(), 0, "G04", "*"));
    keep(WriteCommentLine(file, Text(PCB_PHOTOPLOT_POSITIONING_NOTE).c_str(), 0, "G04", "*"));
    keep(WriteCommentLine(file, nullptr, 0, "G04", "*"));
    if (job != nullptr && page != nullptr) {
      UnitsForFilm units(m_design, m_metric);
      // Layer names end no comment statement early either.
      PCBJobPage safePage(page);
      for (std::string& layer : safePage.layers) layer = StatementSafe(layer.c_str());
      keep(job->WriteDescription(m_design, file, &safePage, 0, nullptr, 0, "G04", "*"));
    }
  }
  if (extended) {
    char format[64];
    std::snprintf(format, sizeof format, "%%ICAS*%%\n%%MO%s*%%\n%%FS%cAX%d%dY%d%d*%%\n", m_metric ? "MM" : "IN",
                  m_format.ZeroSuppression() == 3 ? 'T' : 'L', m_format.IntegerDigits(), m_format.DecimalDigits(),
                  m_format.IntegerDigits(), m_format.DecimalDigits());
    Put((format + ("%IN" + fileName + "*%\n")).c_str());
    // The definitions are written as they stand: the flashes of a turned
    // job are matched with their angle turned (the assignment turns its
    // usages the same way), so each definition already has the film's
    // orientation and turning it once more would turn every oval and
    // rectangle twice.
    for (int i = 0; i < m_definitions->GetCount(); ++i) {
      const int code = m_definitions->GetAt(i)->WriteDefinition(file, 0, m_metric ? 1 : 0);
      if (code != 0) {
        keep(code);
        break;
      }
    }
  }
  if (useG04) Put(m_metric ? "G71*\nG90*\nG01*\n" : "G70*\nG90*\nG01*\n");
  if (extended) {
    const PCBLayer* only = nullptr;
    int shown = 0;
    PCBLayerTable* table = m_design->GetLayerTable();
    for (int i = 0; table != nullptr && i < table->GetCount(); ++i) {
      PCBLayer* layer = table->GetAt(i);
      if (layer != nullptr && layer->IsDisplayed()) {
        only = layer;
        ++shown;
      }
    }
    std::string statement;
    if (shown == 1) {
      statement = "%LN" + StatementSafe(only->GetName()) + "*%\n";
    } else {
      statement = "%LNPage" + std::to_string(page != nullptr ? page->number : 0) + "*%\n";
    }
    Put(statement.c_str());
  }
  RunOutputPass(m_design, this, filter);
  Put("D02M02*\n");
  // What the stream still holds must reach the file too.
  keep(file->Flush());
  m_file = nullptr;
  return m_writeError;
}

int PCBPhotoplotDevice::DrawLine(double x1, double y1, double x2, double y2) {
  if (measureMode) return PCBCanvas::DrawLine(x1, y1, x2, y2);
  if (m_file == nullptr) return 0;
  PCBPoint from{x1, y1};
  PCBPoint to{x2, y2};
  from.Transform(&m_transform);
  to.Transform(&m_transform);
  Want(2, 1, pen.width, pen.width, 0.0);
  if (!SelectAperture()) return 0;
  std::string sx = Coordinate(from.x), sy = Coordinate(from.y);
  std::string ex = Coordinate(to.x), ey = Coordinate(to.y);
  // Drawn from the end that needs no move.
  if (Matches(ex, ey, m_currentX, m_currentY) > Matches(sx, sy, m_currentX, m_currentY)) {
    std::swap(sx, ex);
    std::swap(sy, ey);
  }
  if (PutPair(sx, sy)) SetDrawState(kMoved);
  PutPair(ex, ey);
  SetDrawState(kDrawn);
  return 1;
}

int PCBPhotoplotDevice::DrawArc(double cx, double cy, double radius, double start, double end) {
  if (measureMode) return PCBCanvas::DrawArc(cx, cy, radius, start, end);
  if (m_file == nullptr) return 0;
  PCBArcShape arc{cx, cy, radius, start, end, 0.0};
  arc.Transform(&m_transform);
  Want(2, 1, pen.width, pen.width, 0.0);
  if (!SelectAperture()) return 0;
  const double startX = arc.cx + arc.r * std::cos(arc.startAngle * kRadiansPerDegree);
  const double startY = arc.cy + arc.r * std::sin(arc.startAngle * kRadiansPerDegree);
  const double endX = arc.cx + arc.r * std::cos(arc.endAngle * kRadiansPerDegree);
  const double endY = arc.cy + arc.r * std::sin(arc.endAngle * kRadiansPerDegree);
  std::string sx = Coordinate(startX), sy = Coordinate(startY);
  std::string ex = Coordinate(endX), ey = Coordinate(endY);
  double usedX = startX, usedY = startY;
  bool clockwise = false;
  if (Matches(ex, ey, m_currentX, m_currentY) > Matches(sx, sy, m_currentX, m_currentY)) {
    std::swap(sx, ex);
    std::swap(sy, ey);
    usedX = endX;
    usedY = endY;
    clockwise = true;
  }
  if (PutPair(sx, sy)) SetDrawState(kMoved);
  const std::string i = Coordinate(arc.cx - usedX);
  const std::string j = Coordinate(arc.cy - usedY);
  Put(("G75*\n" + std::string(clockwise ? "G02" : "G03") + "I" + i + "J" + j).c_str());
  PutPair(ex, ey);
  SetDrawState(kDrawn);
  Put("G74*G01*\n");
  return 1;
}

int PCBPhotoplotDevice::Flash(double x, double y) {
  if (PutPair(Coordinate(x), Coordinate(y))) SetDrawState(kMoved);
  Put("D03*\n");
  // Readers keep D03 as the current operation: the next move and the next
  // draw name theirs again.
  m_drawState = kFlashed;
  return 1;
}

int PCBPhotoplotDevice::DrawPad(const PCBPadRecord* pad, const PCBPoint* centre) {
  if (measureMode) return PCBCanvas::DrawPad(pad, centre);
  if (m_file == nullptr || pad == nullptr || centre == nullptr) return 0;
  PCBPoint at = *centre;
  at.Transform(&m_transform);
  const double angle = pad->angle + m_transform.a;
  Want(1, pad->shape, pad->height, pad->width, angle);
  if (!SelectAperture()) return 0;
  Flash(at.x, at.y);
  // A pad without a spoke width has no spokes (the screen and the
  // aperture collection read it so too).
  if ((pad->spokeMask & 0xFF) != 0 && pad->spokeWidth > 0.0) DrawSpokes(*pad, at, angle);
  return 1;
}

void PCBPhotoplotDevice::DrawSpokes(const PCBPadRecord& pad, const PCBPoint& at, double angle) {
  const double length = pad.gap + pad.spokeWidth + kSpokeReach;
  for (int k = 0; k < 8; ++k) {
    if ((pad.spokeMask & (1u << k)) == 0) continue;
    const double spokeAngle = angle + 45.0 * k;
    Want(1, 4, pad.spokeWidth, length, spokeAngle);
    if (!SelectAperture()) continue;
    const double across = (k == 0 || k == 4) ? pad.width : pad.height;
    const double d = (length + across) / 2.0 - pad.spokeWidth;
    const double radians = spokeAngle * kRadiansPerDegree;
    Flash(at.x + d * std::cos(radians), at.y + d * std::sin(radians));
  }
}

void PCBPhotoplotDevice::SetPen() {
  if (measureMode) {
    PCBCanvas::SetPen();
    return;
  }
  realisedPen = pen;
}

void PCBPhotoplotDevice::SetBrush() {
  if (measureMode) {
    PCBCanvas::SetBrush();
    return;
  }
  realisedBrush = brush;
}

std::vector<PCBLayer*> PhotoplotPageLayers(PCBLayerTable* table, const PCBJobPage& page) {
  std::vector<PCBLayer*> layers;
  if (table == nullptr) return layers;
  // The rule-check marks and the ratsnest never reach a film.
  for (const std::string& name : page.layers) {
    PCBLayer* layer = table->FindByName(name.c_str(), 1);
    if (layer != nullptr && layer != table->GetDrcLayer() && layer != table->GetRatsnest()) layers.push_back(layer);
  }
  return layers;
}

int WritePhotoplotPage(PCBDesign* design, const PCBJob* job, const PCBJobPage* page, const char* path) {
  if (design == nullptr || job == nullptr || page == nullptr || path == nullptr) return -1;
  PCBPickFilter filter;
  filter.word = page->filter;
  PCBPlacement transform = job->translation;
  PCBPhotoplotDevice device(design);
  // The page's layers alone are drawn.
  PCBLayerTable* table = design->GetLayerTable();
  PCBLayerRestriction shown(table, PhotoplotPageLayers(table, *page));
  int written = 0;
  const int code = WriteReplacementFile(path, "w", nullptr, FILE_ERR_CANNOT_OPEN, [&](CManagedFile* file) {
    written = device.WritePage(file, &transform, &filter, page, job, path);
    return written;
  });
  if (written != 0) return written;
  return code;
}

namespace {

// text padded on the right to width (never cut: a long value still shows).
std::string Cell(const std::string& text, std::size_t width) {
  std::string cell = text;
  if (cell.size() < width) cell.resize(width, ' ');
  return cell + ' ';
}

// The log's aperture table: the column heads, then each definition.
std::string ApertureTableText(PCBDesign* design) {
  std::string text = Cell("DCODE", 6) + Cell("USAGE", 8) + Cell("SHAPE", 14) + Cell("WIDTH", 10) +
                     Cell("HEIGHT", 10) + "ANGLE\n";
  const PCBApertureList* list = design->GetApertureList();
  PCBUnits* units = static_cast<PCBUnits*>(&design->GetEnvironment());
  for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
    const PCBAperture* aperture = list->GetAt(i);
    char width[100] = "";
    char height[100] = "";
    units->FormatLength(aperture->GetWidth(), width, sizeof width);
    units->FormatLength(aperture->GetHeight(), height, sizeof height);
    char angle[32];
    std::snprintf(angle, sizeof angle, "%g", aperture->GetAngle());
    text += Cell("D" + std::to_string(aperture->GetDCode()), 6) +
            Cell(Text(ApertureUsageName(aperture->GetUsage()).TextId()), 8) +
            Cell(Text(ApertureShapeName(aperture->GetShape()).TextId()), 14) + Cell(width, 10) + Cell(height, 10) +
            angle + "\n";
  }
  return text;
}

}  // namespace

int WriteApertureLog(PCBDesign* design, const PCBJob* job, const char* path, const char* product, const char* base) {
  if (design == nullptr || job == nullptr || path == nullptr) return -1;
  return WriteReplacementFile(path, "w", nullptr, FILE_ERR_CANNOT_OPEN, [&](CManagedFile* file) {
    // The writers that answer only 1 for a failed write are told as a
    // write that did not reach the disk.
    auto told = [](int code) { return code == 1 ? static_cast<int>(FILE_ERR_DISK_FULL) : code; };
    if (int code = told(WriteFileHeader(file, nullptr, nullptr, product))) return code;
    if (int code = told(WriteCommentLine(file, nullptr, 0, nullptr, nullptr))) return code;
    const std::string table = ApertureTableText(design);
    if (file->Printf("%s\n", table.c_str()) != 0) return static_cast<int>(FILE_ERR_DISK_FULL);
    return told(job->WriteDescription(design, file, nullptr, 0, base, 'g', nullptr, nullptr));
  });
}
