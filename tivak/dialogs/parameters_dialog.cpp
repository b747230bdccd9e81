/*
 * Lists the library's parameters and edits them directly in the library, with a backup made by the
 * constructor for the case of a Cancel. Typed text reaches the library through save, whether by
 * its own button, Apply or OK. m_changed carries the state between the methods: save and remove
 * set kChanged, apply sets kApplied, and the destructor repaints the plot windows unless it finds
 * kUnchanged. m_entries and m_selected must follow the list box, as remove picks the next
 * selection from them.
 */
#include "tivak/dialogs/parameters_dialog.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_param.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_traces.h"

namespace {

constexpr unsigned kTextInvalidName = 8055;
constexpr unsigned kTextSelectToDelete = 8139;
constexpr unsigned kTextSpecifyToSave = 8140;
constexpr unsigned kTextSyntaxError = 8199;

// Flags a listed parameter may have: neither the deleted mark (4) nor 128.
constexpr unsigned kListedFlags = 123;

void warn(unsigned id) { MsgBoxWarning(stimText(id), GetProgramMainWindow()); }

// A parameter shows its whole definition line, another kind of entry its bare name. The entry must
// not be null.
std::string displayText(const stimBase* entry) {
  const auto* param = dynamic_cast<const stimParam*>(entry);
  return param ? param->paramLine() : entry->name;
}

}  // namespace

// Takes the text from the first non-space up to a space or "=": "  RATE = 5" and "RATE=5" both
// give "RATE". A blank line gives an empty name.
std::string stimParamLineName(const std::string& line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  const std::size_t end = line.find_first_of(" =", start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

stimParamDialog::stimParamDialog(stimLibrary& library) : m_library(library) {
  SetTemplate("DLGPARAM");
  m_library.backupParameters();
  m_wasModified = m_library.modified();
}

// After a Cancel m_changed still tells of the edits, so the windows are drawn again with the
// parameters put back. Apply followed by OK ends in kUnchanged and skips a second repaint.
stimParamDialog::~stimParamDialog() {
  if (m_changed == kUnchanged) return;
  m_library.stepChangeCounter();
  StimPlotRepaintWindows(&m_library, false);
}

int stimParamDialog::OnInitDialog() {
  int widest = 0;
  HDC dc = GetDC(m_hWnd);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(m_hWnd, WM_GETFONT, 0, 0));
  // The dialog's font is selected for measuring, since the context's own font would give other
  // widths. The old one goes back before the context is released.
  HGDIOBJ old = dc && font ? SelectObject(dc, font) : nullptr;
  for (stimBase* e = m_library.parameters(); e; e = e->nameNext) {
    if ((e->flags & ~kListedFlags) != 0) continue;
    const std::string line = displayText(e);
    AddListString(kList, line.c_str());
    ++m_entries;
    if (dc) {
      SIZE size{};
      GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), &size);
      widest = std::max(widest, static_cast<int>(size.cx));
    }
  }
  if (dc) {
    if (old) SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
  }
  LimitItemText(kDefinition, kDefinitionRoom);
  // The widest line sets the scroll width, with at least 20 and a margin of 10: an empty list gets
  // 30, a line of 200 gets 210.
  ListSetHorizontalExtent(kList, std::max(widest, 20) + 10);
  FocusItem(kDefinition);
  return 0;
}

void stimParamDialog::forgetSelection() {
  SetListCurSel(kList, -1);
  m_selected = -1;
}

std::string stimParamDialog::lineText(int index) {
  // A parameter read from a file may be longer than any typed definition:
  // the room is the line's own length.
  const LRESULT length = SendDlgItemMessage(m_hWnd, kList, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  // An index without a line gives a negative length, which must not reach the size of the string.
  if (length < 0) return "";
  std::string line(static_cast<std::size_t>(length) + 1, '\0');
  GetListText(kList, line.data(), index);
  line.resize(std::strlen(line.c_str()));
  return line;
}

int stimParamDialog::lineOf(const std::string& name) {
  const int count = static_cast<int>(GetListCount(kList));
  for (int i = 0; i < count; ++i)
    if (strcasecmp(stimParamLineName(lineText(i)).c_str(), name.c_str()) == 0) return i;
  return -1;
}

bool stimParamDialog::save() {
  char text[kDefinitionRoom + 1] = "";
  GetItemText(kDefinition, text, sizeof text);
  if (!*text) {
    warn(kTextSpecifyToSave);
    return false;
  }
  stimBase* existing = nullptr;
  int result = m_library.parseParameter(text, false, &existing);
  // The name is already taken, so the call is repeated with true to replace the entry. Its old
  // line leaves the list here, because the new one is added below.
  if (result == -2) {
    result = m_library.parseParameter(text, true, &existing);
    if (result != 0) return false;
    const int line = existing ? lineOf(existing->name) : -1;
    if (line >= 0) {
      DeleteListString(kList, line);
      --m_entries;
    }
  }
  if (result == 0) {
    stimBase* saved = existing;
    if (!saved) {
      // The new entry is found by the name the definition read: the first
      // run of name characters after the separators.
      const char* p = text;
      while (*p && (stimCharClass(static_cast<unsigned char>(*p)) & kLexBlank) != 0) ++p;
      std::string name;
      while (*p && (stimCharClass(static_cast<unsigned char>(*p)) & kLexWord) != 0) name += *p++;
      saved = m_library.findParameter(name.c_str(), kStimLiveFlags);
    }
    // Shows the entry as the library holds it and not as it was typed; the typed text serves if
    // the entry is not found.
    m_buffer = saved ? displayText(saved).substr(0, kDefinitionRoom) : std::string(text);
    AddListString(kList, m_buffer.c_str());
    ++m_entries;
    m_changed = kChanged;
    SetItemText(kDefinition, "");
    // Adding and deleting lines can shift the positions, so m_selected could now point at another
    // parameter.
    forgetSelection();
    return true;
  }
  if (result == -3) warn(kTextInvalidName);
  if (result == -4 || result == -7) warn(kTextSyntaxError);
  return false;
}

void stimParamDialog::remove() {
  if (m_selected < 0) {
    warn(kTextSelectToDelete);
    return;
  }
  const std::string name = stimParamLineName(lineText(m_selected));
  if (stimBase* found = m_library.findParameter(name.c_str(), kListedFlags)) {
    m_library.setDeleted(found, true);
    m_library.stepChangeCounter();
    DeleteListString(kList, m_selected);
    m_changed = kChanged;
    --m_entries;
  }
  // The next line has moved up into the freed place. Of three lines, deleting index 1 leaves two
  // and selects index 1 again; deleting index 2 leaves nothing there and clears the selection. The
  // field is filled by hand, as selecting from code sends no LBN_SELCHANGE.
  if (m_selected < m_entries) {
    SetListCurSel(kList, m_selected);
    SetItemText(kDefinition, lineText(m_selected).c_str());
    FocusItem(kList);
  } else {
    SetItemText(kDefinition, "");
    forgetSelection();
    FocusItem(kDefinition);
  }
}

void stimParamDialog::apply() {
  char text[kDefinitionRoom + 1] = "";
  GetItemText(kDefinition, text, sizeof text);
  if (*text && !save()) return;
  m_library.stepChangeCounter();
  StimPlotRepaintWindows(&m_library, false);
  // Set last, because save leaves kChanged behind.
  m_changed = kApplied;
}

int stimParamDialog::OnButton(int id) {
  switch (id) {
    case IDOK: {
      char text[kDefinitionRoom + 1] = "";
      GetItemText(kDefinition, text, sizeof text);
      if (*text && !save()) return 0;
      // The backup goes only after the pending text was accepted, so a refused OK can still be
      // followed by a Cancel.
      m_library.clearBackup();
      if (m_changed != kUnchanged)
        if (stimWindowState* state = stimWindowState::current()) state->setModified(true);
      // Must follow the test above, which would otherwise miss the applied changes and leave the
      // document unmarked.
      if (m_changed == kApplied) m_changed = kUnchanged;
      return 1;
    }
    case kSave:
      save();
      return 1;
    case kDelete:
      remove();
      return 1;
    case kApply:
      apply();
      return 1;
    default:
      return 1;
  }
}

int stimParamDialog::OnControl(int id, int code, LPARAM lParam) {
  if (id == kList) {
    if (code == LBN_SELCHANGE) {
      const LRESULT index = GetListCurSel(kList);
      m_selected = index >= 0 ? static_cast<int>(index) : -1;
      if (m_selected >= 0) SetItemText(kDefinition, lineText(m_selected).c_str());
    }
    return 1;
  }
  // The library is put back before the base class handles the Cancel.
  if (id == IDCANCEL) {
    // Everything since the dialog opened goes, applied changes too: the
    // library is as modified as it was then.
    m_library.commitParameters();
    m_library.setModified(m_wasModified);
  }
  return CCmdDialog::OnControl(id, code, lParam);
}
