// The readers of the change files of layout tools other than the suite's
// board editor. Each one reads the whole file first: a file with a syntax
// fault (a missing token, a line over 1023 characters, a PADS token over
// 255 characters) has every fault reported with its file and line and
// nothing applied (result 2002). A file that reads whole is then carried
// out in file order: renames and swaps go through the design's cross
// reference, every change the schematic cannot take is reported as one to
// make by hand (2001), and a change the cross reference refuses is
// reported (2005) while the following ones are still made. None of them
// sets the fully-applied flag.
#pragma once

#include "schematic/flow/back_annotator.h"

// Any layout format without a reader: 2623 "Unknown format".
class CUnknownBackAnnotator : public CBackAnnotator {
 public:
  using CBackAnnotator::CBackAnnotator;
  int Run(int* fullyApplied) override;
};

// "PCAD": the tool writes no change file; 2623.
class CPcadBackAnnotator : public CBackAnnotator {
 public:
  using CBackAnnotator::CBackAnnotator;
  int Run(int* fullyApplied) override;
};

// "TANGO", "PROTEL": lines "old new", one rename each.
class CTangoBackAnnotator : public CBackAnnotator {
 public:
  using CBackAnnotator::CBackAnnotator;
  int Run(int* fullyApplied) override;
};

// "SCICARDS": "R1 old new" renames; lines of other changes are reported.
class CScicardsBackAnnotator : public CBackAnnotator {
 public:
  using CBackAnnotator::CBackAnnotator;
  int Run(int* fullyApplied) override;
};

// "CADSTAR": ".swa_gat", ".swa_pin" and ".ren_com" blocks.
class CCadstarBackAnnotator : public CBackAnnotator {
 public:
  using CBackAnnotator::CBackAnnotator;
  int Run(int* fullyApplied) override;
};

// "PADS": the statements of a PADS ECO file.
class CPadsBackAnnotator : public CBackAnnotator {
 public:
  using CBackAnnotator::CBackAnnotator;
  int Run(int* fullyApplied) override;
};
