// Listing title block and node names: the block that starts
// every listing section, node names for messages and listings, the current
// device of a report, polar form of complex values, the fill line of tables,
// quoting of file names and the f option's debug switches.
#include "simulator/output/title_block.h"

#include <cmath>
#include <numbers>
#include <string>
#include <cstdio>
#include <cstring>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/util/memory.h"
#include "simulator/circuit/symbol_tables.h"

// Builds the text that heads listing sections and holds small text helpers that listings and
// messages share. OutPageTitle assembles a whole header as one string from gTitle, the job record
// and the run summary, then writes it in a single call; OutTempHeader only formats a title line
// and passes it on. Names, quoted text, the fill line, the current device and the debug levels
// live in the one static record gMisc. Several functions therefore return pointers into shared
// buffers that a later call overwrites. FillLineSet has to run before the rule functions can print
// anything, because the fill buffer starts out zeroed.
TitleState gTitle;

namespace {

constexpr int kBannerWidth = 78;
constexpr int kFillWidth = 80;
constexpr int kRingSize = 136;
constexpr int kRingReach = 132;  // a name never reaches past this from the ring's start
constexpr int kQuoteBufSize = 1024;

constexpr const char* kFixedBanner =
    "\n\n ******** 00/00/00 ******** VERSION 0.00 ******** 00:00:00 ********\n";

// Module state: one record.
struct StMiscState {
  char fill[kFillWidth + 1];
  char ring[kRingSize];
  int ringPos = 0;
  std::string curDevice;
  int curLetter = 0;
  char quoted[kQuoteBufSize] = {};
  char pathArg[kQuoteBufSize] = {};
  int debugLevel[26] = {};
};
StMiscState gMisc;

// Internal node suffixes by device letter ("%s:%s": device name, suffix).
struct SuffixRow {
  char letter;
  int count;
  // Slots past count stay null, so a reader must stop at count.
  const char* suffixes[5];
};
constexpr SuffixRow kSuffixTable[] = {
    {'B', 3, {"b_d", "b_g", "b_s"}},
    {'D', 1, {"d_p"}},
    {'J', 2, {"j_d", "j_s"}},
    {'M', 5, {"m_d", "m_g", "m_s", "m_b", "m_q"}},
    {'Q', 4, {"q_n", "q_c", "q_b", "q_e"}},
    {'T', 4, {"t_A1", "t_B1", "t_a", "t_b"}},
    {'Z', 2, {"z_d", "z_e"}},
};

void Out(const char* text) { ToOutFileText(text); }

// Either the job's flag or the t option selects the constant banner, which keeps date, version and
// platform out of the listing.
bool FixedTitle() {
  if (g_job && g_job->fixedTitle) return true;
  return g_runOptions.t;
}

const char* CircuitTitle() {
  return g_runRecords.summary ? g_runRecords.summary->title : "";
}

std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return u;
}

// Copies `text` into the line starting at `pos`, clipped to the line.
void PlaceText(char* line, int width, int pos, const char* text) {
  int n = static_cast<int>(std::strlen(text));
  for (int i = 0; i < n; ++i)
    if (pos + i >= 0 && pos + i < width) line[pos + i] = text[i];
}

}  // namespace

// ---------------------------------------------------------------- title block

void TitleBannerLine(char out[79], const char* date, const char* version,
                     const char* platform, bool win32s) {
  std::memset(out, '*', kBannerWidth);
  out[kBannerWidth] = '\0';
  char part[200];
  std::snprintf(part, sizeof part, " %s %s ", date, version);
  PlaceText(out, kBannerWidth, 4, part);  // from column 5
  std::snprintf(part, sizeof part, win32s ? " Win32s %s " : " NT %s ", platform);
  int len = static_cast<int>(std::strlen(part));
  // Index 49 is column 50. A part of 5 characters starts at index 47 and fills columns 48 to 52.
  PlaceText(out, kBannerWidth, 49 - len / 2, part);  // centred on column 50
}

// With titlesOff nothing is written and the page count stays as it was. With headerSuppressed the
// banner, circuit title and closing asterisks drop out, but the section title, step and statistics
// lines remain.
void OutPageTitle(const char* sectionTitle, const char* prefix) {
  if (gTitle.titlesOff) return;
  std::string text;
  if (!gTitle.headerSuppressed) {
    if (FixedTitle()) {
      text += kFixedBanner;
    } else {
      // The first page gets no form feed; pageCount is raised only after a header has been
      // written.
      if (g_job && g_job->pageCount > 0) text += '\f';
      char line[kBannerWidth + 1];
      TitleBannerLine(line, g_job ? g_job->dateText : "", g_job ? g_job->versionText : "",
                      g_job ? g_job->platformText : "", IsWin32s());
      text += line;
      text += '\n';
      if (IsPlugInInUse()) {
        text += "******************************* ";
        text += "using MEKWA.DLL";
        text += " ******************************\n";
      }
    }
    text += "\n ";
    text += CircuitTitle();
  }
  text += "\n\n\n ****     ";
  if (prefix) text += prefix;
  text += sectionTitle ? sectionTitle : "";
  text += "\n\n";
  if (gTitle.stepActive && !gTitle.stepText.empty()) {
    char buf[600];
    std::snprintf(buf, sizeof buf, " ****     %-33s%s\n\n", "CURRENT STEP",
                  Upper(gTitle.stepText).c_str());
    text += buf;
  }
  // The range test guards the table index: kinds 1 to 3 map to entries 0 to 2, and any other value
  // prints no line.
  if (gTitle.statKind >= 1 && gTitle.statKind <= 3) {
    static const char* const kKinds[] = {"MONTE CARLO", "SENSITIVITY", "WORST  CASE"};
    char buf[600];
    std::snprintf(buf, sizeof buf, "                      %s %s\n", kKinds[gTitle.statKind - 1],
                  gTitle.statDone ? "SUMMARY" : Upper(gTitle.statRunText).c_str());
    text += buf;
  }
  if (!gTitle.headerSuppressed) text += std::string(kBannerWidth, '*');
  text += "\n\n";
  // A header always begins a line, also after a message that left its last
  // line open.
  if (!ListingAtLineStart() && text[0] != '\n') Out("\n");
  Out(text.c_str());
  if (g_job) ++g_job->pageCount;
}

void OutTempHeader(const char* sectionTitle) {
  char title[400];
  if (gTitle.tempSwept)
    std::snprintf(title, sizeof title, "%-32s TEMPERATURE IS SWEPT", sectionTitle);
  else
    std::snprintf(title, sizeof title, "%-32s TEMPERATURE = %8s DEG C", sectionTitle,
                  NumToText(gTitle.circuitTemp, 1, 3));
  OutPageTitle(title, nullptr);
}

// ---------------------------------------------------------------- fill line

char* FillLine() {
  gMisc.fill[kFillWidth] = '\0';
  return gMisc.fill;
}

void FillLineSet(char c) {
  std::memset(gMisc.fill, c, kFillWidth);
  gMisc.fill[kFillWidth] = '\0';
}

// Prints the tail of the fill buffer, so the terminator at index 80 ends the text: n = 78 starts
// at offset 2. The terminator is set again first because FillLine hands out the buffer for
// writing.
void OutRuleNoNl(int n) {
  if (n < 1 || n > kFillWidth) return;
  gMisc.fill[kFillWidth] = '\0';
  Out(gMisc.fill + (kFillWidth - n));
}

void OutRule(int n) {
  // The range is tested here too, so that a rejected length does not leave a lone newline behind.
  if (n < 1 || n > kFillWidth) return;
  Out("\n");
  OutRuleNoNl(n);
}

// ---------------------------------------------------------------- node names

const char* NameRingPut(const char* name) {
  int n = static_cast<int>(std::strlen(name));
  if (n > kRingReach - 1) n = kRingReach - 1;  // a name longer than the ring is cut
  // A name is stored in one piece, never split across the wrap. At position 120 a name of 15
  // characters needs 16 bytes, which would reach 136, so it goes to offset 0 and overwrites the
  // oldest names.
  if (gMisc.ringPos + n + 1 > kRingReach) gMisc.ringPos = 0;
  char* slot = gMisc.ring + gMisc.ringPos;
  std::memcpy(slot, name, static_cast<size_t>(n));
  slot[n] = '\0';
  gMisc.ringPos += n + 1;
  return slot;
}

// "out" becomes "[out]" in the ring, while a name such as "12" comes back as the caller's own
// pointer. The lifetime of the result therefore depends on the first character.
const char* BracketNodeName(const char* name) {
  bool letter = (*name >= 'A' && *name <= 'Z') || (*name >= 'a' && *name <= 'z');
  if (!letter) return name;
  std::string b = std::string("[") + name + "]";
  return NameRingPut(b.c_str());
}

// Takes either letter case. The returned array belongs to the static table; an unknown letter
// gives 0 and a null pointer.
int InternalNodeSuffixes(int letter, const char* const** out) {
  if (letter >= 'a' && letter <= 'z') letter -= 32;
  for (const SuffixRow& row : kSuffixTable)
    if (row.letter == letter) {
      *out = row.suffixes;
      return row.count;
    }
  *out = nullptr;
  return 0;
}

// Accepts numbers from 0 up to and including the table's count. Otherwise the result is an empty
// string, not null.
const char* NodeName(long number) {
  SymTab* t = gSymtab.analog;
  if (t && number >= 0 && number <= t->count) return STNodeEntry(t, number)->name;
  return NameRingPut("");
}

// Returns -1 both for an unknown name and when there is no analog table yet.
long NodeNumber(const char* name) {
  if (!gSymtab.analog) return -1;
  STEntry* e = STFindName(gSymtab.analog, name);
  return e ? e->number : -1;
}

// ---------------------------------------------------------------- current device

int SetCurDevice(const char* name) {
  const char* reported = name;
  // A device inside a subcircuit is reported by its last path part: "X1.X2.m5" gives the name "m5"
  // and the letter 'M'. An X name without a dot stays whole.
  if (*name == 'X' || *name == 'x') {
    if (const char* dot = std::strrchr(name, '.')) reported = dot + 1;
  }
  gMisc.curDevice = reported;
  int c = static_cast<unsigned char>(*reported);
  gMisc.curLetter = (c >= 'a' && c <= 'z') ? c - 32 : c;
  return gMisc.curLetter;
}

const char* CurDeviceName() { return gMisc.curDevice.c_str(); }
int CurDeviceLetter() { return gMisc.curLetter; }

// ---------------------------------------------------------------- misc

void CToPolar(double re, double im, double* mag, double* phaseDeg) {
  double m = std::sqrt(re * re + im * im);
  // The floor keeps a logarithm of the magnitude finite, and a vanishing value gets phase 0.
  if (m <= 1e-30) {
    *mag = 1e-30;
    *phaseDeg = 0.0;
    return;
  }
  *mag = m;
  *phaseDeg = std::atan2(im, re) * (180.0 / std::numbers::pi);
}

// Adds a quote only on the side that lacks one, and only if the text contains a blank. The result
// lives in one buffer that the next call reuses.
const char* QuoteText(const char* text) {
  size_t n = std::strlen(text);
  bool blank = std::strchr(text, ' ') != nullptr;
  bool open = blank && (n == 0 || text[0] != '"');
  bool close = blank && (n == 0 || text[n - 1] != '"');
  std::snprintf(gMisc.quoted, sizeof gMisc.quoted, "%s%s%s", open ? "\"" : "", text,
                close ? "\"" : "");
  if (g_runOptions.s)
    for (char* p = gMisc.quoted; *p; ++p)
      if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
  return gMisc.quoted;
}

const char* QuotePathArg(const char* text) { return QuoteText(text); }

const char* PathArgForCommand(const char* path, int nameOnly) {
  const char* name = path;
  if (nameOnly) {
    for (const char* p = path; *p; ++p)
      if (*p == '/' || *p == '\\' || *p == ':') name = p + 1;
  }
  // The copy goes to a separate buffer, so path may itself be an earlier QuoteText result;
  // formatting that straight into the same buffer would overlap.
  std::snprintf(gMisc.pathArg, sizeof gMisc.pathArg, "%s", name);
  return QuotePathArg(gMisc.pathArg);
}

// ---------------------------------------------------------------- debug switches

void DebugSwitchesClear() {
  for (int& level : gMisc.debugLevel) level = 0;
}

// The number stands before its letter: "2a10B" sets A to 2 and B to 10, and a letter without a
// number gets 0. Letters not named keep their level, so a fresh start needs DebugSwitchesClear
// first.
void DebugSwitchesParse(const char* text) {
  long number = 0;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c >= '0' && c <= '9') {
      // Further digits are dropped once the number has nine significant digits, so it stays at or
      // below 999999999 and fits an int.
      if (number < 100000000) number = number * 10 + (c - '0');
      continue;
    }
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c >= 'A' && c <= 'Z') gMisc.debugLevel[c - 'A'] = static_cast<int>(number);
    number = 0;
  }
}

int DebugSwitch(int letter) {
  if (letter >= 'a' && letter <= 'z') letter -= 32;
  if (letter < 'A' || letter > 'Z') return 0;
  return gMisc.debugLevel[letter - 'A'];
}
