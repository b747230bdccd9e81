// What the editor configuration dialog asks of the running program, and
// the dialogs behind the Options commands in the program.
#include <cstring>

#include "common/settings.h"
#include "common/timestamp.h"
#include "platform/controls/controls.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/commands/options_commands.h"
#include "schematic/dialogs/editor_config_dialogs.h"
#include "schematic/dialogs/page_dialogs.h"

namespace {

class CDrevnaEditorConfigServices : public CEditorConfigServices {
 public:
  int AutoSaveMinutes() override { return g_autoSaveMinutes.m_value; }
  int RestartAutoSave(int minutes) override {
    g_autoSaveMinutes.m_value = minutes;
    g_autoSaveMinutes.m_changed = 1;
    CDrevnaApp* app = CDrevnaApp::Get();
    return app ? app->SetAutoSave(minutes) : 0;
  }
  void LibraryConfigurationChanged() override {
    const char* ini = CSettingRegistry::Get().m_iniFile;
    DrevnaDesignManager().NotifyLibPathChanged(ini[0] ? ini : nullptr);
  }
  // The application settings dialog is not part of the program yet: its
  // button changes nothing.
  bool RunAppSettings(CDlgBase*, std::vector<std::string>*) override { return false; }
};

// The templates of the Options commands with the dialogs that show them.
class CProgramOptionsDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    static constexpr struct {
      const char* templateName;
      int (*run)(CDialogRecord* record);
    } kDialogs[] = {
        {"DLGSIZE", RunPageSizeDialog},
        {"DLGCONFG", RunEditorConfigDialog},
    };
    if (!templateName) return IDCANCEL;
    for (const auto& entry : kDialogs)
      if (std::strcmp(entry.templateName, templateName) == 0) return entry.run(record);
    return IDCANCEL;
  }
};

CDrevnaEditorConfigServices g_configServices;
CProgramOptionsDialogs g_optionsDialogs;

}  // namespace

void InstallOptionsDialogs(bool install) {
  SetEditorConfigServices(install ? &g_configServices : nullptr);
  SetOptionsDialogs(install ? &g_optionsDialogs : nullptr);
}
