// Closing the window that shows one page: the design's last window closes
// the design (with the hierarchy question for a root whose sub-designs are
// open), any other window settles its page's changes first.
#pragma once

class CPageEditContext;

// The result of closing the design, else 0.
int ClosePageWindow(CPageEditContext* context);
