// The text form of display records: writing a record line by line and
// reading the records of a [DISPLAYS] section (whole lines, however long).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "zovad/definitions/definition_texts.h"
#include "zovad/definitions/display_definitions.h"

namespace {

// Position i here stands for the analysis flag 1 << i: AnalysisIndex picks the word when writing
// and Record turns the position back into the flag. Reordering the words would change what
// existing files mean.
const char* const kAnalysisWords[] = {"AC_SWEEP", "DC_SWEEP", "TRANSIENT_ANALYSIS", "ALL_AC_SWEEP", "ALL_DC_SWEEP",
                                      "ALL_TRANSIENT_ANALYSIS"};
// Indexed directly by symbolMode, so NEVER is 0, AUTO 1 and ALWAYS 2, both when writing and when
// reading.
const char* const kSymbolWords[] = {"NEVER", "AUTO", "ALWAYS"};
const char* const kColorWords[] = {"NORMAL", "YAXIS", "SEQUENTIAL", "FILE"};
// RangeIndex gives the position from the mode and Axis adds 2 to get back: mode 3 is written as
// AUTO at position 1, and 1 + 2 is 3 again.
const char* const kRangeWords[] = {"MANUAL", "AUTO", "NORANGE"};  // modes 2, 3, 4
// Position is kind - 1: ELLIPSE stands at 6 and is kind 7.
const char* const kLabelWords[] = {"TEXT", "BOX", "LINE", "POLYLINE", "ARROW", "CIRCLE", "ELLIPSE", "CURSPT"};
// The colour every label is written with.
constexpr int kFileLabelColor = 7;

// The keywords in the order the reader tries them.
const char* const kKeywords[] = {
    "ACTIVE",      "ANALYSIS",  "ANAPLOT",   "ANASHADOW",   "ANATRACE",    "BEGIN",       "COLOR",
    "CURRENT",     "CURSOR",    "CURSORFROZEN", "CURSORNUMDIGITS", "CURSORS", "CURSOR_X",  "CURSOR_Y",
    "DIGPLOT",     "DIGTRACE",  "DISPLAY",   "END",         "ENDX",        "ENDY",        "EVALUATE_1GF",
    "FOURIER",     "ID",        "INCLINATION", "LABEL",     "MARKDATA",    "MAXNAMELEN",  "[",
    "PCT",         "PERFORMANCE", "RANGEFLAG", "REFMAX",    "REFMIN",      "REFUNIT",     "RESTRICTMAX",
    "RESTRICTMIN", "REVISION",  "SIZE",      "STARTX",      "STARTY",      "SYMBOL",      "TEXT",
    "TITLE",       "TOP",       "TRACE",     "TRACECOLOR",  "TRACELIMIT",  "TYPE",        "UNIT",
    "XAXIS",       "XAXISSAVE", "XBASE",     "YAXIS",       "YAXISSAVE"};

// Finds the single set bit: 16 equals 1 << 4, so it gives 4 and the word ALL_DC_SWEEP. A
// combination such as 3 matches no bit and takes the fallback.
int AnalysisIndex(int flag) {
  for (int i = 0; i < 6; ++i)
    if (flag == (1 << i)) return i;
  return 2;  // any other value is written as a transient display
}

// Any mode other than 2 or 3 is written as NORANGE, so an unset or odd mode reads back as 4.
int RangeIndex(int mode) { return mode == 2 ? 0 : mode == 3 ? 1 : 2; }

// Builds a record by appending to text, one keyword line at a time; the methods for larger blocks
// call those for smaller ones. The order inside a block matters in places, because the reader
// attaches some lines to the one that follows them. Values are copied as they are, and each must
// fit on one line since the reader splits on line ends.
class Writer {
 public:
  std::string text;
  void Word(const char* keyword) { text += std::string(keyword) + "\n"; }
  void Text(const char* keyword, const std::string& value) { text += std::string(keyword) + " " + value + "\n"; }
  void Int(const char* keyword, int value) { text += std::string(keyword) + " " + std::to_string(value) + "\n"; }
  void Real(const char* keyword, double value) {
    char number[64];
    // Fifteen significant digits keep short decimals readable (0.1 is written as 0.1, not
    // 0.10000000000000001). A value such as 1/3 becomes 0.333333333333333, so it may differ in its
    // last bits after being read back.
    std::snprintf(number, sizeof number, "%.15g", value);
    Text(keyword, number);
  }
  // A zero character is written as a blank to keep a NUL out of the text. SplitLine trims the
  // blank away and the reader's Char turns the empty argument into ' ' again, so "no unit"
  // survives the round trip.
  void Char(const char* keyword, char value) { Text(keyword, std::string(1, value ? value : ' ')); }
  void Block(const char* begin, const char* kind, int number) {
    text += std::string(begin) + " " + kind + " " + std::to_string(number) + "\n";
  }

  void XAxis(const DisplayAxis& a) {
    Text("BEGIN", "XAXIS");
    Text("TEXT", a.text);
    if (a.fourier) Word("FOURIER");
    if (a.performance) Word("PERFORMANCE");
    Text("RANGEFLAG", kRangeWords[RangeIndex(a.rangeMode)]);
    Text("TYPE", a.scale ? "LOG" : "LINEAR");
    Char("UNIT", a.unit);
    // The limits mean something in manual mode only. In the other modes they are left out, and a
    // display read back has 0 for both and ' ' for the reference unit.
    if (a.rangeMode == 2) {
      Real("REFMIN", a.userMin);
      Real("REFMAX", a.userMax);
      Char("REFUNIT", a.refUnit);
    }
    if (a.restrict) {
      Real("RESTRICTMIN", a.restrictMin);
      Real("RESTRICTMAX", a.restrictMax);
    }
    Text("END", "XAXIS");
  }
  // Writes the range, scale and unit set aside in the saved fields, without BEGIN and END lines,
  // so that Plot can wrap it as XAXISSAVE or YAXISSAVE. No REFUNIT is written here, and Axis
  // ignores one in a saved block.
  void Saved(const DisplayAxis& a) {
    Text("RANGEFLAG", kRangeWords[RangeIndex(a.savedRangeMode)]);
    Text("TYPE", a.savedScale ? "LOG" : "LINEAR");
    Char("UNIT", a.savedUnit);
    if (a.savedRangeMode == 2) {
      Real("REFMIN", a.savedMin);
      Real("REFMAX", a.savedMax);
    }
  }
  void Label(const DisplayLabel& l) {
    Text("BEGIN", "LABEL");
    // A kind outside 1 to 8 is named TEXT, which also keeps the index inside the table.
    Text("TYPE", kLabelWords[l.kind >= 1 && l.kind <= 8 ? l.kind - 1 : 0]);
    // A text label has only an anchor point, while the other kinds need a second point. The group
    // number goes with poly-lines alone and the inclination with ellipses alone; for other kinds
    // these fields are lost on writing.
    if (l.kind == 1) {
      Text("TEXT", l.text);
      Real("STARTX", l.startX);
      Real("STARTY", l.startY);
    } else {
      Real("STARTX", l.startX);
      Real("STARTY", l.startY);
      Real("ENDX", l.endX);
      Real("ENDY", l.endY);
      if (l.kind == 4) Int("ID", l.groupId);
      if (l.kind == 7) Real("INCLINATION", l.inclination);
    }
    // Labels are stored in the one colour the file form knows.
    Int("COLOR", kFileLabelColor);
    Text("END", "LABEL");
  }
  void YAxis(const DisplayAxis& a, int number, bool active) {
    Block("BEGIN", "YAXIS", number);
    if (active) Word("ACTIVE");
    Text("RANGEFLAG", kRangeWords[RangeIndex(a.rangeMode)]);
    Text("TYPE", a.scale ? "LOG" : "LINEAR");
    Char("UNIT", a.unit);
    if (a.rangeMode == 2) {
      Real("REFMIN", a.userMin);
      Real("REFMAX", a.userMax);
      Char("REFUNIT", a.refUnit);
    }
    if (!a.text.empty()) Text("TEXT", a.text);
    for (const DisplayTrace& t : a.traces) {
      // The qualifier must come before its TRACE line, because the reader holds it until the next
      // TRACE. When both are set, evaluate wins and the trace limit is not written.
      if (t.evaluate) Word("EVALUATE_1GF");
      else if (t.traceLimit > 0) Int("TRACELIMIT", t.traceLimit);
      Text("TRACE", t.expression);
    }
    for (const DisplayLabel& l : a.labels) Label(l);
    Block("END", "YAXIS", number);
  }
  void Plot(const DisplayDef& d, const DisplayPlot& p) {
    // Plot, axis and cursor numbers count from 1 in the file and from 0 in memory: index 0 is
    // written as ANAPLOT 1 and the reader subtracts 1.
    Block("BEGIN", "ANAPLOT", p.index + 1);
    if (p.index == d.activePlot) Word("ACTIVE");
    // The first plot has no earlier plot whose x axis it could share, so it starts a group
    // whatever its flag says. The reader applies the same rule.
    if (p.ownXAxis || p.index == 0) Word("XBASE");
    XAxis(p.xAxis);
    // The x axis's flag decides for the whole plot: when it is set, the x axis and each y axis
    // written get a save block with the settings they had before the transform.
    const bool fourier = p.xAxis.fourier != 0;
    if (fourier) {
      Text("BEGIN", "XAXISSAVE");
      Saved(p.xAxis);
      Text("END", "XAXISSAVE");
    }
    // yAxes has three elements, so the second test keeps a larger yAxisCount from running past the
    // array.
    for (int j = 0; j < p.yAxisCount && j < 3; ++j) {
      YAxis(p.yAxes[j], j + 1, j == p.currentYAxis);
      if (fourier) {
        Block("BEGIN", "YAXISSAVE", j + 1);
        Saved(p.yAxes[j]);
        Block("END", "YAXISSAVE", j + 1);
      }
    }
    Block("END", "ANAPLOT", p.index + 1);
  }
  void Cursors(const DisplayCursors& c) {
    Text("BEGIN", "CURSORS");
    if (c.frozen) Word("CURSORFROZEN");
    Int("CURSORNUMDIGITS", c.digits);
    // Both cursors are written even when neither is in use, with at least their x. The y, plot and
    // trace follow only for a set analog or digital flag, since the reader sets those flags when
    // it meets ANATRACE or DIGTRACE.
    for (int k = 0; k < 2; ++k) {
      const DisplayCursor& u = c.cursor[k];
      Block("BEGIN", "CURSOR", k + 1);
      Real("CURSOR_X", u.x);
      if (u.analog) {
        Real("CURSOR_Y", u.y);
        Int("ANAPLOT", u.analogPlot + 1);
        Int("ANATRACE", u.analogTrace);
      }
      if (u.digital) {
        Int("DIGPLOT", u.digitalPlot + 1);
        Int("DIGTRACE", u.digitalTrace);
      }
      Block("END", "CURSOR", k + 1);
    }
    Text("END", "CURSORS");
  }
};

// --- reading ------------------------------------------------------------

struct Line {
  std::string keyword;  // "" for no keyword of the table
  std::string argument;
};

// Cuts a raw line into its keyword and argument: "  BEGIN ANAPLOT 2 " gives "BEGIN" and "ANAPLOT
// 2". Leading blanks are allowed, so indented files read the same.
Line SplitLine(const std::string& raw) {
  Line line;
  std::size_t i = 0;
  while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
  // Only the bracket matters here: it marks a section line, which every level of the parser treats
  // as the end of a record that was never closed.
  if (i < raw.size() && raw[i] == '[') {
    line.keyword = "[";
    return line;
  }
  std::size_t end = i;
  while (end < raw.size() && static_cast<unsigned char>(raw[end]) > ' ') ++end;
  const std::string word = raw.substr(i, end - i);
  for (const char* k : kKeywords) {
    // The whole word is compared, with regard to case, so TRACELIMIT is never taken for TRACE and
    // the order of the table does not affect the result.
    if (word == k) {
      line.keyword = k;
      break;
    }
  }
  if (line.keyword.empty()) {
    // An unknown word becomes "?", which makes the parser drop the record it stands in. A blank
    // line gives "", which Record steps over.
    line.keyword = word.empty() ? "" : "?";
    return line;
  }
  while (end < raw.size() && (raw[end] == ' ' || raw[end] == '\t')) ++end;
  // The argument runs to the first control character, so a tab inside a value ends it. The cast to
  // unsigned keeps characters above 127, which would be negative, and so below 32, where char is
  // signed.
  std::size_t stop = end;
  while (stop < raw.size() && static_cast<unsigned char>(raw[stop]) >= 32) ++stop;
  line.argument = raw.substr(end, stop - end);
  while (!line.argument.empty() && (line.argument.back() == ' ' || line.argument.back() == '\t'))
    line.argument.pop_back();
  return line;
}

// The comparison is exact. Callers leave their field at its default on -1, so an unknown value
// word does not drop a record as an unknown keyword does.
int WordIndex(const std::string& word, const char* const* words, int count) {
  for (int i = 0; i < count; ++i)
    if (word == words[i]) return i;
  return -1;
}

// The first word of an argument and the number after it ("ANAPLOT 2").
std::string FirstWord(const std::string& argument, int* number, int missing) {
  const std::size_t blank = argument.find_first_of(" \t");
  *number = missing;
  // With no second word, number keeps the value of missing: "ANAPLOT" with missing 1 means plot 1.
  // Text that is not a number gives 0 through atoi, which the callers' range checks then refuse.
  if (blank == std::string::npos) return argument;
  const std::string rest = argument.substr(blank + 1);
  if (rest.find_first_not_of(" \t") != std::string::npos) *number = std::atoi(rest.c_str());
  return argument.substr(0, blank);
}

// Reads records by descent: Next finds a BEGIN DISPLAY and calls Record, which calls Plot, Cursors
// or Digital, and these call Axis, Label or Cursor. They all advance the same at_. A block whose
// END is missing is closed by a BEGIN it does not know: with YAXIS 1 left open, Axis stops at
// BEGIN YAXIS 2 without consuming it, and Plot reads that line as its next block.
class RecordParser {
 public:
  RecordParser(const std::vector<std::string>& lines, bool noWindowPlots)
      : lines_(lines), noWindowPlots_(noWindowPlots) {}

  // Reads the next record from the current line on: 1 read whole, 0 the
  // section ended before one began or before the record's END, -1
  // dropped (its line in *errorLine).
  int Next(DisplayDef* display, int* errorLine) {
    for (; at_ < lines_.size(); ++at_) {
      const Line l = SplitLine(lines_[at_]);
      if (l.keyword != "BEGIN") continue;
      int number = 0;
      if (FirstWord(l.argument, &number, 0) != "DISPLAY") continue;
      const std::size_t blank = l.argument.find_first_of(" \t");
      // The name is everything after the first blank, since names may hold blanks: "DISPLAY LAST
      // SESSION" gives "LAST SESSION". Further blanks in front are removed next.
      std::string name = blank == std::string::npos ? "" : l.argument.substr(blank + 1);
      name.erase(0, name.find_first_not_of(" \t"));
      // Longer names are cut, so two names that agree in their first 35 characters come out as the
      // same name.
      if (name.size() > static_cast<std::size_t>(kDisplayNameLength)) name.resize(kDisplayNameLength);
      *display = DisplayDef();
      display->name = name;
      ++at_;
      if (Record(display)) {
        // The count is taken from the blocks actually read; the file does not hold one.
        display->plotCount = static_cast<int>(display->plots.size());
        return 1;
      }
      // A record that the section's end cut off is let go without a word.
      if (!More()) return 0;
      *errorLine = static_cast<int>(std::min(at_, lines_.size() - 1));
      // Go on from the next record.
      if (at_ < lines_.size()) ++at_;
      return -1;
    }
    return 0;
  }

 private:
  bool More() const { return at_ < lines_.size(); }
  Line Current() const { return SplitLine(lines_[at_]); }

  // Integers are kept well inside the int range, so that the numbers
  // written from them (plot numbers count from 1) cannot overflow.
  static int Int(const std::string& s) {
    const long v = std::strtol(s.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp(v, -1000000000L, 1000000000L));
  }
  static double Real(const std::string& s) { return std::strtod(s.c_str(), nullptr); }
  static char Char(const std::string& s) { return s.empty() ? ' ' : s[0]; }

  // Each level returns false for a record that must be dropped; it stops
  // at its END (consumed) or at a line that a level above reads again.
  bool Record(DisplayDef* d) {
    while (More()) {
      const Line l = Current();
      if (l.keyword == "?") return false;
      if (l.keyword == "[") return false;  // the record never ended
      if (l.keyword == "END") {
        ++at_;
        return true;
      }
      if (l.keyword == "ANALYSIS") {
        // The position becomes a flag again: ALL_DC_SWEEP is at 4, giving 1 << 4 = 16. An unknown
        // word leaves the default, 4.
        const int i = WordIndex(l.argument, kAnalysisWords, 6);
        if (i >= 0) d->analysis = 1 << i;
      } else if (l.keyword == "SYMBOL") {
        const int i = WordIndex(l.argument, kSymbolWords, 3);
        if (i >= 0) d->symbolMode = i;
      } else if (l.keyword == "TRACECOLOR") {
        const int i = WordIndex(l.argument, kColorWords, 4);
        if (i >= 0) d->traceColorMode = i;
      } else if (l.keyword == "MARKDATA") {
        d->markData = 1;
      } else if (l.keyword == "TITLE") {
        d->title = l.argument;
      } else if (l.keyword == "BEGIN") {
        int n = 0;
        const std::string kind = FirstWord(l.argument, &n, 1);
        // Any other block ends this record, which is kept; the search for
        // the next record reads the line again.
        if (kind != "ANAPLOT" && kind != "ANASHADOW" && kind != "CURSORS" && kind != "DIGPLOT") return true;
        // Checked before the line is consumed, so at_ still points at the offending line when the
        // error is reported. CURSORS carries no number and is exempt.
        if (kind != "CURSORS" && (n < 1 || n > kMaxPlots)) return false;
        ++at_;
        if (kind == "ANAPLOT" || kind == "ANASHADOW") {
          DisplayPlot p;
          p.index = n - 1;
          // With no plots in the current window, each plot read gets its own x axis, whether or
          // not its block has an XBASE line. The result of parsing therefore depends on the window
          // at that moment.
          if (noWindowPlots_) p.ownXAxis = 1;
          if (!Plot(d, &p)) return false;
          if (kind == "ANAPLOT") {
            d->plots.push_back(p);
          } else {
            // A shadow keeps only the x axis of its plot.
            DisplayPlot shadow;
            shadow.index = p.index;
            shadow.xAxis = p.xAxis;
            d->shadows.push_back(shadow);
          }
        } else if (kind == "CURSORS") {
          DisplayCursors c;
          if (!Cursors(&c)) return false;
          // A second CURSORS block replaces the first, whereas plots, shadows and digital blocks
          // add up.
          d->cursors = c;
        } else if (kind == "DIGPLOT") {
          DisplayDigitalPlot g;
          g.plotIndex = n - 1;
          if (!Digital(&g)) return false;
          d->digital.push_back(g);
        }
        continue;
      }
      ++at_;
    }
    return false;  // the file ended inside the record
  }

  bool Plot(DisplayDef* d, DisplayPlot* p) {
    // Marks the y axis blocks met. Save blocks are not counted, since they only add to an axis
    // described elsewhere.
    bool seen[3] = {false, false, false};
    while (More()) {
      const Line l = Current();
      if (l.keyword == "?" || l.keyword == "[") return false;
      if (l.keyword == "END") {
        ++at_;
        break;
      }
      if (l.keyword == "BEGIN") {
        int n = 0;
        const std::string kind = FirstWord(l.argument, &n, 1);
        if (kind != "XAXIS" && kind != "XAXISSAVE" && kind != "YAXIS" && kind != "YAXISSAVE") break;
        if (kind[0] == 'Y' && (n < 1 || n > 3)) return false;
        ++at_;
        const bool saved = kind == "XAXISSAVE" || kind == "YAXISSAVE";
        DisplayAxis* axis = &p->xAxis;
        if (kind[0] == 'Y') {
          axis = &p->yAxes[n - 1];
          if (!saved) {
            seen[n - 1] = true;
          }
        }
        // The plot is passed for YAXIS blocks only, so an ACTIVE line in an x axis or a save block
        // cannot change the current y axis.
        if (!Axis(axis, saved, kind == "YAXIS" ? p : nullptr, n - 1)) return false;
        continue;
      }
      if (l.keyword == "ACTIVE") d->activePlot = p->index;
      if (l.keyword == "XBASE") p->ownXAxis = 1;
      ++at_;
    }
    // Only an unbroken run of axes from the first counts: blocks 1 and 3 without 2 give a count of
    // 1. The count is at least 1, and a current axis beyond it falls back to 0, so currentYAxis is
    // a valid index for the plot's axes.
    p->yAxisCount = 0;
    while (p->yAxisCount < 3 && seen[p->yAxisCount]) ++p->yAxisCount;
    if (p->yAxisCount == 0) p->yAxisCount = 1;
    if (p->currentYAxis >= p->yAxisCount) p->currentYAxis = 0;
    if (p->index == 0) p->ownXAxis = 1;
    return true;
  }

  // An axis block; plot and index name a y axis whose ACTIVE line makes it
  // the plot's current one.
  bool Axis(DisplayAxis* a, bool saved, DisplayPlot* plot, int index) {
    // Only the axis's own block resets these two; a save block fills the saved fields of the same
    // axis and must leave the live ones alone.
    if (!saved) {
      a->rangeMode = 4;
      a->scale = 0;
    }
    // Held from a TRACELIMIT or EVALUATE_1GF line until the next TRACE takes them. They are
    // cleared there, so that the traces after it do not inherit them.
    int traceLimit = 0, evaluate = 0;
    while (More()) {
      const Line l = Current();
      if (l.keyword == "?" || l.keyword == "[") return false;
      if (l.keyword == "END") {
        ++at_;
        return true;
      }
      if (l.keyword == "BEGIN") {
        int n = 0;
        // Labels belong to ordinary axis blocks. Any other BEGIN ends this axis and stays unread
        // for Plot to look at.
        if (saved || FirstWord(l.argument, &n, 0) != "LABEL") return true;
        ++at_;
        DisplayLabel label;
        if (!Label(&label)) return false;
        a->labels.push_back(label);
        continue;
      }
      const std::string& v = l.argument;
      const std::string& k = l.keyword;
      if (k == "RANGEFLAG") {
        const int i = WordIndex(v, kRangeWords, 3);
        if (i >= 0) (saved ? a->savedRangeMode : a->rangeMode) = i + 2;
      } else if (k == "REFMIN") {
        (saved ? a->savedMin : a->userMin) = Real(v);
      } else if (k == "REFMAX") {
        (saved ? a->savedMax : a->userMax) = Real(v);
      } else if (k == "UNIT") {
        (saved ? a->savedUnit : a->unit) = Char(v);
      } else if (k == "TYPE") {
        // Kept in saved blocks too, so that a written display reads back
        // with the scale it had before its Fourier view.
        (saved ? a->savedScale : a->scale) = v == "LOG" ? 1 : 0;
      } else if (saved) {
        // Nothing else belongs to a saved block.
      } else if (k == "REFUNIT") {
        a->refUnit = Char(v);
      } else if (k == "TEXT") {
        a->text = v;
      } else if (k == "FOURIER") {
        a->fourier = 1;
      } else if (k == "PERFORMANCE") {
        a->performance = 1;
      } else if (k == "RESTRICTMIN") {
        // Either limit alone switches the restriction on; the one not given stays 0.
        a->restrict = 1;
        a->restrictMin = Real(v);
      } else if (k == "RESTRICTMAX") {
        a->restrict = 1;
        a->restrictMax = Real(v);
      } else if (k == "ACTIVE") {
        if (plot) plot->currentYAxis = index;
      } else if (k == "TRACELIMIT") {
        traceLimit = Int(v);
      } else if (k == "EVALUATE_1GF") {
        evaluate = 1;
      } else if (k == "TRACE") {
        a->traces.push_back({v, traceLimit, evaluate});
        traceLimit = evaluate = 0;
      }
      ++at_;
    }
    return false;
  }

  // Reads label lines in any order. An unknown TYPE word leaves the kind at 1, a text label, and a
  // nested BEGIN ends the label for Axis to read again.
  bool Label(DisplayLabel* label) {
    while (More()) {
      const Line l = Current();
      if (l.keyword == "?" || l.keyword == "[") return false;
      if (l.keyword == "END") {
        ++at_;
        return true;
      }
      if (l.keyword == "BEGIN") return true;
      const std::string& v = l.argument;
      const std::string& k = l.keyword;
      if (k == "TYPE") {
        const int i = WordIndex(v, kLabelWords, 8);
        if (i >= 0) label->kind = i + 1;
      } else if (k == "TEXT") {
        label->text = v;
      } else if (k == "STARTX") {
        label->startX = Real(v);
      } else if (k == "STARTY") {
        label->startY = Real(v);
      } else if (k == "ENDX") {
        label->endX = Real(v);
      } else if (k == "ENDY") {
        label->endY = Real(v);
      } else if (k == "ID") {
        label->groupId = Int(v);
      } else if (k == "INCLINATION") {
        label->inclination = Real(v);
      } else if (k == "COLOR") {
        label->color = Int(v);
      }
      ++at_;
    }
    return false;
  }

  bool Cursors(DisplayCursors* c) {
    while (More()) {
      const Line l = Current();
      if (l.keyword == "?" || l.keyword == "[") return false;
      if (l.keyword == "END") {
        ++at_;
        return true;
      }
      if (l.keyword == "CURSORFROZEN") c->frozen = 1;
      if (l.keyword == "CURSORNUMDIGITS") c->digits = Int(l.argument);
      if (l.keyword == "BEGIN") {
        int n = 0;
        if (FirstWord(l.argument, &n, 0) != "CURSOR") return true;
        // A missing number counts as 0 here and drops the record, unlike plot and axis blocks,
        // where it means 1.
        if (n < 1 || n > 2) return false;
        ++at_;
        if (!Cursor(&c->cursor[n - 1])) return false;
        continue;
      }
      ++at_;
    }
    return false;
  }

  bool Cursor(DisplayCursor* u) {
    while (More()) {
      const Line l = Current();
      if (l.keyword == "?" || l.keyword == "[") return false;
      const std::string& k = l.keyword;
      if (k == "END") {
        ++at_;
        return true;
      }
      if (k == "CURSOR_X") {
        u->x = Real(l.argument);
      } else if (k == "CURSOR_Y") {
        u->y = Real(l.argument);
      } else if (k == "ANAPLOT") {
        // The plot number is brought back to counting from 0, while the trace number is kept as
        // written, mirroring Writer::Cursors.
        u->analogPlot = Int(l.argument) - 1;
      } else if (k == "ANATRACE") {
        u->analogTrace = Int(l.argument);
        u->analog = 1;
      } else if (k == "DIGPLOT") {
        u->digitalPlot = Int(l.argument) - 1;
      } else if (k == "DIGTRACE") {
        u->digitalTrace = Int(l.argument);
        u->digital = 1;
      } else {
        return true;  // ends the cursor; the line is read again
      }
      ++at_;
    }
    return false;
  }

  bool Digital(DisplayDigitalPlot* g) {
    while (More()) {
      const Line l = Current();
      if (l.keyword == "?" || l.keyword == "[") return false;
      const std::string& k = l.keyword;
      if (k == "END") {
        ++at_;
        return true;
      }
      if (k == "BEGIN") {
        int n = 0;
        const std::string kind = FirstWord(l.argument, &n, 0);
        if (kind != "XAXIS" && kind != "XAXISSAVE") return true;
        ++at_;
        // The x axis blocks of a digital area are parsed only to get past them. Without this their
        // END line would be taken for the END of the DIGPLOT block.
        DisplayAxis discarded;
        if (!Axis(&discarded, kind == "XAXISSAVE", nullptr, 0)) return false;
        continue;
      }
      if (k == "SIZE") g->rowSize = Int(l.argument);
      if (k == "MAXNAMELEN") g->nameLength = Int(l.argument);
      if (k == "TOP") g->top = Int(l.argument);
      if (k == "CURRENT") g->current = Int(l.argument);
      if (k == "PCT") g->percent = Int(l.argument);
      if (k == "TRACE") g->traces.push_back(l.argument);
      ++at_;
    }
    return false;
  }

  // Held by reference, so the caller's lines must outlive the parser and stay unchanged while it
  // runs.
  const std::vector<std::string>& lines_;
  bool noWindowPlots_;
  std::size_t at_ = 0;
};

// True without a current window as well as for a window with no plots. It is asked once per
// parser, before the first record is read.
bool NoWindowPlots() {
  const PlotWindowData* w = CurrentPlotData();
  return !w || w->plotCount == 0;
}

// Without a host the text is not shown anywhere, so callers also report failure through their
// return value.
void Show(const char* text) {
  if (PlotHost* host = GetPlotHost()) host->MessageBoxInfo("Zovad", text, nullptr);
}

}  // namespace

std::string DisplayRecordText(const DisplayDef& d) {
  Writer w;
  w.text = "BEGIN DISPLAY " + d.name + "\n";
  // Values outside the tables fall back to transient, AUTO and NORMAL in these three lines, so the
  // indexes stay in range even for a damaged record.
  w.Text("ANALYSIS", kAnalysisWords[AnalysisIndex(d.analysis)]);
  w.Text("SYMBOL", kSymbolWords[d.symbolMode >= 0 && d.symbolMode <= 2 ? d.symbolMode : 1]);
  w.Text("TRACECOLOR", kColorWords[d.traceColorMode >= 0 && d.traceColorMode <= 3 ? d.traceColorMode : 0]);
  if (d.markData) w.Word("MARKDATA");
  if (d.title) w.Text("TITLE", *d.title);
  if (d.cursors) w.Cursors(*d.cursors);
  // Each shadow and digital record follows the first plot of its number.
  std::vector<bool> shadowWritten(d.shadows.size()), digitalWritten(d.digital.size());
  for (const DisplayPlot& p : d.plots) {
    w.Plot(d, p);
    // The written flags matter when two plots carry the same number: the second must not repeat
    // the shadow. A shadow or digital area whose number matches no plot is not written at all.
    for (std::size_t k = 0; k < d.shadows.size(); ++k) {
      const DisplayPlot& s = d.shadows[k];
      if (s.index != p.index || shadowWritten[k]) continue;
      shadowWritten[k] = true;
      w.Block("BEGIN", "ANASHADOW", s.index + 1);
      w.XAxis(s.xAxis);
      w.Block("END", "ANASHADOW", s.index + 1);
    }
    for (std::size_t k = 0; k < d.digital.size(); ++k) {
      const DisplayDigitalPlot& g = d.digital[k];
      if (g.plotIndex != p.index || digitalWritten[k]) continue;
      digitalWritten[k] = true;
      w.Block("BEGIN", "DIGPLOT", g.plotIndex + 1);
      w.Int("SIZE", g.rowSize);
      w.Int("MAXNAMELEN", g.nameLength);
      w.Int("TOP", g.top);
      w.Int("CURRENT", g.current);
      w.Int("PCT", g.percent);
      for (const std::string& t : g.traces) w.Text("TRACE", t);
      w.Block("END", "DIGPLOT", g.plotIndex + 1);
    }
  }
  w.text += "END DISPLAY " + d.name + "\n";
  return w.text;
}

int WriteDisplay(std::FILE* file, const char* path, const char* name) {
  const DisplayDef* d = DisplayFind(name);
  if (!d) {
    Show(deftext::kNoSuchDisplay);
    return -1;
  }
  const std::string text = DisplayRecordText(*d);
  // ferror also catches an error left on the file by an earlier write. The file stays open and
  // belongs to the caller.
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::ferror(file)) {
    char message[1200];
    // A very long path is cut to fit the buffer; snprintf still ends the text with a zero.
    std::snprintf(message, sizeof message, deftext::kDisplayWriteError, path ? path : "");
    Show(message);
    return -1;
  }
  return 0;
}

std::vector<DisplayDef> ParseDisplayRecords(const std::vector<std::string>& lines, std::vector<int>* errors) {
  std::vector<DisplayDef> records;
  RecordParser parser(lines, NoWindowPlots());
  for (;;) {
    DisplayDef d;
    int errorLine = 0;
    const int result = parser.Next(&d, &errorLine);
    if (result == 0) break;
    // Parsing goes on after a dropped record. The numbers in errors are positions in lines,
    // counted from 0.
    if (result > 0) records.push_back(std::move(d));
    else if (errors) errors->push_back(errorLine);
  }
  return records;
}

int ReadDisplaySection(std::FILE* file, const char* path, int keepAutomatic, int* lineCounter, int* replaced) {
  // The section's lines, whole, up to the next section's line.
  std::vector<std::string> lines;
  const int first = lineCounter ? *lineCounter : 0;
  for (;;) {
    // Remembers where the line begins so that a section line can be handed back to the caller.
    // This needs a file that can be repositioned, not a pipe.
    const long start = std::ftell(file);
    std::string line;
    int c = std::fgetc(file);
    if (c == EOF) break;
    for (; c != EOF && c != '\n'; c = std::fgetc(file)) line.push_back(static_cast<char>(c));
    // Drops the carriage return of files with CR LF line ends that were opened in binary mode.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      std::fseek(file, start, SEEK_SET);
      break;
    }
    lines.push_back(line);
  }
  // Counts the lines consumed; the next section's line was given back and is left for the caller
  // to count.
  if (lineCounter) *lineCounter += static_cast<int>(lines.size());
  RecordParser parser(lines, NoWindowPlots());
  int loaded = 0, dropped = 0;
  for (;;) {
    DisplayDef d;
    int errorLine = 0;
    const int result = parser.Next(&d, &errorLine);
    if (result == 0) break;
    if (result < 0) {
      ++dropped;
      char message[1400];
      std::snprintf(message, sizeof message, deftext::kDisplayLoadError, path ? path : "", first + errorLine + 1,
                    loaded);
      Show(message);
      break;  // the rest of the section is not read
    }
    // Compared with regard to case, unlike the list's own order. A skipped automatic display
    // counts neither as loaded nor as dropped.
    const bool automatic = d.name == kLastDisplay || d.name == kLastSession;
    if (automatic && !keepAutomatic) continue;
    // The insertion stands first in the condition so that it takes place even when replaced is
    // null. The list takes over the new record, so it is not deleted here.
    if (DisplayInsert(new DisplayDef(std::move(d))) && replaced) ++*replaced;
    ++loaded;
  }
  return dropped;
}
