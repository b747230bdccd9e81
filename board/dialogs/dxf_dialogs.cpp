/*
 * Runs the dialogs that set how long one DXF unit is and which layers take part when a drawing is
 * read or written. Each fills its controls from the program-wide DXF settings and the objects
 * handed to it, then follows the list's selection through OnCommand. OK goes through ReadUnits
 * first, so an unusable unit stops it before the import or the writer is touched. The assignment
 * dialog edits its name map at each choice, while the output dialog replaces its layer vector only
 * at OK. Cancel empties both results: the map's entries go to null and the vector is cleared.
 */
#include "board/dialogs/dxf_dialogs.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "board/dialogs/list_selection.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/board_settings.h"
#include "board/model/layer.h"
#include "board/model/layer_name_map.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/selection_filter.h"
#include "board/output/dxf_device.h"
#include "board/output/dxf_reader_sections.h"
#include "board/render/swatch_list_entry.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"

namespace {

// List lines hold a DXF layer name and a board layer name.
constexpr int kLineSize = 256;

// LoadString gives 0 for a string that is absent or empty, and the fallback then stands in. Text
// that is there but holds no number reads as 0, not as the fallback.
int NumberString(unsigned id, int fallback) {
  char text[32] = "";
  if (LoadString(nullptr, id, text, sizeof text) <= 0) return fallback;
  return std::atoi(text);
}

// The name of a list line: its text up to the first tab.
std::string FirstField(const char* line) {
  const char* tab = std::strchr(line, '\t');
  return tab != nullptr ? std::string(line, static_cast<std::size_t>(tab - line)) : std::string(line);
}

// A null layer counts as taking no graphics, so the result of a failed lookup can be passed
// straight in.
bool TakesGraphics(const PCBLayer* layer) { return layer != nullptr && layer->CheckPlacement(1, 0) != 0; }

}  // namespace

const char* const DxfUnitsDialog::kUnitNames[4] = {"inch", "mil", "cm", "mm"};

LayerLineGeometry OutputLayerLineGeometry() {
  LayerLineGeometry geometry;
  geometry.swatchOffset = NumberString(PCB_TEXT_SWATCH_OFFSET, 4);
  geometry.swatchWidth = NumberString(PCB_TEXT_SWATCH_WIDTH, 10);
  geometry.tabStop = 0;
  return geometry;
}

// ---------------------------------------------------------------- shared

void DxfUnitsDialog::ShowUnits() {
  SetItemText(kMultipleId, g_dxfUnitMultiple.m_value);
  SendDlgItemMessage(m_hWnd, m_unitComboId, CB_RESETCONTENT, 0, 0);
  for (const char* name : kUnitNames) AddComboString(m_unitComboId, name);
  // Only as many characters as the setting holds are compared, so a shortened unit still finds a
  // line: "m" selects "mil", which stands before "mm". An empty setting matches "inch" at length
  // 0, while "inches" matches nothing and is replaced by "inch" below.
  const std::size_t typed = std::strlen(g_dxfUnits.m_value);
  for (int i = 0; i < 4; ++i)
    if (std::strncmp(kUnitNames[i], g_dxfUnits.m_value, typed) == 0) {
      SetComboCurSel(m_unitComboId, i);
      return;
    }
  g_dxfUnits.Set(kUnitNames[0]);
  SetComboCurSel(m_unitComboId, 0);
}

bool DxfUnitsDialog::ReadUnits(double* inches) {
  char text[kMultipleSize + 1] = "";
  GetItemText(kMultipleId, text, sizeof text);
  const double count = std::atof(text);
  // The negated test also refuses NaN, for which the comparison is false. atof reads just the
  // leading number: "2x" counts as 2 and "x" as 0.
  if (!(count > 0)) {
    MsgBoxWarningId(PCB_DXF_TEXT_BAD_UNITS, nullptr);
    return false;
  }
  const std::string unit = ComboSelectedLine(m_unitComboId, kMultipleSize + 1);
  g_dxfUnitMultiple.Set(text);
  g_dxfUnits.Set(unit.c_str());
  const double length = DxfUnitInches(unit.c_str(), count);
  if (!(length > 0)) {
    MsgBoxWarningId(PCB_DXF_TEXT_BAD_UNITS, nullptr);
    return false;
  }
  *inches = length;
  return true;
}

void DxfUnitsDialog::UpdateButtons() { UpdateSelectButtons(*this, kListId, kSelectAllId, kClearAllId); }

void DxfUnitsDialog::SelectAllLines(bool select) { SetListSelAll(kListId, select ? TRUE : FALSE); }

int DxfUnitsDialog::OnCommand(int id, WPARAM wParam) {
  if (id == kListId) {
    if (HIWORD(wParam) == LBN_SELCHANGE) SelectionChanged();
    return 0;
  }
  if ((id == kSelectAllId || id == kClearAllId) && HIWORD(wParam) == BN_CLICKED) {
    SelectAllLines(id == kSelectAllId);
    // Selecting lines from code sends no LBN_SELCHANGE, so the change is reported by hand. Without
    // this the buttons, and in the assignment dialog the destination combo, would still show the
    // old selection.
    SelectionChanged();
    return 0;
  }
  // -1 marks a command this class does not handle; both derived dialogs hand it on unchanged.
  return -1;
}

// ---------------------------------------------------------------- layer assignment

DxfLayerAssignDialog::DxfLayerAssignDialog(PCBLayerTable* layers, LayerNameMap* map, DxfImport* import)
    : DxfUnitsDialog(kUnitId), m_layers(layers), m_map(map), m_import(import) {
  SetTemplate(kDxfLayerAssignTemplate);
  m_helpId = kHelpContext;
}

int DxfLayerAssignDialog::OnInitDialog() {
  int offsets[3] = {};
  int widths[3] = {};
  if (MeasureColumns(kFirstHeadingId, 3, offsets, widths) == 0)
    for (int i = 0; i < 3; ++i) m_tabs[i] = offsets[i];
  SetListTabStops(kListId, 3, m_tabs);
  m_geometry.swatchWidth = 12;
  // With a first tab at 100 the swatch begins at 86 and, being 12 wide, ends at 98, two short of
  // the board layer's name.
  m_geometry.swatchOffset = m_tabs[0] - 14;
  m_geometry.tabStop = m_tabs[0];
  // Names are matched before the list is filled, so its first showing already carries the layers
  // found.
  AssignByName();
  FillList();
  SendDlgItemMessage(m_hWnd, kDestinationId, CB_RESETCONTENT, 0, 0);
  AddComboString(kDestinationId, kNone);
  if (m_layers != nullptr)
    for (int i = 0; i < m_layers->GetCount(); ++i)
      if (PCBLayer* layer = m_layers->GetAt(i); TakesGraphics(layer)) AddComboString(kDestinationId, layer->GetName());
  ShowUnits();
  UpdateButtons();
  return 0;
}

void DxfLayerAssignDialog::AssignByName() {
  if (m_map == nullptr || m_layers == nullptr) return;
  // The walk's names are copied first: Set must not meet a walk in its
  // middle.
  std::vector<std::string> names;
  for (const char* name = m_map->FirstName(); name != nullptr; name = m_map->NextName()) names.emplace_back(name);
  for (const std::string& name : names) {
    // The whole name is tried first, and the part after the first underscore only when that finds
    // nothing: "03_Top_Copper" is then looked up as "Top_Copper". A whole-name match that takes no
    // graphics does not lead to the second try; the entry keeps what it had.
    PCBLayer* layer = m_layers->FindByName(name.c_str(), 1);
    if (layer == nullptr) {
      const std::size_t underscore = name.find('_');
      const std::string rest = underscore != std::string::npos ? name.substr(underscore + 1) : name;
      layer = m_layers->FindByName(rest.c_str(), 1);
    }
    if (TakesGraphics(layer)) m_map->Set(name.c_str(), layer);
  }
}

void DxfLayerAssignDialog::FillList() {
  SendDlgItemMessage(m_hWnd, kListId, LB_RESETCONTENT, 0, 0);
  if (m_map == nullptr) return;
  for (const char* name = m_map->FirstName(); name != nullptr; name = m_map->NextName()) {
    const PCBLayer* layer = m_map->Lookup(name);
    // The text before the tab is the map's key. SelectedNames cuts it out again to reach the
    // entry, so the name has to stay first and unaltered.
    const std::string line = std::string(name) + "\t" + (layer != nullptr ? layer->GetName() : kNone);
    AddListString(kListId, line.c_str());
  }
}

std::vector<std::string> DxfLayerAssignDialog::SelectedNames() {
  std::vector<std::string> names;
  const LRESULT count = GetListSelCount(kListId);
  // A list box reports an error as a negative count, which is treated like an empty selection.
  if (count <= 0) return names;
  try {
    std::vector<int> lines(static_cast<std::size_t>(count));
    const LRESULT got = GetListSelItems(kListId, lines.data(), static_cast<int>(count));
    for (LRESULT i = 0; i < got && i < count; ++i) {
      const int line = lines[static_cast<std::size_t>(i)];
      const LRESULT length = SendDlgItemMessage(m_hWnd, kListId, LB_GETTEXTLEN, static_cast<WPARAM>(line), 0);
      if (length < 0) continue;
      // LB_GETTEXTLEN leaves out the terminating zero, hence the extra character. FirstField then
      // drops the board layer's column.
      std::string text(static_cast<std::size_t>(length) + 1, '\0');
      GetListText(kListId, text.data(), line);
      names.push_back(FirstField(text.c_str()));
    }
  } catch (const std::bad_alloc&) {
    BoardDiagReporter().ReportError(BOARD_MSG_OUT_OF_MEMORY, nullptr);
    // Names gathered before memory ran out are dropped, so a caller does not act on part of the
    // selection.
    names.clear();
  }
  return names;
}

void DxfLayerAssignDialog::SelectionChanged() {
  ShowCommonDestination();
  UpdateButtons();
}

void DxfLayerAssignDialog::ShowCommonDestination() {
  const std::vector<std::string> names = SelectedNames();
  // The flag is kept apart from the layer because null is a valid shared destination: it stands
  // for "NONE".
  bool common = !names.empty() && m_map != nullptr;
  const PCBLayer* shared = common ? m_map->Lookup(names.front().c_str()) : nullptr;
  for (std::size_t i = 1; common && i < names.size(); ++i) common = m_map->Lookup(names[i].c_str()) == shared;
  if (!common) {
    SetComboCurSel(kDestinationId, -1);
    return;
  }
  const char* text = shared != nullptr ? shared->GetName() : kNone;
  // A start of -1 searches the whole combo. A layer that is not offered there gives CB_ERR, also
  // -1, which leaves the combo without a selection.
  SetComboCurSel(kDestinationId, static_cast<int>(SendDlgItemMessage(m_hWnd, kDestinationId, CB_FINDSTRINGEXACT,
                                                                     static_cast<WPARAM>(-1),
                                                                     reinterpret_cast<LPARAM>(text))));
}

void DxfLayerAssignDialog::DestinationChosen() {
  const std::string text = ComboSelectedLine(kDestinationId, kLineSize);
  if (text.empty() || m_map == nullptr) return;
  currentDestination = text == kNone || m_layers == nullptr ? nullptr : m_layers->FindByName(text.c_str(), 0);
  // The selection must be read before FillList, whose reset of the list drops it. With no line
  // selected the loop does nothing and just currentDestination has changed.
  for (const std::string& name : SelectedNames()) m_map->Set(name.c_str(), currentDestination);
  FillList();
  // No line is selected after the refill, so the select buttons are set anew. The combo is left
  // alone and goes on showing the layer just chosen.
  UpdateButtons();
}

int DxfLayerAssignDialog::OnCommand(int id, WPARAM wParam) {
  if (id == kDestinationId) {
    if (HIWORD(wParam) == CBN_SELCHANGE) DestinationChosen();
    return 0;
  }
  if (id == IDCANCEL && m_map != nullptr) m_map->SetAll(nullptr);  // the import then brings in nothing
  return DxfUnitsDialog::OnCommand(id, wParam);
}

int DxfLayerAssignDialog::OnButton(int id) {
  if (id != IDOK) return 1;
  double inches = 0;
  // 0 keeps the dialog open for another try, and the import keeps the unit it had.
  if (!ReadUnits(&inches)) return 0;
  if (m_import != nullptr) m_import->SetUnit(inches);
  return 1;
}

int DxfLayerAssignDialog::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  if (item == nullptr) return 0;
  if (id == kListId)
    return DrawLayerListLine(item, m_geometry, [this](const char* name) -> const PCBLayer* {
      return m_map != nullptr ? m_map->Lookup(name) : nullptr;
    });
  // itemID is -1 when the combo has no current item, as after ShowCommonDestination has found
  // differing layers; there is no text to fetch then.
  if (id != kDestinationId || item->itemID == static_cast<UINT>(-1)) return 0;
  char text[kLineSize] = "";
  // CB_GETLBTEXT takes no buffer size, so the length is checked beforehand. It does not count the
  // terminating zero: 255 characters just fill the 256 bytes, and 256 are refused.
  if (SendMessage(item->hwndItem, CB_GETLBTEXTLEN, item->itemID, 0) >= kLineSize) return 0;
  SendMessage(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  std::uint32_t colour = 0;
  if (m_layers != nullptr && m_layers->GetColourByName(text, &colour) != 0) {
    const COLORREF swatch = colour;
    return DrawSwatchListEntry(item, text, SWATCH_COLOUR, &swatch);
  }
  return DrawSwatchListEntry(item, text, SWATCH_EMPTY_PLACE, nullptr);
}

// ---------------------------------------------------------------- output options

DxfOutputOptionsDialog::DxfOutputOptionsDialog(PCBDxfDevice* writer, std::vector<PCBLayer*>* layers)
    : DxfUnitsDialog(kUnitId), m_writer(writer), m_layers(layers) {
  SetTemplate(kDxfOutputOptionsTemplate);
  m_helpId = kHelpContext;
}

PCBLayerTable* DxfOutputOptionsDialog::Table() const {
  // Without a writer or a design there is no table; CollectLayers then matches no name and hands
  // back an empty vector.
  return m_writer != nullptr && m_writer->design != nullptr ? m_writer->design->GetLayerTable() : nullptr;
}

int DxfOutputOptionsDialog::OnInitDialog() {
  m_geometry = OutputLayerLineGeometry();
  SendDlgItemMessage(m_hWnd, kListId, LB_RESETCONTENT, 0, 0);
  if (m_layers != nullptr)
    for (const PCBLayer* layer : *m_layers)
      if (layer != nullptr) AddListString(kListId, layer->GetName());
  // Every line starts selected, so a plain OK takes all the layers offered that the table finds by
  // name.
  SelectAllLines(true);
  ShowUnits();
  CheckRadioButton(m_hWnd, kTextEntitiesId, kTextLinesId,
                   std::strcmp(g_dxfTextOut.m_value, "lines") == 0 ? kTextLinesId : kTextEntitiesId);
  // Any value other than "none" and "separate", an empty one included, shows as blocks. The
  // setting itself is not rewritten here.
  const int ends = std::strcmp(g_dxfLineEnds.m_value, "none") == 0       ? kEndsNoneId
                   : std::strcmp(g_dxfLineEnds.m_value, "separate") == 0 ? kEndsSeparateId
                                                                         : kEndsBlocksId;
  // CheckRadioButton clears the whole id range from first to last, so the ids of a group have to
  // stay consecutive.
  CheckRadioButton(m_hWnd, kEndsBlocksId, kEndsNoneId, ends);
  UpdateButtons();
  return 0;
}

int DxfOutputOptionsDialog::OnButton(int id) {
  // The radio buttons store their setting at the click and return 0 to keep the dialog open.
  // Cancel clears the layers but does not take these settings back.
  switch (id) {
    case kTextEntitiesId: g_dxfTextOut.Set("text"); return 0;
    case kTextLinesId: g_dxfTextOut.Set("lines"); return 0;
    case kEndsBlocksId: g_dxfLineEnds.Set("blocks"); return 0;
    case kEndsSeparateId: g_dxfLineEnds.Set("separate"); return 0;
    case kEndsNoneId: g_dxfLineEnds.Set("none"); return 0;
    case IDOK: {
      double inches = 0;
      if (!ReadUnits(&inches)) return 0;
      // The scale is the reciprocal of the unit's length: a unit of 10 mil is 0.01 inch and gives
      // 100 DXF units per inch. If the length is so large that the reciprocal comes out as 0, the
      // writer keeps its scale.
      if (m_writer != nullptr && 1.0 / inches > 0) m_writer->dxfScale = 1.0 / inches;
      CollectLayers();
      return 1;
    }
    default: return 1;
  }
}

int DxfOutputOptionsDialog::OnCommand(int id, WPARAM wParam) {
  if (id == IDCANCEL && m_layers != nullptr) m_layers->clear();
  return DxfUnitsDialog::OnCommand(id, wParam);
}

void DxfOutputOptionsDialog::CollectLayers() {
  if (m_layers == nullptr) return;
  // The choice is gathered apart and moved in at the end, so the offered layers stay whole until
  // the new set is complete.
  std::vector<PCBLayer*> chosen;
  PCBLayerTable* table = Table();
  const LRESULT count = GetListCount(kListId);
  for (int i = 0; i < count; ++i) {
    // Zero is an unselected line and a negative value an error; both are passed over.
    if (IsListItemSelected(kListId, i) <= 0) continue;
    const LRESULT length = SendDlgItemMessage(m_hWnd, kListId, LB_GETTEXTLEN, i, 0);
    if (length < 0) continue;
    std::string name(static_cast<std::size_t>(length) + 1, '\0');
    GetListText(kListId, name.data(), i);
    if (PCBLayer* layer = table != nullptr ? table->FindByName(name.c_str(), 0) : nullptr) chosen.push_back(layer);
  }
  *m_layers = std::move(chosen);
}

int DxfOutputOptionsDialog::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  if (id != kListId || item == nullptr) return 0;
  return DrawLayerListLine(item, m_geometry, Table());
}
