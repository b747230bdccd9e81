// The reader of the suite's board editor ("TRAZELON"): its backward
// change-order file is reduced, shown for approval, and the records the
// cross reference can carry (new designators, attribute values,
// footprints, pin and gate swaps) are applied as occurrence attributes;
// the others are listed as manual changes in the ".blg" report. The
// design's status record of kind 'b' for "TRAZELON" keeps the highest stamp
// processed, so that a record is offered once.
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/appenv.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/strings.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/changeorders/eco_item.h"
#include "schematic/design/design_status.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/change_order_dialogs.h"
#include "schematic/flow/back_annotator.h"

namespace {

constexpr char kFormat[] = "TRAZELON";
constexpr char kDirection[] = "backwardECO";
constexpr char kRecordKind = 'b';
constexpr int kUpdateFailed = 2003;     // "Unable to make ECO updates"
constexpr int kApplyError = 2005;       // "Back Annotation Error: "
constexpr int kNothingPending = 29452;  // "No unprocessed back annotation were found."
constexpr char kEndDetail[] = "(end)";
constexpr int kDescribeRoom = 1024;
constexpr int kPreviewRoom = 132;  // a preview row's description

// What applying a record does.
enum class Action { kAutomatic, kManual, kNone };
// Which operation an automatic record runs.
enum class Operation { kNone, kRename, kAttribute, kFootprint, kPinSwap, kGateSwap };

// One kind: the fields its action needs (EcoField bits) and the action.
struct KindRule {
  int kind;
  unsigned needs;
  Action action;
  Operation operation;
};

constexpr unsigned Bit(EcoField f) { return 1u << f; }
constexpr unsigned kRef = Bit(kEcoFieldRef), kNewRef = Bit(kEcoFieldNewRef), kNet = Bit(kEcoFieldNet),
                   kNewNet = Bit(kEcoFieldNewNet), kPin = Bit(kEcoFieldPin), kPin2 = Bit(kEcoFieldPin2),
                   kType = Bit(kEcoFieldPartType), kFoot = Bit(kEcoFieldFootprint), kAttr = Bit(kEcoFieldAttrName),
                   kValue = Bit(kEcoFieldAttrValue);

// The kinds table of the board editor's back annotation, in its row order.
constexpr KindRule kRules[] = {
    {kEcoRefRename, kRef | kNewRef, Action::kAutomatic, Operation::kRename},
    {kEcoChangeCompAttrVal, kRef | kAttr | kValue, Action::kAutomatic, Operation::kAttribute},
    {kEcoAddAttrToComp, kRef | kAttr | kValue, Action::kAutomatic, Operation::kAttribute},
    {kEcoFootprintChange, kRef | kFoot, Action::kAutomatic, Operation::kFootprint},
    {kEcoPinSwap, kRef | kNewRef | kPin | kPin2, Action::kAutomatic, Operation::kPinSwap},
    {kEcoGateSwap, kRef | kNewRef | kPin | kPin2, Action::kAutomatic, Operation::kGateSwap},
    {kEcoDelComp, kRef, Action::kManual, Operation::kNone},
    {kEcoDelAttrFromComp, kRef | kAttr, Action::kManual, Operation::kNone},
    {kEcoDelPinFromNet, kNet | kRef | kPin, Action::kManual, Operation::kNone},
    {kEcoAddPinToNet, kNet | kRef | kPin, Action::kManual, Operation::kNone},
    {kEcoDelAttrFromNet, kNet | kAttr, Action::kManual, Operation::kNone},
    {kEcoNetRename, kNet | kNewNet, Action::kManual, Operation::kNone},
    {kEcoChangeNetAttrVal, kNet | kAttr | kValue, Action::kManual, Operation::kNone},
    {kEcoAddAttrToNet, kNet | kAttr | kValue, Action::kManual, Operation::kNone},
    {kEcoCompChange, kRef | kType | kFoot, Action::kManual, Operation::kNone},
    {kEcoAddComp, kType | kFoot | kRef, Action::kManual, Operation::kNone},
    {kEcoAddNet, kNet, Action::kManual, Operation::kNone},
};

const KindRule* RuleOf(int kind) {
  for (const KindRule& r : kRules)
    if (r.kind == kind) return &r;
  return nullptr;
}

bool HasFields(CEcoItem* item, unsigned needs) {
  const struct {
    unsigned bit;
    const char* value;
  } fields[] = {{kRef, item->GetRef()},         {kNewRef, item->GetNewRef()},     {kNet, item->GetNet()},
                {kNewNet, item->GetNewNet()},   {kPin, item->GetPin()},           {kPin2, item->GetPin2()},
                {kType, item->GetPartType()},   {kFoot, item->GetFootprint()},    {kAttr, item->GetAttrName()},
                {kValue, item->GetAttrValue()}};
  for (const auto& f : fields)
    if ((needs & f.bit) && !f.value) return false;
  return true;
}

std::vector<CEcoItem*> Items(const CPtrDList& list) {
  std::vector<CEcoItem*> out;
  for (CPtrDListNode* n = list.GetHead(); n; n = n->next) out.push_back(static_cast<CEcoItem*>(n->data));
  return out;
}

class CTrazelonBackAnnotator : public CBackAnnotator {
 public:
  CTrazelonBackAnnotator(CSchematic* design, CManagedFile* input, const char* format, CEcoFileReader* reader)
      : CBackAnnotator(design, input, format), m_reader(reader) {}
  int Run(int* fullyApplied) override;

 private:
  // The automatic operation of rule on item: 0 or the cross reference's code.
  int RunOperation(const KindRule& rule, CEcoItem* item, bool* manual);
  // Applies the main list in order into the reader's lists: 0, the first
  // code met, or 2003 when the cross reference failed at a group change
  // (*bracketFailed set).
  int ApplyRecords(CEcoFileReader* reader, bool* bracketFailed);

  CEcoFileReader* m_reader;  // not owned; null: read the input file here
};

int CTrazelonBackAnnotator::RunOperation(const KindRule& rule, CEcoItem* item, bool* manual) {
  CSchematic* top = m_design->Top();
  switch (rule.operation) {
    case Operation::kRename:
      return top->AssignOccurrenceAttr("pkgref", item->GetNewRef(), item->GetRef(), nullptr);
    case Operation::kAttribute:
      return top->AssignOccurrenceAttr(item->GetAttrName(), item->GetAttrValue(), item->GetRef(), nullptr);
    case Operation::kFootprint:
      return top->AssignOccurrenceAttr("pkgtype", item->GetFootprint(), item->GetRef(), nullptr);
    case Operation::kPinSwap:
      // Pins of two parts cannot be swapped through the cross reference.
      if (strcasecmp(item->GetRef(), item->GetNewRef()) != 0) {
        *manual = true;
        return 0;
      }
      return top->SwapPins(item->GetPin(), item->GetPin2(), item->GetRef());
    case Operation::kGateSwap:
      return top->SwapGatesBetween(item->GetRef(), item->GetPin(), item->GetNewRef(), item->GetPin2());
    case Operation::kNone:
      break;
  }
  *manual = true;
  return 0;
}

int CTrazelonBackAnnotator::ApplyRecords(CEcoFileReader* reader, bool* bracketFailed) {
  CSchematic* top = m_design->Top();
  int result = 0;
  bool first = true;
  std::uint32_t previous = 0;
  for (CEcoItem* item : Items(reader->mainList)) {
    // Each change group reaches the cross-reference file before the next.
    if (!first && item->stamp != previous && (top->SaveXref() != 0 || top->ReloadXref() != 0)) {
      ReportBackAnnotation(kUpdateFailed, kEndDetail);
      *bracketFailed = true;
      return kUpdateFailed;
    }
    first = false;
    previous = item->stamp;
    if (!item->active) {
      reader->manualList.AddTail(item);
      continue;
    }
    const KindRule* rule = RuleOf(item->kind);
    int code = 0;
    if (!rule) {
      code = item->status;
    } else if (!HasFields(item, rule->needs)) {
      code = 1;
    } else {
      bool manual = rule->action == Action::kManual;
      if (!manual) code = RunOperation(*rule, item, &manual);
      if (code != 0) {
        item->status = code;
        manual = true;
      }
      (manual ? reader->manualList : reader->automaticList).AddTail(item);
    }
    if (code != 0 && result == 0) result = code;
    if (code > 2) {
      char text[kDescribeRoom];
      AppLoadText(static_cast<UINT>(code), text, sizeof text);
      ReportBackAnnotation(kApplyError, text);
    }
  }
  return result;
}

int CTrazelonBackAnnotator::Run(int* fullyApplied) {
  int unusedFlag = 0;
  if (!fullyApplied) fullyApplied = &unusedFlag;
  *fullyApplied = 0;
  CDesignMessageScope context(m_design);
  CSchematic* top = m_design->Top();
  CStatusRecord* record = top->statusRecords.Find(kRecordKind, kFormat);
  const std::uint32_t processed = record ? static_cast<std::uint32_t>(record->number) : 0;

  CEcoFileReader own;
  CEcoFileReader* reader = m_reader;
  if (!reader) {
    // The threshold is the highest stamp processed before, as the
    // back-annotation command takes it.
    own.SetFile(m_input, false);
    own.SetReporter(&SchDiagReporter(), nullptr);
    const int read = own.Read(kDirection, processed);
    own.Close();
    if (read != 0) return read;
    reader = &own;
  }
  reader->Reduce();

  // The preview: every record of the main list with its description.
  const std::vector<CEcoItem*> items = Items(reader->mainList);
  std::vector<CEcoListRecord> rows;
  for (CEcoItem* item : items) {
    char text[kPreviewRoom];
    rows.push_back({item->kind, item->Describe(text, sizeof text) ? text : ""});
  }
  CEcoListSetup setup;
  setup.variant = kEcoListSchematic;
  setup.captionId = kEcoPreviewCaption;
  setup.warningId = static_cast<UINT>(reader->GetPreviewNote());
  setup.helpId = kEcoPreviewHelpId;
  std::vector<std::size_t> unselected;
  const int choice = RunEcoListDialog(rows, setup, nullptr, &unselected);
  if (choice == CEcoListDlg::kChoiceCancel) return kNothingPending;

  int result = 0;
  if (choice == CEcoListDlg::kChoiceDiscardAll) {
    reader->DiscardUpTo(reader->GetHighestStamp());
  } else if (choice == CEcoListDlg::kChoiceApply) {
    CPtrDList left;
    for (std::size_t index : unselected)
      if (index < items.size()) left.AddTail(items[index]);
    reader->DiscardItems(&left);
    bool bracketFailed = false;
    result = ApplyRecords(reader, &bracketFailed);
    if (bracketFailed) return result;
  }

  const std::time_t now = static_cast<std::time_t>(KernelTime());
  int logFailure = 0;
  if (reader->manualList.GetCount() || reader->automaticList.GetCount() || reader->discardedList.GetCount() ||
      choice == CEcoListDlg::kChoiceDiscardAll) {
    char path[1024] = "";
    top->MakePath(".blg", path, sizeof path);
    // The log is the user's account of what was done: one that cannot be
    // written is reported with its path, not dropped.
    const int logged =
        reader->WriteReport(path, kEcoBackwardReportTitle, kEcoBackwardReportTime, kEcoBackwardManualNote, now);
    if (logged != 0) {
      EnsureFileCodeTexts();
      logFailure = logged == 1 ? FILE_ERR_CANNOT_OPEN : logged;
      ReportBackAnnotation(logFailure, path);
    }
  } else if (result == 0) {
    result = kNothingPending;
  }

  // Everything the file held up to its highest stamp has been seen; a
  // file with nothing newer never takes the number back.
  const std::uint32_t highest = std::max(processed, reader->GetHighestStamp());
  if (!record) {
    record = new CStatusRecord;
    top->statusRecords.AddTail(record);
  }
  record->Set(now, record->fileName, "b", static_cast<int>(highest), kFormat, record->secondTime);
  top->MarkNeedsSave();
  if (reader->manualList.GetCount() == 0 && result == 0) *fullyApplied = 1;
  return result ? result : logFailure;
}

}  // namespace

std::unique_ptr<CBackAnnotator> MakeTrazelonBackAnnotator(CSchematic* design, CManagedFile* input,
                                                          const char* format, CEcoFileReader* reader) {
  return std::make_unique<CTrazelonBackAnnotator>(design, input, format, reader);
}
