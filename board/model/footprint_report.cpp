// The two outputs made from one footprint: the footprint report (its pins,
// their spacing, the centres and the boundary, as plain text in the display
// unit) and its image record in the autorouter's design file.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "board/model/footprint.h"
#include "board/model/footprint_graphics.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_units.h"
#include "board/model/pin.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "common/textops.h"

namespace {

// Where the smallest and largest coordinates start, and the squared
// distance a pin keeps when no other pin is compared with it.
constexpr double kFarAway = 1000000.0;
// Minimums (squared inches) closer than this count as one spacing.
constexpr double kSpacingTolerance = 1e-6;

// How the boundary graphics answer.
enum BoundaryAnswer : int {
  BOUNDARY_NONE = 0,
  BOUNDARY_NOT_RECTANGLE = 1,
  BOUNDARY_RECTANGLE = 2,
};

struct Extents {
  double minX = kFarAway;
  double maxX = -kFarAway;
  double minY = kFarAway;
  double maxY = -kFarAway;
  // Nothing widened them (a lone pin, no boundary points): their start
  // values are no coordinates and are never shown.
  bool Empty() const { return minX > maxX || minY > maxY; }
};

std::string Printed(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return text;
}

// A length as the integer and fraction fields of the display unit.
struct Fields {
  std::string integer;
  std::string fraction;
};

Fields Length(PCBUnits* units, double inches) {
  Fields f;
  SplitReportValue(units->ToUserUnits(inches), &f.integer, &f.fraction);
  return f;
}

// The fields of a value there is none of: blank, in the same widths.
Fields NoLength() {
  Fields f;
  f.fraction.assign(7, ' ');
  return f;
}

// "%6.6s%s %6.6s%s" of a pair of lengths, inside format; blank fields
// when there is no pair to show.
std::string PairLine(const char* format, PCBUnits* units, double x, double y, bool shown = true) {
  const Fields a = shown ? Length(units, x) : NoLength();
  const Fields b = shown ? Length(units, y) : NoLength();
  return Printed(format, a.integer.c_str(), a.fraction.c_str(), b.integer.c_str(), b.fraction.c_str());
}

// Keeps lines in natural order: a line goes before the first kept one that
// sorts after it, so equal lines stay in the order they came.
void InsertSorted(std::vector<std::string>* lines, std::string line) {
  auto at = lines->begin();
  while (at != lines->end() && CompareNatural(at->c_str(), line.c_str()) <= 0) ++at;
  lines->insert(at, std::move(line));
}

}  // namespace

void PCBFootprint::Report(PCBItemContext* ctx, std::vector<std::string>* out) {
  if (out == nullptr || m_pins.GetCount() == 0) return;
  PCBUnits* units = UnitsOf(ctx);
  // The machine placement centre, (0, 0) without a centroid.
  PCBPoint centroid{0.0, 0.0};
  FindCentroid(&centroid);

  // Every pin against every other one, except a top-side against a
  // bottom-side surface pin: the nearest distance of each, the extents of
  // the pins compared.
  Extents pins;
  std::vector<std::string> pinLines;
  double firstMinimum = kFarAway;
  double lastMinimum = kFarAway;
  int lastCompared = 0;
  int varied = 0;
  int index = 0;
  for (CPtrDListNode* p = m_pins.GetHead(); p != nullptr; p = p->next, ++index) {
    const auto* pin = static_cast<const PCBPin*>(p->data);
    double minimum = kFarAway;
    int compared = 0;
    for (CPtrDListNode* q = m_pins.GetHead(); q != nullptr; q = q->next) {
      if (q == p) continue;
      double squared = -1.0;
      static_cast<const PCBPin*>(q->data)->MinDistanceTo(*pin, &squared, &pins.maxX, &pins.maxY, &pins.minX,
                                                         &pins.minY);
      if (squared < 0.0) continue;  // opposite sides
      compared = 1;
      if (squared < minimum) minimum = squared;
    }
    if (index == 0) {
      firstMinimum = minimum;
    } else if (std::fabs(minimum - firstMinimum) >= kSpacingTolerance) {
      varied = 1;
    }
    lastMinimum = minimum;
    lastCompared = compared;
    // A pin with no other pin to measure to shows no distance.
    InsertSorted(&pinLines, pin->ReportLine(ctx, units->ToUserUnits(std::sqrt(minimum)), compared ? 0 : 1));
  }

  out->push_back(synthesized != 0 ? Printed("\nFootprint: %s (synthesized)\n", m_name.c_str())
                                  : Printed("\nFootprint: %s\n", m_name.c_str()));
  char unitName[100] = "";
  units->GetUnitName(unitName, sizeof unitName);
  out->push_back(Printed("\n      Units:                       %s\n\n", unitName));
  if (varied == 0) {
    const Fields pitch = lastCompared != 0 ? Length(units, std::sqrt(lastMinimum)) : NoLength();
    out->push_back(Printed("      Pin to pin spacing:          %s\n      %6.6s%s\n\n", "constant", pitch.integer.c_str(),
                           pitch.fraction.c_str()));
  } else {
    out->push_back(Printed("      Pin to pin spacing:          %s\n\n", "varied"));
  }
  out->push_back("      Max X/Y distances between pins:\n");
  // Without a pin that was compared there are no pin extents: their
  // fields stay blank rather than show the start values (a negative
  // distance, cut to six characters).
  const bool pinsShown = !pins.Empty();
  out->push_back(
      PairLine("      %6.6s%s %6.6s%s\n\n", units, pins.maxX - pins.minX, pins.maxY - pins.minY, pinsShown));
  out->push_back("      Centers:\n");
  out->push_back(PairLine("      %6.6s%s %6.6s%s  Machine Placement Center\n", units, centroid.x, centroid.y));
  out->push_back(PairLine("      %6.6s%s %6.6s%s  Center of Pins\n", units, (pins.minX + pins.maxX) / 2.0,
                          (pins.minY + pins.maxY) / 2.0, pinsShown));

  // The boundary: the outline points the graphics have on the first
  // boundary layer, until one says its outline is no rectangle side.
  PCBLayerTable* table = LayersOf(ctx);
  if (table == nullptr) table = DesignOf(ctx) != nullptr ? DesignOf(ctx)->GetLayerTable() : nullptr;
  PCBLayer* boundaryLayer = table != nullptr ? table->GetBoundaryTop() : nullptr;
  PCBOutlinePoints points;
  int sawRectangle = 0;
  int sawOther = 0;
  for (const std::unique_ptr<PCBItem>& item : m_graphics) {
    auto* graphic = dynamic_cast<PCBFootprintGraphic*>(item.get());
    const int answer = graphic != nullptr ? graphic->AcceptsLayer(&points, boundaryLayer) : BOUNDARY_NONE;
    if (answer == BOUNDARY_NOT_RECTANGLE) {
      sawOther = 1;
      break;
    }
    if (answer == BOUNDARY_RECTANGLE) sawRectangle = 1;
  }
  const int boundary = sawOther ? BOUNDARY_NOT_RECTANGLE : sawRectangle ? BOUNDARY_RECTANGLE : BOUNDARY_NONE;
  Extents outline;
  for (const PCBPoint& point : points.Points()) {
    if (point.x < outline.minX) outline.minX = point.x;
    if (point.x > outline.maxX) outline.maxX = point.x;
    if (point.y < outline.minY) outline.minY = point.y;
    if (point.y > outline.maxY) outline.maxY = point.y;
  }
  if (boundary == BOUNDARY_RECTANGLE) {
    out->push_back(PairLine("      %6.6s%s %6.6s%s  Boundary Center\n", units, (outline.minX + outline.maxX) / 2.0,
                            (outline.minY + outline.maxY) / 2.0));
    out->push_back("\n      Boundary Outline:            Rectangular\n");
  } else {
    out->push_back("\n      Boundary Outline:            NOT Rectangular\n");
  }
  // No boundary point at all: the extents' fields stay blank.
  const bool outlineShown = !outline.Empty();
  out->push_back(PairLine("      %6.6s%s %6.6s%s      ", units, outline.minX, outline.minY, outlineShown));
  out->push_back(PairLine("%6.6s%s %6.6s%s\n", units, outline.maxX, outline.maxY, outlineShown));

  out->push_back("\n      Pin Information:\n");
  out->push_back(
      "           Pin #      X             Y         Angle         Padstack          Type      Min Pin-Pin\n");
  for (std::string& line : pinLines) out->push_back(std::move(line));
}

int PCBFootprint::WriteDsnImage(PCBItemContext* ctx, CManagedFile* file) {
  if (DesignOf(ctx) == nullptr || file == nullptr) return 1;
  int rc = file->Printf("    (image %s\n", m_name.c_str());
  if (rc != 0) return rc;
  rc = WriteAllPinImages(&m_pins, ctx, file);
  if (rc != 0) return rc;
  for (const std::unique_ptr<PCBItem>& item : m_graphics) {
    rc = item->WriteDsnShape(ctx, file);
    if (rc != 0) return rc;
  }
  return file->Printf("    )\n");
}
