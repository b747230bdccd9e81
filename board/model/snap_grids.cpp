// The snap grid settings and their "@snapGrids" block.
#include "board/model/snap_grids.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/layer_messages.h"
#include "board/model/selection_filter.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"

namespace {

// Holds the list of grid spacings with the current one and two flags, and moves them to and from
// the lines of a text block. The spacings sit in one pointer list that the grid view walks, while
// the current spacing is kept apart as a plain value. Writer and SetGrids therefore find it in the
// list by nearness, not by position. The reader replaces the list and takes the current spacing
// and flags from the same line.
constexpr double kDefaultSpacings[] = {0.001, 0.002, 0.005, 0.008, 0.01, 0.0125, 0.025, 0.05, 0.1,
                                       0.125, 0.15,  0.25,  0.3,   0.5,  0.6,    0.75,  1.0,  1.2};
// Must be one of the default spacings: WriteBlock stores the flags only on the line of a spacing
// that matches the current one.
constexpr double kDefaultCurrent = 0.05;
// Spacings below this are no grid at all.
constexpr double kSmallestSpacing = 1e-5;
// How near a spacing must be to the current one to be it (as the list's
// own look-up).
constexpr double kSameSpacing = 1e-6;

bool IsEmpty(const char* line) {
  for (const char* c = line; *c != '\0'; ++c)
    if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n') return false;
  return true;
}

}  // namespace

SnapGridSettings::SnapGridSettings(bool defaults) {
  if (!defaults) return;
  for (double spacing : kDefaultSpacings) m_grids.Append(spacing);
  current = kDefaultCurrent;
  flags = PCB_SNAP_ON | PCB_GRID_DISPLAYED;
}

SnapGridSettings::~SnapGridSettings() { m_grids.Clear(); }

void SnapGridSettings::SetGrids(const GridValueList& list) {
  // The values first, so that a list that is this one's own survives.
  std::vector<double> values;
  GridValueList source(list.GetList());
  for (double* v = source.First(); v != nullptr; v = source.Next())
    if (*v >= kSmallestSpacing) values.push_back(*v);
  m_grids.Clear();
  for (double v : values) m_grids.Append(v);
  // With current 0.05, the values 0.1 and 0.025 gain 0.05 and are sorted; a list already holding
  // 0.05 keeps its order. An empty list leaves just the current spacing.
  if (m_grids.IndexOf(current) < 0) {
    m_grids.Append(current);
    m_grids.Sort();
  }
}

int SnapGridSettings::WriteBlock(PCBItemContext*, CManagedFile* file) {
  if (file == nullptr) return 1;
  int code = file->Printf("%s\n", "@snapGrids");
  // The first failing write ends the loop, and its code is the answer.
  for (double* v = m_grids.First(); code == 0 && v != nullptr; v = m_grids.Next()) {
    if (std::fabs(*v - current) < kSameSpacing) {
      code = file->Printf("%s %g %d %d\n", "currentSnapGrid", *v, (flags & PCB_SNAP_ON) ? 1 : 0,
                          (flags & PCB_GRID_DISPLAYED) ? 1 : 0);
    } else {
      code = file->Printf("%s %g\n", "snapGrid", *v);
    }
  }
  return code;
}

char* SnapGridSettings::ReadBlock(PCBItemContext*, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  // Lets the rest set a code without testing for a null status.
  int& code = status != nullptr ? *status : ignored;
  if (file == nullptr || line == nullptr || size <= 0) return nullptr;
  // As large as the line buffer, so a word as long as the line fits.
  std::string word(static_cast<std::size_t>(size), '\0');
  // Each line's words, read anew (GetToken fills them) before any is used.
  std::string value(word.size(), '\0');
  std::string snap(word.size(), '\0');
  std::string shown(word.size(), '\0');
  int position = 0;
  int readCode = 0;
  if (GetToken(word.data(), size, line, &position) == 0) {
    code = BOARD_MSG_SNAP_GRIDS_SYNTAX;
    BoardDiagReporter().ReportInContext(BOARD_MSG_SNAP_GRIDS_SYNTAX, line);
    char* next = file->ReadLine(line, size, &readCode);
    if (readCode != 0) code = readCode;
    return next;
  }
  bool first = true;
  char* at = file->ReadLine(line, size, &readCode);
  while (at != nullptr && readCode == 0 && !IsEmpty(at)) {
    position = 0;
    GetToken(word.data(), size, at, &position);
    const bool plain = strcasecmp(word.c_str(), "snapGrid") == 0;
    const bool isCurrent = strcasecmp(word.c_str(), "currentSnapGrid") == 0;
    // The line belongs to whoever reads next, so it is handed back unread.
    if (!plain && !isCurrent) return at;
    bool whole = GetToken(value.data(), size, at, &position) > 0;
    // "currentSnapGrid 0.05 1" is a syntax error, since the display word is missing.
    if (whole && isCurrent)
      whole = GetToken(snap.data(), size, at, &position) > 0 && GetToken(shown.data(), size, at, &position) > 0;
    if (!whole) {
      code = BOARD_MSG_SNAP_GRIDS_SYNTAX;
      BoardDiagReporter().ReportInContext(BOARD_MSG_SNAP_GRIDS_SYNTAX, at);
      // Only another keyword ends the block: the spacings after a bad line
      // are still the board's.
      at = file->ReadLine(line, size, &readCode);
      continue;
    }
    // Clearing waits for the first good line, so a block without one leaves the old spacings in
    // place.
    if (first) m_grids.Clear();
    first = false;
    const double spacing = std::atof(value.c_str());
    m_grids.Append(spacing);
    if (isCurrent) {
      current = spacing;
      // Only the lowest bit of each number counts: "1 0" gives snapping on and grid hidden, and a
      // 2 reads as off.
      flags = ((std::atoi(snap.c_str()) & 1) ? PCB_SNAP_ON : 0u) | ((std::atoi(shown.c_str()) & 1) ? PCB_GRID_DISPLAYED : 0u);
    }
    at = file->ReadLine(line, size, &readCode);
  }
  // A read error replaces an earlier syntax error in the status.
  if (readCode != 0) {
    code = BOARD_MSG_READ_ERROR;
    BoardDiagReporter().ReportInContext(BOARD_MSG_READ_ERROR, "@snapGrids");
  }
  return at;
}
