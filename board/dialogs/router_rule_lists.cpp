#include "board/dialogs/router_rule_lists.h"

#include <cstdint>

#include "board/dialogs/list_selection.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "common/dlgbase.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"

std::vector<std::string> RouterLayerNames(PCBDesign* design) {
  std::vector<std::string> names;
  PCBLayerTable* table = design != nullptr ? design->GetLayerTable() : nullptr;
  if (table == nullptr) return names;
  for (int i = 0; i < table->GetListCount(); ++i) {
    const PCBLayer* layer = table->GetListAt(i);
    if (!PCBLayerTable::IsRoutable(layer, 1, 1) || layer->IsDeleted()) continue;
    names.emplace_back(layer->GetName() != nullptr ? layer->GetName() : "");
  }
  return names;
}

std::vector<std::string> RouterViaPadstackNames(PCBDesign* design) {
  std::vector<std::string> names;
  if (design == nullptr) return names;
  PCBPadstackTable& table = design->GetPadstackDefinitions();
  for (int i = 0; i < table.Count(); ++i) {
    const PCBPadstack* padstack = table.At(i);
    if (padstack == nullptr || padstack->IsUnfitForVia(design->GetBindingContext()) != 0) continue;
    names.push_back(padstack->GetName());
  }
  return names;
}

std::vector<std::string> SelectedListLines(CDlgBase& dialog, int id) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(dialog.GetListCount(id));
  for (int i = 0; i < count; ++i)
    if (dialog.IsListItemSelected(id, i) != 0) lines.push_back(ListLineText(dialog, id, i));
  return lines;
}

bool SelectListLineNamed(CDlgBase& dialog, int id, const std::string& name) {
  const LRESULT line = SendDlgItemMessage(dialog.m_hWnd, id, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(name.c_str()));
  if (line < 0) return false;
  const std::intptr_t style = GetWindowLongPtr(GetDlgItem(dialog.m_hWnd, id), GWL_STYLE);
  if ((style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0)
    dialog.SelectListItem(id, static_cast<int>(line));
  else
    dialog.SetListCurSel(id, static_cast<int>(line));
  return true;
}
