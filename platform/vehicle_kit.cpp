#include "platform/vehicle_kit.h"

namespace gw {

struct VehicleState {};

std::function<std::unique_ptr<InputRecord>()> WheeledVehicleController::inputRecordFactory;
std::function<std::unique_ptr<LightingRecord>()> WheeledVehicleController::lightingRecordFactory;
bool VehicleKitSettings::useSteeringWheel = false;
bool VehicleKitSettings::useAccelerometer = false;

WheeledVehicleController::WheeledVehicleController()
    : inputs_(inputRecordFactory ? inputRecordFactory() : std::make_unique<InputRecord>()),
      lighting_(lightingRecordFactory ? lightingRecordFactory()
                                      : std::make_unique<LightingRecord>()) {}
WheeledVehicleController::WheeledVehicleController(const WheeledVehicleController& o)
    : Component(o), axles(o.axles), inputs_(o.inputs_->clone()), lighting_(o.lighting_->clone()) {}
WheeledVehicleController::~WheeledVehicleController() = default;
float WheeledVehicleController::speed() const {
    return forwardSpeed_ < 0 ? -forwardSpeed_ : forwardSpeed_;
}
float WheeledVehicleController::speedKmh() const {
    return speed() * 3.6f;
}
void WheeledVehicleController::setInputs(std::unique_ptr<InputRecord> r) {
    if (r) inputs_ = std::move(r);
}
void WheeledVehicleController::setLighting(std::unique_ptr<LightingRecord> r) {
    if (r) lighting_ = std::move(r);
}
std::vector<Wheel*> WheeledVehicleController::wheels() {
    std::vector<Wheel*> out;
    for (auto& a : axles) {
        out.push_back(&a.left);
        out.push_back(&a.right);
    }
    return out;
}
void WheeledVehicleController::OnEnable() {}
void WheeledVehicleController::OnDisable() {}
void WheeledVehicleController::Update() {}
void WheeledVehicleController::physicsStep(float) {}
void WheeledVehicleController::Describe(ClassBuilder<WheeledVehicleController>&) {}
void WheeledVehicleController::ensureVehicle() {}
void WheeledVehicleController::dropVehicle() {}
void WheeledVehicleController::applyDemands(float) {}

void FollowCamera::Update() {}
void FollowCamera::Describe(ClassBuilder<FollowCamera>&) {}
void OrbitCamera::Update() {}
void OrbitCamera::Describe(ClassBuilder<OrbitCamera>&) {}
void MiniMap::Update() {}
void MiniMap::Describe(ClassBuilder<MiniMap>&) {}

void VirtualJoystick::OnPointerDown(PointerEvent) {}
void VirtualJoystick::OnDrag(PointerEvent) {}
void VirtualJoystick::OnPointerUp(PointerEvent) {}
void VirtualJoystick::setValue(Vec2 v) {
    value_ = v;
}
void VirtualJoystick::Update() {}
void VirtualJoystick::OnDisable() {}
void VirtualJoystick::Describe(ClassBuilder<VirtualJoystick>&) {}
void VirtualJoystick::feed() {}
std::string VirtualJoystick::source() const {
    return "joystick";
}

void Toast::Show(Engine& engine, const std::string& text, float seconds, Color color,
                 ToastPosition position) {
    engine.trace().record("toast", "\"" + text + "\"");
    if (auto* d = engine.service<ToastDisplay>()) d->show({text, seconds, color, position});
}
const ToastMessage* Toast::current(const Engine& engine) {
    auto* d = engine.service<ToastDisplay>();
    return d ? d->current() : nullptr;
}
ToastDisplay::ToastDisplay(Engine& engine) : engine_(engine) {
    engine_.addModule(this);
    engine_.setService<ToastDisplay>(this);
}
ToastDisplay::~ToastDisplay() {
    engine_.removeModule(this);
    if (engine_.service<ToastDisplay>() == this) engine_.setService<ToastDisplay>(nullptr);
}
void ToastDisplay::show(ToastMessage m) {
    message_ = std::move(m);
    until_ = engine_.time().unscaledTime + message_.seconds;
    showing_ = true;
}
void ToastDisplay::frameUpdate() {
    if (showing_ && engine_.time().unscaledTime >= until_) showing_ = false;
}

}  // namespace gw
