// The texts of a printed page: the line-break escapes of the page set-up's
// header and footer texts, the summary texts of the loaded sections (their
// names and temperatures, as one line each), the sections' description, and
// the expansion of the header and footer codes ("&D", "&N", ...).
#pragma once

#include <string>
#include <vector>

// What the page texts read of one loaded section.
struct PageSectionInfo {
  std::string date, time;     // of the simulation run
  std::string circuitTitle;
  std::string subtitle;       // as the data file gives it; empty: none
  double temperature = 0;     // degrees Celsius
  int nestedSweep = 0;        // 1 for a nested DC sweep
};

// Each two-character escape backslash-n of text becomes a line break
// (carriage return and line feed); the conversion stops at the first
// backslash that is not followed by n, and the rest is kept as written.
std::string PageTextFromIni(const std::string& text);
// The reverse, for writing a text back: each line break (CR LF, or a lone
// LF) becomes the escape; so does a lone CR.
std::string PageTextToIni(const std::string& text);

// The names in order, consecutive duplicates dropped, joined with ", ",
// cut with "..." to fewer than width characters.
std::string SectionNamesText(const std::vector<std::string>& names, int width);
// The temperatures "%.1f", joined with ", ", a value equal to the whole
// text so far left out; ended by ",..." when the next would come within 10
// characters of width.
std::string SectionTemperaturesText(const std::vector<double>& temperatures, int width);
// "Nested DC sweep", "Temperature: ...", "Step <name>: <values>", "Monte
// Carlo: <passes>" or "Sections".
std::string SectionsDescription(const std::vector<PageSectionInfo>& sections);

// What the codes of a header or footer text stand for on one page.
struct PageCodeValues {
  const std::vector<PageSectionInfo>* sections = nullptr;
  int page = 1;
  int titleWidth = 80;     // characters the circuit titles may take (&I)
  int moreFollow = 0;      // 1: &A, &M, &E, &I and &P get ",..." appended
  long long now = 0;       // seconds since 1970 (local time is shown)
  const std::string* library = nullptr;  // &L; null: "&L" stays as written
  // A program that prints no sections (the stimulus editor) gives the
  // title of the page's first window: "&I" is that title, "&A" the
  // weekday, month, day and year and "&M" the time of day of now (from its
  // ctime text), and E, P and L are no codes. Null: the sections' codes.
  const std::string* windowTitle = nullptr;
};

// text with every "&" plus a code letter (A, M, D, T, E, I, N, P, and L
// when a library is given, either case; A, M, D, T, I, N with a window
// title) replaced; "&" with any other character stays as written.
std::string ExpandPageCodes(const std::string& text, const PageCodeValues& values);

// text split at its line breaks (CR LF or LF); none for an empty text.
std::vector<std::string> SplitPageLines(const std::string& text);
