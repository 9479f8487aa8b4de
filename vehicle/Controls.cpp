// Independent of the Constants flags on purpose: the kit's own steering and the game's input
// stage are configured separately.
#include "vehicle/Controls.h"

#include "kit/vehicle_kit.h"
#include "platform/store.h"

void Controls::Start() {
    instance = this;
    // The stored scheme is applied again on each start. A stored name that matches none of the
    // three leaves the kit's switches as they were.
    Button(engine().store().getString("Car_Controler_change"));
}

// Each matching branch writes both switches, so a previous scheme cannot linger and wheel and tilt
// are never both on after a match. The buttons are simply the state with both off.
void Controls::Button(const std::string& My_Control) {
    using gw::VehicleKitSettings;
    if (My_Control == "steering") {
        VehicleKitSettings::useSteeringWheel = true;
        VehicleKitSettings::useAccelerometer = false;
    } else if (My_Control == "tilt") {
        VehicleKitSettings::useSteeringWheel = false;
        VehicleKitSettings::useAccelerometer = true;
    } else if (My_Control == "LftRigjtBtns") {
        VehicleKitSettings::useSteeringWheel = false;
        VehicleKitSettings::useAccelerometer = false;
    }
}

void Controls::Describe(gw::ClassBuilder<Controls>& c) {
    GW_FIELD(c, instance);
    c.op("Button", &Controls::Button);
}
