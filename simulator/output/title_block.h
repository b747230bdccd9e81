// Listing title block and node names.
//
// Owns the title block that starts every section of the listing, the names
// given to nodes in messages and listings (internal nodes of semiconductor
// devices included), the current device of a report, the polar form of
// complex values, the fill line of listing tables, the quoting of file names
// for the listing and the debug switches of the f run option.
#pragma once

#include <cstddef>
#include <string>

// What the title block shows besides the run record's texts. The sweep,
// Monte Carlo and options readers keep these fields current.
struct TitleState {
  bool titlesOff = false;        // title blocks switched off for the run: nothing written
  bool headerSuppressed = false; // page header (banner and closing rule) left out
  bool stepActive = false;       // a .STEP sweep is active
  std::string stepText;          // its current step text ("" none)
  int statKind = 0;              // 0 none, 1 Monte Carlo, 2 Sensitivity, 3 Worst case
  bool statDone = false;         // the last statistical run is over: "SUMMARY"
  std::string statRunText;       // text of the current statistical run
  bool tempSwept = false;        // either DC sweep sweeps the temperature
  double circuitTemp = 27.0;     // circuit temperature, degrees Celsius
};
extern TitleState gTitle;

// --- title block ---
void OutPageTitle(const char* sectionTitle, const char* prefix = nullptr);
void OutTempHeader(const char* sectionTitle);
// The banner line of 78 '*' with the date/version and platform texts placed
// in it (no line end); exposed for tests.
void TitleBannerLine(char out[79], const char* date, const char* version,
                     const char* platform, bool win32s);

// --- fill line and rules ---
char* FillLine();             // the 80-character scratch line (NUL at [80])
void FillLineSet(char c);     // fills all 80 characters with c
void OutRule(int n);          // "\n" + last n characters of the fill line (1..80)
void OutRuleNoNl(int n);      // the same without the line end

// --- node names ---
const char* NodeName(long number);   // analog node name; "" beyond the node table
long NodeNumber(const char* name);   // -1 when absent
// Copies a generated name into the name ring; valid until the ring wraps.
const char* NameRingPut(const char* name);
// Node name written where a device name could stand: bracketed when it
// begins with a letter ("[OUT]"), unchanged otherwise ("5").
const char* BracketNodeName(const char* name);
// Suffix table of named internal nodes (device letter -> suffixes).
// Returns the number of suffixes and sets *out to them; 0 for other letters.
int InternalNodeSuffixes(int letter, const char* const** out);

// --- current device ---
int SetCurDevice(const char* name);  // returns the letter
const char* CurDeviceName();         // the reported name
int CurDeviceLetter();

// --- misc ---
void CToPolar(double re, double im, double* mag, double* phaseDeg);
const char* QuotePathArg(const char* text);
const char* QuoteText(const char* text);
// path: the file path; nameOnly: give name+extension instead of the full path
const char* PathArgForCommand(const char* path, int nameOnly);

// --- debug switches (f run option) ---
void DebugSwitchesClear();
void DebugSwitchesParse(const char* text);
int DebugSwitch(int letter);  // the level of 'A'..'Z'
