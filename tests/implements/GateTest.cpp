// The field gate: its button shows only while the tractor itself waits at the gate, a press swings
// it open for good, and an open gate never offers the button again.
#include "ImplementFixture.h"
#include "implements/FieldGate.h"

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
        ASSERT_EQ(parts.size(), 3u);
        parts["openButton"]->setActive(false);
        parts["openLeaves"]->setActive(false);
    }
    bool shown(const char* name) { return parts[name]->activeSelf(); }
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
    EXPECT_TRUE(shown("shutLeaves"));

    gate->onTriggerStay(tractor);
    call(*gate, "openGate");
    EXPECT_TRUE(gate->isOpen());
    EXPECT_EQ(shownNames(parts), std::vector<std::string>{"openLeaves"});
    // Still at the gate, or back later: an open gate offers nothing, and a second press changes nothing.
    gate->onTriggerStay(tractor);
    call(*gate, "openGate");
    gate->onTriggerExit(tractor);
    gate->onTriggerStay(tractor);
    EXPECT_EQ(shownNames(parts), std::vector<std::string>{"openLeaves"});
}
