// The units seam: what answers when no board window is there.
#include "board/model/pcb_units.h"

#include <cstdlib>

#include "board/model/no_board_window.h"

namespace {
PCBUnits* g_units = nullptr;
}  // namespace

char* PCBUnits::FormatLength(double, char* buffer, int size) {
  ReportNoBoardWindow();
  if (buffer && size > 0) buffer[0] = '\0';
  return buffer;
}

double PCBUnits::ParseLength(const char*) {
  ReportNoBoardWindow();
  return 0.0;
}

double PCBUnits::ToUserUnits(double inches) {
  char text[100] = "";
  FormatLength(inches, text, sizeof text);
  return std::atof(text);
}

char* PCBUnits::UnitName(char* buffer, int size) {
  ReportNoBoardWindow();
  if (buffer && size > 0) buffer[0] = '\0';
  return buffer;
}

SnapGridSettings* PCBUnits::GetGridSettings() { return nullptr; }

PCBUnits* SetBoardUnits(PCBUnits* units) {
  PCBUnits* previous = g_units;
  g_units = units;
  return previous;
}

PCBUnits* GetBoardUnits() {
  static PCBUnits noWindow;
  return g_units ? g_units : &noWindow;
}
