// Every test program reports a wiring fault (platform/wiring.h) as a failure of the running test.
#include <gtest/gtest.h>

#include "platform/wiring.h"

namespace {

void failTheTest(const gw::WiringFault& fault) {
    ADD_FAILURE_AT(fault.file, static_cast<int>(fault.line))
        << "wiring fault: " << fault.what << " is missing";
}

[[maybe_unused]] const gw::WiringFaultHandler installed = gw::setWiringFaultHandler(failTheTest);

}  // namespace
