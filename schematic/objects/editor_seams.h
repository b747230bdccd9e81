// What the model's dialog seams answer when no editor is behind them
// (attribute_dialog_seam.h, sheets/part_dialog_seam.h,
// analysis/analysis_dialog_seam.h): they write one line that names the
// dialog to standard error, as the platform writes a box nobody answers
// when it runs without a display, and answer as a cancelled dialog does.
#pragma once

// Writes "No editor is running: the <name> dialog is not shown." (string
// 29700 of editor_seams.kres) and a line end to standard error; answers
// IDCANCEL (2).
int ReportNoEditorDialog(const char* name);
