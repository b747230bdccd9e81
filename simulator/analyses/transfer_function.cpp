// Small-signal transfer function.
//
// Every quantity is a forward and back substitution on the factored DC
// matrix with the right-hand side set to a unit excitation. The right-hand
// side of external row r is header r's value; the solution of unknown k is
// read back through the pivot permutation. The factors themselves are left
// untouched, so the later small-signal analyses still find them.
#include "simulator/analyses/transfer_function.h"

#include <cmath>

#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/lu.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/circuit/symbol_tables.h"

namespace {

// A resistance from a branch current driven by a unit source; a source that
// drives (next to) no current stands for an open circuit.
constexpr double kOpenCircuitOhms = 1e20;
constexpr double kLeastCurrent = 1e-20;

bool IsUnknown(int k) { return k >= 2 && k <= gMat.size; }

void ClearRhs() {
  for (int k = 0; k <= gMat.size; ++k) gMat.headers[k].value = 0.0;
}

void Excite(int row, double value) {
  if (IsUnknown(row)) gMat.headers[row].value += value;
}

// The solved value of unknown k; ground (and anything outside the matrix)
// is 0.
double Solved(int k) {
  if (!IsUnknown(k)) return 0.0;
  return gMat.headers[gMat.rowOfPos[gMat.posOfCol[k]]].value;
}

bool OnList(int letter, const DeviceRec* device) {
  for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link)
    if (d == device) return true;
  return false;
}

DeviceRec* DeviceOf(const STEntry* ref) { return ref != nullptr ? static_cast<DeviceRec*>(ref->value) : nullptr; }

double ResistanceFromBranch(double current) {
  return std::fabs(current) >= kLeastCurrent ? -1.0 / current : kOpenCircuitOhms;
}

}  // namespace

void TransferFunction() {
  if (!gOut.tfRequested || gSequencing.suppressOutput) return;
  const OutputItem* out = gOut.tf;
  DeviceRec* input = DeviceOf(gOut.tfSource);
  if (out == nullptr || input == nullptr || gMat.headers == nullptr) return;
  const double start = ElapsedSeconds(0);

  const bool inputIsV = OnList('V', input);
  const auto* inputSource = reinterpret_cast<const SourceRec*>(input);
  const int inBranch = inputIsV ? DeviceBranch(input, kBranchSingle) : 0;
  const int inPlus = inputSource->nodes[0];
  const int inMinus = inputSource->nodes[1];

  const bool currentOut = out->kind == kItemDeviceCurrent;
  DeviceRec* outSource = currentOut ? DeviceOf(out->device) : nullptr;
  const int outBranch = outSource != nullptr ? DeviceBranch(outSource, kBranchSingle) : 0;
  const int outNode = out->first;
  const int refNode = out->second >= 1 ? out->second : 1;  // below 1: ground

  // Gain and input resistance: a unit input.
  ClearRhs();
  if (inputIsV) {
    Excite(inBranch, 1.0);
  } else {
    Excite(inPlus, -1.0);
    Excite(inMinus, 1.0);
  }
  SolveReal();
  const double gain = currentOut ? Solved(outBranch) : Solved(outNode) - Solved(refNode);
  const double inputOhms = inputIsV ? ResistanceFromBranch(Solved(inBranch)) : Solved(inMinus) - Solved(inPlus);

  // Output resistance: a unit source at the output.
  double outputOhms = 0.0;
  if (currentOut && outSource == input) {
    outputOhms = inputOhms;
  } else if (currentOut) {
    ClearRhs();
    Excite(outBranch, 1.0);
    SolveReal();
    outputOhms = ResistanceFromBranch(Solved(outBranch));
  } else {
    ClearRhs();
    Excite(outNode, -1.0);
    Excite(refNode, 1.0);
    SolveReal();
    outputOhms = Solved(refNode) - Solved(outNode);
  }

  const char* outText = out->name != nullptr ? out->name : "";
  const char* inName = input->name != nullptr ? input->name : "";
  ToOutFile("\n\n\n\n\n ****     SMALL-SIGNAL CHARACTERISTICS\n");
  ToOutFile("\n\n      %s/%s = %10s\n", outText, inName, NumToText(gain, 0, 3));
  ToOutFile("\n      INPUT RESISTANCE AT %s = %10s\n", inName, NumToText(inputOhms, 0, 3));
  ToOutFile("\n      OUTPUT RESISTANCE AT %s = %10s\n", outText, NumToText(outputOhms, 0, 3));

  const double seconds = ElapsedSeconds(start);
  if (gMat.nominalRun)
    gBiasPointTotals.seconds += seconds;
  else
    gBiasPointTotals.repeatSeconds += seconds;
}
