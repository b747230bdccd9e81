// The Change Attribute dialog, the single-attribute dialog the placed
// objects run through it, and the Change Text dialog.
#include "schematic/dialogs/attribute_display_dialogs.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/dialogs/attribute_dialogs.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/text_item.h"
#include "schematic/render/cursor_set.h"

namespace {

// Runs the dialogs that edit one attribute, one free text item, or the attribute list of a symbol.
// OnInitDialog fills the fields from the object, OnCommand notes combo box selections in m_lists,
// and OnButton checks the fields on OK and writes them back. Because the write-back reads the
// noted selections and not the combo boxes, a selection change has to pass through OnCommand
// first. The free functions translate between radio buttons and display elements and settle the
// layer, and the attribute dialogs share them.
constexpr int kFieldRoom = 1024;
constexpr UINT kInvalidName = 24740;      // "Invalid name"
constexpr UINT kEqualSign = 24701;        // "Attribute names can not have equal signs (=) in them."
constexpr UINT kLayerCaption = 24741;     // "Change Attributes"
constexpr UINT kPredefinedLayer = 24742;  // "This attribute normally goes on a predefined layer.  Override?"
constexpr UINT kSystemLayer = 24743;      // "This layer is normally used for system attribute.  Use anyway?"
constexpr UINT kContinueText = 24664;
constexpr UINT kTextRequired = 24744;     // "You must specify text.  To delete text, use Edit/Delete"     // ".  Change attribute or press OK in dialog to continue"
constexpr UINT kNoSuchAttribute = 24745;  // "There is no attribute of that name in the list"
constexpr UINT kAkoNotDeleted = 24746;    // "This is an AKO attribute and can be overridden, but not deleted"
constexpr UINT kSaveCaption = 23849;      // "Save"
constexpr UINT kSaveQuestion = 24700;     // "Save changes to current attribute?"
constexpr std::uint32_t kInherited = 0x008;     // taken from the AKO base symbol
constexpr std::uint32_t kKeepRelative = 0x100;  // keeps its orientation relative to the owner
constexpr int kDefaultLayer = 13;

// Layers any attribute may use without a question.
bool IsFreeLayer(int layer) { return (layer >= 5 && layer <= 8) || layer == kDefaultLayer; }

}  // namespace

int DefaultAttributeLayer(const char* name) {
  if (!name) return kDefaultLayer;
  if (const CWellKnownAttr* row = CAttribute::FindWellKnown(name)) return row->element;
  return strcasecmp(name, "pin") == 0 ? 1 : kDefaultLayer;
}

int ConfirmAttributeLayer(CAttribute* a, int layer, HWND owner) {
  const int defaultLayer = DefaultAttributeLayer(a->GetName());
  // No question is put for the default layer. Otherwise a well-known attribute asks about any
  // other layer, while an ordinary one asks only outside layers 5 to 8 and 13. With default 13,
  // layer 6 is returned silently, but layer 20 brings up the question, and No then gives 13.
  if (layer == defaultLayer) return layer;
  UINT question = 0;
  if (a->GetAttrFlags() & CAttribute::kWellKnown)
    question = kPredefinedLayer;
  else if (!IsFreeLayer(layer))
    question = kSystemLayer;
  if (!question) return layer;
  const int answer = MsgBoxYesNoCancelId(question, kLayerCaption, owner, 0);
  if (answer == MSGBOX_CANCEL) return -1;
  return answer == MSGBOX_NO ? defaultLayer : layer;
}

void RememberDisplayChoice(CSchDialog* dlg, CChoiceLists* lists, int id, int orientationId, int layerId) {
  // The row is kept in lists because LetterAt later takes it from there. The sum below needs the
  // three box ids to run in the same order as the kinds of CChoiceLists: with orientationId 401,
  // id 402 lands one slot after kOrientation.
  const int row = static_cast<int>(dlg->GetComboCurSel(id));
  if (id == layerId)
    lists->layers.selected = row;
  else
    lists->lists[CChoiceLists::kOrientation + (id - orientationId)].selected = row;
}

int DisplayButtonOf(int shown, int nameElement) {
  // DE_VALUEDEF has to be tested before the plain non-zero test, which would take it for an
  // ordinary name element. For other values, (13, 0) gives kValueOnly, (0, 13) kNameOnly, (13, 13)
  // kBoth and (0, 0) kNone.
  if (nameElement == DE_VALUEDEF) return CChangeAttributeDlg::kBothIfDefined;
  if (nameElement != 0) return shown != 0 ? CChangeAttributeDlg::kBoth : CChangeAttributeDlg::kNameOnly;
  return shown != 0 ? CChangeAttributeDlg::kValueOnly : CChangeAttributeDlg::kNone;
}

void DisplayElementsOf(int button, int layer, int* shown, int* nameElement) {
  *shown = *nameElement = 0;
  // The reverse of DisplayButtonOf for a non-zero layer: kBoth on layer 13 gives (13, 13), and
  // kBothIfDefined gives (13, DE_VALUEDEF). kNone and unknown buttons keep the two zeros set
  // above.
  switch (button) {
    case CChangeAttributeDlg::kValueOnly: *shown = layer; break;
    case CChangeAttributeDlg::kNameOnly: *nameElement = layer; break;
    case CChangeAttributeDlg::kBoth: *shown = *nameElement = layer; break;
    case CChangeAttributeDlg::kBothIfDefined:
      *shown = layer;
      *nameElement = DE_VALUEDEF;
      break;
    default: break;
  }
}

CChangeAttributeDlg::CChangeAttributeDlg(CAttribute* attribute, CSchObject* owner, CSchPage* page, int flag)
    : m_attribute(attribute), m_owner(owner), m_page(page), m_flag(flag) {
  SetTemplate("DLGCHGA");
}

int CChangeAttributeDlg::OnInitDialog() {
  CAttribute* a = m_attribute;
  int shown = 0, nameElement = 0, size = 100;
  char orientation = 'h', hAlign = 'l', vAlign = 'n';
  a->GetDisplayProps(&shown, &nameElement, &orientation, &hAlign, &vAlign, &size);
  SetItemText(kName, a->GetName());
  SetItemText(kValue, a->GetValue() ? a->GetValue() : "");
  SetItemText(kSize, std::to_string(size > 0 ? size : 100).c_str());
  if (a->GetAttrFlags() & CAttribute::kChangeable) CheckItem(kChangeable);
  if (a->GetAttrFlags() & kKeepRelative) CheckItem(kKeepOrientation);
  // The button ids 101 to 105 are one unbroken range, which both CheckRadioButton and the scan in
  // CheckedDisplay depend on.
  CheckRadioButton(m_hWnd, kValueOnly, kNone, DisplayButtonOf(shown, nameElement));
  m_lists.FillOrientations(this, orientation, kOrientation);
  m_lists.FillHJustifications(this, hAlign, kHJustify);
  m_lists.FillVJustifications(this, vAlign, kVJustify);
  m_lists.FillLayers(this, shown != 0 ? shown : DefaultAttributeLayer(a->GetName()), kLayer);
  if (m_owner) DisableItem(kChangeable);
  FocusItem(kValue);
  return 0;
}

int CChangeAttributeDlg::CheckedDisplay() const {
  for (int id = kValueOnly; id <= kNone; ++id)
    if (IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
  return kNone;
}

int CChangeAttributeDlg::OnCommand(int id, WPARAM wParam) {
  if (id >= kOrientation && id <= kLayer) {
    if (HIWORD(wParam) == CBN_SELCHANGE) RememberDisplayChoice(this, &m_lists, id, kOrientation, kLayer);
    return 1;
  }
  return -1;
}

int CChangeAttributeDlg::OnButton(int id) {
  // Other buttons need no checks or write-back. For OK, 1 accepts the dialog and 0 refuses it
  // after a message or a cancelled question.
  if (id != IDOK) return 1;
  CAttribute* a = m_attribute;
  char name[kFieldRoom] = "";
  GetItemText(kName, name, sizeof name);
  if (!*name) {
    MsgBoxWarning(DialogText(kInvalidName).c_str(), m_hWnd);
    return 0;
  }
  if (std::strchr(name, '=')) {
    MsgBoxWarning(DialogText(kEqualSign).c_str(), m_hWnd);
    return 0;
  }
  // The comparison ignores case, so retyping "ref" as "REF" keeps the stored spelling.
  if (strcasecmp(name, a->GetName()) != 0) {
    // Another name: the attribute becomes a new one of that name.
    CAttribute fresh(name, a->GetValue() ? a->GetValue() : "");
    // The attribute is overwritten in place, so the pointer the caller holds stays good. This
    // comes before value and flags are written, which the copy would otherwise replace.
    a->CopyFrom(&fresh, 1);
  }
  char value[kFieldRoom] = "";
  GetItemText(kValue, value, sizeof value);
  // CheckAttributeValue below is handed the attribute itself, so the new value has to be in it by
  // then.
  a->SetValue(value);
  if (m_owner) {
    int status = 0;
    const int message = m_owner->CheckAttributeValue(a, 0, &status);
    // m_warned lets the objection stop OK once per dialog. On the next OK a message ends the
    // method at the return below, while a status alone goes on to the size and display fields.
    if (!m_warned && (message || status)) {
      m_warned = true;
      MsgBoxWarning((DialogText(static_cast<UINT>(message ? message : status)) + DialogText(kContinueText)).c_str(),
                    m_hWnd);
      return 0;
    }
    // The user pressed OK again over the objection.
    if (message) return 1;
  }
  char sizeText[32] = "";
  GetItemText(kSize, sizeText, sizeof sizeText);
  const int size = std::atoi(sizeText);
  std::uint32_t flags = a->GetAttrFlags() & ~kInherited;
  if (!m_owner) {
    if (IsItemChecked(kChangeable) == BST_CHECKED)
      flags |= CAttribute::kChangeable;
    else
      flags &= ~CAttribute::kChangeable;
  }
  a->SetAttrFlags(flags);
  if (a->GetIndex() == CAttribute::WK_PROBEVAR || a->GetIndex() == CAttribute::WK_TAG)
    a->SetFilterBits(a->GetFilterBits() | 1);

  const int display = CheckedDisplay();
  // With nothing displayed there is no layer to ask about; 0 also passes the test below, where a
  // negative layer stands for Cancel.
  const int layer = display == kNone ? 0 : ConfirmAttributeLayer(a, m_lists.GetSelectedLayer(), m_hWnd);
  if (layer < 0) return 0;
  int shown = 0, nameElement = 0;
  DisplayElementsOf(display, layer, &shown, &nameElement);
  const auto letter = [&](CChoiceLists::Kind kind) {
    return static_cast<int>(CChoiceLists::LetterAt(kind, m_lists.lists[kind].selected));
  };
  a->SetDisplayProps(shown, nameElement, letter(CChoiceLists::kOrientation), letter(CChoiceLists::kHJustify),
                     letter(CChoiceLists::kVJustify), size);
  // GetAttrFlags is asked again here and the copy in flags is not reused, so whatever
  // SetDisplayProps may have done to the flags is kept.
  if (IsItemChecked(kKeepOrientation) == BST_CHECKED)
    a->SetAttrFlags(a->GetAttrFlags() | kKeepRelative);
  else
    a->SetAttrFlags(a->GetAttrFlags() & ~kKeepRelative);
  return 1;
}

int RunSingleAttributeDialog(CAttribute** attribute) {
  if (!attribute || !*attribute) return IDCANCEL;
  // Without an owner the changeable box can be used and no value check is made. The attribute is
  // edited in place, so *attribute points at the same object afterwards.
  CChangeAttributeDlg dlg(*attribute, nullptr, nullptr, 0);
  return dlg.Run(nullptr) == IDOK ? IDOK : IDCANCEL;
}

// ---- Change Text ----

CChangeTextDlg::CChangeTextDlg(CTextItem* text, int readOnly) : m_text(text), m_readOnly(readOnly) {
  SetTemplate("DLGCHGT");
}

int CChangeTextDlg::OnInitDialog() {
  // Unset letters and sizes get defaults so the boxes have something to select: 'h', 'c', 'n' and
  // 100. OK writes these back as real settings.
  const char orientation = m_text->GetOrientationLetter() ? m_text->GetOrientationLetter() : 'h';
  const char hAlign = m_text->GetHAlign() ? m_text->GetHAlign() : 'c';
  const char vAlign = m_text->GetVAlign() ? m_text->GetVAlign() : 'n';
  const int size = m_text->GetSize() > 0 ? m_text->GetSize() : 100;
  // One less than the buffer OnButton reads into, so 1023 characters and the terminator fit.
  LimitItemText(kText, kFieldRoom - 1);
  SetItemText(kText, m_text->GetText() ? m_text->GetText() : "");
  SetItemText(kSize, std::to_string(size).c_str());
  m_lists.FillOrientations(this, orientation, kOrientation);
  m_lists.FillHJustifications(this, hAlign, kHJustify);
  m_lists.FillVJustifications(this, vAlign, kVJustify);
  // OK is disabled with the fields, and OnButton tests m_readOnly as well, so the text item is not
  // written to.
  if (m_readOnly) {
    for (int id : {static_cast<int>(IDOK), kText, kSize, kOrientation, kHJustify, kVJustify}) DisableItem(id);
    return 0;
  }
  FocusItem(kText);
  SelectAllText(kText);
  return 0;
}

int CChangeTextDlg::OnCommand(int id, WPARAM wParam) {
  // Box 402 is noted one slot after kOrientation, so the ids must follow the order of the kinds.
  // There is no layer box here, which RememberDisplayChoice would need an id for.
  if (id >= kOrientation && id <= kVJustify) {
    if (HIWORD(wParam) == CBN_SELCHANGE)
      m_lists.lists[CChoiceLists::kOrientation + (id - kOrientation)].selected = static_cast<int>(GetComboCurSel(id));
    return 1;
  }
  return -1;
}

int CChangeTextDlg::OnButton(int id) {
  if (id != IDOK || m_readOnly) return 1;
  char text[kFieldRoom] = "";
  GetItemText(kText, text, sizeof text);
  bool blank = true;
  // Blank means spaces and tabs only, and an empty field counts as blank since the loop never
  // runs. A single space is refused, while " a" is taken with its leading space.
  for (const char* p = text; *p; ++p) blank = blank && (*p == ' ' || *p == '\t');
  if (blank) {
    MsgBoxWarning(DialogText(kTextRequired).c_str(), m_hWnd);
    FocusItem(kText);
    return 0;
  }
  char sizeText[32] = "";
  GetItemText(kSize, sizeText, sizeof sizeText);
  int size = std::atoi(sizeText);
  // atoi gives 0 for text that is no number, so "abc", "0" and "-5" all become 100, while "75"
  // stays 75.
  if (size <= 0) size = 100;
  const auto letter = [&](CChoiceLists::Kind kind) {
    return static_cast<int>(CChoiceLists::LetterAt(kind, m_lists.lists[kind].selected));
  };
  const char* old = m_text->GetText() ? m_text->GetText() : "";
  const bool changed = std::strcmp(old, text) != 0;
  const CSchPoint at = *m_text->GetPosition();
  // The element set again gives the item its element's font.
  m_text->SetTextProps(m_text->GetElement(), at.x, at.y, letter(CChoiceLists::kOrientation),
                       letter(CChoiceLists::kHJustify), letter(CChoiceLists::kVJustify), size,
                       changed ? text : nullptr);
  return 1;
}

// ---- Attributes of a symbol ----

CSymbolAttributeDlg::CSymbolAttributeDlg(CSymbolAttributeRecord* record, CSymbol* akoBase)
    : m_record(record), m_base(akoBase) {
  SetTemplate("DLGALIST");
}

void CSymbolAttributeDlg::FillList() {
  CWaitShape wait;
  SendDlgItemMessage(m_hWnd, kList, LB_RESETCONTENT, 0, 0);
  // One line per node, in list order: OnCommand finds the attribute of a row by counting nodes, so
  // leaving out or sorting lines here would make it show the wrong one. A missing list gives an
  // empty box.
  for (CPtrDListNode* n = m_record->list ? m_record->list->GetHead() : nullptr; n; n = n->next) {
    auto* a = static_cast<CAttribute*>(n->data);
    AddListString(kList, (std::string(a->GetName()) + "=" + (a->GetValue() ? a->GetValue() : "")).c_str());
  }
}

int CSymbolAttributeDlg::OnInitDialog() {
  SetItemText(kSize, std::to_string(m_record->defaultSize).c_str());
  CheckItem(kChangeable);
  CheckRadioButton(m_hWnd, CChangeAttributeDlg::kValueOnly, CChangeAttributeDlg::kNone, CChangeAttributeDlg::kNone);
  FillList();
  m_lists.FillOrientations(this, m_record->orientation, kOrientation);
  m_lists.FillHJustifications(this, m_record->hAlign, kHJustify);
  m_lists.FillVJustifications(this, m_record->vAlign, kVJustify);
  // Nothing chosen yet: the record's letters stand until a line is shown.
  for (int id : {kOrientation, kHJustify, kVJustify}) SetComboCurSel(id, -1);
  m_lists.FillLayers(this, kDefaultLayer, kLayer);
  FocusItem(kName);
  return 0;
}

char CSymbolAttributeDlg::Letter(CChoiceLists::Kind kind) const {
  // LetterAt giving zero means no usable row is noted. With hAlign 'l' in the record, the
  // justification then comes out as 'l'.
  const char letter = CChoiceLists::LetterAt(kind, m_lists.lists[kind].selected);
  if (letter) return letter;
  return kind == CChoiceLists::kOrientation ? m_record->orientation
         : kind == CChoiceLists::kHJustify  ? m_record->hAlign
                                            : m_record->vAlign;
}

int CSymbolAttributeDlg::CheckedDisplay() const {
  for (int id = CChangeAttributeDlg::kValueOnly; id <= CChangeAttributeDlg::kNone; ++id)
    if (IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
  return CChangeAttributeDlg::kNone;
}

void CSymbolAttributeDlg::Show(CAttribute* a) {
  int shown = 0, nameElement = 0, size = 100;
  char orientation = 'h', hAlign = 'l', vAlign = 'n';
  a->GetDisplayProps(&shown, &nameElement, &orientation, &hAlign, &vAlign, &size);
  SetItemText(kName, a->GetName());
  SetItemText(kValue, a->GetValue() ? a->GetValue() : "");
  // The size is shown as stored, without a fallback to 100, because Differs compares the field
  // with the stored number and a substitute would look like an edit.
  SetItemText(kSize, std::to_string(size).c_str());
  CheckRadioButton(m_hWnd, CChangeAttributeDlg::kValueOnly, CChangeAttributeDlg::kNone,
                   DisplayButtonOf(shown, nameElement));
  (a->GetAttrFlags() & kKeepRelative) ? CheckItem(kKeepOrientation) : UncheckItem(kKeepOrientation);
  (a->GetAttrFlags() & CAttribute::kChangeable) ? CheckItem(kChangeable) : UncheckItem(kChangeable);
  m_lists.FillLayers(this, shown != 0 ? shown : DefaultAttributeLayer(a->GetName()), kLayer);
  m_lists.FillOrientations(this, orientation, kOrientation);
  m_lists.FillHJustifications(this, hAlign, kHJustify);
  m_lists.FillVJustifications(this, vAlign, kVJustify);
}

std::string CSymbolAttributeDlg::FieldName() {
  char name[kFieldRoom] = "";
  GetItemText(kName, name, sizeof name);
  if (char* blank = std::strchr(name, ' ')) *blank = '\0';
  return name;
}

bool CSymbolAttributeDlg::Differs(CAttribute* a) {
  char value[kFieldRoom] = "", size[32] = "";
  GetItemText(kValue, value, sizeof value);
  GetItemText(kSize, size, sizeof size);
  int shown = 0, nameElement = 0, stored = 100;
  char orientation = 'h', hAlign = 'l', vAlign = 'n';
  a->GetDisplayProps(&shown, &nameElement, &orientation, &hAlign, &vAlign, &stored);
  const bool changeable = IsItemChecked(kChangeable) == BST_CHECKED;
  const bool keep = IsItemChecked(kKeepOrientation) == BST_CHECKED;
  // The size is compared as a number, so "0100" equals a stored 100. The name takes no part, as
  // the caller found a by it.
  return std::strcmp(value, a->GetValue() ? a->GetValue() : "") != 0 || std::atoi(size) != stored ||
         changeable != ((a->GetAttrFlags() & CAttribute::kChangeable) != 0) ||
         keep != ((a->GetAttrFlags() & kKeepRelative) != 0) || CheckedDisplay() != DisplayButtonOf(shown, nameElement) ||
         Letter(CChoiceLists::kOrientation) != orientation || Letter(CChoiceLists::kHJustify) != hAlign ||
         Letter(CChoiceLists::kVJustify) != vAlign;
}

bool CSymbolAttributeDlg::Save() {
  const std::string name = FieldName();
  // With no usable name or no list there is nothing to store, and the result is still true,
  // because false is kept for a cancelled layer question.
  if (name.empty() || name.find('=') != std::string::npos || !m_record->list) return true;
  CAttribute* a = FindAttrByName(m_record->list, name.c_str(), 0);
  const int display = CheckedDisplay();
  // The question is asked about the attribute as it will be named.
  CAttribute probe(name.c_str(), "");
  int layer = m_lists.GetSelectedLayer();
  if (display != CChangeAttributeDlg::kNone) {
    layer = ConfirmAttributeLayer(a ? a : &probe, layer, m_hWnd);
    // Leaving here, before the first write, keeps list and attribute as they were.
    if (layer < 0) return false;
    m_lists.FillLayers(this, layer, kLayer);
  }
  if (a) {
    // Saving over an inherited attribute turns it into an override, which Delete can then put back
    // to the base's values.
    a->SetAttrFlags(a->GetAttrFlags() & ~kInherited);
  } else {
    a = new CAttribute(name.c_str(), "");
    a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kFromSymbol);
    // Places new attributes 10 apart: the first of this dialog goes to (0, 0), the second to (0,
    // 10), the third to (0, 20).
    a->MoveTo(CSchPoint(0, 10 * m_added++));
    Append(m_record->list, a);
  }
  char value[kFieldRoom] = "", sizeText[32] = "";
  GetItemText(kValue, value, sizeof value);
  GetItemText(kSize, sizeText, sizeof sizeText);
  a->SetValue(value);
  std::uint32_t flags = a->GetAttrFlags();
  flags = IsItemChecked(kChangeable) == BST_CHECKED ? (flags | CAttribute::kChangeable) : (flags & ~CAttribute::kChangeable);
  flags = IsItemChecked(kKeepOrientation) == BST_CHECKED ? (flags | kKeepRelative) : (flags & ~kKeepRelative);
  a->SetAttrFlags(flags);
  int shown = 0, nameElement = 0;
  DisplayElementsOf(display, layer, &shown, &nameElement);
  a->SetDisplayProps(shown, nameElement, Letter(CChoiceLists::kOrientation), Letter(CChoiceLists::kHJustify),
                     Letter(CChoiceLists::kVJustify), std::atoi(sizeText));
  FillList();
  return true;
}

void CSymbolAttributeDlg::Delete() {
  const std::string name = FieldName();
  CAttribute* a = m_record->list ? FindAttrByName(m_record->list, name.c_str(), 0) : nullptr;
  if (!a) {
    MsgBoxWarning(DialogText(kNoSuchAttribute).c_str(), m_hWnd);
    return;
  }
  if (a->GetAttrFlags() & kInherited) {
    MsgBoxWarning(DialogText(kAkoNotDeleted).c_str(), m_hWnd);
    return;
  }
  // A base attribute of the same name means the entry is an override: it stays in the list and is
  // marked inherited again. Without one the entry is the symbol's own and goes for good.
  CAttribute* inherited = m_base ? m_base->FindAttributeNamedLike(name.c_str()) : nullptr;
  if (inherited) {
    // The override goes: the base's values come back.
    a->SetValue(inherited->GetValue());
    a->CopyTextProps(inherited);
    a->SetAttrFlags(inherited->GetAttrFlags() | kInherited);
  } else {
    // Taken out before it is freed, because FillList below reads the name and value of every node.
    RemoveItem(m_record->list, a);
    delete a;
  }
  FillList();
  SetItemText(kName, "");
  SetItemText(kValue, "");
}

int CSymbolAttributeDlg::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  if (id == kList) {
    if (code == LBN_SELCHANGE) {
      const LRESULT row = GetListCurSel(kList);
      CPtrDListNode* n = m_record->list ? m_record->list->GetHead() : nullptr;
      for (LRESULT i = 0; n && i < row; ++i) n = n->next;
      // The row test matters for LB_ERR, which is -1: the loop then does not run and n is still
      // the head. Row 2 is reached after two steps.
      if (n && row >= 0) Show(static_cast<CAttribute*>(n->data));
    }
    return 1;
  }
  if (id >= kOrientation && id <= kLayer) {
    if (code == CBN_SELCHANGE) RememberDisplayChoice(this, &m_lists, id, kOrientation, kLayer);
    return 1;
  }
  return -1;
}

int CSymbolAttributeDlg::OnButton(int id) {
  switch (id) {
    case kSave:
      Save();
      return 1;
    case kDelete:
      Delete();
      return 1;
    case IDOK: {
      // A name field that names no attribute of the list (an empty one
      // included) is a pending edit the user is asked about.
      const std::string name = FieldName();
      CAttribute* a = m_record->list && !name.empty() ? FindAttrByName(m_record->list, name.c_str(), 0) : nullptr;
      // The fields agree with the stored attribute, so OK goes through without a question.
      if (a && !Differs(a)) return 1;
      const int answer = MsgBoxYesNoCancelId(kSaveQuestion, kSaveCaption, m_hWnd, 0);
      if (answer == MSGBOX_CANCEL) {
        BringToFront();
        return 0;
      }
      if (answer == MSGBOX_YES) return Save() ? 1 : 0;
      return 1;
    }
    default:
      return 1;
  }
}
