/*
 * Asks which definition to copy from a source library and under which name to store it. Choosing a
 * list line fills both name boxes, and OK reads only those boxes, so a typed name and a chosen one
 * pass the same checks. existingName and newName are set once every check has passed; the button
 * for another library ends the dialog with a result of its own.
 */
#include "board/dialogs/copy_definition_dialog.h"

#include <cstring>
#include <vector>

#include "board/dialogs/list_selection.h"
#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/kernel/strings.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"

namespace {

constexpr int kNewName = 301;
constexpr int kExistingName = 302;
constexpr int kNames = 401;
constexpr int kLibraryLine = 604;
constexpr int kLabelIds[3] = {601, 602, 603};
constexpr std::int32_t kHelpContext = 4151;
constexpr int kTextSize = 100;

// A library that is null or has no index holds nothing. As the destination it therefore never
// raises the replace question, and as the source it makes every name be refused.
bool Holds(CLibraryFile* library, const std::string& name) {
  return library != nullptr && library->GetIndex() != nullptr && library->GetIndex()->FindEntry(name.c_str()) != nullptr;
}

}  // namespace

CopyDefinitionDialog::CopyDefinitionDialog(CLibraryFile* destination, CLibraryFile* source, const char* title,
                                           const char* newLabel, const char* existingLabel,
                                           const char* listLabel)
    : m_destination(destination),
      m_source(source),
      m_title(title != nullptr ? title : ""),
      m_labels{newLabel != nullptr ? newLabel : "", existingLabel != nullptr ? existingLabel : "",
               listLabel != nullptr ? listLabel : ""} {
  SetTemplate("DLGCPSYM");
  m_helpId = kHelpContext;
}

int CopyDefinitionDialog::OnInitDialog() {
  if (!m_title.empty()) SetTitle(m_title.c_str());
  // An empty label leaves the template's own text in place.
  for (int i = 0; i < 3; ++i)
    if (!m_labels[i].empty()) SetItemText(kLabelIds[i], m_labels[i].c_str());
  CLibraryFile* source = Source();
  if (source != nullptr) {
    // The extra element keeps the vector from being empty, so names.data() points at real storage
    // even when the library counts no names.
    std::vector<const char*> names(static_cast<std::size_t>(source->CountNames(0)) + 1);
    int count = 0;
    if (source->GetNames(names.data(), &count, 0) != 0)
      for (int i = 0; i < count; ++i) AddListString(kNames, names[static_cast<std::size_t>(i)]);
  }
  // No source and a source without a file name both end as "Library: <new>".
  const std::string libraryName = source != nullptr ? std::string(source->GetFileName().c_str()) : std::string();
  const std::string line = "Library: " + (libraryName.empty() ? std::string("<new>") : libraryName);
  SetItemText(kLibraryLine, line.c_str());
  SetItemText(kNewName, "");
  SetItemText(kExistingName, "");
  FocusItem(kNewName);
  return 0;
}

int CopyDefinitionDialog::OnCommand(int id, WPARAM wParam) {
  if (id != kNames) return -1;
  const int code = HIWORD(wParam);
  if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return 0;
  char line[kTextSize * 3] = "";
  if (GetListSelText(kNames, line) < 0) line[0] = '\0';
  const std::string name = TextBeforeFirstBlank(line);
  // Both boxes get the same name, so confirming at once copies under the unchanged name; the new
  // name can then be edited alone.
  SetItemText(kNewName, name.c_str());
  SetItemText(kExistingName, name.c_str());
  // Comes after both boxes are filled, because the OK handling reads the names from them.
  if (code == LBN_DBLCLK) OnControl(IDOK, BN_CLICKED, 0);
  return 0;
}

int CopyDefinitionDialog::OnButton(int id) {
  if (id == kCopyDefinitionSelectLibrary) {
    // The result is this button's own code, so the caller can tell the request for another library
    // from an OK.
    m_result = kCopyDefinitionSelectLibrary;
    EndDialog(m_hWnd, 1);
    return 0;
  }
  if (id != IDOK) return 0;
  char text[kTextSize] = "";
  GetItemText(kExistingName, text, sizeof text);
  const std::string existing = TextBeforeFirstBlank(text);
  GetItemText(kNewName, text, sizeof text);
  const std::string fresh = TextBeforeFirstBlank(text);
  // One warning covers three cases: no existing name, one the source does not hold, and no new
  // name. The dialog stays open with the text as typed.
  if (existing.empty() || !Holds(Source(), existing) || fresh.empty()) {
    MsgBoxWarning("No such part", m_hWnd);
    return 0;
  }
  // The question comes up only if the destination already holds the new name. Any answer but Yes
  // goes back to the dialog, where another name can be typed.
  if (Holds(m_destination, fresh) &&
      MsgBoxYesNo(nullptr, "A footprint with this name already exists\nDo you want to replace it?", m_hWnd, 0) !=
          MSGBOX_YES)
    return 0;
  // Written only here, so a refused attempt leaves both results untouched.
  existingName = existing;
  newName = fresh;
  return 1;
}
