// Puts the game's class-wide values (the handles to the single instances, the counters and
// switches the subsystems share, the event lists) back to what they are when the program starts.
#pragma once

namespace gwtest {

// Every test fixture calls this before and after its test, so no test sees what another left.
void resetClassWideValues();

}  // namespace gwtest
