// Topology checks of the analog node graph.
//
// Before the matrix is built: every node needs two device connections,
// every node a DC path to ground, and no loop may consist only of branches
// that fix a voltage (V, E, H sources and inductors). Problems are reported
// through SimError naming the node or the device.
#pragma once

// Runs the connection count, the DC-path search and the loop search in that
// order. Returns 1 when it reported an error (or the user asked to stop),
// else 0.
int CheckTopology();
