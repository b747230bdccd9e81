// The IBIS file checker: reads a buffer model file of IBIS 1.1, checks it
// against the rules this program supports and hands every problem to a
// message sink as it is found, counting program bugs, errors and warnings.
// While it reads it drives the translator's writers (ibis_translator.h),
// which build the subcircuit model file in memory. All state of one run is
// one ibisRun record.
#pragma once

#include <memory>
#include <string>
#include <vector>

class ibisTemplates;

// The kinds of the checker's messages.
constexpr int kIbisKindBug = 1;
constexpr int kIbisKindError = 2;
constexpr int kIbisKindLineError = 3;
constexpr int kIbisKindWarning = 4;

// Where a run's problems go: kind (1 to 4), the message's own text and the
// number of the line being read (0 before the first).
class ibisMessageSink {
 public:
  virtual ~ibisMessageSink() = default;
  virtual void message(int kind, const std::string& text, long line) = 0;
};

// The message as a box or a console shows it: "PROGRAM BUG - ", "ERROR - ",
// "ERROR (line %4ld) - " or "WARNING - " before the text.
std::string ibisMessageLine(int kind, const std::string& text, long line);

// A number of the file: single-precision value and one scale letter, one of
// "Mkmunp", ' ' without one, 'N' for "NA".
struct ibisNumber {
  float value = 0;
  char scale = ' ';
  bool isNa() const { return scale == 'N'; }
};
// The factor of a scale letter (1 for ' ' and 'N').
double ibisScaleFactor(char scale);

// Typical, minimum and maximum of one quantity.
struct ibisTriple {
  ibisNumber typ, min, max;
};

struct ibisPin {
  std::string name, signal, model, rPin, lPin, cPin;
};

struct ibisComponent {
  std::string name, manufacturer;
  bool hasManufacturer = false, hasPackage = false, hasPin = false;
  ibisTriple rPkg, lPkg, cPkg;
  bool hasRPkg = false, hasLPkg = false, hasCPkg = false;
  std::vector<ibisPin> pins;
};

// One V-I row: voltage, then current at typical, minimum and maximum.
struct ibisVIRow {
  ibisNumber v, typ, min, max;
};

struct ibisVITable {
  bool given = false;
  std::vector<ibisVIRow> rows;
};

// A ramp entry: a voltage step over a time.
struct ibisRampEntry {
  ibisNumber dv, dt;
};
struct ibisRamp {
  bool given = false;
  ibisRampEntry typ, min, max;
};

struct ibisModel {
  std::string name;
  // 'i' Input, 'o' Output, 'I' I/O, '3' 3-state, 'D' Open_drain; 0 unset.
  char type = 0;
  // 0 unset, 1 Non-Inverting, 2 Inverting.
  int polarity = 0;
  // 0 unset, 1 Active-High, 2 Active-Low.
  int enable = 0;
  bool hasVinl = false, hasVinh = false, hasCComp = false, hasVoltageRange = false, hasRamp = false;
  ibisNumber vinl, vinh;
  ibisTriple cComp, voltageRange;
  ibisVITable pulldown, pullup, gndClamp, powerClamp;
  ibisRamp rise, fall;
};

// The header fields of the file.
struct ibisHeader {
  std::string version, fileName, fileRev, date, source, notes;
  bool hasVersion = false, hasFileName = false, hasFileRev = false, hasDate = false, hasSource = false,
       hasNotes = false, hasDisclaimer = false;
};

// What a run found.
struct ibisCounts {
  int bugs = 0, errors = 0, warnings = 0;
  // A version error ended the reading (nothing is to be written).
  bool aborted = false;
  bool failed() const { return bugs > 0 || errors > 0 || aborted; }
};

// One run: the file's text (as read), its own name (the part of its path
// after the last "\" or "/"), the sink and the output the translator fills.
// check() reads the whole text once.
class ibisRun {
 public:
  ibisRun(std::string text, std::string fileName, ibisMessageSink& sink);
  ~ibisRun();
  ibisRun(const ibisRun&) = delete;
  ibisRun& operator=(const ibisRun&) = delete;
  void check();

  const ibisCounts& counts() const { return m_counts; }
  // The subcircuit model file written so far.
  const std::string& output() const { return m_out; }
  const ibisHeader& header() const { return m_header; }

  // Reports entry e of the message table (ibis_texts.h) with its
  // arguments and counts it by its kind.
  void report(int entry, const std::vector<std::string>& args = {});

 private:
  static constexpr int kEof = -2;
  static constexpr int kData = -1;

  // The next keyword id or kData; kEof at the end of the text. A keyword
  // line leaves its text between the brackets in m_keywordText and the
  // rest in m_args.
  int nextLine();
  bool readRawLine();
  // The items of a text (up to the comment character when stopAtComment).
  void splitItems(const std::string& text, bool stopAtComment);
  void commentChar(const std::string& args);
  // The keyword line's text after the bracket, up to the comment
  // character, blanks trimmed.
  std::string restOfLine() const;
  int skipData();
  bool number(const std::string& text, bool allowNa, const std::string& field, ibisNumber* out);
  // Three numbers from item first: typical, minimum, maximum ("NA" for the
  // last two takes the typical).
  bool triple(size_t first, const std::string& field, ibisTriple* out);
  void itemCount(const std::string& what, const std::string& expecting);

  void ibisVer();
  void fileName();
  void oneItemKeyword(const char* what, bool* seen, std::string* value);
  void date();
  // A text with its continuation lines (seen null: read and dropped).
  int textKeyword(bool* seen, std::string* value);
  // Each returns the keyword that ended its section.
  int component();
  int package();
  int pins();
  int model();
  void modelSubparam();
  int viTable(ibisVITable* table, const char* name);
  int ramp();
  void endModel();
  void endComponent();
  void afterEnd();
  void summary();

  std::string m_text;
  size_t m_pos = 0;
  std::string m_fileName;
  ibisMessageSink& m_sink;
  std::string m_out;

  // The current line (its keyword's argument text when a keyword line).
  std::string m_line;
  std::string m_args;
  long m_lineNo = 0;
  char m_comment = '|';
  bool m_reportLong = true;
  bool m_skipping = false;
  int m_keywordsSeen = 0;
  std::string m_keywordText;
  bool m_seenEnd = false;
  bool m_seenComponent = false;
  // The items of the current line and how many it had in all.
  std::vector<std::string> m_items;
  size_t m_itemTotal = 0;

  ibisHeader m_header;
  ibisComponent m_component;
  ibisModel m_model;
  std::vector<std::string> m_modelNames;
  // Pins whose model must be defined by the end of the file.
  std::vector<std::pair<std::string, std::string>> m_pinModels;
  ibisCounts m_counts;
  std::vector<std::string> m_texts;
  std::unique_ptr<ibisTemplates> m_templates;
};
