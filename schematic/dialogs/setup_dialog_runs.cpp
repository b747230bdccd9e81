// How the analysis records and the design reach the simulation set-up
// dialogs.
#include <cstdint>
#include <cstring>

#include "common/settings.h"
#include "platform/controls/controls.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/part_dialogs.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/sheets/part_instance.h"

namespace {

// The dialog on a copy of the record's values, which go back on OK.
template <class Dialog, class Record>
int RunOn(CAnalysis* record, HWND owner) {
  // The cast gives null for a null record as well as for one of another type; both end as IDCANCEL
  // with no dialog opened.
  auto* values = dynamic_cast<Record*>(record);
  if (values == nullptr) return IDCANCEL;
  Dialog dialog(*values);
  if (dialog.Run(owner) != IDOK) return IDCANCEL;
  *values = dialog.GetValues();
  return IDOK;
}

// The first record is required and the second optional: the dialog is given a null impl when
// second is absent or of another type, and only an existing one is written back.
int RunDigitalSetup(CAnalysis* record, CAnalysis* second, HWND owner) {
  auto* options = dynamic_cast<COptionsAnalysis*>(record);
  auto* impl = dynamic_cast<CImplSetup*>(second);
  if (options == nullptr) return IDCANCEL;
  CDigitalSetupDlg dialog(*options, impl);
  if (dialog.Run(owner) != IDOK) return IDCANCEL;
  *options = dialog.GetValues();
  if (impl != nullptr) *impl = dialog.GetImpl();
  return IDOK;
}

// The dialog takes the three lists as separate texts, and CopyOut puts them back into the record
// only after OK.
int RunLibraryFiles(CAnalysis* record, HWND owner) {
  auto* files = dynamic_cast<CLibrarySetup*>(record);
  if (files == nullptr) return IDCANCEL;
  CLibIncludeDlg dialog(files->lists[CLibrarySetup::kIncludes].c_str(), files->lists[CLibrarySetup::kLibraries].c_str(),
                        files->lists[CLibrarySetup::kStimuli].c_str());
  if (dialog.Run(owner) != IDOK) return IDCANCEL;
  dialog.CopyOut(files);
  return IDOK;
}

int RunFpgaSettings(CAnalysis* record, HWND owner) {
  auto* fpga = dynamic_cast<CXilinxSetup*>(record);
  if (fpga == nullptr) return IDCANCEL;
  std::vector<std::string> families;
  ProgramFpgaSettings().GetFamilyNames(&families);
  // The record does not know the design it belongs to: no name is shown.
  CFpgaSettingsDlg dialog(fpga->data, families, "");
  if (dialog.Run(owner) != IDOK) return IDCANCEL;
  // Only the data member is replaced; the family names come from the program's settings and merely
  // feed the dialog.
  fpga->data = dialog.GetData();
  return IDOK;
}

// The design's flag and the setting of each box, in the boxes' order.
struct RestrictedRow {
  std::uint32_t flag;
  CBoolSetting* setting;
};
// Row i must describe the same box as index i of CRestrictedOps::flags, since
// RunRestrictedOperations pairs them by position. A row out of place would make a box change
// another box's flag and setting.
const RestrictedRow kRestrictedRows[CRestrictedOps::kCount] = {
    {SETUP_CONNECT_VIA_LABEL, &g_connectLabels},
    {SETUP_CONNECT_VIA_LOCAL_LABELS, &g_localLabels},
    {SETUP_UNCONNECTED_PINS, &g_unconnectedPinWarnings},
    {SETUP_AUTOGEN_STIM_EXT_IF_PORTS, &g_autoGenStimExtIfPorts},
    {SETUP_NO_STIM_EXT_IF_PORT_WARNINGS, &g_noStimExtIfPortsWarnings},
};

// Parameters are compared by position, so the same ones in another order count as different. A
// field left out of this comparison would have its edits dropped, because RunOptParamDialog writes
// nothing when the lists match.
bool SameParams(const COptParamList& list, const std::vector<COptParam>& params) {
  if (list.Count() != static_cast<int>(params.size())) return false;
  for (int i = 0; i < list.Count(); ++i) {
    const COptParam& a = *list.At(i);
    const COptParam& b = params[static_cast<size_t>(i)];
    if (a.name != b.name || a.enabled != b.enabled || a.initialValue != b.initialValue ||
        a.currentValue != b.currentValue || a.lowerLimit != b.lowerLimit || a.upperLimit != b.upperLimit ||
        a.tolerance != b.tolerance)
      return false;
  }
  return true;
}

}  // namespace

int RunOptParamDialog(CPartInstance* part, CSchematic*, CSchPage*, int* changed) {
  // Set before the first return, so the caller finds a defined value on each way out.
  if (changed != nullptr) *changed = 0;
  if (part == nullptr) return IDCANCEL;
  COptParamList list;
  part->ReadOptParams(&list);
  COptParamDlg dialog(list, nullptr);
  if (dialog.Run(nullptr) != IDOK) return IDCANCEL;
  // OK without an edit still returns IDOK, but the part is not written and *changed stays 0.
  if (SameParams(list, dialog.GetParams())) return IDOK;
  COptParamList edited;
  dialog.CopyOut(&edited);
  part->WriteOptParams(edited);
  if (changed != nullptr) *changed = 1;
  return IDOK;
}

// The template name picks both the dialog and the record type it expects, by exact, case-sensitive
// match. A known name with the wrong kind of record gives IDCANCEL, whereas a null or unknown name
// gives kNotASetupTemplate.
int RunSimulationSetupDialog(const char* templateName, CAnalysis* record, CAnalysis* second, HWND owner) {
  if (templateName == nullptr) return kNotASetupTemplate;
  const std::string name = templateName;
  if (name == "DLGOPT") return RunOn<COptionsDlg, COptionsAnalysis>(record, owner);
  if (name == "DLGDOPTS") return RunDigitalSetup(record, second, owner);
  if (name == "DLGPROBE") return RunOn<CZovadSetupDlg, CZovadSetup>(record, owner);
  if (name == "DLGINCL") return RunLibraryFiles(record, owner);
  if (name == "DLGLEVER") return RunOn<CKavroSetupDlg, CImplSetup>(record, owner);
  if (name == "DLGFPGASETTINGS") return RunFpgaSettings(record, owner);
  return kNotASetupTemplate;
}

// Returns 0 when nothing was applied, 1 after OK with the label flags as before, and 2 when a
// label flag changed.
int RunRestrictedOperations(CSchematic* design, HWND owner) {
  if (design == nullptr) return 0;
  CRestrictedOps before;
  // The masked bit is reduced to 0 or 1, the form in which the flags are later compared with the
  // dialog's and with the settings.
  for (int i = 0; i < CRestrictedOps::kCount; ++i) before.flags[i] = (design->setupFlags & kRestrictedRows[i].flag) ? 1 : 0;
  CRestrictedOpsDlg dialog(before);
  if (dialog.Run(owner) != IDOK) return 0;
  const CRestrictedOps& after = dialog.GetOps();
  for (int i = 0; i < CRestrictedOps::kCount; ++i) {
    const RestrictedRow& row = kRestrictedRows[i];
    // Only this row's bit is touched: with flags 1011 and row flag 0010 in binary, clearing the
    // box gives 1001.
    design->setupFlags = after.flags[i] ? (design->setupFlags | row.flag) : (design->setupFlags & ~row.flag);
    // Later designs start with the same choices.
    if (row.setting->m_value != after.flags[i]) {
      row.setting->m_value = after.flags[i];
      row.setting->m_changed = 1;
    }
  }
  // This works because before still holds the flags as they were when the dialog opened;
  // design->setupFlags has been overwritten by now.
  const bool labelsChanged = before.flags[CRestrictedOps::kConnectLabels] != after.flags[CRestrictedOps::kConnectLabels] ||
                             before.flags[CRestrictedOps::kLocalLabels] != after.flags[CRestrictedOps::kLocalLabels];
  // Only the label flags change which wires form a net; the other three
  // leave the netlist as it is, so its time stamp stays.
  if (labelsChanged)
    design->Touch();
  else
    design->Top()->MarkNeedsSave();
  return labelsChanged ? 2 : 1;
}
