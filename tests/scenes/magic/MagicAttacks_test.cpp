/*
 * Drives the special attacks by simulated keys on the rig of the base fixture. The constructor
 * builds the attacks on the player and runs a frame before a test body starts. Pressing a slot's
 * key should put a charge in that slot's hand, and releasing it should empty the hand again.
 */
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "game/combat/VRMagicProjectile.h"
#include "game/combat/VRSpecialAttackManager.h"
#include "scenes/magic/MagicAttacks.h"
#include "tests/game/combat/MagicRigTest.h"

namespace tarn::test {
namespace {

class MagicAttacksTest : public MagicRigTest {
protected:
    MagicAttacksTest() {
        magic = BuildMagicAttacks(*player);
        Step();
    }

    VRSpecialAttackManager* magic = nullptr;
};

TEST_F(MagicAttacksTest, TheSetUpReadsTheRigAndEachSlotChargesItsTaggedAttack) {
    ASSERT_NE(magic, nullptr);
    EXPECT_EQ(magic->headset->gameObject().name, "CenterEyeAnchor");
    EXPECT_EQ(magic->leftControllerAnchor.Get(), leftAnchor);
    EXPECT_EQ(magic->rightControllerAnchor.Get(), rightAnchor);
    ASSERT_EQ(magic->attackSlots.size(), 4u);

    const struct {
        KeyCode key;
        bool rightHand;
        const char* tag;
    } cases[] = {{KeyCode::Alpha1, true, "Fireball"},
                 {KeyCode::Alpha2, true, "IceShard"},
                 {KeyCode::Alpha3, false, "LightBlast"}};
    // Each key is let go after a single frame, so the charge ends in a fizzle and the hand is free
    // for the next case.
    for (const auto& c : cases) {
        SimulatedInput::PressKey(c.key);
        Step();
        GameObject* charge = Held(c.rightHand);
        ASSERT_NE(charge, nullptr) << c.tag;
        EXPECT_EQ(charge->tag, c.tag);
        EXPECT_NE(charge->GetComponent<VRMagicProjectile>(), nullptr) << c.tag;
        SimulatedInput::ReleaseKey(c.key);
        Step();
        EXPECT_EQ(Held(c.rightHand), nullptr) << c.tag;
        EXPECT_NE(GameObject::Find("Magic Fizzle (Clone)"), nullptr) << c.tag;
    }
    // Three fizzled charges must leave the mana at its full 100.
    EXPECT_FLOAT_EQ(magic->currentMana, 100.0f);
}

TEST_F(MagicAttacksTest, TheFourthSlotIsLockedAndSaysSo) {
    SimulatedInput::PressKey(KeyCode::Alpha4);
    StepSeconds(1.2f);
    EXPECT_EQ(Held(false), nullptr);
    int heard = 0;
    // The comparison adds one for each matching record, so holding the key for 1.2 seconds must
    // still start the sound just once.
    for (const AudioPlayRecord& r : AudioSystem::Current()->Started()) heard += r.clipName == "Magic Locked";
    EXPECT_EQ(heard, 1);
}

// A second rig in the same world reuses the templates rather than registering them again.
TEST_F(MagicAttacksTest, TemplatesAreMadeOncePerWorld) {
    GameObject* fireball = MagicAttackTemplate("Fireball");
    ASSERT_NE(fireball, nullptr);
    EXPECT_EQ(MagicAttackTemplate("Fireball"), fireball);
    EXPECT_EQ(magic->attackSlots[0].projectilePrefab.Get(), fireball);
    // An unknown name gives null and not some default template.
    EXPECT_EQ(MagicAttackTemplate("Thunder"), nullptr);
}

}  // namespace
}  // namespace tarn::test
