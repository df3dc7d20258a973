// The implement controls: button pairs, the on/off tables, the rotor's spin and the presence triggers.
#include "ImplementFixture.h"
#include "implements/ImplementControls.h"
#include "platform/anim/AnimTrack.h"
#include "platform/anim/Animator.h"

using namespace tv;
using namespace tv::test;

namespace {

// An animator with "Up" and "Down" states on the object a raise/lower behaviour switches.
Animator* giveAnimator(Scene& scene, GameObject* o) {
    // The tracks address this child by its name, so it must be called "Arm" and sit directly under
    // the object with the animator.
    GameObject* arm = scene.createObject("Arm", o);
    auto* a = o->addComponent<Animator>();
    for (const char* state : {"Up", "Down"}) {
        auto* t = o->addComponent<AnimTrack>();
        t->state = state;
        t->path = "Arm";
        t->times = {0, 0.5f};
        // The two states end at different heights, 0.4 up and 0.1 down, after half a second.
        t->positions = {Vec3(0), Vec3(0, state == std::string("Up") ? 0.4f : -0.1f, 0)};
    }
    (void)arm;
    return a;
}

}  // namespace

// Runs the same checks on two behaviours that share handler names but switch different objects.
// Each table row gives a handler, the objects it must show and the objects it must hide.
TEST_F(ImplementTest, RaisingAndLoweringSwapTheButtonsAndPlayTheState) {
    struct Case {
        const char* type;
        const char* animated;
        std::vector<SwitchCase> table;
    } cases[] = {
        {"RCUpDown", "Hydralics",
         {{"onpressedup", {"Down"}, {"Up"}}, {"onpresseddown", {"Up"}, {"Down"}}}},
        {"TrollyeUpDown", "Trolley",
         {{"onpressedup", {"Down"}, {"Up", "BackDoordummy"}}, {"onpresseddown", {"Up", "BackDoordummy"}, {"Down"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Component* b = add(scene->createObject(c.type), c.type);
        auto objects = wire(*b);
        Animator* anim = giveAnimator(*scene, objects.at(c.animated));
        // The animated object is not a button: leave it out of the visibility check.
        auto buttons = objects;
        buttons.erase(c.animated);
        checkSwitchTable(*b, buttons, c.table);
        // The animated object was left out of the table check, so it is made active explicitly
        // before its animator is asked for a state.
        objects.at(c.animated)->setActive(true);
        call(*b, "onpressedup");
        EXPECT_EQ(anim->currentState(), "Up");
        // A second press in the same direction must not toggle: the state stays "Up" and the
        // buttons stay swapped.
        call(*b, "onpressedup");
        EXPECT_EQ(anim->currentState(), "Up");
        EXPECT_FALSE(objects.at("Up")->activeSelf());
        EXPECT_TRUE(objects.at("Down")->activeSelf());
        call(*b, "onpresseddown");
        EXPECT_EQ(anim->currentState(), "Down");
    }
}

// The two implements mirror each other. Switching one on also hides the other's off object and
// hydraulics, and switching one off brings the dummy hydraulics back. Each behaviour is wired to
// its own objects here; the next test makes them share.
TEST_F(ImplementTest, OnAndOffTablesOfBothImplements) {
    auto* rot = add<Rotavatoronoff>(scene->createObject("R"), "Rotavatoronoff");
    auto r = wire(*rot);
    checkSwitchTable(*rot, r,
                     {{"Rotavatoron", {"Rotavator", "Rotavatoroffbutton", "RotavatorHydralics"},
                       {"RotavatoronButton", "CultivatorOff", "DummyHydrolics", "CultivatorHydralics"}},
                      {"Rotavatoroff", {"RotavatoronButton", "DummyHydrolics"},
                       {"Rotavator", "Rotavatoroffbutton", "CultivatorOff", "RotavatorHydralics", "CultivatorHydralics"}}});
    auto* cul = add<CultivatorOnOff>(scene->createObject("C"), "CultivatorOnOff");
    auto c = wire(*cul);
    checkSwitchTable(*cul, c,
                     {{"Cultivatoron", {"Cultivator", "Cultivatoroffbutton", "CultivatorHydralics"},
                       {"CultivatoronButton", "RotavatorOff", "DummyHydrolics", "RotavatorHydralics"}},
                      {"Cultivatoroff", {"CultivatoronButton", "DummyHydrolics"},
                       {"Cultivator", "Cultivatoroffbutton", "RotavatorOff", "CultivatorHydralics", "RotavatorHydralics"}}});
}

// The implements use one set of three hydraulics objects, of which one is to be visible at a time.
// This holds only if each handler hides the other implement's hydraulics as well as its own, so
// the presses alternate between the two behaviours.
TEST_F(ImplementTest, EveryPressLeavesExactlyOneOfTheSharedHydraulicsShown) {
    auto* rot = add<Rotavatoronoff>(scene->createObject("R"), "Rotavatoronoff");
    auto* cul = add<CultivatorOnOff>(scene->createObject("C"), "CultivatorOnOff");
    auto r = wire(*rot);
    GameObject* dummy = r.at("DummyHydrolics");
    GameObject* rh = r.at("RotavatorHydralics");
    GameObject* ch = r.at("CultivatorHydralics");
    // The cultivator is pointed at the rotavator's objects by hand instead of through wire(). Of
    // its remaining references just its own Cultivator object is filled in, so the handlers also
    // run with the others left unset.
    cul->DummyHydrolics = dummy;
    cul->RotavatorHydralics = rh;
    cul->CultivatorHydralics = ch;
    cul->Cultivator = scene->createObject("Cultivator");
    // The last two presses are the telling ones: the cultivator is on when the rotavator is
    // switched off, and the dummy must still replace the cultivator's hydraulics.
    const struct {
        Component* who;
        const char* handler;
        GameObject* shown;
    } presses[] = {{rot, "Rotavatoron", rh},   {cul, "Cultivatoron", ch}, {cul, "Cultivatoroff", dummy},
                   {rot, "Rotavatoron", rh},   {rot, "Rotavatoroff", dummy}, {cul, "Cultivatoron", ch},
                   {rot, "Rotavatoroff", dummy}};
    for (const auto& p : presses) {
        SCOPED_TRACE(p.handler);
        call(*p.who, p.handler);
        int shown = 0;
        // activeSelf() counts as 0 or 1, so the sum is the number of visible hydraulics. The sum
        // catches two shown at once or none, and the check after it catches the wrong one.
        for (GameObject* o : {dummy, rh, ch}) shown += o->activeSelf();
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(p.shown->activeSelf());
    }
    // Rotavator on, then cultivator on: the rotavator's own object stays, its hydraulics do not.
    call(*rot, "Rotavatoron");
    call(*cul, "Cultivatoron");
    EXPECT_TRUE(r.at("Rotavator")->activeSelf());
    EXPECT_FALSE(rh->activeSelf());
    EXPECT_TRUE(ch->activeSelf());
}

// Start and stop are exact opposites over four objects, so each list of one row is the other list
// of the second row.
TEST_F(ImplementTest, RotorStartAndStopSwapTheRotorsAndTheirButtons) {
    auto* s = add<RotavatorStartStop>(scene->createObject("S"), "RotavatorStartStop");
    auto objects = wire(*s);
    checkSwitchTable(*s, objects,
                     {{"RotavatorOnPressed", {"RotavatorOn", "RotavatorOffButton"}, {"RotavatorOnButton", "RotavatorOff"}},
                      {"RotavatorOffPressed", {"RotavatorOnButton", "RotavatorOff"}, {"RotavatorOn", "RotavatorOffButton"}}});
}

// The spin is 10 degrees a frame and is not scaled by the frame time. One second therefore turns
// 60 * 10 = 600 degrees at 60 fps but 300 at 30 fps; scaling by delta time would make the two
// equal and fail.
TEST(RotorSpin, TurnsAFixedAnglePerFrameWhateverTheFrameRate) {
    struct Case {
        double fps;
        float degreesPerSecond;
    } cases[] = {{60, 600}, {30, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        EngineDesc d;
        d.headless = true;
        Engine engine(d);
        registerImplementTypes(engine.types());
        Scene& scene = engine.newScene("spin");
        GameObject* rotor = scene.createObject("Rotor");
        // Tilted about Y so that the rotor's own Z axis differs from the world's. Without this a
        // spin about the wrong one of the two would pass.
        rotor->transform().setRotation(Quat(Vec3(0, 0.5f, 0)));
        const Vec3 axis = rotor->transform().rotation() * Vec3(0, 0, 1);
        auto* spin = dynamic_cast<RotavatorRotation*>(rotor->addComponent(*engine.types().find("RotavatorRotation")));
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->speed, 10.f);
        // The first frame gets the component started and is not counted, because the reference
        // rotation is read after it.
        engine.runFrames(1, 1.0 / c.fps);  // start
        float turned = 0;
        Quat last = rotor->transform().rotation();
        const int frames = int(c.fps);
        for (int i = 0; i < frames; ++i) {
            engine.runFrames(1, 1.0 / c.fps);
            const Quat now = rotor->transform().rotation();
            // The rotation from the previous frame to this one. Summing small steps is needed
            // because a single quaternion cannot tell 600 degrees from 240.
            const Quat step = now * glm::inverse(last);
            // glm may describe a turn by the opposite axis, so the sign comes from comparing the
            // step's axis with the rotor's. A backward spin is then subtracted instead of counted
            // as progress.
            turned += glm::degrees(glm::angle(step)) * (glm::dot(glm::axis(step), axis) > 0 ? 1.f : -1.f);
            // A turn about Z leaves the Z direction where it was, so its dot product with the
            // starting axis stays 1; a wobble would lower it.
            EXPECT_NEAR(glm::dot(now * Vec3(0, 0, 1), axis), 1.f, 1e-4f) << "about its own Z axis only";
            last = now;
        }
        EXPECT_NEAR(turned, c.degreesPerSecond, 0.5f);
        // last still holds the final rotation from the loop, so five more frames on a hidden rotor
        // must leave no difference from it.
        rotor->setActive(false);
        engine.runFrames(5, 1.0 / c.fps);
        EXPECT_LT(glm::angle(rotor->transform().rotation() * glm::inverse(last)), 1e-5f) << "hidden: no spin";
    }
}

// Each trigger reacts to one implement tag and keeps no count of who is inside. The hooks are
// called directly, without physics, which fixes the order of stays and exits.
TEST_F(ImplementTest, PresenceTriggersShowWhileATaggedImplementStaysAndHideAsOneLeaves) {
    struct Case {
        const char* type;
        const char* tag;
        const char* other;
    } cases[] = {{"Rotavaotortriger", "Rotavator", "Cultivator"}, {"CultivatorTrigger", "Cultivator", "Rotavator"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* b = add<Behaviour>(scene->createObject(c.type), c.type);
        auto objects = wire(*b);
        // Whatever object wire() lists first is taken as the one the trigger switches, so the test
        // need not know the field's name for each type.
        GameObject* shown = objects.begin()->second;
        Collider& first = collider("A", c.tag);
        Collider& second = collider("B", c.tag);
        Collider& otherImplement = collider("C", c.other);
        Collider& tractor = collider("Tractor", "Player");
        // Hidden first, so that the stays of the other implement and of the tractor would be
        // noticed if they showed it.
        shown->setActive(false);
        b->onTriggerStay(otherImplement);
        b->onTriggerStay(tractor);
        EXPECT_FALSE(shown->activeSelf());
        b->onTriggerStay(first);
        b->onTriggerStay(second);
        EXPECT_TRUE(shown->activeSelf());
        b->onTriggerExit(otherImplement);
        b->onTriggerExit(tractor);
        EXPECT_TRUE(shown->activeSelf()) << "other tags leaving change nothing";
        // One leaves while the other is still inside: hidden, until the other's next stay.
        b->onTriggerExit(second);
        EXPECT_FALSE(shown->activeSelf());
        // Each stay shows the object again, so the gap caused by the other's exit lasts only until
        // this call.
        b->onTriggerStay(first);
        EXPECT_TRUE(shown->activeSelf());
    }
}
