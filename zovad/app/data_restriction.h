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

// Fills the current group's x data in use with the merged x values inside
// [low, high] (clipped to the data, in the list's direction), with the
// exact interval ends added where they are not data points of their own.
void RestrictXData(double low, double high);
