// The output job dialogs over a new design (the default 19 layers, only
// the top and bottom copper signal layers), lengths in mil. Expected jobs, pages
// and layers follow from the default layer stack by hand: the print job
// one page per layer but the outline, the drill job [Top] and [Bottom],
// the photoplot job the five top layers, the two copper layers, the five
// bottom layers and the drill symbols, each after the outline.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/dialogs/drill_dialogs.h"
#include "board/dialogs/job_dialogs.h"
#include "board/model/cam_settings.h"
#include "board/model/environment.h"
#include "board/model/jobs.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/board_diag_reporter.h"
#include "common/file_choice_record.h"
#include "common/mvrecord.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/strings.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace job_dialogs_test {

namespace td = kstv::testdriver;
using S = JobSetupDialog;

// SendMessage returns after the dialog's handler has run, so a caller can read controls or jobs on
// its next line. When the button opens another modal dialog, that dialog has closed again by then.
void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
// CheckDlgButton changes the mark without telling the dialog. The mark is therefore set first and
// the click sent after it, because the handler reads the state it finds.
void Click(HWND dialog, int id, bool on) {
  CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
  Press(dialog, id);
}
// Selects exactly the given lines of a multiple-selection list, then tells the dialog.
void SelectLines(HWND dialog, int id, const std::vector<int>& lines) {
  // Index -1 with FALSE clears the whole list, so earlier selections never leak into the new one.
  // An empty vector thus means "nothing selected", and the dialog is still told.
  SendDlgItemMessage(dialog, id, LB_SETSEL, FALSE, -1);
  for (int line : lines) SendDlgItemMessage(dialog, id, LB_SETSEL, TRUE, line);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), 0);
}
// This is the single-selection counterpart of SelectLines. LB_SETCURSEL sends no LBN_SELCHANGE of
// its own, so without the second message the dialog would go on working with the earlier line.
void ChooseLine(HWND dialog, int id, int line) {
  SendDlgItemMessage(dialog, id, LB_SETCURSEL, line, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), 0);
}
void Type(HWND dialog, int id, const char* text) {
  SetDlgItemText(dialog, id, text);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), 0);
}
// At most 255 characters come back; longer text is cut.
std::string Field(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}
// LB_GETTEXT takes no buffer size, so a list line must stay under 256 characters. If the control
// does not exist, the count is not positive and the result is empty.
std::vector<std::string> Lines(HWND dialog, int id) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    SendDlgItemMessage(dialog, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}
// LB_GETSEL answers a positive value for a selected line, 0 for an unselected one and LB_ERR (-1)
// on failure. The test is therefore "> 0"; a plain non-zero test would count errors as selected.
std::vector<std::string> SelectedTexts(HWND dialog, int id) {
  std::vector<std::string> texts;
  const std::vector<std::string> lines = Lines(dialog, id);
  for (int i = 0; i < static_cast<int>(lines.size()); ++i)
    if (SendDlgItemMessage(dialog, id, LB_GETSEL, i, 0) > 0) texts.push_back(lines[i]);
  return texts;
}
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
std::string Text(unsigned id) {
  char text[512] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

std::vector<std::string> Names(const PCBJobList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetAt(i)->GetName());
  return names;
}
// Copies the layer names page by page, so tests compare plain nested vectors and a result stays
// usable after the job changes or goes.
std::vector<std::vector<std::string>> Pages(const PCBJob* job) {
  std::vector<std::vector<std::string>> pages;
  for (int i = 0; i < job->GetPageCount(); ++i) pages.push_back(job->GetPage(i)->layers);
  return pages;
}
// The job and its pages are allocated here and handed on by pointer; nothing here deletes them.
// The returned pointer lets a caller adjust the job, such as setting its automatic flag, before a
// dialog runs.
PCBJob* AddJob(PCBJobList& list, const char* name, std::int32_t type,
               const std::vector<std::vector<std::string>>& pages) {
  auto* job = new PCBJob();
  job->SetName(name);
  job->type.Set(type);
  for (const auto& layers : pages) {
    auto* page = new PCBJobPage();
    page->layers = layers;
    job->AddPage(page);
  }
  list.AddJob(job, 1);
  return job;
}

// The file dialog answers the queued paths; any other dialog is noted.
class ScriptedDialogs : public CCommandDialogs {
 public:
  // The template name is noted before anything else, so file dialogs appear in asked too. With no
  // path queued, or for a record that is not a file choice, the answer is IDCANCEL, as if the user
  // had closed the dialog.
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    asked.push_back(templateName);
    if (auto* tools = dynamic_cast<CDrillToolsRecord*>(record)) toolsDesigns.push_back(tools->design);
    auto* choice = dynamic_cast<CFileChoiceRecord*>(record);
    if (choice == nullptr || paths.empty()) return IDCANCEL;
    // The record is copied before the path is filled in, so choices shows what the caller asked
    // for and not this class's answer.
    choices.push_back(*choice);
    choice->path = paths.front();
    paths.erase(paths.begin());
    return IDOK;
  }
  // Answers for coming file dialogs, used up from the front, one per dialog. A test that exports
  // once and imports twice must queue three.
  std::vector<std::string> paths;
  std::vector<std::string> asked;
  std::vector<CFileChoiceRecord> choices;
  std::vector<PCBDesign*> toolsDesigns;
};

// The texts the board reporter sends, kept instead of sent.
class KeptReports : public CMessageViewerClient {
 public:
  KeptReports() : CMessageViewerClient(nullptr, "h.hlp", nullptr) {
    // The first argument goes to the client as its design name; the tests look only at the kept
    // texts.
    SetDesign("b.tza", nullptr, FALSE);
    // SetViewerClient hands back the client it replaces. The destructor puts that one back, so the
    // reporter never keeps a pointer to this object after its scope ends.
    m_previous = BoardDiagReporter().SetViewerClient(this);
  }
  ~KeptReports() override { BoardDiagReporter().SetViewerClient(m_previous); }
  int SendRecord(const char* record) override {
    const std::string text(record);
    // Takes what stands between "TXT~=" (five characters) and the end of the line. For
    // "TXT~=abc\n" at is 0 and the newline is at 8, so the length is 8 - 0 - 5 = 3. Without a
    // newline the length is huge and substr stops at the end of the record.
    const std::size_t at = text.find("TXT~=");
    if (at != std::string::npos) texts.push_back(text.substr(at + 5, text.find('\n', at) - at - 5));
    return 1;
  }
  std::vector<std::string> texts;

 private:
  CMessageViewerClient* m_previous;
};

// googletest builds a new fixture for each test, so every test starts with a new design. The
// record points at the design and dialogs members and is declared after them, so it is destroyed
// before what it points to.
class JobDialogs : public testing::Test {
 protected:
  void SetUp() override {
    // With this unit the dialogs show and read mil; the typed numbers and the "(mil)" label in the
    // tests depend on it.
    design.GetEnvironment().SetUnits(1);
    record.design = &design;
    record.units = &design.GetEnvironment();
    record.dialogs = &dialogs;
    // The log belongs to the test driver and not to the fixture, so boxes from an earlier test
    // would otherwise be counted in this one.
    td::ClearMessageBoxLog();
  }
  // Runs the set-up dialog with script, then end; answers the result.
  int RunSetup(const std::function<void(HWND)>& script, int end = IDOK, const char* initial = nullptr) {
    // The steps have a fixed order: the initial job is set before the dialog opens, and the script
    // is queued before DoModal, which does not return until the dialog ends. The script may
    // capture locals by reference because it runs inside that call.
    JobSetupDialog dialog(&record);
    if (initial != nullptr) dialog.SetInitialJob(initial);
    td::QueueDialogScript([&, end](HWND hwnd) {
      script(hwnd);
      // The closing command is posted, not sent, so it is handled after the script has returned
      // and the dialog is not ended in the middle of it.
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(end), 0);
    });
    return dialog.DoModal(nullptr);
  }
  PCBJobList& Jobs() { return design.GetJobList(); }
  // The layer is used without a null check, so the kind must be present in the design's table.
  std::string Name(std::int32_t kind) { return design.GetLayerTable()->FirstOfKind(kind)->GetName(); }

  PCBDesign design;
  ScriptedDialogs dialogs;
  PCBJobDialogRecord record;
};

// The photoplot job's layers by kind, in page order.
const std::int32_t kPlotKinds[] = {PCB_KIND_ASSY_TOP,    PCB_KIND_SMT_ASSY_TOP,    PCB_KIND_PASTE_TOP,
                                   PCB_KIND_MASK_TOP,    PCB_KIND_SILK_TOP,        PCB_KIND_TOP,
                                   PCB_KIND_BOTTOM,      PCB_KIND_SILK_BOTTOM,     PCB_KIND_MASK_BOTTOM,
                                   PCB_KIND_PASTE_BOTTOM, PCB_KIND_SMT_ASSY_BOTTOM, PCB_KIND_ASSY_BOTTOM,
                                   PCB_KIND_DRILL};

// Runs the generator from inside the set-up dialog, so this also covers the way from the working
// list to the design at OK. It expects the default choices, which the generator remembers between
// dialogs.
TEST_F(JobDialogs, AutoMakesThePrintDrillAndPhotoplotJobsFromTheLayers) {
  std::vector<std::string> lines;
  bool nameEnabled = true;
  EXPECT_EQ(RunSetup([&](HWND hwnd) {
    // Queued from within the outer script, because the generator dialog opens during the Press
    // below. Queued after the Press it would come too late, as that call waits for the inner
    // dialog to close.
    td::QueueDialogScript([](HWND automatic) { PostMessage(automatic, WM_COMMAND, IDOK, 0); });
    Press(hwnd, S::kAutoId);
    lines = Lines(hwnd, S::kJobsId);
    nameEnabled = Enabled(hwnd, S::kNameId);
  }), IDOK);
  EXPECT_EQ(lines, (std::vector<std::string>{"Auto Print Job (Print)", "Auto NCD Job (Drill)",
                                             "Auto Photoplot Job (Photoplot)"}));
  EXPECT_FALSE(nameEnabled);  // nothing selected yet
  ASSERT_EQ(Names(Jobs()), (std::vector<std::string>{"Auto Print Job", "Auto NCD Job", "Auto Photoplot Job"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Jobs().GetAt(i)->flags & PCBJob::kAutomatic, PCBJob::kAutomatic) << i;
  // Print: every layer but the outline, each after the outline, in stack order.
  const std::string outline = Name(PCB_KIND_BOARD_OUTLINE);
  const auto print = Pages(Jobs().GetAt(0));
  // 19 layers less the outline, which gets no page of its own, make 18.
  ASSERT_EQ(print.size(), 18u);
  EXPECT_EQ(print[0], (std::vector<std::string>{outline, Name(PCB_KIND_BOARD_KEEPIN)}));
  EXPECT_EQ(print[17], (std::vector<std::string>{outline, Name(PCB_KIND_DRC)}));
  // The drill job has a single page holding both copper layers, and no outline on it.
  EXPECT_EQ(Pages(Jobs().GetAt(1)),
            (std::vector<std::vector<std::string>>{{Name(PCB_KIND_TOP), Name(PCB_KIND_BOTTOM)}}));
  const auto plot = Pages(Jobs().GetAt(2));
  // Five top layers, two copper, five bottom and the drill layer make 13 pages. The sizes are
  // asserted first because the loop indexes kPlotKinds by page.
  ASSERT_EQ(plot.size(), std::size(kPlotKinds));
  for (std::size_t i = 0; i < plot.size(); ++i)
    EXPECT_EQ(plot[i], (std::vector<std::string>{outline, Name(kPlotKinds[i])})) << i;

  // A second generation numbers the names.
  JobAutoDialog generator(&Jobs(), &record);
  // Called directly, without showing the dialog. The list already holds "Auto Photoplot Job" at
  // index 2, so the new job lands at index 3 with a 1 appended.
  generator.MakePhotoplotJob();
  EXPECT_EQ(Jobs().GetAt(3)->GetName(), std::string("Auto Photoplot Job1"));
}

TEST_F(JobDialogs, TheGenerationChoicesAndThePrintViewJob) {
  // The remembered choices are shared by all generator dialogs and outlive them. They are reset
  // here and again at the end, so that neither this test nor a later one depends on the order in
  // which tests run.
  JobAutoDialog::RememberedChoices() = JobAutoDialog::Choices{};
  record.selectionFilter = 0x1 | 0x4;  // pins and vias
  record.repaintStyle.currentLayerLast = 1;
  for (int i = 0; i < design.GetLayerTable()->GetListCount(); ++i) {
    PCBLayer* layer = design.GetLayerTable()->GetListAt(i);
    // Exactly two layers stay displayed, so the view job's single page can be told apart from a
    // page with the whole stack.
    const bool shown = layer->GetKind() == PCB_KIND_TOP || layer->GetKind() == PCB_KIND_SILK_TOP;
    layer->Flag(shown ? PCB_LAYER_SET : PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  }
  // Built after the filter, repaint style and layer flags are set, so they are in place whenever
  // the dialog takes them over.
  JobAutoDialog dialog(&Jobs(), &record);
  bool filterAtStart = true, filterWithView = false, viewWithoutPrint = true;
  td::QueueDialogScript([&](HWND hwnd) {
    filterAtStart = Enabled(hwnd, JobAutoDialog::kFilterId);
    // Only the mark is changed, without a click message; the dialog reads it at OK. The boxes that
    // enable or disable others go through Click instead, so that their handlers run.
    CheckDlgButton(hwnd, JobAutoDialog::kAllLayersId, BST_UNCHECKED);
    Click(hwnd, JobAutoDialog::kCurrentViewId, true);
    filterWithView = Enabled(hwnd, JobAutoDialog::kFilterId);
    // Traces the chain of dependent boxes: the filter box needs the current view, and the current
    // view needs the print box. Print is switched on again afterwards, or no view job would be
    // made.
    Click(hwnd, JobAutoDialog::kPrintId, false);
    viewWithoutPrint = Enabled(hwnd, JobAutoDialog::kCurrentViewId);
    Click(hwnd, JobAutoDialog::kPrintId, true);
    CheckDlgButton(hwnd, JobAutoDialog::kFilterId, BST_CHECKED);
    CheckDlgButton(hwnd, JobAutoDialog::kDrillId, BST_UNCHECKED);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_FALSE(filterAtStart);
  EXPECT_TRUE(filterWithView);
  EXPECT_FALSE(viewWithoutPrint);
  // With "all layers" and drill unchecked, neither the plain print job nor the drill job appears.
  // The name's ending shows that the selection filter was taken along.
  ASSERT_EQ(Names(Jobs()), (std::vector<std::string>{"Auto Print View Job with Select Filter", "Auto Photoplot Job"}));
  const PCBJob* view = Jobs().GetAt(0);
  // A job made from the current view is not marked automatic, unlike those made from the layer
  // stack. It also carries the repaint style of the record.
  EXPECT_EQ(view->flags & PCBJob::kAutomatic, 0u);
  EXPECT_EQ(view->repaintStyle.currentLayerLast, 1);
  // One page holds both displayed layers in stack order, silk before copper, and no outline is
  // added.
  EXPECT_EQ(Pages(view), (std::vector<std::vector<std::string>>{{"SilkTop", "Component"}}));
  // SetFilter's normal form: bits 12 and 15 set beside pins and vias.
  EXPECT_EQ(view->GetPage(0)->filter, 0x1u | 0x4u | 0x1000u | 0x8000u);
  // The choices are remembered; Cancel generates nothing.
  EXPECT_EQ(JobAutoDialog::RememberedChoices().currentView, 1);
  EXPECT_EQ(JobAutoDialog::RememberedChoices().drill, 0);
  JobAutoDialog again(&Jobs(), &record);
  td::QueueDialogScript([](HWND hwnd) { PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(again.DoModal(nullptr), IDCANCEL);
  // The two jobs are those of the first run; a third would mean that Cancel still generated.
  EXPECT_EQ(Jobs().GetCount(), 2);
  JobAutoDialog::RememberedChoices() = JobAutoDialog::Choices{};
}

TEST_F(JobDialogs, ExportThenImportTwiceNumbersTheImportedJobs) {
  kstv::testing::TestDir dir;
  JobAutoDialog(&Jobs(), &record).MakePhotoplotJob();
  AddJob(Jobs(), "Board", PCB_JOB_PRINT, {{"Component"}});
  const std::string path = dir.host("work/films.job");
  // The same file serves all three dialogs: first the export writes it, then each import reads it
  // again.
  dialogs.paths = {path, path, path};
  std::vector<std::string> lines, selected;
  EXPECT_EQ(RunSetup([&](HWND hwnd) {
    // Selects the photoplot job alone, so that "Board" must be missing from the file. The
    // selection decides what is exported.
    SelectLines(hwnd, S::kJobsId, {0});
    Press(hwnd, S::kExportId);
    Press(hwnd, S::kImportId);
    Press(hwnd, S::kImportId);
    lines = Lines(hwnd, S::kJobsId);
    selected = SelectedTexts(hwnd, S::kJobsId);
  }), IDOK);
  ASSERT_EQ(dialogs.choices.size(), 3u);
  EXPECT_EQ(dialogs.choices[0].kind, 11);
  EXPECT_EQ(dialogs.choices[0].titleId, 32244);
  EXPECT_EQ(dialogs.choices[0].mode, kFileChoiceSave);
  EXPECT_EQ(dialogs.choices[1].titleId, 32245);
  EXPECT_EQ(dialogs.choices[1].mode, kFileChoiceExisting);
  // Only the selected job went out.
  const std::string written = dir.read("work/films.job");
  EXPECT_EQ(written.find("*job Board"), std::string::npos);
  // rfind with start 0 can match only at the beginning, so this checks that the file opens with
  // the job's record.
  EXPECT_EQ(written.rfind("*job Auto Photoplot Job", 0), 0u) << written;
  // The imported name is already taken, so the first import becomes 1 and the second 2. Both go to
  // the end of the list, and only the latest one ends up selected.
  EXPECT_EQ(lines, (std::vector<std::string>{"Auto Photoplot Job (Photoplot)", "Board (Print)",
                                             "Auto Photoplot Job1 (Photoplot)", "Auto Photoplot Job2 (Photoplot)"}));
  EXPECT_EQ(selected, (std::vector<std::string>{"Auto Photoplot Job2 (Photoplot)"}));
  ASSERT_EQ(Jobs().GetCount(), 4);
  // The layers of every page survive the way out to the file and back.
  EXPECT_EQ(Pages(Jobs().GetAt(2)), Pages(Jobs().GetAt(0)));
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// A failed export names the path and leaves the earlier file as it was,
// with no temporary beside it. 805: the folder does not exist. 801: the
// "*job Board" record (well over 16 bytes) does not fit under a file size
// limit of 16 bytes, so a write or the close fails.
TEST_F(JobDialogs, AFailedExportIsReportedWithItsPathAndLeavesNoFile) {
  AddJob(Jobs(), "Board", PCB_JOB_PRINT, {{"Component"}});
  // The first case fails because its folder is missing, the second because of the size limit. The
  // earlier file is written for both, and must be unchanged after both.
  const struct {
    const char* target;
    unsigned long sizeLimit;  // 0: none
    unsigned code;
    const char* folderAfter;  // the target folder's files; "" none
  } cases[] = {{"work/none/jobs.job", 0, 805, ""}, {"work/out/jobs.job", 16, 801, "jobs.job"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    kstv::testing::TestDir dir;
    dir.write("work/out/jobs.job", "earlier\n");
    const std::string path = dir.host(c.target);
    // Assigned anew for each case, so a path left over from the case before cannot answer this
    // export.
    dialogs.paths = {path};
    // Made inside the loop: each case starts with no texts, and the previous client is back before
    // the next one begins.
    KeptReports reports;
    EXPECT_EQ(RunSetup([&](HWND hwnd) {
      SelectLines(hwnd, S::kJobsId, {0});
      if (c.sizeLimit != 0)
        EXPECT_TRUE(kstv::testing::WithFileSizeLimit(c.sizeLimit, [&] { Press(hwnd, S::kExportId); }));
      else
        Press(hwnd, S::kExportId);
    }), IDOK);
    // One report: the file error's text and the path.
    std::string said;
    // The texts are joined before searching, so the check does not depend on how many records the
    // message was spread over.
    for (const std::string& text : reports.texts) said += text;
    EXPECT_NE(said.find(Text(c.code) + " " + path), std::string::npos) << said;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::string names;
    // directory_iterator throws for a folder that does not exist, as in the 805 case. There names
    // stays empty, which is the expected value.
    if (std::filesystem::exists(folder))
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        names += (names.empty() ? "" : " ") + entry.path().filename().string();
    EXPECT_EQ(names, c.folderAfter);
    EXPECT_EQ(dir.read("work/out/jobs.job"), "earlier\n");
  }
}

TEST_F(JobDialogs, ImportCutsLongLinesAndStopsAtABadRecord) {
  kstv::testing::TestDir dir;
  // The long line's tail would read as a job of its own were it not cut;
  // the "@page 1" after it is then the job's second page. The bad record
  // (a page without number) ends the reading: Z and what follows are lost.
  dir.write("work/in.job", "*job A\n@page 1\nlayer [Top]" + std::string(1100, ' ') +
                               "*job Ghost\n@page 1\nlayer [Bottom]\n*job Y\n@page\n*job Z\n@page 1\nlayer [Top]\n");
  dialogs.paths = {dir.host("work/in.job")};
  std::vector<std::string> lines;
  EXPECT_EQ(RunSetup([&](HWND hwnd) {
    Press(hwnd, S::kImportId);
    lines = Lines(hwnd, S::kJobsId);
  }), IDOK);
  // Job Y is missing as well, although its heading stands before the bad record. Job A, complete
  // by then, is kept, and it is a print job although the file names no type.
  EXPECT_EQ(lines, (std::vector<std::string>{"A (Print)"}));
  ASSERT_EQ(Jobs().GetCount(), 1);
  // "[Bottom]" belongs to A, which proves that "*job Ghost" was dropped with the rest of its line.
  EXPECT_EQ(Pages(Jobs().GetAt(0)), (std::vector<std::vector<std::string>>{{"[Top]"}, {"[Bottom]"}}));
}

TEST_F(JobDialogs, SettingsAreStoredAsTypedAndAScaleOfZeroBecomesOne) {
  AddJob(Jobs(), "Films", PCB_JOB_PHOTOPLOT, {{"Component"}})->flags |= PCBJob::kAutomatic;
  std::string label, scaleShown, originShown;
  EXPECT_EQ(RunSetup([&](HWND hwnd) {
    // Read before anything is selected: the label has its unit from the start.
    label = Field(hwnd, S::kOriginLabelId);
    SelectLines(hwnd, S::kJobsId, {0});
    Type(hwnd, S::kOriginXId, "100");
    Type(hwnd, S::kCentreYId, "250");
    Type(hwnd, S::kScaleId, "0");
    Click(hwnd, S::kRotateId, true);
    // Read before the selection moves, to show that the field keeps the typed "0" although the job
    // stores 1.
    scaleShown = Field(hwnd, S::kScaleId);
    // Clearing and repeating the selection refills the fields from the job, so "100" below comes
    // from the stored value and not from what was typed.
    SelectLines(hwnd, S::kJobsId, {});
    SelectLines(hwnd, S::kJobsId, {0});
    originShown = Field(hwnd, S::kOriginXId);
  }), IDOK);
  EXPECT_EQ(label, "Plot Origin(mil)");
  EXPECT_EQ(scaleShown, "0");
  EXPECT_EQ(originShown, "100");
  const PCBJob* job = Jobs().GetAt(0);
  // Typed mil are stored divided by 1000: 100 becomes 0.1 and 250 becomes 0.25.
  EXPECT_DOUBLE_EQ(job->translation.dx, 0.1);
  EXPECT_DOUBLE_EQ(job->translation.orgy, 0.25);
  EXPECT_DOUBLE_EQ(job->translation.s, 1.0);
  // The rotate box stands for an angle of 90 degrees.
  EXPECT_DOUBLE_EQ(job->translation.a, 90.0);
  // Editing the settings by hand takes the automatic mark away.
  EXPECT_EQ(job->flags & PCBJob::kAutomatic, 0u);
}

// Selecting an automatic job leaves it automatic; choosing one of its pages
// takes the page's layers as chosen, so the job is automatic no more.
TEST_F(JobDialogs, ChoosingAPageOfAnAutomaticJobTakesItsLayersAsChosen) {
  AddJob(Jobs(), "Films", PCB_JOB_PHOTOPLOT, {{"Component"}})->flags |= PCBJob::kAutomatic;
  // Built here and not through RunSetup, because the script has to ask the dialog itself for its
  // current job between the two selections.
  JobSetupDialog dialog(&record);
  std::uint32_t selected = 0, chosen = 0;
  td::QueueDialogScript([&](HWND hwnd) {
    SelectLines(hwnd, S::kJobsId, {0});
    selected = dialog.CurrentJob()->flags & PCBJob::kAutomatic;
    ChooseLine(hwnd, S::kPagesId, 0);
    chosen = dialog.CurrentJob()->flags & PCBJob::kAutomatic;
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(selected, PCBJob::kAutomatic);
  EXPECT_EQ(chosen, 0u);
  EXPECT_EQ(Jobs().GetAt(0)->flags & PCBJob::kAutomatic, 0u);
}

TEST_F(JobDialogs, APhotoplotJobTurnedDrillKeepsOnlyItsCopperLayers) {
  AddJob(Jobs(), "Films", PCB_JOB_PHOTOPLOT, {{"BoardOutline", "SilkTop", "Component", "Solder"}});
  std::vector<std::string> candidates, selected, lines;
  bool pinsEnabled = true;
  EXPECT_EQ(RunSetup([&](HWND hwnd) {
    SelectLines(hwnd, S::kJobsId, {0});
    SendDlgItemMessage(hwnd, S::kTypeId, CB_SETCURSEL, 2, 0);  // Print, Photoplot, Drill
    // CB_SETCURSEL sends no notification, so the dialog learns of the new type from this message.
    // It then reduces the page's layers and renews the line's suffix.
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(S::kTypeId, CBN_SELENDOK), 0);
    lines = Lines(hwnd, S::kJobsId);
    ChooseLine(hwnd, S::kPagesId, 0);
    candidates = Lines(hwnd, S::kLayersId);
    selected = SelectedTexts(hwnd, S::kLayersId);
    pinsEnabled = Enabled(hwnd, S::kFirstClassId);
  }), IDOK);
  EXPECT_EQ(lines, (std::vector<std::string>{"Films (Drill)"}));
  // A drill job offers just the copper layers, so the outline and the silk are gone both from the
  // choice and from the page.
  EXPECT_EQ(candidates, (std::vector<std::string>{"Component", "Solder"}));
  EXPECT_EQ(selected, (std::vector<std::string>{"Component", "Solder"}));
  EXPECT_FALSE(pinsEnabled);
  EXPECT_EQ(Jobs().GetAt(0)->type.Get(), PCB_JOB_DRILL);
  EXPECT_EQ(Pages(Jobs().GetAt(0)), (std::vector<std::vector<std::string>>{{"Component", "Solder"}}));
}

TEST_F(JobDialogs, PagesLayersAndClassesOfAPrintJob) {
  AddJob(Jobs(), "Board", PCB_JOB_PRINT, {{"Component"}, {"Solder"}, {"SilkTop"}});
  std::vector<std::string> pages, afterDelete;
  std::string currentAfterDelete;
  int layerCount = 0;
  bool otherChecked = true;
  EXPECT_EQ(RunSetup([&](HWND hwnd) {
    SelectLines(hwnd, S::kJobsId, {0});
    pages = Lines(hwnd, S::kPagesId);
    ChooseLine(hwnd, S::kPagesId, 1);
    layerCount = static_cast<int>(Lines(hwnd, S::kLayersId).size());
    // [SilkTop] added to page 2's [Bottom].
    const int silk = static_cast<int>(SendDlgItemMessage(hwnd, S::kLayersId, LB_FINDSTRINGEXACT,
                                                         static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("SilkTop")));
    // If the name were not found, silk would be LB_ERR (-1), which LB_SETSEL takes as "all lines".
    // The exact layer check at the end would then fail.
    SendDlgItemMessage(hwnd, S::kLayersId, LB_SETSEL, TRUE, silk);
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(S::kLayersId, LBN_SELCHANGE), 0);
    Click(hwnd, S::kFirstClassId + 1, false);  // trace segments off
    Click(hwnd, S::kLastClassId, false);       // graphics and the rest off
    // Read while page 2 is still current, since choosing another page shows that page's classes.
    otherChecked = IsDlgButtonChecked(hwnd, S::kLastClassId) == BST_CHECKED;
    // Deleting the last page makes the one before it current.
    ChooseLine(hwnd, S::kPagesId, 2);
    Press(hwnd, S::kDeletePageId);
    afterDelete = Lines(hwnd, S::kPagesId);
    const int line = static_cast<int>(SendDlgItemMessage(hwnd, S::kPagesId, LB_GETCURSEL, 0, 0));
    // Without a current line LB_GETCURSEL gives -1; the guard keeps it from being used as an
    // index.
    currentAfterDelete = line >= 0 ? afterDelete[static_cast<std::size_t>(line)] : "";
  }), IDOK);
  EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(layerCount, 19);  // a print job offers every layer
  EXPECT_FALSE(otherChecked);
  EXPECT_EQ(afterDelete, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(currentAfterDelete, "2");
  const PCBJob* job = Jobs().GetAt(0);
  ASSERT_EQ(job->GetPageCount(), 2);
  // SilkTop comes first although it was added second: the page lists its layers in stack order,
  // not in the order of choosing.
  EXPECT_EQ(job->GetPage(1)->layers, (std::vector<std::string>{"SilkTop", "Solder"}));
  // Off: trace segments (2) and the four "other" bits (0x328).
  EXPECT_EQ(job->GetPage(1)->filter, PCBJobPage::kDefaultFilter & ~(0x2u | 0x328u));
}

// List 403 draws each layer line with the layer's colour swatch at
// 4..13 pixels from the item's left (strings 27238 and 27239), the text
// from 18 on; the pixel before the swatch keeps the background.
TEST_F(JobDialogs, TheLayerLinesShowTheLayersColour) {
  PCBLayer* top = design.GetLayerTable()->FirstOfKind(PCB_KIND_TOP);
  top->SetColour(200, 10, 20);
  AddJob(Jobs(), "Holes", PCB_JOB_DRILL, {{top->GetName()}});
  COLORREF swatchLeft = 0, swatchRight = 0, before = 0, after = 0;
  EXPECT_EQ(RunSetup([&](HWND hwnd) {
    SelectLines(hwnd, S::kJobsId, {0});
    ChooseLine(hwnd, S::kPagesId, 0);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen and not with dc, because a new memory DC holds a one-pixel
    // monochrome bitmap and would pass that format on, losing the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 20);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetBkColor(dc, RGB(255, 255, 255));
    // Zeroed, so itemState says neither selected nor focused and the line is drawn in its normal
    // colours.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = S::kLayersId;
    item.itemID = 0;  // the first candidate: the top layer
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = GetDlgItem(hwnd, S::kLayersId);
    item.hDC = dc;
    // The item starts at x = 5 and not 0, so drawing that ignores the item's left edge is noticed.
    // The swatch then covers x = 9 to 18, and the samples at 8 and 19 lie just outside it; y = 8
    // is within the item's height.
    item.rcItem = RECT{5, 2, 115, 17};
    SendMessage(hwnd, WM_DRAWITEM, S::kLayersId, reinterpret_cast<LPARAM>(&item));
    before = GetPixel(dc, 5 + 3, 8) & 0xFFFFFF;
    swatchLeft = GetPixel(dc, 5 + 4, 8) & 0xFFFFFF;
    swatchRight = GetPixel(dc, 5 + 13, 8) & 0xFFFFFF;
    after = GetPixel(dc, 5 + 14, 8) & 0xFFFFFF;
    // A bitmap must not be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteDC(screen);
  }, IDCANCEL), IDCANCEL);
  EXPECT_EQ(swatchLeft, RGB(200, 10, 20));
  EXPECT_EQ(swatchRight, RGB(200, 10, 20));
  EXPECT_EQ(before, RGB(255, 255, 255));
  EXPECT_EQ(after, RGB(255, 255, 255));
}

TEST_F(JobDialogs, AJobLeftWithoutPagesGoesAtOkWithItsMessage) {
  AddJob(Jobs(), "Board", PCB_JOB_PRINT, {{"Component"}});
  AddJob(Jobs(), "Films", PCB_JOB_PHOTOPLOT, {{"Component"}});
  std::string nameWithTwo;
  bool nameEnabledWithTwo = true, settingsWithTwo = true;
  EXPECT_EQ(RunSetup([&](HWND hwnd) {
    // With two jobs selected there is no single current job: the name is empty, and both it and
    // the settings are disabled.
    SelectLines(hwnd, S::kJobsId, {0, 1});
    nameWithTwo = Field(hwnd, S::kNameId);
    nameEnabledWithTwo = Enabled(hwnd, S::kNameId);
    settingsWithTwo = Enabled(hwnd, S::kScaleId);
    SelectLines(hwnd, S::kJobsId, {1});
    ChooseLine(hwnd, S::kPagesId, 0);
    Press(hwnd, S::kDeletePageId);
    Press(hwnd, S::kNewPageId);  // a page without layers does not count
  }), IDOK);
  EXPECT_EQ(nameWithTwo, "");
  EXPECT_FALSE(nameEnabledWithTwo);
  EXPECT_FALSE(settingsWithTwo);
  EXPECT_EQ(Names(Jobs()), (std::vector<std::string>{"Board"}));
  // The box appears once at OK, after which "Films" is gone and "Board", which still has its page,
  // stays.
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("One or more jobs have no pages defined.  These jobs will be deleted."),
            std::string::npos)
      << td::MessageBoxLog()[0];
}

TEST_F(JobDialogs, CancelKeepsTheDesignsJobsAndNewCopyDeleteRenameWorkOnTheCopy) {
  AddJob(Jobs(), "Board", PCB_JOB_PRINT, {{"Component"}});
  std::vector<std::string> afterNew, afterCopy, afterDelete, afterRename;
  auto script = [&](HWND hwnd) {
    Press(hwnd, S::kNewJobId);
    afterNew = SelectedTexts(hwnd, S::kJobsId);
    SelectLines(hwnd, S::kJobsId, {0});
    Press(hwnd, S::kCopyId);
    afterCopy = Lines(hwnd, S::kJobsId);
    SelectLines(hwnd, S::kJobsId, {1});
    Press(hwnd, S::kDeleteJobId);
    afterDelete = Lines(hwnd, S::kJobsId);
    // A name differing in letter case only is numbered (the job counts itself).
    SelectLines(hwnd, S::kJobsId, {0});
    SetDlgItemText(hwnd, S::kNameId, "board");
    // Selecting again lets the list show the new name. "board" collides with the job's own "Board"
    // and "board1" with "Board1", so the first free one is "board2".
    SelectLines(hwnd, S::kJobsId, {0});
    afterRename = Lines(hwnd, S::kJobsId);
  };
  EXPECT_EQ(RunSetup(script, IDCANCEL), IDCANCEL);
  EXPECT_EQ(afterNew, (std::vector<std::string>{"New Job (Print)"}));
  EXPECT_EQ(afterCopy, (std::vector<std::string>{"Board (Print)", "New Job (Print)", "Board1 (Print)"}));
  EXPECT_EQ(afterDelete, (std::vector<std::string>{"Board (Print)", "Board1 (Print)"}));
  EXPECT_EQ(afterRename, (std::vector<std::string>{"board2 (Print)", "Board1 (Print)"}));
  // All the steps above worked on the dialog's own list, so Cancel leaves the design with its one
  // job and its old name.
  EXPECT_EQ(Names(Jobs()), (std::vector<std::string>{"Board"}));
}

TEST_F(JobDialogs, TheInitialJobIsSelectedWithoutItsTypeSuffix) {
  AddJob(Jobs(), "Board", PCB_JOB_PRINT, {{"Component"}});
  AddJob(Jobs(), "Films", PCB_JOB_PHOTOPLOT, {{"Component"}});
  std::vector<std::string> selected;
  std::string name;
  EXPECT_EQ(RunSetup([&](HWND hwnd) {
    selected = SelectedTexts(hwnd, S::kJobsId);
    name = Field(hwnd, S::kNameId);
  }, IDCANCEL, "Films"), IDCANCEL);
  EXPECT_EQ(selected, (std::vector<std::string>{"Films (Photoplot)"}));
  EXPECT_EQ(name, "Films");
  const struct {
    const char* text;
    const char* stripped;
  } cases[] = {{"Board (Print)", "Board"}, {"Board(Print)", "Board"}, {"A (x) (Drill)", "A (x)"},
               {"Board", "Board"},         {" Board", ""},          {"", ""}};
  // Only the last bracketed part is cut, so "A (x) (Drill)" keeps its "(x)". A name that starts
  // with a space and has no suffix comes back empty, and one without space or bracket is
  // unchanged.
  for (const auto& c : cases) EXPECT_EQ(WithoutJobTypeSuffix(c.text), c.stripped) << c.text;
}

TEST_F(JobDialogs, ThePrintSelectionMakesAPrintJobFirstAndListsPhotoplotJobsToo) {
  AddJob(Jobs(), "Films", PCB_JOB_PHOTOPLOT, {{"Component"}});
  // Both flags are cleared first, so that full scale is the starting choice and the bits found at
  // the end must have been written by OK.
  design.GetCamSettings().flags &= ~static_cast<std::uint32_t>(PCB_CAM_PRN_BW | PCB_CAM_PRN_FIT);
  JobSelectDialog dialog(&record, PCB_JOB_PRINT);
  std::vector<std::string> lines;
  std::string selected;
  bool fullScale = false;
  td::QueueDialogScript([&](HWND hwnd) {
    lines = Lines(hwnd, JobSelectDialog::kJobsId);
    const int line = static_cast<int>(SendDlgItemMessage(hwnd, JobSelectDialog::kJobsId, LB_GETCURSEL, 0, 0));
    selected = line >= 0 ? lines[static_cast<std::size_t>(line)] : "";
    fullScale = IsDlgButtonChecked(hwnd, JobSelectDialog::kFullScaleId) == BST_CHECKED;
    CheckDlgButton(hwnd, JobSelectDialog::kFullScaleId, BST_UNCHECKED);
    CheckDlgButton(hwnd, JobSelectDialog::kFitId, BST_CHECKED);
    CheckDlgButton(hwnd, JobSelectDialog::kBlackWhiteId, BST_CHECKED);
    Press(hwnd, JobSelectDialog::kAperturesId);  // not in the print dialog: nothing happens
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  // No print job exists, so one is generated and announced before the list is shown. The photoplot
  // job is listed, but does not spare the design that step.
  EXPECT_EQ(dialog.RunWithAutoJob(nullptr), IDOK);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find(Text(kTextNoPrintJobs) + Text(kTextRecreateJobs)), std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_EQ(lines, (std::vector<std::string>{"Films (Photoplot)", "Auto Print Job (Print)"}));
  EXPECT_EQ(selected, "Auto Print Job (Print)");
  EXPECT_TRUE(fullScale);
  // The result points at the job in the design's own list, so it is valid only as long as that job
  // stays there.
  EXPECT_EQ(record.chosen, Jobs().GetAt(1));
  EXPECT_EQ(record.options, JobSelectDialog::kFit | JobSelectDialog::kBlackWhite);
  // The choices go two ways: into the record's options for this run, and into the design's
  // settings for later ones.
  EXPECT_EQ(design.GetCamSettings().flags & (PCB_CAM_PRN_BW | PCB_CAM_PRN_FIT),
            static_cast<std::uint32_t>(PCB_CAM_PRN_BW | PCB_CAM_PRN_FIT));
}

TEST_F(JobDialogs, TheDrillSelectionByNameAndItsButtons) {
  AddJob(Jobs(), "Holes", PCB_JOB_DRILL, {{"Component", "Solder"}});
  AddJob(Jobs(), "Films", PCB_JOB_PHOTOPLOT, {{"Component"}});
  JobSelectDialog dialog(&record, PCB_JOB_DRILL);
  std::vector<std::string> lines;
  td::QueueDialogScript([&](HWND hwnd) {
    lines = Lines(hwnd, JobSelectDialog::kJobsId);
    // Both buttons open their dialogs through the record's dialogs object, which answers IDCANCEL
    // here. The selection stays open and still ends with OK.
    Press(hwnd, JobSelectDialog::kToolsId);
    Press(hwnd, JobSelectDialog::kDrillFormatId);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.RunWithAutoJob(nullptr), IDOK);
  // Checked before the print selection below runs: this design has no print job, and that
  // selection announces the one it makes.
  EXPECT_TRUE(td::MessageBoxLog().empty());
  // Unlike the print selection, the drill selection leaves photoplot jobs out.
  EXPECT_EQ(lines, (std::vector<std::string>{"Holes"}));
  EXPECT_EQ(record.chosen, Jobs().GetAt(0));
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"DLGNCDTOOLS", "DLGNCDFMT"}));
  EXPECT_EQ(dialogs.toolsDesigns, (std::vector<PCBDesign*>{&design}));
  // Print the View: result 1 and no job.
  JobSelectDialog print(&record, PCB_JOB_PRINT);
  // No OK is posted, because the button ends the dialog by itself.
  td::QueueDialogScript([&](HWND hwnd) { Press(hwnd, JobSelectDialog::kPrintViewId); });
  EXPECT_EQ(print.RunWithAutoJob(nullptr), IDOK);
  // The record is used again and still held "Holes" from the drill selection, so null shows that
  // the choice was cleared.
  EXPECT_EQ(record.chosen, nullptr);
  EXPECT_NE(record.options & JobSelectDialog::kPrintView, 0u);
}

}  // namespace job_dialogs_test
