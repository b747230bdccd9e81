// The section information of a trace.
#include "zovad/live/section_information.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "plot/model/digital_program.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"
#include "zovad/app/viewer_document.h"
#include "zovad/data/data_file_names.h"
#include "zovad/data/value_format.h"
#include "zovad/expression/function_table.h"

namespace {

// Builds the text of the section information box in two stages. A trace's compiled code is scanned
// for the table columns it reads, and each column leads to the section its data came from; the
// list of distinct sections is then turned into text. Analog and digital traces are scanned
// differently but share the overload that writes the text. That overload drops indexes for which
// the document holds no section, so the scans can pass on what the tables say.
constexpr int kDescriptionWidth = 50;
constexpr int kTemperatureStyle = 1;
constexpr int kTemperatureDigits = 1;

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // The first call only measures. The extra byte takes the terminating null and is cut off again
  // by the resize; a failed measurement (negative) gives an empty string.
  const int n = std::snprintf(nullptr, 0, format, args...);
  std::string text(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, args...);
  text.resize(static_cast<size_t>(std::max(n, 0)));
  return text;
}

// The path, then its description when the file has one.
std::string FileAndDescription(const std::string& path) {
  std::string text = path;
  std::string description;
  if (ReadDescriptionFile(path.c_str(), &description)) {
    while (!description.empty() && (description.back() == '\n' || description.back() == '\r')) description.pop_back();
    WrapText(&description, kDescriptionWidth);
    text += "\nDescription:\n" + description;
  }
  return text;
}

// The code words followed by exactly one operand word. A scan has to step over that operand, since
// a value of 7, say, would otherwise be taken for column 7.
bool TakesOperand(std::int32_t word) {
  return word == kOpConstant || word == kOpTemporary || word == kOpGoalCall || word == kOpGoalArgument ||
         word == kOpGoalParameter || word == kOpGoalVariable;
}

}  // namespace

std::vector<int> TraceSections(const DUzavuZer& doc, const PlotTrace& trace) {
  std::vector<int> sections;
  // Columns outside the table are ignored. The linear search keeps the sections in order of first
  // use, which a sorted set would lose.
  auto use = [&](std::int32_t column) {
    if (column < 0 || column >= static_cast<std::int32_t>(doc.analogTable.size())) return;
    const int s = doc.analogTable[static_cast<size_t>(column)].section;
    if (std::find(sections.begin(), sections.end(), s) == sections.end()) sections.push_back(s);
  };
  for (int l = 0; l < trace.codeListCount && trace.codeLists; ++l) {
    const std::int32_t* code = trace.codeLists[l];
    for (int i = 0; code && code[i] != kCodeEnd; ++i) {
      if (code[i] >= 0) {
        use(code[i]);
      } else if (code[i] == kOpSectionGroup) {
        // A group is the code word, a count n and n columns. With the word at 4 and n = 3, the
        // columns are at 6 to 8; i becomes 8 and the loop's own increment goes on at 9.
        const int n = code[i + 1];
        for (int k = 0; k < n; ++k) use(code[i + 2 + k]);
        i += 1 + n;
      } else if (TakesOperand(code[i])) {
        ++i;  // the operand is no column
      }
    }
  }
  return sections;
}

std::vector<int> DigitalTraceSections(const DUzavuZer& doc, const DigitalTrace& trace) {
  std::vector<int> sections;
  // The loop header does not advance, so both branches must move word themselves. A null program
  // gives no sections.
  for (const std::int32_t* word = trace.program; word && *word != kWordEnd;) {
    if (*word >= 0) {
      if (*word < static_cast<std::int32_t>(doc.digitalTable.size())) {
        const int s = doc.digitalTable[static_cast<size_t>(*word)].section;
        if (std::find(sections.begin(), sections.end(), s) == sections.end()) sections.push_back(s);
      }
      ++word;
    } else {
      word += 1 + DigitalWordOperands(word);  // a bus constant's or a bus's operands are no signals
    }
  }
  return sections;
}

std::string SectionInformationText(const DUzavuZer& doc, const PlotTrace& trace, const char* name,
                                   int displayedPoints) {
  return SectionInformationText(doc, TraceSections(doc, trace), name, displayedPoints);
}

std::string SectionInformationText(const DUzavuZer& doc, const DigitalTrace& trace, int displayedPoints) {
  // A digital trace is named when it was given a name of its own.
  const bool named = trace.displayName && trace.definition && std::strcmp(trace.displayName, trace.definition) != 0;
  return SectionInformationText(doc, DigitalTraceSections(doc, trace), named ? trace.displayName : nullptr,
                                displayedPoints);
}

std::string SectionInformationText(const DUzavuZer& doc, const std::vector<int>& allSections, const char* name,
                                   int displayedPoints) {
  // Filtered before anything is counted: runs then covers only sections that exist, and the loop
  // below can dereference them unchecked.
  std::vector<int> sections;
  for (int s : allSections)
    if (s >= 0 && s < static_cast<int>(doc.sections.size()) && doc.sections[static_cast<size_t>(s)])
      sections.push_back(s);
  // Sections without an entry add one null to this list, hence the null tests before a file name
  // is used.
  std::vector<const DataFileEntry*> files;
  for (int s : sections) {
    const DataFileEntry* e = doc.sections[static_cast<size_t>(s)]->entry;
    if (std::find(files.begin(), files.end(), e) == files.end()) files.push_back(e);
  }
  const int runs = static_cast<int>(sections.size());
  std::string text;
  if (name && *name) text += std::string(name) + "\n\n";
  text += runs == 1 ? std::string("This trace came from one simulation run")
                    : Format("This trace came from %d simulation runs", runs);
  // A file common to all the runs is named once, here, and only if the document has several files.
  // With two or more files each run's block names its own instead.
  if (doc.dataFiles.size() > 1 && files.size() == 1 && files[0])
    text += ", from the data file\n" + FileAndDescription(files[0]->name);
  text += "\n\n";
  for (size_t k = 0; k < sections.size(); ++k) {
    const DataSection& s = *doc.sections[static_cast<size_t>(sections[k])];
    if (k > 0) text += "\n";
    if (files.size() > 1 && s.entry) text += "'" + FileAndDescription(s.entry->name) + "'\n";
    text += s.circuitName + "\n";
    if (!s.secondarySweepName.empty())
      text += Format("This is a nested DC sweep.\n      The secondary sweep parameter is '%s'\n",
                     s.secondarySweepName.c_str());
    text += Format("Temperature = %s Deg\n", FormatValue(s.temperature, kTemperatureStyle, kTemperatureDigits));
    // From three runs on, each block ends with the temperature, and the closing line on displayed
    // points is left out too.
    if (runs <= 2) {
      text += Format("Simulation at %s on %s\n", s.time.c_str(), s.date.c_str());
      // The analog row count goes first; the digital one stands in when there are no analog rows.
      text += Format("The simulator created %d data points.\n", s.analogRows > 0 ? s.analogRows : s.digitalRows);
    }
  }
  if (doc.sections.size() > 1 && runs <= 2) {
    if (runs == 2) text += "\n";
    text += Format("This trace is being displayed using %d data points.", displayedPoints);
  }
  return text;
}
