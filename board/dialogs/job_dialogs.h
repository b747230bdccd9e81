// The output job dialogs. Print, photoplot and drill output is made of the
// design's jobs (board/model/jobs.h); three dialogs handle them:
// - JobSelectDialog ("Print", "Photoplot", "Drill Output") lists the jobs of
//   one output kind and hands the chosen one to the output command; its
//   buttons reach the job set-up and the set-up dialogs of that kind.
// - JobAutoDialog ("Automatic Job Generation") adds a default print, drill
//   and photoplot job made from the current layers; its generators also
//   work without the dialog being shown.
// - JobSetupDialog ("Job Setup") edits a working copy of the design's job
//   list (jobs, their type and settings, pages, each page's layers and
//   object classes, job files); OK puts the copy in the design's place.
// Each runs over a PCBJobDialogRecord: what the output commands hand it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/pcb_dialog.h"
#include "board/model/repaint_style.h"
#include "board/render/layer_list_line.h"
#include "common/command_dialogs.h"

class PCBDesign;
class PCBJob;
class PCBJobList;
class PCBJobPage;
class PCBLayerTable;
class PCBUnits;

inline constexpr const char kJobSelectPrintTemplate[] = "DLGJOBSELECTPRN";
inline constexpr const char kJobSelectPhotoplotTemplate[] = "DLGJOBSELECTPP";
inline constexpr const char kJobSelectDrillTemplate[] = "DLGJOBSELECTNCD";
inline constexpr const char kJobAutoTemplate[] = "DLGJOBAUTO";
inline constexpr const char kJobSetupTemplate[] = "DLG_JOB_SETUP";

// The job dialogs' texts (job_dialogs.kres).
enum PCBJobDialogText : unsigned {
  kTextNoDrillJobs = 27228,    // "Since no drill jobs were defined, ..."
  kTextAutoDrillJob = 27229,   // "Auto NCD Job"
  kTextAutoPlotJob = 27230,    // "Auto Photoplot Job"
  kTextAutoPrintJob = 27231,   // "Auto Print Job"
  kTextAutoViewJob = 27232,    // "Auto Print View Job"
  kTextAutoViewFilterJob = 27233,  // "Auto Print View Job with Select Filter"
  kTextJobsWithoutPages = 27235,   // "One or more jobs have no pages defined. ..."
  kTextRecreateJobs = 27462,   // " If you add any layers to the design in the future, ..."
  kTextNoJobs = 27463,         // "Since no jobs were defined, ..."
  kTextNoPrintJobs = 27464,    // "Since no print jobs were defined, ..."
  kTextNoPlotJobs = 27465,     // "Since no plot jobs were defined, ..."
};

// What an output command hands the job dialogs: the design (its job list,
// CAM settings and layer table), the unit lengths are shown in (null: the
// program's), the window's current repaint style and selection filter (the
// print view job copies them), and the dialogs the buttons open. The
// selection dialog's answer comes back in it too.
struct PCBJobDialogRecord : CDialogRecord {
  PCBDesign* design = nullptr;
  PCBUnits* units = nullptr;
  PCBRepaintStyle repaintStyle;
  std::uint32_t selectionFilter = 0;
  CCommandDialogs* dialogs = nullptr;
  // The job set-up: the display text of the job to select at the start.
  std::string initialJob;
  // The selection dialog's answer: the job chosen (null: none) and the
  // option flags (JobSelectDialog::kPrintView...).
  PCBJob* chosen = nullptr;
  std::uint32_t options = 0;
};

// The text without its type suffix: cut at the last "(" together with a
// blank right before it; a text without "(" that begins with "(" or a
// blank becomes empty; any other text stays.
std::string WithoutJobTypeSuffix(const std::string& text);

class JobAutoDialog : public PCBDialog {
 public:
  static constexpr int kPrintId = 201;
  static constexpr int kAllLayersId = 101;
  static constexpr int kCurrentViewId = 102;
  static constexpr int kFilterId = 204;
  static constexpr int kDrillId = 202;
  static constexpr int kPhotoplotId = 203;
  static constexpr int kHelpId = 4167;

  // The choices the dialog remembers while the program runs.
  struct Choices {
    int print = 1;
    int currentView = 0;
    int useFilter = 0;
    int drill = 1;
    int photoplot = 1;
  };
  static Choices& RememberedChoices();

  // list: the jobs the generators add to; source gives the layers and the
  // current view; title (null: none) replaces the caption.
  JobAutoDialog(PCBJobList* list, const PCBJobDialogRecord* source, const char* title = nullptr);

  int OnInitDialog() override;
  int OnButton(int id) override;

  // The generators: each appends one job (nothing without a design with
  // layers or a list). The names are made unique in the list.
  void MakePrintJob();
  void MakeDrillJob();
  void MakePhotoplotJob();
  void MakePrintViewJob(int useFilter);

 private:
  void UpdateStates();
  // A new job of type, named by string nameId made unique, appended.
  PCBJob* NewJob(std::int32_t type, unsigned nameId, int automatic);
  PCBLayerTable* Table() const;

  PCBJobList* m_list;
  const PCBJobDialogRecord* m_source;
  std::string m_title;
};

class JobSelectDialog : public PCBDialog {
 public:
  static constexpr int kJobsId = 401;
  static constexpr int kJobSetupId = 101;
  static constexpr int kAperturesId = 102;
  static constexpr int kPlotFormatId = 103;
  static constexpr int kToolsId = 104;
  static constexpr int kDrillFormatId = 105;
  static constexpr int kPrinterId = 106;
  static constexpr int kPrintViewId = 701;
  static constexpr int kFitId = 107;
  static constexpr int kFullScaleId = 108;
  static constexpr int kBlackWhiteId = 109;

  // The buttons open their set-up dialogs through the record's dialogs,
  // each over its own record: the drill tools over the design, the
  // apertures over the layout's usages and a copy of the definitions, the
  // formats over the design's CAM settings. The application's printer
  // set-up is asked for through the same seam, by this name.
  static constexpr const char* kPrinterSetupTemplate = "PRINTSETUP";

  // The option flags.
  static constexpr std::uint32_t kPrintView = 0x1;
  static constexpr std::uint32_t kBlackWhite = 0x2;
  static constexpr std::uint32_t kFit = 0x4;

  // jobType: PCB_JOB_PRINT, PCB_JOB_PHOTOPLOT or PCB_JOB_DRILL; record:
  // the design and the dialogs, and where the answer goes.
  JobSelectDialog(PCBJobDialogRecord* record, std::int32_t jobType);

  // Makes a job of the dialog's kind first when the design has none (and
  // says so), then runs the dialog: 1 for OK and for "Print the View", 2
  // for Cancel. The record then holds the chosen job and the options.
  int RunWithAutoJob(HWND owner);

  int OnInitDialog() override;
  int OnButton(int id) override;

 private:
  void FillList();
  void RunApertures();
  // OK and "Print the View": the two print options read and stored.
  void StorePrintOptions();
  int IsPrint() const;

  PCBJobDialogRecord* m_record;
  std::int32_t m_type;
};

class JobSetupDialog : public PCBDialog {
 public:
  static constexpr int kJobsId = 401;
  static constexpr int kAutoId = 104;
  static constexpr int kNewJobId = 105;
  static constexpr int kCopyId = 106;
  static constexpr int kDeleteJobId = 107;
  static constexpr int kImportId = 108;
  static constexpr int kExportId = 109;
  static constexpr int kNameLabelId = 1201;
  static constexpr int kNameId = 301;
  static constexpr int kTypeLabelId = 1202;
  static constexpr int kTypeId = 801;
  static constexpr int kPageLabelId = 1203;
  static constexpr int kPagesGroupId = 1204;
  static constexpr int kPagesId = 402;
  static constexpr int kNewPageId = 110;
  static constexpr int kDeletePageId = 111;
  static constexpr int kLayersLabelId = 1210;
  static constexpr int kLayersId = 403;
  static constexpr int kFilterGroupId = 1214;
  static constexpr int kFirstClassId = 202;  // 202 to 208
  static constexpr int kLastClassId = 208;
  static constexpr int kSettingsGroupId = 1213;
  static constexpr int kOriginLabelId = 1211;
  static constexpr int kCentreLabelId = 1212;
  static constexpr int kOriginXId = 302;
  static constexpr int kOriginYId = 303;
  static constexpr int kCentreXId = 304;
  static constexpr int kCentreYId = 305;
  static constexpr int kScaleId = 306;
  static constexpr int kRotateId = 201;
  static constexpr int kHelpId = 4192;
  // The filter bits box 208 ("Graphics / Other") sets and clears together;
  // it shows bit 32.
  static constexpr std::uint32_t kOtherClasses = 0x328;

  // record: the design whose job list the dialog edits a copy of.
  explicit JobSetupDialog(PCBJobDialogRecord* record);
  ~JobSetupDialog() override;

  // The display text of the job to select at the start.
  void SetInitialJob(const char* text);

  int OnInitDialog() override;
  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  // The working list (the design's after OK).
  PCBJobList* WorkingList() const { return m_work.get(); }
  PCBJob* CurrentJob() const { return m_job; }
  PCBJobPage* CurrentPage() const { return m_page; }

 private:
  void FillJobs();
  void ShowSelection();
  void ShowSettings();
  void ClearSettings();
  void UpdatePageControls();
  void FillPages();
  void PageChosen();
  void FillLayers();
  void ShowClasses();
  void ClassClicked(int id);
  void SettingsEdited(int rotateClicked);
  void LayersChosen();
  void StoreLayers();
  void CommitName();
  void TypeChosen();
  void NewJob();
  void CopyJobs();
  void DeleteJobs();
  void NewPage();
  void DeletePage();
  void AutoJobs();
  void ExportJobs();
  void ImportJobs();
  int Accept();
  // The jobs of the selected lines, in list order.
  std::vector<PCBJob*> SelectedJobs();
  void SelectOnlyLine(int index);
  // Shows 27235 when removed is above 0.
  void SayJobsRemoved(int removed);
  void Enable(int id, bool on);
  PCBUnits* Units() const;

  PCBJobDialogRecord* m_record;
  std::unique_ptr<PCBJobList> m_work;
  PCBLayerTable* m_table = nullptr;
  PCBJob* m_job = nullptr;
  PCBJobPage* m_page = nullptr;
  std::string m_initial;
  // Where list 403 puts its swatches (the output set-up dialogs' layout).
  LayerLineGeometry m_geometry;
  // Set while the dialog itself fills the edits, whose change
  // notifications are then no user edit.
  int m_showing = 0;
};
