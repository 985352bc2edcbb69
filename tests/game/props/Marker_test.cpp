/*
 * Exercises a drawing pen against a whiteboard by placing the pen at a chosen gap from the board
 * and inspecting the LineRenderers that result. The fixture sets up the hands and the board; a
 * test then builds a pen, places its tip and grabs it with the right hand to start drawing. The
 * grab runs a drawing pass at once and later frames run one each, so a position must be set before
 * the grab or step that is meant to draw it. Strokes are looked up in the scene by object name, so
 * lines left over from an earlier pen are counted too.
 */
#include <functional>

#include "engine/render/LineRenderer.h"
#include "game/props/Marker.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {
namespace {

using Tarn::Marker;

// A layer index, not a mask: the board takes it as it is, while the pen's DrawingLayers needs the
// bit 1 << 8 = 256.
constexpr int kBoardLayer = 8;
// The board's face, toward the player.
constexpr float kFace = 0.95f;

// A whiteboard on its own layer and a pen held by the right hand of the simulated rig, its tip
// pointing at the board. The pen follows nothing: the test places it.
class MarkerTest : public GrabTest {
protected:
    MarkerTest() {
        right = Hand(true);
        left = Hand(false);
        Grip(true, 1.0f);
        Grip(false, 1.0f);
        // Centred at z = 1.0 and 0.1 thick, so the near face lies at 1.0 - 0.05 = 0.95. Moving or
        // resizing the board means changing kFace with it.
        GameObject* board = Wall("Whiteboard", Vector3(0.0f, 1.0f, 1.0f), Vector3(2.0f, 2.0f, 0.1f));
        board->layer = kBoardLayer;
        Step();
    }

    // Builds a kinematic pen and points `grabbable` at it. The settings run after the defaults and
    // before EndBuild, so a test can override the tip or the layers set here.
    Marker* Pen(const std::function<void(Marker&)>& settings = {}) {
        world->BeginBuild(world->ActiveScene());
        GameObject* pen = Make("Marker");
        auto* body = pen->AddComponent<Rigidbody>();
        body->isKinematic = true;
        auto* box = pen->AddComponent<BoxCollider>();
        box->size = Vector3(0.02f, 0.02f, 0.12f);
        // The box reaches from z = -0.12 to 0, so the pen's body lies behind the tip and does not
        // stick out toward the board.
        box->center = Vector3(0.0f, 0.0f, -0.06f);
        grabbable = pen->AddComponent<Tarn::Grabbable>();
        grabbable->GrabPhysics = Tarn::GrabPhysicsMode::None;
        Transform* tip = &Make("Tip", &pen->transform())->transform();
        // Turns the tip's local Y onto world Z, so the tip's up axis is the one that points at the
        // board.
        tip->SetLocalRotation(Quat::FromToRotation(Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)));
        auto* marker = pen->AddComponent<Marker>();
        marker->RaycastStart = tip;
        marker->DrawingLayers = 1 << kBoardLayer;
        if (settings) settings(*marker);
        world->EndBuild();
        return marker;
    }
    // The tip at (x, y), `gap` metres off the board.
    void Place(Marker& pen, float x, float y, float gap) {
        pen.transform().SetPosition(Vector3(x, y, kFace - gap));
    }
    // Searches the scene afresh on each call, so the pointers must not be kept past the
    // destruction of a line or its holder. The stroke tests index the result from the oldest line
    // to the newest.
    std::vector<LineRenderer*> Lines() const {
        std::vector<LineRenderer*> out;
        for (LineRenderer* l : FindObjectsOfType<LineRenderer>())
            if (l->gameObject().name == "DrawLine") out.push_back(l);
        return out;
    }
    // Where a touch at (x, y) is drawn: just off the board, toward the pen.
    static Vector3 Drawn(float x, float y) { return Vector3(x, y, kFace - 0.0005f); }

    // Belongs to the pen built last and is valid only while that pen exists; loops that destroy a
    // pen must call Pen() again before grabbing.
    Tarn::Grabbable* grabbable = nullptr;
};

// The 0.1 mm tolerance is finer than the 0.5 mm offset in Drawn(), so a point lying on the board's
// face itself would fail.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what = "") {
    EXPECT_LT(Vec3::Distance(a, b), 1e-4f) << what << " (" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                           << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST_F(MarkerTest, ATouchAtTheFirstPassStartsATwoPointLineFlatOnTheBoard) {
    Marker* pen = Pen();
    Place(*pen, 0.1f, 1.2f, 0.005f);
    right->GrabGrabbable(grabbable);
    std::vector<LineRenderer*> lines = Lines();
    ASSERT_EQ(lines.size(), 1u) << "the grab's own pass draws";
    LineRenderer& line = *lines[0];
    // A fresh stroke holds its first point twice, which gives the renderer a segment before the
    // pen has moved.
    ASSERT_EQ(line.PositionCount(), 2);
    ExpectNear(line.GetPosition(0), Drawn(0.1f, 1.2f));
    ExpectNear(line.GetPosition(1), Drawn(0.1f, 1.2f));
    ExpectNear(line.transform().Position(), Drawn(0.1f, 1.2f), "the line object sits at the touch");
    // Its Z points into the board.
    EXPECT_LT(Vec3::Angle(line.transform().Forward(), Vector3(0.0f, 0.0f, 1.0f)), 0.01f);
    EXPECT_EQ(line.alignment, LineAlignment::TransformZ);
    EXPECT_TRUE(line.useWorldSpace);
    EXPECT_EQ(line.numCapVertices, 5);
    EXPECT_EQ(line.startColor, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(line.endColor, line.startColor);
    ASSERT_EQ(line.widthCurve.size(), 1u);
    EXPECT_EQ(line.widthCurve[0].time, 0.0f);
    EXPECT_NEAR(line.widthCurve[0].value, 0.01f, 1e-4f);
    ASSERT_NE(pen->LineHolder(), nullptr);
    EXPECT_EQ(pen->LineHolder()->gameObject().name, "MarkerLineHolder");
    // The holder sits at the scene root rather than under the pen, so finished strokes stay put
    // when the pen moves.
    EXPECT_EQ(pen->LineHolder()->Parent(), nullptr);
    EXPECT_EQ(line.transform().Parent(), pen->LineHolder());
}

TEST_F(MarkerTest, PointsNearerThanTheMinimumDistanceAreDroppedWhateverTheTime) {
    Marker* pen = Pen();
    Place(*pen, 0.0f, 1.0f, 0.005f);
    right->GrabGrabbable(grabbable);
    for (int i = 0; i < 30; ++i) {
        // Alternates between 0 and 19 mm from the kept point, both too near to be added, so thirty
        // frames leave the count at 2.
        Place(*pen, 0.019f * (i % 2), 1.0f, 0.005f);
        Step();
    }
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0]->PositionCount(), 2);
    // This is just 6 mm from the pen's last place but 25 mm from the last kept point. That it is
    // added shows the distance is measured from the kept point.
    Place(*pen, 0.025f, 1.0f, 0.005f);
    Step();
    ASSERT_EQ(Lines()[0]->PositionCount(), 3);
    ExpectNear(Lines()[0]->GetPosition(2), Drawn(0.025f, 1.0f));
}

TEST_F(MarkerTest, TheLineIsThickerTheHarderTheTipIsPressedIn) {
    // The widths follow 0.02 * (1 - gap / 0.01): a gap of 0.0001 gives 0.02 * 0.99 = 0.0198, and
    // 0.0099 gives 0.02 * 0.01 = 0.0002.
    const struct { float gap, width; } cases[] = {{0.0001f, 0.0198f}, {0.005f, 0.01f}, {0.0099f, 0.0002f}};
    for (const auto& c : cases) {
        Marker* pen = Pen();
        Place(*pen, 0.0f, 1.0f, c.gap);
        right->GrabGrabbable(grabbable);
        ASSERT_EQ(Lines().size(), 1u) << c.gap;
        EXPECT_NEAR(Lines()[0]->startWidth, c.width, 5e-5f) << c.gap;
        EXPECT_NEAR(Lines()[0]->WidthAt(1.0f), c.width, 5e-5f) << c.gap;
        right->TryRelease();
        DestroyImmediate(&pen->gameObject());
        // The holder outlives its pen, so it is destroyed separately; otherwise the next case
        // would find the old line as well and fail the count of one.
        DestroyImmediate(GameObject::Find("MarkerLineHolder"));
    }
}

TEST_F(MarkerTest, ALongStrokeIsSplitIntoLinesOfAtMostAHundredPointsThatJoin) {
    Marker* pen = Pen();
    // 250 points 2.5 cm apart, back and forth across the board: the grab's pass, then one per step.
    const auto at = [](int i, float& x, float& y) {
        // Odd rows run backwards, so going from point 59 to point 60 is a single 2.5 cm step up
        // rather than a jump across the board.
        const int row = i / 60, column = row % 2 == 0 ? i % 60 : 59 - i % 60;
        x = -0.8f + 0.025f * static_cast<float>(column);
        y = 0.5f + 0.025f * static_cast<float>(row);
    };
    float x = 0.0f, y = 0.0f;
    at(0, x, y);
    Place(*pen, x, y, 0.005f);
    right->GrabGrabbable(grabbable);
    for (int i = 1; i < 250; ++i) {
        at(i, x, y);
        Place(*pen, x, y, 0.005f);
        Step();
    }
    const std::vector<LineRenderer*> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->PositionCount(), 100);
    EXPECT_EQ(lines[1]->PositionCount(), 100);
    // The first line holds point 0 twice and points 1 to 98. The second repeats point 98 and adds
    // 99 to 197. The third repeats 197 and adds the remaining 52, which makes 53.
    EXPECT_EQ(lines[2]->PositionCount(), 53);
    EXPECT_EQ(lines[0]->GetPosition(0), lines[0]->GetPosition(1)) << "the first point, twice";
    EXPECT_EQ(lines[1]->GetPosition(0), lines[0]->GetPosition(99));
    EXPECT_EQ(lines[2]->GetPosition(0), lines[1]->GetPosition(99));
    EXPECT_EQ(pen->LineHolder()->ChildCount(), 3);
}

TEST_F(MarkerTest, APressureChangeStartsANewLineAtTheLastPoint) {
    Marker* pen = Pen();
    Place(*pen, 0.0f, 1.0f, 0.005f);
    right->GrabGrabbable(grabbable);
    Place(*pen, 0.05f, 1.0f, 0.005f);
    Step();
    // Going from a 5 mm to a 2 mm gap raises the width from 0.01 to 0.02 * 0.8 = 0.016. The new
    // line repeats the old one's last point so that the stroke shows no break.
    Place(*pen, 0.1f, 1.0f, 0.002f);
    Step();
    const std::vector<LineRenderer*> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->PositionCount(), 3);
    ASSERT_EQ(lines[1]->PositionCount(), 2);
    EXPECT_EQ(lines[1]->GetPosition(0), lines[0]->GetPosition(2));
    EXPECT_NEAR(lines[1]->startWidth, 0.016f, 1e-4f);
}

TEST_F(MarkerTest, LiftingTheTipEndsTheStrokeAndEveryLineHangsUnderOneHolder) {
    Marker* pen = Pen();
    Place(*pen, 0.0f, 1.0f, 0.005f);
    right->GrabGrabbable(grabbable);
    Place(*pen, 0.05f, 1.0f, 0.005f);
    Step();
    // At 5 cm the board is out of the tip's reach, which ends the stroke. The next touch therefore
    // starts with its own point and is not joined to the one at x = 0.05.
    Place(*pen, 0.1f, 1.0f, 0.05f);
    Step(3);
    Place(*pen, 0.1f, 1.0f, 0.005f);
    Step();
    const std::vector<LineRenderer*> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[1]->PositionCount(), 2);
    ExpectNear(lines[1]->GetPosition(0), Drawn(0.1f, 1.0f), "a new stroke starts where the tip came down");
    int holders = 0;
    for (Transform* t : FindObjectsOfType<Transform>()) holders += t->gameObject().name == "MarkerLineHolder";
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(pen->LineHolder()->ChildCount(), 2);
}

TEST_F(MarkerTest, ASecondGrabCallWhileDrawingStartsNoSecondRoutine) {
    Marker* pen = Pen();
    Place(*pen, 0.0f, 1.0f, 0.005f);
    right->GrabGrabbable(grabbable);
    ASSERT_TRUE(pen->Drawing());
    Place(*pen, 0.1f, 1.0f, 0.005f);
    // Calls the handler directly while the right hand still holds the pen: the holding grabber
    // changes, but the point at x = 0.1 has to wait for the next step.
    pen->OnGrab(left);
    EXPECT_EQ(Lines()[0]->PositionCount(), 2) << "a new routine would have drawn at once";
    EXPECT_EQ(pen->holdingGrabber.Get(), left);
    Step();
    EXPECT_EQ(Lines()[0]->PositionCount(), 3);
}

TEST_F(MarkerTest, AReleaseStopsDrawingAndKeepsTheStrokeForTheNextGrab) {
    Marker* pen = Pen();
    Place(*pen, 0.0f, 1.0f, 0.005f);
    right->GrabGrabbable(grabbable);
    right->TryRelease();
    EXPECT_FALSE(pen->Drawing());
    Place(*pen, 0.05f, 1.0f, 0.005f);
    Step(5);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0]->PositionCount(), 2) << "nothing drawn while not held";
    // The second grab draws at once, and its point becomes the third of the existing line instead
    // of starting another.
    right->GrabGrabbable(grabbable);
    ASSERT_EQ(Lines().size(), 1u) << "the stroke goes on";
    ASSERT_EQ(Lines()[0]->PositionCount(), 3);
    ExpectNear(Lines()[0]->GetPosition(2), Drawn(0.05f, 1.0f));
}

TEST_F(MarkerTest, TriggersOtherLayersAndAMissingTipDrawNothing) {
    const struct {
        const char* name;
        std::function<void(Marker&)> settings;
        std::function<void()> scene;
    } cases[] = {
        {"a trigger in front of the board",
         {},
         [this] {
             GameObject* glass =
                 Wall("Glass", Vector3(0.0f, 1.0f, kFace - 0.004f), Vector3(2.0f, 2.0f, 0.002f));
             glass->layer = kBoardLayer;
             glass->GetComponent<BoxCollider>()->isTrigger = true;
             // With the board moved off the drawing layer, the trigger is what remains there, so a
             // line in this case could come from nothing but the glass.
             GameObject::Find("Whiteboard")->layer = 9;
         }},
        {"a board on another layer", {}, [] { GameObject::Find("Whiteboard")->layer = 9; }},
        {"no drawing layers", [](Marker& m) { m.DrawingLayers = 0; }, [] {}},
        {"no tip", [](Marker& m) { m.RaycastStart = nullptr; }, [] {}},
    };
    for (const auto& c : cases) {
        c.scene();
        Step();
        Marker* pen = Pen(c.settings);
        Place(*pen, 0.0f, 1.0f, 0.005f);
        right->GrabGrabbable(grabbable);
        Step(3);
        EXPECT_TRUE(Lines().empty()) << c.name;
        right->TryRelease();
        DestroyImmediate(&pen->gameObject());
        if (GameObject* glass = GameObject::Find("Glass")) DestroyImmediate(glass);
        // Puts the board back after the cases that moved it, so each case differs from the working
        // setup by its own change alone.
        GameObject::Find("Whiteboard")->layer = kBoardLayer;
    }
    // Just the last case lacks a tip, and its grab pass and three further frames add up to a
    // single message.
    EXPECT_EQ(log.Matching("no RaycastStart").size(), 1u);
}

}  // namespace
}  // namespace tarn::test
