#include "board/commands/settings_commands.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "board/commands/rule_check_commands.h"
#include "board/dialogs/select_nets_dialog.h"
#include "board/model/board_settings.h"
#include "board/model/environment.h"
#include "board/model/fill_regeneration.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/snap_grids.h"
#include "board/render/window_canvas.h"
#include "common/msgbox.h"
#include "common/settings.h"
#include "platform/framework/messages.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"

namespace {

std::vector<double> GridList(SnapGridSettings& grids) {
  std::vector<double> list;
  GridValueList& values = grids.Grids();
  for (double* value = values.First(); value != nullptr; value = values.Next()) list.push_back(*value);
  return list;
}

// The lowest two flag bits: snapping and the grid shown.
constexpr std::uint32_t kGridShownBits = PCB_SNAP_ON | PCB_GRID_DISPLAYED;

// A clearance moved by less than this is the same clearance for the fills.
constexpr double kClearanceTolerance = 0.0001;

// The ini file as the user finds it: a bare name is the file of that name
// in the Windows directory.
std::string IniFileShown() {
  const char* name = CSettingRegistry::Get().m_iniFile;
  if (std::strpbrk(name, "\\/:") != nullptr) return name;
  char dir[CSettingRegistry::kPathRoom] = "";
  GetWindowsDirectory(dir, sizeof dir);
  return std::string(dir) + "\\" + name;
}

// A failed write of the settings is said, or the user would take the old
// values for the saved ones at the next start.
void SayIniNotSaved() {
  char format[256] = "";
  LoadString(nullptr, IDS_FW_SAVE_FAILED, format, sizeof format);
  const std::string path = IniFileShown();
  std::string text(std::strlen(format) + path.size() + 1, '\0');
  const int n = std::snprintf(text.data(), text.size(), format, path.c_str());
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  MsgBoxWarning(text.c_str(), nullptr);
}

}  // namespace

// ---- snap grid

void PCBSnapGridCommand::Execute() {
  PCBDesign* design = GetDesign();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || dialogs == nullptr) {
    EnterState(-1);
    return;
  }
  PCBEnvironment& env = design->GetEnvironment();
  SnapGridSettings& grids = env.GetSnapGrids();
  record.hasCurrent = 1;
  record.spacing = grids.current;
  record.flags = grids.flags;
  record.extra = 0;
  record.grids = GridList(grids);
  ShowPrompt(PCB_SETTINGS_TEXT_SNAP_GRID);
  if (dialogs->RunDialog(CSnapGridRecord::kTemplate, &record) != 1) {
    EnterState(-1);
    return;
  }
  if (!record.hasCurrent) {
    EndEditRedraw();
    redrawn = 1;
    EnterState(-1);
    return;
  }
  if (record.spacing != grids.current || (record.flags & kGridShownBits) != (grids.flags & kGridShownBits)) {
    grids.current = record.spacing;
    grids.flags = record.flags;
    EndEditRedraw();
    redrawn = 1;
  }
  if (record.grids != GridList(grids)) {
    CPtrDList storage;
    GridValueList edited(&storage);
    for (double value : record.grids) edited.Append(value);
    grids.SetGrids(edited);
    edited.Clear();
  }
  // The grid box shows the current grid again.
  env.SetCurrentGrid(grids.current);
  EnterState(-1);
}

// ---- selection filter

void PCBSelectionFilterCommand::Execute() {
  PCBDesign* design = GetDesign();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || dialogs == nullptr) {
    EnterState(-1);
    return;
  }
  PCBEnvironment& env = design->GetEnvironment();
  record.word = env.GetSelectionFilter();
  ShowPrompt(PCB_SETTINGS_TEXT_SELECTION_FILTER);
  if (dialogs->RunDialog(CSelectionFilterRecord::kTemplate, &record) == 1) env.SetSelectionFilter(record.word);
  EnterState(-1);
}

// ---- options

void PCBOptionsCommand::Execute() {
  PCBDesign* design = GetDesign();
  PCBWindowCanvas* view = GetCanvas();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || view == nullptr || dialogs == nullptr) {
    EnterState(-1);
    return;
  }
  design->GetEnvironment().CopyOptionsOut(&record.options);
  record.options.repaintPasses = view->repaintStyle.passes;
  record.options.repaintStyle = view->repaintStyle.style;
  record.options.currentLayerLast = view->repaintStyle.currentLayerLast;
  ShowPrompt(PCB_SETTINGS_TEXT_OPTIONS);
  if (dialogs->RunDialog(COptionsRecord::kTemplate, &record) == 1) Apply();
  EnterState(-1);
}

void PCBOptionsCommand::Apply() {
  PCBDesign* design = GetDesign();
  PCBWindowCanvas* view = GetCanvas();
  if (design == nullptr || view == nullptr) return;
  PCBEnvironment& env = design->GetEnvironment();
  PCBOptions& options = record.options;
  const PCBOptions old = env.GetOptions();
  // Zooming by a factor not above 0 would turn the view inside out or
  // stop it: the factor in use stays.
  if (!(options.zoomScale > 0.0)) options.zoomScale = old.zoomScale;
  autoSaveChanged = options.autosaveInterval != old.autosaveInterval ? 1 : 0;
  env.CopyOptionsIn(options);

  PCBRepaintStyle& repaint = view->repaintStyle;
  const int lastOn = options.currentLayerLast != 0 ? 1 : 0;
  const bool full = options.repaintStyle != repaint.style || options.repaintPasses != repaint.passes ||
                    (repaint.currentLayerLast != 0 && lastOn == 0);
  const bool layerOnTop = !full && repaint.currentLayerLast == 0 && lastOn != 0;
  repaint.passes = options.repaintPasses;
  repaint.style = options.repaintStyle;
  repaint.currentLayerLast = lastOn;
  if (full) {
    EndEditRedraw();
    redraw = 2;
  } else if (layerOnTop) {
    // Painted with the new style the current layer comes over the others.
    RedrawBoard();
    redraw = 1;
  }

  // The board file carries the options.
  design->MarkModified();

  if (record.saveSettings)
    saveFailed = SaveOptionsToSettings(options, options.repaintPasses, options.repaintStyle, lastOn) ? 0 : 1;
  if (saveFailed != 0) SayIniNotSaved();
}

// ---- manufacturing minimums

void PCBMfgRulesCommand::Execute() {
  ClearPrompt();
  PCBDesign* design = GetDesign();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || dialogs == nullptr) {
    EnterState(-1);
    return;
  }
  PCBRuleCheck& check = design->GetRuleCheck();
  double before[PCB_MIN_COUNT];
  check.GetMfgRules(before);
  check.GetMfgRules(record.values);
  record.checkBoard = 0;
  if (dialogs->RunDialog(CMfgRulesRecord::kTemplate, &record) == 1) check.SetMfgRules(record.values, design);
  double after[PCB_MIN_COUNT];
  check.GetMfgRules(after);
  const bool moved =
      std::fabs(after[PCB_MIN_COPPER_CLEARANCE] - before[PCB_MIN_COPPER_CLEARANCE]) >= kClearanceTolerance ||
      std::fabs(after[PCB_MIN_DRILL_CLEARANCE] - before[PCB_MIN_DRILL_CLEARANCE]) >= kClearanceTolerance;
  if (moved) {
    PCBItemList fills;
    design->CollectByKind(&fills, 0);
    PCBItemContext ctx = *design->GetBindingContext();
    ctx.canvas = GetCanvas();
    std::set<PCBNet*> nets;
    PCBItemList noPins;
    for (CPtrDListNode* node = fills.GetHead(); node != nullptr; node = node->next) {
      auto* item = static_cast<PCBItem*>(node->data);
      auto* fill = dynamic_cast<PCBFillRegeneration*>(item);
      if (fill == nullptr) continue;
      item->Invalidate();
      if (PCBNet* net = design->FindNetOfFill(item))
        nets.insert(net);
      else
        fill->Generate(design, &noPins);
    }
    // A net pours its stale fills against its own pins.
    for (PCBNet* net : nets) net->CheckConnectivity(&ctx);
    if (fills.GetCount() > 0) EndEditRedraw();
  }
  // The check the user asked for runs over the whole board with the new
  // minimums, whatever was selected.
  if (record.checkBoard != 0) {
    if (PCBWindowCanvas* view = GetCanvas()) view->EmptySelection();
    PCBDrcCommand drc(GetCanvas());
    drc.Execute();
  }
  EnterState(-1);
}

// ---- padstacks

void PCBPadstacksCommand::Execute() {
  PCBDesign* design = GetDesign();
  PCBWindowCanvas* view = GetCanvas();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || view == nullptr || dialogs == nullptr) {
    EnterState(-1);
    return;
  }
  PCBItemContext bound = *design->GetBindingContext();
  bound.canvas = view;
  design->GetEnvironment().EnsurePadstackLibrary(&bound);
  PCBPadstackTable& definitions = design->GetPadstackDefinitions();
  record.edited.Clear();
  definitions.CopyAllTo(&record.edited);
  record.canvas = view;
  if (dialogs->RunDialog(CPadstacksRecord::kTemplate, &record) == 1) {
    SetCursor(PCB_CURSOR_HOURGLASS);
    definitions.Clear();
    record.edited.CopyAllTo(&definitions);
    design->MarkModified();
    definitions.ResolveAll(&bound);
    // Pins and vias name their padstack by id: each definition takes the
    // id of its name, then every item (an undone one too) looks its
    // definition up again, none keeping one just deleted.
    design->ResyncPadstacks();
    design->BindPadstacks(&bound);
    view->RebuildItems();
    // The fills' copper was cut around the pads as they were, and the
    // connection lines say routed or not by the pads as they were.
    design->MarkFillsForPadstackChange();
    design->RefreshConnections(view);
    SetCursor(PCB_CURSOR_ARROW);
    EndEditRedraw();
  }
  record.edited.Clear();
  EnterState(-1);
}

// ---- pin padstack (footprint view)

void PCBPinStyleCommand::Execute() {
  PCBDesign* design = GetDesign();
  CCommandDialogs* dialogs = Dialogs();
  ShowPromptText("");
  if (design == nullptr || dialogs == nullptr) {
    EnterState(-1);
    return;
  }
  PCBEnvironment& env = design->GetEnvironment();
  PCBPadstackTable& definitions = design->GetPadstackDefinitions();
  record.padstacks = &definitions;
  record.chosen = definitions.At(definitions.IndexOfName(env.GetCurrentPadstack()));
  if (dialogs->RunDialog(CPinStyleRecord::kTemplate, &record) == 1 && record.chosen != nullptr)
    env.SetCurrentPadstack(record.chosen->GetName().c_str());
  EnterState(-1);
}

// ---- ratsnest display

void PCBRatsnestDisplayCommand::Execute() {
  PCBDesign* design = GetDesign();
  PCBWindowCanvas* view = GetCanvas();
  ShowPromptText("");
  if (design == nullptr || view == nullptr) {
    EnterState(-1);
    return;
  }
  PCBItemList list;
  design->CollectNets(&list);
  std::vector<PCBNet*> nets;
  std::vector<std::int32_t> shown;
  for (CPtrDListNode* node = list.GetHead(); node != nullptr; node = node->next) {
    PCBNet* net = static_cast<PCBItem*>(node->data)->GetNet();
    nets.push_back(net);
    shown.push_back(net->IsRatsnestHidden() ? 0 : 1);
  }
  char title[128] = "";
  LoadString(nullptr, PCB_SETTINGS_TEXT_RATSNEST_TITLE, title, sizeof title);
  SelectNetsDialog dialog(&list, shown.empty() ? nullptr : shown.data(), title);
  if (dialog.DoModal(view->window) == 1) {
    for (std::size_t i = 0; i < nets.size(); ++i)
      if (shown[i] == 1)
        nets[i]->ShowRatsnest();
      else
        nets[i]->HideRatsnest();
    EndEditRedraw();
  }
  EnterState(-1);
}

// ---- drill symbols

void PCBDrillSymbolsCommand::Execute() {
  ShowPrompt(PCB_SETTINGS_TEXT_DRILL_SYMBOLS);
  PCBDesign* design = GetDesign();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || dialogs == nullptr) {
    EnterState(-1);
    return;
  }
  PCBCamSettings& settings = design->GetCamSettings();
  record.settings = settings;
  if (dialogs->RunDialog(CDrillSymbolsRecord::kTemplate, &record) == 1) {
    // The board file carries the settings: a change unmarked would be
    // lost when the board is closed without a question.
    if (!(record.settings == settings)) {
      settings = record.settings;
      design->MarkModified();
    }
    EndEditRedraw();
  }
  EnterState(-1);
}

// ---- style and layer box cycling

PCBCycleStylesCommand::PCBCycleStylesCommand(PCBWindowCanvas* canvasIn, int mode) : PCBTool(canvasIn) {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  if (mode == 0)
    design->GetEnvironment().CycleStyleMode(1);
  else if (mode == 1)
    design->GetEnvironment().ToggleLayerMode(1);
}
