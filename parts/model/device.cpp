#include "parts/model/device.h"

#include <cctype>
#include <cstring>
#include <new>

#include "parts/model/model_text.h"
#include "parts/model/small_utils.h"
#include "parts/model/spec.h"

void paramWorkCopy::reset() {
  memFree(params);
  params = nullptr;
  paramCount = 0;
}

bool paramWorkCopy::refresh(const modelParam* from, int count) {
  if (count != paramCount || !params) {
    reset();
    if (count <= 0) return true;
    params = static_cast<modelParam*>(memAlloc(sizeof(modelParam) * static_cast<size_t>(count)));
    if (!params) return false;
    paramCount = count;
  }
  for (int i = 0; i < count; ++i) params[i] = from[i];
  return true;
}

paramWorkCopy& workCopy() {
  static paramWorkCopy copy;
  return copy;
}

namespace {

std::string upperCopy(const char* text) {
  std::string s(text ? text : "");
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

device::device(const char* partName) : name(upperCopy(partName)) {}

device::~device() {
  delete specs;
  memFree(params);
}

void device::setName(const char* text) {
  if (text) name = upperCopy(text);
}

void device::setKind(int newKind, int newPolarity, int code) {
  kind = newKind;
  polarity = newPolarity;
  if (code != 0) {
    deviceCode = code;
  } else {
    bool p = newPolarity <= 0;
    switch (newKind) {
      case kKindDiode: deviceCode = 1; break;
      case kKindBipolar: deviceCode = p ? 3 : 2; break;
      case kKindJfet: deviceCode = p ? 5 : 4; break;
      case kKindMosfet: deviceCode = p ? 7 : 6; break;
      case kKindCore: deviceCode = 8; break;
      case kKindIgbt: deviceCode = 9; break;
      case kKindRegulator: deviceCode = 13; break;
      case kKindReference: deviceCode = 14; break;
      default: break;  // the macromodel constructors set theirs
    }
  }
  if (newPolarity < 0 && specs) specs->mirrorForPolarity(newPolarity);
}

int device::findParam(const char* paramName) const {
  if (!paramName) return -1;
  for (int i = 0; i < paramCount; ++i)
    if (params[i].name && std::strcmp(params[i].name, paramName) == 0) return i;
  return -1;
}

std::string device::paramLine(int i, const int* marked, int markedCount) const {
  static const int kNoMarks[] = {0};
  if (!marked) {
    marked = kNoMarks;
    markedCount = 1;
  }
  const modelParam& p = params[i];
  bool star = false;
  for (int k = 0; k < markedCount && !star; ++k) star = p.specIndex == marked[k];
  std::string line = p.name;
  if (star) line += "*";
  line += "\t";
  line += formatModelNumber(p.value);
  if (p.fixed) line += "\tFixed";
  return line;
}

const char* device::typeText() const {
  bool p = polarity < 0;
  switch (kind) {
    case kKindDiode: return "D";
    case kKindBipolar: return p ? "PNP" : "NPN";
    case kKindJfet: return p ? "PJF" : "NJF";
    case kKindMosfet: return p ? "PMOS" : "NMOS";
    case kKindCore: return "CORE";
    case kKindIgbt: return p ? "PIGBT" : "NIGBT";
    default: return "";
  }
}

bool device::setParams(const modelParam* table, int count) {
  memFree(params);
  params = nullptr;
  paramCount = 0;
  if (count <= 0) return true;
  params = static_cast<modelParam*>(memAlloc(sizeof(modelParam) * static_cast<size_t>(count)));
  if (!params) return false;
  std::memcpy(params, table, sizeof(modelParam) * static_cast<size_t>(count));
  paramCount = count;
  return workCopy().refresh(params, paramCount);
}
