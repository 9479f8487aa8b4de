// The labels show the values computed in the previous frame, and the axle buttons are rebuilt
// one frame after the camera's target changes: the update reads, then computes, in that order.
#include "vehicle/GUIController.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/ui.h"
#include "vehicle/AxleToggle.h"

namespace {

// The orbit camera looks at a point on the vehicle (the camera button aims it at a child of the
// vehicle's "campos"), and the controller may sit on a part of the vehicle rather than on its
// root: the vehicle shown is the nearest object around the target that holds a controller. The
// search ends at the vehicle's body, so a machine without a controller (the tracked excavator)
// never shows the dashboard of another vehicle beside it.
gw::WheeledVehicleController* controllerOf(gw::GameObject* o) {
    for (; o; o = o->parent()) {
        if (auto* c = o->getComponentInChildren<gw::WheeledVehicleController>(true)) return c;
        if (o->getComponent<gw::Rigidbody>()) return nullptr;
    }
    return nullptr;
}

std::string axleLabel(int nr, bool powered) {
    return "Axle " + std::to_string(nr + 1) + (powered ? " [powered]" : " [passive]");
}

// The button's text label says what the axle does; a toggle drawn on the button shows it too.
void showAxle(gw::GameObject& button, int nr, bool powered) {
    if (auto* label = button.getComponentInChildren<gw::Text>(true))
        label->text = axleLabel(nr, powered);
    if (auto* toggle = button.getComponent<AxleToggle>()) toggle->Show(nr, powered);
}

// Between two axle buttons, in reference units.
constexpr float kAxleButtonGap = 12;

}  // namespace

std::vector<std::string> GUIController::DefaultGears() {
    std::vector<std::string> g{"R", "N"};
    for (int i = 1; i <= 20; ++i) g.push_back(std::to_string(i));
    return g;
}

int GUIController::RoundHalfEven(float value) {
    if (!std::isfinite(value)) return 0;
    double r = std::nearbyint(double(value));  // the default rounding mode: ties to even
    // A wild speed must not overflow the displayed integer.
    if (r >= double(INT_MAX)) return INT_MAX;
    if (r <= double(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

float GUIController::NeedleAngle(float rpmValue) const {
    // No scale to divide by: the needle rests at zero.
    if (!(maxRpm > 0)) return zeroRpmAngle;
    float s = 360 - maxRpmAngle;
    float angle = (zeroRpmAngle + s) * (1 - rpmValue / maxRpm) - s;
    if (angle <= 0) angle += 360;
    return angle;
}

gw::OrbitCamera* GUIController::mainOrbitCamera() const {
    if (gw::OrbitCamera* known = orbitCamera.get()) return known;
    orbitCamera = findMainOrbitCamera();
    return orbitCamera.get();
}

gw::OrbitCamera* GUIController::findMainOrbitCamera() const {
    if (gw::GameObject* main = engine().findWithTag("MainCamera"))
        if (auto* orbit = main->getComponent<gw::OrbitCamera>()) return orbit;
    // A scene without a tagged main camera: its one orbit camera, enabled or not.
    for (gw::Component* c : engine().allComponents())
        if (auto* orbit = dynamic_cast<gw::OrbitCamera*>(c)) return orbit;
    return nullptr;
}

gw::WheeledVehicleController* GUIController::controller() const {
    return controllerOf(vehicle.get());
}

void GUIController::Start() {
    if (gw::OrbitCamera* orbit = mainOrbitCamera()) vehicle = orbit->target;
    InitButtons();
}

void GUIController::Update() {
    gw::OrbitCamera* orbit = mainOrbitCamera();
    gw::GameObject* target = orbit ? orbit->target.get() : nullptr;
    if (!controllerOf(target)) return;

    if (oldVehicle.get() != vehicle.get()) InitButtons();
    oldVehicle = vehicle;
    vehicle = target;
    SetMeter();
    gw::WheeledVehicleController* c = controller();
    SetSpeed(3 * c->speed());
    SetGear(c->gear());
}

void GUIController::SetMeter() {
    gw::WheeledVehicleController* c = controller();
    if (!c) return;
    if (auto* t = unitUI.get()) t->text = isMetric ? "km/h" : "mph";
    if (auto* t = gearUI.get()) t->text = gearText;
    if (auto* t = speedUI.get()) t->text = std::to_string(speed);

    targetRpm = c->engineRpm();
    float t = gw::clampf(6 * engine().time().deltaTime, 0, 1);
    rpm = rpm + (targetRpm - rpm) * t;
    if (gw::GameObject* needle = rpmNeedle.get()) {
        const float angle = NeedleAngle(rpm);
        needle->transform().setEulerAngles({0, 0, angle});
        // A needle on the interface is drawn turned by its rectangle's rotation.
        if (auto* rt = needle->getComponent<gw::RectTransform>()) rt->localRotationZ = angle;
    }
}

void GUIController::SetSpeed(float currentSpeed) {
    float value = isMetric ? currentSpeed : currentSpeed * 0.621371f;
    speed = RoundHalfEven(value);
}

void GUIController::SetGear(int currentGear) {
    if (currentGear < 0 || static_cast<std::size_t>(currentGear) >= gears.size()) return;
    gear = currentGear;
    gearText = gears[static_cast<std::size_t>(currentGear)];
}

void GUIController::InitButtons() {
    for (auto& b : transaxleButtons)
        if (gw::GameObject* o = b.get()) engine().destroy(*o);
    transaxleButtons.clear();

    gw::WheeledVehicleController* c = controller();
    gw::GameObject* prefab = transaxleButtonPrefab.get();
    if (!c) return;
    transaxleButtons.resize(c->axles.size());
    if (!prefab) return;

    // The buttons share the width of their parent in equal slots, side by side, each centred in
    // its slot and no wider than the template or its slot less a gap.
    gw::GameObject* parent = canvas.get();
    const std::size_t count = c->axles.size();
    const auto* parentRect = parent ? parent->getComponent<gw::RectTransform>() : nullptr;
    const float slot = parentRect ? parentRect->canvasRect().width / static_cast<float>(count) : 0;
    for (std::size_t j = 0; j < count; ++j) {
        gw::GameObject& button = engine().instantiate(*prefab, parent);
        // The scene keeps its template hidden; the copies are the buttons the player uses.
        button.setActive(true);
        transaxleButtons[j] = &button;
        if (auto* rt = button.getComponent<gw::RectTransform>()) {
            const float middle = (static_cast<float>(j) + 0.5f) / static_cast<float>(count);
            rt->anchorMin = rt->anchorMax = {middle, 0.5f};
            rt->pivot = {0.5f, 0.5f};
            rt->anchoredPosition = {};
            if (parentRect)
                rt->sizeDelta.x = std::max(0.f, std::min(slot - kAxleButtonGap, rt->sizeDelta.x));
        }
        int nr = static_cast<int>(j);
        if (auto* b = button.getComponent<gw::Button>())
            b->onClick.push_back(
                {gw::Ref<gw::GameObject>(&gameObject()), "GUIController.ToggleAxle", nr});
        showAxle(button, nr, c->axles[j].powered);
    }
}

void GUIController::ToggleAxle(int nr) {
    gw::WheeledVehicleController* c = controller();
    if (!c || nr < 0 || static_cast<std::size_t>(nr) >= c->axles.size()) return;
    int powered = 0;
    for (const auto& a : c->axles)
        if (a.powered) ++powered;
    gw::Axle& axle = c->axles[static_cast<std::size_t>(nr)];
    // The last driven axle stays driven.
    axle.powered = !(axle.powered && powered >= 2);
    if (static_cast<std::size_t>(nr) < transaxleButtons.size())
        if (gw::GameObject* b = transaxleButtons[static_cast<std::size_t>(nr)].get())
            showAxle(*b, nr, axle.powered);
}

void GUIController::ToggleAbs(bool) {
    if (auto* c = controller()) c->abs = !c->abs;
}

void GUIController::ToggleAwd(bool) {
    if (auto* c = controller()) c->allWheelDrive = !c->allWheelDrive;
}

void GUIController::levelReset() {
    engine().loadScene(engine().activeSceneName());
}

void GUIController::Describe(gw::ClassBuilder<GUIController>& c) {
    GW_FIELD(c, vehicle);
    GW_FIELD(c, oldVehicle);
    GW_FIELD(c, rpmNeedle);
    GW_FIELD(c, unitUI);
    GW_FIELD(c, speedUI);
    GW_FIELD(c, gearUI);
    GW_FIELD(c, maxRpm);
    GW_FIELD(c, maxRpmAngle);
    GW_FIELD(c, zeroRpmAngle);
    GW_FIELD(c, isMetric);
    GW_FIELD(c, speed);
    GW_FIELD(c, gear);
    GW_FIELD(c, gearText);
    GW_FIELD(c, rpm);
    GW_FIELD(c, targetRpm);
    GW_FIELD(c, transaxleButtonPrefab);
    GW_FIELD(c, canvas);
    GW_FIELD(c, transaxleButtons);
    c.op("InitButtons", &GUIController::InitButtons);
    c.op("ToggleAxle", &GUIController::ToggleAxle);
    c.op("ToggleAbs", &GUIController::ToggleAbs);
    c.op("ToggleAwd", &GUIController::ToggleAwd);
    c.op("levelReset", &GUIController::levelReset);
    c.op("SetSpeed", &GUIController::SetSpeed);
    c.op("SetGear", &GUIController::SetGear);
}
