// kstv-boardtool strokes: the strokes a display draws a text with, at a
// height, one line each ("x1 y1 x2 y2", inches) on standard output. The
// display stands at the origin unturned with its box bottom there
// (justification 6), so the numbers are the font's own times one unit.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/boardtool/boardtool_commands.h"
#include "board/model/attribute_display.h"
#include "common/filecodes.h"

int RunStrokes(const BoardToolArgs& args) {
  if (args.size() != 2) return -1;
  const char* heightText = args[1].c_str();
  char* end = nullptr;
  const double height = std::strtod(heightText, &end);
  // A height that is no number is a usage fault.
  if (end == heightText || *end != '\0' || !std::isfinite(height)) return -1;

  PCBAttributeDisplay display;
  display.height = height;
  display.justification = 6;
  const char* text = args[0].c_str();
  const int count = display.Strokes(nullptr, text, nullptr, 0);
  std::vector<PCBStroke> strokes(static_cast<std::size_t>(count));
  display.Strokes(nullptr, text, strokes.data(), count);
  std::string out;
  char line[160];
  for (const PCBStroke& s : strokes) {
    std::snprintf(line, sizeof line, "%g %g %g %g\n", s.from.x, s.from.y, s.to.x, s.to.y);
    out += line;
  }
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return BoardToolFail(FILE_ERR_DISK_FULL, "standard output");
  return 0;
}
