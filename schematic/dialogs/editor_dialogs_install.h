// The editor's dialogs behind the model's dialog seams: the attribute
// dialogs (schematic/objects/attribute_dialog_seam.h), the part, block and
// symbol dialogs (schematic/sheets/part_dialog_seam.h) and the analysis
// set-up dialogs (schematic/analysis/analysis_dialog_seam.h), and the
// editing tools' own edit of an object, a graphic's properties dialog
// (schematic/sheets/selection_window.h). drevna's
// start-up installs them, and so does kstv-schtool's main: its commands run
// the real dialogs headless, where a dialog nobody answers takes its
// default button.
#pragma once

// Installs the editor's dialogs behind the seams (on), or puts back
// what was installed before them (off).
void InstallEditorDialogs(bool on);
