// The viewer parts that come later.
#include "zovad/app/viewer_seams.h"

int LastSessionSave() { return 1; }
