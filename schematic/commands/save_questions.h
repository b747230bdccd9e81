// The questions many view commands ask before they leave a page or a
// design (save the design, save the page), and two small commands: Edit
// Schematic Instance, which switches a design shown as a hierarchy
// instance into instance editing, and Reports, which runs the reports
// dialog for the root design.
#pragma once

class CDrevnaView;
class CPageEditContext;

// 0 to go on, 1 when the user cancelled or the save failed. twoWay: Yes
// and No only.
int AskSaveDesign(CDrevnaView* view, CPageEditContext* context, int twoWay);
// The page write's result (0 when nothing was written), or 2646 without a
// question when another view shows the page; *answer 701, 702 or 2.
// textId: a text shown with the question (0: none).
int AskSavePage(CDrevnaView* view, CPageEditContext* context, int textId, int* answer);
int EditInstanceCommand(CDrevnaView* view, CPageEditContext* context);
int ReportsCommand(CDrevnaView* view, CPageEditContext* context);
