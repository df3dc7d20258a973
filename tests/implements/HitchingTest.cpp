// Hitching and the buttons an implement reveals when it meets the tractor.
#include "ImplementFixture.h"
#include "implements/Hitching.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"

using namespace tv;
using namespace tv::test;

namespace {

// One row per hitching behaviour. The two lists hold field names, the same keys that wire gives
// its map, so a row says which wired objects a hitch must turn on and which it must turn off.
struct HitchCase {
    const char* type;
    const char* hitchField;  // also the name the entering collider must bear
    std::vector<std::string> shows, hides;
};

// RotavatorRightConection has empty lists: its row checks only the joint, the parent and the
// position, and demands that whatever else is wired stays hidden.
const HitchCase kHitches[] = {
    {"Rotavatorconecting", "RotavatorLeft",
     {"Cylinder092", "Object037", "Object043", "Object123", "RotavatorUpDown", "RotavatorHydrolicsButtons"},
     {"PointLeft", "PointRight", "PointTop"}},
    {"CultivatorConecting", "CultivatorRight",
     {"Cylinder092", "Object037", "Object043", "Object123", "CultivatorUpDown", "CultivatorHydrolicsButtons"},
     {"PointLeft", "PointRight", "PointTop"}},
    {"RotavatorRightConection", "RotavatorRight", {}, {}},
};

// Each test runs once per row of the table. SetUp builds a tractor and an implement that are not
// yet joined, the tests call the trigger hooks by hand, and the two expect helpers compare the
// whole wired set with the state before or after a hitch.
class HitchTable : public ImplementTest, public testing::WithParamInterface<HitchCase> {
public:
    GameObject* tractor = nullptr;
    Rigidbody* tractorBody = nullptr;
    HitchBase* hitch = nullptr;
    std::map<std::string, GameObject*> objects;

    void SetUp() override {
        tractor = scene->createObject("Tractor");
        tractor->setTag("Player");
        tractorBody = tractor->addComponent<Rigidbody>();
        // The tractor stands away from the origin so that a lost world pose shows. The hitch waits
        // at (0.5, 0.8, -2.5); under a parent at (3, 0, 1) its local position has to become (-2.5,
        // 0.8, -3.5). Had the local position been kept instead, the hitch would land at (3.5, 0.8,
        // -1.5) and expectHitched would fail.
        tractor->transform().setPosition(Vec3(3, 0, 1));
        GameObject* host = scene->createObject("HitchTrigger", tractor);
        hitch = add<HitchBase>(host, GetParam().type);
        ASSERT_NE(hitch, nullptr);
        objects = wire(*hitch);
        GameObject* h = objects.at(GetParam().hitchField);
        h->transform().setPosition(Vec3(0.5f, 0.8f, -2.5f));
        h->transform().setRotation(Quat(Vec3(0, 0.3f, 0)));
        h->addComponent<Rigidbody>();
        h->addComponent<HingeJoint>();
        // The starting state is the reverse of the hitched one: what must be shown starts off and
        // what must be hidden starts on, so a behaviour that does nothing cannot pass. Objects in
        // neither list start off and have to stay off.
        setAll(objects, false);
        objects.at(GetParam().hitchField)->setActive(true);
        for (const auto& n : GetParam().hides) objects.at(n)->setActive(true);
        // No frame is run in these tests, so start is called by hand, and only once the fields are
        // wired and the bodies and joint are in place.
        hitch->start();
    }

    // Holds only before the first hitch: it recomputes the active states that SetUp left and
    // expects the joint to have no body and the implement no parent.
    void expectUntouched() {
        HingeJoint* j = objects.at(GetParam().hitchField)->getComponent<HingeJoint>();
        EXPECT_EQ(j->connectedBody, nullptr);
        EXPECT_EQ(objects.at(GetParam().hitchField)->transform().parent(), nullptr);
        for (auto& [name, o] : objects) {
            const bool wasShown = name == GetParam().hitchField || anyMatches(name, GetParam().hides);
            EXPECT_EQ(o->activeSelf(), wasShown) << name;
        }
    }

    // Checks the hitch from both ends: the joint is tied to the tractor's body and the implement
    // has become the tractor's child.
    void expectHitched() {
        GameObject* h = objects.at(GetParam().hitchField);
        EXPECT_EQ(h->getComponent<HingeJoint>()->connectedBody, tractorBody);
        EXPECT_EQ(h->transform().parent(), &tractor->transform());
        EXPECT_LT(glm::length(h->transform().position() - Vec3(0.5f, 0.8f, -2.5f)), 1e-5f) << "world pose kept";
        for (auto& [name, o] : objects) {
            SCOPED_TRACE(name);
            // The implement itself is in the wired map but in neither list, so without this skip
            // it would fall to the else branch and be expected hidden.
            if (name == GetParam().hitchField) continue;
            if (anyMatches(name, GetParam().shows)) EXPECT_TRUE(o->activeSelf());
            else EXPECT_FALSE(o->activeSelf());  // the hidden points, and nothing else shown
        }
    }
};

}  // namespace

// Tries near misses first and the true name last, because a hitch is not undone between the steps.
// One wrong match would make each later expectUntouched fail too.
TEST_P(HitchTable, OnlyTheExactNameHitches) {
    const std::string name = GetParam().hitchField;
    std::string lower = name;
    // Changes only the first letter, "RotavatorLeft" to "rotavatorLeft", to prove that the
    // comparison minds case.
    lower[0] = char(std::tolower(lower[0]));
    for (const std::string& wrong : {lower, name + " ", std::string("Trailer"), std::string("Connect_Trigger")}) {
        // The wrong names come with an implement's tag, so a match made on the tag would show up
        // here as a hitch.
        hitch->onTriggerEnter(collider(wrong, "Rotavator"));
        SCOPED_TRACE(wrong);
        expectUntouched();
    }
    // The tag is not looked at: the name alone hitches.
    hitch->onTriggerEnter(collider(name, "Untagged"));
    expectHitched();
}

// The second entry finds the implement already parented, the points hidden and the buttons shown.
// Repeating the work must leave all of that as it was, including the world position, which would
// drift if parenting were applied to it twice carelessly.
TEST_P(HitchTable, ASecondEntryRepeatsTheHitchWithTheSameBody) {
    hitch->onTriggerEnter(collider(GetParam().hitchField));
    expectHitched();
    hitch->onTriggerEnter(collider(GetParam().hitchField));
    expectHitched();
}

INSTANTIATE_TEST_SUITE_P(Hitches, HitchTable, testing::ValuesIn(kHitches),
                         [](const auto& i) { return std::string(i.param.type); });

// Puts both sides' behaviours on one host, as each then receives colliders meant for the other,
// and checks that each side reacts to its own name only as far as its own joint.
TEST_F(ImplementTest, TheRightHitchFirstJoinsThatSideWithNothingShown) {
    GameObject* tractor = scene->createObject("Tractor");
    tractor->setTag("Player");
    auto* body = tractor->addComponent<Rigidbody>();
    GameObject* host = scene->createObject("HitchTrigger", tractor);
    auto* left = add<Rotavatorconecting>(host, "Rotavatorconecting");
    auto* right = add<RotavatorRightConection>(host, "RotavatorRightConection");
    auto objects = wire(*left);
    // The pin starts as a child of the left implement object, so finding the tractor as its parent
    // later proves that it was moved and not merely left in place.
    GameObject* rightHitch = scene->createObject("RightPin", objects.at("RotavatorLeft"));
    rightHitch->addComponent<HingeJoint>();
    // Set by hand rather than wired, so the pin is not in objects: setAll does not switch it off,
    // and shownNames reports the left side's objects alone.
    right->RotavatorRight = rightHitch;
    objects.at("RotavatorLeft")->addComponent<Rigidbody>();
    objects.at("RotavatorLeft")->addComponent<HingeJoint>();
    setAll(objects, false);
    left->start();
    right->start();

    // Both behaviours hear every collider; the right one arrives first.
    left->onTriggerEnter(collider("RotavatorRight"));
    right->onTriggerEnter(collider("RotavatorRight"));
    EXPECT_EQ(rightHitch->getComponent<HingeJoint>()->connectedBody, body);
    EXPECT_EQ(rightHitch->transform().parent(), &tractor->transform());
    EXPECT_EQ(objects.at("RotavatorLeft")->getComponent<HingeJoint>()->connectedBody, nullptr);
    EXPECT_TRUE(shownNames(objects).empty()) << "nothing shown until the left side arrives";

    // The right side's earlier hitch must not block the left: the left joint still gets the same
    // body, and now the buttons appear.
    left->onTriggerEnter(collider("RotavatorLeft"));
    right->onTriggerEnter(collider("RotavatorLeft"));
    EXPECT_EQ(objects.at("RotavatorLeft")->getComponent<HingeJoint>()->connectedBody, body);
    EXPECT_TRUE(objects.at("RotavatorHydrolicsButtons")->activeSelf());
}

// A row ties a behaviour to the one collider name it answers to and the field it then turns on.
struct RevealCase {
    const char* type;
    const char* name;   // the name that reveals
    const char* field;  // the object revealed
};

TEST_F(ImplementTest, ButtonsAreRevealedByTheEnteringColliderNameAloneWhateverItsTag) {
    const RevealCase cases[] = {
        {"TrolleyAD", "Trailer", "TralleyHydrolicsButtons"},
        {"TralleyHydrolicsUpDown", "Connect_Trigger", "Hydrolicbuttons"},
        {"RotavatorHydrolics", "RotavatorLeft", "Rotavatorbuttons"},
        {"CultivatorHydralicupdown", "CultivatorRight", "CultivatorHydrolicsButtons"},
    };
    for (const RevealCase& c : cases) {
        SCOPED_TRACE(c.type);
        GameObject* host = scene->createObject(c.type);
        auto* b = add<Behaviour>(host, c.type);
        auto objects = wire(*b);
        // A single wired object means that the field checked below is the only one the behaviour
        // could reveal.
        ASSERT_EQ(objects.size(), 1u);
        GameObject* revealed = objects.at(c.field);
        revealed->setActive(false);
        std::string lower = c.name;
        lower[0] = char(std::tolower(lower[0]));
        // Wrong case under four different tags, all before the right name: the revealed object is
        // never hidden again in this loop, so the failing attempts have to come first.
        for (const char* tag : {"Trailer", "Rotavator", "Cultivator", "Player"}) b->onTriggerEnter(collider(lower, tag));
        b->onTriggerEnter(collider("Tractor", c.type == std::string("TrolleyAD") ? "Trailer" : "Player"));
        EXPECT_FALSE(revealed->activeSelf());
        // The right name carries a tag that has nothing to do with hitching, so only the name can
        // have caused the reveal.
        b->onTriggerEnter(collider(c.name, "GameOver"));
        EXPECT_TRUE(revealed->activeSelf());
    }
    auto* ad = add<TrolleyAD>(scene->createObject("Pair"), "TrolleyAD");
    wire(*ad);
    ad->TralleyHydrolicsButtons->setActive(false);
    call(*ad, "trolleyattach");
    call(*ad, "trolleyDetach");
    EXPECT_FALSE(ad->TralleyHydrolicsButtons->activeSelf()) << "the two handlers do nothing";
}

// The tag decides and the name does not: an untagged collider called "Trailer" hides nothing,
// while one tagged "Trailer" hides the points but leaves the models' hydraulics shown.
TEST_F(ImplementTest, HydraulicsOfEveryModelHideWhileAnImplementStays) {
    struct Case {
        const char* tag;
        const char* name;
        bool models, points;  // hidden afterwards
    } cases[] = {
        {"Cultivator", "Frame", true, true},   {"Rotavator", "Frame", true, true},
        {"Trailer", "Body", false, true},      {"Untagged", "Trailer", false, false},
        {"Player", "Tractor", false, false},   {"rotavator", "Frame", false, false},
    };
    auto* h = add<HydralicsOnOff>(scene->createObject("Volume"), "HydralicsOnOff");
    auto objects = wire(*h);
    // One object per tractor model plus HydrolicPoints, which the loop below treats apart from the
    // rest.
    ASSERT_EQ(objects.size(), size_t(kModelCount) + 1);
    // Pins the order of the registered fields at the front, at index 17 and at the back, so
    // inserting or moving a field is noticed.
    EXPECT_EQ(h->type()->fields.front().name, "swaraja744Hydralic");
    EXPECT_EQ(h->type()->fields[17].name, "echer557Hydralic");
    EXPECT_EQ(h->type()->fields.back().name, "HydrolicPoints");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Everything is shown again before each case, otherwise what one tag hid would still be
        // hidden for the next.
        setAll(objects, true);
        h->onTriggerStay(collider(c.name, c.tag));
        h->onTriggerStay(collider(c.name, c.tag));  // every step of the stay repeats it
        // The flags mean hidden, hence the negation. For "Trailer", HydrolicPoints is compared
        // with points = true and must be off; every other object is compared with models = false
        // and must be on.
        for (auto& [name, o] : objects)
            EXPECT_EQ(o->activeSelf(), !(name == "HydrolicPoints" ? c.points : c.models)) << name;
    }
}
