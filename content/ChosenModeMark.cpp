// Nothing saved yet plays the career, as the level set-up does with any mode but the rain.
#include "content/ChosenModeMark.h"

#include "platform/engine.h"
#include "platform/store.h"

void ChosenModeMark::Start() {
    std::string saved = engine().store().getString("Mode_selection");
    if (saved != "RainyMode") saved = "CareerMode";
    if (gw::GameObject* m = mark.get()) m->setActive(saved == mode);
}

void ChosenModeMark::Describe(gw::ClassBuilder<ChosenModeMark>& c) {
    GW_FIELD(c, mode);
    GW_FIELD(c, mark);
}
