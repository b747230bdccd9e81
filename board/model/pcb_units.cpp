// The units seam: what answers when no board window is there.
#include "board/model/pcb_units.h"

#include <cstdlib>

#include "board/model/no_board_window.h"

namespace {
PCBUnits* g_units = nullptr;
}  // namespace

int PCBUnits::FormatLength(double, char* buffer, int size) {
  ReportNoBoardWindow();
  if (buffer == nullptr) return -1;
  if (size > 0) buffer[0] = '\0';
  return 0;
}

double PCBUnits::ParseLength(const char*) {
  ReportNoBoardWindow();
  return 0.0;
}

// FormatLength is virtual, so a derived class's unit and rounding decide the number; atof stops at
// the first character outside it, so "25.4 mm" gives 25.4.
double PCBUnits::ToUserUnits(double inches) {
  char text[100] = "";
  FormatLength(inches, text, sizeof text);
  return std::atof(text);
}

double PCBUnits::FromUserUnits(double) {
  ReportNoBoardWindow();
  return 0.0;
}

int PCBUnits::GetUnitName(char* buffer, int size) {
  ReportNoBoardWindow();
  if (buffer == nullptr) return -1;
  if (size > 0) buffer[0] = '\0';
  return 0;
}

// Both steps are virtual calls, so a derived class's parsing and formatting apply although this
// method is not virtual itself.
int PCBUnits::ReformatLength(const char* in, char* out, int size) {
  if (in == nullptr || in[0] == '\0' || out == nullptr || size <= 0) return -1;
  return FormatLength(ParseLength(in), out, size);
}

SnapGridSettings* PCBUnits::GetGridSettings() { return nullptr; }

PCBUnits* SetBoardUnits(PCBUnits* units) {
  PCBUnits* previous = g_units;
  g_units = units;
  return previous;
}

PCBUnits* GetBoardUnits() {
  // Built on the first call and kept until the program ends; SetBoardUnits never hands it out as
  // the previous units.
  static PCBUnits noWindow;
  return g_units ? g_units : &noWindow;
}
