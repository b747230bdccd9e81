// Import of text (CSDF) waveform data: reads a text data file section by
// section and drives the binary writer (DatRequest) with what it parses, so
// that the result is an ordinary binary data file. The import owns the
// parsing only; where the binary file lives and what happens to it after a
// failure is the caller's business.
#pragma once

#include <cstdint>
#include <cstdio>

#include "simulator/datafile/datfile.h"

// Statuses of the import (CsdfImportRecord::status).
enum : std::int16_t {
  CSDF_OK = 0,
  CSDF_EMPTY = 1,             // the text file ends before its first line
  CSDF_TOO_MANY_SECTIONS = 2, // stopped at a section boundary; the rest ignored
  CSDF_NO_HEADER_LINE = 3,    // a section does not begin with "#H"
  CSDF_BAD_NODES = 5,
  CSDF_BAD_SWEEPMODE = 6,
  CSDF_BAD_XBEGIN = 7,
  CSDF_BAD_XEND = 8,
  CSDF_TOO_MANY_NODES = 9,    // 10000 analog columns or more
  CSDF_BAD_SWEEP2VALUE = 10,
  CSDF_NO_SUBSECTION_DATA = 13,
  CSDF_ROW_CUT = 15,          // a row ends ("#;", the next row, the file's end) before its first value
  CSDF_BAD_STATE = 14,        // a digital state character; state and line returned
  CSDF_NO_DATA_VALUES = 16,   // a row whose sweep value (or event time) is not a number
  CSDF_MISSING_KEYWORD = 17,
  CSDF_WRITE_FAILED = 20,     // a writer request failed, or the text could not be read again
  CSDF_NO_NODE_LIST = 40,
  CSDF_NODE_LIST_CUT = 41,
};

// Sections the binary file takes; the next one gives CSDF_TOO_MANY_SECTIONS.
constexpr int kCsdfMaxSections = kDatMaxSections;
// Characters of an input line (longer lines are read in pieces).
constexpr int kCsdfLineLimit = 152;

struct CsdfImportRecord {
  std::FILE* text = nullptr;   // open for reading; CsdfImport closes it
  DatFile* binary = nullptr;   // open for writing; flushed, left open
  std::int16_t status = 0;     // out
  std::int16_t section = 0;    // out: text sections completed before the one concerned
  char stateText[2] = {};      // out: the offending state character
  char line[kCsdfLineLimit + 1] = {};  // out: the offending input line
};

// Converts the whole text file. 0 when the conversion ran to its end or
// stopped at a section boundary (the status says why) with at least one
// section converted, -1 on an error that
// stops it (status set), or the failing writer request's result (status
// CSDF_WRITE_FAILED). The text file is closed and the binary file flushed
// in every case.
int CsdfImport(CsdfImportRecord* record);
