/*
 * Edits a private set of per-layer text records and puts it in place of the attribute's own on OK.
 * Opening fills m_working with a copy of the attribute's records, and m_current holds the one
 * record that ShowRecord writes to the fields. Choosing a layer or a style loads m_current; Assign
 * reads the fields into it and stores the result in m_working, and ClearLayer takes a layer's
 * record out. OK hands over m_working as it stands without reading the fields, so typed values
 * count once Assign has run.
 */
#include "board/dialogs/attribute_display_dialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "board/geometry/angles.h"
#include "board/model/attribute_display.h"
#include "board/model/environment.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/style_lists.h"
#include "common/ptrlist.h"
#include "platform/controls/controls.h"

namespace {

// The use kind of text in the layers' placement check.
constexpr int kTextUse = 3;
// The attribute mark that says its displays changed.
constexpr int kDisplayChangedMark = 3;
// The justification taken when no button is checked: bottom left.
constexpr int kDefaultJustification = 6;
constexpr int kFieldSize = 100;
// Fields are read whole, as the lengths are (PCBDialog::ReadLengthItem).
constexpr int kReadSize = 512;

// The text values of from (not its layer) into to.
void CopyValues(const PCBAttributeDisplay& from, PCBAttributeDisplay* to) {
  // Neither the layers nor side is taken over, so a caller that needs them set does so itself, as
  // OnButton does with SetRecordLayer.
  to->height = from.height;
  to->size = from.size;
  to->lineWidth = from.lineWidth;
  to->rotation = from.rotation;
  to->justification = from.justification;
}

}  // namespace

AttributeDisplayDialog::AttributeDisplayDialog(PCBAttribute* attr, PCBDesign* design)
    : m_attr(attr), m_design(design) {
  SetTemplate("TIP");
  m_helpId = kHelpId;
}

AttributeDisplayDialog::~AttributeDisplayDialog() {
  // After an OK that handed the list over, m_working is null and this delete does nothing; after
  // Cancel it frees the edited copy.
  delete m_working;
  delete m_current;
}

int AttributeDisplayDialog::Run(PCBAttribute* attr, PCBDesign* design, CDlgBase* owner) {
  AttributeDisplayDialog dialog(attr, design);
  return dialog.DoModalOver(owner);
}

int AttributeDisplayDialog::OnInitDialog() {
  if (m_design != nullptr) {
    TextStyleList& styles = m_design->GetEnvironment().GetTextStyles();
    for (int i = 0; i < styles.Count(); ++i) AddListString(kStylesId, styles.At(i)->name.c_str());
    PCBLayerTable* table = m_design->GetLayerTable();
    for (int i = 0; table != nullptr && i < table->GetListCount(); ++i) {
      PCBLayer* layer = table->GetListAt(i);
      if (layer == nullptr || layer->CheckPlacement(kTextUse, 0) == 0) continue;
      // m_layers runs parallel to the lines of kLayersId: a line's number is its index here. Both
      // are filled in the same pass, and a layer that is skipped enters neither, or SelectedLayer
      // would answer the wrong layer.
      m_layers.push_back(layer);
      AddListString(kLayersId, layer->GetName());
    }
  }
  // The selection comes before NewRecord, which asks SelectedLayer for the layers of the new
  // record.
  SetListCurSel(kLayersId, 0);
  NewRecord();
  PCBAttributeDisplayList* own = m_attr != nullptr ? m_attr->GetDisplays() : nullptr;
  if (own != nullptr && own->Count() > 0) {
    m_working = m_attr->CopyDisplayList();
    // Assign does nothing without a working list, so a copy that comes back null is replaced by an
    // empty list.
    if (m_working == nullptr) m_working = new PCBAttributeDisplayList;
    PCBAttributeDisplay* first = m_working->First();
    if (first != nullptr) CopyValues(*first, m_current);
    int line = -1;
    for (std::size_t i = 0; first != nullptr && i < m_layers.size(); ++i)
      if (m_layers[i] == first->CurrentLayer()) line = static_cast<int>(i);
    if (line < 0) {
      SetListCurSel(kLayersId, 0);
      return 0;
    }
    SetListCurSel(kLayersId, line);
  } else {
    m_working = new PCBAttributeDisplayList;
  }
  ShowRecord(false);
  SetItemText(kNameId, m_attr != nullptr ? m_attr->GetName() : "");
  FocusItem(kLayersId);
  return 0;
}

int AttributeDisplayDialog::OnCommand(int id, WPARAM wParam) {
  switch (id) {
    case kStylesId:
    case kLayersId:
      // A selection change in either list is handled in OnButton beside the real buttons; the
      // lists' other notifications are dropped.
      if (HIWORD(wParam) == LBN_SELCHANGE) OnButton(id);
      return 0;
    // The two lengths are shown again in standard form as they are left.
    case kHeightId:
    case kWeightId:
      if (HIWORD(wParam) != EN_KILLFOCUS) return CDlgBase::OnCommand(id, wParam);
      if (m_design != nullptr) ReformatLengthItem(id, m_design->GetEnvironment());
      return 0;
    default: return CDlgBase::OnCommand(id, wParam);
  }
}

int AttributeDisplayDialog::OnButton(int id) {
  switch (id) {
    case IDOK:
      if (m_attr != nullptr) {
        m_attr->Flag(PCB_MARK_SET, kDisplayChangedMark);
        // The old list is deleted and the pointer cleared at once, so the attribute keeps no
        // dangling pointer when nothing replaces it. An empty working list leaves the attribute
        // with no list at all instead of an empty one.
        delete m_attr->GetDisplays();
        m_attr->SetDisplays(nullptr);
        if (m_working != nullptr && m_working->Count() > 0) {
          m_attr->SetDisplays(m_working);
          // The attribute holds the list from here on; without this the destructor would delete it
          // a second time.
          m_working = nullptr;
        }
      }
      return 1;
    case IDCANCEL: return 1;
    case kStylesId: {
      const int line = static_cast<int>(GetListCurSel(kStylesId));
      const TextStyle* style =
          m_design != nullptr && line >= 0 ? m_design->GetEnvironment().GetTextStyles().At(line) : nullptr;
      if (style == nullptr || m_current == nullptr) return 0;
      // A style supplies these four values only; the record's size and its layers stay as they
      // were.
      m_current->height = style->height;
      m_current->lineWidth = style->lineWidth;
      m_current->rotation = style->angle;
      m_current->justification = style->justification;
      // The fields are shown even if the layer has no record yet, since the style's values are
      // there to be assigned.
      ShowRecord(true);
      return 0;
    }
    case kLayersId: {
      const PCBAttributeDisplay* record = RecordFor(SelectedLayer());
      if (record != nullptr) {
        CopyValues(*record, m_current);
        // CopyValues leaves the layers out, so they are set from the selected line.
        SetRecordLayer(m_current);
      } else {
        NewRecord();
      }
      ShowRecord(false);
      return 0;
    }
    case kAssignId: Assign(); return 0;
    case kClearId: ClearLayer(); return 0;
    default: return 0;
  }
}

// Falls back to the table's top layer when no line is selected, and to null when there is no
// design or no table.
PCBLayer* AttributeDisplayDialog::SelectedLayer() {
  const LRESULT line = GetListCurSel(kLayersId);
  if (line >= 0 && static_cast<std::size_t>(line) < m_layers.size()) return m_layers[static_cast<std::size_t>(line)];
  PCBLayerTable* table = m_design != nullptr ? m_design->GetLayerTable() : nullptr;
  return table != nullptr ? table->GetTop() : nullptr;
}

// Finds the first working record whose CurrentLayer is layer. The record still belongs to
// m_working, so the caller must not delete it while it is in the list.
PCBAttributeDisplay* AttributeDisplayDialog::RecordFor(const PCBLayer* layer) const {
  if (m_working == nullptr || layer == nullptr) return nullptr;
  for (CPtrDListNode* n = m_working->Items().GetHead(); n != nullptr; n = n->next) {
    auto* record = static_cast<PCBAttributeDisplay*>(n->data);
    if (record->CurrentLayer() == layer) return record;
  }
  return nullptr;
}

void AttributeDisplayDialog::SetRecordLayer(PCBAttributeDisplay* record) {
  // The record also takes the layer's counterpart on the other side, so
  // the value of an owner placed on the bottom is shown there too.
  PCBLayer* layer = SelectedLayer();
  PCBLayerTable* table = m_design != nullptr ? m_design->GetLayerTable() : nullptr;
  // Without a table no layer was listed either, so layer is null here and both entries become
  // null.
  if (table != nullptr)
    table->GetMirrorPair(layer, record->layers);
  else
    record->layers[0] = record->layers[1] = layer;
}

void AttributeDisplayDialog::NewRecord() {
  // Whatever m_current points to is destroyed, so a record given to m_working must be detached
  // from m_current first, as Assign does.
  delete m_current;
  m_current = new PCBAttributeDisplay;
  SetRecordLayer(m_current);
}

// Clears every field, then fills them from m_current. With always false, a layer that has no
// record keeps blank fields and a disabled Clear button; with always true the fields are filled in
// any case and the button is left as it is.
void AttributeDisplayDialog::ShowRecord(bool always) {
  if (m_current == nullptr) return;
  SetListCurSel(kStylesId, -1);
  SetItemText(kHeightId, "");
  SetItemText(kAngleId, "");
  SetItemText(kWeightId, "");
  for (int id : kJustifyIds) UncheckItem(id);
  if (!always) {
    if (RecordFor(SelectedLayer()) == nullptr) {
      DisableItem(kClearId);
      return;
    }
    EnableItem(kClearId);
  }
  char text[kFieldSize] = "";
  if (m_design != nullptr) {
    PCBUnits& units = m_design->GetEnvironment();
    units.FormatLength(m_current->height, text, sizeof text);
    SetItemText(kHeightId, text);
    units.FormatLength(m_current->lineWidth, text, sizeof text);
    SetItemText(kWeightId, text);
  }
  std::snprintf(text, sizeof text, "%g", m_current->rotation);
  SetItemText(kAngleId, text);
  // The range check guards the index into kJustifyIds. Code 4 checks button 106, for example; a
  // code outside 0 to 8 leaves every button unchecked, which ReadFields reads back as 6.
  if (m_current->justification >= 0 && m_current->justification <= 8) CheckItem(kJustifyIds[m_current->justification]);
}

void AttributeDisplayDialog::ReadFields(PCBAttributeDisplay* record) {
  SetRecordLayer(record);
  record->side = 0;
  char text[kReadSize] = "";
  // Without a design there are no units to parse with, and the record keeps the lengths it had.
  if (m_design != nullptr) {
    PCBUnits& units = m_design->GetEnvironment();
    record->height = ReadLengthItem(kHeightId, units);
    record->lineWidth = ReadLengthItem(kWeightId, units);
  }
  // An angle that is no finite number ("nan", "inf") cannot be brought
  // into one turn and would be written into the board as it is: 0, as the
  // text styles take it.
  const double angle = std::atof(GetItemText(kAngleId, text, sizeof text));
  record->rotation = std::isfinite(angle) ? NormalizeAngle(angle) : 0.0;
  record->justification = kDefaultJustification;
  // A checked button overrides the default set just before; if several were checked, the highest
  // code would win.
  for (int code = 0; code < 9; ++code)
    if (IsItemChecked(kJustifyIds[code]) != 0) record->justification = code;
}

// Stores the fields for the selected layer: a record already there is overwritten in place,
// otherwise m_current itself joins the list.
void AttributeDisplayDialog::Assign() {
  if (m_current == nullptr || m_working == nullptr) return;
  ReadFields(m_current);
  PCBAttributeDisplay* record = RecordFor(m_current->CurrentLayer());
  if (record != nullptr) {
    CopyValues(*m_current, record);
  } else {
    m_working->Add(m_current);
    // The list now holds this record, and NewRecord would delete it if m_current still pointed to
    // it.
    m_current = nullptr;
    NewRecord();
    // The fields are read a second time because ShowRecord writes from m_current; without it the
    // new record's defaults would replace what was typed.
    ReadFields(m_current);
  }
  ShowRecord(false);
}

void AttributeDisplayDialog::ClearLayer() {
  PCBAttributeDisplay* record = RecordFor(SelectedLayer());
  if (record != nullptr && m_working != nullptr) {
    CPtrDListCursor at;
    // The node is taken out before the record is deleted, so the list is never left with a pointer
    // to a freed record.
    if (m_working->Items().Find(record, at.node) != 0) m_working->Items().RemoveAt(at);
    delete record;
  }
  // The deleted record's values must not stay in m_current; the fresh one starts from the defaults
  // for the same layer.
  NewRecord();
  ShowRecord(false);
}
