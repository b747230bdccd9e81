// The "@analysis" section of the design file: one line per record,
// followed by continuation lines beginning with '+' for its texts. The
// section reader dispatches each statement line to its record; a record
// that cannot read its lines answers its own code, which is reported with
// the offending line, and the lines up to the next statement, comment or
// section line are skipped. A failed record keeps what it had read but does
// not become defined through that read.
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "common/diagreport.h"
#include "common/managedfile.h"
#include "schematic/analysis/analysis_set.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

void StripLineEnd(char* line) {
  size_t n = std::strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
}

// The line begins with keyword (letter case ignored) followed by a blank or
// its end; *rest is the text after the keyword.
bool BeginsWithWord(const char* line, const char* keyword, const char** rest) {
  const size_t n = std::strlen(keyword);
  if (strncasecmp(line, keyword, n) != 0) return false;
  if (line[n] != '\0' && !IsBlank(line[n])) return false;
  *rest = line + n;
  return true;
}

// A decimal integer word at *p (after blanks), ending at a blank or the end
// of the text: true with *p after it.
bool TakeInt(const char** p, int* value) {
  const char* start = SkipBlanks(*p);
  if (*start == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(start, &end, 10);
  if (end == start || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  if (*end != '\0' && !IsBlank(*end)) return false;
  *value = static_cast<int>(v);
  *p = end;
  return true;
}

// Numbers into the fields in order, as far as they are present: how many.
int TakeNumbers(const char** p, std::initializer_list<int*> fields) {
  int count = 0;
  for (int* field : fields) {
    int value = 0;
    if (!TakeInt(p, &value)) break;
    *field = value;
    ++count;
  }
  return count;
}

bool AtEnd(const char* p) { return *SkipBlanks(p) == '\0'; }

// A text read into a field of room bytes.
bool Fits(const char* text, int room) { return std::strlen(text) <= static_cast<size_t>(room - 1); }

// Writes a formatted line unless an earlier one failed; *rc keeps the first
// error.
#if defined(__GNUC__)
__attribute__((format(printf, 3, 4)))
#endif
void Put(CManagedFile* file, int* rc, const char* format, ...) {
  if (*rc != 0) return;
  va_list args;
  va_start(args, format);
  *rc = file->VPrintf(format, args);
  va_end(args);
}

// The continuation lines of a record: each line that begins with '+' is
// split into numbers leading indexes (one, or block and index) and its
// text, and handed to take, which answers false for a line the record does
// not accept. Answers the first other line (the record is then defined),
// null at the end of the file, or the offending line with *error = code.
using TakeText = std::function<bool(int first, int second, const char* text)>;

char* ReadTexts(CAnalysis* record, CManagedFile* file, char* line, int size, int* error, int code, int indexes,
                const TakeText& take) {
  for (;;) {
    if (file->ReadLine(line, size) == nullptr) {
      record->defined = 1;
      return nullptr;
    }
    if (line[0] != '+') {
      record->defined = 1;
      return line;
    }
    const char* p = line + 1;
    int first = 0;
    int second = 0;
    bool ok = TakeInt(&p, &first) && (indexes < 2 || TakeInt(&p, &second));
    const char* text = SkipBlanks(p);
    ok = ok && *text != '\0' && take(first, second, text);
    if (!ok) {
      *error = code;
      return line;
    }
  }
}

// Stores a text into a field of room bytes; false when it is too long.
bool Store(std::string* field, const char* text, int room = kAnalysisTextSize) {
  if (!Fits(text, room)) return false;
  *field = text;
  return true;
}

char* Fail(int* error, int code, char* line) {
  *error = code;
  return line;
}

// The record's one line and nothing more.
char* NextLine(CAnalysis* record, CManagedFile* file, char* line, int size) {
  record->defined = 1;
  return file->ReadLine(line, size);
}

void WriteTexts(CManagedFile* file, int* rc, const std::string* texts, int count) {
  for (int i = 0; i < count; ++i)
    if (!texts[i].empty()) Put(file, rc, "+%d %s\n", i, texts[i].c_str());
}

void WriteSweepTexts(CManagedFile* file, int* rc, const char* format, int block, const CSweepBlock& sweep,
                     int valueListIndex) {
  for (int i = 0; i < CSweepBlock::kTextCount; ++i) {
    if (sweep.texts[i].empty()) continue;
    if (block >= 0)
      Put(file, rc, format, block, i, sweep.texts[i].c_str());
    else
      Put(file, rc, format, i, sweep.texts[i].c_str());
  }
  if (sweep.valueList.empty()) return;
  if (block >= 0)
    Put(file, rc, format, block, valueListIndex, sweep.valueList.c_str());
  else
    Put(file, rc, format, valueListIndex, sweep.valueList.c_str());
}

// The record a section line belongs to, by its beginning (letter case
// ignored), in the order the prefixes must be tried; -1 for none.
int RecordOfLine(const char* line) {
  struct Prefix {
    const char* text;
    int record;
  };
  static const Prefix kPrefixes[] = {
      {".tran", CAnalysisSet::kTran},      {".four", CAnalysisSet::kTran},
      {".ac", CAnalysisSet::kAc},          {".noise", CAnalysisSet::kAc},
      {".dc", CAnalysisSet::kDc},          {".mc", CAnalysisSet::kMonteCarlo},
      {".opt_param", CAnalysisSet::kOptParam}, {".opt", CAnalysisSet::kOptions},
      {".step", CAnalysisSet::kStep},      {".TEMP", CAnalysisSet::kTemp},
      {".SAVEBIAS", CAnalysisSet::kSaveBias}, {".LOADBIAS", CAnalysisSet::kLoadBias},
      {".TF", CAnalysisSet::kTf},          {".OP", CAnalysisSet::kOp},
      {".ZOVAD", CAnalysisSet::kZovad},    {".SENS", CAnalysisSet::kSens},
      {".INC", CAnalysisSet::kLibrary},    {".LIB", CAnalysisSet::kLibrary},
      {".STMLIB", CAnalysisSet::kLibrary}, {".IMPL", CAnalysisSet::kImpl},
      {".XILI", CAnalysisSet::kXilinx},
  };
  for (const Prefix& prefix : kPrefixes)
    if (strncasecmp(line, prefix.text, std::strlen(prefix.text)) == 0) return prefix.record;
  // A line that is exactly ".wc" goes to the Monte Carlo record too (no
  // prefix above can take it, so the order does not matter).
  return strcasecmp(line, ".wc") == 0 ? CAnalysisSet::kMonteCarlo : -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// The section

char* CAnalysisSet::Read(CManagedFile* file, char* line, int size, int* error, CDiagReporter* reporter) {
  if (strncasecmp(line, "@analysis", 9) != 0) return line;
  int code = 0;
  char* next = file->ReadLine(line, size, &code, true);
  for (;;) {
    if (next == nullptr) {
      if (error != nullptr && code != 0) *error = code;
      return nullptr;
    }
    StripLineEnd(line);
    if (line[0] == '@' || line[0] == '*') return line;
    const int index = RecordOfLine(line);
    int failure = ANALYSIS_ERR_SECTION;
    if (index >= 0) {
      failure = 0;
      next = m_records[index]->Read(file, line, size, &failure);
      if (failure == 0) continue;
    }
    if (reporter != nullptr) {
      char detail[1200];
      std::snprintf(detail, sizeof detail, "line = \"%s\"", line);
      reporter->ReportId(static_cast<UINT>(failure), 0, detail, nullptr, -1, 0, 0, 0, 0, nullptr, 0, nullptr);
    }
    // On to the next statement, comment or section line.
    do {
      next = file->ReadLine(line, size, &code, true);
    } while (next != nullptr && line[0] != '*' && line[0] != '.' && line[0] != '@');
  }
}

int CAnalysisSet::Write(CManagedFile* file) {
  int first = file->Printf("@analysis\n");
  for (CAnalysis* record : m_records) {
    const int rc = record->Write(file);
    if (first == 0) first = rc;
  }
  m_changed = 0;
  return first;
}

// ---------------------------------------------------------------------------
// The records

char* CAcAnalysis::Read(CManagedFile* file, char* line, int size, int* error) {
  StripLineEnd(line);
  const char* p = nullptr;
  if (!BeginsWithWord(line, ".AC", &p)) return Fail(error, ANALYSIS_ERR_AC, line);
  if (TakeNumbers(&p, {&enabled, &sweepType, &noiseEnabled}) != 3 || !AtEnd(p))
    return Fail(error, ANALYSIS_ERR_AC, line);
  return ReadTexts(this, file, line, size, error, ANALYSIS_ERR_AC, 1, [this](int index, int, const char* text) {
    return index >= 0 && index < kTextCount && Store(&texts[index], text);
  });
}

int CAcAnalysis::Write(CManagedFile* file) {
  if (!defined) return 0;
  int rc = 0;
  Put(file, &rc, ".AC %d %d %d\n", enabled, sweepType, noiseEnabled);
  WriteTexts(file, &rc, texts, kTextCount);
  return rc;
}

char* CDcAnalysis::Read(CManagedFile* file, char* line, int size, int* error) {
  StripLineEnd(line);
  const char* p = nullptr;
  if (!BeginsWithWord(line, ".DC", &p)) return Fail(error, ANALYSIS_ERR_DC, line);
  if (TakeNumbers(&p, {&primary.enabled, &nested.enabled, &primary.sweepType, &primary.variableType,
                       &nested.sweepType, &nested.variableType}) != 6)
    return Fail(error, ANALYSIS_ERR_DC, line);
  return ReadTexts(this, file, line, size, error, ANALYSIS_ERR_DC, 2, [this](int block, int index, const char* text) {
    CSweepBlock& sweep = block == 0 ? primary : nested;
    if (index < 0) return false;
    return index < CSweepBlock::kTextCount ? Store(&sweep.texts[index], text) : Store(&sweep.valueList, text);
  });
}

int CDcAnalysis::Write(CManagedFile* file) {
  if (!defined) return 0;
  int rc = 0;
  Put(file, &rc, ".DC %d %d %d %d %d %d\n", primary.enabled, nested.enabled, primary.sweepType, primary.variableType,
      nested.sweepType, nested.variableType);
  WriteSweepTexts(file, &rc, "+ %d %d %s\n", 0, primary, CSweepBlock::kTextCount);
  WriteSweepTexts(file, &rc, "+ %d %d %s\n", 1, nested, CSweepBlock::kTextCount);
  return rc;
}

// Continuation indexes 0-4 are the first five texts, 5 the Fourier
// variables and 6 the number of harmonics (text 5).
char* CTranAnalysis::Read(CManagedFile* file, char* line, int size, int* error) {
  StripLineEnd(line);
  const char* p = nullptr;
  if (!BeginsWithWord(line, ".TRAN", &p)) return Fail(error, ANALYSIS_ERR_TRAN, line);
  if (TakeNumbers(&p, {&enabled, &biasDetail, &skipBiasPoint, &fourierEnabled}) != 4 || !AtEnd(p))
    return Fail(error, ANALYSIS_ERR_TRAN, line);
  return ReadTexts(this, file, line, size, error, ANALYSIS_ERR_TRAN, 1, [this](int index, int, const char* text) {
    if (index >= 0 && index <= 4) return Store(&texts[index], text);
    if (index == 5) return Store(&fourierVariables, text, kFourierVariablesSize);
    if (index == 6) return Store(&texts[kHarmonics], text);
    return true;  // other indexes are ignored
  });
}

int CTranAnalysis::Write(CManagedFile* file) {
  if (!defined) return 0;
  int rc = 0;
  Put(file, &rc, ".TRAN %d %d %d %d\n", enabled, biasDetail, skipBiasPoint, fourierEnabled);
  for (int i = 0; i <= 4; ++i)
    if (!texts[i].empty()) Put(file, &rc, "+%d %s\n", i, texts[i].c_str());
  if (!fourierVariables.empty()) Put(file, &rc, "+5 %s\n", fourierVariables.c_str());
  if (!texts[kHarmonics].empty()) Put(file, &rc, "+6 %s\n", texts[kHarmonics].c_str());
  return rc;
}

// The tenth number (the worst-case list flag) may be missing.
char* CMonteCarloAnalysis::Read(CManagedFile* file, char* line, int size, int* error) {
  StripLineEnd(line);
  const char* p = nullptr;
  if (!BeginsWithWord(line, ".MC", &p)) return Fail(error, ANALYSIS_ERR_MC, line);
  if (TakeNumbers(&p, {&enabled, &kind, &analysis, &function, &mcList, &mcOutput, &wcOutputAll, &wcVariation,
                       &wcDirection, &wcList}) < 9)
    return Fail(error, ANALYSIS_ERR_MC, line);
  return ReadTexts(this, file, line, size, error, ANALYSIS_ERR_MC, 1, [this](int index, int, const char* text) {
    return index >= 0 && index < kTextCount && Store(&texts[index], text);
  });
}

int CMonteCarloAnalysis::Write(CManagedFile* file) {
  if (!defined) return 0;
  int rc = 0;
  Put(file, &rc, ".MC %d %d %d %d %d %d %d %d %d %d\n", enabled, kind, analysis, function, mcList, mcOutput,
      wcOutputAll, wcVariation, wcDirection, wcList);
  WriteTexts(file, &rc, texts, kTextCount);
  return rc;
}

// The numbers are taken as far as they are present.
char* CSaveBiasAnalysis::Read(CManagedFile* file, char* line, int size, int* error) {
  StripLineEnd(line);
  const char* p = nullptr;
  if (!BeginsWithWord(line, ".SAVEBIAS", &p)) return Fail(error, ANALYSIS_ERR_SAVEBIAS, line);
  TakeNumbers(&p, {&enabled, &dcNoSubckt, &opNoSubckt, &tranNoSubckt, &tranRepeat});
  return ReadTexts(this, file, line, size, error, ANALYSIS_ERR_SAVEBIAS, 1,
                   [this](int index, int, const char* text) {
                     return index >= 0 && index < kTextCount && Store(&texts[index], text);
                   });
}

int CSaveBiasAnalysis::Write(CManagedFile* file) {
  if (!defined) return 0;
  int rc = 0;
  Put(file, &rc, ".SAVEBIAS %d %d %d %d %d\n", enabled, dcNoSubckt, opNoSubckt, tranNoSubckt, tranRepeat);
  WriteTexts(file, &rc, texts, kTextCount);
  return rc;
}

char* CLoadBiasAnalysis::Read(CManagedFile* file, char* line, int size, int* error) {
  StripLineEnd(line);
  const char* p = nullptr;
  if (!BeginsWithWord(line, ".LOADBIAS", &p) || TakeNumbers(&p, {&enabled}) != 1)
    return Fail(error, ANALYSIS_ERR_LOADBIAS, line);
  const char* name = SkipBlanks(p);
  if (!Store(&fileName, name)) return Fail(error, ANALYSIS_ERR_LOADBIAS, line);
  return NextLine(this, file, line, size);
}

int CLoadBiasAnalysis::Write(CManagedFile* file) {
  if (!defined) return 0;
  return file->Printf(".LOADBIAS %d %s\n", enabled, fileName.c_str());
}

// Never a format error: the flags come from the first line, the valued
// options from the lines that follow, by name (exactly as the string table
// spells it) or by index, up to the next statement or section line.
char* COptionsAnalysis::Read(CManagedFile* file, char* line, int size, int*) {
  StripLineEnd(line);
  ResetToDefaults();
  const char* p = line;
  while (*p != '\0' && !IsBlank(*p)) ++p;  // ".OPT" or a longer word
  for (int& flag : flags)
    if (!TakeInt(&p, &flag)) break;
  defined = 1;
  for (;;) {
    if (file->ReadLine(line, size) == nullptr) return nullptr;
    const char* start = SkipBlanks(line);
    if (*start == '\0') continue;
    const char* end = start;
    while (*end != '\0' && !IsBlank(*end)) ++end;
    const std::string first(start, static_cast<size_t>(end - start));
    const char* valueStart = SkipBlanks(end);
    const char* valueEnd = valueStart;
    while (*valueEnd != '\0' && !IsBlank(*valueEnd)) ++valueEnd;
    const std::string second(valueStart, static_cast<size_t>(valueEnd - valueStart));
    const bool letter = (first[0] >= 'A' && first[0] <= 'Z') || (first[0] >= 'a' && first[0] <= 'z');
    if (line[0] == '@' || (first[0] == '.' && first.size() > 1 &&
                           ((first[1] >= 'A' && first[1] <= 'Z') || (first[1] >= 'a' && first[1] <= 'z'))))
      return line;
    if (first.find('.') != std::string::npos) continue;
    int index = -1;
    if (letter) {
      for (int i = 0; i < kValueCount && index < 0; ++i)
        if (ValueName(i) == first) index = i;
    } else {
      const char* digits = first.c_str();
      int value = 0;
      if (TakeInt(&digits, &value)) index = value;
    }
    // A value too long for its field is left out.
    if (index < 0 || index >= kValueCount || second.empty() || !Fits(second.c_str(), kAnalysisTextSize)) continue;
    values[index] = second;
    setFlags[index] = 1;
  }
}

int COptionsAnalysis::Write(CManagedFile* file) {
  if (!defined) return 0;
  int rc = 0;
  Put(file, &rc, ".OPT");
  for (int flag : flags) Put(file, &rc, " %d", flag);
  Put(file, &rc, "\n");
  for (int i = 0; i < kValueCount; ++i)
    if (setFlags[i]) Put(file, &rc, "%s %s\n", ValueName(i).c_str(), values[i].c_str());
  return rc;
}

// Continuation index -1 (any index outside 0-6) is the value list.
char* CStepAnalysis::Read(CManagedFile* file, char* line, int size, int* error) {
  StripLineEnd(line);
  const char* p = nullptr;
  if (!BeginsWithWord(line, ".STEP", &p)) return Fail(error, ANALYSIS_ERR_STEP, line);
  if (TakeNumbers(&p, {&sweep.enabled, &sweep.sweepType, &sweep.variableType}) != 3)
    return Fail(error, ANALYSIS_ERR_STEP, line);
  return ReadTexts(this, file, line, size, error, ANALYSIS_ERR_STEP, 1, [this](int index, int, const char* text) {
    return index >= 0 && index < CSweepBlock::kTextCount ? Store(&sweep.texts[index], text)
                                                         : Store(&sweep.valueList, text);
  });
}

int CStepAnalysis::Write(CManagedFile* file) {
  if (!defined) return 0;
  int rc = 0;
  Put(file, &rc, ".STEP %d %d %d\n", sweep.enabled, sweep.sweepType, sweep.variableType);
  WriteSweepTexts(file, &rc, "+ %d %s\n", -1, sweep, -1);
  return rc;
}

char* CTempAnalysis::Read(CManagedFile* file, char* line, int size, int* error) {
  StripLineEnd(line);
  const char* p = nullptr;
  if (!BeginsWithWord(line, ".TEMP", &p) || TakeNumbers(&p, {&enabled}) != 1)
    return Fail(error, ANALYSIS_ERR_TEMP, line);
  if (!Store(&temperatures, SkipBlanks(p))) return Fail(error, ANALYSIS_ERR_TEMP, line);
  return NextLine(this, file, line, size);
}

int CTempAnalysis::Write(CManagedFile* file) {
  if (!defined) return 0;
  return file->Printf(".TEMP %d %s\n", enabled, temperatures.c_str());
}

// The texts are the two words after the first line's number. A pair that
// would not read back from there, a text holding a blank or an empty
// output variable before a source (the source would read as the
// variable), stands on indexed continuation lines instead (0 the output
// variable, 1 the input source); both forms read.
char* CTfAnalysis::Read(CManagedFile* file, char* line, int size, int* error) {
  StripLineEnd(line);
  const char* p = nullptr;
  if (!BeginsWithWord(line, ".TF", &p) || TakeNumbers(&p, {&enabled}) != 1)
    return Fail(error, ANALYSIS_ERR_TF, line);
  std::string* words[] = {&outputVariable, &inputSource};
  for (std::string* word : words) {
    const char* start = SkipBlanks(p);
    const char* end = start;
    while (*end != '\0' && !IsBlank(*end)) ++end;
    if (end == start) break;
    if (!Store(word, std::string(start, static_cast<size_t>(end - start)).c_str()))
      return Fail(error, ANALYSIS_ERR_TF, line);
    p = end;
  }
  return ReadTexts(this, file, line, size, error, ANALYSIS_ERR_TF, 1, [this](int index, int, const char* text) {
    if (index == 0) return Store(&outputVariable, text);
    if (index == 1) return Store(&inputSource, text);
    return false;
  });
}

int CTfAnalysis::Write(CManagedFile* file) {
  if (!defined) return 0;
  int rc = 0;
  auto noBlank = [](const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return IsBlank(c); });
  };
  if (noBlank(outputVariable) && noBlank(inputSource) && !(outputVariable.empty() && !inputSource.empty())) {
    Put(file, &rc, ".TF %d %s %s\n", enabled, outputVariable.c_str(), inputSource.c_str());
    return rc;
  }
  Put(file, &rc, ".TF %d\n", enabled);
  if (!outputVariable.empty()) Put(file, &rc, "+0 %s\n", outputVariable.c_str());
  if (!inputSource.empty()) Put(file, &rc, "+1 %s\n", inputSource.c_str());
  return rc;
}

char* COpAnalysis::Read(CManagedFile* file, char* line, int size, int* error) {
  StripLineEnd(line);
  const char* p = nullptr;
  if (!BeginsWithWord(line, ".OP", &p) || TakeNumbers(&p, {&enabled}) != 1)
    return Fail(error, ANALYSIS_ERR_OP, line);
  return NextLine(this, file, line, size);
}

int COpAnalysis::Write(CManagedFile* file) {
  if (!defined) return 0;
  return file->Printf(".OP %d\n", enabled);
}

// At least two numbers; the missing ones keep their values.
char* CZovadSetup::Read(CManagedFile* file, char* line, int size, int* error) {
  StripLineEnd(line);
  const char* p = nullptr;
  if (!BeginsWithWord(line, ".ZOVAD", &p) ||
      TakeNumbers(&p, {&textFormat, &collection, &allData, &autoRun, &autoUpdate, &startupShow}) < 2)
    return Fail(error, ANALYSIS_ERR_ZOVAD, line);
  return NextLine(this, file, line, size);
}

int CZovadSetup::Write(CManagedFile* file) {
  if (!defined) return 0;
  return file->Printf(".ZOVAD %d %d %d %d %d %d\n", textFormat, collection, allData, autoRun, autoUpdate,
                      startupShow);
}

char* CSensAnalysis::Read(CManagedFile* file, char* line, int size, int* error) {
  StripLineEnd(line);
  const char* p = nullptr;
  if (!BeginsWithWord(line, ".SENS", &p) || TakeNumbers(&p, {&enabled}) != 1)
    return Fail(error, ANALYSIS_ERR_SENS, line);
  if (!Store(&outputVariables, SkipBlanks(p))) return Fail(error, ANALYSIS_ERR_SENS, line);
  return NextLine(this, file, line, size);
}

int CSensAnalysis::Write(CManagedFile* file) {
  if (!defined) return 0;
  return file->Printf(".SENS %d %s\n", enabled, outputVariables.c_str());
}

// One group: ".INC", ".LIB" or ".STMLIB" with a file name, then one more
// name on each '+' line, appended to the list after its items.
char* CLibrarySetup::Read(CManagedFile* file, char* line, int size, int* error) {
  StripLineEnd(line);
  static const struct {
    const char* keyword;
    List list;
  } kGroups[] = {{".INC", kIncludes}, {".LIB", kLibraries}, {".STMLIB", kStimuli}};
  const char* p = nullptr;
  std::string* target = nullptr;
  for (const auto& group : kGroups) {
    const size_t n = std::strlen(group.keyword);
    if (strncasecmp(line, group.keyword, n) == 0 && line[n] == ' ') {
      target = &lists[group.list];
      p = line + n;
    }
  }
  if (target == nullptr) return Fail(error, ANALYSIS_ERR_LIB, line);
  auto append = [target](const char* name) {
    name = SkipBlanks(name);
    if (*name != '\0') *target += std::string("\"") + name + "\" ";
  };
  append(p);
  for (;;) {
    if (file->ReadLine(line, size) == nullptr) {
      defined = 1;
      return nullptr;
    }
    if (line[0] != '+') {
      defined = 1;
      return line;
    }
    append(line + 1);
  }
}

// Written whenever a list holds a file, defined or not. After a file error
// the remaining lists are not written.
int CLibrarySetup::Write(CManagedFile* file) {
  static const struct {
    const char* keyword;
    List list;
  } kGroups[] = {{".LIB", kLibraries}, {".INC", kIncludes}, {".STMLIB", kStimuli}};
  int rc = 0;
  for (const auto& group : kGroups) {
    const std::vector<std::string> names = SplitFileList(lists[group.list]);
    for (size_t i = 0; i < names.size(); ++i)
      Put(file, &rc, "%s %s\n", i == 0 ? group.keyword : "+", names[i].c_str());
  }
  return rc;
}

char* CImplSetup::Read(CManagedFile* file, char* line, int size, int* error) {
  StripLineEnd(line);
  const char* p = nullptr;
  if (!BeginsWithWord(line, ".IMPL", &p)) return Fail(error, ANALYSIS_ERR_IMPL, line);
  if (TakeNumbers(&p, {&capture, &adLevel, &timingMode}) != 3 || !AtEnd(p))
    return Fail(error, ANALYSIS_ERR_IMPL, line);
  return ReadTexts(this, file, line, size, error, ANALYSIS_ERR_IMPL, 1, [this](int index, int, const char* text) {
    return index >= 0 && index < kTextCount && Store(&texts[index], text);
  });
}

int CImplSetup::Write(CManagedFile* file) {
  if (!defined) return 0;
  int rc = 0;
  Put(file, &rc, ".IMPL %d %d %d\n", capture, adLevel, timingMode);
  WriteTexts(file, &rc, texts, kTextCount);
  return rc;
}

char* COptParamSetup::Read(CManagedFile* file, char* line, int size, int* error) {
  StripLineEnd(line);
  const char* p = nullptr;
  if (!BeginsWithWord(line, ".opt_param", &p) || TakeNumbers(&p, {&on}) != 1 || !AtEnd(p))
    return Fail(error, ANALYSIS_ERR_OPT_PARAM, line);
  return NextLine(this, file, line, size);
}

int COptParamSetup::Write(CManagedFile* file) {
  if (!defined) return 0;
  return file->Printf(".opt_param %d\n", on);
}

char* CXilinxSetup::Read(CManagedFile* file, char* line, int size, int* error) {
  StripLineEnd(line);
  const char* p = nullptr;
  if (!BeginsWithWord(line, ".XILINX", &p) || TakeNumbers(&p, {&data.kind}) != 1 || !AtEnd(p))
    return Fail(error, ANALYSIS_ERR_XILINX, line);
  return ReadTexts(this, file, line, size, error, ANALYSIS_ERR_XILINX, 1, [this](int index, int, const char* text) {
    return index == 0 && Store(&data.xnfFile, text, kXnfFileNameSize);
  });
}

int CXilinxSetup::Write(CManagedFile* file) {
  if (!defined) return 0;
  int rc = 0;
  Put(file, &rc, ".XILINX %d\n", data.kind);
  if (!data.xnfFile.empty()) Put(file, &rc, "+0 %s\n", data.xnfFile.c_str());
  return rc;
}
