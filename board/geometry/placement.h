// The placement transform: where and how a shape drawn in one frame (a
// footprint's graphics and pins, a block of an imported drawing, a printed
// page) lands in another (the board, the sheet). It mirrors x about the
// vertical line through the origin, scales and rotates about the origin,
// and then moves the shape by (-dx, -dy):
//   x' = (orgx - dx) + c*X - n*Y,  y' = (orgy - dy) + n*X + c*Y
// with X = k*s*(x - orgx), Y = s*(y - orgy), k = -1 when mirrored, c, n the
// cosine and sine of a. Print and plot jobs store it as the "translation"
// line of the board file.
#pragma once

#include <cstdint>

#include "board/geometry/shapes.h"
#include "platform/kernel/wintypes.h"

class CManagedFile;
class PCBRecordReporter;

// Codes the "translation" reader sets (texts in placement.kres).
enum PCBTranslationCode : UINT {
  BOARD_MSG_TRANSLATION_SYNTAX = 10320,  // "translation : syntax error: "
  BOARD_MSG_MISSING_KEYWORD = 10271,     // "Missing or incorrect keyword during readin"
};

class PCBPlacement {
 public:
  double orgx = 0.0;  // origin of mirror, scale and rotation (inches)
  double orgy = 0.0;
  double dx = 0.0;    // translation: the origin lands at (orgx - dx, orgy - dy)
  double dy = 0.0;
  double a = 0.0;     // rotation, degrees counter-clockwise
  double s = 1.0;     // scale factor
  std::int32_t m = 0;    // non-zero mirrors x about the origin's vertical line
  std::int32_t isf = 0;  // carried with the record; the transforms ignore it

  // The placement that maps every point as this one (the inner) and then
  // outer do: mirror, scale and angle combined, origin this one's, and the
  // translation that lands the origin where the two in turn put it. Returns
  // result, or null when a pointer is null.
  PCBPlacement* Compose(const PCBPlacement* outer, PCBPlacement* result) const;

  // Writes the "translation" line: the keyword, then " key value" for each
  // field away from its default (orgx orgy dx dy a s as %g, m isf as
  // integers), then a line feed. Non-zero when a write failed.
  int Write(CManagedFile* file) const;
  // Parses the "translation" line held in line (size bytes; nothing past
  // them is read) into the placement, then reads the next line of the file
  // into line and returns it (null at the end of the file or when file or
  // line is null). *error (when given) gets 0, 10320 (no keyword, or a key
  // without its value: reported to reporter, when given, with the line) or
  // 10271 (a key that is none of the eight: not reported); either ends the
  // scan, the fields read so far stay.
  char* Read(CManagedFile* file, char* line, int size, int* error, PCBRecordReporter* reporter);
};
