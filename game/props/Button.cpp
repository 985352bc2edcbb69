/*
 * Turns trigger overlaps into cap movement and a pair of click events. The trigger callbacks keep
 * lists of hands and fingertips with overlap counts. Each Update reads them through Pressed,
 * glides the cap or leaves it to the spring, clamps its height and only then tests for clicks. The
 * isDown flag makes down and up clicks alternate. Start fetches the spring, body and audio source,
 * and a missing one just skips its own step.
 */
#include "game/props/Button.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "game/grab/Grabber.h"
#include "game/props/WarnOnce.h"
#include "game/ui/UITrigger.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(Button);

Vector3 Button::GetButtonDownPosition() {
    const Vector3 p = transform().LocalPosition();
    return Vector3(p.x, MinLocalY, p.z);
}

Vector3 Button::GetButtonUpPosition() {
    const Vector3 p = transform().LocalPosition();
    return Vector3(p.x, MaxLocalY, p.z);
}

void Button::Click(const std::shared_ptr<AudioClip>& clip, EventList<>& event) {
    // A missing clip or audio source silences the click only; the event below fires regardless.
    if (AudioSource* source = run_->clickAudio.Get(); source && clip) {
        source->clip = clip;
        source->Play();
    }
    event.Invoke();
}

void Button::OnButtonDown() {
    Click(ButtonClick, onButtonDown);
}

void Button::OnButtonUp() {
    Click(ButtonClickUp, onButtonUp);
}

void Button::Start() {
    Run& r = run_.value;
    r.returnSpring = GetComponent<SpringJoint>();
    r.rigid = GetComponent<Rigidbody>();
    if (!AllowPhysicsForces) {
        if (Rigidbody* body = r.rigid.Get())
            body->isKinematic = true;
        else
            WarnOnce(warnedNoBody,
                     "The button moves its cap by itself but has no rigid body to make kinematic", this);
    }
    // Starting at the top agrees with isDown being false, so no click fires before the first
    // press.
    const Vector3 p = transform().LocalPosition();
    transform().SetLocalPosition(Vector3(p.x, MaxLocalY, p.z));
    r.clickAudio = GetComponent<AudioSource>();
}

namespace {
// Adds one overlap of the marker; a new marker joins the end of the list.
template <class T>
void Enter(std::vector<Ref<T>>& list, std::vector<int>& overlaps, T* marker) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Get() == marker) {
            ++overlaps[i];
            return;
        }
    // The two lists run in parallel: index i in one belongs to index i in the other, so additions
    // and removals must always touch both.
    list.emplace_back(marker);
    overlaps.push_back(1);
}
// Ends one overlap of the marker; it leaves the list with its last one.
template <class T>
void Exit(std::vector<Ref<T>>& list, std::vector<int>& overlaps, T* marker) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Get() == marker) {
            // A hand touching two of the colliders has a count of 2; the first exit leaves 1 and
            // the hand stays listed.
            if (--overlaps[i] > 0) return;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            overlaps.erase(overlaps.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}
}  // namespace

// Each of the cap's colliders reports its own overlaps: a hand counts as inside until its last one ends.
void Button::OnTriggerEnter(Collider& other) {
    Run& r = run_.value;
    if (auto* grabber = other.gameObject().GetComponent<Grabber>())
        Enter(r.pressingGrabbers, r.grabberOverlaps, grabber);
    if (auto* finger = other.gameObject().GetComponent<UITrigger>())
        Enter(r.pressingFingers, r.fingerOverlaps, finger);
}

void Button::OnTriggerExit(Collider& other) {
    Run& r = run_.value;
    if (auto* grabber = other.gameObject().GetComponent<Grabber>())
        Exit(r.pressingGrabbers, r.grabberOverlaps, grabber);
    if (auto* finger = other.gameObject().GetComponent<UITrigger>())
        Exit(r.pressingFingers, r.fingerOverlaps, finger);
}

bool Button::Pressed() const {
    const Run& r = run_.value;
    // A destroyed hand or finger never leaves the trigger; it no longer presses either.
    if (std::any_of(r.pressingFingers.begin(), r.pressingFingers.end(),
                    [](const Ref<UITrigger>& f) { return static_cast<bool>(f); }))
        return true;
    // A hand holding an item stays listed but does not press, so it starts pressing as soon as it
    // lets go, without entering again.
    return std::any_of(r.pressingGrabbers.begin(), r.pressingGrabbers.end(),
                       [](const Ref<Grabber>& g) { return g && !g->HoldingItem(); });
}

void Button::Glide(const Vector3& target) {
    // Covers a share of the remaining distance each frame: at 60 frames a second the share is
    // 0.25, so a cap going from 0.55 to 0.25 first moves to 0.475. It nears the target without
    // quite landing on it, which is why the clicks need a tolerance. The clamp stops a long frame
    // from overshooting.
    const float f = Mathf::Clamp01(pressSpeed * Time::DeltaTime());
    const Vector3 p = transform().LocalPosition();
    transform().SetLocalPosition(p + (target - p) * f);
}

void Button::SetSpring(float strength) {
    if (SpringJoint* spring = run_->returnSpring.Get()) spring->spring = strength;
}

void Button::Update() {
    Run& r = run_.value;
    r.downPosition = GetButtonDownPosition();
    r.upPosition = GetButtonUpPosition();

    if (Pressed()) {
        Glide(r.downPosition);
        // The spring is slackened while the cap glides, otherwise it would pull against the
        // movement. It gets its strength back only when nothing presses and physics forces are
        // allowed.
        SetSpring(0.0f);
    } else if (!AllowPhysicsForces) {
        Glide(r.upPosition);
        SetSpring(0.0f);
    } else {
        SetSpring(springStrength);
    }

    // The spring or another body can push the cap past its limits, so the height is clamped before
    // the clicks are tested.
    const float y = transform().LocalPosition().y;
    if (y < MinLocalY)
        transform().SetLocalPosition(r.downPosition);
    else if (y > MaxLocalY)
        transform().SetLocalPosition(r.upPosition);

    const float now = transform().LocalPosition().y;
    // With the default heights and tolerance, down fires at 0.26 or lower and up at 0.54 or
    // higher. Nothing fires in between, so a cap trembling halfway stays quiet. The travel has to
    // exceed twice the tolerance to keep the two zones apart.
    if (now - r.downPosition.y <= ClickTolerance && !r.isDown) {
        r.isDown = true;
        OnButtonDown();
    }
    if (r.upPosition.y - now <= ClickTolerance && r.isDown) {
        r.isDown = false;
        OnButtonUp();
    }
}

}  // namespace Tarn
