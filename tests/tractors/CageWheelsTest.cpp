// Road tyres and cage wheels: the 72-field swap, the tyre-change area's triggers, buttons and
// indicators.
#include "WiredFixture.h"
#include "platform/physics/BoxCollider.h"
#include "tractors/CageWheels.h"
#include "tractors/ModelTable.h"
#include "tractors/TractorSelection.h"

using namespace tv;
using namespace tv::test;

namespace {
// Builds tagged box colliders that the tests pass straight to onTriggerStay and onTriggerExit.
class CageTest : public WiredTest {
public:
    Collider& collider(const std::string& name, const std::string& tag) {
        GameObject* o = scene->createObject(name);
        o->setTag(tag);
        return *o->addComponent<BoxCollider>();
    }
};
}  // namespace

TEST_F(CageTest, TheSwapSetsEveryModelsFourWheelObjects) {
    auto* cw = add<Cagewheelonoff>(scene->createObject("Tyres"), "Cagewheelonoff");
    ASSERT_NE(cw, nullptr);
    const auto& fields = cw->type()->fields;
    // Fields come in groups of four per model: left tyre, right tyre, left cage wheel, right cage
    // wheel. Field 4k + w therefore belongs to model k, and index 8, checked below, is the left
    // tyre of model 2.
    ASSERT_EQ(fields.size(), size_t(4 * kModelCount));
    const char* first[] = {"swaraja744TyreLeft", "swaraja744TyreRight", "swaraja744CageWheelLeft", "swaraja744CageWheelRight"};
    const char* last[] = {"Echer557TyreLeft", "Echer557TyreRight", "Echer557CageWheelLeft", "Echer557CageWheelRight"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fields[size_t(i)].name, first[i]);
        EXPECT_EQ(fields[fields.size() - 4 + size_t(i)].name, last[i]);
    }
    EXPECT_EQ(fields[8].name, "JahnDeere5045TyreLeft");
    auto objects = wire(*cw);
    EXPECT_EQ(objects.size(), size_t(4 * kModelCount)) << "72 distinct objects";
    // Each row names a handler, the objects it must show and the objects it must hide.
    const std::vector<SwitchCase> table = {
        {"cagewheelson", {"*CageWheelLeft", "*CageWheelRight"}, {"*TyreLeft", "*TyreRight"}},
        {"Tyreson", {"*TyreLeft", "*TyreRight"}, {"*CageWheelLeft", "*CageWheelRight"}},
    };
    checkSwitchTable(*cw, objects, table);
    // Twice in a row: still cage wheels everywhere.
    call(*cw, "cagewheelson");
    // The handler must set a fixed state, not toggle: a toggle would be back on road tyres after
    // this second call.
    call(*cw, "cagewheelson");
    for (int k = 0; k < kModelCount; ++k) {
        EXPECT_FALSE(cw->tyreLeft(k)->activeSelf());
        EXPECT_TRUE(cw->cageRight(k)->activeSelf());
    }
}

TEST_F(CageTest, AChangeOfModelAfterTheSwapShowsTheNewModelOnCageWheels) {
    GameObject* rig = scene->createObject("Tractor");
    auto* sel = add<TractorSelection>(rig, "TractorSelection");
    auto* cw = add<Cagewheelonoff>(rig, "Cagewheelonoff");
    for (int k = 0; k < kModelCount; ++k) {
        const TractorModel& m = kModelTable[size_t(k)];
        GameObject* body = scene->createObject(std::string(m.modelObject), rig);
        // The selection keeps two objects per model, the body at 2k and the front joint at 2k + 1,
        // whereas the wheel fields use a stride of four.
        sel->models[size_t(2 * k)] = body;
        sel->models[size_t(2 * k + 1)] = scene->createObject(std::string(m.frontJoint), rig);
        for (int w = 0; w < 4; ++w) {
            // The wheels are children of the body, so hiding a model hides its wheels without
            // touching their own active flags.
            GameObject* o = scene->createObject(cw->type()->fields[size_t(4 * k + w)].name, body);
            o->setActive(w < 2);  // the scene starts on road tyres
            cw->wheelSets[size_t(4 * k + w)] = o;
        }
    }
    call(*sel, "swaraja744pressed");
    call(*cw, "cagewheelson");
    // This is model 4, with wheel fields 16 to 19. It was not the selected model when the cage
    // wheels went on, so the checks below pass only if the swap also reached models that were not
    // on show.
    call(*sel, "Mahindra475pressed");
    EXPECT_TRUE(cw->cageLeft(4)->activeInHierarchy());
    EXPECT_TRUE(cw->cageRight(4)->activeInHierarchy());
    EXPECT_FALSE(cw->tyreLeft(4)->activeInHierarchy());
    EXPECT_FALSE(cw->cageLeft(0)->activeInHierarchy()) << "the old model is hidden with its wheels";
}

TEST_F(CageTest, ButtonPairAndIndicatorsShowTheOtherChoice) {
    auto* a = add<CagewheelActivator>(scene->createObject("Area"), "CagewheelActivator");
    auto ao = wire(*a);
    ao.erase("CageWheels");  // the trigger's object, not a button
    // What stays visible is the next choice, not the current state: after CagewheelONpressed the
    // CagewheelOFF button is left. The indicators below follow the same rule, with CageWheelOn
    // showing TractorTyres.
    checkSwitchTable(*a, ao, {{"CagewheelONpressed", {"CagewheelOFF"}, {"CagewheelON"}},
                              {"CagewheelOFFpressed", {"CagewheelON"}, {"CagewheelOFF"}}});
    auto* ind = add<TyreChangeAreaIndicator>(scene->createObject("Indicator"), "TyreChangeAreaIndicator");
    auto io = wire(*ind);
    checkSwitchTable(*ind, io, {{"CageWheelOn", {"TractorTyres"}, {"CageWheelTyres"}},
                                {"TyresOn", {"CageWheelTyres"}, {"TractorTyres"}}});
}

TEST_F(CageTest, AreaTriggersFollowTheirTagAndIgnoreTheRest) {
    struct Case {
        const char* type;
        const char* tag;
    } cases[] = {{"CagewheelActivator", "Player"}, {"CagewheelTriger", "Cagewheel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Both types are created by name and driven through the Behaviour base, so one body can
        // test either of them.
        auto* b = add<Behaviour>(scene->createObject(c.type), c.type);
        auto objects = wire(*b);
        // The two types name their shown object differently. The std::string makes this a
        // comparison of text; two const char pointers would be compared by address.
        GameObject* shown = objects.at(c.type == std::string("CagewheelActivator") ? "CageWheels" : "Cagewheel");
        shown->setActive(false);
        Collider& right = collider("X", c.tag);
        // The object was switched off first, so a handler that ignored tags would reveal it. In
        // the Player row, "player" also checks that matching is case-sensitive.
        for (const char* tag : {"Tyres", "Trailer", "player", "Untagged"}) b->onTriggerStay(collider(tag, tag));
        EXPECT_FALSE(shown->activeSelf());
        b->onTriggerStay(right);
        EXPECT_TRUE(shown->activeSelf());
        // Something else leaving must not hide the object while the right collider is still
        // inside.
        b->onTriggerExit(collider("Other", "Rotavator"));
        EXPECT_TRUE(shown->activeSelf());
        b->onTriggerExit(right);
        EXPECT_FALSE(shown->activeSelf()) << "hidden at once as it leaves";
        // There is no enter call in between, so a handler that remembered having shown the object,
        // and did not forget it on exit, would fail here.
        b->onTriggerStay(right);
        EXPECT_TRUE(shown->activeSelf()) << "shown again on the first step back in";
    }
}

TEST_F(CageTest, TyresStandingInTheVolumePutTheTyresBackOnEveryStep) {
    auto* t = add<TyresActivator>(scene->createObject("Stand"), "TyresActivator");
    auto objects = wire(*t);
    Collider& tyres = collider("TyreStack", "Tyres");
    auto expectTyres = [&] {
        EXPECT_TRUE(t->TyreLeft->activeSelf());
        EXPECT_TRUE(t->TyreRight->activeSelf());
        EXPECT_FALSE(t->CagewheelLeft->activeSelf());
        EXPECT_FALSE(t->CagewheelRight->activeSelf());
    };
    for (int step = 0; step < 3; ++step) {
        // Whatever was set in between (a handler fitting cage wheels, say).
        setAll(objects, step % 2 == 0);
        // Steps 0 and 2 start with everything on, step 1 with everything off. Turning this wheel
        // on means that even step 1 has a cage wheel to hide as well as tyres to show, so a
        // handler that acted only on its first call would be caught.
        t->CagewheelLeft->setActive(true);
        t->onTriggerStay(tyres);
        expectTyres();
    }
    // Starting from all off, a reaction that shows something becomes visible: the first call has a
    // foreign tag, the second has the right tag but is an exit.
    setAll(objects, false);
    t->onTriggerStay(collider("Tractor", "Player"));
    t->onTriggerExit(tyres);
    EXPECT_TRUE(shownNames(objects).empty()) << "other tags and leaving change nothing";
}
