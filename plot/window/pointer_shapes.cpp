// The process's pointer shape table: the shapes loaded once, the index in
// use, and the steps this table moved the pointer's show counter.
#include "plot/window/pointer_shapes.h"

#include "common/msgbox.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

namespace {

// The string of the warning a second table shows, followed by kWhere.
constexpr UINT kIllegalDuplicateText = 52;
constexpr char kWhere[] = "in cursor";
constexpr int kFirstProgramShape = kPointerCrosshair;

// Shared by every table: the shapes live as long as the program.
HCURSOR g_shapes[kPointerShapeCount] = {};
int g_instances = 0;
CursorShapeTable* g_liveTable = nullptr;

bool MousePresent() { return GetSystemMetrics(SM_MOUSEPRESENT) != 0; }

}  // namespace

const char* const kPointerShapeNames[kPointerShapeCount] = {
    nullptr,          nullptr,        nullptr,      "croshair",       "pencil",         "arrownorth",
    "arrownortheast", "arrownorthwest", "arroweast", "arrowsouth",     "arrowsouthwest", "arrowsoutheast",
    "arrowwest",      "move4",        "move4v",     "move4h",         "move4d",         "sizeh",
    "sizev",          "sizenesw",     "sizenwse",   "sizeall",        "connwarn"};

CursorShapeTable::CursorShapeTable() {
  if (++g_instances > 1) MsgBoxWarningId(kIllegalDuplicateText, kWhere);
  if (!g_liveTable) g_liveTable = this;
  g_shapes[kPointerArrow] = LoadSystemCursor(IDC_ARROW);
  g_shapes[kPointerWait] = LoadSystemCursor(IDC_WAIT);
  g_shapes[kPointerIBeam] = LoadSystemCursor(IDC_IBEAM);
  for (int k = kFirstProgramShape; k < kPointerShapeCount; ++k) g_shapes[k] = LoadCursor(nullptr, kPointerShapeNames[k]);
  current_ = kPointerArrow;
  currentHandle_ = g_shapes[kPointerArrow];
  SetCursor(currentHandle_);
  showCount_ = MousePresent() ? 0 : -1;
}

CursorShapeTable::~CursorShapeTable() {
  // The system shapes are the system's own and are not given back.
  for (int k = kFirstProgramShape; k < kPointerShapeCount; ++k)
    if (g_shapes[k]) DestroyCursor(g_shapes[k]);
  if (MousePresent())
    while (showCount_ < 0) {
      ShowCursor(TRUE);
      ++showCount_;
    }
  --g_instances;
  if (g_liveTable == this) g_liveTable = nullptr;
}

int CursorShapeTable::Set(int index) {
  const int previous = current_;
  if (index >= 0 && index < kPointerShapeCount) {
    current_ = index;
    currentHandle_ = g_shapes[index];
    SetCursor(currentHandle_);
  }
  return previous;
}

void CursorShapeTable::Restore() { SetCursor(currentHandle_); }

int CursorShapeTable::Hide() {
  --showCount_;
  return ShowCursor(FALSE);
}

int CursorShapeTable::Show() {
  ++showCount_;
  return ShowCursor(TRUE);
}

HCURSOR CursorShapeTable::Shape(int index) {
  return index >= 0 && index < kPointerShapeCount ? g_shapes[index] : nullptr;
}

int CursorShapeTable::InstanceCount() { return g_instances; }

CursorShapeTable* CursorShapeTable::Instance() { return g_liveTable; }

int SetPointerShape(int index) {
  CursorShapeTable* table = CursorShapeTable::Instance();
  return table ? table->Set(index) : 0;
}

void PutPointerShapeBack(int previous) {
  if (CursorShapeTable* table = CursorShapeTable::Instance(); table && !table->IsPointerShown()) table->Show();
  SetPointerShape(previous);
}
