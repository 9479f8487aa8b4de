// Until the vehicle physics is in, bodies and the follow camera are left as they are.
#include "core/VehicleBody.h"

namespace vehiclebody {

void freeze(gw::GameObject*) {}
void release(gw::GameObject*) {}
void followTarget(gw::GameObject*, gw::GameObject*) {}

}  // namespace vehiclebody
