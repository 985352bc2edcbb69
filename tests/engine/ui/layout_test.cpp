/*
 * Checks the geometry of UI rectangles and the values that images and text expose. The rectangle
 * tests give a parent a known size, place a child by anchors, pivot and size, and compare its
 * local rectangle, its position and its world corners with results worked out by hand. The
 * remaining tests cover a graphic gaining its rectangle while a scene is being built, the clamping
 * of an image's fill and the stripping of rich text marks. None of them steps a frame, so the
 * values have to be right as soon as they are read.
 */
#include "tests/engine/ui/UiFixture.h"

#include <limits>

#include "engine/ui/Text.h"

namespace tarn::test {
namespace {

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, RectFollowsAnchorsPivotAndTheParentsSize) {
    GameObject* parentGo = Make("Parent");
    RectTransform& parent = RectTransform::Ensure(*parentGo);
    parent.sizeDelta = Vector2(200, 100);
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta;
        Rect expected;
    };
    // Size is the anchor span times the parent's size plus sizeDelta, and the origin is minus
    // pivot times size. With the margin, 200 - 20 = 180 and 100 - 10 = 90. Inverted x anchors give
    // (0 - 1) * 200 + 0.2 = -199.8, a negative width that is kept, so x becomes -0.5 * -199.8 =
    // 99.9.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20}, {-20, -10, 40, 20}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -50, 200, 100}},  // stretched
        {{0, 0}, {1, 1}, {0, 0}, {-20, -10}, {0, 0, 180, 90}},          // stretched with a margin
        {{0, 0}, {0.5f, 1}, {1, 1}, {0, 0}, {-100, -100, 100, 100}},    // left half, pivot top right
        {{1, 0}, {0, 1}, {0.5f, 0.5f}, {0.2f, 0.2f}, {99.9f, -50.1f, -199.8f, 100.2f}},  // inverted x anchors
    };
    for (const Case& c : cases) {
        GameObject* go = Make("Child", &parentGo->transform());
        RectTransform& rt = RectTransform::Ensure(*go);
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.sizeDelta = c.sizeDelta;
        const Rect r = rt.rect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-4f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-4f);
    }
}

TEST_F(LayoutTest, AnchoredPositionAndWorldCornersGoThroughTheTransform) {
    GameObject* parentGo = Make("Parent");
    RectTransform::Ensure(*parentGo).sizeDelta = Vector2(200, 100);
    parentGo->transform().SetPosition({1, 2, 3});
    parentGo->transform().SetLocalScale(Vector3(0.01f));
    GameObject* go = Make("Child", &parentGo->transform());
    RectTransform& rt = RectTransform::Ensure(*go);
    rt.anchorMin = rt.anchorMax = Vector2(1, 1);  // the parent's top right corner
    rt.sizeDelta = Vector2(20, 10);
    rt.SetAnchoredPosition({-10, -5});
    // The parent's centre is its pivot, so its top right corner lies at (100, 50). Adding the
    // anchored position (-10, -5) gives (90, 45).
    EXPECT_EQ(go->transform().LocalPosition(), Vector3(90, 45, 0));
    EXPECT_EQ(rt.AnchoredPosition(), Vector2(-10, -5));

    const auto corners = rt.GetWorldCorners();
    // Corners run from bottom left through top left and top right to bottom right. The child
    // covers 80..100 by 40..50 in the parent; scaled by 0.01 and moved by (1, 2), that is 1.8..2.0
    // by 2.4..2.5.
    const Vector3 expected[] = {{1.8f, 2.4f, 3}, {1.8f, 2.5f, 3}, {2.0f, 2.5f, 3}, {2.0f, 2.4f, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-5f) << i;
        EXPECT_NEAR(corners[i].z, expected[i].z, 1e-5f) << i;
    }
}

TEST_F(LayoutTest, GraphicsGetARectWhenAddedEvenInBuildMode) {
    world->BeginBuild(world->ActiveScene());
    auto* image = Make("Image")->AddComponent<Image>();
    // The rectangle is used while the build is still open. After EndBuild there must be exactly
    // one, still holding this size, rather than a second one added later.
    image->rectTransform().sizeDelta = Vector2(5, 5);
    world->EndBuild();
    ASSERT_NE(image->GetComponent<RectTransform>(), nullptr);
    EXPECT_EQ(image->GetComponents<RectTransform>().size(), 1u);
    EXPECT_EQ(image->GetComponent<RectTransform>()->sizeDelta, Vector2(5, 5));
}

TEST_F(LayoutTest, ImageFillAmountStaysWithinZeroAndOne) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with both bounds, so an ordinary clamp can let it through; here it has to
    // become 0.
    const std::pair<float, float> cases[] = {
        {0.5f, 0.5f}, {-0.2f, 0.0f}, {1.7f, 1.0f}, {inf, 1.0f}, {nan, 0.0f}};
    auto* image = Make("Bar")->AddComponent<Image>();
    for (const auto& [set, expected] : cases) {
        image->SetFillAmount(set);
        EXPECT_EQ(image->fillAmount(), expected) << set;
    }
}

TEST_F(LayoutTest, TextKeepsRichTextMarksAndReadsWithoutThem) {
    auto* text = Make("Label")->AddComponent<Text>();
    struct Case {
        const char* text;
        bool rich;
        const char* plain;
    };
    const Case cases[] = {
        {"<color=#00FFFF>hit</color> 10", true, "hit 10"},
        {"<b>bold</b> <i>it</i> <size=20>big</size>", true, "bold it big"},
        {"a < b <color=red", true, "a < b <color=red"},  // unfinished marks are text
        {"<u>kept</u>", true, "<u>kept</u>"},            // unknown marks are text
        {"<b>raw</b>", false, "<b>raw</b>"},
    };
    for (const Case& c : cases) {
        text->text = c.text;
        // The flag is written after the text, so PlainText has to follow its present value. The
        // stored text keeps its marks either way.
        text->supportRichText = c.rich;
        EXPECT_EQ(text->text, c.text);
        EXPECT_EQ(text->PlainText(), c.plain);
    }
}

}  // namespace
}  // namespace tarn::test
