// The printer set-up the board's print dialog offers: the application's own
// File > Print Setup, so that the printer chosen there is the one every
// later print of the program uses.
#pragma once

// Shows the class library's printer set-up dialog over the running
// application's printer; what OK chose becomes the application's printer.
// Nothing without an application (a batch run has no printer to set up).
void ShowPrintSetup();
