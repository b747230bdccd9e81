/*
 * Test doubles for the canvas, units and layer boxes that board code reaches, recording calls as
 * text a test can compare. Canvas calls append to one log in call order, while box calls overwrite
 * the last value shown, except status texts, which accumulate. BoardSeams installs all three for
 * its own lifetime.
 */
#include "board/model/tests/support/board_seams.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Formats with fewer than five conversions ignore the spare arguments. %g keeps six significant
// digits, so 1.23456789 is logged as 1.23457.
std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0, double e = 0) {
  char line[200];
  std::snprintf(line, sizeof line, format, a, b, c, d, e);
  return line;
}
}  // namespace

// A null layer never matches, even while placeholderLayer is null too.
int RecordingCanvas::ShowsTextsAsPlaceholders(const PCBLayer* layer) {
  return layer && layer == placeholderLayer ? 1 : 0;
}
int RecordingCanvas::DrawPlaceholder(const PCBPlacement*, PCBItem*) {
  log.push_back("placeholder");
  return 1;
}
int RecordingCanvas::DrawLine(double x1, double y1, double x2, double y2) {
  log.push_back(Format("line %g %g %g %g", x1, y1, x2, y2));
  return 1;
}
void RecordingCanvas::BeginLines() { log.push_back("lines"); }
int RecordingCanvas::DrawArc(double cx, double cy, double radius, double start, double end) {
  log.push_back(Format("arc %g %g %g %g %g", cx, cy, radius, start, end));
  return 1;
}
int RecordingCanvas::DrawCircle(double cx, double cy, double radius) {
  log.push_back(Format("circle %g %g %g", cx, cy, radius));
  return 1;
}
void RecordingCanvas::CreatePen() { log.push_back(Format("pen %g", pen.width)); }
int RecordingCanvas::DrawItem(PCBItem*) {
  log.push_back("item");
  return 1;
}
int RecordingCanvas::RedrawAll() {
  log.push_back("redraw all");
  return 1;
}

int MilUnits::FormatLength(double inches, char* buffer, int size) {
  if (buffer && size > 0) std::snprintf(buffer, static_cast<size_t>(size), "%gmil", inches * 1000.0);
  return 0;
}
// atof stops at the first character that is not part of a number, so FormatLength's "50mil" reads
// back as 0.05.
double MilUnits::ParseLength(const char* text) { return text ? std::atof(text) / 1000.0 : 0.0; }

int RecordingLayerBoxes::ShowCurrentLayer(const char* name) {
  layer = name ? name : "";
  return 1;
}
int RecordingLayerBoxes::ShowCurrentPair(const char* text) {
  pair = text ? text : "";
  return 1;
}
int RecordingLayerBoxes::ShowCurrentStyle(const char* name) {
  style = name ? name : "";
  return 1;
}
int RecordingLayerBoxes::ShowCurrentGrid(const char* text) {
  grid = text ? text : "";
  return 1;
}

int RecordingLayerBoxes::ShowStatusText(const char* text) {
  status.push_back(text ? text : "");
  return 1;
}

BoardSeams::BoardSeams()
    : m_canvas(SetBoardCanvas(&canvas)), m_units(SetBoardUnits(&units)), m_boxes(SetMainLayerBoxes(&boxes)) {}

// Puts back what the constructor's Set calls returned, so nested objects must end in reverse order
// of creation.
BoardSeams::~BoardSeams() {
  SetMainLayerBoxes(m_boxes);
  SetBoardUnits(m_units);
  SetBoardCanvas(m_canvas);
}
