// The framework application object's printer as the source of the printer
// information (common/printer_info.h): a windowed program installs it with
// SetPrinterDefaultsSource(FramePrinterDefaults) when its application
// object is made.
#pragma once

#include "platform/controls/commdlg.h"
#include "platform/gdi/gdi.h"

// The application's printer records (GetPrinterDeviceDefaults); false when
// there is no application object or it has no printer.
bool FramePrinterDefaults(PRINTDLG* pd);
