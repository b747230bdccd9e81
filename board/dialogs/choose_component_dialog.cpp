/*
 * Lists components and turns a designator into one of them. The edit box is the only input OK
 * reads: choosing a line just writes that line's designator there, and a double click then goes on
 * as OK. Find serves both steps, so a chosen line and a typed text are matched by the same rule.
 */
#include "board/dialogs/choose_component_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/model/component.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item_list.h"
#include "platform/controls/controls.h"

namespace {

constexpr int kRefdesEdit = 301;
constexpr int kComponentList = 401;
constexpr std::int32_t kHelpContext = 4149;
constexpr int kTextSize = 100;

// The void pointer goes back to PCBItem first, the type the list is taken to hold, and the dynamic
// cast then gives null for an item that is no component. OnInitDialog ends its listing at such an
// item, while Find passes over it.
PCBComponent* ComponentAt(CPtrDListNode* node) { return dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(node->data)); }

}  // namespace

ChooseComponentDialog::ChooseComponentDialog(PCBItemList* components) : m_components(components) {
  SetTemplate("DLGCCOMP");
  m_helpId = kHelpContext;
}

int ChooseComponentDialog::OnInitDialog() {
  std::vector<std::string> lines;
  PCBComponent* first = nullptr;
  if (m_components != nullptr) {
    for (CPtrDListNode* node = m_components->GetHead(); node != nullptr; node = node->next) {
      PCBComponent* part = ComponentAt(node);
      if (part == nullptr) break;
      // This is the first in list order, not in the sorted order shown. With R2 before C1 in the
      // list, the box opens with R2 although C1 is the top line.
      if (first == nullptr) first = part;
      const char* refdes = part->GetRefdesText();
      const char* type = part->TypeNameAttr() != nullptr ? part->TypeNameAttr()->GetValue() : nullptr;
      // The listing stops at the first component that lacks either.
      if (refdes == nullptr || type == nullptr) break;
      lines.push_back(std::string(refdes) + ", " + type);
    }
  }
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) AddListString(kComponentList, line.c_str());
  const char* refdes = first != nullptr ? first->GetRefdesText() : nullptr;
  SetItemText(kRefdesEdit, refdes != nullptr ? refdes : "");
  SelectAllText(kRefdesEdit);
  FocusItem(kRefdesEdit);
  return 0;
}

PCBComponent* ChooseComponentDialog::Find(const char* refdes) const {
  if (m_components == nullptr) return nullptr;
  for (CPtrDListNode* node = m_components->GetHead(); node != nullptr; node = node->next) {
    PCBComponent* part = ComponentAt(node);
    const char* own = part != nullptr ? part->GetRefdesText() : nullptr;
    // An empty designator never matches, so an empty edit box finds nothing even if some component
    // has no designator text.
    if (own != nullptr && own[0] != '\0' && strcasecmp(own, refdes) == 0) return part;
  }
  return nullptr;
}

void ChooseComponentDialog::TakeSelectedLine() {
  char line[kTextSize * 3] = "";
  if (GetListSelText(kComponentList, line) < 0) line[0] = '\0';
  // Undoes the joining done in OnInitDialog: "C1, CAP100" is cut to "C1". The cut is at the first
  // ", ".
  if (char* comma = std::strstr(line, ", ")) *comma = '\0';
  PCBComponent* part = Find(line);
  const char* refdes = part != nullptr ? part->GetRefdesText() : nullptr;
  SetItemText(kRefdesEdit, refdes != nullptr ? refdes : "");
  SelectAllText(kRefdesEdit);
  FocusItem(kRefdesEdit);
}

int ChooseComponentDialog::OnCommand(int id, WPARAM wParam) {
  if (id != kComponentList) return -1;
  const int code = HIWORD(wParam);
  if (code == LBN_SELCHANGE) {
    TakeSelectedLine();
    return 0;
  }
  if (code == LBN_DBLCLK) {
    TakeSelectedLine();
    // The edit box is already filled at this point, which matters because OK reads the designator
    // from there.
    OnControl(IDOK, BN_CLICKED, 0);
    return 0;
  }
  return -1;
}

int ChooseComponentDialog::OnButton(int id) {
  if (id != IDOK) return 1;
  char refdes[kTextSize] = "";
  GetItemText(kRefdesEdit, refdes, sizeof refdes);
  // The dialog closes whether or not a component was found, so the caller has to check chosen for
  // null.
  chosen = Find(refdes);
  return 1;
}
