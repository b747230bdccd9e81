// The language records, the DSL statement templates, and the language
// entries of the frame's Insert and Help menus.
#include "inkvaret/view/languages.h"

#include <cstring>
#include <strings.h>

#include "common/appenv.h"
#include "inkvaret/document/inkvaret_doc.h"

namespace {

constexpr UINT IDS_DSL_TEMPLATE_COMMAND = 139;
constexpr UINT IDS_DSL_REFERENCE_COMMAND = 140;
constexpr UINT IDS_PI_REFERENCE_COMMAND = 141;

// The DSL templates in the order the Insert Template list shows them.
const CLanguageTemplate kDslTemplates[] = {
    {"CASE", "CASE",
     "CASE expr\r\n  WHEN value_or_range =>\r\n    \" statements go here\r\n  WHEN value_or_range =>\r\n"
     "    \" statements go here\r\n  ELSE\r\n    \" default statements\r\nEND CASE;\r\n"},
    {"D_FLOP", "D_FLOP (w/preset)", "D_FLOP NODE name CLOCKED_BY expr PRESET_BY expr;\r\n"},
    {"D_FLOP", "D_FLOP (w/reset)", "D_FLOP NODE name CLOCKED_BY expr RESET_BY expr;\r\n"},
    {"D_FLOP", "D_FLOP (w/reset and preset)", "D_FLOP NODE name CLOCKED_BY expr RESET_BY expr PRESET_BY expr;\r\n"},
    {"D_LATCH", "D_LATCH (w/preset)", "D_LATCH NODE name LATCHED_BY expr PRESET_BY expr;\r\n"},
    {"D_LATCH", "D_LATCH (w/reset)", "D_LATCH NODE name LATCHED_BY expr RESET_BY expr;\r\n"},
    {"D_LATCH", "D_LATCH (w/reset and preset)", "D_LATCH NODE name LATCHED_BY expr RESET_BY expr PRESET_BY expr;\r\n"},
    {"FUNCTION", "FUNCTION",
     "FUNCTION name (INPUT node1,...,noden)[width];\r\n  \" local NODE declarations here\r\n\r\n"
     "  \" function body here\r\n\r\n  RETURN value;\r\nEND name;\r\n"},
    {"IF", "IF", "IF expr THEN\r\n  \" statements go here\r\nEND IF;\r\n"},
    {"IF", "IF-THEN-ELSE",
     "IF expr THEN\r\n  \" statements go here\r\nELSIF expr THEN\r\n  \" statements go here\r\nELSE\r\n"
     "  \" statements go here\r\nEND IF;\r\n"},
    {"INCLUDE", "INCLUDE", "INCLUDE 'filename';\r\n"},
    {"JK_FLOP", "JK_FLOP (w/preset)", "JK_FLOP NODE name CLOCKED_BY expr PRESET_BY expr;\r\n "},
    {"JK_FLOP", "JK_FLOP (w/reset)", "JK_FLOP NODE name CLOCKED_BY expr RESET_BY expr;\r\n"},
    {"JK_FLOP", "JK_FLOP (w/reset and preset)", "JK_FLOP NODE name CLOCKED_BY expr RESET_BY expr PRESET_BY expr;\r\n"},
    {"NODE", "NODE", "NODE name;\r\n"},
    {"PROCEDURE", "PROCEDURE",
     "PROCEDURE name (INPUT node1,...,noden; OUTPUT node,...);\r\n  \" local declarations here\r\n\r\n"
     "  \" procedure body here\r\n\r\nEND name;\r\n"},
    {"SR_FLOP", "SR_FLOP (w/preset)", "SR_FLOP NODE name CLOCKED_BY expr PRESET_BY expr;\r\n"},
    {"SR_FLOP", "SR_FLOP (w/reset)", "SR_FLOP NODE name CLOCKED_BY expr RESET_BY expr;\r\n"},
    {"SR_FLOP", "SR_FLOP (w/reset and preset)", "SR_FLOP NODE name CLOCKED_BY expr RESET_BY expr PRESET_BY expr;\r\n"},
    {"STATE_MACHINE", "STATE_MACHINE",
     "STATE_MACHINE st_mach_name CLOCKED_BY expr;\r\n  STATE st_name_1:\r\n    \"statements here\r\n"
     "    GOTO st_name_n;\r\n  STATE st_name_2:\r\n    \"statements here\r\n    GOTO st_name_n;\r\n"
     "END st_mach_name;\r\n"},
    {"STATE_MACHINE", "STATE_MACHINE (w/STATE_BITS)",
     "STATE_MACHINE st_mach_name STATE_BITS st_bits_name CLOCKED_BY expr;\r\n  STATE st_name_1:\r\n"
     "    \"statements here\r\n    GOTO st_name_n;\r\n  STATE st_name_2:\r\n    \"statements here\r\n"
     "    GOTO st_name_n;\r\n  ELSE\r\n    \"statements here\r\n    GOTO st_name_n;\r\nEND st_mach_name;\r\n"},
    {"STATE_MACHINE", "STATE_MACHINE (w/STATE_BIT values)",
     "STATE_MACHINE st_mach_name STATE_BITS st_bits_name CLOCKED_BY expr;\r\n  STATE st_name_1 [bit_value]:\r\n"
     "    \"statements here\r\n    GOTO st_name_n;\r\n  STATE st_name_2 [bit_value]:\r\n    \"statements here\r\n"
     "    GOTO st_name_n;\r\n  ELSE\r\n    \"statements here\r\n    GOTO st_name_n;\r\nEND st_mach_name;\r\n"},
    {"STATE_MACHINE", "STATE_MACHINE (w/STATE_VALUES)",
     "STATE_MACHINE st_mach_name STATE_BITS st_bits_name STATE_VALUES method CLOCKED_BY expr;\r\n"
     "  STATE st_name_1:\r\n    \"statements here\r\n    GOTO st_name_n;\r\n  STATE st_name_2:\r\n"
     "    \"statements here\r\n    GOTO st_name_n;\r\n  ELSE\r\n    \"statements here\r\n    GOTO st_name_n;\r\n"
     "END st_mach_name;\r\n"},
    {"T_FLOP", "T_FLOP (w/preset)", "T_FLOP NODE name CLOCKED_BY expr PRESET_BY expr;\r\n"},
    {"T_FLOP", "T_FLOP (w/reset)", "T_FLOP NODE name CLOCKED_BY expr RESET_BY expr;\r\n"},
    {"T_FLOP", "T_FLOP (w/reset and preset)", "T_FLOP NODE name CLOCKED_BY expr RESET_BY expr PRESET_BY expr;\r\n"},
    {"TRUTH_TABLE", "TRUTH_TABLE",
     "TRUTH_TABLE\r\n  \" input expr(s)  :: output node(s)\r\n                   ::  ;\r\n"
     "  \"--------------------------------\r\n  \" input value(s) :: output values\r\n"
     "                   ::  ;\r\nEND TRUTH_TABLE;\r\n"},
    {"USE", "USE", "USE 'filename';\r\n"},
};

}  // namespace

const CLanguageInfo& CLanguageInfo::Dsl() {
  static const CLanguageInfo dsl{"DSL",
                                 "kavro.hlp",
                                 IDS_DSL_TEMPLATE_COMMAND,
                                 kDslTemplates,
                                 static_cast<int>(sizeof kDslTemplates / sizeof kDslTemplates[0]),
                                 IDS_DSL_REFERENCE_COMMAND,
                                 49153};
  return dsl;
}

const CLanguageInfo& CLanguageInfo::Pi() {
  static const CLanguageInfo pi{"PI Language", "kavro.hlp", 0, nullptr, 0, IDS_PI_REFERENCE_COMMAND, 49154};
  return pi;
}

const CLanguageInfo* CLanguageInfo::FromPath(const char* path) {
  if (!path) return nullptr;
  const char* dot = std::strrchr(path, '.');
  if (!dot) return nullptr;
  if (strcasecmp(dot, ".dsl") == 0) return &Dsl();
  if (strcasecmp(dot, ".pi") == 0 || strcasecmp(dot, ".npi") == 0) return &Pi();
  return nullptr;
}

namespace {

CString LoadText(UINT id) {
  char buf[256];
  return CString(AppLoadText(id, buf, sizeof buf));
}

// The menu bar of the frame that shows the document.
CWnd* FrameOf(CInkvaretDoc* doc) {
  POSITION pos = doc->GetFirstViewPosition();
  if (pos) {
    if (CView* view = doc->GetNextView(pos)) {
      if (CWnd* frame = view->GetParentFrame()) return frame;
    }
  }
  return AfxGetMainWnd();
}

}  // namespace

const CLanguageInfo* UpdateLanguageMenus(CInkvaretDoc* doc, const char* path) {
  const CLanguageInfo* language = path && *path ? CLanguageInfo::FromPath(path) : nullptr;
  if (!doc) return language;
  doc->m_pLanguage = language;
  CWnd* frame = FrameOf(doc);
  CMenu* bar = frame ? frame->GetMenu() : nullptr;
  if (!bar) return language;
  if (CMenu* insert = bar->GetSubMenu(kInsertMenuPosition)) {
    insert->DeleteMenu(ID_INSERT_TEMPLATE, MF_BYCOMMAND);
    if (language && language->HasTemplates())
      insert->AppendMenu(MF_STRING, ID_INSERT_TEMPLATE, LoadText(language->m_templateCommandTextId));
  }
  if (CMenu* help = bar->GetSubMenu(kHelpMenuPosition)) {
    help->DeleteMenu(ID_LANGUAGE_REFERENCE, MF_BYCOMMAND);
    if (language && language->HasReference())
      help->InsertMenu(1, MF_BYPOSITION | MF_STRING, ID_LANGUAGE_REFERENCE, LoadText(language->m_referenceCommandTextId));
  }
  ::DrawMenuBar(frame->m_hWnd);
  return language;
}
