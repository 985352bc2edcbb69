/*
 * Checks that colliders can take pointer events through a raycaster on a camera. Boxes are placed
 * along the view axis, a ray is cast through the middle of the screen or given directly, and the
 * names of the objects hit are compared in order. Layer masks, the hit limit and the far plane are
 * varied to see which boxes drop out. The last test adds a canvas and an event system, to check
 * that UI and colliders are ordered together by distance and that only the front one is entered.
 */
#include <limits>

#include "engine/physics/BoxCollider.h"
#include "engine/ui/PhysicsRaycaster.h"
#include "tests/engine/ui/UiFixture.h"

namespace tarn::test {
namespace {

class PhysicsRaycastTest : public UiTest {
protected:
    // The cube is centred on its position, so its front face lies half a metre nearer: a box at z
    // = 3 is hit at 2.5.
    GameObject* Box(const std::string& name, const Vector3& at, int layer = 0) {
        GameObject* g = Make(name);
        g->transform().SetPosition(at);
        g->layer = layer;
        g->AddComponent<BoxCollider>();  // a 1 m cube
        return g;
    }
    // The caster's view through the middle of its screen.
    static std::vector<RaycastResult> Centre(PhysicsRaycaster& raycaster) {
        PointerEventData data;
        const Camera& cam = *raycaster.eventCamera();
        data.position = Vector2(cam.PixelWidth() / 2, cam.PixelHeight() / 2);
        std::vector<RaycastResult> results;
        raycaster.Raycast(data, results);
        return results;
    }
    static std::vector<std::string> Names(const std::vector<RaycastResult>& results) {
        std::vector<std::string> out;
        // A hit without an object is listed as "?", so it shows up as a mismatch in the comparison
        // instead of a null access.
        for (const auto& r : results) out.push_back(r.gameObject ? r.gameObject->name : "?");
        return out;
    }
};

TEST_F(PhysicsRaycastTest, PointerRayHitsColliderObjectsNearestFirst) {
    Camera* caster = MakeCaster();
    auto* raycaster = caster->gameObject().AddComponent<PhysicsRaycaster>();
    Box("Far", {0, 0, 6});
    Box("Near", {0, 0, 3});
    // Covers x from 2.5 to 3.5 and so stays clear of the central ray, which runs along x = 0.
    Box("Aside", {3, 0, 3});

    const std::vector<RaycastResult> results = Centre(*raycaster);
    ASSERT_EQ(Names(results), (std::vector<std::string>{"Near", "Far"}));
    const RaycastResult& hit = results[0];
    // The hit is on the front face, 3 - 0.5 = 2.5 from the camera, and the normal points back
    // towards it along -z.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.worldPosition.z, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.worldNormal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.module.Get(), raycaster);
    EXPECT_EQ(hit.sortingOrder, 0);
    EXPECT_EQ(hit.depth, 0);
    EXPECT_EQ(hit.screenPosition, Vector2(caster->PixelWidth() / 2, caster->PixelHeight() / 2));

    // The limit has to keep the nearest hit, not just any one of the two.
    raycaster->maxRayIntersections = 1;
    EXPECT_EQ(Names(Centre(*raycaster)), (std::vector<std::string>{"Near"}));

    // A world ray, as a controller's pointer gives; a broken ray hits nothing.
    std::vector<RaycastResult> aside;
    raycaster->Raycast(Ray({3, 0, 0}, {0, 0, 1}), aside);
    EXPECT_EQ(Names(aside), (std::vector<std::string>{"Aside"}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Ray& broken : {Ray({nan, 0, 0}, {0, 0, 1}), Ray({0, 0, 0}, {0, nan, 1})}) {
        std::vector<RaycastResult> none;
        raycaster->Raycast(broken, none);
        EXPECT_TRUE(none.empty());
    }

    // Beyond the camera's far plane nothing takes events.
    caster->farClipPlane = 2.0f;
    EXPECT_TRUE(Centre(*raycaster).empty());
}

TEST_F(PhysicsRaycastTest, EventMaskAndCullingMaskLimitTheLayers) {
    const struct {
        const char* what;
        // One bit per layer, and an object must pass both masks. ~(1 << 8) clears only layer 8,
        // which removes Near from either side, while Far on layer 0 stays.
        int eventMask, cullingMask;
        std::vector<std::string> expected;
    } cases[] = {
        {"everything", ~0, ~0, {"Near", "Far"}},
        {"event mask leaves out layer 8", ~(1 << 8), ~0, {"Far"}},
        {"camera does not see layer 8", ~0, ~(1 << 8), {"Far"}},
        {"only layer 8", 1 << 8, ~0, {"Near"}},
        {"nothing", 0, ~0, {}},
    };
    Camera* caster = MakeCaster();
    auto* raycaster = caster->gameObject().AddComponent<PhysicsRaycaster>();
    Box("Near", {0, 0, 3}, 8);
    Box("Far", {0, 0, 6});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both masks change between casts on the same scene, so the raycaster must use their
        // current values every time.
        raycaster->eventMask = c.eventMask;
        caster->cullingMask = c.cullingMask;
        EXPECT_EQ(Names(Centre(*raycaster)), c.expected);
    }
}

TEST_F(PhysicsRaycastTest, EventSystemOrdersCanvasAndCollidersByDistance) {
    const struct {
        // The box counts from its front face: at 5 it is hit at 4.5, behind the canvas at 2; at
        // 1.5 it is hit at 1.0, ahead of the canvas at 4.
        float canvasZ, boxZ;
        const char* first;
    } cases[] = {{2.0f, 5.0f, "Button"}, {4.0f, 1.5f, "Crate"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // Each round builds its own camera, event system and canvas and destroys them at the end.
        // Anything left over could add hits to the next round, where exactly two are expected.
        Camera* caster = MakeCaster();
        caster->gameObject().AddComponent<PhysicsRaycaster>();
        RayPointerModule* module = MakeEventSystem(caster);
        Canvas* canvas = MakeCanvas("Canvas", {0, 0, c.canvasZ});
        canvas->worldCamera = caster;
        Image* button = MakeElement<Image>("Button", canvas->transform(), {0, 0}, {50, 50});
        button->gameObject().AddComponent<Button>();
        GameObject* crate = Box("Crate", {0, 0, c.boxZ});
        auto* crateEvents = crate->AddComponent<EventRecorder>();
        auto* buttonEvents = button->gameObject().AddComponent<EventRecorder>();

        PointerEventData data(module->eventSystem());
        data.position = Vector2(caster->PixelWidth() / 2, caster->PixelHeight() / 2);
        std::vector<RaycastResult> results;
        module->eventSystem()->RaycastAll(data, results);
        // One hit comes from the canvas and one from the collider. Both must be present, as the
        // order means little if one is missing.
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0].gameObject->name, c.first);

        // The pointer enters whichever is in front, and only that.
        Step(2);
        const bool crateFirst = std::string(c.first) == "Crate";
        EXPECT_EQ(crateEvents->Count("enter"), crateFirst ? 1 : 0);
        EXPECT_EQ(buttonEvents->Count("enter"), crateFirst ? 0 : 1);
        // The button is not listed because it is a child of the canvas and goes with it.
        for (GameObject* g : {&caster->gameObject(), &module->gameObject(), &canvas->gameObject(), crate})
            DestroyImmediate(g);
    }
}

}  // namespace
}  // namespace tarn::test
