// The questions view commands ask before they leave a page or a design,
// instance editing of a design shown as a hierarchy occurrence, and the
// Reports command.
#pragma once

#include "platform/kernel/wintypes.h"

class CPageEditContext;
class CView;

// Asks whether the design of the context (its page or the design itself
// changed) is to be saved: 29054 with the design's file name, 29146 for a
// design without one; twoWay offers Yes and No only. Yes saves (a design
// without a name is asked for one). 0 to go on, 1 when the user cancelled
// or the save failed (the failure shown).
int AskSaveDesign(CView* view, CPageEditContext* context, int twoWay);

// Settles the context's page before it is left: 2646 without a question
// when another view shows the page; otherwise, for a modified or new page,
// 29052 (under the caption of textId, the program's own for 0) asks Yes,
// No or Cancel into *answer (701, 702, 2; 701 without a question). Yes writes
// the page into its page file and drops its undo history; No on a page
// never saved takes the page out of the design (the later pages move up).
// The page write's result, 0 when nothing was written.
int AskSavePage(CView* view, CPageEditContext* context, UINT textId, int* answer);

// Edit Schematic Instance: switches the design shown as a hierarchy
// occurrence into instance editing, after its changes are saved. 0.
int EditInstanceCommand(CView* view, CPageEditContext* context);

// Reports: the reports dialog for the context's root design, saved first
// when it has no file name yet (29134 tells why). 0; 1 when the design is
// still unnamed; the save's error (shown). When the dialog ends because the
// report could not be made, the message viewer comes to the front.
int ReportsCommand(CView* view, CPageEditContext* context);
