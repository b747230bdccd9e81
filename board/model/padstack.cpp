// The padstack definition: its record, its autorouter padstacks, the copper
// it gives a pad item on a layer and the manufacturing checks of a pad.
#include "board/model/padstack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <new>
#include <string>

#include "board/geometry/angles.h"
#include "board/geometry/kernel.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/pad_item.h"
#include "board/model/layer.h"
#include "board/model/layer_messages.h"
#include "board/model/layer_table.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "platform/kernel/strings.h"

namespace {

// The numbers are string-table identifiers. Two of them also leave this code as status values:
// Read answers the syntax number and ReadSection the syntax or the out-of-memory number, so
// changing one changes what callers see as well as the text shown.
enum PCBPadstackMessage : unsigned {
  BOARD_MSG_NO_TOP_PAD = 10305,       // "Padstack definition has no Top layer values: "
  BOARD_MSG_NO_BOTTOM_PAD = 10306,    // "Padstack definition has no Bottom layer values: "
  BOARD_MSG_NO_TEMPLATE = 10307,      // "Padstack definition has no Template values: "
  BOARD_MSG_PADSTACK_SYNTAX = 10322,  // "@padstack : syntax error: "
  BOARD_MSG_PADSTACK_NO_MEMORY = 51,  // "Out of memory"
};

// A number or keyword of a record line.
constexpr int kWordSize = 64;

// Sizes and angles closer than this are the same.
constexpr double kSizeTolerance = 1e-6;
// Clearances closer than this are one clearance for the whole padstack.
constexpr double kClearanceTolerance = 1e-5;
// tan(22.5 degrees): the cut of the corners of an elongated octagon.
constexpr double kOctagonCut = 0.41421356;
constexpr double kPi = 3.14159265358979323846;

// Size counts a terminating zero, as for a character buffer: a size of 32 keeps at most 31
// characters. Longer text is shortened without any report, so two long names that differ only at
// the end become equal.
std::string Cut(const std::string& text, int size) { return text.substr(0, static_cast<size_t>(size - 1)); }

// Turns (x, y) about (cx, cy) by degrees, counter-clockwise.
void Rotate(double cx, double cy, double degrees, double* x, double* y) {
  double a = degrees * kPi / 180.0;
  double c = std::cos(a);
  double s = std::sin(a);
  // Both offsets are taken before either result is stored; the caller's x is overwritten first,
  // and the new y still needs the old one. Turning (1, 0) about the origin by 90 degrees gives c =
  // 0, s = 1 and so (0, 1).
  double dx = *x - cx;
  double dy = *y - cy;
  *x = cx + c * dx - s * dy;
  *y = cy + s * dx + c * dy;
}

// The box of the rectangle centre +- (halfWidth, halfHeight), turned by
// degrees about the centre when they are not 0.
PCBRect TurnedBox(double cx, double cy, double halfWidth, double halfHeight, double degrees) {
  // Top is the smaller y and bottom the larger one, and the minimum and maximum below keep it that
  // way after a turn. A box of half sizes 0.05 and 0.02 turned by 90 degrees comes out 0.04 wide
  // and 0.10 high.
  PCBRect box{cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight};
  if (std::fabs(degrees) <= kSizeTolerance) return box;
  double xs[4] = {box.left, box.right, box.right, box.left};
  double ys[4] = {box.top, box.top, box.bottom, box.bottom};
  // Turning all four corners and taking their extremes gives the smallest upright box round the
  // turned rectangle, which is larger than the rectangle itself at any angle that is not a
  // multiple of 90 degrees.
  for (int i = 0; i < 4; ++i) Rotate(cx, cy, degrees, &xs[i], &ys[i]);
  box.left = *std::min_element(xs, xs + 4);
  box.right = *std::max_element(xs, xs + 4);
  box.top = *std::min_element(ys, ys + 4);
  box.bottom = *std::max_element(ys, ys + 4);
  return box;
}

// The layers of the table's list from start to end (inclusive), in stack
// order; empty when either is not in the list.
std::vector<PCBLayer*> Span(const PCBLayerTable* table, const PCBLayer* start, const PCBLayer* end) {
  // Start has to come no later in the list than end. When end comes first the walk passes it
  // before it is inside, runs to the bottom of the list and the half-filled result is cleared, so
  // a reversed pair gives an empty span and not a reversed one. Equal layers give a span of one.
  std::vector<PCBLayer*> span;
  if (table == nullptr || start == nullptr || end == nullptr) return span;
  bool inside = false;
  for (int i = 0; i < table->GetListCount(); ++i) {
    PCBLayer* layer = table->GetListAt(i);
    if (layer == start) inside = true;
    if (inside) span.push_back(layer);
    if (inside && layer == end) return span;
  }
  span.clear();
  return span;
}

}  // namespace

// Each of the two connection sets is a 64-bit word with one bit per layer order; a second other
// than 0 picks the other word. The range test must precede the shift, because shifting by a
// negative count or by 64 and more is undefined. With order 3 and a word of 8 the answer is 1.
int PCBPadPlace::IsConnectedOn(const PCBLayer* layer, int second) const {
  if (layer == nullptr) return 0;
  std::int32_t order = layer->GetOrder();
  if (order < 0 || order >= 64) return 0;
  return (connected[second ? 1 : 0] >> order) & 1U ? 1 : 0;
}

// --- the definition

PCBPadstack::PCBPadstack() {
  // The defaults a new definition starts with. The user kind matters later: ResolveLayers copies
  // the template for inner layers as it stands and sets another kind only for the top and bottom
  // pads.
  padTemplate.layerKind.Set(PCB_KIND_USER);
  padTemplate.shape.Set(PCB_PAD_ROUND);
  padTemplate.width = 0.04;
  padTemplate.height = 0.04;
  padTemplate.clearance = 0.015;
  padTemplate.spokeWidth = 0.01;
  padTemplate.orientation = 45.0;
}

PCBPadstack::PCBPadstack(const std::string& name) : PCBPadstack() { SetName(name); }

// A null record, or one without a name, leaves the plain defaults and an empty name; the
// constructor does not tell the caller, who can call SetFromRecord directly to get its status.
PCBPadstack::PCBPadstack(const PCBPadstackRecord* record) : PCBPadstack() {
  if (record != nullptr) SetFromRecord(*record);
}

// The record carries the scalar values and the template only. The per-layer pads and the spare
// pads are not part of it, so a round trip through GetRecord and SetFromRecord does not carry them
// over; Clone does.
void PCBPadstack::GetRecord(PCBPadstackRecord* out) const {
  if (out == nullptr) return;
  out->name = m_name;
  out->description = m_description;
  out->id = id;
  out->drillDiameter = drillDiameter;
  out->drillSecond = drillSecond;
  out->drillThird = drillThird;
  out->drillClearance = drillClearance;
  out->alwaysThrough = alwaysThrough;
  out->solderSwell = solderSwell;
  out->pasteShrink = pasteShrink;
  out->removeUnusedInnerPads = removeUnusedInnerPads;
  out->templateShape = padTemplate.shape.Get();
  out->templateWidth = padTemplate.width;
  out->templateHeight = padTemplate.height;
  out->templateClearance = padTemplate.clearance;
  out->templateOrientation = padTemplate.orientation;
  out->templateSpokeWidth = padTemplate.spokeWidth;
}

// Answers 1 for an unnamed record before anything is changed, else 0. Pads already in this
// definition are left alone, so after a new template is set they still hold their old sizes.
int PCBPadstack::SetFromRecord(const PCBPadstackRecord& record) {
  if (record.name.empty()) return 1;
  SetName(record.name);
  SetDescription(record.description);
  id = record.id;
  drillDiameter = record.drillDiameter;
  drillSecond = record.drillSecond;
  drillThird = record.drillThird;
  drillClearance = record.drillClearance;
  alwaysThrough = record.alwaysThrough;
  solderSwell = record.solderSwell;
  pasteShrink = record.pasteShrink;
  removeUnusedInnerPads = record.removeUnusedInnerPads;
  padTemplate.shape.Set(record.templateShape);
  padTemplate.width = record.templateWidth;
  padTemplate.height = record.templateHeight;
  padTemplate.clearance = record.templateClearance;
  padTemplate.orientation = record.templateOrientation;
  padTemplate.spokeWidth = record.templateSpokeWidth;
  return 0;
}

// Layer name and layer kind of the target are left as they are: only the shape, the sizes and the
// spoke values are taken over, so a pad that already belongs to a layer stays there.
void PCBPadstack::CopyTemplateTo(PCBPadShape* pad) const {
  if (pad == nullptr) return;
  pad->shape = padTemplate.shape;
  pad->width = padTemplate.width;
  pad->height = padTemplate.height;
  pad->clearance = padTemplate.clearance;
  pad->orientation = padTemplate.orientation;
  pad->spokeWidth = padTemplate.spokeWidth;
}

// A deep copy: both pad lists are built anew, so the copy can be resolved against another board
// without touching this one. A list that is null here stays null in the copy, and the id is copied
// too, so the two share it until the caller changes one.
std::unique_ptr<PCBPadstack> PCBPadstack::Clone() const {
  auto copy = std::make_unique<PCBPadstack>(m_name);
  copy->SetDescription(m_description);
  copy->id = id;
  copy->drillDiameter = drillDiameter;
  copy->drillSecond = drillSecond;
  copy->drillThird = drillThird;
  copy->drillClearance = drillClearance;
  copy->alwaysThrough = alwaysThrough;
  copy->solderSwell = solderSwell;
  copy->pasteShrink = pasteShrink;
  copy->removeUnusedInnerPads = removeUnusedInnerPads;
  padTemplate.CopyTo(&copy->padTemplate);
  if (m_pads != nullptr) {
    copy->m_pads = std::make_unique<PCBPadShapeList>();
    m_pads->CopyAllTo(copy->m_pads.get());
  }
  if (m_sparePads != nullptr) {
    copy->m_sparePads = std::make_unique<PCBPadShapeList>();
    m_sparePads->CopyAllTo(copy->m_sparePads.get());
  }
  return copy;
}

void PCBPadstack::SetName(const std::string& name) { m_name = Cut(name, kNameSize); }

void PCBPadstack::SetDescription(const std::string& description) { m_description = Cut(description, kNameSize); }

// Takes ownership. The list is made with the first pad, which is why the other methods have to
// allow for a null list; no check is made for a pad already present for the same layer.
void PCBPadstack::AddPad(std::unique_ptr<PCBPadShape> pad) {
  if (pad == nullptr) return;
  if (m_pads == nullptr) m_pads = std::make_unique<PCBPadShapeList>();
  m_pads->Append(std::move(pad));
}

namespace {

// The words of a record line after its keyword, read one by one; a missing
// one fails the line.
class RecordWords {
 public:
  // Reads past the keyword, so the first call of Word gives the first field. The object keeps a
  // pointer to the line and not a copy: the line buffer must not be read into again while the
  // words are still needed.
  explicit RecordWords(const char* line) : m_line(line) {
    char keyword[kWordSize];
    GetToken(keyword, sizeof keyword, m_line, &m_position);
  }
  // A word too long for its buffer fails the line like a missing one.
  bool Word(char* buffer, int size) {
    const int got = GetToken(buffer, size, m_line, &m_position);
    return got > 0 && got < size;
  }
  // Only a missing or overlong word fails; out is then left as it was. Text that is no number is
  // not refused, since atof answers 0 for it.
  bool Number(double* out) {
    char word[kWordSize];
    if (!Word(word, sizeof word)) return false;
    *out = std::atof(word);
    return true;
  }
  bool Integer(int* out) {
    char word[kWordSize];
    if (!Word(word, sizeof word)) return false;
    *out = std::atoi(word);
    return true;
  }
  // The shape name and the five values of a "template:" or "onLayer:" line
  // into pad: width, height, clearance, spokes' angle (45 when the file's
  // number is above 0, else 0), spoke width.
  bool Pad(PCBPadShape* pad) {
    // Everything is read into locals first, and the pad is changed only once all six words are
    // there. The conditions are evaluated from left to right, which makes their order the order of
    // the fields in the line.
    char shape[kWordSize];
    double width = 0, height = 0, clearance = 0, orientation = 0, spoke = 0;
    if (!Word(shape, sizeof shape) || !Number(&width) || !Number(&height) || !Number(&clearance) ||
        !Number(&orientation) || !Number(&spoke)) {
      return false;
    }
    pad->shape.SetFromName(shape);
    pad->width = width;
    pad->height = height;
    pad->clearance = clearance;
    pad->orientation = orientation > 0 ? 45.0 : 0.0;
    pad->spokeWidth = spoke;
    return true;
  }

 private:
  const char* m_line;
  int m_position = 0;
};

}  // namespace

// Line holds the "@padStack" line on entry and is reused for each further line. Answers the line
// that ended the record, which the caller has to examine itself, or null at the end of the source
// or on a read error; status tells these two apart. The pads are appended as they are read, so a
// record that fails halfway leaves this object partly filled.
char* PCBPadstack::Read(PCBItemContext*, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  // Binding the status to a reference lets the rest of the method set it without asking for null
  // each time; with no status given the code goes into a local and is lost.
  int& code = status != nullptr ? *status : ignored;
  code = 0;
  if (file == nullptr || line == nullptr) return line;
  int readCode = 0;
  // The report has to come before the next ReadLine, because the text reported lies in the same
  // buffer. Reading on hands the caller the line after the faulty one, so it cannot meet the same
  // fault again and loop.
  auto syntax = [&](const char* at) {
    BoardDiagReporter().ReportInContext(BOARD_MSG_PADSTACK_SYNTAX, at);
    code = BOARD_MSG_PADSTACK_SYNTAX;
    return file->ReadLine(line, size, &readCode);
  };

  RecordWords header(line);
  char name[kNameSize];
  if (!header.Word(name, sizeof name)) return syntax(line);
  SetName(name);
  // Set only now that the name is known: faults in the rest of the record are then reported under
  // this padstack, while a missing name is still reported under the context the caller had set.
  SetReportContext();
  int through = 0;
  if (!header.Number(&drillDiameter) || !header.Number(&drillSecond) || !header.Number(&drillThird) ||
      !header.Number(&drillClearance) || !header.Integer(&through) || !header.Number(&solderSwell) ||
      !header.Number(&pasteShrink)) {
    return syntax(line);
  }
  // Any number other than 0 is stored as 1, so that the value written back is 0 or 1.
  alwaysThrough = through != 0 ? 1 : 0;
  int removeUnused = 1;
  // The last header field is optional. Only a field that is present and reads as 0 turns the
  // removal off; a header that stops after the paste value gives 1.
  removeUnusedInnerPads = header.Integer(&removeUnused) && removeUnused == 0 ? 0 : 1;

  bool sawTemplate = false;
  // The record's keywords are taken exactly as written; any other first
  // word, even one differing only in case, ends the record.
  char* at = file->ReadLine(line, size, &readCode);
  while (at != nullptr) {
    char keyword[kWordSize];
    // The position after the keyword is kept for the description, which is the rest of the line
    // with its blanks. The other two records parse the line again through RecordWords and do not
    // use it.
    int position = 0;
    GetToken(keyword, sizeof keyword, at, &position);
    if (std::strcmp(keyword, "description:") == 0) {
      // The rest of the line; the writer leaves a lone blank for an empty
      // description, which reads back as empty.
      const char* rest = at + position;
      while (*rest == ' ' || *rest == '\t') ++rest;
      std::string text(rest);
      while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
      SetDescription(text);
    } else if (std::strcmp(keyword, "template:") == 0) {
      RecordWords words(at);
      PCBPadShape pad;
      if (!words.Pad(&pad)) return syntax(at);
      // The template is taken field by field from a temporary pad so that its own layer kind and
      // name survive, and a line that fails leaves the former template in place.
      padTemplate.shape = pad.shape;
      padTemplate.width = pad.width;
      padTemplate.height = pad.height;
      padTemplate.clearance = pad.clearance;
      padTemplate.orientation = pad.orientation;
      padTemplate.spokeWidth = pad.spokeWidth;
      sawTemplate = true;
    } else if (std::strcmp(keyword, "onLayer:") == 0) {
      RecordWords words(at);
      char layerName[PCBPadShape::kLayerNameSize];
      char kindName[kWordSize];
      auto pad = std::make_unique<PCBPadShape>();
      if (!words.Word(layerName, sizeof layerName) || !words.Word(kindName, sizeof kindName) || !words.Pad(pad.get())) {
        return syntax(at);
      }
      // The pad's kind decides whether it is kept: a name that gives neither top, bottom nor user
      // drops the pad quietly, without an error, and the record goes on with its next line.
      pad->SetLayerName(layerName);
      pad->layerKind.SetFromName(kindName);
      std::int32_t kind = pad->layerKind.Get();
      if (kind == PCB_KIND_TOP || kind == PCB_KIND_BOTTOM || kind == PCB_KIND_USER) AddPad(std::move(pad));
    } else {
      break;
    }
    at = file->ReadLine(line, size, &readCode);
  }
  // A null line has two meanings. With a read code it is an error and ends here with that code;
  // with 0 it is the end of the source, and the record counts as complete and goes through the
  // checks below.
  if (at == nullptr && readCode != 0) {
    BoardDiagReporter().ReportInContext(BOARD_MSG_READ_ERROR, "");
    code = readCode;
    return nullptr;
  }

  // Missing pads or a missing template are only warned about: the status stays 0 and the
  // definition is usable, since ResolveLayers fills the gaps from the template, which holds the
  // constructor's values when no line gave one.
  PCBPadShapeList* pads = GetPads();
  if (pads == nullptr || pads->IndexOfLayerKind(PCB_KIND_TOP) < 0) {
    BoardDiagReporter().ReportWarning(BOARD_MSG_NO_TOP_PAD, m_name.c_str());
  }
  if (pads == nullptr || pads->IndexOfLayerKind(PCB_KIND_BOTTOM) < 0) {
    BoardDiagReporter().ReportWarning(BOARD_MSG_NO_BOTTOM_PAD, m_name.c_str());
  }
  if (!sawTemplate) BoardDiagReporter().ReportWarning(BOARD_MSG_NO_TEMPLATE, m_name.c_str());
  return at;
}

// The fields stand in the order Read takes them, so the two must be changed together. The %g
// format keeps six significant digits: 0.12345678 is written as 0.123457. Answers 0, -1 without a
// file, or the first write error, after which the record in the file is incomplete.
int PCBPadstack::WriteRecord(PCBItemContext*, CManagedFile* file) const {
  if (file == nullptr) return -1;
  int rc = file->Printf("%s %s %g %g %g %g %d %g %g %d\n%s %s\n", "@padStack", m_name.c_str(), drillDiameter,
                        drillSecond, drillThird, drillClearance, alwaysThrough ? 1 : 0, solderSwell, pasteShrink,
                        removeUnusedInnerPads ? 1 : 0, "description:", m_description.c_str());
  if (rc != 0) return rc;
  rc = file->Printf("%s %s %g %g %g %g %g\n", "template:", padTemplate.shape.Name(), padTemplate.width,
                    padTemplate.height, padTemplate.clearance, padTemplate.orientation, padTemplate.spokeWidth);
  if (rc != 0) return rc;
  // Only the pads in use are written. Pads that ResolveLayers has set aside as spare are not, so
  // they last as long as this object and its clones but not through a file.
  if (m_pads == nullptr) return 0;
  for (int i = 0; i < m_pads->Count(); ++i) {
    const PCBPadShape* pad = m_pads->At(i);
    rc = file->Printf("%s %s %s %s %g %g %g %g %g\n", "onLayer:", pad->GetLayerName().c_str(), pad->layerKind.Name(),
                      pad->shape.Name(), pad->width, pad->height, pad->clearance, pad->orientation, pad->spokeWidth);
    if (rc != 0) return rc;
  }
  return 0;
}

void PCBPadstack::SetReportContext() const { BoardDiagReporter().SetContext(("@padStack, " + m_name).c_str()); }

double PCBPadstack::MaxPadClearance() const {
  double most = 0.0;
  if (m_pads == nullptr) return most;
  for (int i = 0; i < m_pads->Count(); ++i) most = std::max(most, m_pads->At(i)->clearance);
  return most;
}

// The largest of the pads' own clearances and the design's copper and drill minimums. Without a
// design only the pads count, and without pads the result can come from the rules alone.
double PCBPadstack::MaxClearance(PCBDesign* design) const {
  double most = MaxPadClearance();
  if (design == nullptr) return most;
  most = std::max(most, RuleMinimum(design, PCB_MIN_COPPER_CLEARANCE));
  return std::max(most, RuleMinimum(design, PCB_MIN_DRILL_CLEARANCE));
}

// Three answers: -1 without a pad list, 0 as soon as two clearances differ by more than the
// tolerance, else 1. Callers must not use the result as a plain truth value, because -1 counts as
// true.
int PCBPadstack::HasUniformClearance() const {
  if (m_pads == nullptr) return -1;
  double value = 0.0;
  for (int i = 0; i < m_pads->Count(); ++i) {
    double clearance = m_pads->At(i)->clearance;
    if (value <= 0.0) {
      value = clearance;
    } else if (std::fabs(clearance - value) > kClearanceTolerance) {
      return 0;
    }
  }
  return 1;
}

// Largest width and largest height are sought separately and may come from different pads: 0.10 by
// 0.04 on one layer and 0.04 by 0.10 on another give 0.10 by 0.10. Without pads the box shrinks to
// the centre point.
void PCBPadstack::ExtentAt(PCBRect* out, const PCBPoint& centre, double angle) const {
  if (out == nullptr) return;
  double width = 0.0;
  double height = 0.0;
  bool turns = false;
  if (m_pads != nullptr) {
    for (int i = 0; i < m_pads->Count(); ++i) {
      const PCBPadShape* pad = m_pads->At(i);
      width = std::max(width, pad->width);
      height = std::max(height, pad->height);
      // Only an oval, square or rectangular pad turns with the pad; a
      // round one, or one whose shape name was unknown, does not.
      const std::int32_t shape = pad->shape.Get();
      if (shape == PCB_PAD_OVAL || shape == PCB_PAD_SQUARE || shape == PCB_PAD_RECTANGULAR) turns = true;
    }
  }
  *out = TurnedBox(centre.x, centre.y, width / 2.0, height / 2.0, turns ? angle : 0.0);
}

// Answers 1 with kind, shape, box and clearance filled in, or 0 with the kind left at NONE, which
// is set first so that an early return cannot leave a shape from an earlier call. The clearance
// may already be written when an unknown pad shape makes the answer 0.
int PCBPadstack::PadShapeOnLayer(PCBPadShapeRequest* request) const {
  if (request == nullptr) return 0;
  request->kind = PCBPadShapeRequest::NONE;
  // Declared at this level because the pad pointer may point to it until the end of the method. It
  // is filled only when the caller gave no place of its own but an item and its placement.
  PCBPadPlace read;
  const PCBPadPlace* pad = request->pad;
  if (pad == nullptr && request->item != nullptr && request->placement != nullptr) {
    request->item->FillPadPlace(request->placement, &read);
    pad = &read;
  }
  PCBLayer* layer = request->layer;
  if (layer == nullptr || pad == nullptr || pad->item == nullptr || request->design == nullptr) return 0;
  const PCBPadShape* shape = m_pads != nullptr ? m_pads->FindForLayer(layer) : nullptr;
  if (shape == nullptr) return 0;

  double x = pad->x;
  double y = pad->y;
  std::int32_t kind = layer->GetKind();
  // The copper is there when either connection set reaches the layer, on the top and bottom layers
  // in any case, and everywhere when unused inner pads are kept.
  bool present = pad->IsConnectedOn(layer, 0) || pad->IsConnectedOn(layer, 1) || kind == PCB_KIND_TOP ||
                 kind == PCB_KIND_BOTTOM || !removeUnusedInnerPads;
  if (!present) {
    // An unused inner layer keeps only the hole.
    request->clearance = std::max(drillClearance, RuleMinimum(request->design, PCB_MIN_DRILL_CLEARANCE));
    double r = drillDiameter / 2.0;
    request->kind = PCBPadShapeRequest::CIRCLE;
    request->circle = PCBCircleShape{x, y, r};
    request->box = PCBRect{x - r, y - r, x + r, y + r};
    return 1;
  }

  // The pad's own clearance can only raise the design's minimum, never lower it: a pad with 0.015
  // under a rule of 0.020 gets 0.020.
  request->clearance = std::max(shape->clearance, RuleMinimum(request->design, PCB_MIN_COPPER_CLEARANCE));
  double w = shape->width;
  double h = shape->height;
  PCBSegShape track;
  switch (shape->shape.Get()) {
    case PCB_PAD_ROUND:
      request->kind = PCBPadShapeRequest::CIRCLE;
      request->circle = PCBCircleShape{x, y, h / 2.0};
      break;
    case PCB_PAD_OVAL:
      if (std::fabs(w - h) <= kSizeTolerance) {
        request->kind = PCBPadShapeRequest::CIRCLE;
        request->circle = PCBCircleShape{x, y, h / 2.0};
      } else if (w > h) {
        double reach = w / 2.0 - h / 2.0;
        track = PCBSegShape{x - reach, y, x + reach, y, h, PCB_SEG_END_ROUND};
        request->kind = PCBPadShapeRequest::TRACK;
      } else {
        double reach = h / 2.0 - w / 2.0;
        track = PCBSegShape{x, y - reach, x, y + reach, w, PCB_SEG_END_ROUND};
        request->kind = PCBPadShapeRequest::TRACK;
      }
      break;
    case PCB_PAD_SQUARE:
    case PCB_PAD_RECTANGULAR:
      if (w >= h) {
        track = PCBSegShape{x, y - h / 2.0, x, y + h / 2.0, w, PCB_SEG_END_FLAT};
      } else {
        track = PCBSegShape{x - w / 2.0, y, x + w / 2.0, y, h, PCB_SEG_END_FLAT};
      }
      request->kind = PCBPadShapeRequest::TRACK;
      break;
    default:
      return 0;
  }

  // For pads that look the same after half a turn, as all the shapes built here do, 180 minus the
  // angle equals the negative angle: 30 degrees mirrored gives 150, which draws the same as -30.
  double angle = pad->mirrored ? 180.0 - pad->angle : pad->angle;
  angle = NormalizeAngle(angle);
  if (std::fabs(angle) <= kSizeTolerance) angle = 0.0;
  // The track was built upright and is turned about the pad's centre here. A circle needs no
  // turning, and at angle 0 the end points keep their exact values instead of passing through sine
  // and cosine.
  if (request->kind == PCBPadShapeRequest::TRACK && angle != 0.0) {
    Rotate(x, y, angle, &track.x1, &track.y1);
    Rotate(x, y, angle, &track.x2, &track.y2);
  }
  request->track = track;
  request->box = TurnedBox(x, y, w / 2.0, h / 2.0, angle);
  return 1;
}

// Answers the number of errors AddError accepted, which may be less than the number of faults
// found, since it can answer null. Without a design or an error list nothing is checked and the
// answer is 0.
int PCBPadstack::CheckPadItem(const PCBPadPlace& pad, PCBDesign* design, CPtrDList* errors, PCBItem* owner) const {
  if (design == nullptr || errors == nullptr) return 0;
  PCBRuleCheck& check = design->GetRuleCheck();
  int added = 0;
  auto add = [&](std::int32_t type, PCBLayer* layer) {
    PCBDrcError error;
    error.type = type;
    error.first.object = pad.item;
    error.first.owner = owner;
    error.layer = layer;
    error.x = pad.x;
    error.y = pad.y;
    if (check.AddError(GetBoardCanvas(), errors, &error) != nullptr) ++added;
  };

  bool drilled = drillDiameter != 0.0;
  // A pad on one layer may do without a hole, but one that spans layers needs it. The test of the
  // smallest drill is made only when there is a hole, so a missing one is not reported a second
  // time as too small.
  if (pad.startLayer != pad.endLayer && !drilled) add(PCB_DRC_ZERO_DRILL, pad.startLayer);
  if (drilled && drillDiameter < check.rules.Get(PCB_MIN_DRILL_DIAMETER) - kSizeTolerance) {
    add(PCB_DRC_DRILL_DIAMETER, pad.startLayer);
  }

  const PCBLayerTable* table = design->GetLayerTable();
  // The drill checks above do not need the span and are made even when it is empty, as it is when
  // the pad's layers are not in the table or stand in the wrong order.
  std::vector<PCBLayer*> span = Span(table, pad.startLayer, pad.endLayer);
  if (span.empty() || m_pads == nullptr) return added;
  // True when the pad runs from the top to the bottom layer of the table; it widens the spoke test
  // below from the first layer of the span to each of its layers.
  bool through = table->GetTop() == pad.startLayer && table->GetBottom() == pad.endLayer;
  double minRing = check.rules.Get(PCB_MIN_ANNULAR_RING);
  double minSpoke = check.rules.Get(PCB_MIN_SPOKE_WIDTH);
  for (size_t i = 0; i < span.size(); ++i) {
    PCBLayer* layer = span[i];
    bool end = i == 0 || i + 1 == span.size();
    bool used = pad.IsConnectedOn(layer, 0) || pad.IsConnectedOn(layer, 1);
    // The first and last layer of the span are tested whether connected or not. An inner one
    // without a connection is passed over when its pad is removed, as there is no copper to
    // measure.
    if (!end && !used && removeUnusedInnerPads) continue;
    const PCBPadShape* shape = m_pads->FindForLayer(layer);
    if (shape == nullptr) continue;
    if (drilled) {
      // The narrower side counts, as the copper is thinnest there: a pad of 0.06 by 0.05 with a
      // drill of 0.03 leaves (0.05 - 0.03) / 2 = 0.01 on each side.
      double ring = (std::min(shape->width, shape->height) - drillDiameter) / 2.0;
      if (ring < minRing - kSizeTolerance) add(PCB_DRC_ANNULAR_RING, layer);
    }
    if (pad.IsConnectedOn(layer, 0) && (i == 0 || through) && shape->spokeWidth < minSpoke - kSizeTolerance) {
      add(PCB_DRC_SPOKE_WIDTH, layer);
    }
  }
  return added;
}

// For callers that have the item and its placement but not its place on the board: the place is
// worked out first and the checks are those of the other overload.
int PCBPadstack::CheckPadItem(PCBPadItem* pad, const PCBItemContext* placement, PCBDesign* design, CPtrDList* errors,
                              PCBItem* owner) const {
  if (pad == nullptr || placement == nullptr) return 0;
  PCBPadPlace read;
  pad->FillPadPlace(placement, &read);
  return CheckPadItem(read, design, errors, owner);
}

// The bits of the result: 2 when the top or bottom pad is missing or has no width or height, 1
// when the orders differ but there is no drill. They are added to flags, so the caller must clear
// it beforehand to see this padstack alone. Answers 1 when no bit was found.
int PCBPadstack::CheckLayers(const PCBLayerTable* table, int startOrder, int endOrder, int* flags) const {
  int found = 0;
  if (table != nullptr) {
    const PCBLayer* ends[2] = {table->GetTop(), table->GetBottom()};
    for (const PCBLayer* layer : ends) {
      const PCBPadShape* pad = m_pads != nullptr ? m_pads->FindForLayer(layer) : nullptr;
      if (pad == nullptr || std::fabs(pad->width) <= kSizeTolerance || std::fabs(pad->height) <= kSizeTolerance) {
        found |= 2;
      }
    }
  }
  if (startOrder != endOrder && std::fabs(drillDiameter) <= kSizeTolerance) found |= 1;
  if (flags != nullptr) *flags |= found;
  return (found & 3) == 0 ? 1 : 0;
}

// --- the autorouter's padstacks

int PCBPadstack::WriteRouteBlock(PCBDesign* design, CManagedFile* file, const char* name, PCBLayer* start,
                                 PCBLayer* end) const {
  PCBLayerTable* table = design != nullptr ? design->GetLayerTable() : nullptr;
  if (table == nullptr || file == nullptr) return -1;
  int rc = file->Printf("    (padstack %s\n", name);
  if (rc != 0) return rc;
  PCBLayer* layer = start;
  // A start layer that carries no signals is replaced by the next routable one. The walk then goes
  // on until it has handled end, or until no routable layer is left.
  if (layer != nullptr && !layer->IsSignal()) layer = table->NextRoutable(layer, 1, 1);
  for (; layer != nullptr; layer = table->NextRoutable(layer, 1, 1)) {
    const PCBPadShape* pad = m_pads != nullptr ? m_pads->FindForLayer(layer) : nullptr;
    if (pad != nullptr) {
      rc = file->Printf("      (shape\n");
      if (rc != 0) return rc;
      const char* layerName = layer->GetName();
      double w = pad->width / 2.0;
      double h = pad->height / 2.0;
      std::int32_t shape = pad->shape.Get();
      if (shape == PCB_PAD_SQUARE || shape == PCB_PAD_RECTANGULAR) {
        rc = file->Printf("        (rect %s %.6f %.6f %.6f %.6f)\n", layerName, -w, -h, w, h);
      } else if ((shape == PCB_PAD_ROUND || shape == PCB_PAD_OVAL) &&
                 std::fabs(pad->width - pad->height) <= kSizeTolerance) {
        rc = file->Printf("        (circle %s %.6f)\n", layerName, pad->width);
      } else if (shape == PCB_PAD_ROUND || shape == PCB_PAD_OVAL) {
        // An elongated octagon, the corners cut at 22.5 degrees.
        double p[9][2];
        // Half sizes are used here. For a pad of 0.04 by 0.08, w is 0.02 and h is 0.04, so kw is
        // 0.00828 and e is 0.02828: the upper edge runs from -0.00828 to 0.00828 at 0.04, and the
        // long sides from 0.02828 down to -0.02828. The other branch does the same with the axes
        // exchanged.
        if (pad->height > pad->width) {
          double kw = kOctagonCut * w;
          double e = h - w + kw;
          double points[9][2] = {{-w, e}, {-kw, h}, {kw, h}, {w, e}, {w, -e}, {kw, -h}, {-kw, -h}, {-w, -e}, {-w, e}};
          std::copy(&points[0][0], &points[0][0] + 18, &p[0][0]);
        } else {
          double kh = kOctagonCut * h;
          double e = w - h + kh;
          double points[9][2] = {{-e, -h}, {-w, -kh}, {-w, kh}, {-e, h}, {e, h}, {w, kh}, {w, -kh}, {e, -h}, {-e, -h}};
          std::copy(&points[0][0], &points[0][0] + 18, &p[0][0]);
        }
        rc = file->Printf("        (polygon %s 0 \n", layerName);
        // Nine points are written, two lines of four and a last one that repeats the first and
        // closes the polygon. The loop stops at the first write error, and the code is examined
        // after the branches.
        for (int row = 0; rc == 0 && row < 2; ++row) {
          const double(*q)[2] = &p[row * 4];
          rc = file->Printf("          %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f\n", q[0][0], q[0][1], q[1][0], q[1][1],
                            q[2][0], q[2][1], q[3][0], q[3][1]);
        }
        if (rc == 0) rc = file->Printf("          %.6f %.6f)\n", p[8][0], p[8][1]);
      }
      if (rc != 0) return rc;
      rc = file->Printf("      )\n");
      if (rc != 0) return rc;
    }
    if (layer == end) break;
  }
  rc = file->Printf("      (attach off)\n");
  if (rc == 0 && start != end) rc = file->Printf("      (absolute on)\n");
  if (rc == 0) rc = file->Printf("    )\n");
  return rc;
}

// Variant 1 gives the top layer alone, -1 the bottom layer alone, and any other value the whole
// stack. The suffixes keep the three names apart when they are written to one file.
int PCBPadstack::WriteRoutePadstack(PCBDesign* design, CManagedFile* file, int variant) const {
  PCBLayerTable* table = design != nullptr ? design->GetLayerTable() : nullptr;
  if (table == nullptr) return -1;
  if (variant == 1) return WriteRouteBlock(design, file, (m_name + "-smttop").c_str(), table->GetTop(), table->GetTop());
  if (variant == -1) {
    return WriteRouteBlock(design, file, (m_name + "-smtbot").c_str(), table->GetBottom(), table->GetBottom());
  }
  return WriteRouteBlock(design, file, m_name.c_str(), table->GetTop(), table->GetBottom());
}

// One block for each pair of routable layers, upper before lower: three such layers A, B and C
// give A-B, A-C and B-C. The number grows with the square, ten layers making 45 blocks. The layer
// names go into the block's name, so that each pair can be told apart.
int PCBPadstack::WriteViaPairs(PCBDesign* design, CManagedFile* file) const {
  PCBLayerTable* table = design != nullptr ? design->GetLayerTable() : nullptr;
  if (table == nullptr) return -1;
  PCBLayer* upper = table->GetTop();
  if (upper != nullptr && !upper->IsSignal()) upper = table->NextRoutable(upper, 1, 1);
  for (; upper != nullptr; upper = table->NextRoutable(upper, 1, 1)) {
    for (PCBLayer* lower = table->NextRoutable(upper, 1, 1); lower != nullptr;
         lower = table->NextRoutable(lower, 1, 1)) {
      std::string name = m_name + "_$$_" + upper->GetName() + "_$$_" + lower->GetName();
      int rc = WriteRouteBlock(design, file, name.c_str(), upper, lower);
      if (rc != 0) return rc;
    }
  }
  return 0;
}

// --- the table

PCBPadstack* PCBPadstackTable::First() {
  m_at = m_items.empty() ? -1 : 0;
  return Current();
}

// Running off the end sets the cursor to -1, so further calls keep answering null until First,
// Last or a successful IndexOfName places it again.
PCBPadstack* PCBPadstackTable::Next() {
  if (m_at < 0) return nullptr;
  ++m_at;
  if (m_at >= Count()) m_at = -1;
  return Current();
}

PCBPadstack* PCBPadstackTable::Last() {
  // An empty table gives -1 here, which At turns into null, so no separate test is needed.
  m_at = Count() - 1;
  return Current();
}

PCBPadstack* PCBPadstackTable::Current() const { return At(m_at); }

PCBPadstack* PCBPadstackTable::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return m_items[static_cast<size_t>(index)].get();
}

// The table owns the definition from now on. The pointer answered stays valid when the vector
// grows, because only the owning pointers are moved; it ends with the removal of the entry. Equal
// names are accepted, as Merge is the one that replaces them.
PCBPadstack* PCBPadstackTable::Append(std::unique_ptr<PCBPadstack> definition) {
  if (definition == nullptr) return nullptr;
  m_items.push_back(std::move(definition));
  return m_items.back().get();
}

// Hands ownership to the caller. The cursor is reset because the entries behind the removed one
// move down by one place and it might then stand on another definition.
std::unique_ptr<PCBPadstack> PCBPadstackTable::Remove(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  std::unique_ptr<PCBPadstack> taken = std::move(m_items[static_cast<std::size_t>(index)]);
  m_items.erase(m_items.begin() + index);
  m_at = -1;
  return taken;
}

void PCBPadstackTable::Clear() {
  m_items.clear();
  m_at = -1;
}

// Compares without regard to case and answers the first match. A hit also moves the cursor to it,
// so Current gives the definition and Next goes on from there; a miss leaves the cursor where it
// was.
int PCBPadstackTable::IndexOfName(const char* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < Count(); ++i) {
    if (lstrcmpi(m_items[static_cast<size_t>(i)]->GetName().c_str(), name) == 0) {
      m_at = i;
      return i;
    }
  }
  return -1;
}

std::string PCBPadstackTable::NameOfId(std::int32_t id) const {
  const PCBPadstack* found = FindById(id);
  return found != nullptr ? found->GetName() : std::string();
}

// The first entry with the id is answered. Append does not check ids and Clone copies them, so
// after CopyAllTo two entries may share one and the later is not found this way.
PCBPadstack* PCBPadstackTable::FindById(std::int32_t id) const {
  for (const auto& item : m_items) {
    if (item->id == id) return item.get();
  }
  return nullptr;
}

void PCBPadstackTable::CopyAllTo(PCBPadstackTable* other) const {
  // Copying a table into itself would append to the vector while the loop walks it, which
  // invalidates the iterators.
  if (other == nullptr || other == this) return;
  for (const auto& item : m_items) other->Append(item->Clone());
}

// --- resolving against a board's layers

namespace {

// A copy of the template standing for one layer.
std::unique_ptr<PCBPadShape> FromTemplate(const PCBPadShape& padTemplate) {
  return std::make_unique<PCBPadShape>(&padTemplate);
}

}  // namespace

// Rebuilds the pad list so that it holds exactly one pad for the top, the bottom and each signal
// layer, in the table's order. It works in three steps: set aside what the board cannot place,
// fill the new list, then bring back spares that fit. Answers 1, or -1 when the view gives no
// layer table, in which case nothing is changed.
int PCBPadstack::ResolveLayers(PCBItemContext* view) {
  PCBLayerTable* table = LayersOf(view);
  if (table == nullptr) return -1;
  if (m_pads == nullptr) m_pads = std::make_unique<PCBPadShapeList>();

  // User-layer pads of layers the board has no signal layer for are kept
  // aside, so that they are not lost while the board lacks the layer.
  for (int i = 0; i < m_pads->Count();) {
    const PCBPadShape* pad = m_pads->At(i);
    const PCBLayer* layer = pad->layerKind.Get() == PCB_KIND_USER ? table->FindByName(pad->GetLayerName().c_str(), 0)
                                                                  : nullptr;
    if (pad->layerKind.Get() == PCB_KIND_USER && (layer == nullptr || !layer->IsSignal())) {
      if (m_sparePads == nullptr) m_sparePads = std::make_unique<PCBPadShapeList>();
      m_sparePads->Append(m_pads->Remove(i));
    } else {
      ++i;
    }
  }

  auto resolved = std::make_unique<PCBPadShapeList>();
  for (int i = 0; i < table->GetListCount(); ++i) {
    const PCBLayer* layer = table->GetListAt(i);
    std::int32_t kind = layer->GetKind();
    std::unique_ptr<PCBPadShape> pad;
    if (kind == PCB_KIND_TOP || kind == PCB_KIND_BOTTOM) {
      // Outer pads are matched by kind and not by name, so they keep their sizes when the board
      // calls its outer layers something else; the board's name is put in below. Inner pads have
      // only their name to go by.
      int at = m_pads->IndexOfLayerKind(kind);
      if (at >= 0) {
        pad = m_pads->At(at)->Clone();
      } else {
        pad = FromTemplate(padTemplate);
        // The template carries the user kind. Without this a top pad made from it would not be
        // found by its kind the next time the layers are resolved.
        pad->layerKind.Set(kind);
      }
    } else if (layer->IsSignal()) {
      int at = m_pads->IndexOfLayerName(layer->GetName());
      pad = at >= 0 ? m_pads->At(at)->Clone() : FromTemplate(padTemplate);
    } else {
      continue;
    }
    pad->SetLayerName(layer->GetName());
    resolved->Append(std::move(pad));
  }
  // The old list goes with this, including a second pad for a layer already served, as each lookup
  // takes the first match only.
  m_pads = std::move(resolved);

  // A spare pad takes the place of the one just made for its layer, usually a copy of the
  // template, so a layer that disappears and comes back has its former pad again. This has to
  // follow the rebuilding, which gives the pads the names that are searched for.
  if (m_sparePads != nullptr) {
    for (int i = 0; i < m_pads->Count(); ++i) {
      PCBPadShape* pad = m_pads->At(i);
      int at = m_sparePads->IndexOfLayerName(pad->GetLayerName().c_str());
      if (at < 0) continue;
      pad->Assign(m_sparePads->At(at));
      m_sparePads->Remove(at);
    }
    if (m_sparePads->Count() == 0) m_sparePads.reset();
  }
  return 1;
}

// Answers 1 when there is no drill or when a pad on one of the board's layers is not round with
// equal sides. A 0 also comes from a missing layer table or pad list, so it means that no
// objection was found.
int PCBPadstack::IsUnfitForVia(PCBItemContext* view) const {
  if (std::fabs(drillDiameter) <= kSizeTolerance) return 1;
  PCBLayerTable* table = LayersOf(view);
  if (table == nullptr || m_pads == nullptr) return 0;
  for (int i = 0; i < table->GetListCount(); ++i) {
    const PCBPadShape* pad = m_pads->FindForLayer(table->GetListAt(i));
    if (pad == nullptr) continue;
    if (pad->shape.Get() != PCB_PAD_ROUND || pad->width != pad->height) return 1;
  }
  return 0;
}

// --- the table's merging, order and section

int PCBPadstackTable::Merge(PCBPadstackTable* other, PCBItemContext* view) {
  if (other == nullptr || view == nullptr || other == this) return -1;
  for (int i = 0; i < other->Count(); ++i) {
    const PCBPadstack* incoming = other->At(i);
    int at = IndexOfName(incoming->GetName().c_str());
    // The entry is removed before the clone is appended; afterwards the name search would have two
    // candidates. The cursor is reset as in Remove.
    if (at >= 0) {
      m_items.erase(m_items.begin() + at);
      m_at = -1;
    }
    PCBPadstack* added = Append(incoming->Clone());
    if (added->ResolveLayers(view) < 0) return -1;
  }
  return 0;
}

int PCBPadstackTable::ResolveAll(PCBItemContext* view) {
  int resolved = 0;
  for (auto& item : m_items)
    if (item->ResolveLayers(view) != 0) ++resolved;
  return resolved;
}

// A Shell sort with halving gaps: five entries are sorted with gap 2, then 1. Case is ignored, and
// entries with equal names may change their order, since the sort is not stable.
void PCBPadstackTable::SortByName() {
  const int n = Count();
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < n; ++i) {
      // Lifting the entry out leaves a null in its slot. The comparison reads only slots at j -
      // gap, which are still filled, and each shift moves the empty slot there, until the entry is
      // put back in it.
      std::unique_ptr<PCBPadstack> moving = std::move(m_items[static_cast<size_t>(i)]);
      int j = i;
      while (j >= gap && lstrcmpi(m_items[static_cast<size_t>(j - gap)]->GetName().c_str(),
                                  moving->GetName().c_str()) > 0) {
        m_items[static_cast<size_t>(j)] = std::move(m_items[static_cast<size_t>(j - gap)]);
        j -= gap;
      }
      m_items[static_cast<size_t>(j)] = std::move(moving);
    }
  }
  m_at = -1;
}

namespace {

// The first word of a line (empty when it has none).
std::string FirstWord(const char* line) {
  char word[kWordSize];
  int position = 0;
  if (GetToken(word, sizeof word, line, &position) <= 0) return std::string();
  return word;
}

// A line that belongs to a padstack record after its header.
bool IsRecordLine(const std::string& word) {
  return word == "description:" || word == "template:" || word == "onLayer:";
}

}  // namespace

// On entry line holds the section's heading; the lines after it are read into the same buffer.
// Answers the line that ended the section, for the caller to examine, or null at the end of the
// source or on a read error. Definitions read before a fault stay in the table, so a status other
// than 0 does not mean that it is empty.
char* PCBPadstackTable::ReadSection(PCBItemContext* view, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  code = 0;
  if (file == nullptr || line == nullptr) return line;
  int readCode = 0;
  if (FirstWord(line).empty()) {
    BoardDiagReporter().ReportInContext(BOARD_MSG_PADSTACK_SYNTAX, line);
    code = BOARD_MSG_PADSTACK_SYNTAX;
    return file->ReadLine(line, size, &readCode);
  }
  // Copied because the buffer is overwritten by the next line, while the heading is needed again
  // as the context of later reports.
  const std::string section = Cut(line, size);
  BoardDiagReporter().SetContext(section.c_str());
  auto readError = [&]() {
    BoardDiagReporter().ReportInContext(BOARD_MSG_READ_ERROR, "");
    code = readCode;
    return static_cast<char*>(nullptr);
  };

  char* at = file->ReadLine(line, size, &readCode);
  if (at == nullptr && readCode != 0) return readError();
  while (at != nullptr) {
    std::string word = FirstWord(at);
    if (word.empty()) {
      // Each record sets its own name as the context, so the section's has to be restored or the
      // fault would be told under the last padstack. An empty line ends the section, and an
      // earlier error code is kept.
      BoardDiagReporter().SetContext(section.c_str());
      BoardDiagReporter().ReportInContext(BOARD_MSG_PADSTACK_SYNTAX, at);
      if (code == 0) code = BOARD_MSG_PADSTACK_SYNTAX;
      at = file->ReadLine(line, size, &readCode);
      return at == nullptr && readCode != 0 ? readError() : at;
    }
    // A line that starts no padstack belongs to whatever follows the section. The case of this
    // keyword does not matter, unlike that of the keywords inside a record.
    if (lstrcmpi(word.c_str(), "@padStack") != 0) return at;
    std::unique_ptr<PCBPadstack> definition(new (std::nothrow) PCBPadstack());
    if (definition == nullptr) {
      BoardDiagReporter().SetContext(section.c_str());
      BoardDiagReporter().ReportInContext(BOARD_MSG_PADSTACK_NO_MEMORY, at);
      code = BOARD_MSG_PADSTACK_NO_MEMORY;
      at = file->ReadLine(line, size, &readCode);
      return at == nullptr && readCode != 0 ? readError() : at;
    }
    int recordStatus = 0;
    // Read answers the line behind the record, so the loop examines it without reading another.
    // Reading here as well would lose every second header.
    at = definition->Read(view, file, at, size, &recordStatus);
    if (recordStatus == 0) {
      Append(std::move(definition));
      continue;
    }
    // The record told its fault. A read error leaves nothing to go on
    // with; a syntax error costs only this definition: the rest of its
    // lines are passed over and the next record is read.
    if (code == 0) code = recordStatus;
    // With a failed record and no line left, the code kept above is the answer; readCode belongs
    // to this method's own reads and says nothing about the one inside Read.
    if (at == nullptr) return nullptr;
    while (at != nullptr && IsRecordLine(FirstWord(at))) at = file->ReadLine(line, size, &readCode);
    if (at == nullptr && readCode != 0) return readError();
  }
  return at;
}

// Stops at the first write error and answers it, leaving the section incomplete. An empty table
// still writes the heading.
int PCBPadstackTable::WriteSection(PCBItemContext* view, CManagedFile* file) const {
  if (view == nullptr || file == nullptr) return -1;
  if (int rc = file->Printf("%s\n", "*padStacks")) return rc;
  for (const auto& item : m_items)
    if (int rc = item->WriteRecord(view, file)) return rc;
  return 0;
}

int PCBPadstackTable::WriteDsnAll(PCBItemContext* view, CManagedFile* file) const {
  if (view == nullptr || file == nullptr) return -1;
  for (const auto& item : m_items) {
    // Each definition gets three blocks: the whole stack, the top alone and the bottom alone.
    for (int variant : {0, 1, -1})
      if (int rc = item->WriteRoutePadstack(view->design, file, variant)) return rc;
  }
  return 0;
}

int PCBPadstackTable::WriteDsn(PCBItemContext* view, CManagedFile* file, const PCBNetRules* rules) const {
  if (view == nullptr || file == nullptr) return -1;
  for (const auto& item : m_items) {
    // Vias that the net rules name as blind or buried need a block for each pair of layers they
    // might join; the others get a single one for the whole stack. Without rules no padstack is
    // treated as blind or buried.
    const bool blindBuried = rules != nullptr && rules->IsBlindBuriedVia(item->GetName().c_str());
    const int rc = blindBuried ? item->WriteViaPairs(view->design, file)
                               : item->WriteRoutePadstack(view->design, file, 0);
    if (rc != 0) return rc;
  }
  return 0;
}

// --- pour geometry

namespace {

// The spoke test points lie this far beyond the clearance.
constexpr double kSpokeReach = 0.002;

// The corners start at 22.5 degrees, so with no rotation the flat sides face the axes. Radius is
// the distance of the corners; the sides lie nearer, at about 0.924 of it, which is why callers
// enlarge a circle's radius first.
void AppendOctagon(std::vector<PCBPoint>* out, double x, double y, double radius, double rotation) {
  for (int i = 0; i < 8; ++i) {
    double a = (rotation + 22.5 + 45.0 * i) * kPi / 180.0;
    out->push_back(PCBPoint{x + radius * std::cos(a), y + radius * std::sin(a)});
  }
}

// Counts how many edges a ray towards larger x crosses; an odd number means inside. Asking whether
// exactly one end lies above y counts a corner shared by two edges properly and also rules out a
// division by zero for level edges. Fewer than three points enclose nothing.
bool InsideOutline(const std::vector<PCBPoint>& outline, double x, double y) {
  bool inside = false;
  const std::size_t n = outline.size();
  for (std::size_t i = 0, j = n - 1; n >= 3 && i < n; j = i++) {
    const PCBPoint& a = outline[i];
    const PCBPoint& b = outline[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

}  // namespace

// --- the pad of an output ---------------------------------------------------------------------

namespace {

// How the pad of the chosen layer differs from its definition.
enum class PadAdjust { NONE, SHRINK, SWELL };

}  // namespace

// Chooses one layer of the context's set, fetches the pad defined for it and hands it to the
// canvas with the sizes adjusted. Answers what the canvas answered for the pad, or 0 when there is
// nothing to draw.
int PCBPadstack::DrawPad(PCBItemContext* ctx, PCBPadItem* item, const PCBPoint& position, double angle,
                         int mirrored) const {
  if (ctx == nullptr || item == nullptr || item->GetStartLayer() == nullptr || item->GetEndLayer() == nullptr)
    return 0;
  PCBLayerTable* set = LayersOf(ctx);
  if (set == nullptr) return 0;
  PCBCanvas* canvas = CanvasOf(ctx);
  const PCBLayer* top = set->GetTop();
  const PCBLayer* bottom = set->GetBottom();
  PCBLayer* startLayer = item->GetStartLayer();
  PCBLayer* endLayer = item->GetEndLayer();
  // Start and end may stand in either order, so the span is put in ascending order by index before
  // it is compared with the layers of the set.
  const int first = std::min(startLayer->GetIndex(), endLayer->GetIndex());
  const int last = std::max(startLayer->GetIndex(), endLayer->GetIndex());
  const bool surface = startLayer == endLayer;
  const bool onTop = surface && startLayer == top;
  const bool onBottom = surface && !onTop;

  // The layer the pad is drawn on, and how.
  PCBLayer* layer = nullptr;
  PadAdjust adjust = PadAdjust::NONE;
  bool withHole = false;
  // The first branch that applies decides, so the order is part of the rule: paste and mask above
  // the pad go before signal layers, and mask and paste below it are reached only when the set has
  // no signal layer. Paste applies to pads on a single layer.
  if (set->FirstPaste() >= 0 && set->FirstPaste() < first && onTop) {
    layer = set->GetAt(set->FirstPaste());
    adjust = PadAdjust::SHRINK;
  } else if (set->FirstMask() >= 0 && set->FirstMask() < first && startLayer == top) {
    if (!item->HasMaskOpeningTop()) return 0;
    layer = set->GetAt(set->FirstMask());
    adjust = PadAdjust::SWELL;
  } else if (set->FirstSignal() >= 0) {
    const int routing = set->FirstSignal();
    // When the first signal layer lies within the span, it is taken. When it lies above, the span
    // is searched for a displayed layer. When it lies below, no layer is chosen and nothing is
    // drawn.
    if (first <= routing && routing <= last) {
      layer = set->GetAt(routing);
    } else if (routing < first) {
      // The set's first layer within the span.
      for (int i = first; i <= last && layer == nullptr; ++i) {
        PCBLayer* candidate = set->GetAt(i);
        if (candidate != nullptr && candidate->TestFlag(PCB_LFLAG_DISPLAYED)) layer = candidate;
      }
    }
    withHole = !surface;
  } else if (set->LastMask() >= 0 && set->LastMask() > last && endLayer == bottom) {
    if (!item->HasMaskOpeningBottom()) return 0;
    layer = set->GetAt(set->LastMask());
    adjust = PadAdjust::SWELL;
  } else if (set->LastPaste() >= 0 && set->LastPaste() > last && onBottom) {
    layer = set->GetAt(set->LastPaste());
    adjust = PadAdjust::SHRINK;
  }
  if (layer == nullptr) return 0;

  const int at = layer->GetIndex();
  // Strictly between the ends of the span, a pad without a connection has lost its copper, so only
  // the hole's circle remains, and that only on a canvas that draws holes.
  if (removeUnusedInnerPads && first < at && at < last && !item->IsConnectedOn(layer, 0) &&
      !item->IsConnectedOn(layer, 1)) {
    return canvas->drawsHoles ? canvas->DrawCircle(position.x, position.y, drillDiameter / 2.0) : 0;
  }
  // Mask and paste layers outside the copper have no pad of their own in the definition: those
  // above the top layer use the top pad, those below the bottom layer the bottom pad.
  const PCBLayer* padLayer = layer;
  if (top != nullptr && at < top->GetIndex())
    padLayer = top;
  else if (bottom != nullptr && at > bottom->GetIndex())
    padLayer = bottom;
  const PCBPadShape* def = m_pads != nullptr ? m_pads->FindForLayer(padLayer) : nullptr;
  if (def == nullptr) return 0;

  PCBPadRecord pad;
  pad.shape = def->shape.Get();
  pad.width = def->width;
  pad.height = def->height;
  if (adjust == PadAdjust::SWELL) {
    // The swell applies to each edge and therefore counts twice: 0.06 with a swell of 0.004
    // becomes 0.068. The paste shrink below works the same way and gives 0.052.
    pad.width += 2.0 * solderSwell;
    pad.height += 2.0 * solderSwell;
  } else if (adjust == PadAdjust::SHRINK) {
    pad.width -= 2.0 * pasteShrink;
    pad.height -= 2.0 * pasteShrink;
  }
  const double floor = ctx->design != nullptr ? ctx->design->GetPadPourClearance() : 0.0;
  pad.gap = std::max(def->clearance, floor);
  pad.spokeWidth = def->spokeWidth;
  pad.angle = angle;
  pad.mirrored = mirrored;
  // The layer drawn on, which for mask and paste is not the layer the shape was looked up by.
  pad.layer = layer;
  pad.drill = withHole ? drillDiameter : 0.0;
  pad.spokeMask = item->GetFillEntry(layer->GetOrder());
  const int drawn = canvas->DrawPad(&pad, &position);
  if (withHole) canvas->DrawHole(drillDiameter, &position, startLayer, endLayer);
  if (canvas->drawsPours && pad.drill > 0.0) canvas->DrawThermal(&pad, &position);
  return drawn;
}

// Appends the outline to out without clearing it and answers the number of points added: 8 for an
// octagon, 4 for a rectangle, 0 when the pad does not reach the layer or has no shape there.
// Several pads can thus be gathered in one vector.
int PCBPadstack::ClearanceOutline(const PCBLayerTable* table, PCBPadItem* item, double x, double y, double rotation,
                                  const PCBLayer* layer, std::vector<PCBPoint>* out, double margin,
                                  double padClearance, double holeClearance) const {
  if (item == nullptr || layer == nullptr || out == nullptr || item->GetStartLayer() == nullptr ||
      item->GetEndLayer() == nullptr) {
    return 0;
  }
  const int at = layer->GetOrder();
  const int first = item->GetStartLayer()->GetOrder();
  const int last = item->GetEndLayer()->GetOrder();
  if (at < std::min(first, last) || at > std::max(first, last)) return 0;
  const PCBLayer* top = table != nullptr ? table->GetTop() : nullptr;
  const PCBLayer* bottom = table != nullptr ? table->GetBottom() : nullptr;
  // An inner layer without a connection keeps clear of the hole only, so the drill's radius and
  // the larger drill clearance count instead of those of the pad.
  if (removeUnusedInnerPads && top != nullptr && bottom != nullptr && top->GetOrder() < at &&
      at < bottom->GetOrder() && !item->IsConnectedOn(layer, 0)) {
    AppendOctagon(out, x, y,
                  (margin + drillDiameter / 2.0 + std::max(drillClearance, holeClearance)) * kPCBOctagonOverCircle, rotation);
    return 8;
  }
  const PCBPadShape* pad = m_pads != nullptr ? m_pads->FindForLayer(layer) : nullptr;
  if (pad == nullptr) return 0;
  const double c = std::max(padClearance, pad->clearance);
  const std::int32_t shape = pad->shape.Get();
  if ((shape == PCB_PAD_ROUND || shape == PCB_PAD_OVAL) && std::fabs(pad->width - pad->height) <= kClearanceTolerance) {
    AppendOctagon(out, x, y, (margin + pad->width / 2.0 + c) * kPCBOctagonOverCircle, rotation);
    return 8;
  }
  // Whatever is not a circle gets a rectangle, elongated ovals included, whose rounded ends lie
  // within it. A pad of 0.10 by 0.04 with a margin of 0.005 and a clearance of 0.015 gives half
  // sides of 0.07 and 0.04.
  const double hx = margin + pad->width / 2.0 + c;
  const double hy = margin + pad->height / 2.0 + c;
  const double corners[4][2] = {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
  for (const auto& corner : corners) {
    double px = x + corner[0];
    double py = y + corner[1];
    Rotate(x, y, rotation, &px, &py);
    out->push_back(PCBPoint{px, py});
  }
  return 4;
}

// Tests points just beyond the clearance round the pad and marks the directions in which the
// pour's outline can be reached. The 8 answered says that the test was made, not how many spokes
// were found; those are told by the mask alone. Unconnected pads answer 0 and leave the mask as it
// was.
int PCBPadstack::ThermalSpokes(PCBPadItem* item, double x, double y, double rotation, const PCBLayer* layer,
                               double margin, double padClearance, const std::vector<PCBPoint>& outline,
                               std::uint8_t* spokeMask) const {
  if (item == nullptr || layer == nullptr || !item->IsConnectedOn(layer, 0)) return 0;
  const PCBPadShape* pad = m_pads != nullptr ? m_pads->FindForLayer(layer) : nullptr;
  if (pad == nullptr) return 0;
  const double l = std::max(pad->clearance, padClearance);
  const bool round = pad->shape.Get() == PCB_PAD_ROUND;
  // With a width of 0.06, a margin of 0.005 and a clearance of 0.015, the point lies 0.052 from
  // the centre, just outside the cleared area.
  double reachX = pad->width / 2.0 + margin + l + kSpokeReach;
  const double reachY = pad->height / 2.0 + margin + l + kSpokeReach;
  // The cleared area of a round pad is an octagon enlarged by this factor, so the test point has
  // to move out by the same factor to stay beyond it.
  if (round) reachX *= kPCBOctagonOverCircle;
  // Round pads with spokes at 45 degrees take the diagonals (odd
  // directions), every other pad the axes (even ones).
  const int picked = round && pad->orientation > 0 ? 1 : 0;
  const int order = layer->GetOrder();
  for (int i = 0; i < 8; ++i) {
    // Directions 2 and 6 are 90 and 270 degrees from the pad's own axis and run along its height;
    // a pad that is not round needs the other reach there.
    const double reach = !round && (i == 2 || i == 6) ? reachY : reachX;
    const double a = (rotation + 45.0 * i) * kPi / 180.0;
    if (i % 2 != picked) continue;
    if (!InsideOutline(outline, x + reach * std::cos(a), y + reach * std::sin(a))) continue;
    // One byte per layer order, one bit per direction: the four axes together make 85, the four
    // diagonals 170. Bits are only added, so the caller clears the array first, and it must have
    // room for 64 layers.
    if (spokeMask != nullptr && order >= 0 && order < 64) spokeMask[order] |= static_cast<std::uint8_t>(1u << i);
  }
  return 8;
}
