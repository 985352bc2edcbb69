#pragma once

#include <string>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/grab/GrabbableEvents.h"
#include "game/weapons/DrawHapticStep.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

namespace Tarn {

class Arrow;
class Grabbable;
class Grabber;
class InputBridge;

// A held bow. The other hand takes an arrow out of the nock with its trigger, or touches the nock with
// an arrow it holds; the nock then follows that hand up to MaxStringDistance, and when the hand's hold
// input falls to 0.2 or less the arrow is loosed with BowForce per metre of the hand's distance.
class Bow : public GrabbableEvents {
public:
    float BowForce = 50;
    bool AlignBowToArrow = true;
    engine::Ref<engine::Transform> BowModel;
    engine::Ref<engine::Transform> ArrowRest;
    bool CanGrabArrowFromKnock = true;
    std::string ArrowPrefabName = "Arrow2";
    // The rest used while the bow is in the right hand.
    engine::Ref<engine::Transform> ArrowRestLeftHanded;
    // Its local position is the draw.
    engine::Ref<engine::Transform> ArrowKnock;
    bool IgnoreXPosition = false;
    bool IgnoreYPosition = false;
    bool AllowNegativeZ = true;
    // Written by the nock's ArrowGrabArea.
    bool CanGrabArrow = false;
    engine::Ref<Grabber> ClosestGrabber;
    engine::Ref<Arrow> GrabbedArrow;
    engine::Ref<Grabber> arrowGrabber;
    float MaxStringDistance = 0.3f;
    // Metres from the bow's origin to the drawing hand, every frame while held.
    float StringDistance = 0;
    engine::Ref<engine::Text> PercentageUI;
    float AlignBowSpeed = 20;

    float DrawPercent() const { return drawPercent.value; }

    // Puts the arrow on the string and makes ClosestGrabber hold it. Refused without a ClosestGrabber
    // and while that hand holds anything but this arrow.
    void GrabArrow(Arrow* arrow);
    // Looses the arrow on the string.
    void ReleaseArrow();

    void OnRelease() override;
    virtual void AlignArrowToKnock();
    virtual void ResetBowAlignment();
    virtual void AlignBowModel();

    void Start() override;
    void Update() override;

private:
    void UpdateDrawPercent();
    void PlayDrawHaptics();
    bool ShouldTakeArrowFromKnock();
    void TakeArrowFromKnock();
    engine::Transform* GetArrowRest();
    engine::Transform* Knock();
    engine::Transform* Rest();
    void MoveKnockToHand();
    void PlayDrawSound();
    float GetArrowHoldValue();
    void ReturnKnockToRest();
    void PlaySoundSegment(float from, float to, float volume);
    Grabber* BowHand();
    InputBridge* Input();
    void WarnOnce(bool& warned, const std::string& message);

    engine::Fresh<engine::Ref<Grabbable>> arrowGrabbable;
    engine::Fresh<float> drawPercent;
    engine::Fresh<float> lastDrawPercent;
    engine::Fresh<long long> shownPercent;
    engine::Fresh<float> lastHapticPercent;
    engine::Fresh<float> lastHapticTime;
    engine::Fresh<bool> playedDrawSound;
    engine::Fresh<engine::Vector3> knockStartPosition;
    engine::Fresh<bool> holdingArrow;
    engine::Fresh<engine::Ref<Grabbable>> bowGrabbable;
    engine::Fresh<std::vector<DrawHapticStep>> drawHaptics;
    engine::Fresh<engine::Ref<engine::AudioSource>> audioSource;
    struct Warnings {
        bool noTemplate = false, noArrow = false, noKnock = false, noRest = false, noArrowBody = false;
    };
    engine::Fresh<Warnings> warned;
};

}  // namespace Tarn
