// The footprint problem dialogs the message viewer's fix request opens:
// "Footprint Problem" ("DLG_FIX_FP_ERROR1" .. "3" by the problem's kind)
// and "Confirm  Footprint" ("DLG_FIX_FP_ERROR_4"). Each shows the package
// and the components that have the problem; Accept fixes it and, while
// problems remain and "Continue processing footprint errors" is checked,
// asks the message viewer for the next one. All four share one saved
// position and write the continue box back to ProcessNextFindInDesign.
#pragma once

#include <string>
#include <vector>

#include "board/dialogs/footprint_browser_dialog.h"
#include "board/dialogs/pcb_dialog.h"

class CCommandDialogs;
class PCBDesign;
class PCBItemContext;

// What the dialogs share: the problem, the fix's end and the close.
class FootprintProblemBase : public PCBDialog {
 public:
  static constexpr int kPackageId = 601;
  static constexpr int kComponentsId = 401;
  static constexpr int kContinueId = 201;
  static constexpr int kAcceptId = 502;
  static constexpr int kNextId = 506;
  static constexpr int kCreateId = 504;
  static constexpr int kBrowseId = 505;
  static constexpr int kStatisticsId = 507;
  static constexpr int kAlternatesId = 801;

  FootprintProblemBase(PCBDesign* design, PCBItemContext* ctx, const std::string& package,
                       const std::vector<std::string>& components);

  int OnCommand(int id, WPARAM wParam) override;
  DlgPosition* GetPositionRecord() override;
  // The (left, top) the four templates were last closed at in this run.
  static DlgPosition& SavedPosition();

 protected:
  // The package, the components and the continue box shown.
  void ShowProblem();
  // After a fix: the next message located while problems remain and the
  // box is checked; "All footprint problems have been resolved." when none
  // remain.
  void AfterFix();
  // The continue box into the setting (marked changed when it differs).
  void StoreContinueBox();
  // The box stored and the position saved, then the dialog ends with
  // result.
  int Finish(int result);
  // Next: the next message located, the dialog ends with 2. 1 for any
  // other id.
  int NextOrClose(int id);

  PCBDesign* m_design;
  PCBItemContext* m_ctx;
  std::string m_package;
  std::vector<std::string> m_components;
};

// Kinds 1 to 3: a package without footprint whose name a footprint has
// (Accept takes that footprint), a footprint no library holds, a package
// without footprint of any name (both synthesized: no Accept).
class FootprintProblemDialog : public FootprintProblemBase {
 public:
  // The help topics of kinds 1, 2 and 3.
  static constexpr int kHelpIds[3] = {4193, 4194, 4195};

  // dialogs: where the new footprint name dialog's Browse picks a library;
  // statistics: the board's footprint statistics report (Statistics, and
  // the browser's).
  FootprintProblemDialog(PCBDesign* design, PCBItemContext* ctx, int kind, const std::string& package,
                         const std::vector<std::string>& components, CCommandDialogs* dialogs = nullptr,
                         PcbFootprintBrowserDialog::StatisticsReport statistics = {});

  int OnInitDialog() override;
  int OnButton(int id) override;

  // After Create (the dialog answered 504): the footprint to be made and
  // the path of the library it is to be made in.
  const std::string& NewFootprintName() const { return m_newName; }
  const std::string& NewFootprintLibrary() const { return m_newLibrary; }

 private:
  int Accept();
  // The footprint chosen in the board's browser put on the components.
  int Browse();
  int Create();
  // The statistics of the libraries' footprint of the package's name.
  void Statistics();
  int m_kind;
  CCommandDialogs* m_dialogs;
  PcbFootprintBrowserDialog::StatisticsReport m_statistics;
  std::string m_newName;
  std::string m_newLibrary;
};

// Kind 4: an alternate footprint of the package was chosen; the user
// accepts it or another of the package's footprints.
class FootprintConfirmDialog : public FootprintProblemBase {
 public:
  static constexpr int kHelpId = 4196;

  FootprintConfirmDialog(PCBDesign* design, PCBItemContext* ctx, const std::string& package,
                         const std::vector<std::string>& components);

  int OnInitDialog() override;
  int OnButton(int id) override;

 private:
  int Accept();
};
