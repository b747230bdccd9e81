// "Apertures": the apertures the layout's items need (each with the D code
// of the definition that serves it) beside the aperture definitions, an
// edit area for one aperture, and the buttons that add, change or delete a
// definition, define every unserved aperture at once, and export or import
// definitions (".adf" files).
//
// The dialog edits its working set in place: the aperture command hands it
// the layout's usages and a copy of the design's definitions, and stores
// the copy back only after OK. Import replaces the working definitions
// with the ones read.
#pragma once

#include <memory>

#include "board/dialogs/pcb_dialog.h"
#include "board/model/apertures.h"
#include "common/command_dialogs.h"

class PCBApertureUsageList;
class PCBUnits;

inline constexpr const char kApertureTemplate[] = "DLGAPERTURES";

// The aperture command's working set: the usages (null: the command had
// none to give), the working definitions (null: none; Import makes a list),
// the unit the lengths are shown in (null: the program's) and the seam that
// shows the file dialog of Export and Import (null: no board window gives
// one; those buttons then say so, as the program does without a window).
struct PCBApertureSetRecord : CDialogRecord {
  static constexpr const char* kTemplate = kApertureTemplate;
  PCBApertureUsageList* usages = nullptr;
  std::unique_ptr<PCBApertureList> definitions;
  PCBUnits* units = nullptr;
  CCommandDialogs* dialogs = nullptr;
};

// The texts of the dialog (aperture_dialog.kres).
enum ApertureDialogText : unsigned {
  APERTURE_TEXT_PAD = 27960,            // "pad"
  APERTURE_TEXT_LINE = 27961,           // "line"
  APERTURE_TEXT_ARC = 27962,            // "arc"
  APERTURE_TEXT_SPOKE = 27963,          // "spoke"
  APERTURE_TEXT_NO_DCODE = 27964,       // "No dCode specified"
  APERTURE_TEXT_EXISTS_HEAD = 27965,    // "Aperture definition for dCode "
  APERTURE_TEXT_EXISTS_TAIL = 27966,    // " already exists"
  APERTURE_TEXT_DEFINED_AS = 27967,     // "This definition is defined as dCode "
};

class ApertureDialog : public PCBDialog {
 public:
  static constexpr int kUsagesId = 401;
  static constexpr int kDefinitionsId = 402;
  static constexpr int kUnitId = 601;
  static constexpr int kUnitId2 = 602;
  static constexpr int kAutoId = 101;
  static constexpr int kAddId = 102;
  static constexpr int kChangeId = 103;
  static constexpr int kDeleteId = 104;
  static constexpr int kExportId = 105;
  static constexpr int kImportId = 106;
  static constexpr int kUsageId = 801;
  static constexpr int kShapeId = 802;
  static constexpr int kWidthId = 301;
  static constexpr int kHeightId = 302;
  static constexpr int kAngleId = 303;
  static constexpr int kDCodeId = 304;
  static constexpr int kHelpId = 4163;
  // The file dialog's kind of aperture definition files and its titles.
  static constexpr int kFileKind = 0;
  static constexpr int kImportTitle = 32235;
  static constexpr int kExportTitle = 32236;
  // Automatic numbering never gives a D code below this.
  static constexpr int kFirstAutoDCode = 10;

  explicit ApertureDialog(PCBApertureSetRecord* set);

  int OnInitDialog() override;
  // The action of the button or list, then the enabled buttons; always 1
  // (OK always agrees).
  int OnButton(int id) override;
  // The two lists reach OnButton only with a selection change.
  int OnCommand(int id, WPARAM wParam) override;

  // The selected definition and usage lines; -1: none.
  int definitionIndex = -1;
  int usageIndex = -1;

 private:
  PCBUnits* Units() const;
  void FillUsages();
  void FillDefinitions();
  void Refresh();
  void UpdateButtons();
  void ShowAperture(const PCBAperture& aperture);
  std::unique_ptr<PCBAperture> ReadEditArea();
  // The three refusals of Add and Change; each answers 1 when it warned.
  int WarnNoDCode(const PCBAperture& aperture);
  void WarnExists(int dCode);
  void WarnDefinedAs(int dCode);
  void Add();
  void Change();
  void Auto();
  void Export();
  void Import();
  // The path the user chose in the file dialog: empty when none.
  std::string ChooseFile(int titleId, int mode);

  PCBApertureSetRecord* m_set;
};

class PCBDesign;
// The aperture set-up of a design (the Apertures command and the job
// selection's button): the apertures the layout's items need, gathered
// layer by layer, beside a copy of the design's definitions (an empty
// table when it has none), edited in the dialog; OK puts the copy in the
// design's place, Cancel leaves the design's table as it was. units: the
// unit the lengths are shown in (null: the program's). The dialog's
// answer (IDCANCEL without a design or dialogs).
int EditDesignApertures(PCBDesign* design, PCBUnits* units, CCommandDialogs* dialogs);
