// Information dialogs (ShowMessageDialog, ShowWarningBox: SP/main.h).
#pragma once

