// The board reports' files: the common heading, the cells of the tabular
// reports, and the body of each report.
#include "board/reports/board_reports.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/model/apertures.h"
#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/drill_tools.h"
#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/layer_table.h"
#include "board/model/pad_shape.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_units.h"
#include "board/model/report_list.h"
#include "board/output/aperture_collector.h"
#include "board/output/aperture_usage.h"
#include "board/output/drill_schedule.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/printer_info.h"
#include "common/ptrlist.h"
#include "common/timestamp.h"
#include "schematic/libfiles/library_file.h"

namespace {

// "Unable to open file" (reports.kres).
constexpr unsigned kUnableToOpen = 10748;
// The rule-check report's column heads (reports.kres) and its keep-in
// warning (the rule check's own text).
constexpr unsigned kHeadItem = 26521;
constexpr unsigned kHeadError = 26522;
constexpr unsigned kHeadLayer = 26523;
constexpr unsigned kHeadX = 26524;
constexpr unsigned kHeadY = 26525;
constexpr unsigned kHeadObjects = 26526;
constexpr unsigned kNoKeepin = 27426;
// The margins of a printed report, in characters.
constexpr int kPrintLeftMargin = 8;
constexpr int kPrintRightMargin = 6;
// The room of each text of an error's row.
constexpr int kTextRoom = 100;

// printf into a string of any length.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  // The first pass only measures. snprintf returns the length without the terminator, so "%d" with
  // 42 gives 2. A zero or negative result (empty text or a formatting error) yields an empty
  // string.
  const int size = std::snprintf(nullptr, 0, format, args...);
  if (size <= 0) return std::string();
  std::string text(static_cast<std::size_t>(size), '\0');
  // The size passed counts the terminator, which lands on the string's own closing null; passing
  // text.size() alone would cut the last character.
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

// The records of a report's list, freed when the list goes.
class RecordList {
 public:
  RecordList() : m_cursor(&m_records) {}
  ~RecordList() { m_cursor.DeleteAll(); }
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;
  PCBReportList* Cursor() { return &m_cursor; }

 private:
  CPtrDList m_records;
  PCBReportList m_cursor;
};

// Hands back the write's own result, which callers test as nonzero for failure. Empty text counts
// as written without touching the file.
int Put(CManagedFile* file, const std::string& text) {
  return text.empty() ? 0 : file->Write(text.data(), 1, text.size());
}

// The unit of the design's lengths in the location report.
bool UnitIsMil() {
  char name[16] = "";
  GetBoardUnits()->GetUnitName(name, sizeof name);
  return std::string(name) == "mil";
}

}  // namespace

std::string ReportPathFor(const std::string& boardPath, const char* extension) {
  if (boardPath.empty()) return std::string();
  const std::size_t slash = boardPath.find_last_of('/');
  const std::size_t dot = boardPath.find_last_of('.');
  // A dot counts only after the last slash. "/work/amp.brd" with ".sta" gives "/work/amp.sta",
  // while "/v1.2/amp" has its dot in a folder name and becomes "/v1.2/amp.sta".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? boardPath.substr(0, dot) : boardPath) + extension;
}

// Builds one fixed-width column: "pad" at width 7 gets four trailing blanks, and text longer than
// width loses its end. Text that fills the whole width leaves no blank before the next cell, so a
// caller that needs a gap must provide for it.
std::string ReportCell(const std::string& text, std::size_t width) {
  std::string cell = text.substr(0, width);
  cell.resize(width, ' ');
  return cell;
}

std::string PCBReport::BasePath(PCBDesign* design) const { return design->GetPath(); }

int PCBReport::Generate(PCBDesign* design, PCBCanvas* canvas) {
  // Cleared before the checks, so that a refused run does not leave View and Print working on the
  // file of an earlier run.
  m_path.clear();
  if (design == nullptr || canvas == nullptr) return 1;
  return Write(design, canvas);
}

// The shared path of every report: name the file, open it, write the heading, then let the derived
// Collect add the body. It clears m_path itself because the aperture report comes here directly,
// without Generate.
int PCBReport::Write(PCBDesign* design, PCBCanvas* canvas) {
  m_path.clear();
  if (design == nullptr) return 1;
  const std::string base = BasePath(design);
  if (base.empty()) return 1;
  // Set before Collect runs, since the statistics body prints m_path.
  m_path = ReportPathFor(base, Extension());
  CManagedFile file(CPathName(m_path.c_str()), "w");
  // The date in the calendar's fixed form ends in its own line feed.
  const std::string heading = std::string(Title()) + m_path + "\n" + CurrentTimeText() + "\n";
  if (file.m_state != MF_STATE_OPEN) {
    MsgBoxWarningIdNamed(kUnableToOpen, m_path.c_str());
    return 1;
  }
  // Any nonzero code from the heading or the body is reduced to 1 here, so callers of Generate see
  // only 0 or 1.
  if (Put(&file, heading) != 0) return 1;
  if (Collect(design, canvas, &file) != 0) return 1;
  // The file is closed explicitly so that a failure in closing also makes the report fail; left to
  // the destructor, it could not be returned.
  return file.Close() != 0 ? 1 : 0;
}

int PCBReport::View(PCBDesign* design) const {
  if (design == nullptr || m_path.empty()) return 1;
  return design->GetEnvironment().OpenInEditor(m_path.c_str());
}

int PCBReport::Print() const {
  // Zero means not printed here, the reverse of Generate and View, where 0 is success.
  if (m_path.empty()) return 0;
  return AppPrinterInfo().PrintTextFile(m_path.c_str(), nullptr, 0, kPrintLeftMargin, kPrintRightMargin);
}

// The public overload goes to Write and not Generate, because it has no canvas to give and
// Generate would refuse a null one. Write then calls the protected three-argument Collect, which
// ignores the canvas.
int PCBApertureReport::Collect(PCBDesign* design) { return Write(design, nullptr); }

// The order matters: gather the usages, complete a copy of the aperture table with what they lack,
// install it in the design, then match the usages to the installed table. Running this report
// therefore changes the design's aperture table as well as writing a file.
int PCBApertureReport::Collect(PCBDesign* design, PCBCanvas*, CManagedFile* file) {
  PCBApertureCollector collector(design);
  PCBApertureUsageList usages;
  collector.Collect(&usages);
  // Each aperture is entered into the design's table (a new one takes the
  // lowest free D code from 10), so that it carries its D code.
  std::unique_ptr<PCBApertureList> table(design->GetApertureListCopy());
  // A design without a table starts from an empty one, so the steps below need no null case.
  if (table == nullptr) table = std::make_unique<PCBApertureList>();
  AssignMissingApertures(&usages, table.get(), 0.0);
  design->SetApertureList(table.get());
  MatchUsagesToDefinitions(&usages, design->GetApertureList());
  // Emptied first, so that nothing from an earlier run remains when the design holds no list. The
  // copy is made before the test for no usages, so GetApertures is filled even when the body is
  // only the message.
  m_apertures.DeleteAll();
  if (const PCBApertureList* held = design->GetApertureList()) m_apertures.CopyFrom(*held);
  if (usages.GetCount() == 0) return Put(file, "No aperture information was found\n");
  std::string text = std::string(3, ' ') + ReportCell("ITEM", 7) + ReportCell("SHAPE", 15) + ReportCell("WIDTH", 10) +
                     ReportCell("HEIGHT", 10) + ReportCell("ANGLE", 10) + ReportCell("DCODE", 5) + "\n";
  static const char* const kKinds[] = {"pad", "line", "arc", "spoke"};
  for (int i = 0; i < usages.GetCount(); ++i) {
    const PCBApertureUsage* usage = usages.GetAt(i);
    const PCBAperture* aperture = usage->GetAperture();
    const std::int32_t kind = usage->GetKind();
    const std::string shape = StringTableText(PCBPadShapeKind(aperture->GetShape()).TextId(), kTextRoom);
    char width[kTextRoom] = "";
    char height[kTextRoom] = "";
    GetBoardUnits()->FormatLength(aperture->GetWidth(), width, sizeof width);
    GetBoardUnits()->FormatLength(aperture->GetHeight(), height, sizeof height);
    // Kinds run from 1 to 4 and index the names from 0, so kind 3 prints "arc" and a kind outside
    // the range leaves its cell blank. The shape is cut at 14 in a cell of 15 to keep a blank
    // before the width. A D code of 0 prints nothing; 12 prints "D12".
    text += ReportCell(Format("%d", i + 1), 3) + ReportCell(kind >= 1 && kind <= 4 ? kKinds[kind - 1] : "", 7) +
            ReportCell(shape.substr(0, 14), 15) + ReportCell(std::string(width).substr(0, 10), 10) +
            ReportCell(std::string(height).substr(0, 10), 10) + ReportCell(Format("%g", aperture->GetAngle()), 10) +
            (aperture->GetDCode() != 0 ? Format("%c%d", 'D', static_cast<int>(aperture->GetDCode())) : "") + "\n";
  }
  return Put(file, text);
}

int PCBAttributeReport::Collect(PCBDesign* design, PCBCanvas*, CManagedFile* file) {
  RecordList records;
  design->WriteAttributeReport(records.Cursor());
  if (records.Cursor()->Count() == 0) return Put(file, "No user defined attributes were found\n");
  std::string text;
  // Components first, then nets, each block closed by an empty line.
  for (int nets = 0; nets < 2; ++nets) {
    // The whole list is walked once per pass, since the records need not arrive grouped.
    // Restarting with First is what lets the second pass see them again.
    for (PCBReportRecord* r = records.Cursor()->First(); r != nullptr; r = records.Cursor()->Next()) {
      auto* entry = dynamic_cast<PCBUserAttributeRecord*>(r);
      // A record with hasKind set belongs to pass 0 and is headed by its kind and name; one
      // without it waits for pass 1 and is headed by its name alone. Records of another type are
      // skipped in both.
      if (entry == nullptr || (entry->hasKind != 0) == (nets != 0)) continue;
      text += nets ? entry->name + "\n" : entry->kind + "  " + entry->name + "\n";
      for (PCBAttribute* a = entry->attributes.First(); a != nullptr; a = entry->attributes.Next())
        text += Format("\t%s : %s\n", a->GetName() ? a->GetName() : "", a->GetValue() ? a->GetValue() : "");
      text += "\n";
    }
  }
  return Put(file, text);
}

int PCBLocationReport::Collect(PCBDesign* design, PCBCanvas*, CManagedFile* file) {
  RecordList records;
  design->WriteLocationReport(records.Cursor());
  const bool mil = UnitIsMil();
  const std::string unit = std::string("(x, y) ") + (mil ? "mil" : "mm");
  std::string text = std::string(5, ' ') + ReportCell("RefDes", 7) + ReportCell("ORIGIN", 15) +
                     ReportCell("PLACEMENT", 15) + ReportCell("ROTATION", 9) + "  LAYER\n";
  // The 12 blanks span the number and RefDes columns (5 + 7), which puts the unit under ORIGIN and
  // PLACEMENT.
  text += std::string(12, ' ') + ReportCell(unit, 15) + ReportCell(unit, 15) + "\n\n";
  // The factor turns inches into the board's unit: a stored 0.5 prints as 500 in mil and 12.7 in
  // mm. Any unit name other than "mil" is reported as mm.
  const double scale = mil ? 1000.0 : 25.4;
  int number = 0;
  for (PCBReportRecord* r = records.Cursor()->First(); r != nullptr; r = records.Cursor()->Next()) {
    auto* entry = dynamic_cast<PCBLocationRecord*>(r);
    if (entry == nullptr) continue;
    // The number grows only for records that reach this line, so skipped ones leave no gap in the
    // numbering.
    text += ReportCell(Format("%d", ++number), 5) + ReportCell(entry->refdes, 7) +
            ReportCell(Format("(%g, %g)", entry->x * scale, entry->y * scale), 15) +
            ReportCell(Format("(%g, %g)", entry->centreX * scale, entry->centreY * scale), 15) + "  " +
            ReportCell(Format("%g", entry->angle), 9) + entry->layer + "\n";
  }
  return Put(file, text + "\n\n");
}

int PCBUnroutedReport::Collect(PCBDesign* design, PCBCanvas* canvas, CManagedFile* file) {
  RecordList records;
  PCBItemContext ctx;
  ctx.design = design;
  ctx.canvas = canvas;
  ctx.layers = design->GetLayerTable();
  design->WriteUnroutedReport(&ctx, records.Cursor());
  std::string text = ReportCell("ITEM #", 9) + ReportCell("NET NAME", 25) +
                     ReportCell("PIN", kPCBUnroutedNameMax) + "PIN\n\n";
  int number = 0;
  for (PCBReportRecord* r = records.Cursor()->First(); r != nullptr; r = records.Cursor()->Next()) {
    auto* entry = dynamic_cast<PCBUnroutedRecord*>(r);
    if (entry == nullptr) continue;
    // A longer end name is written whole, so it overflows its column
    // rather than losing characters of the pin it names; a blank keeps it
    // apart from the second.
    std::string end1 = entry->end1;
    // A name of exactly kPCBUnroutedNameMax characters must take the other branch: padding would
    // add nothing to it, and the second pin would follow without a blank.
    if (end1.size() < kPCBUnroutedNameMax)
      end1.resize(kPCBUnroutedNameMax, ' ');
    else
      end1 += ' ';
    text += ReportCell(Format("%d", ++number), 9) + ReportCell(entry->net, 25) + end1 + entry->end2 + "\n";
  }
  return Put(file, text + "\n\n");
}

int PCBStatisticsReport::Collect(PCBDesign* design, PCBCanvas* canvas, CManagedFile* file) {
  PCBItemContext ctx;
  ctx.design = design;
  ctx.canvas = canvas;
  ctx.layers = design->GetLayerTable();
  double width = 0.0;
  double height = 0.0;
  design->GetExtents(&ctx, &width, &height);
  // Stays 0 when the design has no layer table.
  int layers = 0;
  if (PCBLayerTable* table = design->GetLayerTable()) {
    // A layer not found stands at -1.
    const int top = table->IndexOfKeyword("[Top]");
    const int bottom = table->IndexOfKeyword("[Bottom]");
    // Counts both ends, in whichever order the table lists them: positions 2 and 5 give 3 + 1 = 4
    // layers.
    layers = std::abs(bottom - top) + 1;
  }
  PCBReportCounts counts;
  design->WriteStatisticsReport(&counts);
  std::string text = Format("Name          : %s\n", m_path.c_str());
  text += Format("Dimensions    : %g x %g  %s\n", width, height, "inches");
  text += Format("Signal Layers : %d\n", layers);
  text += Format("Nets          : %d\n", static_cast<int>(counts.nets));
  text += Format("Components    : %d\n", static_cast<int>(counts.components));
  text += Format("Pins          : %d\n", static_cast<int>(counts.pins));
  text += Format("Vias          : %d\n", static_cast<int>(counts.vias));
  text += Format("Segments      : %d\n", static_cast<int>(counts.segments));
  text += Format("Connections   : %d\n", static_cast<int>(counts.connections));
  return Put(file, text);
}

std::string DrcReportRows(CPtrDList* errors) {
  std::string text;
  if (errors == nullptr) return text;
  // The error shown last; the first is compared with none that can occur.
  std::int32_t lastType = -1;
  // Starting values for the comparison, so that the first error is not taken for a repeat.
  double lastX = 1000000.0;
  double lastY = 1000000.0;
  std::string lastLayer;
  std::string lastObjects;
  int number = 0;
  DRCErrorIter walk(errors);
  for (PCBDrcError* error = walk.First(); error != nullptr; error = walk.Next()) {
    char name[kTextRoom] = "";
    char layer[kTextRoom] = "";
    char x[kTextRoom] = "";
    char y[kTextRoom] = "";
    char objects[kTextRoom] = "";
    error->GetRow(name, layer, x, y, objects, kTextRoom);
    // Position is compared by the stored numbers and the texts at full length, before the cells
    // cut them, so two rows that print alike may still be different errors. Only the last row
    // shown is compared: errors A, A, B, A give three rows, A, B and A.
    if (error->type == lastType && error->x == lastX && error->y == lastY && lastLayer == layer &&
        lastObjects == objects)
      continue;
    lastType = error->type;
    lastX = error->x;
    lastY = error->y;
    lastLayer = layer;
    lastObjects = objects;
    // The first five widths (5, 17, 12, 12, 12) must match those of the heading in
    // PCBDrcReport::Collect, or the columns drift apart.
    text += ReportCell(Format("%d", ++number), 5) + ReportCell(name, 17) + ReportCell(layer, 12) + ReportCell(x, 12) +
            ReportCell(y, 12) + ReportCell(objects, 47) + "\n";
  }
  return text;
}

int PCBDrcReport::Collect(PCBDesign* design, PCBCanvas* canvas, CManagedFile* file) {
  // The check must come before DrcReportRows, which reads the same error list of the design that
  // is passed here.
  design->GetRuleCheck().CheckBoard(design, canvas, &design->GetErrors());
  const bool keepin = design->BoardKeepinExtent(canvas) > 0.0;
  std::string text;
  // Without a keep-in of positive extent the warning goes above the column heads, and the error
  // rows still follow.
  if (!keepin) text += StringTableText(kNoKeepin, kTextRoom) + "\n\n";
  text += ReportCell(StringTableText(kHeadItem, kTextRoom), 5) + ReportCell(StringTableText(kHeadError, kTextRoom), 17) +
          ReportCell(StringTableText(kHeadLayer, kTextRoom), 12) + ReportCell(StringTableText(kHeadX, kTextRoom), 12) +
          ReportCell(StringTableText(kHeadY, kTextRoom), 12) + StringTableText(kHeadObjects, kTextRoom) + "\n\n";
  text += DrcReportRows(&design->GetErrors());
  return Put(file, text + "\n\n");
}

int PCBDrillScheduleReport::Collect(PCBDesign* design, PCBCanvas*, CManagedFile* file) {
  // Stands in when the design has no drill list, so the schedule writer gets a table either way.
  // It is declared outside the condition because the pointer to it is used until the return.
  PCBDrillToolTable empty;
  PCBDrillToolTable* tools = design->GetDrillList() != nullptr ? design->GetDrillList() : &empty;
  PCBScheduleLines out;
  out.file = file;
  return WriteDrillSchedule(tools, out, design->GetLayerTable());
}

int PCBLineReport::Collect(PCBDesign*, PCBCanvas*, CManagedFile* file) {
  // The first failed write stops the later ones, and its code is returned.
  int rc = 0;
  for (const std::string& line : m_lines)
    if (rc == 0) rc = Put(file, line);
  // The lines go even after a failure, so each run needs them composed again; a second Generate on
  // the same object would write the heading alone.
  m_lines.clear();
  return rc;
}

std::string PCBLineReport::BasePath(PCBDesign* design) const {
  // The flag, not an empty m_base, decides. An open library without a file sets an empty base,
  // which makes Write return 1 instead of falling back to the board's name.
  return m_hasBase ? m_base : PCBReport::BasePath(design);
}

std::unique_ptr<PCBLineReport> FootprintStatisticsReport(PCBDesign* design, PCBCanvas* canvas) {
  auto report = std::make_unique<PCBLineReport>(".fpr", "Footprint Statistics\n");
  // Without a design the report comes back with no lines, and Generate then refuses it with 1.
  if (design == nullptr) return report;
  if (CLibraryFile* library = design->GetOpenFootprintLibrary())
    report->SetBasePath(static_cast<const char*>(library->GetPath()));
  PCBItemContext ctx;
  ctx.design = design;
  ctx.canvas = canvas;
  ctx.layers = design->GetLayerTable();
  // The lines are composed now, not at Generate, so later changes to the design do not show in
  // this report.
  design->ForEachFootprintReport(&ctx, &report->Lines());
  return report;
}

std::unique_ptr<PCBLineReport> TestpointReport(PCBDesign* design) {
  auto report = std::make_unique<PCBLineReport>(".tpt", "Testpoints\n");
  if (design != nullptr) design->ListTestpoints(&report->Lines());
  return report;
}

std::unique_ptr<PCBLineReport> RuleReport(std::vector<std::string>* lines) {
  auto report = std::make_unique<PCBLineReport>(".rul", "Autorouting Rules\n");
  // Swapping moves the lines without copying them and leaves the caller with the new report's
  // empty vector.
  if (lines != nullptr) report->Lines().swap(*lines);
  return report;
}

namespace {

int GenerateInto(PCBReport* report, PCBDesign* design, PCBCanvas* canvas, std::string* path) {
  const int rc = report->Generate(design, canvas);
  // Copied whatever the result: empty when Generate refused its arguments, but the file's name
  // when opening or writing failed.
  if (path != nullptr) *path = report->GetPath();
  return rc;
}

}  // namespace

int WriteFootprintReport(PCBDesign* design, PCBCanvas* canvas, std::string* path) {
  // The temporary owner of the report lives until the whole call expression ends, so the raw
  // pointer stays valid throughout GenerateInto.
  return GenerateInto(FootprintStatisticsReport(design, canvas).get(), design, canvas, path);
}

int WriteTestpointReport(PCBDesign* design, PCBCanvas* canvas, std::string* path) {
  return GenerateInto(TestpointReport(design).get(), design, canvas, path);
}

int WriteRuleReport(PCBDesign* design, PCBCanvas* canvas, std::vector<std::string>* lines, std::string* path) {
  // The lines are taken before Generate checks its arguments, so the caller's vector is emptied
  // even when the design or canvas is null and nothing is written.
  return GenerateInto(RuleReport(lines).get(), design, canvas, path);
}
