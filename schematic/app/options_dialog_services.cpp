// What the editor configuration dialog asks of the running program.
#include "common/settings.h"
#include "common/timestamp.h"
#include "platform/controls/controls.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/dialogs/editor_config_dialogs.h"
#include "schematic/dialogs/tool_config_dialogs.h"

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
  // The design manager hears of it as of a library added to the
  // configuration: through the application's one notice.
  void LibraryConfigurationChanged() override {
    if (CDrevnaApp* app = CDrevnaApp::Get()) app->NotifyLibPathChanged();
  }
  bool RunAppSettings(CDlgBase* owner, std::vector<std::string>* commands) override {
    return RunAppSettingsDialog(owner, commands);
  }
};

CDrevnaEditorConfigServices g_configServices;

}  // namespace

void InstallEditorConfigServices(bool install) { SetEditorConfigServices(install ? &g_configServices : nullptr); }
