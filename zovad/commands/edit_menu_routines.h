// The Edit menu's routines on the current plot window: Delete of the
// selected traces and labels (asking before traces that others refer to
// go) and Modify_Title. Each writes its command line into the command log
// first and reads its argument lines from the playing source.
#pragma once

// Edit Delete: 1 when something was removed.
int OnEditDelete();
// Edit Modify_Title: 1 when the window's title changed.
int OnModifyTitle();
