/*
 * Keeps a part's parameters in memory, shows and edits them through the Parameters pane, and
 * passes spec and trace requests on to the part's spec object. A table comes in through setParams,
 * which also fills the program-wide work copy. From then on the two are separate: an edit made by
 * editParam changes the part's own record, not the copy. An accepted edit marks the part and the
 * library changed before the open plots are recomputed. While a part has no spec object, requests
 * that need one do nothing or return -1.
 */
#include "parts/model/device.h"

#include <cctype>
#include <cstring>
#include <new>
#include <vector>

#include "parts/model/model_text.h"
#include "parts/model/small_utils.h"
#include "common/msgbox.h"
#include "parts/model/model_texts.h"
#include "parts/model/spec.h"
#include "parts/model/trace_frame.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"

void paramWorkCopy::reset() {
  memFree(params);
  params = nullptr;
  paramCount = 0;
}

bool paramWorkCopy::refresh(const modelParam* from, int count) {
  // A buffer of the right size is used again: with 13 entries held, a call for 13 goes straight to
  // the copying, while one for 20 frees the old buffer and allocates anew. A count of zero or less
  // leaves the copy empty and still counts as success; from is not read then.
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

void (*deviceLibraryChangedHook)() = nullptr;

namespace {
paramEditDialog* g_paramDialog = nullptr;
}  // namespace

paramEditDialog::~paramEditDialog() = default;

void useParamEditDialog(paramEditDialog* dialog) { g_paramDialog = dialog; }

paramWorkCopy& workCopy() {
  // Built on the first call and shared by all callers, so a refresh for one part overwrites what
  // the previous part left here.
  static paramWorkCopy copy;
  return copy;
}

namespace {

std::string upperCopy(const char* text) {
  std::string s(text ? text : "");
  // toupper is undefined for negative values, which a plain char above 127 may be, hence the cast
  // to unsigned char first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

device::device(const char* partName) : name(upperCopy(partName)) {}

device::~device() {
  delete specs;
  // The table was obtained with memAlloc, so it goes back through memFree and not through delete.
  memFree(params);
}

void device::setName(const char* text) {
  if (text) name = upperCopy(text);
}

void device::setKind(int newKind, int newPolarity, int code) {
  kind = newKind;
  polarity = newPolarity;
  // A nonzero code is taken as given; zero derives it from kind and polarity. A bipolar part with
  // polarity 1 gets 2, with polarity -1 it gets 3.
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
  // The mirroring reaches just the spec object attached at this moment, so a P part needs its
  // specs in place before this call.
  if (newPolarity < 0 && specs) specs->mirrorForPolarity(newPolarity);
}

int device::findParam(const char* paramName) const {
  if (!paramName) return -1;
  // The comparison is case-sensitive, so callers pass names spelled as in the table; entries
  // without a name are skipped.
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
  // The old table is released first, so a failed allocation leaves the part without parameters
  // instead of with its former ones. For the same reason table must not point into this part's own
  // params.
  memFree(params);
  params = nullptr;
  paramCount = 0;
  if (count <= 0) return true;
  params = static_cast<modelParam*>(memAlloc(sizeof(modelParam) * static_cast<size_t>(count)));
  if (!params) return false;
  // The name pointers are copied, not the text behind them, so that text has to outlive the part.
  std::memcpy(params, table, sizeof(modelParam) * static_cast<size_t>(count));
  paramCount = count;
  // False can also mean that the work copy found no memory; the part itself then still holds its
  // full table.
  return workCopy().refresh(params, paramCount);
}

void device::fillParamList(HWND listBox, const int* marked, int markedCount) {
  paramList = listBox;
  // Lines are appended to whatever the box already shows; refreshParamList empties it before
  // coming here.
  for (int i = 0; i < paramCount; ++i) {
    std::string line = paramLine(i, marked, markedCount);
    SendMessage(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  SendMessage(listBox, LB_SETCURSEL, 0, 0);
}

void device::refreshParamList(HWND listBox, const int* marked, int markedCount) {
  if (!listBox) listBox = paramList;
  if (!listBox) {
    MsgBoxWarningOwnedId(kTextNullListBox, nullptr);
    return;
  }
  SendMessage(listBox, LB_RESETCONTENT, 0, 0);
  fillParamList(listBox, marked, markedCount);
}

int device::editParam(const char* paramName) {
  int i = findParam(paramName);
  if (i < 0) {
    MsgBoxWarningOwnedId(kTextNoParamEdit, nullptr);
    return -1;
  }
  if (!g_paramDialog) {
    MsgBoxWarningOwnedId(kTextNoParamDialog, nullptr);
    // The same answer as Cancel, so a caller sees an edit that changed nothing.
    return 2;
  }
  bool changed = false;
  // The dialog gets the part's own record by reference, so an accepted value is already in place
  // when the hook and the traces below use it.
  const int answer = g_paramDialog->run(params[i], changed);
  if (answer == 1 && changed) {
    modified = 1;
    markLibraryChanged();
    if (auto& hook = specDataChangedHook()) hook();
    updateTraces();
  }
  return answer;
}

void device::updateParam(const char* paramName, HWND listBox, const int* marked, int markedCount) {
  // The list box answers -1 (LB_ERR) when no line is selected.
  LRESULT selected = SendMessage(listBox, LB_GETCURSEL, 0, 0);
  if (selected < 0) {
    MsgBoxWarningOwnedId(kTextNoParamSelection, nullptr);
    return;
  }
  int i = findParam(paramName);
  if (i < 0) {
    MsgBoxWarningOwnedId(kTextNoParamUpdate, nullptr);
    return;
  }
  // A list box cannot change a line's text in place, so the line is deleted and inserted at the
  // same position, then selected again because the deletion drops the selection. The line replaced
  // is the selected one, whichever parameter is named, so the two must belong together.
  SendMessage(listBox, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
  std::string line = paramLine(i, marked, markedCount);
  SendMessage(listBox, LB_INSERTSTRING, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(line.c_str()));
  SendMessage(listBox, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void device::fillSpecList(HWND listBox) {
  if (specs) specs->fillSpecTitles(listBox);
}

void device::markLibraryChanged() {
  if (deviceLibraryChangedHook) deviceLibraryChangedHook();
}

int device::getTraceData(const char* title) { return specs ? specs->getTraceData(title) : -1; }

void device::updateTraces() {
  if (!specs) return;
  tracePlotWindows& windows = tracePlotWindowsInUse();
  int count = windows.windowCount();
  if (count > 16) count = 16;
  // Captions first: bringing a window up reorders the list.
  std::vector<std::string> captions;
  for (int i = 0; i < count; ++i) captions.push_back(windows.caption(i));
  for (const std::string& caption : captions) {
    // The window is looked up by caption each time, because earlier activations may have moved it
    // to another index. Once it is found and activated the search ends, as the positions have
    // changed again.
    for (int i = 0; i < windows.windowCount(); ++i) {
      if (windows.caption(i) != caption) continue;
      windows.activate(i);
      const std::string title = traceTitleOfCaption(caption);
      specs->selectSpecData(title.c_str());
      specs->getTraceData(title.c_str());
      break;
    }
  }
  if (count > 0) windows.rescaleAndRepaint();
}

void device::showSpecData(const char* title) {
  if (specs) specs->selectSpecData(title);
}

void device::setTraceXAxis(const char* title, int xLog, double xMin, double xMax) {
  if (specs) specs->updateXAxis(title, xLog, xMin, xMax);
}

void device::setTraceYAxis(const char* title, int yMode, int yLog, double yMin, double yMax) {
  if (specs) specs->updateYAxis(title, yMode, yLog, yMin, yMax);
}
