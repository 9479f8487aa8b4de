// The machines of the gameplay scene: the dumper truck and the tracked excavator under the
// vehicle manager, the extra vehicles of the later levels and the vehicles' sounds.
#include <memory>
#include <string>

#include "content/AudioPreferences.h"
#include "content/EngineSoundPitch.h"
#include "content/GameplayParts.h"
#include "content/Machines.h"
#include "content/SceneKit.h"
#include "core/VehicleManager.h"
#include "kit/vehicle_kit.h"
#include "platform/physics/physics.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/visuals.h"
#include "sitework/BucketGrip.h"
#include "sitework/DumperToolWorking.h"
#include "sitework/DumperTruckTasks.h"
#include "sitework/ExcavatorChain.h"
#include "sitework/ExcavatorDigging.h"
#include "sitework/ExcavatorScript.h"
#include "sitework/ExcavatorTasks.h"
#include "sitework/ExcavatorToolsWorking.h"
#include "sitework/Parking.h"
#include "sitework/SoilLedger.h"
#include "vehicle/COM.h"
#include "vehicle/CargoWeight.h"
#include "vehicle/GameController.h"
#include "vehicle/Inputs.h"
#include "vehicle/Lighting.h"
#include "vehicle/TrackSupports.h"

using scenekit::object;

namespace {

gw::GameObject& at(gw::GameObject& o, gw::Vec3 local, gw::Vec3 euler = {}) {
    o.transform().setLocalPosition(local);
    if (euler.x != 0 || euler.y != 0 || euler.z != 0) o.transform().setLocalEulerAngles(euler);
    return o;
}

gw::GameObject& mesh(gw::Engine& e, const std::string& name, gw::GameObject* parent, gw::Vec3 pos,
                     bool active = true) {
    gw::GameObject& o = at(object(e, name, parent, active), pos);
    o.addComponent<gw::MeshRenderer>();
    return o;
}

gw::GameObject& solid(gw::Engine& e, const std::string& name, gw::GameObject* parent, gw::Vec3 pos,
                      gw::Vec3 size, bool trigger = false, bool active = true) {
    gw::GameObject& o = mesh(e, name, parent, pos, active);
    o.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = size, .trigger = trigger});
    return o;
}

// A machine's part as it is drawn, for the excavator's arm to stop against (and, on the arm,
// to stop with): an outline the game tests, which takes no part in the physics (the machine's
// own colliders carry it there).
gw::GameObject& outline(gw::Engine& e, const std::string& name, gw::GameObject* parent,
                        gw::Vec3 pos, gw::Vec3 size, gw::Vec3 euler = {}) {
    gw::GameObject& o = at(object(e, name, parent), pos, euler);
    o.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = size}).setEnabled(false);
    return o;
}

// A truck's cab, as it is drawn, above the body's box.
void cab(gw::Engine& e, gw::GameObject& truckRoot) {
    outline(e, "CabOutline", &truckRoot, {0, 2.06f, 2.28f}, {2.32f, 1.92f, 1.58f});
}

// The camera anchor (its first child is what the orbit view looks at) and the minimap marker.
void viewPoints(gw::Engine& e, gw::GameObject& vehicle, float length) {
    gw::GameObject& campos = at(object(e, "campos", &vehicle), {0, 4.5f, -length * 1.6f});
    at(object(e, "LookAt", &campos), {0, -3.5f, length * 1.6f});
    gw::GameObject& point = object(e, "VMapPoint", &vehicle);
    mesh(e, "Marker", &point, {0, 8, 0}, false);
}

struct TruckSize {
    float halfTrack = 1.1f;
    float wheelBase = 2.1f;  // half the distance between the axles
    float mass = 3000;
};

TruckSize truckSize(const machines::Description& d) {
    return {d.entry().halfTrack, d.entry().halfWheelBase, d.entry().mass};
}

gw::FollowCameraView& chaseView(gw::GameObject& root, const machines::ChaseView& v) {
    auto& view = root.addComponent<gw::FollowCameraView>();
    view.distance = v.distance;
    view.height = v.height;
    view.lookHeight = v.lookHeight;
    view.lookAhead = v.lookAhead;
    view.lookForward = v.lookForward;
    view.sideOffset = v.sideOffset;
    return view;
}

// A truck on the wheeled-vehicle controller: body, four wheels (front steering, rear driven),
// rear lamps, and the game's input and lamp records.
gw::WheeledVehicleController& truck(gw::Engine& e, gw::GameObject& root,
                                    const machines::Description& d) {
    const TruckSize s = truckSize(d);
    auto& body = root.addComponent<gw::Rigidbody>();
    body.setMass(s.mass);
    root.addComponent<gw::BoxCollider>(
        gw::BoxColliderDef{.center = {0, 1.2f, 0}, .size = {2.4f, 1.4f, 6.0f}});
    // The controller runs the game's input and lamp stages only on an object tagged "Vehicle";
    // the root carries the player's tag once the level picks the truck, so it sits on a child.
    gw::GameObject& chassis = object(e, "Chassis", &root);
    chassis.setTag("Vehicle");
    // The lamps stage gets its lamps below, once their objects exist.
    auto lampsRecord = std::make_unique<Lighting>();
    Lighting& lamps = *lampsRecord;
    auto& car = chassis.addComponent<gw::WheeledVehicleController>(
        gw::VehicleRecords{std::make_unique<Inputs>(), std::move(lampsRecord)});
    // A site tipper's diesel: its torque peaks low down and falls off towards the governor, and a
    // low five-speed box gives a slow, heavy pull-away (0 to 40 km/h in about 7 s empty).
    car.maxEngineTorque = 190;
    car.minRpm = 700;
    car.maxRpm = 2600;
    car.torqueCurve = {{700, 0.7f}, {1300, 1}, {1800, 1}, {2600, 0.75f}};
    car.gearRatios = {10.0f, 5.6f, 3.2f, 2.1f, 1.6f};
    car.reverseRatio = 7.0f;
    car.finalDrive = 5.0f;
    car.shiftUpRpm = 2300;
    car.shiftDownRpm = 1200;
    car.maxSpeed = 50;
    car.maxReverseSpeed = 15;
    car.maxBrakeTorque = 1800;
    car.rollingResistance = 0.015f;
    // Full lock at a crawl, half of it at 90 km/h (three quarters at 30), and the wheels take a
    // moment to turn.
    car.maxSteerAngle = 32;
    car.steerFadeSpeed = 90;
    car.steerSpeed = 160;
    auto wheel = [&](const std::string& name, float x, float z) {
        gw::GameObject& w = at(object(e, name, &root), {x, 0.6f, z});
        w.addComponent<gw::WheelCollider>().radius = 0.55f;
        gw::GameObject& visual = mesh(e, "Mesh", &w, {});
        visual.getComponent<gw::MeshRenderer>()->shape = gw::MeshShape::Cylinder;
        return gw::Wheel{w.getComponent<gw::WheelCollider>(), &visual};
    };
    gw::Axle front{wheel("WheelFL", -s.halfTrack, s.wheelBase),
                   wheel("WheelFR", s.halfTrack, s.wheelBase), false, true};
    gw::Axle rear{wheel("WheelRL", -s.halfTrack, -s.wheelBase),
                  wheel("WheelRR", s.halfTrack, -s.wheelBase), true, false};
    car.axles = {front, rear};

    lamps.rearLeft =
        &at(object(e, "RearLightL", &root), {-0.9f, 1.2f, -3.0f}).addComponent<gw::Light>();
    lamps.rearRight =
        &at(object(e, "RearLightR", &root), {0.9f, 1.2f, -3.0f}).addComponent<gw::Light>();
    cab(e, root);
    // Weight low in the frame, so full braking does not tip the truck over its nose.
    root.addComponent<COM>().com = {0, 0.7f, 0.2f};
    viewPoints(e, root, 6);
    chaseView(root, d.entry().view);
    return car;
}

struct DumperBed {
    gw::GameObject* bed = nullptr;
    gw::GameObject* bar = nullptr;
    gw::GameObject* sand = nullptr;
    gw::GameObject* stones = nullptr;
    gw::GameObject* pipes = nullptr;
    gw::GameObject* particles = nullptr;
};

// The tipping bed turns about its rear edge; the loads sit in it. The bed's own Z points back
// along the truck, so the angle it tips by lifts its front off the chassis and lowers its tail;
// `inBed` turns a place laid out in the truck's frame (forward +z) into the bed's.
gw::Vec3 inBed(gw::Vec3 truckFrame) {
    return {-truckFrame.x, truckFrame.y, -truckFrame.z};
}

DumperBed bed(gw::Engine& e, gw::GameObject& truckRoot) {
    DumperBed b;
    b.bed = &at(object(e, "dumperBack", &truckRoot), {0, 2.0f, -2.9f}, {0, 180, 0});
    mesh(e, "BedBox", b.bed, inBed({0, 0.6f, 2.2f}));
    b.bar = &mesh(e, "dumperBackBar", &truckRoot, {0, 1.3f, -1.2f});
    b.sand = &mesh(e, "DumperSand", b.bed, inBed({0, 1.0f, 2.2f}), false);
    b.sand->transform().setLocalScale({1, 0.2f, 1});
    b.stones = &mesh(e, "DumperStones", b.bed, inBed({0, 1.1f, 2.2f}), false);
    b.pipes = &mesh(e, "DumperPipes", b.bed, inBed({0, 1.1f, 2.2f}), false);
    b.particles = &object(e, "DumperParticles", b.bed, false);
    b.particles->addComponent<gw::ParticleEffect>().playOnAwake = true;
    // The bed's floor, walls with their top rails, front wall with the canopy over the cab, and
    // tailgate, as they are drawn, turning with it.
    outline(e, "BedFloorOutline", b.bed, inBed({0, 0.12f, 2.2f}), {2.44f, 0.16f, 4.45f});
    outline(e, "BedWallLOutline", b.bed, inBed({-1.2f, 0.66f, 2.2f}), {0.25f, 1.1f, 4.6f});
    outline(e, "BedWallROutline", b.bed, inBed({1.2f, 0.66f, 2.2f}), {0.25f, 1.1f, 4.6f});
    outline(e, "BedFrontOutline", b.bed, inBed({0, 0.8f, 4.42f}), {2.5f, 1.45f, 0.12f});
    outline(e, "CanopyOutline", b.bed, inBed({0, 1.5f, 5.0f}), {2.5f, 0.1f, 1.2f}, {6, 0, 0});
    outline(e, "TailgateOutline", b.bed, inBed({0, 0.6f, 0.05f}), {2.34f, 0.9f, 0.1f});
    return b;
}

// What the loads weigh on the game's machines: a full bed of sand, a few field stones, concrete
// pipes. The bed the soil ledger follows weighs its sand by the share of the bed the ledger's
// volume fills (a heap tipped out and left flattened in the bed weighs nothing); another bed by
// the height of its heap.
constexpr float kFullSand = 2400;  // kg
void addCargoWeight(gw::GameObject& truckRoot, const DumperBed& b, bool ledgerSand = false) {
    auto& cargo = truckRoot.addComponent<CargoWeight>();
    CargoWeight::Load sand{b.sand, kFullSand, true, {}};
    if (ledgerSand)
        sand.weighs = [] {
            const SoilLedger* ledger = SoilLedger::instance.get();
            return ledger ? kFullSand * ledger->bedShare() : 0.0f;
        };
    cargo.loads = {sand, {b.stones, 1500, false, {}}, {b.pipes, 2000, false, {}}};
    // The middle of the bed's load, over the rear axle and above the frame.
    cargo.loadCentre = {0, 2.5f, -0.7f};
}

gw::GameObject& buildDumper(gw::Engine& e, gw::GameObject& parent, GameplayObjects& g) {
    const machines::Description& d = machines::of(levels::Machine::Dumper);
    gw::GameObject& root = object(e, d.name(), &parent, false);
    truck(e, root, d);
    DumperBed b = bed(e, root);
    // The excavator pours into this zone above the bed; the digging levels show it.
    gw::GameObject& upper =
        solid(e, "UperCollider", b.bed, inBed({0, 2.4f, 2.2f}), {2.8f, 1.8f, 4.6f}, true, false);
    upper.setTag("dumpertrigger");
    gw::GameObject& outside = mesh(e, "OutsideSand", &root, {0, 0.4f, -6.0f}, false);

    auto& tasks = root.addComponent<DumperTruckTasks>();
    tasks.DumperSand = b.sand;
    tasks.UperCollider = &upper;
    tasks.stones = b.stones;
    tasks.pipes = b.pipes;
    auto& tipping = root.addComponent<DumperToolWorking>();
    tipping.dumperBack = b.bed;
    tipping.dumperBackBar = b.bar;
    tipping.dumperSand = b.sand;
    tipping.dumperParticles = b.particles;
    tipping.OutsideSand = &outside;
    tipping.DumperStones = b.stones;
    addCargoWeight(root, b, true);
    g.dumper = &root;
    return root;
}

gw::GameObject& buildExcavator(gw::Engine& e, gw::GameObject& parent, GameplayObjects& g) {
    const machines::Description& d = machines::of(levels::Machine::Excavator);
    gw::GameObject& root = object(e, d.name(), &parent, false);
    root.addComponent<gw::Rigidbody>().setMass(d.entry().mass);
    // The box meets walls, machines, zones and props; the tracks carry it over the ground.
    root.addComponent<gw::BoxCollider>(
            gw::BoxColliderDef{.center = {0, 1.2f, 0}, .size = {3.0f, 1.8f, 4.2f}})
        .setTouchesTerrain(false);
    auto& tracks = root.addComponent<TrackSupports>();
    tracks.halfGauge = 1.35f;
    tracks.halfLength = 1.9f;
    tracks.groundLine = 0.3f;  // the box's underside
    // The weight sits in the middle of the tracks, the counterweight balancing the arm, so the
    // machine stands level on them whatever the arm does.
    root.addComponent<COM>().com = {0, 1.2f, 0};

    auto chain = std::make_shared<gw::Material>();
    chain->name = "track chain";
    gw::GameObject& treadsL = mesh(e, "TreadsL", &root, {-1.35f, 0.45f, 0});
    gw::GameObject& treadsR = mesh(e, "TreadsR", &root, {1.35f, 0.45f, 0});
    treadsL.getComponent<gw::MeshRenderer>()->sharedMaterial = chain;
    treadsR.getComponent<gw::MeshRenderer>()->sharedMaterial = chain;
    gw::GameObject& leftPivot = object(e, "leftTread", &root);
    at(leftPivot, {-1.35f, 0, 0});
    gw::GameObject& rightPivot = object(e, "rightTread", &root);
    at(rightPivot, {1.35f, 0, 0});
    gw::GameObject& wfl = mesh(e, "WheelFrontLeft", &root, {-1.35f, 0.45f, 1.7f});
    gw::GameObject& wfr = mesh(e, "WheelFrontRight", &root, {1.35f, 0.45f, 1.7f});
    gw::GameObject& wbl = mesh(e, "WheelBackLeft", &root, {-1.35f, 0.45f, -1.7f});
    gw::GameObject& wbr = mesh(e, "WheelBackRight", &root, {1.35f, 0.45f, -1.7f});
    viewPoints(e, root, 5);

    // The arm: the swing joint's Z axis points up; the mount turns the next joints' Z axes
    // sideways, so the big arm, the stick and the bucket pitch in the machine's forward plane.
    gw::GameObject& swing = at(object(e, "UpperBody", &root), {0, 1.9f, 0}, {-90, 0, 0});
    mesh(e, "Cab", &swing, {-0.8f, 0.3f, 0.8f});
    // Faces where the arm reaches, whatever the swing: the chase view stands behind it, above the
    // right shoulder (away from the cab), so the arm and the bucket are seen from the side.
    gw::GameObject& heading = at(object(e, "ViewHeading", &swing), {}, {90, 0, 0});
    chaseView(root, d.entry().view).heading = &heading;
    gw::GameObject& mount = at(object(e, "ArmMount", &swing), {0, -1.0f, 0}, {0, 90, 0});
    gw::GameObject& bigArm = mesh(e, "BigArm", &mount, {});
    // The boom rises at 45 degrees from its foot while the big arm's joint stands at 0.
    const float boomReach = kBoomLength * 0.70710678f;
    gw::GameObject& smallArm = mesh(e, "SmallArm", &bigArm, {-boomReach, -boomReach, 0});
    gw::GameObject& bucket = mesh(e, "Bucket", &smallArm, {0, -3.0f, 0});
    // The boom and the stick as they are drawn, each spanning to its next joint.
    gw::GameObject& boomOutline =
        outline(e, "BoomOutline", &bigArm, {-boomReach / 2, -boomReach / 2, 0},
                {0.65f, kBoomLength + 0.1f, 0.55f}, {0, 0, -45});
    gw::GameObject& stickOutline =
        outline(e, "StickOutline", &smallArm, {0, -1.5f, 0}, {0.35f, 3.1f, 0.4f});
    gw::GameObject& probe = solid(e, std::string(ExcavatorDigging::kProbeName), &bucket,
                                  {0.87f, -0.5f, 0}, {0.6f, 0.6f, 0.6f}, true);
    // The probe's children by index: the pouring effect, the bucket's colliders, the load.
    gw::GameObject& pour = object(e, "PourParticles", &probe, false);
    pour.addComponent<gw::ParticleEffect>().playOnAwake = true;
    gw::GameObject& toolColliders = object(e, "ToolColliders", &probe);
    // The bucket's colliders make a cup below the probe, deep and wide enough to carry a
    // stone: a floor, a back towards the cab, a lip and two sides. The probe sits in its mouth,
    // and the cup is tipped so that its floor is down while the arm is lowered to dig with the
    // bucket curled: the ground dug away under the probe lets a stone roll into the cup.
    // The cup holds stones and meets machines and props; the probe alone meets the ground, so the
    // cup does not scrape along it.
    // Laid out below at 2.6 m across and drawn so, the cup (and its look) is scaled to about
    // 2 m: raised on the arm, it clears a truck's cab and bed walls, which stop it.
    toolColliders.transform().setLocalEulerAngles({0, 0, -62});
    toolColliders.transform().setLocalScale({0.8f, 0.8f, 0.8f});
    auto cup = [&](const char* name, gw::Vec3 pos, gw::Vec3 size) {
        solid(e, name, &toolColliders, pos, size)
            .getComponent<gw::BoxCollider>()
            ->setTouchesTerrain(false);
    };
    cup("BucketFloor", {1.1f, 0, 0}, {0.2f, 2.6f, 2.6f});
    cup("BucketBack", {0.5f, 1.3f, 0}, {1.2f, 0.2f, 2.6f});
    cup("BucketLip", {0.5f, -1.3f, 0}, {1.2f, 0.2f, 2.6f});
    cup("BucketSideL", {0.5f, 0, 1.3f}, {1.2f, 2.6f, 0.2f});
    cup("BucketSideR", {0.5f, 0, -1.3f}, {1.2f, 2.6f, 0.2f});
    gw::GameObject& sand = mesh(e, "BucketSand", &probe, {}, false);
    auto& dig = probe.addComponent<ExcavatorDigging>();
    dig.particles = &pour;
    dig.toolColliders = &toolColliders;
    dig.sand = &sand;
    g.excavatorSand = &sand;

    auto& tools = root.addComponent<ExcavatorToolsWorking>();
    for (gw::GameObject* part : {&boomOutline, &stickOutline}) tools.armOutlines.emplace_back(part);
    for (std::size_t i = 0; i < toolColliders.childCount(); ++i)
        tools.armOutlines.emplace_back(toolColliders.child(i));
    tools.baseRotate = &swing;
    tools.bigArm = &bigArm;
    tools.smallArm = &smallArm;
    tools.scoopTool = &bucket;
    // After the arm has moved: a stone lying in the curled cup rides with it.
    auto& grip = root.addComponent<BucketGrip>();
    grip.cup = &toolColliders;
    grip.bucketJoint = &bucket;

    auto& drive = root.addComponent<ExcavatorScript>();
    auto& anim = root.addComponent<gw::Animator>();
    anim.addState(0, "Idle", 1);
    anim.addState(0, "BigOpen", 1);
    drive.anim = &anim;
    drive.TreadsL = &treadsL;
    drive.TreadsR = &treadsR;
    drive.leftTread = &leftPivot;
    drive.rightTread = &rightPivot;
    drive.WheelFrontLeft = &wfl;
    drive.WheelFrontRight = &wfr;
    drive.WheelBackLeft = &wbl;
    drive.WheelBackRight = &wbr;
    root.addComponent<ExcavatorTasks>();
    root.addComponent<ExcavatorChain>().chainMaterial = chain;
    g.excavator = &root;
    return root;
}

// An extra vehicle: drives on its own controls panel and ends its level through the parking
// collider under it (the body sits on the vehicle's root), or stands parked where its level
// places it.
gw::GameObject& buildExtraTruck(gw::Engine& e, const machines::Description& d, GameplayObjects& g) {
    gw::GameObject& root = object(e, d.name(), nullptr, false);
    if (d.onWheels()) {
        gw::WheeledVehicleController& car = truck(e, root, d);
        root.addComponent<GameController>().carControls = &car;
        gw::GameObject& parking =
            solid(e, "ParkingCollider", &root, {0, 1.2f, 0}, {2.2f, 1.2f, 5.6f}, true);
        parking.addComponent<Parking>();
    } else {
        auto& body = root.addComponent<gw::Rigidbody>();
        body.setMass(d.entry().mass);
        body.setIsKinematic(true);
        root.addComponent<gw::BoxCollider>(
            gw::BoxColliderDef{.center = {0, 1.2f, 0}, .size = {2.4f, 1.4f, 6.0f}});
        cab(e, root);
        viewPoints(e, root, 6);
    }
    g.extraVehicles.push_back(&root);
    return root;
}

// An extra vehicle with what its description puts on its frame.
void buildExtraVehicle(gw::Engine& e, const machines::Description& d, GameplayObjects& g) {
    gw::GameObject& root = buildExtraTruck(e, d, g);
    if (d.entry().body == machines::Body::Drum) {
        gw::GameObject& drum = mesh(e, "MixerDrum", &root, {0, 2.3f, -0.8f});
        drum.getComponent<gw::MeshRenderer>()->shape = gw::MeshShape::Cylinder;
        return;
    }
    if (d.entry().body != machines::Body::TippingBed) return;
    DumperBed b = bed(e, root);
    if (d.onWheels()) {
        // The stones of the level that hauls them in the extra dumper.
        if (!g.extraStones) g.extraStones = b.stones;
        addCargoWeight(root, b);
    } else if (gw::GameObject* floor = b.bed->findChild("BedFloorOutline")) {
        // A stone tipped into a parked dumper lands on its bed's floor (the walls stay
        // outlines: the bucket resting on them does not push the excavator).
        floor->getComponent<gw::BoxCollider>()->setEnabled(true);
    }
}

}  // namespace

void buildVehicles(gw::Engine& e, GameplayObjects& g) {
    gw::GameObject& vehicles = object(e, "Vehicles");
    buildDumper(e, vehicles, g);
    buildExcavator(e, vehicles, g);
    auto& manager = vehicles.addComponent<VehicleManager>();
    manager.Terain = g.terrainPatch;
    manager.Postion = g.terrainPatchPos;
    g.vehicles = &vehicles;
    if (auto* tasks = g.dumper->getComponent<DumperTruckTasks>())
        tasks->escavatorSand = g.excavatorSand;

    // The extra vehicles, in the order of their list on the level manager.
    for (const machines::Description& d : machines::all())
        if (d.entry().panel != machines::Panel::Vehicle) buildExtraVehicle(e, d, g);
    // The excavator's arm stops against the other machines.
    if (auto* tools = g.excavator->getComponent<ExcavatorToolsWorking>()) {
        tools->otherVehicles.emplace_back(g.dumper);
        for (gw::GameObject* other : g.extraVehicles) tools->otherVehicles.emplace_back(other);
    }

    // Engine sounds of the machines: hidden with the level's end and while paused.
    gw::GameObject& sounds = object(e, "All Audio Sources");
    auto& engine =
        scenekit::audioSource(object(e, "EngineSound", &sounds), gameSounds().engine, true, 0.5f);
    engine.playOnAwake = true;
    engine.gameObject().addComponent<EngineSoundPitch>();
    g.vehicleSounds = &sounds;
    // The machines' sounds follow the player's sound setting too.
    if (gw::GameObject* soundManager = e.find("SoundManager"))
        if (auto* prefs = soundManager->getComponent<AudioPreferences>())
            prefs->sounds.emplace_back(&engine);
}
