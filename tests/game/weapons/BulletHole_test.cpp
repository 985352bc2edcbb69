/*
 * Lays copies of a hit effect on boxes and checks whether the decal sticks, how long it lives and
 * what start-up does to the effect. HitOn attaches the copy by hand before any frame has run, so
 * attachment can be checked first and the start-up values only after a Step. The table test then
 * steps past the end of the decal and of the copy itself.
 */
#include "game/weapons/BulletHole.h"
#include "engine/audio/AudioSource.h"
#include "scenes/weapons/WeaponTemplates.h"
#include "tests/game/weapons/WeaponTest.h"

namespace tarn::test {
namespace {

class BulletHoleTest : public WeaponTest {
protected:
    // A copy of the "HitFX" template laid on the collider, as a shooter makes it.
    Tarn::BulletHole* HitOn(GameObject& struck) {
        GameObject* fx = Instantiate(*hitFX, struck.transform().Position(), Quat::Identity());
        auto* hole = fx->GetComponent<Tarn::BulletHole>();
        hole->TryAttachTo(struck.GetComponent<Collider>());
        return hole;
    }

    GameObject* hitFX = weapons::MakeHitFXTemplate(/*destroyTime=*/2.0f);
};

TEST_F(BulletHoleTest, TheDecalSticksOnlyToUniformlyScaledColliders) {
    const struct {
        const char* name;
        Vector3 scale, parentScale;
        bool isStatic;
        bool attached;
        float decalLife;  // seconds until the decal is gone
    } cases[] = {
        {"scale 2 takes the decal", Vector3(2.0f), Vector3(1.0f), false, true, 2.0f},
        {"a stretched moving object drops it soon", {1, 1, 1.0001f}, Vector3(1.0f), false, false, 0.1f},
        {"a stretched static object keeps it", {1, 1, 1.0001f}, Vector3(1.0f), true, false, 2.0f},
        {"the parent's scale is not looked at", Vector3(1.0f), {1, 3, 1}, false, true, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = Make("Parent");
        parent->transform().SetLocalScale(c.parentScale);
        GameObject* struck = Box("Struck", {0, 0, 5}, c.scale, false, c.isStatic);
        // Keeping the local values leaves the struck box's own scale at 1, 1, 1 in the last case,
        // while the parent stretches it in the world.
        struck->transform().SetParent(&parent->transform(), /*worldPositionStays=*/false);
        Tarn::BulletHole* hole = HitOn(*struck);
        // Held by Ref because it is tested again after the object may be gone.
        Ref<GameObject> decal = &hole->BulletHoleDecal->gameObject();
        // Attached before the copy's first frame.
        EXPECT_EQ(decal->transform().Parent() == &struck->transform(), c.attached);
        EXPECT_FALSE(hole->HasStarted());
        const Vector3 decalAt = decal->transform().Position();
        EXPECT_NEAR(glm::length(decalAt - struck->transform().Position()), 0.0f, 1e-4f);
        // The two steps bracket the end: a life of 0.1 s is checked at 0.05 s and 0.15 s, one of 2
        // s at 1.95 s and 2.05 s.
        StepSeconds(c.decalLife - 0.05f);
        EXPECT_TRUE(decal);
        StepSeconds(0.1f);
        EXPECT_FALSE(decal);
        StepSeconds(2.0f);
        EXPECT_EQ(CountNamed("HitFX (Clone)"), 0);
        DestroyImmediate(parent);
    }
}

TEST_F(BulletHoleTest, StartUpSizesSpinsAndPitchesTheEffect) {
    // Must be set before the Step that runs start-up, which is where the pitch of 0.5 comes from.
    Time::SetTimeScale(0.5f);
    GameObject* wall = Box("Wall", {0, 0, 5}, Vector3(2.0f));
    Tarn::BulletHole* hole = HitOn(*wall);
    Step();
    const Vector3 s = hole->transform().LocalScale();
    EXPECT_GE(s.x, 0.75f);
    EXPECT_LE(s.x, 1.0f);
    EXPECT_EQ(s.x, s.y);
    EXPECT_EQ(s.x, s.z);
    const Vector3 angles = hole->BulletHoleDecal->LocalEulerAngles();
    EXPECT_LE(angles.z, 90.0f + 1e-3f);
    EXPECT_FLOAT_EQ(hole->GetComponent<AudioSource>()->pitch, 0.5f);
    Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace tarn::test
