# Stands in for the signal-integrity program: logs the arguments it was
# started with (one JSON list a line) and leaves a fixture line-model file
# where the program's output is looked for. Given --register, it then
# becomes the hub's test peer (kstv-ipc-peer) registered as "Sendrik", so
# that the launcher sees the program start as the real one would; the test
# ends it ("peer:quit").
# Usage: sendrik_stand_in.py LOG FIXTURE OUTPUT [--register PEER PEERLOG]
#        [the program's arguments...]
import json
import os
import shutil
import sys

log, fixture, output = sys.argv[1:4]
rest = sys.argv[4:]
peer = None
if rest[:1] == ['--register']:
    peer, peer_log = rest[1:3]
    rest = rest[3:]
with open(log, 'a') as f:
    f.write(json.dumps(rest) + '\n')
shutil.copyfile(fixture, output)
if peer:
    os.execv(peer, [peer, 'Sendrik', peer_log])
