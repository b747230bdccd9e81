// The save questions of the view commands, instance editing and reports.
#include "schematic/app/resource_ids.h"
#include "schematic/commands/save_questions.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/commands/symbolize_commands.h"

#include <cstdio>
#include <string>

#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/dialogs/report_dialogs.h"
#include "schematic/flow/simulate_road.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/view/page_edit_context.h"

namespace {

// The room of a question naming a file.
constexpr int kQuestionRoom = 98;

// The question of saving design: its file name, shortened to fit the room
// the question's text leaves, or the question for a new design.
std::string SaveDesignQuestion(CSchematic* design) {
  const std::string path = CDrevnaApp::DesignFileName(design);
  if (path.empty()) return DialogText(kDrevnaSaveNewQuestion);
  const std::string format = DialogText(kDrevnaSaveDesignQuestion);
  const int room = kQuestionRoom - static_cast<int>(format.size());
  const std::string name = static_cast<const char*>(PathAbbreviate(path.c_str(), room > 0 ? room : 1, nullptr));
  std::string question;
  const std::size_t mark = format.find("%s");
  if (mark == std::string::npos) return format;
  question = format.substr(0, mark) + name + format.substr(mark + 2);
  return question;
}

bool HasUnsavedChanges(CPageEditContext* context) {
  CSchematic* design = context->shownSchematic;
  CDrevnaApp* app = CDrevnaApp::Get();
  return CDrevnaApp::PageHasChanges(context->currentPage) ||
         (app ? app->DesignHasChanges(design) : design->NeedsSave());
}

// Saves the context's design through File > Save: a design without a
// name goes through Save As (its document then takes the name and the
// file enters the recent list), a failure is shown with the file name.
// 0 or the failure.
int SaveContextDesign(CPageEditContext* context) {
  if (!CDrevnaApp::Get()) return 1;
  return CSchematicCommands::OnSave(context);
}

}  // namespace

int AskSaveDesign(CView*, CPageEditContext* context, int twoWay) {
  if (!context || !context->shownSchematic || !HasUnsavedChanges(context)) return 0;
  const std::string question = SaveDesignQuestion(context->shownSchematic);
  const std::string caption = DialogText(IDS_DREVNA_CAPTION);
  int answer = 0;
  if (twoWay) {
    CYesNoQuestion box(question.c_str(), caption.c_str(), 0);
    answer = box.Ask(nullptr);
  } else {
    CYesNoCancelQuestion box(question.c_str(), caption.c_str(), 0);
    answer = box.Ask(nullptr);
  }
  if (answer == MSGBOX_YES) return SaveContextDesign(context) == 0 ? 0 : 1;
  if (answer == MSGBOX_NO) return 0;
  return 1;
}

int AskSavePage(CView*, CPageEditContext* context, UINT textId, int* answer) {
  int dummy = 0;
  int& result = answer ? *answer : dummy;
  result = MSGBOX_YES;
  if (!context) return 0;
  CSchematic* design = context->shownSchematic;
  CSchPage* page = context->currentPage;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (design && app && app->CountViews(design, context->pageNumber) > 1) return kDrevnaPageShownElsewhere;
  if (!CDrevnaApp::PageHasChanges(page)) return 0;

  // The caller's text names the command ("Load Page", "New Page") in the
  // caption; a caller without a text of its own leaves the caption empty.
  const std::string question = DialogText(kDrevnaSavePageQuestion);
  const std::string caption = textId ? DialogText(textId) : std::string();
  CYesNoCancelQuestion box(question.c_str(), caption.c_str(), 0);
  result = box.Ask(nullptr);
  if (result == MSGBOX_YES) {
    CWaitShape wait;
    ShowMainPrompt(kDrevnaSavingPage);
    const int rc = page->Write(nullptr, nullptr);
    if (rc != 0) return rc;
    page->FlattenHistory();
    ShowMainPrompt(kDrevnaPageSaved);
    return 0;
  }
  if (result == MSGBOX_NO && (page->GetFlags() & PAGE_NEW) != 0 && design) {
    // A page never saved goes when its changes are declined.
    context->selection.Clear();
    design->DeletePage(page->GetPageNumber());
    design->MarkNeedsSave();
    context->currentPage = nullptr;
    context->pageNumber = 0;
  }
  return 0;
}

int EditInstanceCommand(CView*, CPageEditContext* context) {
  if (!context || !context->shownSchematic) return 0;
  CSchematic* design = context->shownSchematic;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (app && app->CountViews(design) >= 2) {
    MsgBoxInfoId(kDrevnaCloseOtherInstances, IDS_DREVNA_CAPTION, nullptr);
    return 0;
  }
  if (HasUnsavedChanges(context)) {
    const std::string question = SaveDesignQuestion(design);
    CYesNoQuestion box(question.c_str(), DialogText(IDS_DREVNA_CAPTION).c_str(), 0);
    if (box.Ask(nullptr) != MSGBOX_YES) return 0;
    if (SaveContextDesign(context) != 0) return 0;
  }
  context->selection.Clear();
  design->SetInstanceView(1);
  if (context->window) context->window->Redraw();
  return 0;
}

int ReportsCommand(CView*, CPageEditContext* context) {
  CSchematic* root = context && context->shownSchematic ? context->shownSchematic->Top() : nullptr;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!root || !app) return 0;
  if (!CDrevnaApp::DesignHasFileName(root)) {
    MsgBoxInfoId(kDrevnaSaveNewFirst, IDS_DREVNA_CAPTION, nullptr);
    const int rc = app->SaveDesign(context->window, root, nullptr, 0);
    if (rc != 0 && rc != kDrevnaCancelled) {
      MsgBoxWarningId(static_cast<UINT>(rc), nullptr);
      return rc;
    }
    if (!CDrevnaApp::DesignHasFileName(root)) return 1;
  }
  CReportsDlg dialog(root);
  if (dialog.Run(nullptr) == kReportsDisplay) {
    if (CMessageViewerClient* viewer = MessageViewerOf(root)) viewer->BringToTop();
  }
  return 0;
}
