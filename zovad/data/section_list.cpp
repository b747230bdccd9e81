// Section list lines and the checks of sections before they are loaded.
#include "zovad/data/section_list.h"

#include <cstdio>
#include <cctype>
#include <cstring>

#include "plot/texts/plot_texts.h"
#include "zovad/data/value_format.h"

namespace {

constexpr int kLineSize = 80;
constexpr size_t kSubtitleColumn = 21;  // a longer subtitle shows its end
constexpr size_t kSubtitleTail = 18;

// Analysis letters in the order of their kind bits.
constexpr char kAnalysisLetters[] = "_AD_T";

char AnalysisLetter(const DataSection& s) { return s.analysisName.empty() ? '\0' : s.analysisName[0]; }

// The temperature in a field that starts with blanks: one column further
// right for two-digit temperatures, so that the decimal points line up.
std::string TemperatureText(double t) {
  char text[40];
  std::snprintf(text, sizeof text, "%s%s Deg", t >= -10 && t < 100 ? " " : "", FormatValue(t, kStyleFixed, 1));
  return text;
}

// A name longer than its column ends in "..." at the column's end.
std::string FitName(const std::string& name, size_t column) {
  if (name.size() <= column) return name;
  return name.substr(0, column - 3) + "...";
}

std::string SectionLine(const DataSection& s) {
  const std::string temperature = TemperatureText(s.temperature);
  char line[kLineSize + 1];
  if (!s.subtitle.empty()) {
    const std::string sub = s.subtitle.size() <= kSubtitleColumn
                                ? s.subtitle
                                : "..." + s.subtitle.substr(s.subtitle.size() - kSubtitleTail);
    std::snprintf(line, sizeof line, " %-39.39s %-21.21s %-10.10s", FitName(s.circuitName, 39).c_str(), sub.c_str(),
                  temperature.c_str());
  } else {
    std::snprintf(line, sizeof line, " %-61.61s %-10.10s", FitName(s.circuitName, 61).c_str(), temperature.c_str());
  }
  return line;
}

int AskSkipQuestion() { return kAnswerSkipInconsistent; }
InconsistentSectionsQuestion g_question = AskSkipQuestion;

// The analog name list of a section as its file holds it: 0 and the bytes,
// or the status of the failed request.
int ReadNameList(const DataSection& s, std::int32_t size, std::vector<char>* bytes) {
  int status = s.entry->reader->AnalogNameList(s, bytes);
  if (status == 0 && bytes->size() != static_cast<size_t>(size)) status = -1;
  return status;
}

// 0 with *equal set, or the status of a failed request.
int NameListsEqual(const DataSection& a, const DataSection& b, bool* equal) {
  *equal = false;
  if (a.analogColumns != b.analogColumns) return 0;
  if (!a.entry || !a.entry->reader || !b.entry || !b.entry->reader) return -1;
  std::int32_t sizeA = 0, sizeB = 0;
  int status = a.entry->reader->AnalogNameListSize(a, &sizeA);
  if (status == 0) status = b.entry->reader->AnalogNameListSize(b, &sizeB);
  if (status != 0 || sizeA != sizeB) return status;
  std::vector<char> listA, listB;
  status = ReadNameList(a, sizeA, &listA);
  if (status == 0) status = ReadNameList(b, sizeB, &listB);
  if (status != 0) return status;
  *equal = listA == listB;
  return 0;
}

bool SameNameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (std::toupper(x) != std::toupper(y)) return false;
  }
  return true;
}

}  // namespace

int AnalysisKindBit(char letter) {
  for (int bit = 1; bit <= 4; bit <<= 1)
    if (kAnalysisLetters[bit] == letter) return bit;
  return 0;
}

int DataFileAnalysisKinds(const DataFileEntry& file) {
  int kinds = 0;
  for (const DataSection* s : file.sections) kinds |= AnalysisKindBit(AnalysisLetter(*s));
  return kinds;
}

int SectionListLines(const DataFileEntry& file, std::vector<int>* sectionIndexes, std::vector<std::string>* lines,
                     char letter) {
  sectionIndexes->clear();
  lines->clear();
  for (int i = 0; i < file.SectionCount(); ++i) {
    const DataSection& s = *file.sections[static_cast<size_t>(i)];
    if (AnalysisLetter(s) != letter) continue;
    sectionIndexes->push_back(i);
    lines->push_back(SectionLine(s));
  }
  return static_cast<int>(lines->size());
}

int SectionUsable(const DataSection& s, int sectionIndex) {
  const bool noAnalog = (s.dataType == kDataAnalog || s.dataType == kDataMixed) && s.analogRows <= 0;
  const bool tooFewEvents = s.dataType == kDataDigital && s.digitalRows <= 1;
  if (!noAnalog && !tooFewEvents) return 1;
  MessageBufferPrintf("Skipping section %d.", sectionIndex + 1);
  MessageBufferPrintf("Section %d has less than 2 rows of data.", sectionIndex + 1);
  MessageBufferShow();
  return 0;
}

void SetInconsistentSectionsQuestion(InconsistentSectionsQuestion question) {
  g_question = question ? question : AskSkipQuestion;
}

int SectionsCompatible(const DataSection& a, const DataSection& b, int* questionState, int compare) {
  if (compare) {
    bool equal = false;
    const int status = NameListsEqual(a, b, &equal);
    if (status != 0) return status;
    if (!equal && questionState && *questionState == 1)
      // Only the Skip button skips: a replayed dialog answers 0.
      *questionState = g_question() == kAnswerSkipInconsistent ? 2 : 3;
  }
  if (a.valueWidth != b.valueWidth) return 0;
  return SameNameNoCase(a.sweepName, b.sweepName) ? 1 : 0;
}
