// The reset of the class-wide values for the tests: every value the engine and the game register
// (platform/class_wide.h), so no list here has to keep up with them.
#include "tests/support/class_wide.h"

#include "platform/class_wide.h"

namespace gwtest {

void resetClassWideValues() {
    gw::classwide::resetAll();
}

}  // namespace gwtest
