// A replay in the page: a recording (a script from `play --record`, `demo --autopilot
// --record` or the page's own "Save replay") played watch-only in the canvas, one frame per
// animation frame, to the transcript `groundworks run` prints for it.
#pragma once

// Plays the recording the page holds (index.html#replay=..., or a file picked or dropped on the
// page) in place of the game; false when the page holds none.
bool startReplayFromPage();
