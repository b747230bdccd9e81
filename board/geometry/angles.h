// Angles of the board: degrees counter-clockwise from +x, kept in
// 0 <= a < 360.
#pragma once

// The same angle in 0 <= a < 360 (-90 gives 270, 360 gives 0, -710 gives 10).
double NormalizeAngle(double degrees);
