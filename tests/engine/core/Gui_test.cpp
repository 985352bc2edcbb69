/*
 * Checks how long the elements drawn in OnGUI stay readable. Overlay draws a box and a label each
 * frame while shown, a Step runs that call, and the test reads the result through
 * GUI::DrawnThisFrame. Each frame's draws replace the last ones, and GuiReader looks from Update
 * to see what is still held before the replacement.
 */
#include <functional>

#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using tarn::test::WorldTest;

class Overlay : public Behaviour {
public:
    bool show = true;
    std::string title = "Paused";
    void OnGUI() override {
        if (!show) return;
        GUI::Box(Rect(10, 10, 200, 50), title);
        // The frame number in the text tells a fresh draw from one left over from the frame
        // before.
        GUI::Label(Rect(20, 20, 180, 30), "Score " + std::to_string(Time::FrameCount()));
    }
};
TARN_REGISTER_COMPONENT(Overlay);

// Sees what the GUI holds while Update runs, before this frame's GUI call.
class GuiReader : public Behaviour {
public:
    size_t seenInUpdate = 0;
    void Update() override { seenInUpdate = GUI::DrawnThisFrame().size(); }
};
TARN_REGISTER_COMPONENT(GuiReader);

using GuiTest = WorldTest;

TEST_F(GuiTest, DrawsAreReadableAfterTheFrameAndGoneWhenNotDrawnAgain) {
    auto* overlay = Make("Overlay")->AddComponent<Overlay>();
    auto* second = Make("Second")->AddComponent<Overlay>();
    second->title = "Second";
    second->show = false;
    EXPECT_TRUE(GUI::DrawnThisFrame().empty());

    Step();
    const std::vector<GuiDraw> first = {{GuiDrawKind::Box, Rect(10, 10, 200, 50), "Paused"},
                                        {GuiDrawKind::Label, Rect(20, 20, 180, 30), "Score 1"}};
    EXPECT_EQ(GUI::DrawnThisFrame(), first);

    // A redraw replaces the last frame's elements rather than piling up, in the components' order.
    second->show = true;
    Step();
    // Two elements from each overlay: index 1 is the first one's label and index 2 the second
    // one's box.
    ASSERT_EQ(GUI::DrawnThisFrame().size(), 4u);
    EXPECT_EQ(GUI::DrawnThisFrame()[1].text, "Score 2");
    EXPECT_EQ(GUI::DrawnThisFrame()[2].text, "Second");

    struct Case {
        const char* name;
        std::function<void(Overlay&)> hide;
    };
    const Case hidden[] = {
        {"drawn no more", [](Overlay& o) { o.show = false; }},
        {"component disabled", [](Overlay& o) { o.SetEnabled(false); }},
        {"object inactive", [](Overlay& o) { o.gameObject().SetActive(false); }},
        {"object destroyed", [](Overlay& o) { DestroyImmediate(&o.gameObject()); }},
    };
    for (const auto& c : hidden) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps earlier overlays out of the count. It also destroys the
        // old world's objects, so the overlay pointer has to be set again.
        world = std::make_unique<World>();
        overlay = Make("Overlay")->AddComponent<Overlay>();
        Step();
        ASSERT_EQ(GUI::DrawnThisFrame().size(), 2u);
        c.hide(*overlay);
        Step();
        EXPECT_TRUE(GUI::DrawnThisFrame().empty());
    }
}

TEST_F(GuiTest, TheLastFramesDrawsStayReadableUntilTheNextGuiCall) {
    Make("Overlay")->AddComponent<Overlay>();
    auto* reader = Make("Reader")->AddComponent<GuiReader>();
    Step(2);
    // In the second frame's Update the reader still finds the box and label drawn in the first
    // frame.
    EXPECT_EQ(reader->seenInUpdate, 2u);
    // Each world keeps its own screen.
    world = std::make_unique<World>();
    EXPECT_TRUE(GUI::DrawnThisFrame().empty());
}

}  // namespace
