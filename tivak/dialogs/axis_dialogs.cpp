/*
 * Lets the user, or a recorded command file, set the ranges, scrolling extent and resolutions of
 * one plot. The constructor copies the plot's present state into values, which both the typed
 * fields and the replayed lines then change. An accepted answer passes through applyToAxes, which
 * checks it and writes the axes, and then Record, which stores the limits and settings and writes
 * the log. Normalising must come before values are stored or shown again, since the later steps
 * count on ordered ranges inside their universe.
 */
#include "tivak/dialogs/axis_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"
#include "simulator/util/engineering_text.h"
#include "tivak/commands/command_files.h"
#include "tivak/dialogs/dialog_values.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/axis_fit.h"
#include "tivak/view/stim_document.h"

namespace {

constexpr int kXLo = 301, kXHi = 302, kYLo = 303, kYHi = 304;
constexpr int kAutoRange = 201, kUserDefined = 202;
constexpr int kXUniverse = 305, kYUniverseLo = 306, kYUniverseHi = 307;
constexpr int kXRes = 308, kYRes = 309;

constexpr unsigned kTextResolutionX = 8127;
constexpr unsigned kTextResolutionY = 8128;
constexpr unsigned kTextMissingArguments = 8129;
constexpr unsigned kTextScrollingRange = 8183;
constexpr unsigned kTextSpread = 8203;
constexpr unsigned kTextTimeRangeName = 8205;
constexpr unsigned kTextTimeNegative = 8206;
constexpr unsigned kTextXRangeName = 8228;
constexpr unsigned kTextXNegative = 8229;
constexpr unsigned kTextOutsideData = 8230;
constexpr unsigned kTextYRangeName = 8231;
constexpr unsigned kTextRangeHasZero = 4091;

// Bounds both typed fields and replayed numbers, so the two ways in accept the same magnitudes.
constexpr double kHuge = 1e30;

// Halves round away from zero: 2.5 steps are three steps.
double roundStep(double v) { return std::round(v / kAxisStep) * kAxisStep; }

// Rounding comes before the comparison, so the order is decided on the values that are kept: 5 and
// 2 become 2 and 5.
void orderRange(double* lo, double* hi) {
  *lo = roundStep(*lo);
  *hi = roundStep(*hi);
  if (*hi < *lo) std::swap(*lo, *hi);
}

// An unknown unit counts as blank, so it never replaces a unit letter that an axis already has.
bool isBlankUnit(char u) { return u == ' ' || u == 'x' || u == '\0'; }

// Engineering text of its own (EngToText answers one shared buffer).
std::string eng(double v, char unit) { return EngToText(v, unit, 13); }

void warn(const std::string& text) { MsgBoxWarning(text.c_str(), GetProgramMainWindow()); }

std::string spreadText(unsigned nameId, char unit) {
  char buf[512];
  // The text under kTextSpread is itself the format: it has to take two strings, the range's name
  // first and the smallest spread second.
  std::snprintf(buf, sizeof buf, stimText(kTextSpread), stimText(nameId), EngToText(kAxisSpread, unit, 13));
  return buf;
}

// The numbers after a keyword: how many were read (up to two), each with
// its unit letter.
int readNumbers(const char* rest, double* values, char* units) {
  int n = 0;
  std::string text = rest;
  std::size_t at = 0;
  while (n < 2) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string::npos) break;
    const std::size_t end = text.find_first_of(" \t", at);
    const std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    double v = 0;
    char u = ' ';
    if (!GetPlotHost() || !GetPlotHost()->ParseValueWithSuffix(word.c_str(), &v, &u) || !std::isfinite(v)) break;
    // Beyond the dialog's own limits a value is held to them.
    values[n] = std::clamp(v, -kHuge, kHuge);
    units[n] = u;
    ++n;
    if (end == std::string::npos) break;
    at = end;
  }
  return n;
}

// The keyword of a replayed line (1 Xrange ... 8 YminRes, 0 none) and where
// its numbers start.
int keywordOf(const char* line, const char** rest) {
  // The position in this table plus one is the case number in TakeReplayLine, so both must change
  // together.
  static const char* const kWords[] = {"Xrange",         "Yrange",  "Xuniverse", "Yuniverse", "AutoUniverse",
                                       "ManualUniverse", "XminRes", "YminRes"};
  while (*line == ' ' || *line == '\t') ++line;
  std::size_t length = std::strcspn(line, " \t");
  for (int i = 0; i < 8; ++i)
    if (std::strlen(kWords[i]) == length && strncasecmp(line, kWords[i], length) == 0) {
      *rest = line + length;
      return i + 1;
    }
  return 0;
}

}  // namespace

void normaliseAxisSettings(axisSettingsValues& v) {
  v.xMinRes = std::max(roundStep(v.xMinRes), kAxisStep);
  if (!v.digitalOnly) v.yMinRes = std::max(roundStep(v.yMinRes), kAxisStep);
  orderRange(&v.xLo, &v.xHi);
  // Raising the start to 0 may push it past the end, so the spread is enforced afterwards: -3 to
  // -1 becomes 0 to -1 and then 0 to 1e-14, while -2 to 5 becomes 0 to 5.
  if (v.xLo < 0) v.xLo = 0;
  if (v.xLo + kAxisSpread > v.xHi) v.xHi = v.xLo + kAxisSpread;
  if (!v.digitalOnly) {
    orderRange(&v.yLo, &v.yHi);
    if (v.yLo + kAxisSpread > v.yHi) v.yHi = v.yLo + kAxisSpread;
  }
  // The universes come last because they are widened to the final ranges; done earlier, a range
  // stretched by the spread rule could stick out of its universe.
  v.xUniverseHi = std::max(roundStep(v.xUniverseHi), v.xHi);
  if (!v.digitalOnly) {
    orderRange(&v.yUniverseLo, &v.yUniverseHi);
    v.yUniverseLo = std::min(v.yUniverseLo, v.yLo);
    v.yUniverseHi = std::max(v.yUniverseHi, v.yHi);
  }
}

// For example 'V' with blank gives 'V', blank with 'A' gives 'A', 'V' with 'A' gives 'x', and 'x'
// with 'x' gives a blank.
char combineUnitLetters(char first, char second) {
  if (first == 'x') first = ' ';
  if (second == 'x') second = ' ';
  if (second == ' ' || first == second) return first;
  if (first == ' ') return second;
  return 'x';
}

axisSettingsDialog::axisSettingsDialog(stimWindowState& state) : m_state(&state) {
  PlotWindowData* w = state.records;
  if (w && w->currentPlot >= 0 && w->currentPlot < w->plotCount) {
    m_plotIndex = w->currentPlot;
    m_plot = w->plots[m_plotIndex];
  }
  // Needs an x axis and a first Y axis. Otherwise m_plot is null, valid() is false, run answers
  // Cancel and Replay does nothing.
  if (!m_plot || !m_plot->xAxis || m_plot->yAxisCount < 1 || !m_plot->yAxes[0]) {
    m_plot = nullptr;
    SetTemplate("DLGAXISSET");
    return;
  }
  PlotAxis& x = *m_plot->xAxis;
  PlotAxis& y = *m_plot->yAxes[0];
  x.unit = 's';
  // What the user sets here is the user range of both axes.
  x.rangeMode = kRangeManual;
  y.rangeMode = kRangeManual;
  x.fullMin = 0;
  values.xLo = x.worldStart;
  values.xHi = x.worldEnd;
  // A user range with both ends 0 counts as not set, and the range now displayed is offered
  // instead.
  if (x.userMin != 0 || x.userMax != 0) {
    values.xLo = x.userMin;
    values.xHi = x.userMax;
  }
  values.yLo = y.worldStart;
  values.yHi = y.worldEnd;
  values.yUnit = y.unit;
  if (y.userMin != 0 || y.userMax != 0) {
    values.yLo = y.userMin;
    values.yHi = y.userMax;
    values.yUnit = y.userUnit;
  }
  const bool digitalRows = m_plot->digital && m_plot->digital->traceCount > 0;
  // Digital-only takes both conditions: no trace on the first Y axis and at least one digital row.
  // An empty plot therefore still gets the Y fields.
  values.digitalOnly = y.traceCount == 0 && digitalRows ? 1 : 0;
  const stimPlotLimits& limits = state.plot(m_plotIndex).limits;
  // The axis's own extent wins where it has one; an x end of 0 or equal Y ends mean none, and the
  // window's stored limits stand in.
  values.xUniverseHi = x.fullMax > 0 ? x.fullMax : limits.xUniverseMax;
  values.yUniverseLo = y.fullMin != y.fullMax ? y.fullMin : limits.yUniverseMin;
  values.yUniverseHi = y.fullMin != y.fullMax ? y.fullMax : limits.yUniverseMax;
  values.autoUniverse = limits.autoUniverse;
  values.xMinRes = limits.xResolution;
  values.yMinRes = limits.yResolution;
  normaliseAxisSettings(values);
  SetTemplate(values.digitalOnly ? "DLGAXISSETDIG" : "DLGAXISSET");
}

int axisSettingsDialog::run(HWND owner) {
  if (!m_plot) return IDCANCEL;
  // Sampled before DoModal, so the choice below rests on the state the dialog was started in.
  const bool replaying = g_playback.active != nullptr;
  DoModal(owner);
  // A replay commits inside DoModal; a shown dialog commits here.
  if (!replaying) Record();
  return m_result;
}

void axisSettingsDialog::showUniverseMode() {
  if (values.autoUniverse) {
    CheckItem(kAutoRange);
    UncheckItem(kUserDefined);
  } else {
    UncheckItem(kAutoRange);
    CheckItem(kUserDefined);
  }
  for (int id : {kXUniverse, kYUniverseLo, kYUniverseHi}) {
    // The Y universe fields are passed over for a digital-only plot, just as fill leaves them
    // unset.
    if (values.digitalOnly && id != kXUniverse) continue;
    if (values.autoUniverse)
      DisableItem(id);
    else
      EnableItem(id);
  }
}

void axisSettingsDialog::fill() {
  SetItemText(kXLo, EngToText(values.xLo, 's', 13));
  SetItemText(kXHi, EngToText(values.xHi, 's', 13));
  SetItemText(kXUniverse, EngToText(values.xUniverseHi, 's', 13));
  SetItemText(kXRes, EngToText(values.xMinRes, 's', 13));
  if (!values.digitalOnly) {
    SetItemText(kYLo, EngToText(values.yLo, values.yUnit, 13));
    SetItemText(kYHi, EngToText(values.yHi, values.yUnit, 13));
    SetItemText(kYUniverseLo, EngToText(values.yUniverseLo, values.yUnit, 13));
    SetItemText(kYUniverseHi, EngToText(values.yUniverseHi, values.yUnit, 13));
    SetItemText(kYRes, EngToText(values.yMinRes, values.yUnit, 13));
  }
  showUniverseMode();
}

int axisSettingsDialog::OnInitDialog() {
  CenterOver(GetProgramMainWindow());
  fill();
  FocusItem(kXLo);
  return 0;
}

// The variable first holds the control id of the failing field, 0 while none has failed, and is
// handed to each reader in turn. It decides both the answer and where the focus goes.
bool axisSettingsDialog::readFields() {
  int first = 0;
  const bool dig = values.digitalOnly != 0;
  const unsigned xName = dig ? kTextTimeRangeName : kTextXRangeName;
  char u1 = ' ', u2 = ' ';
  readDouble(*this, &first, kXLo, &values.xLo, nullptr, xName, 0, kHuge);
  readDouble(*this, &first, kXHi, &values.xHi, nullptr, xName, 0, kHuge);
  checkSpread(&first, kXLo, &values.xLo, &values.xHi, xName, 's');
  if (!dig) {
    const int before = first;
    readDouble(*this, &first, kYLo, &values.yLo, &u1, kTextYRangeName, -kHuge, kHuge);
    readDouble(*this, &first, kYHi, &values.yHi, &u2, kTextYRangeName, -kHuge, kHuge);
    // The unit changes only when the two Y reads left first as it was. "2V" and "5" then give 'V',
    // because a blank letter yields to the other.
    if (first == before) values.yUnit = combineUnitLetters(u1, u2);
    checkSpread(&first, kYLo, &values.yLo, &values.yHi, kTextYRangeName, values.yUnit);
  }
  // With the automatic universe these fields are disabled, so their text is not read and the
  // numbers held in values stay.
  if (!values.autoUniverse) {
    readDouble(*this, &first, kXUniverse, &values.xUniverseHi, nullptr, kTextScrollingRange, 0, kHuge);
    // A universe smaller than the range is widened without a message: an end of 1u with a range up
    // to 2u becomes 2u.
    values.xUniverseHi = std::max(values.xUniverseHi, values.xHi);
    if (!dig) {
      readDouble(*this, &first, kYUniverseLo, &values.yUniverseLo, &u1, kTextScrollingRange, -kHuge, kHuge);
      readDouble(*this, &first, kYUniverseHi, &values.yUniverseHi, &u2, kTextScrollingRange, -kHuge, kHuge);
      values.yUniverseLo = std::min(values.yUniverseLo, values.yLo);
      values.yUniverseHi = std::max(values.yUniverseHi, values.yHi);
      if (isBlankUnit(values.yUnit)) values.yUnit = combineUnitLetters(u1, u2);
    }
  }
  readResolution(*this, &first, kXRes, &values.xMinRes, 's', kTextResolutionX, kAxisStep);
  if (!dig) {
    readResolution(*this, &first, kYRes, &values.yMinRes, values.yUnit, kTextResolutionY, kAxisStep);
    if (first == 0 && isBlankUnit(values.yUnit)) {
      // The resolution's own letter names the unit when nothing else did.
      double ignored = 0;
      char u = ' ';
      char text[64] = "";
      GetItemText(kYRes, text, sizeof text);
      if (GetPlotHost() && GetPlotHost()->ParseValueWithSuffix(text, &ignored, &u))
        values.yUnit = combineUnitLetters(u, ' ');
    }
  }
  if (first == 0) return true;
  // After a failure the values are normalised and written back to the fields, so the user
  // continues from numbers that fit together.
  normaliseAxisSettings(values);
  fill();
  FocusItem(first);
  SelectAllText(first);
  return false;
}

// Runs after readFields for typed input and after normaliseAxisSettings for a replay. The user
// ranges are written only once the last check has passed.
bool axisSettingsDialog::applyToAxes() {
  const bool dig = values.digitalOnly != 0;
  if (values.xLo < 0) {
    warn(stimText(dig ? kTextTimeNegative : kTextXNegative));
    return false;
  }
  if (values.xLo == values.xHi) {
    warn(spreadText(dig ? kTextTimeRangeName : kTextXRangeName, 's'));
    return false;
  }
  if (!dig && values.yLo == values.yHi) {
    warn(spreadText(kTextYRangeName, values.yUnit));
    return false;
  }
  PlotAxis& x = *m_plot->xAxis;
  PlotAxis& y = *m_plot->yAxes[0];
  m_plot->currentYAxis = 0;
  x.fullMin = 0;
  x.fullMax = values.xUniverseHi;
  if (!dig) {
    y.fullMin = values.yUniverseLo;
    y.fullMax = values.yUniverseHi;
  }
  // Reached from typed input with the automatic universe, which readFields does not widen: a
  // universe ending at 1u refuses a range of 2u to 3u. In a replay the universe has already been
  // widened to hold the range.
  if (values.xLo > values.xUniverseHi) {
    warn(stimText(kTextOutsideData));
    return false;
  }
  // The product is positive only when both ends are nonzero and share a sign, as a logarithmic
  // axis needs: 1 to 10 passes, 0 to 5 and -1 to 10 are refused.
  if (!dig && y.logScale && !(values.yLo * values.yHi > 0)) {
    warn(stimText(kTextRangeHasZero));
    return false;
  }
  x.rangeMode = kRangeManual;
  x.userMin = values.xLo;
  x.userMax = values.xHi;
  x.userUnit = 's';
  PlotWindowData* w = m_state->records;
  if (!dig) {
    y.userMin = values.yLo;
    y.userMax = values.yHi;
    y.userUnit = values.yUnit;
    y.rangeMode = kRangeManual;
    if (!isBlankUnit(values.yUnit)) y.unit = values.yUnit;
  }
  // The time range is laid out, then every Y axis of the window scaled to
  // what the new range shows.
  stimAxisLayout(m_plot->xAxis, &m_plot->xVariable, m_plot->xVariable, m_plot->xAxis->logScale);
  for (int p = 0; w && p < w->plotCount; ++p)
    if (w->plots[p])
      for (int j = 0; j < w->plots[p]->yAxisCount; ++j) tivak::PlotAxisAutoScale(p, j, 0);
  return true;
}

int axisSettingsDialog::OnButton(int id) {
  if (id == kAutoRange || id == kUserDefined) {
    values.autoUniverse = id == kAutoRange ? 1 : 0;
    // The fields are enabled before the focus moves to one of them, since a disabled control
    // cannot take keyboard input.
    showUniverseMode();
    if (id == kUserDefined) {
      FocusItem(kXUniverse);
      SelectAllText(kXUniverse);
    }
    return 1;
  }
  if (id == IDOK) {
    // A failed read or check leaves m_result alone and the dialog open, so the user can correct
    // the entry.
    if (!readFields() || !applyToAxes()) return 1;
    m_result = IDOK;
    EndDialog(m_hWnd, IDOK);
    return 1;
  }
  if (id == IDCANCEL) {
    m_result = IDCANCEL;
    EndDialog(m_hWnd, IDCANCEL);
    return 1;
  }
  return 0;
}

// Only fills values, so the lines may come in almost any order; Replay normalises and applies them
// once the answer is known. A range line with fewer than two numbers changes nothing, while a
// single-value line without its number is reported.
bool axisSettingsDialog::TakeReplayLine(const char* line) {
  const char* rest = nullptr;
  const int keyword = keywordOf(line, &rest);
  // A line with another keyword is passed over.
  if (keyword == 0) return true;
  double v[2] = {0, 0};
  char u[2] = {' ', ' '};
  const int n = readNumbers(rest, v, u);
  switch (keyword) {
    case 1:
      if (n == 2) {
        values.xLo = v[0];
        values.xHi = v[1];
      }
      break;
    case 2:
      if (n == 2) {
        values.yLo = v[0];
        values.yHi = v[1];
        // Yrange may replace the unit, but Yuniverse and YminRes only supply one while it is still
        // blank. After "Yrange 0V 5V", a letter on a later YminRes line is ignored.
        if (!isBlankUnit(u[0]) || !isBlankUnit(u[1])) values.yUnit = combineUnitLetters(u[0], u[1]);
      }
      break;
    case 3:
      if (n < 1) return missingArguments(line);
      values.xUniverseHi = v[0];
      break;
    case 4:
      if (n == 2) {
        values.yUniverseLo = v[0];
        values.yUniverseHi = v[1];
        if (isBlankUnit(values.yUnit)) values.yUnit = combineUnitLetters(u[0], u[1]);
      }
      break;
    case 5:
    case 6:
      values.autoUniverse = keyword == 5 ? 1 : 0;
      break;
    case 7:
    case 8:
      if (n < 1) return missingArguments(line);
      if (keyword == 7) {
        values.xMinRes = std::max(v[0], kAxisStep);
      } else {
        values.yMinRes = std::max(v[0], kAxisStep);
        if (isBlankUnit(values.yUnit)) values.yUnit = combineUnitLetters(u[0], ' ');
      }
      break;
  }
  return true;
}

bool axisSettingsDialog::missingArguments(const char* line) {
  // The line is passed over: the rest of the record still replays.
  warn(tvTextWith(kTextMissingArguments, line));
  return true;
}

void axisSettingsDialog::Replay() {
  // Cleared first, so that lines ending without an answer word are not taken for an OK.
  m_result = 0;
  if (!m_plot) return;
  ReplayLines();
  if (m_result != IDOK) return;
  normaliseAxisSettings(values);
  // A refused range turns the OK into a Cancel, which keeps Record from storing anything.
  if (!applyToAxes()) m_result = IDCANCEL;
}

int axisSettingsDialog::Record() {
  TextOutFile* log = g_playback.commandLog;
  // The commit happens once per dialog object: m_committed keeps a second call from storing the
  // values and logging their lines again.
  if (m_result == IDOK && m_plot && !m_committed) {
    m_committed = true;
    const HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const bool dig = values.digitalOnly != 0;
    // Typed values that passed readFields have not been normalised yet, so this makes the stored
    // and logged numbers the rounded ones.
    normaliseAxisSettings(values);
    const char yu = values.yUnit;
    if (log) {
      // Two values in one call need eng's separate strings; with EngToText directly, both would
      // show whatever its shared buffer held last. Lines with one value can use it as it is.
      log->Printf("%s %s %s\n", "Xrange", eng(values.xLo, 's').c_str(), eng(values.xHi, 's').c_str());
      if (!dig) log->Printf("%s %s %s\n", "Yrange", eng(values.yLo, yu).c_str(), eng(values.yHi, yu).c_str());
      log->Printf("%s\n", values.autoUniverse ? "AutoUniverse" : "ManualUniverse");
    }
    stimPlotLimits& limits = m_state->plot(m_plotIndex).limits;
    limits.autoUniverse = values.autoUniverse;
    PlotAxis& x = *m_plot->xAxis;
    PlotAxis& y = *m_plot->yAxes[0];
    // The stored universe limits change only in manual mode, so switching to automatic keeps the
    // previous manual numbers in limits.
    if (!values.autoUniverse) {
      x.fullMin = 0;
      x.fullMax = values.xUniverseHi;
      limits.xUniverseMax = values.xUniverseHi;
      if (!dig) {
        y.fullMin = values.yUniverseLo;
        y.fullMax = values.yUniverseHi;
        limits.yUniverseMin = values.yUniverseLo;
        limits.yUniverseMax = values.yUniverseHi;
      }
      if (log) {
        log->Printf("%s %s\n", "Xuniverse", EngToText(values.xUniverseHi, 's', 13));
        if (!dig)
          log->Printf("%s %s %s\n", "Yuniverse", eng(values.yUniverseLo, yu).c_str(), eng(values.yUniverseHi, yu).c_str());
      }
    }
    limits.xResolution = values.xMinRes;
    stimOptions* options = stimEditorOptions();
    // The setting is marked changed only when the number really differs, so an OK without edits
    // leaves m_changed alone. Without an options object the plot's limits are still stored.
    if (options && options->minXresolution.m_value != values.xMinRes) {
      options->minXresolution.m_value = values.xMinRes;
      options->minXresolution.m_changed = 1;
    }
    if (!dig) {
      limits.yResolution = values.yMinRes;
      if (options && options->minYresolution.m_value != values.yMinRes) {
        options->minYresolution.m_value = values.yMinRes;
        options->minYresolution.m_changed = 1;
      }
      y.unit = yu;
      y.userUnit = yu;
    }
    if (log) {
      log->Printf("%s %s\n", "XminRes", EngToText(values.xMinRes, 's', 13));
      if (!dig) log->Printf("%s %s\n", "YminRes", EngToText(values.yMinRes, yu, 13));
    }
    x.fullMin = 0;
    x.fullMax = values.xUniverseHi;
    // Layout runs after the last axis values are written, and the repaint is requested after the
    // layout so that it can show the result.
    PlotWindowLayout();
    if (m_plot->window) m_plot->window->Invalidate();
    SetCursor(before);
  }
  // The answer word comes after the value lines because it closes the record; a Cancel writes the
  // word alone.
  if (log && (m_result == IDOK || m_result == IDCANCEL)) log->Printf("%s\n", CmdButtonWord(m_result));
  return 1;
}
