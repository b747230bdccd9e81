// The link between the optimizer parameter part and the ".opt" file beside
// the top-level design: reading the part refreshes its rows from the file,
// writing it rewrites the file when the design is marked for it.
#include <string>

#include "common/msgbox.h"
#include "common/pathname.h"
#include "schematic/analysis/opt_params.h"
#include "schematic/design/schematic.h"
#include "schematic/sheets/part_instance.h"

namespace {

constexpr int kErrMultiple = 2905;  // "Multiple optparam symbols ignored"
constexpr int kErrNotTop = 2906;    // "optparam symbol ignored. It must be in top schematic."

// Set once a part has been handled in the current read or save pass.
bool g_optParamPartSeen = false;

std::string ParamFileOf(const CSchematic& design) {
  const char* path = design.GetPathName();
  return COptParamList::FilePath(path ? path : "");
}

bool HasPath(const CSchematic& design) {
  const char* path = design.GetPathName();
  return path && *path;
}

}  // namespace

void CSchematic::ResetOptParamPass() { g_optParamPartSeen = false; }

int CSchematic::LoadOptParams(CPartInstance* part) {
  if (g_optParamPartSeen) return kErrMultiple;
  if (!IsTopLevel()) return kErrNotTop;
  g_optParamPartSeen = true;
  COptParamList list;
  if (!HasPath(*this) || COptParamList::Read(ParamFileOf(*this).c_str(), &list) != 0) {
    SetFlags(GetFlags() | DESIGN_FILE_WRITE_PARAMS);
    return 0;
  }
  if (part) part->WriteOptParams(list);
  return 0;
}

int CSchematic::SaveOptParams(CPartInstance* part) {
  if (g_optParamPartSeen) {
    MsgBoxWarningId(kErrMultiple, nullptr);
    return 0;
  }
  if (!IsTopLevel()) {
    MsgBoxWarningId(kErrNotTop, nullptr);
    return 0;
  }
  g_optParamPartSeen = true;
  if (HasPath(*this) && (GetFlags() & DESIGN_FILE_WRITE_PARAMS) && part) {
    COptParamList list;
    part->ReadOptParams(&list);
    // The mark stays until the file was written.
    if (COptParamList::Write(ParamFileOf(*this).c_str(), list) == 0)
      SetFlags(GetFlags() & ~DESIGN_FILE_WRITE_PARAMS);
  }
  return 0;
}

int CSchematic::CollectOptParams(CPartInstance* part, COptParamList* list) {
  if (!list) return 0;
  list->DeleteAll();
  if (part) part->ReadOptParams(list);
  CSchematic* top = Top();
  if (HasPath(*top) && (top->GetFlags() & DESIGN_FILE_WRITE_PARAMS) &&
      COptParamList::Write(ParamFileOf(*top).c_str(), *list) == 0)
    top->SetFlags(top->GetFlags() & ~DESIGN_FILE_WRITE_PARAMS);
  return 0;
}
