/*
 * Simulates a wheel as a downward ray from its centre instead of a collision shape. Each PreStep
 * finds the carrying body, casts the ray, turns the compression into a suspension force and then
 * adds tyre forces limited by that load. The travel, speed and spin it stores feed the next step's
 * damping and the pose query. GetWorldPose and GetGroundHit report what the latest step left
 * behind.
 */
#include "engine/physics/WheelCollider.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

TARN_REGISTER_COMPONENT(WheelCollider);

ShapeParams WheelCollider::Params() const {
    ShapeParams p;
    p.kind = 5;
    p.center = center;
    p.dims = Vector3(radius, suspensionDistance, 0.0f);
    return p;
}

// The wheel is a ray, not a shape in the world.
std::unique_ptr<btCollisionShape> WheelCollider::MakeShape(const ShapeParams&, const Vector3&) const {
    return nullptr;
}

void WheelCollider::OnEnable() {
    // The world pointer is read after the base has run; OnDisable mirrors this and removes the
    // wheel before the base lets go.
    Collider::OnEnable();
    if (PhysicsWorld* w = Runtime().world) w->AddWheel(*this);
}

void WheelCollider::OnDisable() {
    if (PhysicsWorld* w = Runtime().world) w->RemoveWheel(*this);
    Collider::OnDisable();
    grounded_ = false;
}

void WheelCollider::BodyRemoved(Rigidbody&) {
    grounded_ = false;
}

// Each input owns one bit, so warned_ = 5 means steering and brake have been reported but the
// motor has not. It is const because the pose query uses it too, hence the mutable flags.
float WheelCollider::Checked(float value, Input input) const {
    if (std::isfinite(value)) return value;
    if (!(warned_.value & input)) {
        warned_.value |= input;
        const char* name = input == Steer ? "steerAngle" : input == Motor ? "motorTorque" : "brakeTorque";
        Debug::LogWarning(
            Format("Wheel collider on '{0}': {1} is {2}; taken as 0.", gameObject().name, name, value), this);
    }
    return 0.0f;
}

Rigidbody* WheelCollider::FindBody(const PhysicsWorld& world) const {
    Rigidbody* body = GetComponentInParent<Rigidbody>();
    // A kinematic body, or one simulated by another world, counts as no body, so the wheel applies
    // no force.
    return body && body->Runtime().world == &world && !body->isKinematic ? body : nullptr;
}

// Both dt and radius are divisors here and must be non-zero. Grounded state is reset before the
// early returns, so a wheel without a body or a hit never reports old ground.
void WheelCollider::PreStep(PhysicsWorld& world, float dt) {
    Rigidbody* body = FindBody(world);
    grounded_ = false;
    ground_ = nullptr;
    if (!body) return;
    const Vector3 up = body->transform().Up();
    const Vector3 origin = transform().TransformPoint(center);
    const float reach = std::max(0.0f, suspensionDistance) + radius;
    QueryFilter filter;
    filter.hitTriggers = false;
    const RaycastHit* hit = nullptr;
    std::vector<RaycastHit>& hits = hits_.value;
    world.RayAll(origin, -up, reach, filter, hits);
    // The ray starts within the vehicle, so hits on its own body are skipped and the first other
    // one is taken as the ground.
    for (const RaycastHit& h : hits)
        if (h.collider->attachedRigidbody() != body) {
            hit = &h;
            break;
        }
    if (!hit) {
        // In the air the wheel keeps its last rpm and goes on turning; one rpm is 6 degrees per
        // second. Travel goes to zero so that landing is measured from full extension.
        travel_ = 0.0f;
        spin_ += rpm_ * 6.0f * dt;
        return;
    }
    grounded_ = true;
    ground_ = hit->collider;
    hitDistance_ = hit->distance;
    // With a radius of 0.5 and suspension of 0.3 the reach is 0.8, so a hit at 0.6 is a travel of
    // 0.2.
    const float travel = reach - hit->distance;
    const float speed = (travel - travel_) / dt;
    travel_ = travel;
    // With the default target of 0.5 and distance of 0.3, rest is 0.15; a steady travel of 0.2
    // then gives 35000 * 0.05 = 1750 of load. The floor at zero keeps the spring from pulling the
    // body down to the ground.
    const float rest = Mathf::Clamp01(suspensionSpring.targetPosition) * suspensionDistance;
    const float load =
        std::max(0.0f, suspensionSpring.spring * (travel - rest) + suspensionSpring.damper * speed);
    body->AddForceAtPosition(up * load, origin);

    // Tyre: lateral grip cancels sideways sliding, the motor pushes, the brake holds.
    const Vector3 steered = Quat::AngleAxis(Checked(steerAngle, Steer), up) * transform().Forward();
    const Vector3 forward = Vec3::Normalized(Vec3::ProjectOnPlane(steered, hit->normal));
    const Vector3 side = Vec3::Normalized(Vec3::Cross(hit->normal, forward));
    const Vector3 v = body->GetPointVelocity(hit->point);
    const float along = Vec3::Dot(v, forward), across = Vec3::Dot(v, side);
    int wheels = 0;
    for (const WheelCollider* w : body->GetComponentsInChildren<WheelCollider>())
        wheels += w->enabled() ? 1 : 0;
    // Enabled wheels split the body's mass evenly: 1200 on four wheels is 300 each. The slip and
    // stopping forces are sized from this share.
    const float share = body->mass / static_cast<float>(std::max(1, wheels));
    const float sideGrip = sidewaysFriction.extremumValue * sidewaysFriction.stiffness * load;
    // Half the sideways slip is taken out per step: a full correction feeds back through the roll.
    const float lateral =
        std::clamp(-0.5f * across * share / dt * sidewaysFriction.stiffness, -sideGrip, sideGrip);
    float drive = Checked(motorTorque, Motor) / radius;
    const float brake = std::max(0.0f, Checked(brakeTorque, Brake)) / radius;
    if (brake > 0.0f) {
        // The force that would bring this share to rest within one step. Capping the brake at it
        // keeps braking from reversing the motion; near standstill the brake cancels the drive
        // instead, up to its own strength.
        const float stop = share * std::abs(along) / dt;
        if (std::abs(along) > 1e-3f)
            drive -= Mathf::Sign(along) * std::min(brake, stop);
        else
            drive -= std::clamp(drive, -brake, brake);
    }
    const float forwardGrip = forwardFriction.extremumValue * forwardFriction.stiffness * load;
    // Clamped after the brake is included, so motor and brake together can't exceed the grip the
    // load allows.
    drive = std::clamp(drive, -forwardGrip, forwardGrip);
    // Tyre forces act at the height of the centre of mass, so they don't roll the body over.
    const Vector3 com = body->worldCenterOfMass();
    const Vector3 at = hit->point + up * Vec3::Dot(com - hit->point, up);
    body->AddForceAtPosition(forward * drive + side * lateral, at);
    rpm_ = along / (2.0f * Mathf::PI * radius) * 60.0f;
    spin_ += rpm_ * 6.0f * dt;
    hit_.point = hit->point;
    hit_.normal = hit->normal;
    hit_.forwardDir = forward;
    hit_.sidewaysDir = side;
    hit_.force = load;
    hit_.forwardSlip = 0.0f;
    hit_.sidewaysSlip = share > 0 ? -across : 0.0f;
    hit_.collider = hit->collider;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Vector3 up = transform().Up();
    const Vector3 origin = transform().TransformPoint(center);
    // On the ground the wheel centre sits one radius above the hit: a distance of 0.6 and radius
    // of 0.5 put it 0.1 below the origin. In the air it hangs at full suspension length.
    position = origin - up * (grounded_ ? hitDistance_ - radius : suspensionDistance);
    // The rightmost rotation acts first: spin about the axle, then steering, then the transform's
    // own rotation.
    rotation = transform().Rotation() * Quat::AngleAxis(Checked(steerAngle, Steer), Vector3(0, 1, 0)) *
               Quat::AngleAxis(std::fmod(spin_, 360.0f), Vector3(1, 0, 0));
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_ || !ground_) return false;
    hit = hit_;
    // The collider is taken from ground_, the reference just tested, rather than from the pointer
    // saved in hit_.
    hit.collider = ground_.Get();
    return true;
}

}  // namespace engine
