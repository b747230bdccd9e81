// The review of forward change orders before they are applied: the
// change-order list, through the window's command dialogs by its template
// "DLGECOLIST_PCB", shows the records of the file; the records the user
// leaves unselected are taken out of it and kept as its discarded records,
// so only the chosen ones are applied and the report names the others.
#pragma once

#include "platform/window/wintypes_ui.h"

class CCommandDialogs;
class CEcoFile;
class CEcoFileReader;

// The list's help context in its forward form ("DLGECOLIST_PCB").
inline constexpr int kForwardReviewHelpId = 4097;
// The list's plain form, with Save, when there are no board changes to
// show beside the records (back annotation), and its help context.
inline constexpr const char* kPlainReviewTemplate = "DLGECOLIST";
inline constexpr int kPlainReviewHelpId = 4098;

// Shows list's records under the caption of titleId (31286 "Forward ECO"
// for the forward pass, 31287 "Back Annotation" for the backward list
// alone); second (null: none) is the board's own changes, which the list
// writes for its "View PCB Changes..." (its records described), in the
// forward form; without it the list takes its plain
// form. 1 when the user applied (the unselected
// records discarded; with no line left selected the list's answer is 0
// and the list is taken as it stands, nothing discarded), 0
// when there is no list or no dialogs, or the user cancelled or discarded
// all (the list unchanged).
int ReviewForwardChanges(CCommandDialogs* dialogs, UINT titleId, CEcoFileReader* list, CEcoFile* second);
