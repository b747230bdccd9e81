// Message area of the main window (SetStatusText and the status helpers are
// declared in SP/main.h).
#pragma once

