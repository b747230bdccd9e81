// What the editor configuration dialog asks of the running program.
#include "common/settings.h"
#include "common/timestamp.h"
#include "platform/controls/controls.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/dialogs/editor_config_dialogs.h"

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
    NotifyDesignManager(&CDesignManagerNotifier::NotifyLibPathChanged, ini[0] ? ini : nullptr);
  }
  // The application settings dialog is not part of the program yet: its
  // button changes nothing.
  bool RunAppSettings(CDlgBase*, std::vector<std::string>*) override { return false; }
};

CDrevnaEditorConfigServices g_configServices;

}  // namespace

void InstallEditorConfigServices(bool install) { SetEditorConfigServices(install ? &g_configServices : nullptr); }
