/*
 * Assembles two world-space displays, the target panel and the combo count. Both builders run
 * their work through Built, which opens a build only when none is in progress, so the same code
 * serves a scene build and a call during play.
 */
#include "scenes/combat/CombatHud.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/VRTargetHUD.h"

using namespace engine;

namespace Tarn {

namespace {

// Builds inside the scene under construction, or as a build of its own at run time.
template <class F>
auto Built(F&& build) {
    World& world = World::Current();
    // Inside a scene's build the outer caller must end it; ending it here would close that build
    // before the rest of its objects exist.
    const bool ownBuild = !world.IsBuilding();
    if (ownBuild) world.BeginBuild(world.ActiveScene());
    auto result = build();
    if (ownBuild) world.EndBuild();
    return result;
}

GameObject* WorldCanvas(const char* name, Transform* parent) {
    GameObject* canvas = GameObject::Create(name, parent);
    canvas->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    // One canvas unit becomes a millimetre under an unscaled parent, so a font size of 36 is about
    // 3.6 cm.
    canvas->transform().SetLocalScale(Vector3(0.001f));
    return canvas;
}

}  // namespace

TargetPanel BuildTargetHUD(Transform* head) {
    return Built([head] {
        TargetPanel made;
        GameObject* root = GameObject::Create("TargetHUD");
        made.panel = WorldCanvas("TargetPanel", &root->transform());
        made.name = GameObject::Create("EnemyName", &made.panel->transform())->AddComponent<Text>();
        made.name->fontSize = 36;
        made.name->alignment = TextAnchor::MiddleCenter;
        made.bar = GameObject::Create("HealthBar", &made.panel->transform())->AddComponent<Image>();
        made.bar->type = ImageType::Filled;
        made.bar->fillMethod = FillMethod::Horizontal;
        made.bar->color = Color(0.8f, 0.1f, 0.1f, 1.0f);

        // Sits on the root, not on the panel it shows and hides, so that hiding the panel does not
        // deactivate the component itself.
        made.hud = root->AddComponent<VRTargetHUD>();
        made.hud->uiContainer = made.panel;
        made.hud->enemyNameText = made.name;
        made.hud->healthBarFill = made.bar;
        made.hud->headsetCamera = head;
        return made;
    });
}

Text* BuildComboText(Transform* parent, const Vector3& localPosition) {
    return Built([&] {
        GameObject* canvas = WorldCanvas("ComboCanvas", parent);
        // Measured in the parent's space, so the canvas's own 0.001 scale does not shrink this
        // offset.
        canvas->transform().SetLocalPosition(localPosition);
        Text* text = GameObject::Create("ComboText", &canvas->transform())->AddComponent<Text>();
        text->fontSize = 48;
        text->alignment = TextAnchor::MiddleCenter;
        return text;
    });
}

}  // namespace Tarn
