// The spec curves of a part: their records, the spec and trace blocks of the
// stored text, and the small operations of the part window.
#include "parts/model/spec.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "parts/fit/numeric.h"
#include "parts/model/device.h"
#include "parts/model/model_text.h"
#include "parts/model/trace_frame.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"

namespace {

constexpr unsigned kTextEditSpecIndex = 12058;
constexpr unsigned kTextNoEntryDialogs = 12063;
constexpr unsigned kTextParseSpecLine = 12059;
constexpr unsigned kTextParseSpecParen = 12060;
constexpr unsigned kTextParseSpecTooMany = 12061;
constexpr unsigned kTextParseSpecComma = 12062;
constexpr unsigned kTextParseTrcLine = 12064;
constexpr unsigned kTextParseTrcScan = 12065;
constexpr unsigned kTextNoXAxisTitle = 12068;
constexpr unsigned kTextNoYAxisTitle = 12069;

void warnText(unsigned id, const char* detail) {
  char format[256];
  AppLoadText(id, format, sizeof format);
  std::string text = format;
  if (detail) {
    std::vector<char> buffer(std::strlen(format) + std::strlen(detail) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, detail);
    text = buffer.data();
  }
  MsgBoxWarning(text.c_str(), nullptr);
}

specEntryDialogs* g_entryDialogs = nullptr;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The label of a stored line: from behind the leading "*" (or the "_" of
// the line an entry dialog records) up to ":"; false when the line has no
// colon.
bool lineLabel(const char* line, std::string& label, const char*& rest) {
  const char* colon = std::strchr(line, ':');
  if (!colon) return false;
  const char* start = line[0] == '*' || line[0] == '_' ? line + 1 : line;
  label.assign(start, colon > start ? static_cast<std::size_t>(colon - start) : 0);
  rest = colon + 1;
  return true;
}

}  // namespace

std::function<void()>& specDataChangedHook() {
  static std::function<void()> hook;
  return hook;
}

std::string traceTitleOfCaption(const std::string& caption) {
  for (std::size_t at = caption.find('-'); at != std::string::npos; at = caption.find('-', at + 1)) {
    if (at + 1 < caption.size() && caption[at + 1] == ' ') return caption.substr(at + 2);
  }
  return caption;
}

spec::spec(const specCurve* curveTable, const specTrace* traceTable, int n) : count(n) {
  curves.assign(curveTable, curveTable + n);
  traces.assign(traceTable, traceTable + n);
  ownValues_.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    specCurve& c = curves[static_cast<std::size_t>(i)];
    auto& own = ownValues_[static_cast<std::size_t>(i)];
    if (c.values && c.valueCount > 0) own.assign(c.values, c.values + c.valueCount);
    c.values = own.empty() ? nullptr : own.data();
    c.pointCount = static_cast<int>(c.x.size());
  }
}

spec::~spec() = default;

int spec::getTraceData(const char*) { return -1; }

specEntryDialogs::~specEntryDialogs() = default;

void useSpecEntryDialogs(specEntryDialogs* dialogs) { g_entryDialogs = dialogs; }

int spec::editSpec(int index) {
  if (index < 0 || index >= count) {
    MsgBoxWarningOwnedId(kTextEditSpecIndex, nullptr);
    return -1;
  }
  if (!g_entryDialogs) {
    MsgBoxWarningOwnedId(kTextNoEntryDialogs, nullptr);
    return 2;
  }
  specCurve& c = curves[static_cast<std::size_t>(index)];
  const int result = c.entryKind == 1 ? g_entryDialogs->editPoints(c, owner) : g_entryDialogs->editValues(c, owner);
  if (result != 2) {
    c.pointCount = static_cast<int>(c.x.size());
    dataChanged();
  }
  return result;
}

int spec::selectSpecData(const char* title) {
  std::string fromCaption;
  tracePlotWindows& windows = tracePlotWindowsInUse();
  if (!title) {
    if (windows.currentCaption(fromCaption)) fromCaption = traceTitleOfCaption(fromCaption);
    title = fromCaption.c_str();
  }
  const int index = findCurve(title);
  if (index < 0) return count;
  const specCurve& c = curves[static_cast<std::size_t>(index)];
  windows.showDataPoints(c.pointCount, c.x.data(), c.y.data());
  return c.pointCount;
}

void spec::fillSpecTitles(HWND box) const {
  for (const specCurve& c : curves) SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.title));
  SendMessage(box, LB_SETCURSEL, 0, 0);
}

int spec::findCurve(const char* title) const {
  if (!title) return -1;
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(curves[static_cast<std::size_t>(i)].title, title) == 0) return i;
  }
  return -1;
}

specTrace* spec::findTrace(const char* title) {
  std::string fromCaption;
  if (!title) {
    if (!tracePlotWindowsInUse().currentCaption(fromCaption)) return nullptr;
    fromCaption = traceTitleOfCaption(fromCaption);
    title = fromCaption.c_str();
  }
  for (specTrace& t : traces) {
    if (t.title && std::strcmp(t.title, title) == 0) return &t;
  }
  return nullptr;
}

void spec::updateXAxis(const char* title, int xLog, double xMin, double xMax) {
  int i = findCurve(title);
  if (i < 0) {
    MsgBoxWarningOwnedId(kTextNoXAxisTitle, nullptr);
    return;
  }
  specTrace& t = traces[static_cast<std::size_t>(i)];
  t.xLog = xLog;
  t.xMin = xMin;
  t.xMax = xMax;
}

void spec::updateYAxis(const char* title, int yRangeMode, int yLog, double yMin, double yMax) {
  int i = findCurve(title);
  if (i < 0) {
    MsgBoxWarningOwnedId(kTextNoYAxisTitle, nullptr);
    return;
  }
  specTrace& t = traces[static_cast<std::size_t>(i)];
  t.yRangeMode = yRangeMode;
  t.yLog = yLog;
  t.yMin = yMin;
  t.yMax = yMax;
}

void spec::mirrorForPolarity(int polarity) {
  if (polarity > 0) return;
  for (specCurve& c : curves) {
    for (int k = 0; k < c.valueCount; ++k) {
      if (c.values[k].signFlag != 0) c.values[k].value = -c.values[k].value;
    }
  }
}

void spec::writeSpecText(std::string& out) const {
  out += "*BeginSpec\n";
  for (const specCurve& c : curves) {
    const std::string head = std::string("*") + c.label + ":";
    out += head;
    int onLine = 0;
    for (int k = 0; k < c.pointCount; ++k) {
      out += " (" + formatModelNumber(c.x[static_cast<std::size_t>(k)]) + "," +
             formatModelNumber(c.y[static_cast<std::size_t>(k)]) + ")";
      if (++onLine == kSpecPointsPerLine) {
        out += "\n" + head;
        onLine = 0;
      }
    }
    for (int k = 0; k < c.valueCount; ++k) {
      out += std::string(" ") + c.values[k].name + "=" + formatModelNumber(c.values[k].value);
    }
    out += "\n";
  }
  out += "*EndSpec\n\n*BeginTrace\n";
  for (int i = 0; i < count; ++i) {
    const specTrace& t = traces[static_cast<std::size_t>(i)];
    out += std::string("*") + curves[static_cast<std::size_t>(i)].label + ": ";
    out += std::to_string(t.yLog) + "," + std::to_string(t.xLog) + "," + formatModelNumber(t.xMin) + "," +
           formatModelNumber(t.xMax) + "," + std::to_string(t.valueCount) + "," + std::to_string(t.yRangeMode) + "," +
           formatModelNumber(t.yMin) + "," + formatModelNumber(t.yMax) + "," + std::to_string(t.traceOption) + " (";
    for (int k = 0; k < t.valueCount && k < kTraceFamilyCapacity; ++k) {
      if (k) out += ",";
      out += formatModelNumber(t.values[k]);
    }
    out += ")\n";
  }
  out += "*EndTrace\n";
}

void spec::dataChanged() {
  if (auto& hook = specDataChangedHook()) hook();
  if (owner) owner->setModified(1);
}

void spec::appendPoints(specCurve& curve, const std::vector<double>& xs, const std::vector<double>& ys) {
  curve.x.insert(curve.x.end(), xs.begin(), xs.end());
  curve.y.insert(curve.y.end(), ys.begin(), ys.end());
  curve.pointCount = static_cast<int>(curve.x.size());
}

void spec::setPoints(int index, const double* xs, const double* ys, int n) {
  if (index < 0 || index >= count) return;
  specCurve& c = curves[static_cast<std::size_t>(index)];
  c.x.assign(xs, xs + n);
  c.y.assign(ys, ys + n);
  c.pointCount = n;
  dataChanged();
}

void spec::parseSpec(const char* line) {
  std::string label;
  const char* p = nullptr;
  if (!lineLabel(line, label, p)) {
    MsgBoxWarningOwnedId(kTextParseSpecLine, nullptr);
    return;
  }
  specCurve* curve = nullptr;
  for (specCurve& c : curves) {
    if (label == c.label) curve = &c;
  }
  if (!curve) return;

  // The points, all or none of them: a faulty or overlong line stores none.
  std::vector<double> xs, ys;
  for (;;) {
    while (isBlank(*p)) ++p;
    if (*p != '(') break;
    const char* open = p;
    const char* comma = std::strchr(open, ',');
    const char* close = comma ? std::strchr(comma, ')') : nullptr;
    const char* nextOpen = std::strchr(open + 1, '(');
    if (!comma || (nextOpen && nextOpen < comma)) {
      warnText(kTextParseSpecComma, open);
      return;
    }
    if (!close || (nextOpen && nextOpen < close)) {
      MsgBoxWarningOwnedId(kTextParseSpecParen, nullptr);
      return;
    }
    if (static_cast<int>(xs.size()) == kSpecLinePointLimit) {
      MsgBoxWarningOwnedId(kTextParseSpecTooMany, nullptr);
      return;
    }
    xs.push_back(parseValue(std::string(open + 1, comma).c_str()));
    ys.push_back(parseValue(std::string(comma + 1, close).c_str()));
    p = close + 1;
  }
  // Named values: name=value items separated by blanks or tabs. A line
  // that gives any must give each of the curve's named values once and no
  // other; a line of points alone goes on with the points of a curve too
  // long for one line. Anything else is refused whole (points too), so the
  // curve stays as the part had it.
  struct namedItem {
    int index;
    double value;
  };
  std::vector<namedItem> named;
  bool matched = true;
  for (;;) {
    while (isBlank(*p)) ++p;
    if (!*p) break;
    const char* eq = std::strchr(p, '=');
    if (!eq) break;
    std::string name(p, eq);
    const char* valueEnd = eq + 1;
    while (*valueEnd && !isBlank(*valueEnd)) ++valueEnd;
    int index = -1;
    for (int k = 0; k < curve->valueCount; ++k) {
      if (strcasecmp(curve->values[k].name, name.c_str()) == 0) index = k;
    }
    for (const namedItem& item : named) {
      if (item.index == index) index = -1;
    }
    if (index < 0) matched = false;
    named.push_back({index, parseValue(std::string(eq + 1, valueEnd).c_str())});
    p = valueEnd;
  }
  const std::size_t at = static_cast<std::size_t>(curve - curves.data());
  const bool waiting = inSpecBlock_ && !waitingX_[at].empty();
  const bool valuesExpected = !named.empty() || (xs.empty() && !waiting && curve->valueCount > 0);
  if (valuesExpected && (!matched || static_cast<int>(named.size()) != curve->valueCount)) {
    MsgBoxWarningOwnedId(kTextSpecValueCount, nullptr);
    // The points waiting for this line go with it: one message, the curve
    // as it was.
    if (waiting) {
      waitingX_[at].clear();
      waitingY_[at].clear();
    }
    return;
  }
  if (inSpecBlock_ && named.empty() && curve->valueCount > 0 && !valuesRead_[at]) {
    waitingX_[at].insert(waitingX_[at].end(), xs.begin(), xs.end());
    waitingY_[at].insert(waitingY_[at].end(), ys.begin(), ys.end());
    return;
  }
  if (waiting) {
    xs.insert(xs.begin(), waitingX_[at].begin(), waitingX_[at].end());
    ys.insert(ys.begin(), waitingY_[at].begin(), waitingY_[at].end());
    waitingX_[at].clear();
    waitingY_[at].clear();
  }

  if (inSpecBlock_ && !named.empty()) valuesRead_[at] = 1;
  if (!named.empty() && at < valuesOfText_.size()) valuesOfText_[at] = 1;
  if (!xs.empty()) appendPoints(*curve, xs, ys);
  for (const namedItem& item : named) curve->values[item.index].value = item.value;
  if (!xs.empty() || !named.empty()) dataChanged();
}

void spec::beginSpecBlock() {
  inSpecBlock_ = true;
  waitingX_.assign(curves.size(), {});
  waitingY_.assign(curves.size(), {});
  valuesRead_.assign(curves.size(), 0);
}

void spec::beginTextRead() { valuesOfText_.assign(curves.size(), 0); }

void spec::polarityReadAs(int before, int after) {
  if ((before > 0) != (after > 0)) {
    for (std::size_t i = 0; i < curves.size() && i < valuesOfText_.size(); ++i) {
      if (valuesOfText_[i]) continue;
      specCurve& c = curves[i];
      for (int k = 0; k < c.valueCount; ++k) {
        if (c.values[k].signFlag != 0) c.values[k].value = -c.values[k].value;
      }
    }
  }
  valuesOfText_.clear();
}

void spec::endSpecBlock() {
  if (!inSpecBlock_) return;
  inSpecBlock_ = false;
  for (const std::vector<double>& points : waitingX_) {
    if (!points.empty()) MsgBoxWarningOwnedId(kTextSpecValueCount, nullptr);
  }
  waitingX_.clear();
  waitingY_.clear();
  valuesRead_.clear();
}

void spec::parseTrc(const char* line) {
  std::string label;
  const char* p = nullptr;
  if (!lineLabel(line, label, p)) {
    MsgBoxWarningOwnedId(kTextParseTrcLine, nullptr);
    return;
  }
  int index = -1;
  for (int i = 0; i < count; ++i) {
    if (label == curves[static_cast<std::size_t>(i)].label) index = i;
  }
  if (index < 0) return;

  specTrace read = traces[static_cast<std::size_t>(index)];
  read.yRangeMode = 3;
  read.yMin = 0;
  read.yMax = 0;
  read.traceOption = -1;
  int fields = std::sscanf(p, "%d,%d,%lf,%lf,%d,%d,%lf,%lf,%d", &read.yLog, &read.xLog, &read.xMin, &read.xMax,
                           &read.valueCount, &read.yRangeMode, &read.yMin, &read.yMax, &read.traceOption);
  // A family longer than the trace can hold is refused whole, as a line that
  // does not scan.
  // A range that is no number (1e400 reads as infinity, "nan") would give
  // the trace a grid of no numbers: refused as a line that does not scan.
  const bool finite = std::isfinite(read.xMin) && std::isfinite(read.xMax) &&
                      (fields < 7 || std::isfinite(read.yMin)) && (fields < 8 || std::isfinite(read.yMax));
  if (fields < 5 || read.valueCount < 0 || read.valueCount > kTraceFamilyCapacity || !finite) {
    MsgBoxWarningOwnedId(kTextParseTrcScan, nullptr);
    return;
  }
  const char* at = std::strchr(p, '(');
  for (int k = 0; at && k < read.valueCount; ++k) {
    read.values[k] = parseValue(std::string(at + 1, at + 1 + std::strcspn(at + 1, ",)")).c_str());
    at = std::strchr(at + 1, ',');
  }
  traces[static_cast<std::size_t>(index)] = read;
  if (owner) owner->setModified(1);
}
