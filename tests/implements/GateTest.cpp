// The field gate: its button shows only while the tractor itself waits at the gate, a press takes
// the barrier away at once and swings the leaves open over a second, and an open gate never offers
// the button again.
#include <cmath>

#include "ImplementFixture.h"
#include "implements/FieldGate.h"
#include "implements/FieldGuide.h"
#include "platform/core/Transform.h"

using namespace tv;
using namespace tv::test;

namespace {
struct GateTest : ImplementTest {
    FieldGate* gate = nullptr;
    std::map<std::string, GameObject*> parts;
    void SetUp() override {
        gate = add<FieldGate>(scene->createObject("Gate"), "FieldGate");
        ASSERT_NE(gate, nullptr);
        parts = wire(*gate);
        ASSERT_EQ(parts.size(), 4u);
        parts["openButton"]->setActive(false);
        // The right leaf is authored turned, as a gate set at an angle would be: it swings from there.
        parts["rightLeaf"]->transform().setLocalEulerAngles({0, 30, 0});
        engine.runFrames(1, 1.0 / 60);  // start
    }
    bool shown(const char* name) { return parts[name]->activeSelf(); }
    // Where the leaf's far end points, as a heading in degrees (0 along +x, 90 along +z: the field).
    float heading(const char* leaf, Vec3 along) {
        const Vec3 d = parts[leaf]->transform().localRotation() * along;
        return glm::degrees(std::atan2(d.z, d.x));
    }
    static float off(float heading, float expected) { return deltaAngle(expected, heading); }
};
}  // namespace

TEST_F(GateTest, OnlyTheTractorAtTheGateGetsTheButtonAndAPressOpensItForGood) {
    Collider& tractor = collider("Tractor", "Player");
    // The implement, a trolley or a stray box at the gate: no button.
    for (const char* tag : {"Rotavator", "Trailer", "Untagged", "player"}) {
        gate->onTriggerStay(collider(tag, tag));
        EXPECT_FALSE(shown("openButton")) << tag;
    }
    gate->onTriggerStay(tractor);
    EXPECT_TRUE(shown("openButton"));
    gate->onTriggerExit(tractor);
    EXPECT_FALSE(shown("openButton")) << "driving away takes the button away";
    EXPECT_TRUE(shown("barrier"));

    gate->onTriggerStay(tractor);
    call(*gate, "openGate");
    EXPECT_TRUE(gate->isOpen());
    EXPECT_FALSE(shown("barrier")) << "the way is free at once, whatever the leaves are doing";
    EXPECT_FALSE(shown("openButton"));
    // Still at the gate, or back later: an open gate offers nothing, and a second press changes nothing.
    gate->onTriggerStay(tractor);
    call(*gate, "openGate");
    gate->onTriggerExit(tractor);
    gate->onTriggerStay(tractor);
    EXPECT_FALSE(shown("openButton"));
    EXPECT_FALSE(shown("barrier"));
}

TEST_F(GateTest, TheLeavesSwingThroughTheFieldSideOverASecondAndStayOpen) {
    // Shut, the left leaf reaches along +x from its post to the middle, the right along -x.
    const Vec3 leftAlong{1, 0, 0}, rightAlong{-1, 0, 0};
    const float rightShut = heading("rightLeaf", rightAlong);
    engine.runFrames(30, 1.0 / 60);
    EXPECT_NEAR(off(heading("leftLeaf", leftAlong), 0.f), 0.f, 1e-3f) << "a shut gate stays shut";

    call(*gate, "openGate");
    engine.runFrames(1, 1.0 / 60);
    EXPECT_LT(gate->swing(), 0.1f) << "the leaves start to move, they do not jump";
    engine.runFrames(29, 1.0 / 60);
    // Half way through its second: each leaf about square to the fence, out into the field (+z).
    EXPECT_NEAR(gate->swing(), 0.5f, 0.03f);
    EXPECT_NEAR(off(heading("leftLeaf", leftAlong), 90.f), 0.f, 8.f);
    EXPECT_NEAR(off(heading("rightLeaf", rightAlong), rightShut - 90.f), 0.f, 8.f);
    engine.runFrames(40, 1.0 / 60);
    // Swung right back along the fence, and left there.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(gate->swing(), 1.f);
        EXPECT_NEAR(off(heading("leftLeaf", leftAlong), 180.f), 0.f, 0.1f);
        EXPECT_NEAR(off(heading("rightLeaf", rightAlong), rightShut - 180.f), 0.f, 0.1f);
        engine.runFrames(60, 1.0 / 60);
    }
}

// The field guide sends a hitched tractor to a shut gate only while the tractor is on the gate's
// near side: one that found its way round the fence is told about the field, not sent back.
TEST_F(ImplementTest, TheGuideLeadsToAShutGateOnlyFromItsNearSide) {
    auto* guide = add<FieldGuide>(scene->createObject("Guide"), "FieldGuide");
    ASSERT_NE(guide, nullptr);
    auto parts = wire(*guide);
    for (const char* off : {"parkingArea", "gateButton", "cageButton", "switchOnButton", "startButton"})
        parts[off]->setActive(false);
    parts["implement"]->transform().setParent(&parts["tractor"]->transform());
    GameObject* root = scene->createObject("FieldGate0");
    parts["gate"]->transform().setParent(&root->transform());
    parts["gate"]->transform().setLocalPosition({0, 0, -5});
    auto* gate = add<FieldGate>(parts["gate"], "FieldGate");
    ASSERT_NE(gate, nullptr);
    struct Case {
        float gateHeading;
        Vec3 tractor;
        bool open;
        FieldGuide::Step step;
    } cases[] = {
        {0, {0, 0, -8}, false, FieldGuide::Step::ToGate},  {0, {3, 0, -0.5f}, false, FieldGuide::Step::ToGate},
        {0, {40, 0, 10}, false, FieldGuide::Step::Lower},   // round the fence's end
        {180, {0, 0, 10}, false, FieldGuide::Step::ToGate}, {180, {0, 0, -8}, false, FieldGuide::Step::Lower},
        {0, {0, 0, -8}, true, FieldGuide::Step::Lower},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gateHeading << " (" << c.tractor.x << ", " << c.tractor.z << ")");
        root->transform().setEulerAngles({0, c.gateHeading, 0});
        parts["tractor"]->transform().setPosition(c.tractor);
        if (c.open) call(*gate, "openGate");
        engine.runFrames(1, 1.0 / 60);
        EXPECT_EQ(guide->step(), c.step);
    }
}
