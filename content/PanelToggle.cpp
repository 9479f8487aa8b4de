// Showing and hiding by a bound call; works while the panel is hidden.
#include "content/PanelToggle.h"

void PanelToggle::Show() {
    gameObject().setActive(true);
}

void PanelToggle::Hide() {
    gameObject().setActive(false);
}

void PanelToggle::Describe(gw::ClassBuilder<PanelToggle>& c) {
    c.op("Show", &PanelToggle::Show);
    c.op("Hide", &PanelToggle::Hide);
}
