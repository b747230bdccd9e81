// The analysis statements each record writes into the circuit file, in
// record order. A record writes nothing while it is not enabled, except the
// options and the library files. Check errors (a missing or too long
// field, an output variable that does not translate, a source that is not
// in the design) are reported and remembered, and the record goes on where
// the statement allows it; a file error stops the record at once.
#include "schematic/analysis/analysis_statements.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/diagreport.h"
#include "common/managedfile.h"
#include "schematic/analysis/analysis_set.h"

namespace {

constexpr int kLineLimit = 80;
// The limit of 80 less the two characters of "+ ", so the longest field alone on a continuation
// line fills it exactly.
constexpr size_t kLongestField = 78;

// Callers take any other nonzero code from a field for a file error, which stops the record
// instead of only dropping the statement.
bool IsCheckError(int code) { return code == ANALYSIS_ERR_MISSING_FIELD || code == ANALYSIS_ERR_LINE_TOO_LONG; }

void Report(CDiagReporter* reporter, int code, const std::string& text) {
  if (reporter == nullptr) return;
  reporter->ReportId(static_cast<UINT>(code), 0, text.empty() ? nullptr : text.c_str(), nullptr, -1, 0, 0, 0, 0,
                     nullptr, 0, nullptr);
}

// The format may hold one %s at most. Text length plus format length plus the terminator is then
// enough, and a format without %s simply ignores the text.
std::string Format(const char* format, const std::string& text) {
  std::vector<char> buffer(text.size() + std::strlen(format) + 1);
  std::snprintf(buffer.data(), buffer.size(), format, text.c_str());
  return buffer.data();
}

// The first nonzero code a record met.
struct FirstCode {
  int code = 0;
  // A later code never replaces an earlier one, and noting 0 leaves the place open.
  void Note(int value) {
    if (code == 0) code = value;
  }
};

// Steps 2 to 4 of the continuation rule (no test for an empty field).
int ContinueStatement(CManagedFile* file, const std::string& field, std::string* line, int limit, int* length,
                      CDiagReporter* reporter) {
  // Tested before the count moves, so a refused field leaves both the line and its length as they
  // were.
  if (field.size() > kLongestField) {
    Report(reporter, ANALYSIS_ERR_LINE_TOO_LONG, field);
    return ANALYSIS_ERR_LINE_TOO_LONG;
  }
  *length += static_cast<int>(field.size()) + 1;
  // The count includes the blank before the field: ".tran" is 5, and adding "10ns" makes 5 + 4 + 1
  // = 10, the size of ".tran 10ns". A total of exactly 80 still fits.
  if (*length <= limit) {
    *line += ' ';
    *line += field;
    return 0;
  }
  // The line goes out without the new field, which then opens the next one. At length 70 a field
  // of 12 would make 83, so the 70 characters are written and "+ " with the field starts again at
  // 14.
  if (int rc = file->Printf("%s\n", line->c_str())) return rc;
  *line = "+ " + field;
  *length = static_cast<int>(line->size());
  return 0;
}

// A statement being built under the continuation rule. Once a field failed
// the statement is dropped: nothing more is added and it is not finished.
class Statement {
 public:
  // The codes object is borrowed and must outlive the statement. Several statements of one record
  // share it, so the record answers the first code met in any of them.
  Statement(CManagedFile* file, const std::string& keyword, CDiagReporter* reporter, FirstCode* codes)
      : m_file(file), m_line(keyword), m_length(static_cast<int>(keyword.size())), m_reporter(reporter),
        m_codes(codes) {}

  // A required field; false once the statement failed.
  bool Add(const std::string& field) {
    // A failed statement ignores further fields, which lets callers add optional ones without
    // testing each answer.
    if (!Live()) return false;
    return Took(AppendStatementField(m_file, field.c_str(), &m_line, kLineLimit, &m_length, m_reporter));
  }
  // A field that may be empty (a translation as it came back).
  bool AddAsIs(const std::string& field) {
    if (!Live()) return false;
    // An empty field passes here and adds only its blank, where Add would report a missing field
    // and drop the statement.
    return Took(ContinueStatement(m_file, field, &m_line, kLineLimit, &m_length, m_reporter));
  }
  // Writes the last line; answers the file error, if any.
  int Finish() {
    // A dropped statement answers 0, because check errors are kept in the shared codes. The caller
    // therefore returns a nonzero answer at once and otherwise goes on to codes.code.
    if (Live()) m_fileError = m_file->Printf("%s\n", m_line.c_str());
    return m_fileError;
  }
  int FileError() const { return m_fileError; }

 private:
  bool Live() const { return !m_dropped && m_fileError == 0; }
  bool Took(int rc) {
    if (rc == 0) return true;
    // The two kinds of failure part here: a check error is noted for the record's result and drops
    // this statement alone, while a file error is kept aside, not noted, and must be fetched
    // through Finish or FileError.
    if (IsCheckError(rc)) {
      m_codes->Note(rc);
      m_dropped = true;
    } else {
      m_fileError = rc;
    }
    return false;
  }

  CManagedFile* m_file;
  std::string m_line;
  int m_length;
  CDiagReporter* m_reporter;
  FirstCode* m_codes;
  bool m_dropped = false;
  int m_fileError = 0;
};

// An output variable in the netlist's names: the translation's code, the
// translation (as it came back) in *out.
int Translate(const IAliasLookup* aliases, const std::string& variable, std::string* out) {
  char buffer[kAnalysisTextSize] = "";
  // The buffer starts empty, so without a lookup the caller gets code 2404 and an empty text.
  const int code = aliases != nullptr ? aliases->TranslateOutputVariable(variable.c_str(), buffer) : 2404;
  // Forces an end on a translation that fills the whole buffer, before it is read as a string.
  buffer[sizeof buffer - 1] = '\0';
  *out = buffer;
  return code;
}

// The device name of a part: true with *out, false (out empty) when the
// design has no such part.
bool DeviceName(const IAliasLookup* aliases, const std::string& reference, std::string* out) {
  char buffer[kAnalysisTextSize] = "";
  // The answer is copied into *out before the local buffer goes away, so it does not matter
  // whether it points there.
  const char* found = aliases != nullptr ? aliases->FindDeviceName(reference.c_str(), buffer, sizeof buffer) : nullptr;
  *out = found != nullptr ? found : "";
  return found != nullptr;
}

// The pieces of a list of output variables: split at blanks, empty pieces
// skipped, each at most 99 characters.
std::vector<std::string> VariablePieces(const std::string& list) {
  std::vector<std::string> pieces;
  size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && (list[i] == ' ' || list[i] == '\t')) ++i;
    const size_t start = i;
    while (i < list.size() && list[i] != ' ' && list[i] != '\t') ++i;
    // The scan has already passed the whole piece, so the part beyond 99 characters is lost and
    // does not become a piece of its own. "V(1)  I(R1)" gives "V(1)" and "I(R1)"; trailing blanks
    // give nothing.
    if (i > start) pieces.push_back(list.substr(start, std::min<size_t>(i - start, kAnalysisTextSize - 1)));
  }
  return pieces;
}

// One sweep of ".DC" or ".STEP", formatted directly after the line's start
// and written with its value list. modelFormat places the model parameter,
// sourceFormat names a missing source.
int WriteSweep(CManagedFile* file, std::string line, const CSweepBlock& sweep, const char* modelFormat,
               const char* sourceFormat, const IAliasLookup* aliases, CDiagReporter* reporter, FirstCode* codes) {
  // The numbering differs from the AC record's: here 0, 1 and 2 are LIN, OCT and DEC, while there
  // 2 is OCT and 3 is DEC. Type 3 here is the value list and has no word.
  const char* word = sweep.sweepType == 0 ? "LIN" : sweep.sweepType == 1 ? "OCT" : sweep.sweepType == 2 ? "DEC" : "";
  const std::string* t = sweep.texts;
  // Room for four full texts; no branch below puts in more than three beside the keywords.
  char part[4 * kAnalysisTextSize + 16];
  switch (sweep.variableType) {
    case 1:
      std::snprintf(part, sizeof part, "%s TEMP ", word);
      break;
    case 3:
      // The caller's format must take four texts in this order: sweep word, model type, model
      // name, parameter. With LIN, NPN, Q1 and BF the ".DC" format gives "LIN NPN Q1(BF) ".
      std::snprintf(part, sizeof part, modelFormat, word, t[CSweepBlock::kModelType].c_str(),
                    t[CSweepBlock::kModelName].c_str(), t[CSweepBlock::kParamName].c_str());
      break;
    case 4:
      std::snprintf(part, sizeof part, "%s PARAM %s ", word, t[CSweepBlock::kName].c_str());
      break;
    // Every other variable type names a source by its part reference. When the design lacks it,
    // the error is reported and noted, and the line is still written with an empty name.
    default: {
      std::string device;
      if (!DeviceName(aliases, t[CSweepBlock::kName], &device)) {
        Report(reporter, ANALYSIS_ERR_SOURCE, Format(sourceFormat, t[CSweepBlock::kName]));
        codes->Note(ANALYSIS_ERR_SOURCE);
      }
      std::snprintf(part, sizeof part, "%s %s ", word, device.c_str());
      break;
    }
  }
  line += part;
  // A value list takes the place of start, end and increment and stands on a continuation line of
  // its own: ".DC  V1 LIST " and then "+ " with the values. The second blank after ".DC" is left
  // by the empty sweep word.
  if (sweep.sweepType == 3) {
    line += "LIST ";
    if (int rc = file->Printf("%s\n", line.c_str())) return rc;
    return file->Printf("+ %s\n", sweep.valueList.c_str());
  }
  // The buffer can be used again because its first content is already in the line. A linear sweep
  // of V1 from 0 to 5 by 1 ends as ".DC LIN V1 0 5 1 ". These lines do not pass through Statement,
  // so the limit of 80 is not applied to them.
  std::snprintf(part, sizeof part, "%s %s %s ", t[CSweepBlock::kStart].c_str(), t[CSweepBlock::kEnd].c_str(),
                t[CSweepBlock::kIncrement].c_str());
  line += part;
  return file->Printf("%s\n", line.c_str());
}

}  // namespace

int AppendStatementField(CManagedFile* file, const char* field, std::string* line, int limit, int* length,
                         CDiagReporter* reporter) {
  // Null and empty are the same failure, and neither changes the line or its length.
  if (field == nullptr || *field == '\0') {
    Report(reporter, ANALYSIS_ERR_MISSING_FIELD, std::string());
    return ANALYSIS_ERR_MISSING_FIELD;
  }
  return ContinueStatement(file, field, line, limit, length, reporter);
}

int CAnalysisSet::WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) {
  int first = 0;
  for (CAnalysis* record : m_records) {
    // No code ends the loop, not even a file error. If one record answers 2920 and a later one
    // 2840, the result is 2920.
    const int rc = record->WriteStatements(file, aliases, reporter);
    if (first == 0) first = rc;
  }
  return first;
}

int CAcAnalysis::WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) {
  if (!enabled) return 0;
  FirstCode codes;
  // Any sweep type but 2 and 3 counts as linear.
  const char* word = sweepType == 2 ? "OCT" : sweepType == 3 ? "DEC" : "LIN";
  Statement ac(file, std::string(".ac ") + word, reporter, &codes);
  // The fields are positional, so the order matters: DEC with 10, 1k and 1Meg gives ".ac DEC 10 1k
  // 1Meg". The first failed field drops the statement.
  for (int field : {kPoints, kStart, kEnd})
    if (!ac.Add(texts[field])) break;
  // Only a file error returns here. After a check error the noise statement is still tried, and
  // the code waits in codes.
  if (int rc = ac.Finish()) return rc;
  if (!noiseEnabled) return codes.code;

  // The first field follows ".noise " after a blank of its own. A missing
  // variable or source, or a field too long, ends the statement unwritten.
  Statement noise(file, ".noise ", reporter, &codes);
  // Needed because AddAsIs accepts empty fields. The answer is the record's first code, so an
  // earlier failure of the ".ac" fields wins over the missing field noted here.
  auto missing = [&]() {
    Report(reporter, ANALYSIS_ERR_MISSING_FIELD, std::string());
    codes.Note(ANALYSIS_ERR_MISSING_FIELD);
    return codes.code;
  };
  // A file error is never in codes, so it has to be asked for first.
  auto ended = [&]() { return noise.FileError() != 0 ? noise.FileError() : codes.code; };
  const std::string& output = texts[kNoiseOutput];
  if (output.empty()) return missing();
  std::string translated;
  // A bad variable is reported and noted, but does not end the statement: the text the translation
  // left goes in.
  if (int code = Translate(aliases, output, &translated)) {
    Report(reporter, code, Format("Noise: bad output variable \"%s\"", output));
    codes.Note(code);
  }
  if (!noise.AddAsIs(translated)) return ended();
  const std::string& source = texts[kNoiseSource];
  if (source.empty()) return missing();
  std::string device;
  if (!DeviceName(aliases, source, &device)) {
    Report(reporter, ANALYSIS_ERR_SOURCE, Format("\"%s\" (Noise Analysis)", source));
    codes.Note(ANALYSIS_ERR_SOURCE);
  }
  if (!noise.AddAsIs(device)) return ended();
  // The interval is optional. The test for empty keeps AddAsIs from adding a bare blank.
  if (!texts[kNoiseInterval].empty() && !noise.AddAsIs(texts[kNoiseInterval])) return ended();
  if (int rc = noise.Finish()) return rc;
  return codes.code;
}

int CDcAnalysis::WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) {
  // The primary sweep decides for both: a nested sweep is not written without it, even when it is
  // enabled itself.
  if (!primary.enabled) return 0;
  FirstCode codes;
  if (int rc = WriteSweep(file, ".DC ", primary, "%s %s %s(%s) ", "\"%s\" (DC Sweep)", aliases, reporter, &codes))
    return rc;
  // The nested sweep continues the ".DC" statement, so it must follow the primary directly: ".DC
  // LIN V1 0 5 1 " and then "+ LIN V2 0 3 1 ".
  if (nested.enabled) {
    if (int rc = WriteSweep(file, "+ ", nested, "%s %s %s(%s) ", "\"%s\" (DC Sweep)", aliases, reporter, &codes))
      return rc;
  }
  return codes.code;
}

int CTranAnalysis::WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) {
  if (!enabled) return 0;
  FirstCode codes;
  Statement tran(file, biasDetail ? ".tran/OP" : ".tran", reporter, &codes);
  // Failure of either required time ends the whole record, Fourier part included. This differs
  // from the AC record, whose noise statement is still tried.
  if (!tran.Add(texts[kPrintStep]) || !tran.Add(texts[kFinalTime])) return tran.FileError() ? tran.FileError() : codes.code;
  // The step ceiling is the fourth value, so a "0" must hold the third place when no print delay
  // is given. With 1n, 100n and a ceiling of 0.5n the line is ".tran 1n 100n 0 0.5n"; without the
  // zero the ceiling would be read as the delay.
  if (!texts[kNoPrintDelay].empty())
    tran.Add(texts[kNoPrintDelay]);
  else if (!texts[kStepCeiling].empty())
    tran.Add("0");
  if (!texts[kStepCeiling].empty()) tran.Add(texts[kStepCeiling]);
  if (skipBiasPoint) tran.Add("SKIPBP");
  if (int rc = tran.Finish()) return rc;
  if (!fourierEnabled) return codes.code;

  Statement four(file, ".four", reporter, &codes);
  // An empty center frequency drops the statement. The loop below then ends at its first Add,
  // after translating one variable.
  four.Add(texts[kFourierCenter]);
  if (!texts[kHarmonics].empty()) four.Add(texts[kHarmonics]);
  for (const std::string& variable : VariablePieces(fourierVariables)) {
    std::string translated;
    // The code alone does not stop the list: a translation that failed but left a text is still
    // added, and the next variables follow.
    if (int code = Translate(aliases, variable, &translated)) {
      Report(reporter, code, Format("Fourier: bad output variable \"%s\"", variable));
      codes.Note(code);
    }
    // An empty translation ends the statement as a missing field.
    if (!four.Add(translated)) break;
  }
  if (int rc = four.Finish()) return rc;
  return codes.code;
}

int CMonteCarloAnalysis::WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) {
  if (!enabled) return 0;
  int result = 0;
  char part[2 * kAnalysisTextSize + 32];
  std::string line;
  if (kind == 1) {
    line = ".WCASE ";
  } else {
    // The run count passes through atoi, so an empty text or one without a leading number becomes
    // 0.
    std::snprintf(part, sizeof part, ".MC %d ", std::atoi(texts[kRuns].c_str()));
    line = part;
  }
  line += analysis == 1 ? "AC " : analysis == 2 ? "DC " : analysis == 3 ? "TRAN " : "";
  std::string translated;
  if (int code = Translate(aliases, texts[kOutput], &translated)) {
    Report(reporter, code, Format("MC/Worst Case: bad output variable \"%s\"", texts[kOutput]));
    // Kept for the end, since the statement is written in spite of the bad variable.
    result = code;
  }
  line += translated;
  static const char* const kFunctions[] = {" YMAX", " MAX", " MIN", " RISE_EDGE ", " FALL_EDGE "};
  // Functions count from 1, the table from 0. Only 4 and 5 take a threshold, and their entries end
  // in a blank for it: 4 with 2.5 gives " RISE_EDGE 2.5". Any other number adds nothing.
  if (function >= 1 && function <= 5) line += kFunctions[function - 1];
  if (function == 4 || function == 5) line += texts[kThreshold];
  // One bound is enough for a range, the open side becoming "*": no low bound and a high one of 5
  // give " RANGE(*,5)". With both empty the clause is left out.
  if (!texts[kRangeLow].empty() || !texts[kRangeHigh].empty()) {
    std::snprintf(part, sizeof part, " RANGE(%s,%s)", texts[kRangeLow].empty() ? "*" : texts[kRangeLow].c_str(),
                  texts[kRangeHigh].empty() ? "*" : texts[kRangeHigh].c_str());
    line += part;
  }
  if (int rc = file->Printf("%s\n", line.c_str())) return rc;

  line = "+ ";
  if (kind != 1) {
    if (mcList) line += " LIST";
    static const char* const kOutputs[] = {" OUTPUT ALL", " OUTPUT FIRST %s", " OUTPUT EVERY %s", " OUTPUT RUNS %s"};
    // Outputs 2 to 5 pick entries 0 to 3. Output 3 with the value 5 gives " OUTPUT FIRST 5"; the
    // ALL entry has no place for the value, so it is ignored.
    if (mcOutput >= 2 && mcOutput <= 5) line += Format(kOutputs[mcOutput - 2], texts[kOutputValue]);
    if (mcOutput != 1) {
      if (int rc = file->Printf("%s\n", line.c_str())) return rc;
    }
    // The seed has a continuation line of its own and does not depend on the one above.
    if (!texts[kSeed].empty()) {
      if (int rc = file->Printf("+ SEED=%s\n", texts[kSeed].c_str())) return rc;
    }
    // The Monte Carlo form ends here; what follows builds the second line of the worst case only.
    return result;
  }
  if (wcList) line += " LIST";
  if (wcOutputAll) line += " OUTPUT ALL";
  static const char* const kVary[] = {" VARY DEV", " VARY LOT", " VARY BOTH"};
  if (wcVariation >= 1 && wcVariation <= 3) line += kVary[wcVariation - 1];
  // Direction 1 is HI and every other value LOW, so one of the two words is always written.
  line += wcDirection == 1 ? " HI" : " LOW";
  if (!texts[kDevices].empty()) line += " DEVICES " + texts[kDevices];
  if (int rc = file->Printf("%s\n", line.c_str())) return rc;
  return result;
}

int CSaveBiasAnalysis::WriteStatements(CManagedFile* file, const IAliasLookup*, CDiagReporter*) {
  if (!enabled) return 0;
  int rc = 0;
  // The shared rc makes the long lists below stop by themselves: after the first file error
  // neither put nor flag writes again, and that error is the answer. Empty texts are skipped, so
  // each format needs exactly one %s and no test at the call.
  auto put = [&](const char* format, const std::string& text) {
    if (rc == 0 && !text.empty()) rc = file->Printf(format, text.c_str());
  };
  auto flag = [&](int on) {
    if (rc == 0 && on) rc = file->Printf("+ NOSUBCKT\n");
  };
  // The file name decides whether the group exists. Without this test the flag and the other texts
  // would still write "+" lines with no statement to continue.
  if (!texts[kDcFile].empty()) {
    put(".SAVEBIAS \"%s\" DC\n", texts[kDcFile]);
    flag(dcNoSubckt);
    put("+ TEMP=%s\n", texts[kDcTemp]);
    put("+ STEP=%s\n", texts[kDcStep]);
    put("+ MCRUN=%s\n", texts[kDcMcRun]);
    put("+ DC1=%s\n", texts[kDcSweep1]);
    put("+ DC2=%s\n", texts[kDcSweep2]);
  }
  if (!texts[kOpFile].empty()) {
    put(".SAVEBIAS \"%s\" OP\n", texts[kOpFile]);
    flag(opNoSubckt);
    put("+ TEMP=%s\n", texts[kOpTemp]);
    put("+ STEP=%s\n", texts[kOpStep]);
    put("+ MCRUN=%s\n", texts[kOpMcRun]);
  }
  if (!texts[kTranFile].empty()) {
    put(".SAVEBIAS \"%s\" TRAN\n", texts[kTranFile]);
    flag(tranNoSubckt);
    if (!texts[kTranTime].empty()) put(tranRepeat ? "+ TIME=%s REPEAT\n" : "+ TIME=%s\n", texts[kTranTime]);
    put("+ TEMP=%s\n", texts[kTranTemp]);
    put("+ STEP=%s\n", texts[kTranStep]);
    put("+ MCRUN=%s\n", texts[kTranMcRun]);
  }
  return rc;
}

int CLoadBiasAnalysis::WriteStatements(CManagedFile* file, const IAliasLookup*, CDiagReporter*) {
  if (!enabled) return 0;
  return file->Printf(".LOADBIAS \"%s\"\n", fileName.c_str());
}

// Whatever the enabled state: only what the user set is written.
int COptionsAnalysis::WriteStatements(CManagedFile* file, const IAliasLookup*, CDiagReporter*) {
  for (int i = 0; i < kValueCount; ++i) {
    // The set flag decides, not the value, so an option put to an empty text is written as its
    // name and "=". PutOptionValue turns the flag on when it stores a different value.
    if (!setFlags[i]) continue;
    // Each option gets a statement of its own, with its name cut to 89 characters. A file error
    // leaves the remaining options unwritten.
    if (int rc = file->Printf(".OPTIONS %.89s=%s\n", ValueName(i).c_str(), values[i].c_str())) return rc;
  }
  for (int i = 0; i < kFlagCount; ++i) {
    if (!flags[i]) continue;
    if (int rc = file->Printf(".OPTIONS %.89s\n", FlagName(i).c_str())) return rc;
  }
  return 0;
}

int CStepAnalysis::WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) {
  if (!sweep.enabled) return 0;
  FirstCode codes;
  // This model format has a blank before the parenthesis, where the ".DC" one has none: "LIN NPN
  // Q1 (BF) ".
  if (int rc = WriteSweep(file, ".STEP ", sweep, "%s %s %s (%s) ", " \"%s\" (Parametric Analysis)", aliases, reporter,
                          &codes))
    return rc;
  return codes.code;
}

int CTempAnalysis::WriteStatements(CManagedFile* file, const IAliasLookup*, CDiagReporter*) {
  if (!enabled) return 0;
  return file->Printf(".TEMP %s\n", temperatures.c_str());
}

// Nothing is written when the variable or the source failed.
int CTfAnalysis::WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) {
  if (!enabled) return 0;
  std::string translated;
  const int code = Translate(aliases, outputVariable, &translated);
  if (code != 0) Report(reporter, code, Format("Transfer Function: bad output variable \"%s\"", outputVariable));
  std::string device;
  // Looked up even when the variable has failed, so one run reports both errors. Of the two codes
  // the translation's is the one answered.
  const bool found = DeviceName(aliases, inputSource, &device);
  if (!found) Report(reporter, ANALYSIS_ERR_SOURCE, Format("\"%s\" (Transfer Function)", inputSource));
  if (code != 0) return code;
  if (!found) return ANALYSIS_ERR_SOURCE;
  return file->Printf(".TF %s %s\n", translated.c_str(), device.c_str());
}

int COpAnalysis::WriteStatements(CManagedFile* file, const IAliasLookup*, CDiagReporter*) {
  if (!enabled) return 0;
  return file->Printf(".OP \n");
}

// Its data-collection line belongs to the zovad lines of the netlist.
int CZovadSetup::WriteStatements(CManagedFile*, const IAliasLookup*, CDiagReporter*) { return 0; }

int CSensAnalysis::WriteStatements(CManagedFile* file, const IAliasLookup* aliases, CDiagReporter* reporter) {
  if (!enabled) return 0;
  if (outputVariables.empty()) {
    Report(reporter, ANALYSIS_ERR_MISSING_FIELD, std::string());
    return ANALYSIS_ERR_MISSING_FIELD;
  }
  FirstCode codes;
  Statement sens(file, ".sens", reporter, &codes);
  for (const std::string& variable : VariablePieces(outputVariables)) {
    std::string translated;
    if (int code = Translate(aliases, variable, &translated)) {
      Report(reporter, code, Format("Sensitivity Analysis: bad output variable \"%s\"", variable));
      codes.Note(code);
    }
    // Unlike in the ".four" list, an empty translation does not end the statement; only a too long
    // field or a file error does.
    if (!sens.AddAsIs(translated)) break;
  }
  if (int rc = sens.Finish()) return rc;
  return codes.code;
}

// Whatever the enabled state: includes, libraries, stimulus libraries.
int CLibrarySetup::WriteStatements(CManagedFile* file, const IAliasLookup*, CDiagReporter*) {
  // The table's order is the order in the circuit file. The second %s of each format receives the
  // line end.
  static const struct {
    List list;
    const char* format;
  } kLists[] = {{kIncludes, ".INC \"%s\"%s"}, {kLibraries, ".LIB \"%s\"%s"}, {kStimuli, ".STMLIB \"%s\"%s"}};
  for (const auto& entry : kLists) {
    // Each file gets its own statement, so two libraries in the list give two ".LIB" lines.
    for (const std::string& name : SplitFileList(lists[entry.list]))
      if (int rc = file->Printf(entry.format, name.c_str(), "\n")) return rc;
  }
  return 0;
}

// These last three records add nothing to the circuit file even when enabled; the 0 leaves the
// set's result to the other records.
int CImplSetup::WriteStatements(CManagedFile*, const IAliasLookup*, CDiagReporter*) { return 0; }
int COptParamSetup::WriteStatements(CManagedFile*, const IAliasLookup*, CDiagReporter*) { return 0; }
int CXilinxSetup::WriteStatements(CManagedFile*, const IAliasLookup*, CDiagReporter*) { return 0; }
