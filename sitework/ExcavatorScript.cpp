// The tracked drive works without wheel physics, so every move is a direct swing of the body.
#include "sitework/ExcavatorScript.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/input.h"

// Moves a tracked body by turning it about its track pivots. Buttons and keys only set flags;
// Update then applies them through DriveStep and Swing, and Textures copies the resulting offsets
// to the track materials. Straight travel has no code of its own: it comes from two equal and
// opposite swings in one frame.
void ExcavatorScript::DriveTogle() {
    InDriveMode = !InDriveMode;
}
void ExcavatorScript::DriveForward(bool pressed) {
    Drive = pressed;
}
void ExcavatorScript::DriveReverse(bool pressed) {
    Reverse = pressed;
}
// The flag names the side whose wheels and texture run, while the body pivots on the opposite
// track.
void ExcavatorScript::LeftTurn(bool pressed) {
    rightTurn = pressed;
}
void ExcavatorScript::RightTurn(bool pressed) {
    leftTurn = pressed;
}

// fmod keeps the sign, so 2.75 gives 0.75 and -2.75 gives -0.75. An infinite input would make it
// NaN, hence the early zero.
float ExcavatorScript::TrackOffset(float clockTimesSpeed) {
    if (!std::isfinite(clockTimesSpeed)) return 0.0f;
    return std::fmod(clockTimesSpeed, 1.0f);
}

void ExcavatorScript::Start() {
    // Each track gets its own copy so the two can scroll independently.
    if (auto* t = TreadsL.get())
        if (auto* r = t->getComponent<gw::MeshRenderer>()) {
            // Called for its effect, not its result: it gives the renderer its own copy, which the
            // next line picks up.
            r->material();
            matL = r->sharedMaterial;
        }
    if (auto* t = TreadsR.get())
        if (auto* r = t->getComponent<gw::MeshRenderer>()) {
            r->material();
            matR = r->sharedMaterial;
        }
    if (auto* a = anim.get()) {
        a->setFloat("BigArmSpeed", 10);
        a->play("BigOpen", 0);
    }
}

void ExcavatorScript::Update() {
    // Only driving depends on the mode. Keys runs regardless, or Tab could not switch the drive
    // back on.
    if (InDriveMode) DriveStep();
    Keys();
    Textures();
}

// Turns the body about the pivot and runs one side's texture and wheels. Without a pivot the body
// stays put, but the texture and wheels still move.
void ExcavatorScript::Swing(gw::GameObject* pivot, Turn turn, float& offset, float clockTerm,
                            gw::GameObject* wheelA, gw::GameObject* wheelB, float wheelFactor) {
    const float dt = engine().time().deltaTime;
    if (pivot) {
        // At 30 degrees per second and a 0.02 s frame the body turns 0.6 degrees and the wheels
        // 2.4.
        const float angle = dt * rotSpeed;
        const gw::Vec3 axis = turn == Turn::Clockwise ? gw::Vec3::up() : -gw::Vec3::up();
        const gw::Quat q = gw::Quat::angleAxis(angle, axis);
        const gw::Vec3 around = pivot->transform().position();
        gw::Transform& body = transform();
        // The position is carried round the pivot and the rotation turned by the same amount;
        // doing only one would make the body slide or spin in place.
        body.setPosition(around + q * (body.position() - around));
        body.setRotation(q * body.rotation());
    }
    offset = TrackOffset(clockTerm);
    const float spin = dt * rotSpeed * wheelFactor;
    if (wheelA) wheelA->transform().rotate({0, 0, spin});
    if (wheelB) wheelB->transform().rotate({0, 0, spin});
}

// Drive swings one way about the left pivot and the other way about the right, so the heading is
// kept and the body shifts. Drive with Reverse cancels out, and the reverse offset, written later,
// stays.
void ExcavatorScript::DriveStep() {
    const float clock = static_cast<float>(engine().time().time);
    const float ahead = clock * scrollSpeed;
    const float back = -clock * scrollSpeed;
    if (Drive)
        Swing(leftTread.get(), Turn::CounterClockwise, offsetR, ahead, WheelFrontRight.get(),
              WheelBackRight.get(), kWheelFactor);
    if (Reverse)
        Swing(leftTread.get(), Turn::Clockwise, offsetR, back, WheelFrontRight.get(),
              WheelBackRight.get(), -kWheelFactor);
    if (Drive)
        Swing(rightTread.get(), Turn::Clockwise, offsetL, ahead, WheelFrontLeft.get(),
              WheelBackLeft.get(), -kWheelFactor);
    if (Reverse)
        Swing(rightTread.get(), Turn::CounterClockwise, offsetL, back, WheelFrontLeft.get(),
              WheelBackLeft.get(), kWheelFactor);
    // Turn flags add to Drive: with both, the left pivot gets two swings of 0.6 degrees against
    // one opposite, a net turn of 0.6.
    if (rightTurn)
        Swing(leftTread.get(), Turn::CounterClockwise, offsetR, ahead, WheelFrontRight.get(),
              WheelBackRight.get(), kWheelFactor);
    if (leftTurn)
        Swing(rightTread.get(), Turn::Clockwise, offsetL, ahead, WheelFrontLeft.get(),
              WheelBackLeft.get(), -kWheelFactor);
}

void ExcavatorScript::Keys() {
    auto& input = engine().input();
    if (input.keyDown("F")) {
        opened = !opened;
        if (auto* a = anim.get()) a->setBool("DoorOpen", opened);
    }
    if (input.keyDown("Tab")) InDriveMode = !InDriveMode;
}

void ExcavatorScript::Textures() {
    // With neither axis chosen the materials keep the offset they had.
    if (!U && !V) return;
    const gw::Vec2 left = U && V ? gw::Vec2{offsetL, offsetL}
                          : U    ? gw::Vec2{offsetL, 0}
                                 : gw::Vec2{0, offsetL};
    const gw::Vec2 right = U && V ? gw::Vec2{offsetR, offsetR}
                           : U    ? gw::Vec2{offsetR, 0}
                                  : gw::Vec2{0, offsetR};
    if (matL) matL->mainTextureOffset = left;
    if (matR) matR->mainTextureOffset = right;
}

// matL and matR are not listed; Start fills them from the renderers.
void ExcavatorScript::Describe(gw::ClassBuilder<ExcavatorScript>& c) {
    c.op("DriveTogle", &ExcavatorScript::DriveTogle);
    c.op("DriveForward", &ExcavatorScript::DriveForward);
    c.op("DriveReverse", &ExcavatorScript::DriveReverse);
    c.op("LeftTurn", &ExcavatorScript::LeftTurn);
    c.op("RightTurn", &ExcavatorScript::RightTurn);
    GW_FIELD(c, anim);
    GW_FIELD(c, rotSpeed);
    GW_FIELD(c, opened);
    GW_FIELD(c, InDriveMode);
    GW_FIELD(c, scrollSpeed);
    GW_FIELD(c, offsetL);
    GW_FIELD(c, offsetR);
    GW_FIELD(c, U);
    GW_FIELD(c, V);
    GW_FIELD(c, TreadsL);
    GW_FIELD(c, TreadsR);
    GW_FIELD(c, leftTread);
    GW_FIELD(c, rightTread);
    GW_FIELD(c, WheelFrontLeft);
    GW_FIELD(c, WheelFrontRight);
    GW_FIELD(c, WheelBackLeft);
    GW_FIELD(c, WheelBackRight);
    GW_FIELD(c, Drive);
    GW_FIELD(c, Reverse);
    GW_FIELD(c, leftTurn);
    GW_FIELD(c, rightTurn);
}
