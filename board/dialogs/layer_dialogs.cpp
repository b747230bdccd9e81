#include "board/dialogs/layer_dialogs.h"

#include <cctype>
#include <cstring>

#include "board/model/layer_pair.h"
#include "board/model/layer_table.h"
#include "common/textops.h"
#include "platform/controls/commdlg.h"
#include "platform/controls/controls.h"
#include "platform/framework/commondlg.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"

namespace {

constexpr const char* kNewTemplate = "DLGCFGLAYERNEW";
constexpr const char* kEditSignalTemplate = "DLGCFGLAYEREDITS";
constexpr const char* kEditGraphicTemplate = "DLGCFGLAYEREDITG";
constexpr int kHelpNew = 4102;
constexpr int kHelpEditSignal = 4103;
constexpr int kHelpEditGraphic = 4104;
constexpr int kHelpConfig = 4101;
constexpr int kHelpDisplay = 4106;
constexpr int kHelpPairs = 4105;
// A pair shows in at most 99 characters.
constexpr int kPairTextSize = 100;
// A configuration line holds at most this many characters.
constexpr std::size_t kLineSize = 1023;

// The layer edit dialog's own 16 custom colours, kept while the program
// runs; the layer lists' choosers use the program's shared ones.
COLORREF* EditDialogCustomColours() {
  static COLORREF colours[16] = {};
  return colours;
}

// The system colour chooser over owner with the 16 custom colours of
// custom, starting from *colour: true and the choice in *colour after OK.
bool ChooseColourOver(HWND owner, COLORREF* colour, COLORREF* custom) {
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = owner;
  cc.rgbResult = *colour;
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT;
  if (!ChooseColor(&cc)) return false;
  *colour = cc.rgbResult;
  return true;
}

bool SameName(const char* a, const char* b) { return lstrcmpi(a, b) == 0; }

// Whether a layer of layers other than self has name.
bool NameTaken(const std::vector<PCBLayer*>* layers, const PCBLayer* self, const char* name) {
  if (layers == nullptr) return false;
  for (const PCBLayer* other : *layers)
    if (other != self && SameName(other->GetName(), name)) return true;
  return false;
}

// Raises the name's trailing number until no other layer of the list has it.
void MakeUnique(const std::vector<PCBLayer*>* layers, const PCBLayer* self, char* name, int size) {
  while (NameTaken(layers, self, name))
    if (IncrementNameIndex(name, size) != 0) return;
}

}  // namespace

// ---------------------------------------------------------------- edit

LayerEditDialog::LayerEditDialog(const std::vector<PCBLayer*>* layers, PCBLayer* layer, int isNew, int isCurrent)
    : m_layers(layers),
      m_layer(layer),
      m_mode(isNew ? kNew : (layer != nullptr && layer->TestFlag(PCB_LFLAG_SIGNAL) ? kSignal : kGraphic)),
      m_current(isCurrent),
      m_colour(layer != nullptr ? RGB(layer->GetRed(), layer->GetGreen(), layer->GetBlue()) : 0),
      m_bias(layer != nullptr ? layer->Direction().Get() : PCB_ROUTE_ORTHOGONAL) {
  switch (m_mode) {
    case kNew: SetTemplate(kNewTemplate); m_helpId = kHelpNew; break;
    case kSignal: SetTemplate(kEditSignalTemplate); m_helpId = kHelpEditSignal; break;
    case kGraphic: SetTemplate(kEditGraphicTemplate); m_helpId = kHelpEditGraphic; break;
  }
}

bool LayerEditDialog::CheckName(bool repair, char (&name)[PCBLayer::kNameSize]) {
  char typed[PCBLayer::kNameSize] = "";
  GetItemText(kNameId, typed, sizeof typed);
  std::size_t n = 0;
  for (const char* c = typed; *c != '\0'; ++c) {
    const unsigned char ch = static_cast<unsigned char>(*c);
    if (std::isalnum(ch)) {
      name[n++] = *c;
      continue;
    }
    if (!repair && ch != ' ') return false;
  }
  name[n] = '\0';
  if (!repair) return n > 0 && !NameTaken(m_layers, m_layer, name);
  if (n == 0 && m_layer != nullptr) {
    LoadString(nullptr, PCBLayer::DefaultNameId(m_layer->GetKind()), name, sizeof name);
  }
  MakeUnique(m_layers, m_layer, name, sizeof name);
  if (std::strcmp(name, typed) != 0) SetItemText(kNameId, name);
  return true;
}

int LayerEditDialog::OnInitDialog() {
  GetItemRect(kSwatchId, &m_swatch);
  LimitItemText(kNameId, PCBLayer::kNameSize - 1);
  if (m_layer == nullptr) return 0;
  SetItemText(kNameId, m_layer->GetName());
  char name[PCBLayer::kNameSize] = "";
  CheckName(true, name);
  if (m_mode != kGraphic) FillEnumCombo(m_bias, kBiasId);
  if (m_mode != kNew) {
    char tag[kEnumTextSize] = "";
    SetItemText(kTagId, EnumText(m_layer->Kind(), tag));
  } else if (m_layer->TestFlag(PCB_LFLAG_SIGNAL)) {
    CheckItem(kSignalId);
  } else {
    CheckItem(kGraphicId);
  }
  if (m_current) {
    m_layer->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
    DisableItem(kDisplayId);
  }
  if (m_layer->TestFlag(PCB_LFLAG_DISPLAYED)) CheckItem(kDisplayId);
  if (m_layer->TestFlag(PCB_LFLAG_PROTECTED)) CheckItem(kProtectId);
  FocusItem(kNameId);
  SelectAllText(kNameId);
  PaintSwatch();
  return 0;
}

int LayerEditDialog::OnCommand(int id, WPARAM wParam) {
  if (id == kNameId && HIWORD(wParam) == EN_KILLFOCUS) {
    char name[PCBLayer::kNameSize] = "";
    CheckName(true, name);
    return 0;
  }
  return CDlgBase::OnCommand(id, wParam);
}

int LayerEditDialog::OnButton(int id) {
  switch (id) {
    case kColourId:
      if (ChooseColourOver(m_hWnd, &m_colour, EditDialogCustomColours())) PaintSwatch();
      return 0;
    case IDOK: {
      if (m_layer == nullptr) return 1;
      char name[PCBLayer::kNameSize] = "";
      if (!CheckName(false, name)) {
        MessageBeep(MB_ICONEXCLAMATION);
        FocusItem(kNameId);
        SelectAllText(kNameId);
        return 0;
      }
      m_layer->SetName(name);
      m_layer->SetColour(GetRValue(m_colour), GetGValue(m_colour), GetBValue(m_colour));
      if (m_mode == kNew)
        m_layer->Flag(IsItemChecked(kSignalId) ? PCB_LAYER_SET : PCB_LAYER_CLEAR, PCB_LFLAG_SIGNAL);
      if (m_layer->TestFlag(PCB_LFLAG_SIGNAL)) {
        ReadEnumCombo(m_bias, kBiasId);
        m_layer->SetDirection(m_bias.Get());
      } else {
        m_layer->SetDirection(PCB_ROUTE_ORTHOGONAL);
      }
      m_layer->Flag(IsItemChecked(kDisplayId) ? PCB_LAYER_SET : PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
      m_layer->Flag(IsItemChecked(kProtectId) ? PCB_LAYER_SET : PCB_LAYER_CLEAR, PCB_LFLAG_PROTECTED);
      return 1;
    }
    case IDCANCEL: return 1;
    default: return 0;
  }
}

int LayerEditDialog::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  if (id != kSwatchId || item == nullptr) return 0;
  PaintSwatch();
  return 1;
}

void LayerEditDialog::PaintSwatch() {
  if (m_hWnd == nullptr) return;
  HDC dc = GetDC(m_hWnd);
  if (dc == nullptr) return;
  HBRUSH brush = CreateSolidBrush(m_colour | 0x02000000);
  FillRect(dc, &m_swatch, brush);
  DeleteObject(brush);
  ReleaseDC(m_hWnd, dc);
}

// ---------------------------------------------------------------- lists

void LayerListDialog::MeasureHeadings(int count) {
  m_columns = count;
  int offsets[kMaxColumns] = {};
  if (MeasureColumns(kFirstHeadingId, count, offsets, m_widths) != 0) return;
  // Tab stop i is where column i + 1 begins.
  for (int i = 0; i + 1 < count; ++i) m_tabs[i] = offsets[i];
  m_swatchX = m_tabs[0];
  RECT colour{};
  if (GetItemRect(kFirstHeadingId + 1, &colour) == 0) m_swatchWidth = colour.right - colour.left;
}

std::string LayerListDialog::JoinColumns(const std::vector<std::string>& fields) const {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    const int width = i < static_cast<std::size_t>(m_columns) ? m_widths[i] : 0;
    line += width > 0 ? fields[i].substr(0, static_cast<std::size_t>(width)) : std::string();
  }
  if (line.size() > kLineSize) line.resize(kLineSize);
  return line;
}

bool LayerListDialog::ChooseLayerColour(PCBLayer* layer) {
  if (layer == nullptr) return false;
  COLORREF colour = RGB(layer->GetRed(), layer->GetGreen(), layer->GetBlue());
  if (!ChooseColourOver(m_hWnd, &colour, CColorDialog::GetSavedCustomColors())) return false;
  layer->SetColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return true;
}

int LayerListDialog::IndexOf(const PCBLayer* layer) const {
  for (std::size_t i = 0; i < m_layers->size(); ++i)
    if ((*m_layers)[i] == layer) return static_cast<int>(i);
  return -1;
}

int LayerListDialog::OnMeasureItem(int id, MEASUREITEMSTRUCT* item) {
  RECT size{};
  if (id != kListId || item == nullptr || GetItemRect(kLineSizeId, &size) != 0) return 0;
  item->itemHeight = static_cast<UINT>(size.bottom - size.top);
  item->itemWidth = static_cast<UINT>(size.right - size.left);
  return 1;
}

int LayerListDialog::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  if (id != kListId || item == nullptr) return 0;
  HDC dc = static_cast<HDC>(item->hDC);
  const RECT& box = item->rcItem;
  if (item->itemID == static_cast<UINT>(-1)) {
    DrawFocusRect(dc, &box);
    return 1;
  }
  const int index = static_cast<int>(item->itemID);
  const PCBLayer* layer = index < static_cast<int>(m_layers->size()) ? (*m_layers)[index] : nullptr;
  RECT swatch{box.left + m_swatchX, box.top, box.left + m_swatchX + m_swatchWidth, box.bottom};
  RECT inner{swatch.left + 1, swatch.top + 1, swatch.right - 1, swatch.bottom - 1};
  auto invertSelection = [&]() {
    InvertRect(dc, &box);
    InvertRect(dc, &inner);
  };
  if (item->itemAction & ODA_DRAWENTIRE) {
    FillRect(dc, &box, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1)));
    char text[kLineSize + 1] = "";
    SendMessage(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    SetBkMode(dc, TRANSPARENT);
    // Each tab-separated field starts at its column's tab stop.
    int column = 0;
    for (const char* field = text;; ++column) {
      const char* end = std::strchr(field, '\t');
      const int length = end != nullptr ? static_cast<int>(end - field) : static_cast<int>(std::strlen(field));
      const int x = box.left + (column == 0 ? 0 : (column - 1 < kMaxColumns ? m_tabs[column - 1] : 0));
      if (length > 0) TextOut(dc, x, box.top, field, length);
      if (end == nullptr) break;
      field = end + 1;
    }
    if (layer != nullptr) {
      HBRUSH brush = CreateSolidBrush(RGB(layer->GetRed(), layer->GetGreen(), layer->GetBlue()));
      FillRect(dc, &swatch, brush);
      DeleteObject(brush);
    }
    if (item->itemState & ODS_SELECTED) invertSelection();
    if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &box);
    return 1;
  }
  if (item->itemAction & ODA_SELECT) invertSelection();
  if (item->itemAction & ODA_FOCUS) DrawFocusRect(dc, &box);
  return 1;
}

// ---------------------------------------------------------------- configure

LayerConfigDialog::LayerConfigDialog(std::vector<PCBLayer*>* layers, std::vector<PCBLayer*>* removed,
                                     PCBLayer* currentLayer)
    : LayerListDialog(layers, currentLayer), m_removed(removed) {
  SetTemplate("DLGCFGLAYERS");
  m_helpId = kHelpConfig;
}

std::string LayerConfigDialog::Line(int index) const {
  PCBLayer* layer = (*m_layers)[static_cast<std::size_t>(index)];
  const bool user = layer->TestFlag(PCB_LFLAG_USER) != 0;
  const bool signal = layer->TestFlag(PCB_LFLAG_SIGNAL) != 0;
  char tag[kEnumTextSize] = "";
  char bias[kEnumTextSize] = "";
  return JoinColumns({"", "", layer->GetName(), user ? "" : EnumText(layer->Kind(), tag), layer == current ? "*" : " ",
                      signal ? "S" : "G", layer->TestFlag(PCB_LFLAG_DISPLAYED) ? "D" : " -",
                      layer->TestFlag(PCB_LFLAG_PROTECTED) ? "P" : " -",
                      signal ? EnumText(layer->Direction(), bias) : " "});
}

int LayerConfigDialog::OnInitDialog() {
  MeasureHeadings(kMaxColumns);
  m_selected = IndexOf(current);
  if (m_selected < 0) m_selected = 0;
  Fill();
  UpdateButtons();
  FocusItem(kListId);
  return 0;
}

void LayerConfigDialog::Fill() {
  if (current != nullptr) current->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
  SendDlgItemMessage(m_hWnd, kListId, LB_RESETCONTENT, 0, 0);
  m_top = m_bottom = -1;
  for (int i = 0; i < static_cast<int>(m_layers->size()); ++i) {
    const std::int32_t kind = (*m_layers)[static_cast<std::size_t>(i)]->GetKind();
    if (kind == PCB_KIND_TOP) m_top = i;
    if (kind == PCB_KIND_BOTTOM) m_bottom = i;
    AddListString(kListId, Line(i).c_str());
  }
  SetListCurSel(kListId, m_selected);
}

void LayerConfigDialog::UpdateButtons() {
  const int count = static_cast<int>(m_layers->size());
  const int last = count - 1;
  const int i = m_selected;
  PCBLayer* layer = i >= 0 && i < count ? (*m_layers)[static_cast<std::size_t>(i)] : nullptr;
  bool remove = false, up = false, down = false;
  if (layer != nullptr && layer->TestFlag(PCB_LFLAG_USER)) {
    remove = true;
    if (layer->TestFlag(PCB_LFLAG_SIGNAL)) {
      // Inner signal layers stay between [Top] and [Bottom].
      up = !(i <= m_top + 1 || i == m_bottom || i == 0);
      down = i < m_bottom - 1 && i != m_top && i < last;
    } else {
      up = i > 0;
      down = i < last;
    }
  }
  auto enable = [&](int id, bool on) { on ? EnableItem(id) : DisableItem(id); };
  enable(kDeleteId, remove);
  enable(kUpId, up);
  enable(kDownId, down);
  enable(kNewId, count < kMaxLayers);
}

void LayerConfigDialog::NewLayer() {
  if (static_cast<int>(m_layers->size()) >= kMaxLayers) return;
  char name[PCBLayer::kNameSize] = "";
  LoadString(nullptr, PCBLayer::DefaultNameId(PCB_KIND_USER), name, sizeof name);
  MakeUnique(m_layers, nullptr, name, sizeof name);
  auto* layer = new PCBUserLayer(name);
  layer->Flag(PCB_LAYER_SET, PCB_LFLAG_MARK1);
  layer->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
  const int i = m_selected;
  layer->Flag(i >= m_top && i <= m_bottom ? PCB_LAYER_SET : PCB_LAYER_CLEAR, PCB_LFLAG_SIGNAL);
  LayerEditDialog edit(m_layers, layer, 1, 0);
  if (edit.DoModal(m_hWnd) != IDOK) {
    delete layer;
    return;
  }
  const int last = static_cast<int>(m_layers->size()) - 1;
  int at = 0;
  if (layer->TestFlag(PCB_LFLAG_SIGNAL)) {
    if (i < m_top) at = m_top + 1;
    else if (i < m_bottom) at = i + 1;
    else at = m_bottom;
  } else {
    at = i == last ? i : i + 1;
  }
  if (at < 0) at = 0;
  if (at > last + 1) at = last + 1;
  m_layers->insert(m_layers->begin() + at, layer);
  m_selected = at;
  Fill();
}

void LayerConfigDialog::DeleteLayer() {
  const int count = static_cast<int>(m_layers->size());
  const int i = m_selected;
  if (i < 0 || i >= count) return;
  PCBLayer* layer = (*m_layers)[static_cast<std::size_t>(i)];
  if (!layer->TestFlag(PCB_LFLAG_USER)) return;
  if (layer == current && count > 1) current = (*m_layers)[static_cast<std::size_t>(i > 0 ? i - 1 : i + 1)];
  m_layers->erase(m_layers->begin() + i);
  if (layer->GetId() != 0 && m_removed != nullptr) {
    layer->Flag(PCB_LAYER_SET, 3);
    m_removed->push_back(layer);
  } else {
    delete layer;
  }
  if (m_selected > static_cast<int>(m_layers->size()) - 1) m_selected = static_cast<int>(m_layers->size()) - 1;
  Fill();
}

int LayerConfigDialog::OnCommand(int id, WPARAM wParam) {
  if (id != kListId) return CDlgBase::OnCommand(id, wParam);
  if (HIWORD(wParam) == LBN_DBLCLK) return OnButton(kEditId);
  if (HIWORD(wParam) == LBN_SELCHANGE) {
    m_selected = static_cast<int>(GetListCurSel(kListId));
    UpdateButtons();
  }
  return 0;
}

int LayerConfigDialog::OnButton(int id) {
  const int count = static_cast<int>(m_layers->size());
  PCBLayer* layer = m_selected >= 0 && m_selected < count ? (*m_layers)[static_cast<std::size_t>(m_selected)] : nullptr;
  switch (id) {
    case IDOK:
    case IDCANCEL: return 1;
    case kNewId: NewLayer(); break;
    case kEditId: {
      if (layer == nullptr) return 0;
      LayerEditDialog edit(m_layers, layer, 0, layer == current ? 1 : 0);
      if (edit.DoModal(m_hWnd) == IDOK) Fill();
      break;
    }
    case kDeleteId: DeleteLayer(); break;
    case kColourId:
      if (ChooseLayerColour(layer)) {
        Fill();
        FocusItem(kListId);
      }
      break;
    case kCurrentId:
      if (layer == nullptr) return 0;
      current = layer;
      layer->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
      Fill();
      break;
    case kUpId:
    case kDownId: {
      const int to = id == kUpId ? m_selected - 1 : m_selected + 1;
      if (layer == nullptr || to < 0 || to >= count) return 0;
      std::swap((*m_layers)[static_cast<std::size_t>(m_selected)], (*m_layers)[static_cast<std::size_t>(to)]);
      m_selected = to;
      Fill();
      break;
    }
    default: return 0;
  }
  UpdateButtons();
  return 0;
}

// ---------------------------------------------------------------- display

LayerDisplayDialog::LayerDisplayDialog(std::vector<PCBLayer*>* layers, PCBLayer* currentLayer)
    : LayerListDialog(layers, currentLayer) {
  SetTemplate("DLGCFGLAYERDISPLAY");
  m_helpId = kHelpDisplay;
}

std::string LayerDisplayDialog::Line(int index) const {
  const PCBLayer* layer = (*m_layers)[static_cast<std::size_t>(index)];
  return JoinColumns({"", "", layer == current ? "*" : " ", layer->GetName()});
}

int LayerDisplayDialog::OnInitDialog() {
  MeasureHeadings(4);
  Fill();
  const int at = IndexOf(current);
  if (at >= 0) SetListCaretIndex(kListId, at);
  UpdateButtons();
  FocusItem(kListId);
  return 0;
}

void LayerDisplayDialog::Fill() {
  const LRESULT caret = GetListCaretIndex(kListId);
  if (current != nullptr) current->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
  SendDlgItemMessage(m_hWnd, kListId, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < static_cast<int>(m_layers->size()); ++i) {
    AddListString(kListId, Line(i).c_str());
    if ((*m_layers)[static_cast<std::size_t>(i)]->TestFlag(PCB_LFLAG_DISPLAYED)) SelectListItem(kListId, i);
  }
  if (caret >= 0 && caret < static_cast<LRESULT>(m_layers->size())) SetListCaretIndex(kListId, static_cast<int>(caret));
}

void LayerDisplayDialog::UpdateButtons() {
  const LRESULT count = GetListCount(kListId);
  const LRESULT selected = GetListSelCount(kListId);
  auto enable = [&](int id, bool on) { on ? EnableItem(id) : DisableItem(id); };
  enable(kSelectAllId, count > 0 && selected < count);
  enable(kUnselectAllId, count > 0 && selected > 0);
}

void LayerDisplayDialog::ApplySelection() {
  for (int i = 0; i < static_cast<int>(m_layers->size()); ++i) {
    PCBLayer* layer = (*m_layers)[static_cast<std::size_t>(i)];
    const bool shown = layer == current || IsListItemSelected(kListId, i) != 0;
    layer->Flag(shown ? PCB_LAYER_SET : PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  }
}

PCBLayer* LayerDisplayDialog::CaretLayer() {
  const LRESULT caret = GetListCaretIndex(kListId);
  if (caret < 0 || caret >= static_cast<LRESULT>(m_layers->size())) return nullptr;
  return (*m_layers)[static_cast<std::size_t>(caret)];
}

int LayerDisplayDialog::OnCommand(int id, WPARAM wParam) {
  if (id != kListId) return CDlgBase::OnCommand(id, wParam);
  if (HIWORD(wParam) == LBN_DBLCLK) return OnButton(kMakeCurrentId);
  if (HIWORD(wParam) == LBN_SELCHANGE) UpdateButtons();
  return 0;
}

int LayerDisplayDialog::OnButton(int id) {
  switch (id) {
    case IDOK: ApplySelection(); return 1;
    case IDCANCEL: return 1;
    case kSelectAllId: SetListSelAll(kListId, TRUE); ApplySelection(); break;
    case kUnselectAllId: {
      SetListSelAll(kListId, FALSE);
      const int at = IndexOf(current);
      if (at >= 0) SelectListItem(kListId, at);
      ApplySelection();
      break;
    }
    case kMakeCurrentId: {
      PCBLayer* layer = CaretLayer();
      if (layer == nullptr) return 0;
      current = layer;
      layer->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
      ApplySelection();
      Fill();
      break;
    }
    case kColourId: {
      PCBLayer* layer = CaretLayer();
      if (layer == nullptr) return 0;
      // The lines picked so far take effect even when the chooser is cancelled.
      ChooseLayerColour(layer);
      ApplySelection();
      Fill();
      break;
    }
    default: return 0;
  }
  UpdateButtons();
  return 0;
}

// ---------------------------------------------------------------- pairs

DlgPosition LayerPairsDialog::SavedPosition;

LayerPairsDialog::LayerPairsDialog(PCBLayerPairList* pairs, PCBLayerPair* currentPair, const PCBLayerTable* table)
    : current(currentPair), m_pairs(pairs), m_table(table) {
  SetTemplate("DLGCLPAIRS");
  m_helpId = kHelpPairs;
}

std::string LayerPairsDialog::PairText(const PCBLayerPair* pair) const {
  char text[kPairTextSize] = "";
  if (pair != nullptr) pair->GetName(text, sizeof text, m_table);
  return text;
}

int LayerPairsDialog::OnInitDialog() {
  DisableItem(kDeleteId);
  DisableItem(kAddId);
  if (m_table != nullptr) {
    m_topId = m_table->GetTop() != nullptr ? m_table->GetTop()->GetId() : 0;
    m_bottomId = m_table->GetBottom() != nullptr ? m_table->GetBottom()->GetId() : 0;
    for (int i = 0; i < m_table->GetListCount(); ++i) {
      PCBLayer* layer = m_table->GetListAt(i);
      if (layer == nullptr || !layer->TestFlag(PCB_LFLAG_SIGNAL)) continue;
      m_signals.push_back(layer);
      AddListString(kUpperId, layer->GetName());
      AddListString(kLowerId, layer->GetName());
    }
  }
  if (m_pairs != nullptr)
    for (int i = 0; i < m_pairs->GetCount(); ++i) AddListString(kPairsId, PairText(m_pairs->GetAt(i)).c_str());
  if (current != nullptr) {
    const LRESULT line = FindListString(kPairsId, PairText(current).c_str(), -1);
    if (line >= 0) {
      SetListCurSel(kPairsId, static_cast<int>(line));
      SetItemText(kShownId, PairText(m_pairs->GetAt(static_cast<int>(line))).c_str());
    }
  }
  FocusItem(kPairsId);
  return 0;
}

void LayerPairsDialog::ShowSelected() {
  const PCBLayerPair* pair = m_pairs != nullptr ? m_pairs->GetAt(m_selected) : nullptr;
  if (pair == nullptr) {
    SetItemText(kShownId, "");
    DisableItem(kDeleteId);
    return;
  }
  SetListCurSel(kPairsId, m_selected);
  SetItemText(kShownId, PairText(pair).c_str());
  if (pair->FirstId() == m_topId && pair->SecondId() == m_bottomId) DisableItem(kDeleteId);
  else EnableItem(kDeleteId);
}

void LayerPairsDialog::UpdateAdd() {
  const int count = static_cast<int>(m_signals.size());
  const bool valid = m_upperPicked && m_lowerPicked && m_upper >= 0 && m_lower >= 0 && m_upper < count &&
                     m_lower < count && m_upper < m_lower && m_pairs != nullptr &&
                     m_pairs->FindPair(m_signals[static_cast<std::size_t>(m_upper)]->GetId(),
                                       m_signals[static_cast<std::size_t>(m_lower)]->GetId()) == nullptr;
  valid ? EnableItem(kAddId) : DisableItem(kAddId);
}

int LayerPairsDialog::OnCommand(int id, WPARAM wParam) {
  if ((id != kPairsId && id != kUpperId && id != kLowerId) || HIWORD(wParam) != LBN_SELCHANGE)
    return CDlgBase::OnCommand(id, wParam);
  const int line = static_cast<int>(GetListCurSel(id));
  if (id == kPairsId) {
    m_selected = line;
    ShowSelected();
  } else if (id == kUpperId) {
    m_upper = line;
    m_upperPicked = 1;
    UpdateAdd();
  } else {
    m_lower = line;
    m_lowerPicked = 1;
    UpdateAdd();
  }
  return 0;
}

int LayerPairsDialog::OnButton(int id) {
  switch (id) {
    case IDOK: {
      const LRESULT line = GetListCurSel(kPairsId);
      current = m_pairs == nullptr ? nullptr : m_pairs->GetAt(line >= 0 ? static_cast<int>(line) : 0);
      return 1;
    }
    case IDCANCEL: return 1;
    case kAddId: {
      if (m_pairs == nullptr || m_upper < 0 || m_lower < 0 || m_upper >= static_cast<int>(m_signals.size()) ||
          m_lower >= static_cast<int>(m_signals.size()))
        return 0;
      auto* pair = new PCBLayerPair(m_signals[static_cast<std::size_t>(m_upper)]->GetId(),
                                    m_signals[static_cast<std::size_t>(m_lower)]->GetId());
      m_pairs->Append(pair);
      AddListString(kPairsId, PairText(pair).c_str());
      DisableItem(kAddId);
      return 0;
    }
    case kDeleteId: {
      if (m_pairs == nullptr) return 0;
      delete m_pairs->RemoveAt(m_selected);
      DeleteListString(kPairsId, m_selected);
      SetItemText(kShownId, "");
      const int last = m_pairs->GetCount() - 1;
      if (m_selected > last) m_selected = last;
      ShowSelected();
      return 0;
    }
    default: return 0;
  }
}
