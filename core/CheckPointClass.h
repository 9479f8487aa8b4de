// One level's checkpoint route: the children of a parent object, in the order they are driven.
#pragma once

#include "platform/objects.h"

struct CheckPointClass {
    gw::Ref<gw::GameObject> allcheckPointParent;
};
