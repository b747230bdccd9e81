// The performance-analysis dialog, the wizard's four pages and its loop.
#include "zovad/dialogs/performance_wizard.h"
#include "plot/window/view_history.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "platform/resources/resgdi.h"
#include "plot/commands/command_file.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/plot_redraw.h"
#include "zovad/app/current_document.h"
#include "zovad/app/goal_result_show.h"
#include "zovad/app/performance_analysis.h"
#include "zovad/app/trace_add.h"
#include "zovad/app/viewer_document.h"
#include "zovad/commands/plot_menu_routines.h"
#include "zovad/context/viewer_context.h"
#include "zovad/context/viewer_lists.h"
#include "zovad/data/data_file_entry.h"
#include "zovad/data/goal_expression.h"
#include "zovad/dialogs/goal_function_dialogs.h"
#include "zovad/expression/goal_functions.h"
#include "zovad/expression/trace_parse.h"

namespace {

// Texts of zovad/resources/page_dialogs.kres.
enum : unsigned {
  // The unnumbered names count up from the last given number, so a text inserted in the middle
  // shifts those after it up to the next explicit value. Fill relies on the run from kTChoose1
  // (46164) to kTChoose5 (46168) having no gap.
  kTLoadedData = 46140, kTFileHas, kTFilesHave, kTNoRuns, kTOneRun, kTWithAnalog, kTCannotUseBecause, kTAll,
  kTCountOfYour, kTCountOfCount, kTAxisUnknown, kTSelectTwo, kTMoreThanOne, kTSelectOnlyOne, kTChangingBetween,
  kTMonteCarloRun, kTAxisWillBe, kTHistogram, kTRange, kTDegrees, kTVolts, kTAmps, kTOhms, kTMaySelect,
  kTChoose1 = 46164, kTChoose5 = 46168, kTChoose6, kTCannotDirectly, kTNoGoals, kTWizardDefine, kTWizardHelp,
  kTClose, kTCancel,
  kTCannotFinish = 46180, kTTraceName, kTTraceNumbered, kTHasArguments, kTPleaseFill, kTThem, kTIt,
  kTNameOfTrace, kTTraceRow, kTNoDigital, kTNoMemory, kTTracesTitle, kTMustEnter, kTBeforeNext, kTForFinish,
  kTBeforeOk, kTArgument, kTIs, kTAre, kTWrong, kTWarning, kTTested, kTFrom,
};

std::string T(unsigned id) { return GetErrorText(id); }

constexpr int kSelectSections = 102;
constexpr int kScrollBar = 1101;
constexpr int kExpressionField = 310;

// The program's callbacks. Each one may be null and is tested before it is called here.
PerfWizardProgram g_program;

DUzavuZer* Doc() { return CurrentDocument(); }

// Walks the list at each call and keeps no count, because the goal-function dialog can add or
// remove functions while a page is open. No context counts as 0.
int GoalCount() {
  const ViewerContext* c = GoalContext();
  int n = 0;
  for (const GoalFunction* g = c ? c->goalHead : nullptr; g; g = g->next) ++n;
  return n;
}

// Null without a plot window or when currentPlot lies outside 0 to plotCount - 1, so callers need
// to test only the pointer.
Plot* CurrentPlot() {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return nullptr;
  return w->plots[w->currentPlot];
}

void Redraw() {
  const Plot* plot = CurrentPlot();
  if (plot && plot->window) PlotRedrawAll();
}

// Enters performance analysis on the current plot, and adds the trace
// when one is given.
void EnterPerformanceAnalysis(const std::string* trace) {
  // Without a window or a plot nothing happens, not even the redraw. The trace is added only if
  // the analysis really started (result 1), while the redraw follows either way because the zoom
  // has been cleared by then.
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->plotCount <= 0) return;
  ZoomClear();
  if (PerformanceAnalysisStart(w->currentPlot, 0, 0, nullptr, nullptr, nullptr, nullptr) == 1 && trace &&
      !trace->empty())
    TraceAdd(w->currentPlot, trace->c_str(), 0, 0, 0);
  Redraw();
}

// The text is used as the printf format and must hold exactly one integer conversion. A result
// longer than 255 characters is cut.
std::string Format(unsigned id, int value) {
  char text[256];
  std::snprintf(text, sizeof text, T(id).c_str(), value);
  return text;
}

// EndDialog gets 1 whatever button was pressed; which one it was goes into m_result and must be
// set first. The place is read while the window still exists, and Cancel passes false so that the
// remembered place stays as it was.
void EndWith(CDlgBase* page, int result, bool storePlace) {
  if (storePlace)
    if (DlgPosition* p = page->GetPositionRecord()) page->GetPosition(&p->left, &p->top);
  page->m_result = result;
  EndDialog(page->m_hWnd, 1);
}

}  // namespace

// The structure is copied, so the caller need not keep it. Null puts back the default callbacks.
void SetPerfWizardProgram(const PerfWizardProgram* program) { g_program = program ? *program : PerfWizardProgram{}; }

const PerfWizardProgram& GetPerfWizardProgram() { return g_program; }

// --- the performance-analysis dialog ------------------------------------------------

DlgPosition CPerfAnalysisDlg::place_;

CPerfAnalysisDlg::CPerfAnalysisDlg() : CCmdDialog(0) {
  // Both counts are taken once, when the dialog is made; Fill later shows analogSectionCount as
  // the total beside a fresh count.
  analogSectionCount = SectionCountAnalog(Doc());
  nestedSweepCount = SectionCountNested(Doc());
  // Too few sections takes precedence over nested sweeps: with 1 analog section and a nested sweep
  // the template is DLGPA1. When neither applies, kind keeps its initial value.
  if (analogSectionCount < 2) kind = kPerfDialogFewSections;
  else if (nestedSweepCount > 0) kind = kPerfDialogNested;
  SetTemplate(kind == kPerfDialogFewSections ? "DLGPA1" : kind == kPerfDialogNested ? "DLGPA2" : "DLGPA");
  m_helpId = 49159;
}

DlgPosition* CPerfAnalysisDlg::GetPositionRecord() { return &place_; }

int CPerfAnalysisDlg::OnInitDialog() {
  if (kind == kPerfDialogFewSections) {
    const DUzavuZer* doc = Doc();
    const bool several = doc && doc->dataFiles.size() > 1;
    SetItemText(608, (T(kTLoadedData) + T(several ? kTFilesHave : kTFileHas) +
                      T(analogSectionCount == 0 ? kTNoRuns : kTOneRun) + T(kTWithAnalog))
                         .c_str());
  } else if (kind == kPerfDialogNested) {
    const DUzavuZer* doc = Doc();
    // The word for "all" is put in only when the nested count equals the number of sections, for
    // example 6 of 6; with 4 of 6 just the count appears.
    const bool all = doc && nestedSweepCount == static_cast<int>(doc->sections.size());
    SetItemText(607, (T(kTCannotUseBecause) + (all ? T(kTAll) : "") + Format(kTCountOfYour, nestedSweepCount)).c_str());
  }
  // Both refusing forms leave only the cancel button of those handled here, and Fill is skipped
  // because their templates show other texts.
  if (kind != kPerfDialogNormal) {
    DisableItem(IDOK);
    DisableItem(kPageWizard);
    DisableItem(kSelectSections);
    return 1;
  }
  Fill();
  return 1;
}

// Runs when the dialog opens and again after each section choice, so every path has to set or
// clear the fields an earlier path may have filled and put both buttons into a definite state.
void CPerfAnalysisDlg::Fill() {
  const int now = SectionCountAnalog(Doc());
  char text[128];
  // Recounted sections against the count at construction: 10 at opening and 3 after a new choice
  // are passed as 3 and 10.
  std::snprintf(text, sizeof text, T(kTCountOfCount).c_str(), now, analogSectionCount);
  SetItemText(301, text);
  const auto clear = [&](std::initializer_list<int> ids) {
    for (int id : ids) SetItemText(id, "");
  };
  if (now < 2) {
    clear({302, 303, 613, 615, 616, 617, 618, 619});
    SetItemText(611, T(kTAxisUnknown).c_str());
    SetItemText(614, T(kTSelectTwo).c_str());
    DisableItem(IDOK);
    DisableItem(kPageWizard);
    return;
  }
  std::string name;
  int variable = 0;
  double firstValue = 0, lastValue = 0;
  const Plot* plot = CurrentPlot();
  // The call passes 2 in third place and asks for the name, the kind of variable and its end
  // values, where EnterPerformanceAnalysis passes 0 and null pointers. Without a plot the result
  // is 0 and takes the same path as sections that differ in more than one variable.
  const int described = plot ? PerformanceAnalysisStart(CurrentPlotData()->currentPlot, 0, 2, &name, &variable,
                                                        &firstValue, &lastValue)
                             : 0;
  if (described != 1) {
    clear({302, 303, 613, 615, 618, 619});
    SetItemText(611, T(kTAxisUnknown).c_str());
    SetItemText(614, T(kTMoreThanOne).c_str());
    SetItemText(616, T(kTSelectOnlyOne).c_str());
    SetItemText(617, T(kTChangingBetween).c_str());
    DisableItem(IDOK);
    DisableItem(kPageWizard);
    return;
  }
  // A Monte Carlo analysis has no swept variable to name, so fixed texts stand in for the name and
  // for the x axis.
  const bool monteCarlo = variable == kPerformanceMonteCarlo;
  SetItemText(302, monteCarlo ? T(kTMonteCarloRun).c_str() : name.c_str());
  SetItemText(611, (T(kTAxisWillBe) + (monteCarlo ? T(kTHistogram) : name) + ".").c_str());
  std::snprintf(text, sizeof text, T(kTRange).c_str(), firstValue, lastValue);
  std::string range = text;
  if (variable == kPerformanceTemperature) {
    range += T(kTDegrees);
  } else if (variable == kPerformanceStep && !name.empty()) {
    // The unit is judged by the first letter of the stepped name, in either case: "Vin" gets volts
    // and "r1" ohms, while "c1" keeps the bare numbers.
    switch (name[0]) {
      case 'v': case 'V': range += T(kTVolts); break;
      case 'i': case 'I': range += T(kTAmps); break;
      case 'r': case 'R': range += T(kTOhms); break;
      default: break;
    }
  }
  SetItemText(303, range.c_str());
  SetItemText(613, T(kTMaySelect).c_str());
  // Without goal functions OK is disabled but the wizard stays open to the user, since its second
  // page can call the dialog that defines them.
  if (GoalCount() > 0) {
    // Control and text numbers advance together: k = 0 puts text 46164 into field 614, and k = 4
    // puts 46168 into field 618.
    for (int k = 0; k < 5; ++k) SetItemText(614 + k, T(kTChoose1 + static_cast<unsigned>(k)).c_str());
    SetItemText(619, T(kTChoose6).c_str());
    EnableItem(IDOK);
  } else {
    clear({614, 617});
    SetItemText(615, T(kTCannotDirectly).c_str());
    SetItemText(616, T(kTNoGoals).c_str());
    SetItemText(618, T(kTWizardDefine).c_str());
    SetItemText(619, T(kTWizardHelp).c_str());
    DisableItem(IDOK);
  }
  EnableItem(kPageWizard);
}

int CPerfAnalysisDlg::OnControl(int id, int code, LPARAM) {
  if (code != BN_CLICKED) return 1;
  switch (id) {
    case IDOK:
      // The analysis is entered while the dialog is still open; the caller gets IDOK and has
      // nothing more to do.
      EnterPerformanceAnalysis(nullptr);
      EndWith(this, IDOK, true);
      return 1;
    case IDCANCEL:
      EndWith(this, IDCANCEL, false);
      return 1;
    case kPageWizard:
      EndWith(this, kPageWizard, true);
      return 1;
    case kSelectSections: {
      DUzavuZer* doc = Doc();
      if (!doc) return 1;
      // The section choice takes the analysis as a number: 'A' gives 1, 'D' gives 2 and any other
      // letter 4.
      const int analysis = doc->analysisLetter == 'A' ? 1 : doc->analysisLetter == 'D' ? 2 : 4;
      // The document's tables and the window follow the new sections, as
      // they do when the Plot menu chooses them.
      const int changed = ReselectSectionsAndRebuild(analysis);
      // Cancel takes back no section choice, so once the sections have changed the button's
      // caption changes from the cancel text to the close text.
      SetItemText(IDCANCEL, T(changed ? kTClose : kTCancel).c_str());
      // The new sections may differ in another variable or be fewer than two, so the texts and the
      // buttons are worked out again.
      Fill();
      return 1;
    }
    default:
      return 1;
  }
}

// --- step 0: welcome -------------------------------------------------------------------

DlgPosition CPaWelcomeDlg::place_;

CPaWelcomeDlg::CPaWelcomeDlg() : CCmdDialog(0) {
  SetTemplate("PAWIZ1");
  m_helpId = 49160;
  // Owned by the page and deleted in the destructor; it may be null if loading failed.
  picture_ = LoadBitmap(nullptr, "Pic_PAWz1");
}

CPaWelcomeDlg::~CPaWelcomeDlg() {
  if (picture_) DeleteObject(picture_);
}

DlgPosition* CPaWelcomeDlg::GetPositionRecord() { return &place_; }

int CPaWelcomeDlg::OnInitDialog() {
  // Finish needs a goal function to be of use, so it is disabled here. Next stays enabled because
  // the following page can define one.
  if (GoalCount() == 0) {
    DisableItem(kPageFinish);
    SetItemText(611, T(kTCannotFinish).c_str());
    SetItemText(612, T(kTNoGoals).c_str());
    SetItemText(613, "");
  }
  return 1;
}

int CPaWelcomeDlg::OnControl(int id, int code, LPARAM) {
  if (code != BN_CLICKED) return 1;
  if (id == kPageBack || id == kPageNext || id == kPageFinish) EndWith(this, id, true);
  else if (id == IDCANCEL) EndWith(this, IDCANCEL, false);
  return 1;
}

int CPaWelcomeDlg::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  if (id != 501 || !item) return 0;
  // Only a request to draw the whole item paints. Focus and selection changes are still reported
  // as handled, as the picture looks the same in those states.
  if (item->itemAction & ODA_DRAWENTIRE) DrawBitmapItem(picture_, item);
  return 1;
}

// --- step 1: the goal function ------------------------------------------------------------

std::string GoalFunctionHeadText(const GoalFunction& g) {
  // Builds the call form and then the definition. With two trace arguments and one named x, the
  // head is the name followed by two numbered placeholders and x in parentheses; a single trace
  // argument gets a placeholder without a number.
  std::string head = g.name ? g.name : "";
  head += "(";
  for (int k = 0; k < g.traceArgCount; ++k) {
    if (k) head += ", ";
    head += g.traceArgCount == 1 ? T(kTTraceName) : Format(kTTraceNumbered, k + 1);
  }
  for (int k = 0; k < g.namedArgCount; ++k) {
    head += ", ";
    head += g.namedArgs[k].name ? g.namedArgs[k].name : "";
  }
  // The carriage return and line feed pairs give an empty line between head and definition in a
  // Windows edit field.
  head += ")\r\n\r\n";
  std::string definition;
  if (GoalDefinitionText(&g, &definition)) head += definition;
  return head;
}

DlgPosition CPaGoalChoiceDlg::place_;

// The name is copied as text because the goal-function dialog can remove the record that chosen
// points to; after that only the copy may be used to find it again.
CPaGoalChoiceDlg::CPaGoalChoiceDlg(GoalFunction* previous)
    : CCmdDialog(0), chosen(previous), previousName_(previous && previous->name ? previous->name : "") {
  SetTemplate("PAWIZ2");
  m_helpId = 49161;
}

DlgPosition* CPaGoalChoiceDlg::GetPositionRecord() { return &place_; }

// With no selection, or when the lookup returns a record of another spelling, the description
// field is emptied rather than showing a different function.
void CPaGoalChoiceDlg::ShowSelected() {
  char name[256] = {};
  GoalFunction* g = GetListSelText(401, name) > 0 ? GoalFunctionFindByName(name) : nullptr;
  // The list holds the names exactly; the record of the same spelling.
  if (g && std::strcmp(g->name, name) != 0) g = nullptr;
  SetItemText(301, g ? GoalFunctionHeadText(*g).c_str() : "");
}

// Decides by the list's length, so it must run after the list has been filled.
void CPaGoalChoiceDlg::EnableGoOn() {
  if (GetListCount(401) > 0) {
    EnableItem(kPageNext);
    EnableItem(kPageFinish);
  } else {
    DisableItem(kPageNext);
    DisableItem(kPageFinish);
  }
}

int CPaGoalChoiceDlg::OnInitDialog() {
  // This method also runs again after the goal-function dialog, so the old entries must go first
  // or each name would appear twice.
  SendDlgItemMessage(m_hWnd, 401, LB_RESETCONTENT, 0, 0);
  const ViewerContext* c = GoalContext();
  for (const GoalFunction* g = c ? c->goalHead : nullptr; g; g = g->next)
    if (g->name) AddListString(401, g->name);
  // If the earlier name is empty or no longer in the list, the first entry is selected.
  if (previousName_.empty() || SelectListString(401, previousName_.c_str()) < 0) SetListCurSel(401, 0);
  EnableGoOn();
  ShowSelected();
  return 1;
}

int CPaGoalChoiceDlg::OnControl(int id, int code, LPARAM) {
  if (id == 401) {
    if (code == LBN_SELCHANGE) ShowSelected();
    return 1;
  }
  if (code != BN_CLICKED) return 1;
  switch (id) {
    case 501: {
      // While this dialog runs, chosen may become a dangling pointer; it must not be read before
      // it has been looked up again below.
      RunGoalFunctionsDialog();
      // The goal-function dialog may have replaced or removed the record the
      // page was made with: it is the one of that name now, if any.
      chosen = previousName_.empty() ? nullptr : GoalFunctionFindByName(previousName_.c_str());
      // The list follows what the goal-function dialog left.
      OnInitDialog();
      BringToFront();
      return 1;
    }
    case kPageBack:
    case kPageNext: {
      char name[256] = {};
      GoalFunction* g = nullptr;
      if (GetListSelText(401, name) > 0) {
        const ViewerContext* c = GoalContext();
        // Compares the spelling exactly, so names that differ only in case stay separate
        // functions. Back uses the same search and hands over null when nothing is selected.
        for (GoalFunction* e = c ? c->goalHead : nullptr; e && !g; e = e->next)
          if (e->name && std::strcmp(e->name, name) == 0) g = e;
      }
      // Next needs a goal function for the argument page.
      if (id == kPageNext && !g) return 1;
      chosen = g;
      EndWith(this, id, true);
      return 1;
    }
    case kPageFinish:
      // The list's selection is not read here: Finish leaves chosen as it was.
      EndWith(this, id, true);
      return 1;
    case IDCANCEL:
      EndWith(this, IDCANCEL, false);
      return 1;
    default:
      return 1;
  }
}

// --- step 2: the arguments ----------------------------------------------------------------

DlgPosition CGoalArgumentsDlg::placeWizard_;
DlgPosition CGoalArgumentsDlg::placeEval_;

// Arguments typed on an earlier visit come in through args_ and are kept, so going back and forth
// in the wizard loses nothing that was taken over.
CGoalArgumentsDlg::CGoalArgumentsDlg(GoalFunction* goal_, std::vector<std::string> args_, bool wizard_)
    : CCmdDialog(0), goal(goal_), args(std::move(args_)), wizard(wizard_) {
  SetTemplate(wizard ? "PAWIZ3" : "DLGGOALEVAL");
  m_helpId = wizard ? 49162 : 49158;
  count = goal ? goal->traceArgCount + goal->namedArgCount : 0;
  // Makes args exactly count long, padding with empty strings or dropping the excess, so that
  // later code can index it with any i below count.
  args.resize(static_cast<std::size_t>(count));
  traceButton_[0] = LoadBitmap(nullptr, "But_PAWz3_Trc");
  traceButton_[1] = LoadBitmap(nullptr, "But_PAWz3_Trc_S");
  // Runs before the window exists; RebuildExpression then sets only the member and leaves the
  // field alone.
  RebuildExpression();
}

CGoalArgumentsDlg::~CGoalArgumentsDlg() {
  for (HBITMAP b : traceButton_)
    if (b) DeleteObject(b);
}

// The wizard page and the evaluation dialog share this class but remember their places separately.
DlgPosition* CGoalArgumentsDlg::GetPositionRecord() { return wizard ? &placeWizard_ : &placeEval_; }

// Arguments have one common index with the trace arguments first: with 2 trace and 2 named
// arguments, 0 and 1 are traces, 2 and 3 named.
bool CGoalArgumentsDlg::IsTraceArgument(int i) const { return goal && i >= 0 && i < goal->traceArgCount; }

std::string CGoalArgumentsDlg::RowLabel(int i) const {
  if (!goal || i < 0 || i >= count) return "";
  // A description in the goal function wins; only without one is a label made. For a named
  // argument the trace count is taken off the index: with 2 trace arguments, i = 3 reads
  // namedArgs[1].
  if (goal->argDescriptions && goal->argDescriptions[i]) return goal->argDescriptions[i];
  if (IsTraceArgument(i)) return goal->traceArgCount == 1 ? T(kTNameOfTrace) : Format(kTTraceRow, i + 1);
  const char* name = goal->namedArgs[i - goal->traceArgCount].name;
  return name ? name : "";
}

namespace {

// Besides the empty string, exactly one blank or one tab counts as empty; longer texts are handed
// on as entered.
bool EmptyText(const std::string& s) { return s.empty() || s == " " || s == "\t"; }

}  // namespace

bool CGoalArgumentsDlg::ArgumentCheck(int i, const std::string& text, bool final) {
  // An empty argument passes while the user is still moving between fields and fails only in the
  // final check.
  if (EmptyText(text)) return !final;
  // Named arguments are accepted as they stand; only trace arguments are tried out with the trace
  // parser.
  if (!IsTraceArgument(i)) return true;
  Plot* plot = CurrentPlot();
  std::vector<PlotTrace*> analog;
  std::vector<DigitalTrace*> digital;
  try {
    // One entry more than the program's limit for each kind, as the parser fills these arrays with
    // the traces it makes.
    analog.resize(static_cast<std::size_t>(MaxTracesPerAxis()) + 1);
    digital.resize(static_cast<std::size_t>(MaxDigitalTraces()) + 1);
  } catch (const std::bad_alloc&) {
    Host().MessageBoxWarning(T(kTNoMemory).c_str(), m_hWnd);
    return true;
  }
  // An argument is an ordinary trace: parsed without the performance mark
  // of the x axis.
  std::int16_t mark = 0;
  if (plot && plot->xAxis) {
    mark = plot->xAxis->performance;
    plot->xAxis->performance = 0;
  }
  int analogCount = 0, digitalCount = 0;
  const int parsed =
      TraceExprParse(&analogCount, analog.data(), &digitalCount, digital.data(), text.c_str(), 0, 0, 1);
  // Put back before the result is looked at, so a text that does not parse leaves the axis
  // unchanged too.
  if (plot && plot->xAxis) plot->xAxis->performance = mark;
  if (!parsed) return false;
  // The parse only served as a test, so its traces are freed here, before the digital test, which
  // would otherwise return without freeing them.
  for (int k = 0; k < analogCount; ++k) TraceFree(analog[static_cast<std::size_t>(k)]);
  for (int k = 0; k < digitalCount; ++k) DigitalTraceFree(digital[static_cast<std::size_t>(k)]);
  // The text did parse, but a goal function's argument must be analog, so this refusal has its own
  // message.
  if (digitalCount > 0) {
    Host().MessageBoxWarning(T(kTNoDigital).c_str(), m_hWnd);
    return false;
  }
  return true;
}

// The field shows the call as far as it is filled in, while the member expression stays empty
// until every argument has text. With the second of two arguments missing, the field reads
// "F(V(1), )" and expression is "".
void CGoalArgumentsDlg::RebuildExpression() {
  std::string text = goal && goal->name ? goal->name : "";
  text += "(";
  bool complete = goal != nullptr;
  for (int k = 0; k < count; ++k) {
    if (k) text += ", ";
    text += args[static_cast<std::size_t>(k)];
    if (EmptyText(args[static_cast<std::size_t>(k)])) complete = false;
  }
  text += ")";
  expression = complete ? text : "";
  if (m_hWnd) SetItemText(kExpressionField, text.c_str());
}

// Row r shows argument first + r in label 601 + r, edit 301 + r and trace button 501 + r. With
// first = 2, edit 302 holds argument 3, counted from 0. Rows past the last argument are emptied
// and hidden.
void CGoalArgumentsDlg::FillRows() {
  for (int r = 0; r < kRows; ++r) {
    const int i = first + r;
    if (i < count) {
      SetItemText(601 + r, RowLabel(i).c_str());
      SetItemText(301 + r, args[static_cast<std::size_t>(i)].c_str());
      ShowItem(301 + r);
      if (IsTraceArgument(i)) ShowItem(501 + r);
      else HideItem(501 + r);
    } else {
      SetItemText(601 + r, "");
      SetItemText(301 + r, "");
      HideItem(301 + r);
      HideItem(501 + r);
    }
  }
}

int CGoalArgumentsDlg::OnInitDialog() {
  // The bar runs from 0 to 100 whatever the number of arguments; Scroll converts between this
  // scale and first.
  SetScrollRange(GetDlgItem(m_hWnd, kScrollBar), SB_CTL, 0, 100, FALSE);
  SetScrollPos(GetDlgItem(m_hWnd, kScrollBar), SB_CTL, 0, TRUE);
  first = 0;
  pendingCheck = correcting = 0;
  char text[300];
  std::snprintf(text, sizeof text, T(kTHasArguments).c_str(), goal && goal->name ? goal->name : "", count);
  SetItemText(614, (std::string(text) + (count > 1 ? "s" : "") + ".").c_str());
  std::snprintf(text, sizeof text, T(kTPleaseFill).c_str(), T(count >= 2 ? kTThem : kTIt).c_str());
  SetItemText(615, text);
  if (count <= kRows) HideItem(kScrollBar);
  FillRows();
  RebuildExpression();
  FocusItem(301);
  // Zero tells Windows that the dialog set the focus itself; another value would let it move the
  // focus to the default control.
  return 0;
}

void CGoalArgumentsDlg::TakeRow(int row) {
  char text[2048];
  GetItemText(301 + row, text, sizeof text);
  args[static_cast<std::size_t>(first + row)] = text;
}

// Checks an edit only after it has lost the focus, on the next notification from another control.
// By then it is known where the user went, so picking a trace for the same row does not first
// bring a complaint about its text.
void CGoalArgumentsDlg::CheckPending(int id, int code) {
  if (!pendingCheck || correcting) return;
  // With pendingCheck = 303, row is 2, its trace button is 503 and, with first = 1, its argument
  // is 3.
  const int row = pendingCheck - 301;
  // The same edit getting the focus back, or its own trace button, waits.
  if ((id == pendingCheck && code == EN_SETFOCUS) || id == 501 + row) return;
  const int edit = pendingCheck;
  // Cleared before the check, because the check can show a message box and move the focus, which
  // may send notifications back into this method.
  pendingCheck = 0;
  const int i = first + row;
  if (i >= count) return;
  char text[2048];
  GetItemText(edit, text, sizeof text);
  if (ArgumentCheck(i, text, false)) {
    args[static_cast<std::size_t>(i)] = text;
    RebuildExpression();
  } else {
    // Set before the focus moves: while correcting is set, losing the focus marks no other edit,
    // so two wrong fields cannot send the focus back and forth.
    correcting = edit;
    FocusItem(edit);
    SelectAllText(edit);
  }
}

void CGoalArgumentsDlg::PickTrace(int row) {
  const int i = first + row;
  // Does nothing while a wrong argument is being corrected, for a named argument, or in a program
  // without a trace chooser.
  if (correcting || i >= count || !IsTraceArgument(i) || !g_program.chooseTrace) return;
  char current[2048];
  GetItemText(301 + row, current, sizeof current);
  std::string text = current;
  // Any result but Cancel takes the text, stripped of blanks and tabs at both ends. It is not
  // parsed at this point; that follows when the edit is left, as with typed text.
  if (g_program.chooseTrace(T(kTTracesTitle).c_str(), &text) != IDCANCEL) {
    const std::size_t a = text.find_first_not_of(" \t");
    const std::size_t b = text.find_last_not_of(" \t");
    text = a == std::string::npos ? "" : text.substr(a, b - a + 1);
    SetItemText(301 + row, text.c_str());
    FocusItem(301 + row);
    args[static_cast<std::size_t>(i)] = text;
    RebuildExpression();
  }
  BringToFront();
}

// Before the rows move, the focused edit is checked and stored, since its control will show
// another argument afterwards. Tracking and end-of-scroll notices skip this check, which might
// otherwise open a message box in the middle of a drag.
void CGoalArgumentsDlg::Scroll(int code, int position) {
  if (count <= kRows) return;
  int low = 0, high = count - kRows;
  int keptRow = -1;
  std::string keptText;
  if (code != SB_ENDSCROLL && code != SB_THUMBTRACK) {
    HWND focus = GetFocus();
    for (int r = 0; r < kRows; ++r) {
      if (focus != GetDlgItem(m_hWnd, 301 + r)) continue;
      char text[2048];
      GetItemText(301 + r, text, sizeof text);
      if (EmptyText(text)) break;
      const int i = first + r;
      if (ArgumentCheck(i, text, false)) {
        args[static_cast<std::size_t>(i)] = text;
        RebuildExpression();
      } else {
        // The wrong argument stays in view until it is corrected.
        keptRow = i;
        keptText = text;
        // Limits first so that argument i stays on one of the rows. If kRows were 4, with 10
        // arguments and argument 5 wrong, low would be 2 and high 5.
        low = std::max(0, i - (kRows - 1));
        high = std::min(high, i);
      }
      break;
    }
  }
  int next = first;
  switch (code) {
    case SB_LINEUP: next = first - 1; break;
    case SB_LINEDOWN: next = first + 1; break;
    // Page up and page down go straight to the ends of the allowed range, which a wrong argument
    // may have narrowed.
    case SB_PAGEUP: next = low; break;
    case SB_PAGEDOWN: next = high; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // The added term makes up for the division cutting off the fraction when the bar's position
      // was set. With 3 rows to scroll, first = 1 is shown as 33, and (3 * 33 + 25) / 100 gives 1
      // again; without the 25 it would give 0.
      next = ((count - kRows) * position + 100 / (count - kRows + 1)) / 100;
      break;
    default: break;
  }
  next = std::clamp(next, low, high);
  if (next == first) return;
  first = next;
  // The pending edit's number would now stand for a different argument.
  pendingCheck = 0;
  FillRows();
  if (keptRow >= 0) {
    const int edit = 301 + keptRow - first;
    // FillRows wrote the last accepted text, so the wrong one is put back for the user to correct.
    // The range set above guarantees that its row is visible. correcting is set only after the
    // text, because a change notice from that edit would clear it.
    SetItemText(edit, keptText.c_str());
    correcting = edit;
    FocusItem(edit);
    SelectAllText(edit);
  }
  // The last position is forced to 100 so that the thumb reaches the end; those before it are cut
  // to whole numbers, such as 33 and 66 with 3 rows to scroll.
  const int pos = first + kRows >= count ? 100 : first * 100 / (count - kRows);
  SetScrollPos(GetDlgItem(m_hWnd, kScrollBar), SB_CTL, pos, TRUE);
}

std::string CGoalArgumentsDlg::WarningText(const std::vector<int>& wrong, int button) const {
  std::string text = T(kTMustEnter);
  if (wizard) text += T(button == kPageNext ? kTBeforeNext : kTForFinish);
  else text += T(kTBeforeOk);
  text += "\n\n" + T(kTArgument);
  if (wrong.size() > 1) text += "s";
  // Counts the arguments from 1 for the user: the wrong indexes 0, 2 and 3 become " 1, 3 and 4".
  for (std::size_t k = 0; k < wrong.size(); ++k) {
    if (k > 0) text += k + 1 == wrong.size() ? " and" : ",";
    text += " " + std::to_string(wrong[k] + 1);
  }
  text += T(wrong.size() > 1 ? kTAre : kTIs) + T(kTWrong);
  return text;
}

// Goes through all arguments without stopping at the first wrong one, so a single message can name
// them all.
bool CGoalArgumentsDlg::FinalCheck(int button) {
  std::vector<int> wrong;
  for (int i = 0; i < count; ++i) {
    const int row = i - first;
    bool ok;
    // Rows in view are read from their edits, which may hold text not yet stored. Arguments out of
    // view have no edit, so their stored text is only tested for being empty.
    if (m_hWnd && row >= 0 && row < kRows) {
      char text[2048];
      GetItemText(301 + row, text, sizeof text);
      ok = ArgumentCheck(i, text, true);
      if (ok) args[static_cast<std::size_t>(i)] = text;
    } else {
      ok = !EmptyText(args[static_cast<std::size_t>(i)]);
    }
    if (!ok) wrong.push_back(i);
  }
  if (wrong.empty()) {
    // expression must be rebuilt before the page ends, as the edits may just have supplied newer
    // texts than it was made from.
    RebuildExpression();
    valid = true;
    return true;
  }
  valid = false;
  Host().MessageBoxWarningCaption(T(kTWarning).c_str(), WarningText(wrong, button).c_str(), m_hWnd);
  return false;
}

void CGoalArgumentsDlg::EndPage(int result) { EndWith(this, result, true); }

int CGoalArgumentsDlg::OnControl(int id, int code, LPARAM lParam) {
  if (id == kScrollBar) {
    // For the scroll bar, code carries the packed scroll message: the scroll code in the low word
    // and the thumb position in the high word.
    Scroll(LOWORD(static_cast<WPARAM>(code)), HIWORD(static_cast<WPARAM>(code)));
    return 1;
  }
  // These buttons skip the pending check: Next, OK and Finish run the full check themselves, and
  // Back and Cancel must work with a wrong text in an edit.
  const bool ending = id == IDOK || id == IDCANCEL || id == kPageBack || id == kPageNext || id == kPageFinish;
  if (!ending) CheckPending(id, code);
  if (id >= 301 && id < 301 + kRows) {
    if (code == EN_KILLFOCUS) {
      // While a wrong edit is being corrected, leaving a field does not ask for another check.
      if (!correcting) pendingCheck = id;
    } else if (code == EN_CHANGE && correcting == id) {
      // Typing in the wrong edit corrects it: checked again when it is left.
      correcting = 0;
    }
    return 1;
  }
  if (id >= 501 && id < 501 + kRows) {
    if (code == BN_CLICKED) PickTrace(id - 501);
    return 1;
  }
  if (code != BN_CLICKED) return 1;
  (void)lParam;
  switch (id) {
    case kPageNext:
      // Next keeps the page open until all arguments pass, since the following step evaluates the
      // expression.
      if (!FinalCheck(id)) return 1;
      EndPage(id);
      return 1;
    case IDOK:
    case kPageFinish:
      // The result is not used: OK and Finish end the page even after the warning, and the caller
      // learns from valid whether the expression can be used.
      FinalCheck(id);
      EndPage(id);
      return 1;
    case kPageBack:
      // Back ends the page without checking or reading the edits; args holds what was taken over
      // before.
      EndPage(id);
      return 1;
    case IDCANCEL:
      EndWith(this, IDCANCEL, false);
      return 1;
    default:
      return 1;
  }
}

int CGoalArgumentsDlg::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  if (id < 501 || id >= 501 + kRows || !item) return 0;
  // A full draw shows the first picture. A change of selection shows the second while the button
  // is held down and the first again on release.
  if (item->itemAction & ODA_DRAWENTIRE) DrawBitmapItem(traceButton_[0], item);
  else if (item->itemAction & ODA_SELECT) DrawBitmapItem(traceButton_[(item->itemState & ODS_SELECTED) ? 1 : 0], item);
  return 1;
}

// --- step 3: the tested result ---------------------------------------------------------------

DlgPosition CPaResultDlg::place_;

CPaResultDlg::CPaResultDlg(GoalFunction* goal_) : CCmdDialog(0), goal(goal_) {
  SetTemplate("PAWIZ4");
  m_helpId = 49163;
}

DlgPosition* CPaResultDlg::GetPositionRecord() { return &place_; }

int CPaResultDlg::OnInitDialog() {
  const bool several = goal && goal->traceArgCount > 1;
  SetItemText(602, (T(kTTested) + (several ? "s" : "") + T(kTFrom)).c_str());
  return 1;
}

int CPaResultDlg::OnControl(int id, int code, LPARAM) {
  if (code != BN_CLICKED) return 1;
  if (id == kPageBack || id == kPageNext || id == kPageFinish) EndWith(this, id, true);
  else if (id == IDCANCEL) EndWith(this, IDCANCEL, false);
  return 1;
}

// --- the wizard ---------------------------------------------------------------------------------

namespace {

// Step 3: the built expression evaluated on the first section and shown,
// in a second window when the program gives one; the page's result, Back
// when there is no value.
int TestStep(GoalFunction* goal, const std::string& expression) {
  // The window is opened before CurrentPlotData is asked, so displayEval is set on whichever
  // window is current after the opening.
  const bool second = g_program.openTestWindow && g_program.openTestWindow();
  PlotWindowData* w = CurrentPlotData();
  if (second && w) w->displayEval = 1;
  std::string display;
  // Arguments that failed their check arrive as an empty expression, which is not evaluated and
  // counts as having no value.
  const double value = expression.empty() ? kGoalNoValue : GoalExprEvaluate(expression.c_str(), &display, 0);
  int result = kPageBack;
  // Only a value below this limit counts as a result. Otherwise no page is shown and result stays
  // Back, which returns the user to the arguments.
  if (value < 9.000000000000001e30) {
    if (second) GoalResultShow(display.c_str(), value, 0);
    CPaResultDlg page(goal);
    result = page.DoModal(nullptr);
  }
  // Reached with and without a value, so a test window that was opened is closed before the wizard
  // moves on.
  if (second && g_program.closeTestWindow) g_program.closeTestWindow();
  return result;
}

}  // namespace

// Every page is made anew at each step, so whatever must survive going back and forth lives in
// these locals: goal, arguments, expression and validity. The pages give back a button, and the
// loop turns it into the next step.
int RunPerfAnalysisWizard() {
  int step = 0;
  int result = 0;
  GoalFunction* goal = nullptr;
  std::string goalName;  // the record may be replaced meanwhile: compared by name
  std::vector<std::string> args;
  std::string expression;
  bool valid = false;
  bool enter = false;
  while (step < 4) {
    switch (step) {
      case 0: {
        CPaWelcomeDlg page;
        result = page.DoModal(nullptr);
        break;
      }
      case 1: {
        CPaGoalChoiceDlg page(goal);
        result = page.DoModal(nullptr);
        // After Finish or Cancel the page's choice is the one it was made
        // with, looked up again when the goal-function dialog ran.
        const std::string name = page.chosen && page.chosen->name ? page.chosen->name : "";
        // The arguments belong to one goal function. Another name empties them, while returning to
        // the same function keeps them.
        if ((result == kPageBack || result == kPageNext) && name != goalName) args.clear();
        goal = page.chosen;
        goalName = name;
        break;
      }
      case 2: {
        // Without a goal function there is nothing to fill in, so the step counts as Back and the
        // choice page comes up again.
        if (!goal) {
          result = kPageBack;
          break;
        }
        CGoalArgumentsDlg page(goal, args, true);
        result = page.DoModal(nullptr);
        args = page.args;
        // After Cancel the expression and its validity are not taken over; the loop ends without
        // using them.
        if (result != IDCANCEL) {
          expression = page.expression;
          valid = page.valid;
        }
        break;
      }
      default:
        result = TestStep(goal, valid ? expression : std::string());
        break;
    }
    if (result == IDCANCEL || result == 0) {
      // A page that could not be shown (a command source plays, no window)
      // ends the wizard as Cancel would, instead of showing it again.
      result = IDCANCEL;
      break;
    }
    // Finish enters the analysis from any page. On the tested result, the last step, Next means
    // the same.
    if (result == kPageFinish || (step == 3 && result == kPageNext)) {
      enter = true;
      break;
    }
    if (result == kPageBack) {
      // Back on the welcome page leaves the loop with kPageBack, which RunPerfAnalysisDialog takes
      // as a wish to see its dialog again.
      if (step == 0) break;
      --step;
    } else if (result == kPageNext) {
      ++step;
    }
  }
  // Runs after the last page has closed. Finishing without checked arguments, for example on the
  // welcome page at once, enters the analysis without adding a trace.
  if (enter) EnterPerformanceAnalysis(valid ? &expression : nullptr);
  return result;
}

int RunPerfAnalysisDialog() {
  for (;;) {
    // Made anew in each round, so the section counts and the template match the document after a
    // return from the wizard.
    CPerfAnalysisDlg dialog;
    const int result = dialog.DoModal(nullptr);
    if (result != kPageWizard) return result;
    const int wizard = RunPerfAnalysisWizard();
    // Only Back from the welcome page shows the dialog again; Finish, Cancel and the last Next end
    // both and become the result.
    if (wizard != kPageBack) return wizard;
  }
}
