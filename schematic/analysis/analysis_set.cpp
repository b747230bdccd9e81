// The analysis set: its records in index order and the typed accessors.
#include "schematic/analysis/analysis_set.h"

#include <cassert>
#include <cstdio>
#include <cstring>

namespace {

// Copies text into buffer (size bytes), cut to fit; answers buffer.
char* CopyOut(const std::string& text, char* buffer, int size) {
  // With a null buffer or a size of zero or less nothing is written, so a caller may pass null for
  // a text it does not want. Otherwise the result is terminated: a size of 10 keeps at most 9
  // characters.
  if (buffer == nullptr || size <= 0) return buffer;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
  return buffer;
}

// A text for a record field, cut to the field's 99 characters.
std::string FieldText(const char* text) {
  std::string value = text != nullptr ? text : "";
  if (value.size() > kAnalysisTextSize - 1) value.resize(kAnalysisTextSize - 1);
  return value;
}

// The valued option whose name has the string-table id, or -1.
int OptionIndex(int nameId) {
  // Both ids are halved before the subtraction, so an even id and the odd one after it share an
  // index. If the first id were 100, then 104 and 105 would both give 2, and 99 would give -1 and
  // be refused.
  const int index = nameId / 2 - COptionsAnalysis::kFirstValueNameId / 2;
  return index >= 0 && index < COptionsAnalysis::kValueCount ? index : -1;
}

}  // namespace

// The order must match enum Index, since Record picks by position and WriteStatements walks the
// array. The pointers lead to this object's own members; a copied array would still point into the
// source set.
CAnalysisSet::CAnalysisSet()
    : m_records{&ac,   &dc, &tran,  &monteCarlo, &saveBias, &loadBias, &options, &step,  &temp,
                &tf,   &op, &zovad, &sens,       &library,  &impl,     &optParam, &xilinx} {}

CAnalysis* CAnalysisSet::Record(int index) const {
  assert(index >= 0 && index < kRecordCount);
  return m_records[index];
}

int CAnalysisSet::Edit(int index, HWND owner) {
  const int result = Record(index)->Edit(owner);
  if (result != 0) m_changed = 1;
  return result;
}

int CAnalysisSet::EditDigital(int index, HWND owner) {
  // The implementation record goes along whatever the index is.
  const int result = Record(index)->EditDigital(owner, &impl);
  if (result != 0) m_changed = 1;
  return result;
}

// Leaves the changed flag alone, unlike Edit and SetZovadOptions.
void CAnalysisSet::SetEnabled(int index, int value) { Record(index)->SetEnabled(value); }

int CAnalysisSet::IsEnabled(int index) const { return Record(index)->IsEnabled(); }

void CAnalysisSet::SetZovadOptions(int textFormat, int collection, int allData, int autoRun, int startupShow,
                                   int autoUpdate) {
  zovad.textFormat = textFormat;
  zovad.collection = collection;
  zovad.allData = allData;
  zovad.autoRun = autoRun;
  zovad.startupShow = startupShow;
  zovad.autoUpdate = autoUpdate;
  zovad.defined = 1;
  m_changed = 1;
}

char* CAnalysisSet::GetTranFinalTime(char* buffer, int size) const {
  return CopyOut(tran.texts[CTranAnalysis::kFinalTime], buffer, size);
}

void CAnalysisSet::SetTranTimes(const char* finalTime, const char* printStep) {
  tran.texts[CTranAnalysis::kFinalTime] = FieldText(finalTime);
  // Null and empty both count as not given: "1us" with "" stores "1us" in both fields.
  tran.texts[CTranAnalysis::kPrintStep] = FieldText(printStep != nullptr && *printStep ? printStep : finalTime);
  tran.defined = 1;
}

char* CAnalysisSet::GetOptionValue(int nameId, char* buffer, int size) const {
  const int index = OptionIndex(nameId);
  // An unknown id gives an empty text, just as a known option without a value does.
  return CopyOut(index >= 0 ? options.values[index] : std::string(), buffer, size);
}

int CAnalysisSet::PutOptionValue(int nameId, const char* value) {
  const int index = OptionIndex(nameId);
  if (index < 0) return 0;
  const std::string text = FieldText(value);
  // The comparison uses the cut text, so a difference beyond the 99th character counts as none. An
  // equal value returns before the set flag is touched, so putting back the held value does not
  // make the option appear in the circuit file.
  if (options.values[index] == text) return 0;
  options.values[index] = text;
  options.setFlags[index] = 1;
  options.defined = 1;
  return 1;
}

int CAnalysisSet::AddLibraryFile(const char* name, int kind) {
  const CLibrarySetup::List list = kind == 1   ? CLibrarySetup::kStimuli
                                   : kind == 2 ? CLibrarySetup::kIncludes
                                               : CLibrarySetup::kLibraries;
  return library.AddFile(name, list);
}

char* CAnalysisSet::GetImplSampleWindow(char* buffer, int size, int* enabled) const {
  if (enabled != nullptr) *enabled = impl.IsEnabled();
  // The buffer is filled even when capture is off; then only the null answer tells.
  CopyOut(impl.texts[CImplSetup::kSampleWindow], buffer, size);
  return impl.capture ? buffer : nullptr;
}

void CAnalysisSet::SetImplCapture(const char* sampleWindow, int capture) {
  impl.texts[CImplSetup::kSampleWindow] = FieldText(sampleWindow);
  impl.capture = capture;
  impl.defined = 1;
}

void CAnalysisSet::GetImplSupplyNodes(char* power, int powerSize, char* ground, int groundSize) const {
  CopyOut(impl.texts[CImplSetup::kPowerNode], power, powerSize);
  CopyOut(impl.texts[CImplSetup::kGroundNode], ground, groundSize);
}

void CAnalysisSet::GetImplLevels(char* level, char* timing) const {
  // Twelve characters hold the longest 32-bit value, "-2147483648", and its terminator.
  if (level != nullptr) std::snprintf(level, 12, "%d", impl.adLevel);
  if (timing != nullptr) std::snprintf(timing, 12, "%d", impl.timingMode);
}

void CAnalysisSet::ToggleOptParam() {
  optParam.on = ~optParam.on;
  optParam.defined = 1;
}

const char* CAnalysisSet::GetXilinxXnfFile() const {
  // The pointer belongs to the stored string and is good only until the set-up is next changed.
  return xilinx.data.kind == 3 ? xilinx.data.xnfFile.c_str() : nullptr;
}

void CAnalysisSet::SetXilinxSetup(const CXilinxSetupData& data) {
  xilinx.data = data;
  if (xilinx.data.xnfFile.size() > kXnfFileNameSize - 1) xilinx.data.xnfFile.resize(kXnfFileNameSize - 1);
}
