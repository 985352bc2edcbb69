/*
 * Checks UI raycasting without stepping frames: which graphics a canvas reports, what a result
 * carries, how results are ordered and how depth follows from the hierarchy. The tests call the
 * raycasters, the sort and RaycastAll directly, so changes to flags, transforms and sibling order
 * must take effect at once. Ordering is compared through object names, which lets one assertion
 * cover a whole list.
 */
#include "tests/engine/ui/UiFixture.h"

#include <functional>

#include "engine/math/Math.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace tarn::test {
namespace {

class RaycastTest : public UiTest {};

// A result whose object is gone gives "?" and still takes its place, so the list keeps its length.
std::vector<std::string> Names(const std::vector<RaycastResult>& results) {
    std::vector<std::string> out;
    for (const auto& r : results) out.push_back(r.gameObject ? r.gameObject->name : "?");
    return out;
}

TEST_F(RaycastTest, WorldRayHitsRaycastTargetsOfTheCanvasOnly) {
    // Each change is applied to a fresh 40 by 40 image at the canvas centre, which the ray would
    // otherwise meet in its middle.
    struct Case {
        const char* what;
        std::function<void(Image&)> change;
        bool hit;
    };
    // The image reaches 20 units to each side of its position. Moved to x = 70 it spans 50 to 90
    // and the ray at x = 0 misses; moved to x = 20 it spans 0 to 40, so the ray runs exactly along
    // its left edge, which counts as a hit.
    const Case cases[] = {
        {"plain", [](Image&) {}, true},
        {"not a raycast target", [](Image& i) { i.raycastTarget = false; }, false},
        {"disabled", [](Image& i) { i.SetEnabled(false); }, false},
        {"inactive", [](Image& i) { i.gameObject().SetActive(false); }, false},
        {"group blocks no rays",
         [](Image& i) { i.gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; }, false},
        {"seen from behind", [](Image& i) { i.transform().SetLocalRotation(Quat::Euler(0, 180, 0)); }, false},
        {"moved off the ray",
         [](Image& i) {
             i.transform().SetLocalPosition({70, 0, 0});
         },
         false},
        {"on its border",
         [](Image& i) {
             i.transform().SetLocalPosition({20, 0, 0});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas* canvas = MakeCanvas("Canvas", {0, 0, 3});
        Image* image = MakeElement<Image>("Target", canvas->transform(), {0, 0}, {40, 40});
        c.change(*image);
        std::vector<RaycastResult> results;
        canvas->GetComponent<GraphicRaycaster>()->Raycast(Ray({0, 0, 0}, {0, 0, 1}), results);
        ASSERT_EQ(results.size(), c.hit ? 1u : 0u);
        if (c.hit) {
            // The ray starts at the origin and runs straight along z, so the distance equals the
            // canvas's z of 3.
            EXPECT_NEAR(results[0].distance, 3.0f, 1e-4f);
            EXPECT_EQ(results[0].module.Get(), canvas->GetComponent<GraphicRaycaster>());
        }
        // Each case removes its own canvas before the next one builds another under the same name.
        DestroyImmediate(&canvas->gameObject());
    }
}

TEST_F(RaycastTest, TiltedRayReportsDistanceAlongTheRayAndTheHitPoint) {
    Canvas* canvas = MakeCanvas("Canvas", {0, 0, 2});
    MakeElement<Image>("Target", canvas->transform(), {0, 0}, {200, 100});
    // The direction is not of unit length. The hit at (0.5, 0, 2) must be reported at sqrt(4.25),
    // about 2.06: neither the depth of 2 nor the factor of 1 by which the direction reaches the
    // plane.
    const Ray ray({0, 0, 0}, {0.5f, 0, 2});
    std::vector<RaycastResult> results;
    canvas->GetComponent<GraphicRaycaster>()->Raycast(ray, results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NEAR(results[0].distance, std::sqrt(0.25f + 4.0f), 1e-4f);
    EXPECT_NEAR(results[0].worldPosition.x, 0.5f, 1e-4f);
    EXPECT_NEAR(results[0].worldPosition.z, 2.0f, 1e-4f);
}

TEST_F(RaycastTest, ResultsSortBySortingOrderThenCanvasByNearestHitThenDepthThenDistance) {
    // The canvases only lend their raycasters as identities. Their equal positions do not matter,
    // because every distance and depth is filled in by hand below.
    Canvas* a = MakeCanvas("A", {0, 0, 1});
    Canvas* b = MakeCanvas("B", {0, 0, 1});
    BaseRaycaster* ra = a->GetComponent<GraphicRaycaster>();
    BaseRaycaster* rb = b->GetComponent<GraphicRaycaster>();
    struct Hit {
        const char* name;
        BaseRaycaster* module;
        int sortingOrder, depth;
        float distance;
    };
    struct Case {
        const char* what;
        std::vector<Hit> hits;  // in the order found
        std::vector<std::string> expected;
    };
    // In the case that keeps a canvas together, A's nearest hit at 1.0 beats B's at 2.0, so both A
    // hits come first, even the one at 3.0. Within A, depth 5 then goes before depth 1, although
    // it is farther away.
    const std::vector<Case> cases = {
        {"higher sorting order wins over depth and distance",
         {{"b", rb, 0, 9, 1.0f}, {"a", ra, 5, 0, 9.0f}},
         {"a", "b"}},
        {"one canvas: drawn later wins over nearer",
         {{"low", ra, 0, 3, 1.0f}, {"high", ra, 0, 4, 9.0f}},
         {"high", "low"}},
        {"two canvases: depth does not count, nearer wins",
         {{"deep", ra, 0, 9, 2.0f}, {"near", rb, 0, 0, 1.0f}},
         {"near", "deep"}},
        {"a canvas keeps its hits together, placed by its nearest",
         {{"a-top-far", ra, 0, 5, 3.0f}, {"a-low-near", ra, 0, 1, 1.0f}, {"b-mid", rb, 0, 0, 2.0f}},
         {"a-top-far", "a-low-near", "b-mid"}},
        {"ties keep the order found",
         {{"first", ra, 0, 1, 1.0f}, {"second", ra, 0, 1, 1.0f}},
         {"first", "second"}},
        {"negative sorting order loses",
         {{"under", rb, -1, 0, 1.0f}, {"over", ra, 0, 0, 5.0f}},
         {"over", "under"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RaycastResult> results;
        for (const Hit& h : c.hits) {
            RaycastResult r;
            // Each hit gets an object of its own, just to carry the name that is compared
            // afterwards.
            r.gameObject = Make(h.name);
            r.module = h.module;
            r.sortingOrder = h.sortingOrder;
            r.depth = h.depth;
            r.distance = h.distance;
            // Numbers the hits 0, 1, 2 as they are found, the order the ties case expects back.
            r.index = static_cast<float>(results.size());
            results.push_back(r);
        }
        EventSystem::SortRaycastResults(results);
        EXPECT_EQ(Names(results), c.expected);
    }
}

TEST_F(RaycastTest, RaycastAllSortsAcrossCanvases) {
    Camera* caster = MakeCaster();
    RayPointerModule* module = MakeEventSystem(caster);
    Canvas* nearCanvas = MakeCanvas("Near", {0, 0, 1});
    // Sorting order 1 puts the farthest canvas first. The other two share the default order and
    // rank by distance, 1 before 2.
    Canvas* farCanvas = MakeCanvas("Far", {0, 0, 3}, /*sortingOrder=*/1);
    Canvas* middle = MakeCanvas("Middle", {0, 0, 2});
    for (Canvas* c : {nearCanvas, farCanvas, middle}) {
        c->worldCamera = caster;
        MakeElement<Image>(c->gameObject().name + "Back", c->transform(), {0, 0}, {200, 100});
        // Front has the same centre as Back but is the later sibling, so it has the higher depth
        // and comes first within its canvas.
        MakeElement<Image>(c->gameObject().name + "Front", c->transform(), {0, 0}, {50, 50});
    }
    // A text that does not catch rays never shows up.
    MakeElement<Text>("Label", nearCanvas->transform(), {0, 0}, {50, 50})->raycastTarget = false;

    PointerEventData data(module->eventSystem());
    // The middle of the caster's picture gives a ray straight ahead, which passes through the
    // centres of all three canvases.
    data.position = Vector2(caster->PixelWidth() / 2, caster->PixelHeight() / 2);
    std::vector<RaycastResult> results;
    module->eventSystem()->RaycastAll(data, results);
    EXPECT_EQ(Names(results), (std::vector<std::string>{"FarFront", "FarBack", "NearFront", "NearBack",
                                                        "MiddleFront", "MiddleBack"}));
    EXPECT_EQ(results[0].screenPosition, data.position);

    // A disabled raycaster takes no part.
    farCanvas->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    // The same vector is passed again while it still holds six results. Exactly four names are
    // expected, so RaycastAll must replace the old contents and not append to them.
    module->eventSystem()->RaycastAll(data, results);
    EXPECT_EQ(Names(results),
              (std::vector<std::string>{"NearFront", "NearBack", "MiddleFront", "MiddleBack"}));
}

TEST_F(RaycastTest, DepthIsDrawOrderUnderTheCanvasAndSkipsHiddenGraphics) {
    Canvas* canvas = MakeCanvas("Canvas", {0, 0, 1});
    Image* back = MakeElement<Image>("Back", canvas->transform(), {0, 0}, {10, 10});
    Image* hidden = MakeElement<Image>("Hidden", back->transform(), {0, 0}, {10, 10});
    Image* child = MakeElement<Image>("Child", back->transform(), {0, 0}, {10, 10});
    Image* front = MakeElement<Image>("Front", canvas->transform(), {0, 0}, {10, 10});
    // The inactive graphic uses up no number: Child, the sibling after it, gets depth 1 and not 2.
    hidden->gameObject().SetActive(false);
    EXPECT_EQ(back->depth(), 0);
    EXPECT_EQ(child->depth(), 1);
    EXPECT_EQ(front->depth(), 2);
    EXPECT_EQ(hidden->depth(), -1);

    // Reordering siblings renumbers the graphics with no frame in between, Front taking 0 and Back
    // moving to 1.
    front->transform().SetAsFirstSibling();
    EXPECT_EQ(front->depth(), 0);
    EXPECT_EQ(back->depth(), 1);

    // Outside any canvas, or under a disabled one, nothing is drawn.
    canvas->SetEnabled(false);
    // The canvas object is still the parent, but while disabled it is not reported as the
    // graphic's canvas, and the depth falls to the same -1 as for an inactive graphic.
    EXPECT_EQ(back->canvas(), nullptr);
    EXPECT_EQ(back->depth(), -1);
}

}  // namespace
}  // namespace tarn::test
