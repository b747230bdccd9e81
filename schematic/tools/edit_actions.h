// The routines behind the numbered actions of the editing state table
// (edit_transitions.h), installed into the controller's action table. Each
// group of tools lives in its own file and installs its own numbers.
#pragma once

// Installs every group once; later calls do nothing.
void InstallSchEditActions();

// The groups, each installing the routines of its action numbers.
void RegisterSelectionActions();  // select_actions.cpp
void RegisterDragActions();       // drag_actions.cpp
void RegisterWireActions();       // wire_actions.cpp
void RegisterGraphicActions();    // graphic_actions.cpp
