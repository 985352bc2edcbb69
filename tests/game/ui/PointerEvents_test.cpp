#include "tests/game/ui/UiInputTest.h"

namespace tarn::test {
namespace {

// A button carrying PointerEvents 2 m ahead of the hand, with every event logged by name.
class PointerEventsTest : public UiInputTest {
protected:
    void SetUp() override {
        panel = MakePanel();
        Image* image = MakeElement<Image>("Button", panel->transform(), {0, 0}, {40, 20});
        image->gameObject().AddComponent<Button>();
        events = image->gameObject().AddComponent<PointerEvents>();
        Wire("enter", events->OnPointerEnterEvent);
        Wire("exit", events->OnPointerExitEvent);
        Wire("down", events->OnPointerDownEvent);
        Wire("up", events->OnPointerUpEvent);
        Wire("click", events->OnPointerClickEvent);
        MakePointer();
        Aim(OnPanel({-80, 0}));
        Step();
    }
    void Wire(const std::string& name, Tarn::PointerEventDataEvent& e) {
        e.AddListener([this, name](PointerEventData& data) {
            seen.push_back(name);
            passed = &data;
        });
    }
    // Hovers the button, holds the trigger for two frames, releases, and leaves.
    void HoverPressAndLeave() {
        Aim(OnPanel({0, 0}));
        Step();
        Click(2);
        Aim(OnPanel({-80, 0}));
        Step();
    }
    // The distance the ray reports for the button, as the events see it.
    float ReportedDistance() {
        Aim(OnPanel({0, 0}));
        Step();
        const float d = Data().pointerCurrentRaycast.distance;
        Aim(OnPanel({-80, 0}));
        Step();
        return d;
    }

    Canvas* panel = nullptr;
    PointerEvents* events = nullptr;
    std::vector<std::string> seen;
    const PointerEventData* passed = nullptr;
};

TEST_F(PointerEventsTest, EnterDownAndClickPassUpToMaxDistanceWhileExitAndUpAlwaysPass) {
    const float reported = ReportedDistance();
    EXPECT_NEAR(reported, 2.0f, 1e-3f);
    const std::vector<std::string> all = {"enter", "down", "down", "click", "up", "exit"};
    const std::vector<std::string> ended = {"up", "exit"};
    const struct {
        float maxDistance;
        bool enabled;
        std::vector<std::string> expected;
    } cases[] = {
        {100.0f, true, all},  // the default
        {reported, true, all},
        {reported, false, all},  // the flag is not consulted
        {std::nextafter(reported, 0.0f), true, ended},
        {std::nextafter(reported, 0.0f), false, ended},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxDistance << (c.enabled ? " enabled" : " disabled"));
        events->MaxDistance = c.maxDistance;
        events->Enabled = c.enabled;
        seen.clear();
        HoverPressAndLeave();
        EXPECT_EQ(seen, c.expected);
    }
    EXPECT_EQ(passed, &Data());  // the module's own record, passed on unchanged
}

TEST_F(PointerEventsTest, AClickIsJudgedByTheDistanceAtRelease) {
    events->MaxDistance = 2.5f;
    panel->transform().SetPosition(Vector3(0, 0, 3));
    Aim(Vector3(0, 0, 3));
    Trigger(1.0f);
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{}));  // beyond reach: no enter, no down
    panel->transform().SetPosition(Vector3(0, 0, 2));
    Trigger(0.0f);
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"click", "up"}));
}

TEST_F(PointerEventsTest, NoRecordNeverBlocks) {
    events->MaxDistance = -1.0f;
    EXPECT_FALSE(events->DistanceExceeded(nullptr));
    PointerEventData data;
    data.pointerCurrentRaycast.distance = 0.0f;
    EXPECT_TRUE(events->DistanceExceeded(&data));
}

}  // namespace
}  // namespace tarn::test
