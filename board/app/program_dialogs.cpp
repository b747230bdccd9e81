#include "board/app/program_dialogs.h"

#include <cstring>
#include <memory>

#include "board/commands/edit_commands.h"
#include "board/commands/find_commands.h"
#include "board/commands/footprint_library_commands.h"
#include "board/commands/footprint_reports_command.h"
#include "board/commands/layer_commands.h"
#include "board/commands/library_import_record.h"
#include "board/commands/move_commands.h"
#include "board/commands/package_dialog_records.h"
#include "board/commands/packaging_tool.h"
#include "board/commands/settings_commands.h"
#include "board/dialogs/aperture_dialog.h"
#include "board/dialogs/attribute_dialog.h"
#include "board/commands/style_commands.h"
#include "board/dialogs/copy_definition_dialog.h"
#include "board/dialogs/design_rules_dialog.h"
#include "board/dialogs/drill_dialogs.h"
#include "board/dialogs/dxf_dialogs.h"
#include "board/dialogs/find_dialog.h"
#include "board/dialogs/footprint_browser_dialog.h"
#include "board/commands/footprint_problem_command.h"
#include "board/dialogs/footprint_problem_dialogs.h"
#include "board/dialogs/footprint_library_dialogs.h"
#include "board/dialogs/footprint_reports_dialog.h"
#include "board/dialogs/format_dialogs.h"
#include "board/dialogs/job_dialogs.h"
#include "board/dialogs/layer_dialogs.h"
#include "board/dialogs/library_setup_dialogs.h"
#include "board/dialogs/move_delta_dialog.h"
#include "board/dialogs/net_class_dialog.h"
#include "board/dialogs/netlist_compare_dialog.h"
#include "board/dialogs/package_library_dialog.h"
#include "board/dialogs/padstack_dialogs.h"
#include "board/dialogs/options_dialog.h"
#include "board/dialogs/reports_dialog.h"
#include "board/dialogs/router_adv_dialog.h"
#include "board/dialogs/router_dfm_dialog.h"
#include "board/dialogs/router_fst_dialogs.h"
#include "board/dialogs/router_hyb_dialog.h"
#include "board/dialogs/router_net_rules_dialog.h"
#include "board/dialogs/router_setup_dialog.h"
#include "board/dialogs/snap_grid_dialog.h"
#include "board/dialogs/style_dialogs.h"
#include "board/dialogs/update_dialogs.h"
#include "board/document/file_choice.h"
#include "board/document/print_setup.h"
#include "board/footprint/fp_view.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/environment.h"
#include "board/model/footprint_binding.h"
#include "board/model/fp_library.h"
#include "board/model/footprint_save.h"
#include "board/model/pcb_design.h"
#include "board/model/jobs.h"
#include "board/model/pcb_item_context.h"
#include "board/model/update_dialog_records.h"
#include "board/tools/autoroute_tool.h"
#include "board/render/window_canvas.h"
#include "board/tools/dxf_import_tool.h"
#include "board/tools/eco_review.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "common/file_choice_record.h"
#include "common/msgbox.h"
#include "platform/framework/app.h"
#include "platform/framework/document.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/dialogs/eco_list_dialog.h"
#include "schematic/dialogs/edit_text_dialog.h"
#include "schematic/dialogs/import_dialog.h"
#include "schematic/dialogs/package_definition_dialog.h"

namespace {

// What the user is told for a dialog this version does not have.
constexpr unsigned kTextDialogNotAvailable = 27590;

// The captions of the dialogs the board commands ask for by template name.
const struct {
  const char* templateName;
  const char* caption;
} kDialogCaptions[] = {
    {"DLGPKG", "Package Definition"},
};

// The program's main window, which owns every dialog the commands ask for.
HWND DialogOwner() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main->m_hWnd : nullptr;
}

// The box under the dialog's caption (the program's name for a template
// the table lacks), so a command whose dialog is missing does not end as
// if the user had cancelled it.
void SayNotAvailable(const char* templateName) {
  char text[256] = "";
  LoadString(nullptr, kTextDialogNotAvailable, text, sizeof text);
  HWND owner = DialogOwner();
  if (templateName != nullptr)
    for (const auto& entry : kDialogCaptions)
      if (std::strcmp(entry.templateName, templateName) == 0) {
        MsgBoxInfo(entry.caption, text, owner);
        return;
      }
  MsgBoxInfoText(text, 0, owner);
}

// The autoroute command's wait: a plain dialog whose window the record
// keeps while it runs, so that the command's poll can end it.
class AutorouteWaitDialog : public PCBDialog {
 public:
  explicit AutorouteWaitDialog(PCBAutorouteWaitRecord* record) : m_record(record) {
    SetTemplate(PCBAutorouteWaitRecord::kTemplate);
  }
  int OnInitDialog() override {
    m_record->window = m_hWnd;
    // A poll that ended the wait before the window was there.
    if (m_record->ended) EndDialog(m_hWnd, 0);
    return 0;
  }
  void OnDestroy() override {
    m_record->window = nullptr;
    PCBDialog::OnDestroy();
  }

 private:
  PCBAutorouteWaitRecord* m_record;
};

// The Statistics buttons of the footprint dialogs: the statistics of a
// footprint written beside the board drawn on canvas and shown in the text
// editor.
PcbFootprintBrowserDialog::StatisticsReport StatisticsOn(PCBCanvas* canvas) {
  auto* window = dynamic_cast<PCBWindowCanvas*>(canvas);
  return [window](PCBFootprint* footprint) { PCBFootprintReportsCommand::WriteOneFootprintReport(footprint, window); };
}

PCBProgramDialogs& ProgramDialogs() {
  static PCBProgramDialogs dialogs;
  return dialogs;
}

}  // namespace

int PCBProgramDialogs::RunDialog(const char* templateName, CDialogRecord* record) {
  if (templateName && std::strcmp(templateName, CFileChoiceRecord::kTemplate) == 0)
    if (auto* choice = dynamic_cast<CFileChoiceRecord*>(record)) return RunFileChoice(*choice, nullptr);
  if (templateName && std::strcmp(templateName, kPCBMoveDeltaTemplate) == 0)
    if (auto* delta = dynamic_cast<PCBMoveDeltaRecord*>(record)) {
      PCBMoveDeltaDialog dialog(delta->deltaX, delta->deltaY);
      if (dialog.DoModal(DialogOwner()) != IDOK) return IDCANCEL;
      delta->deltaX = dialog.deltaX;
      delta->deltaY = dialog.deltaY;
      return IDOK;
    }
  // The library updates' list of names and their question for one new
  // footprint (its answer is the button: 1, 2 or 3).
  if (templateName && std::strcmp(templateName, PCBUpdateListRecord::kTemplate) == 0)
    if (auto* list = dynamic_cast<PCBUpdateListRecord*>(record)) {
      UpdateListDialog dialog(list);
      return dialog.DoModal(DialogOwner());
    }
  // The netlist comparison's verdict and the direction chosen (either form).
  if (templateName && (std::strcmp(templateName, PCBNetlistCompareRecord::kTemplate) == 0 ||
                       std::strcmp(templateName, PCBNetlistCompareRecord::kSameTemplate) == 0))
    if (auto* compare = dynamic_cast<PCBNetlistCompareRecord*>(record)) {
      if (compare->dialogs == nullptr) compare->dialogs = this;
      return RunNetlistCompareDialog(compare, DialogOwner());
    }
  // The forward change orders' review list: the records to keep or drop.
  if (templateName && std::strcmp(templateName, CEcoListRun::kForwardTemplate) == 0)
    if (auto* run = dynamic_cast<CEcoListRun*>(record)) {
      run->setup.variant = kEcoListForward;
      return RunEcoListDialog(run, DialogOwner());
    }
  // Its plain form, for a list without the board's changes beside it.
  if (templateName && std::strcmp(templateName, kPlainReviewTemplate) == 0)
    if (auto* run = dynamic_cast<CEcoListRun*>(record)) {
      run->setup.variant = kEcoListPreview;
      return RunEcoListDialog(run, DialogOwner());
    }
  if (templateName && std::strcmp(templateName, PCBAutorouteWaitRecord::kTemplate) == 0)
    if (auto* wait = dynamic_cast<PCBAutorouteWaitRecord*>(record)) {
      AutorouteWaitDialog dialog(wait);
      return dialog.DoModal(DialogOwner());
    }
  if (templateName && std::strcmp(templateName, PCBYesNoAllRecord::kTemplate) == 0)
    if (auto* question = dynamic_cast<PCBYesNoAllRecord*>(record)) {
      YesNoAllDialog dialog(question->caption, question->message);
      return dialog.DoModal(DialogOwner());
    }
  // A footprint problem of the message viewer's fix request, by its kind.
  if (templateName && record != nullptr)
    if (auto* problem = dynamic_cast<PCBFootprintProblemRecord*>(record)) {
      const char* own = PCBFootprintProblemRecord::TemplateOfKind(problem->kind);
      if (problem->kind == PCB_FP_PROBLEM_ALTERNATE || std::strcmp(templateName, PCBFootprintProblemRecord::kKind4Template) == 0) {
        FootprintConfirmDialog dialog(problem->design, problem->ctx, problem->name, problem->components);
        return dialog.DoModal(DialogOwner());
      }
      if (own != nullptr && std::strcmp(templateName, own) == 0) {
        FootprintProblemDialog dialog(problem->design, problem->ctx, problem->kind, problem->name, problem->components,
                                      &ProgramDialogs(), StatisticsOn(problem->ctx != nullptr ? problem->ctx->canvas : nullptr));
        const int answer = dialog.DoModal(DialogOwner());
        if (answer == PCBFootprintProblemRecord::kCreate) {
          problem->createName = dialog.NewFootprintName();
          problem->createLibrary = dialog.NewFootprintLibrary();
        }
        return answer;
      }
    }
  // The board's footprint browser: over the record's library alone when it
  // names one (the footprint window's Get), else over the board's
  // footprint libraries.
  if (templateName && std::strcmp(templateName, CFootprintBrowserRecord::kTemplate) == 0)
    if (auto* browse = dynamic_cast<CFootprintBrowserRecord*>(record)) {
      FPLibraryList alone;
      CFootprintLibraryList* libraries = nullptr;
      if (browse->library != nullptr) {
        alone.libraries.AddTail(browse->library);
        alone.loaded = 1;
        libraries = &alone;
      } else if (browse->design != nullptr) {
        libraries = browse->design->GetComponentSources().footprintLibraries;
      }
      PcbFootprintBrowserDialog dialog(browse->design, libraries, StatisticsOn(browse->canvas));
      const int answer = dialog.DoModal(DialogOwner());
      if (answer == IDOK && dialog.SelectedFootprint() != nullptr) {
        browse->name = dialog.GetName();
        return IDOK;
      }
      return IDCANCEL;
    }
  if (templateName && std::strcmp(templateName, kFootprintReportsTemplate) == 0)
    if (auto* choices = dynamic_cast<FootprintReportChoices*>(record)) {
      FootprintReportsDialog dialog(choices);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  // The package library command's panel: its buttons run the command's
  // operations on the open library.
  if (templateName && std::strcmp(templateName, CPackageLibraryEditRecord::kTemplate) == 0)
    if (auto* edit = dynamic_cast<CPackageLibraryEditRecord*>(record); edit != nullptr && edit->tool != nullptr) {
      PackageLibraryDialog dialog(edit->tool, &ProgramDialogs());
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  // The footprint library's upkeep: both end through Close only.
  if (templateName && std::strcmp(templateName, CFootprintRemoveRecord::kTemplate) == 0)
    if (auto* remove = dynamic_cast<CFootprintRemoveRecord*>(record)) {
      FootprintRemoveDialog dialog(remove->library);
      return dialog.DoModal(DialogOwner());
    }
  if (templateName && std::strcmp(templateName, CFootprintExportRecord::kTemplate) == 0)
    if (auto* exported = dynamic_cast<CFootprintExportRecord*>(record)) {
      FootprintExportDialog dialog(exported->library, exported->design);
      return dialog.DoModal(DialogOwner());
    }
  // The library set-up reads and writes the suite ini file itself.
  if (templateName && std::strcmp(templateName, kLibrarySetupTemplate) == 0) {
    LibrarySetupDialog dialog(&ProgramDialogs());
    return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
  }
  if (templateName && std::strcmp(templateName, kBoardReportsTemplate) == 0)
    if (auto* choices = dynamic_cast<PCBReportChoices*>(record)) {
      ReportsDialog dialog(choices);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  // The selection's attributes, edited in the command's working lists.
  if (templateName && std::strcmp(templateName, CAttributeEditRecord::kTemplate) == 0)
    if (auto* edit = dynamic_cast<CAttributeEditRecord*>(record)) {
      AttributeDialog dialog(edit->edited, edit->deleted, edit->design);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  // The minimums typed and whether the board is to be checked with them.
  if (templateName && std::strcmp(templateName, CMfgRulesRecord::kTemplate) == 0)
    if (auto* rules = dynamic_cast<CMfgRulesRecord*>(record)) {
      DesignRulesDialog dialog(rules->values);
      if (dialog.DoModal(DialogOwner()) != IDOK) return IDCANCEL;
      for (int i = 0; i < PCB_MIN_COUNT; ++i) rules->values[i] = dialog.values[i];
      rules->checkBoard = dialog.checkBoard;
      return IDOK;
    }
  // The layer dialogs change the record's working layers; after OK the
  // command reads the chosen layer and applies the changes.
  if (templateName && std::strcmp(templateName, CLayersRecord::kLayersTemplate) == 0)
    if (auto* layers = dynamic_cast<CLayersRecord*>(record)) {
      LayerConfigDialog dialog(&layers->edited, &layers->deleted, layers->chosen);
      if (dialog.DoModal(DialogOwner()) != IDOK) return IDCANCEL;
      layers->chosen = dialog.current;
      return IDOK;
    }
  if (templateName && std::strcmp(templateName, CLayersRecord::kDisplayTemplate) == 0)
    if (auto* layers = dynamic_cast<CLayersRecord*>(record)) {
      LayerDisplayDialog dialog(&layers->edited, layers->chosen);
      if (dialog.DoModal(DialogOwner()) != IDOK) return IDCANCEL;
      layers->chosen = dialog.current;
      return IDOK;
    }
  if (templateName && std::strcmp(templateName, CLayerPairsRecord::kTemplate) == 0)
    if (auto* pairs = dynamic_cast<CLayerPairsRecord*>(record)) {
      LayerPairsDialog dialog(&pairs->edited, pairs->chosen, pairs->table);
      if (dialog.DoModal(DialogOwner()) != IDOK) return IDCANCEL;
      pairs->chosen = dialog.current;
      return IDOK;
    }
  // The trace, line and text styles are edited in the command's copy of the list.
  if (templateName && std::strcmp(templateName, CGraphicStylesRecord::kTemplate) == 0)
    if (auto* styles = dynamic_cast<CGraphicStylesRecord*>(record)) {
      LineStyleDialog dialog(&styles->edited);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  if (templateName && std::strcmp(templateName, CTextStylesRecord::kTemplate) == 0)
    if (auto* styles = dynamic_cast<CTextStylesRecord*>(record)) {
      TextStyleDialog dialog(&styles->edited);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  if (templateName && std::strcmp(templateName, CTraceStylesRecord::kTemplate) == 0)
    if (auto* styles = dynamic_cast<CTraceStylesRecord*>(record)) {
      TraceStyleDialog dialog(&styles->edited, styles->design);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  // The aperture command's working set: Export and Import choose their
  // files through the program's file dialog unless the command gave its own.
  if (templateName && std::strcmp(templateName, PCBApertureSetRecord::kTemplate) == 0)
    if (auto* set = dynamic_cast<PCBApertureSetRecord*>(record)) {
      CCommandDialogs* given = set->dialogs;
      if (given == nullptr) set->dialogs = this;
      ApertureDialog dialog(set);
      const int answer = dialog.DoModal(DialogOwner());
      set->dialogs = given;
      return answer == IDOK ? IDOK : IDCANCEL;
    }
  // The format commands' CAM settings, edited in place on OK.
  if (templateName && std::strcmp(templateName, kPhotoplotFormatTemplate) == 0)
    if (auto* format = dynamic_cast<PCBCamFormatRecord*>(record); format && format->cam) {
      PhotoplotFormatDialog dialog(format->cam);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  if (templateName && std::strcmp(templateName, kDrillFormatTemplate) == 0)
    if (auto* format = dynamic_cast<PCBCamFormatRecord*>(record); format && format->cam) {
      DrillFormatDialog dialog(format->cam);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  // The snap grid command's working grid and list.
  if (templateName && std::strcmp(templateName, CSnapGridRecord::kTemplate) == 0)
    if (auto* grid = dynamic_cast<CSnapGridRecord*>(record)) {
      SnapGridDialog dialog(&grid->spacing, &grid->flags, &grid->grids);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  // The net classes are edited in place: OK and Cancel both keep the edits.
  // The autorouter's setup and net rules, each over the command's working
  // copy of the rule set.
  if (templateName && std::strcmp(templateName, kRouterSetupTemplate) == 0)
    if (auto* rule = dynamic_cast<PCBRouterRuleRecord*>(record)) {
      RouterSetupDialog dialog(*rule);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  if (templateName && std::strcmp(templateName, kRouterNetRulesTemplate) == 0)
    if (auto* rule = dynamic_cast<PCBRouterRuleRecord*>(record)) {
      RouterNetRulesDialog dialog(*rule);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  if (templateName && std::strcmp(templateName, kNetClassEditTemplate) == 0)
    if (auto* edit = dynamic_cast<PCBNetClassEditRecord*>(record)) {
      NetClassEditDialog dialog(edit->rules);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  // The autorouter rule dialogs that the net rules dialog and the FST dialog
  // open, each over the working copy its opener hands over.
  if (auto* rule = dynamic_cast<PCBRouterRuleRecord*>(record); rule != nullptr && templateName != nullptr) {
    std::unique_ptr<CDlgBase> dialog;
    if (std::strcmp(templateName, kRouterAdvTemplate) == 0) dialog = std::make_unique<RouterAdvDialog>(*rule);
    if (std::strcmp(templateName, kRouterHybTemplate) == 0) dialog = std::make_unique<RouterHybDialog>(*rule);
    if (std::strcmp(templateName, kRouterDfmTemplate) == 0) dialog = std::make_unique<RouterDfmDialog>(*rule);
    if (std::strcmp(templateName, kRouterFstTemplate) == 0) dialog = std::make_unique<RouterFstDialog>(*rule);
    if (std::strcmp(templateName, kRouterDelayTemplate) == 0) dialog = std::make_unique<RouterDelayDialog>(*rule);
    if (std::strcmp(templateName, kRouterNoiseTemplate) == 0) dialog = std::make_unique<RouterNoiseDialog>(*rule);
    if (std::strcmp(templateName, kRouterParallelTemplate) == 0)
      dialog = std::make_unique<RouterParallelDialog>(*rule);
    if (dialog) return dialog->DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
  }
  // The padstack command's working list, and the footprint view's padstack
  // of new pins.
  if (templateName && std::strcmp(templateName, CPadstacksRecord::kTemplate) == 0)
    if (auto* padstacks = dynamic_cast<CPadstacksRecord*>(record)) {
      PCBDesign* design = padstacks->canvas != nullptr ? padstacks->canvas->design : nullptr;
      PadstackListDialog dialog(design != nullptr ? &design->GetEnvironment() : nullptr, &padstacks->edited);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  if (templateName && std::strcmp(templateName, CPinStyleRecord::kTemplate) == 0)
    if (auto* pinStyle = dynamic_cast<CPinStyleRecord*>(record)) {
      PinStyleDialog dialog(pinStyle->padstacks, &pinStyle->chosen);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  // The schematic editor's own package definition dialog, its check
  // reporting to the board's message viewer.
  if (templateName && std::strcmp(templateName, CPackageDefinitionRecord::kTemplate) == 0)
    if (auto* definition = dynamic_cast<CPackageDefinitionRecord*>(record)) {
      CPackageDefDlg dialog(definition->package, definition->title.c_str(), 0, definition->library, nullptr,
                            &BoardDiagReporter());
      return dialog.Run(DialogOwner());
    }
  // The schematic editor's import dialog, for a footprint or a package
  // file under the name it gets in the library.
  if (templateName && std::strcmp(templateName, CLibraryImportRecord::kTemplate) == 0)
    if (auto* import = dynamic_cast<CLibraryImportRecord*>(record)) {
      CImportDlg dialog(import->library, import->extension.c_str(), import->label.c_str(), import->title.c_str());
      if (dialog.Run(DialogOwner()) != IDOK) return IDCANCEL;
      import->path = dialog.GetPathName();
      import->name = dialog.GetPartName();
      return IDOK;
    }
  // The footprint editor's one-line name entry and its copy dialog.
  if (templateName && std::strcmp(templateName, CTextEntryRecord::kTemplate) == 0)
    if (auto* entry = dynamic_cast<CTextEntryRecord*>(record)) {
      CEditTextDlg dialog(entry->prompt.c_str(), entry->caption.c_str(), entry->text.c_str(), entry->size, 1);
      if (dialog.Run(DialogOwner()) != IDOK) return IDCANCEL;
      entry->text = dialog.GetText();
      return IDOK;
    }
  if (templateName && std::strcmp(templateName, CLibraryCopyRecord::kTemplate) == 0)
    if (auto* copy = dynamic_cast<CLibraryCopyRecord*>(record)) {
      CopyDefinitionDialog dialog(copy->destination, copy->source, copy->title.c_str(), copy->newLabel.c_str(),
                                  copy->existingLabel.c_str(), nullptr);
      const int answer = dialog.DoModal(DialogOwner());
      if (answer == CLibraryCopyRecord::kSelectLibrary) return answer;
      if (answer != IDOK) return IDCANCEL;
      copy->existingName = dialog.existingName;
      copy->newName = dialog.newName;
      return IDOK;
    }
  // The options and the selection filter edit the command's working copy.
  if (templateName && std::strcmp(templateName, COptionsRecord::kTemplate) == 0)
    if (auto* options = dynamic_cast<COptionsRecord*>(record)) {
      OptionsDialog dialog(&options->options, &options->saveSettings);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  if (templateName && std::strcmp(templateName, CSelectionFilterRecord::kTemplate) == 0)
    if (auto* filter = dynamic_cast<CSelectionFilterRecord*>(record)) {
      SelectionFilterDialog dialog(&filter->word);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  if (templateName && std::strcmp(templateName, PCBFindRecord::kTemplate) == 0)
    if (auto* find = dynamic_cast<PCBFindRecord*>(record)) {
      FindDialog dialog(&find->criteria, &find->selectAll, &find->clearSelection);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  // The DXF import's layer assignment edits the command's map in place
  // (Cancel leaves every name without a layer); the export's options hand
  // back the chosen layers.
  if (templateName && std::strcmp(templateName, DxfLayerAssignRecord::kTemplate) == 0)
    if (auto* assign = dynamic_cast<DxfLayerAssignRecord*>(record)) {
      DxfLayerAssignDialog dialog(assign->design != nullptr ? assign->design->GetLayerTable() : nullptr,
                                  assign->layers, assign->import);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  if (templateName && std::strcmp(templateName, DxfOutputOptionsRecord::kTemplate) == 0)
    if (auto* options = dynamic_cast<DxfOutputOptionsRecord*>(record)) {
      DxfOutputOptionsDialog dialog(options->writer, &options->layers);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  // The drill tools of the design, and the drill symbol style of the
  // command's copy of the output settings.
  if (templateName && std::strcmp(templateName, CDrillToolsRecord::kTemplate) == 0)
    if (auto* tools = dynamic_cast<CDrillToolsRecord*>(record)) {
      DrillToolsDialog dialog(tools->design, this);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  if (templateName && std::strcmp(templateName, CDrillSymbolsRecord::kTemplate) == 0)
    if (auto* symbols = dynamic_cast<CDrillSymbolsRecord*>(record)) {
      DrillSymbolStyleDialog dialog(&symbols->settings);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  // The output job dialogs over what the output commands hand them; their
  // buttons open their neighbours through this table.
  if (templateName && std::strcmp(templateName, JobSelectDialog::kPrinterSetupTemplate) == 0) {
    ShowPrintSetup();
    return IDOK;
  }
  if (auto* jobs = dynamic_cast<PCBJobDialogRecord*>(record); jobs != nullptr && templateName != nullptr) {
    if (jobs->dialogs == nullptr) jobs->dialogs = this;
    const std::int32_t type = std::strcmp(templateName, kJobSelectPrintTemplate) == 0       ? PCB_JOB_PRINT
                              : std::strcmp(templateName, kJobSelectPhotoplotTemplate) == 0 ? PCB_JOB_PHOTOPLOT
                              : std::strcmp(templateName, kJobSelectDrillTemplate) == 0     ? PCB_JOB_DRILL
                                                                                            : PCB_JOB_INVALID;
    if (type != PCB_JOB_INVALID) {
      JobSelectDialog dialog(jobs, type);
      return dialog.RunWithAutoJob(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
    if (std::strcmp(templateName, kJobAutoTemplate) == 0 && jobs->design != nullptr) {
      JobAutoDialog dialog(&jobs->design->GetJobList(), jobs);
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
    if (std::strcmp(templateName, kJobSetupTemplate) == 0) {
      JobSetupDialog dialog(jobs);
      dialog.SetInitialJob(jobs->initialJob.c_str());
      return dialog.DoModal(DialogOwner()) == IDOK ? IDOK : IDCANCEL;
    }
  }
  SayNotAvailable(templateName);
  return IDCANCEL;
}

CDocument* GiveBoardDialogs(CDocument* document) {
  if (!document) return document;
  for (POSITION p = document->GetFirstViewPosition(); p;)
  {
    CView* view = document->GetNextView(p);
    PCBViewCore* core = nullptr;
    auto* board = dynamic_cast<PCBView*>(view);
    if (board) core = board->GetCore();
    if (auto* library = dynamic_cast<FPView*>(view)) core = library->GetCore();
    if (!core) continue;
    // A window asked for again while open has its dialogs and read
    // nothing: its activation alone checks.
    const bool first = core->GetDialogs() == nullptr;
    core->SetDialogs(&ProgramDialogs());
    // A board was read before its window could ask: the footprints its
    // components wanted that the libraries hold now are offered.
    PCBDesign* design = core->GetDesign();
    if (!first || board == nullptr || design == nullptr || core->GetCanvas() == nullptr) continue;
    PCBItemContext ctx = *design->GetBindingContext();
    ctx.canvas = core->GetCanvas();
    design->CheckNewFootprints(&ctx, 1, &ProgramDialogs(), board);
  }
  return document;
}
