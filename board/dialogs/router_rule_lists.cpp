#include "board/dialogs/router_rule_lists.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "board/dialogs/list_selection.h"
#include "board/dialogs/pcb_dialog.h"
#include "board/model/board_settings.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/net_rules.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pcb_units.h"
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

std::vector<std::string> RouterPlaneNetNames(PCBDesign* design, PCBNetRules* rules) {
  std::vector<std::string> names;
  PCBLayerTable* layers = design != nullptr ? design->GetLayerTable() : nullptr;
  if (layers == nullptr || rules == nullptr) return names;
  // The board's area is that of its signal keep-in, as the design file
  // takes it.
  PCBLayer* keepin = layers->GetBoardKeepin();
  const double boardArea = keepin != nullptr ? design->FirstLayerValue(keepin) : 0.0;
  PCBItemList planes;
  layers->CollectPlaneNets(&rules->ExportNets(), design->GetBindingContext(), g_qdtPlanePercent.m_value, boardArea,
                           &planes);
  for (CPtrDListNode* n = planes.GetHead(); n != nullptr; n = n->next) {
    auto* net = dynamic_cast<PCBNet*>(static_cast<PCBItem*>(n->data));
    const char* name = net != nullptr ? net->GetNameText() : nullptr;
    if (name != nullptr) names.emplace_back(name);
  }
  planes.RemoveAll();
  return names;
}

namespace {
// The value fields hold short texts; a longer one is read as its start.
constexpr int kFieldSize = 100;
}  // namespace

bool RouterEditEmpty(CDlgBase& dialog, int id) {
  char text[2] = "";
  if (dialog.GetItemText(id, text, sizeof text) == nullptr) return true;
  return text[0] == '\0';
}

double RouterReadLength(PCBDialog& dialog, int id, PCBUnits& units, double empty) {
  if (RouterEditEmpty(dialog, id)) return empty;
  return dialog.ReadLengthItem(id, units);
}

double RouterReadNumber(CDlgBase& dialog, int id, double empty) {
  char text[kFieldSize] = "";
  if (dialog.GetItemText(id, text, sizeof text) == nullptr || text[0] == '\0') return empty;
  return std::strtod(text, nullptr);
}

void RouterShowNumber(CDlgBase& dialog, int id, const char* format, double value) {
  char text[kFieldSize] = "";
  std::snprintf(text, sizeof text, format, value);
  dialog.SetItemText(id, text);
}
