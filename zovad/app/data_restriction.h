// Data restriction: the x data of the current plot's group limited to an
// interval of the loaded x values, so that its traces are computed only
// there.
#pragma once

// Kinds of XAxisRestrictData.
constexpr int kRestrictApply = 1;
constexpr int kRestrictTest = 2;
constexpr int kRestrictApplyUnchecked = 3;  // without the point test

// Restricts the x data of the current plot's group to [low, high]
// (low = -1e30 with high = 1e30: the whole data). Kind 2 only tests. With
// redisplay the group's traces are computed afresh on the restricted data.
// 0 when done (kind 2: when the test passed); 1 when refused ("number of
// data points is insufficient in the specified range" when both ends are
// nearest to the same data point) or when there is no analog data.
int XAxisRestrictData(double low, double high, int kind, int redisplay);

// The x data in use of the current plot's group (a list of the group's
// own) filled with the document's merged
// x values from the first one at or beyond start to the last one not
// beyond end (both clipped to the data and put in the list's direction;
// values above 9e30 left out); when the x variable is the sweep variable,
// the exact ends are added where they are no values of their own. Nothing
// while the group uses the document's list itself.
void RestrictXData(double start, double end);
