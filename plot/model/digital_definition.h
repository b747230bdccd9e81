// The digital trace definition language: a text over the digital signals
// of the loaded data becomes digital traces. Lists of definitions are
// split at blanks and commas; ranges D[7:0] and file sections {A B}@f2 are
// expanded; each definition is a logic expression (a single-bit trace) or a
// bus expression (members in braces, numbers X'FF D'12 O'17 B'101,
// arithmetic) with an optional alias and radix ("{A B C};ABC;b"); a name
// found in several data sections makes one trace per section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DigitalTrace;

// Words the parser may write for one definition.
constexpr int kDigitalParserWords = 399;
// Characters of a name or of a number's digits.
constexpr int kDigitalNameLimit = 48;
// Characters kept of an alias.
constexpr int kDigitalAliasLimit = 40;

// One definition as parsed: its kind (0 logic; bus radix 1 hexadecimal,
// 2 decimal, 3 octal, 4 binary), the parser's words (a signal as its index
// and -1, a name found in several sections as -33, one index per section
// and -1; no end word), the alias, and where in the text each name that
// matched as a section group ends.
struct DigitalDefinition {
  std::uint32_t kind = 0;
  std::vector<std::int32_t> words;
  bool hasAlias = false;
  std::string alias;
  std::vector<std::size_t> groupNameEnds;
};

// Parses one definition (already expanded): true when it is valid.
bool DigitalDefinitionParse(const std::string& text, DigitalDefinition* definition);

// One definition: trims it, expands file sections and ranges, parses it and
// makes its traces (one, or one per data section), evaluated, appended to
// traces (*count of them). 1 when a trace was made, else 0.
int DefineDigitalTraces(const char* text, int* count, std::vector<DigitalTrace*>* traces);
// A list of definitions: the whole text as one, else the shortest valid
// prefix ending at a blank or comma whose rest is a valid list. 0 with the
// traces appended, 1 when no split works (count 0).
int SplitDefinitionList(const char* text, int* count, std::vector<DigitalTrace*>* traces);
// A definition list from a display file: the program's expansions (macros,
// data-file references), ranges outside parentheses and braces, then the
// list. 0 with the traces appended, non-zero on failure (count 0).
int DefineDigitalTraceList(const char* text, int* count, std::vector<DigitalTrace*>* traces);
// {a b}@fk becomes the group of the words with "@" and the section number,
// once for each section of data file k; 0 when k names no loaded file.
int ExpandFileSections(std::string* text);
