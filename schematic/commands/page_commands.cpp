// The page commands of a schematic view: going to another page, creating,
// deleting and copying pages and editing a page's title and simulation-only
// flag. Every change of page first settles the page being left (its save
// question) and ends with ShowPageAfterChange.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/kernel/files.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/resource_ids.h"
#include "schematic/commands/save_questions.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/copy_page_dialog.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/dialogs/select_page_dialog.h"
#include "schematic/objects/output_device.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/view/page_edit_context.h"
#include "schematic/view/zoom_commands.h"

namespace {

constexpr UINT kNewPageTitle = 29053;   // "New Page"
constexpr UINT kLoadPageTitle = 29057;  // "Load Page"
constexpr UINT kLoadingPage = 29032;
constexpr UINT kPageLoaded = 29034;
constexpr UINT kMultipleWindowsOnPage = 3101;
constexpr UINT kPageInUse = 29173;
constexpr UINT kIllegalPageNumber = 13281;

// Load results that leave their details in the message window, the one
// that says nothing (the temporary page file could not be opened) and the
// one that is shown and also brings the message window up.
constexpr int kLibraryNotFound = 1027;
constexpr int kInvalidFormat = 2801;
constexpr int kInvalidConnections = 2809;
constexpr int kNoTemporaryPageFile = 2821;
constexpr int kSymbolsMissing = 2839;
constexpr int kLocalLibraryMissing = 2850;

// A page title holds at most 80 characters.
constexpr int kTitleRoom = 81;

void ShowProgress(CPageEditContext* context, UINT id) {
  if (context->window) context->window->ShowPromptId(static_cast<int>(id));
}

// Page number of the design, loaded for display, made the context's page:
// the load result.
int LoadContextPage(CPageEditContext* context, int number) {
  CWaitShape wait;
  ShowProgress(context, kLoadingPage);
  CSchPage* page = nullptr;
  const int result = context->shownSchematic->GetPage(number, &page, 1);
  ShowProgress(context, kPageLoaded);
  context->currentPage = page;
  context->pageNumber = page ? number : 0;
  return result;
}

// A new page of title at number (past the last page it is appended, below
// 1 it becomes the first) made the context's page and the design marked
// changed: false when none could be made.
bool PutNewPage(CPageEditContext* context, int number, const char* title) {
  CSchematic* design = context->shownSchematic;
  const int count = design->GetPageCount();
  if (number < 1) number = 1;
  if (number > count + 1) number = count + 1;
  CSchPage* page = design->NewPage(number, title);
  if (!page) return false;
  design->MarkNeedsSave();
  context->currentPage = page;
  context->pageNumber = number;
  return true;
}

// Settles the page being left (its save question under title): false when
// the command is to stop (Cancel, or a write that failed, shown). The
// number of the page taken out of the design because No was answered on a
// page never stored goes to *deleted (0 when none). A page the context
// leaves is unloaded unless another view shows it.
bool LeavePage(CPageEditContext* context, UINT title, int* deleted) {
  *deleted = 0;
  const int number = context->pageNumber;
  const bool hadPage = context->currentPage != nullptr;
  int answer = MSGBOX_YES;
  const int result = AskSavePage(nullptr, context, title, &answer);
  if (answer == MSGBOX_CANCEL) return false;
  if (result != 0 && result != kDrevnaPageShownElsewhere) {
    // The page keeps its changes: it stays loaded and shown.
    MsgBoxWarningId(static_cast<UINT>(result), nullptr);
    return false;
  }
  if (hadPage && !context->currentPage) *deleted = number;
  context->selection.Clear();
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!*deleted && result != kDrevnaPageShownElsewhere && app && number > 0)
    app->UnloadPageIfUnused(context->shownSchematic, number);
  context->currentPage = nullptr;
  context->currentObject = nullptr;
  return true;
}

// ---- the dialogs ----

// A new page's title and number (302, preset to the page after the last,
// the highest number it takes).
class CCreatePageDlg : public CSchDialog {
 public:
  explicit CCreatePageDlg(int number) : m_number(number), m_highest(number) { SetTemplate("DLGNEWPG"); }
  int OnInitDialog() override {
    SetItemText(301, "");
    SetItemText(302, std::to_string(m_number).c_str());
    FocusItem(301);
    return 0;
  }
  int OnButton(int id) override {
    if (id != IDOK) return 1;
    char number[16] = "";
    GetItemText(302, number, sizeof number);
    const int typed = std::atoi(number);
    if (typed < 1 || typed > m_highest) {
      MsgBoxWarningId(kIllegalPageNumber, nullptr);
      FocusItem(302);
      return 0;
    }
    m_number = typed;
    char text[kTitleRoom] = "";
    GetItemText(301, text, sizeof text);
    m_title = text;
    return 1;
  }
  const std::string& Title() const { return m_title; }
  int Number() const { return m_number; }

 private:
  int m_number;
  int m_highest;
  std::string m_title;
};

// The title and the simulation-only flag of a page.
class CPageInfoDlg : public CSchDialog {
 public:
  CPageInfoDlg(const char* title, int simulationOnly) : m_title(title ? title : ""), m_simulationOnly(simulationOnly) {
    SetTemplate("DLGEDPG");
  }
  int OnInitDialog() override {
    SetItemText(301, m_title.c_str());
    FocusItem(301);
    if (m_simulationOnly) CheckItem(201);
    return 0;
  }
  int OnButton(int id) override {
    if (id != IDOK) return 1;
    char text[kTitleRoom] = "";
    GetItemText(301, text, sizeof text);
    m_title = text;
    m_simulationOnly = IsItemChecked(201) == BST_CHECKED ? 1 : 0;
    return 1;
  }
  const std::string& Title() const { return m_title; }
  int SimulationOnly() const { return m_simulationOnly; }

 private:
  std::string m_title;
  int m_simulationOnly;
};

}  // namespace

int CSchematicCommands::ShowPageAfterChange(CPageEditContext* context, int loadResult, int keepWindow,
                                            int keepView) {
  if (!context || !context->shownSchematic) return loadResult;
  CSchematic* design = context->shownSchematic;
  if (!context->currentPage) {
    // A view never shows no page: an empty first page takes its place.
    if (CSchPage* page = design->NewPage(1, nullptr)) {
      context->currentPage = page;
      context->pageNumber = 1;
    }
  }
  // The loader reported the details to the design's message window.
  CEditWindow* window = context->window;
  switch (loadResult) {
    case 0:
    case kNoTemporaryPageFile:
      break;
    case kLibraryNotFound:
    case kInvalidFormat:
    case kSymbolsMissing:
    case kLocalLibraryMissing:
      if (window) window->ShowMessageWindow();
      break;
    default:
      MsgBoxWarningId(static_cast<UINT>(loadResult), nullptr);
      break;
  }
  if (window) window->UpdateCaption();
  if (CSchPage* page = context->currentPage) {
    int pinToPin = 10, units = 'i';
    PageSizeExtent(page->GetSizeLetter(), nullptr, nullptr, &pinToPin, &units);
    if (window) window->SetUnits(units == 'm' ? 1 : 0, pinToPin);
    page->SetupView();
    if (COutputDevice* device = GetCurrentOutputDevice()) device->SetDrawOrigin(0, 0);
    if (!keepView) FitView(context, 1);
    page->RecomputeTextExtents();
    if (!keepWindow && window) window->Redraw();
  }
  if (loadResult == kInvalidConnections && window) window->ShowMessageWindow();
  return loadResult;
}

int CSchematicCommands::GoToPage(CPageEditContext* context, int pageNumber) {
  if (!context || !context->shownSchematic) return 0;
  CSchematic* design = context->shownSchematic;
  if (pageNumber < 1 || pageNumber > design->GetPageCount()) {
    CSelectPageDlg dialog(design, context->pageNumber);
    pageNumber = dialog.Run(nullptr) == IDOK ? dialog.Chosen() : 0;
  }
  if (pageNumber <= 0) return 0;
  int deleted = 0;
  if (!LeavePage(context, kLoadPageTitle, &deleted)) return 0;
  if (deleted) {
    if (deleted == pageNumber) {
      // The page asked for is gone: an empty first page stands in, shown
      // fitted and repainted like any page change.
      PutNewPage(context, 1, "");
      return ShowPageAfterChange(context, 0, 0, 0);
    }
    if (deleted < pageNumber) --pageNumber;
  }
  const int result = LoadContextPage(context, pageNumber);
  return ShowPageAfterChange(context, result, 0, 0);
}

int CSchematicCommands::CreatePage(CPageEditContext* context, int noDialog) {
  if (!context || !context->shownSchematic) return 0;
  CSchematic* design = context->shownSchematic;
  std::string title;
  int number = 1;
  if (!noDialog) {
    CCreatePageDlg dialog(design->GetPageCount() + 1);
    if (dialog.Run(nullptr) != IDOK) return 1;
    title = dialog.Title();
    number = dialog.Number();
    int deleted = 0;
    if (!LeavePage(context, kNewPageTitle, &deleted)) return 1;
    if (deleted && deleted < number) --number;
  }
  if (!PutNewPage(context, number, title.c_str())) return 1;
  return ShowPageAfterChange(context, 0, noDialog, noDialog);
}

int CSchematicCommands::OnDeletePage(CPageEditContext* context) {
  if (!context || !context->shownSchematic || !context->currentPage) return 0;
  CSchematic* design = context->shownSchematic;
  CDrevnaApp* app = CDrevnaApp::Get();
  const int deleted = context->pageNumber;
  if (app && app->CountViews(design, deleted) > 1) {
    MsgBoxInfoId(kMultipleWindowsOnPage, IDS_DREVNA_CAPTION, nullptr);
    return 0;
  }
  CDeletePageQuestion question;
  if (question.Ask() != MSGBOX_OK) return 0;
  context->selection.Clear();
  design->DeletePage(deleted);
  context->currentPage = nullptr;
  context->currentObject = nullptr;
  int result = 0;
  {
    CWaitShape wait;
    if (deleted >= 2)
      result = LoadContextPage(context, deleted - 1);
    else if (design->GetPageCount() > 0)
      result = LoadContextPage(context, 1);
    else
      context->pageNumber = 0;  // ShowPageAfterChange makes the empty page 1
  }
  ShowPageAfterChange(context, result, 0, 0);
  if (app) {
    // The windows on later pages show them under their new numbers.
    app->RenumberPageWindows(design, context);
    app->BringPageWindowToTop(context, deleted);
  }
  CEditWindow::MakeCurrent(context->window);
  return 0;
}

int CSchematicCommands::OnCopyPage(CPageEditContext* context) {
  if (!context || !context->shownSchematic) return 0;
  CSchematic* design = context->shownSchematic;
  CDrevnaApp* app = CDrevnaApp::Get();
  CCopyPageDlg dialog(design);
  if (dialog.Run(nullptr) != IDOK) return 0;
  CSchematic* source = nullptr;
  int pageCount = 0;
  std::vector<int> flags;
  dialog.GetResult(&source, &pageCount, &flags);
  if (!source) return 0;
  std::vector<int> chosen;
  for (int i = 0; i < pageCount; ++i)
    if (flags[static_cast<std::size_t>(i)]) chosen.push_back(i + 1);
  auto release = [&source]() {
    if (GetSchematicList()) GetSchematicList()->Release(&source, 0);
  };
  for (int number : chosen) {
    const bool current = source == design && number == context->pageNumber;
    if (!current && app && app->CountViews(source, number) > 0) {
      char text[1400];
      std::snprintf(text, sizeof text, DialogText(kPageInUse).c_str(),
                    static_cast<const char*>(source->GetPathName().GetFullPath()), number);
      MsgBoxWarning(text, nullptr);
      release();
      return 0;
    }
  }
  int deleted = 0;
  if (!LeavePage(context, kNewPageTitle, &deleted)) {
    release();
    return 0;
  }
  const int shown = context->pageNumber > 0 ? context->pageNumber : (deleted > 0 ? deleted - 1 : 0);
  int error = 0;
  {
    CWaitShape wait;
    const int first = design->GetPageCount() < shown + 1 ? (shown > 0 ? shown : 1) : shown + 1;
    int target = first;
    int inserted = 0;
    for (int number : chosen) {
      // A page of this design at or after the insertion point has moved up
      // by the copies already made.
      const int from = source == design && number >= first ? number + inserted : number;
      error = design->CopyPage(source, from, target);
      if (error != 0) {
        MsgBoxWarningId(static_cast<UINT>(error), nullptr);
        break;
      }
      // The other design's page of that number goes back to its file,
      // but never from under a window that shows it.
      if (source != design && app && app->CountViews(source, target) == 0) source->UnloadPage(target);
      ++inserted;
      ++target;
    }
    if (inserted > 0) design->MarkNeedsSave();
  }
  release();
  // The windows on pages after the copies show them under their new
  // numbers.
  if (app) app->RenumberPageWindows(design, context);
  // The page left is shown again after a failed copy too: without it the
  // view would put an empty first page into the design.
  int result = 0;
  if (shown > 0) result = LoadContextPage(context, shown);
  return ShowPageAfterChange(context, result, 0, 0);
}

int CSchematicCommands::OnEditPageInfo(CPageEditContext* context) {
  CSchPage* page = context ? context->currentPage : nullptr;
  if (!page) return 0;
  CPageInfoDlg dialog(page->GetTitle(), page->IsSimulationOnly());
  if (dialog.Run(nullptr) != IDOK) return 0;
  context->selection.Clear();
  page->SetTitle(dialog.Title().c_str());
  page->SetSimulationOnly(dialog.SimulationOnly());
  // The title lives in the design file's page index: a change to save.
  page->SetModified(1);
  if (context->window) context->window->Redraw();
  return 0;
}
