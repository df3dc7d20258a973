/*
 * Pins down how the engine runs behaviours, scenes and services: which hooks run, in what order,
 * and when a change asked for in the middle of a frame takes effect. Behaviours write a line to
 * the shared log g_log from each hook, and a test clears it, runs frames and compares the whole
 * sequence. Service tests work the same way with a log or counter of their own that the service
 * points to. Time is given by hand, mostly in 1/60 s frames against a 0.02 s physics step, so the
 * time left over from earlier frames decides whether a fixed step shows up in a log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

using namespace tv;

namespace {
// Shared by all the behaviours below and outlives each test, so SetUp empties it before a test
// begins.
std::vector<std::string> g_log;

struct Recorder : Behaviour {
    std::string label = "r";
    Ref<GameObject> other;
    Ref<Recorder> peer;
    int counter = 0;
    // Fields listed here are the ones the engine knows by name. Copying an object relies on them:
    // the instantiate test expects each to be carried over and the two references to be
    // redirected.
    static void describe(Describe<Recorder>& d) {
        FIELD(d, label);
        FIELD(d, other);
        FIELD(d, peer);
        FIELD(d, counter);
    }
    void awake() override { g_log.push_back(label + ".awake"); }
    void onEnable() override { g_log.push_back(label + ".enable"); }
    void onDisable() override { g_log.push_back(label + ".disable"); }
    void start() override { g_log.push_back(label + ".start"); }
    void fixedUpdate() override { g_log.push_back(label + ".fixed"); }
    void update() override { g_log.push_back(label + ".update"); }
    void lateUpdate() override { g_log.push_back(label + ".late"); }
    void onDestroy() override { g_log.push_back(label + ".destroy"); }
};

struct LifecycleTest : testing::Test {
    Engine engine{EngineDesc{.headless = true}};
    Scene* scene = nullptr;
    void SetUp() override {
        g_log.clear();
        // Registered before any test adds one, so that a component made in code can report its
        // type name and be copied.
        engine.types().add<Recorder>("Recorder");
        scene = &engine.newScene("t");
    }
    Recorder* make(const char* label, GameObject* parent = nullptr) {
        GameObject* o = scene->createObject(label, parent);
        auto* r = o->addComponent<Recorder>();
        // An active object wakes its component inside addComponent, before this line, so those two
        // hooks are logged under the default label "r". Under an inactive parent waking comes
        // later and uses the given label. Tests that compare exact logs therefore clear them after
        // make().
        r->label = label;
        return r;
    }
};
}  // namespace

TEST_F(LifecycleTest, FrameRunsHooksInTheDocumentedOrder) {
    g_log.clear();
    Recorder* r = make("a");
    g_log.clear();
    // 1/60 s frames at a 0.02 s step: the first frame owes less than a step, the second one step.
    engine.frame(1.0 / 60);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.start", "a.update", "a.late"}));
    g_log.clear();
    engine.frame(1.0 / 60);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.fixed", "a.update", "a.late"}));
    (void)r;
}

TEST_F(LifecycleTest, FiftyFixedStepsPerSecondAtSixtyFrames) {
    Recorder* r = make("a");
    // Sixty frames are one second, and 1 / 0.02 = 50.
    engine.runFrames(60, 1.0 / 60);
    int fixed = 0;
    for (auto& l : g_log) fixed += l == "a.fixed";
    EXPECT_EQ(fixed, 50);
    // A long stall catches up at most a third of a second.
    g_log.clear();
    // Of the five seconds only a third counts: 0.333 / 0.02 = 16.7, so 16 whole steps run instead
    // of 250.
    engine.frame(5.0);
    fixed = 0;
    for (auto& l : g_log) fixed += l == "a.fixed";
    EXPECT_EQ(fixed, 16);
    (void)r;
}

TEST_F(LifecycleTest, AwakeOnceWhenFirstActiveAndHooksOnlyWhileActiveAndEnabled) {
    GameObject* parent = scene->createObject("panel");
    // Switched off before the child exists, so that adding the component cannot wake it.
    parent->setActive(false);
    Recorder* r = make("child", parent);
    EXPECT_TRUE(g_log.empty()) << "nothing wakes under an inactive parent";
    engine.frame(1.0 / 60);
    EXPECT_TRUE(g_log.empty());

    parent->setActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"child.awake", "child.enable"}));
    g_log.clear();
    // Switching the parent reaches the child's hooks at once, without a frame. Waking is not
    // repeated; only the disable and enable pair is.
    parent->setActive(false);
    parent->setActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"child.disable", "child.enable"}));
    g_log.clear();

    r->setEnabled(false);
    engine.frame(1.0 / 60);
    EXPECT_EQ(g_log, (std::vector<std::string>{"child.disable"})) << "no start or update while disabled";
    g_log.clear();
    r->setEnabled(true);
    // The start that was held back while disabled comes now, ahead of the fixed step. That step is
    // due because 0.0133 s was left over and 0.0167 is added, making 0.03.
    engine.frame(1.0 / 60);
    EXPECT_EQ(g_log, (std::vector<std::string>{"child.enable", "child.start", "child.fixed", "child.update", "child.late"}));
}

namespace {
// Runs `act` from its update, to change other behaviours in the middle of a pass.
struct Switcher : Behaviour {
    std::function<void()> act;
    void update() override {
        g_log.push_back("switch.update");
        if (act) act();
    }
};
// Overrides only one hook; its other hooks are the empty ones.
struct OnlyLate : Behaviour {
    // Logs under a name not ending in ".update", so the test can count it apart from the update
    // hooks.
    void lateUpdate() override { g_log.push_back("onlylate.late"); }
};
}  // namespace

TEST_F(LifecycleTest, AHookThatShowsHidesOrEnablesOthersTakesEffectInTheSamePass) {
    // Registration order: before, switch, after, hidden (its object hidden), late.
    Recorder* before = make("before");
    auto* sw = scene->createObject("switch")->addComponent<Switcher>();
    Recorder* after = make("after");
    Recorder* hidden = make("hidden");
    auto* late = scene->createObject("late")->addComponent<OnlyLate>();
    // Starts everyone, so the cases below look only at who is updated.
    engine.frame(1.0 / 60);  // all started
    hidden->gameObject().setActive(false);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> updates;  // the frame's update hooks, in order
    };
    // The cases run in this order on the same objects and each starts from the state the one
    // before left: the behaviour disabled in the second is what the third enables. Moving or
    // dropping one changes what the later ones should see.
    const Case cases[] = {
        {"nothing changes", nullptr, {"before.update", "switch.update", "after.update"}},
        {"a later one disabled", [&] { after->setEnabled(false); }, {"before.update", "switch.update"}},
        {"a later one enabled again", [&] { after->setEnabled(true); }, {"before.update", "switch.update", "after.update"}},
        {"a later object shown", [&] { hidden->gameObject().setActive(true); },
         {"before.update", "switch.update", "after.update", "hidden.update"}},
        {"a later object hidden, an earlier one too",
         [&] {
             // The object hidden here has not had its turn and gets no update. The earlier one has
             // already run, so its line is still in the log and it is missing only from the next
             // case.
             hidden->gameObject().setActive(false);
             before->gameObject().setActive(false);
         },
         {"before.update", "switch.update", "after.update"}},
        {"an earlier one shown again: its turn has passed", [&] { before->gameObject().setActive(true); },
         {"switch.update", "after.update"}},
        {"a new one added: it starts next frame", [&] { make("added"); }, {"before.update", "switch.update", "after.update"}},
    };
    for (const Case& c : cases) {
        sw->act = c.act;
        g_log.clear();
        engine.frame(1.0 / 60);
        // Cleared so that the extra frame after the loop does not repeat the last act and add
        // another object.
        sw->act = nullptr;
        std::vector<std::string> updates;
        int lates = 0;
        for (const std::string& l : g_log) {
            if (l.ends_with(".update")) updates.push_back(l);
            lates += l == "onlylate.late";
        }
        EXPECT_EQ(updates, c.updates) << c.what;
        EXPECT_EQ(lates, 1) << c.what << ": a behaviour with only a late update still gets it every frame";
    }
    g_log.clear();
    engine.frame(1.0 / 60);
    // The object added by the last case started in this frame, so its update must now be in the
    // log.
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "added.update"), g_log.end());
    (void)late;
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrame) {
    Recorder* r = make("a");
    Recorder* kid = make("kid", &r->gameObject());
    engine.frame(1.0 / 60);
    g_log.clear();
    // Only asks for the removal. Both objects still run their update hooks in the next frame, and
    // the teardown follows, child before parent, with disable ahead of destroy.
    scene->destroy(&r->gameObject());
    EXPECT_NE(scene->find("a"), nullptr) << "still there until the frame ends";
    engine.frame(1.0 / 60);
    EXPECT_EQ(scene->find("a"), nullptr);
    EXPECT_EQ(scene->find("kid"), nullptr);
    // It still took part in the frame it was destroyed in... (destroy was asked before it)
    std::vector<std::string> expected{"a.update", "kid.update", "a.late", "kid.late",
                                      "kid.disable", "kid.destroy", "a.disable", "a.destroy"};
    // the first frame after asking has a fixed step too
    g_log.erase(std::remove_if(g_log.begin(), g_log.end(), [](auto& s) { return s.ends_with(".fixed"); }), g_log.end());
    EXPECT_EQ(g_log, expected);
    (void)kid;
}

namespace {
// Holds references of each shape and uses them every frame, the way gameplay does.
struct Holder : Behaviour {
    Ref<GameObject> object;
    Ref<Recorder> peer;
    std::vector<Ref<GameObject>> list;
    std::string looked = "-";
    std::vector<std::string> seen;
    static void describe(Describe<Holder>& d) {
        FIELD(d, object);
        FIELD(d, peer);
        FIELD(d, list);
        // Makes the method available by name, which is how the event binding in the test finds it.
        HANDLER(d, look);
    }
    void look(GameObject* o) { looked = o ? o->name() : "null"; }
    void update() override {
        int listed = 0;
        for (GameObject* o : list) listed += o && o->activeSelf();
        seen.push_back((object ? object->name() : "-") + "/" + (peer ? peer->label : "-") + "/" +
                       std::to_string(listed));
        if (peer) ++peer->counter;
    }
};
}  // namespace

TEST_F(LifecycleTest, ReferencesToDestroyedTargetsReadEmptyInsteadOfDangling) {
    // Must come before the binding below, which looks the handler up through the registered type.
    engine.types().add<Holder>("Holder");
    Recorder* a = make("a");
    Recorder* kid = make("kid", &a->gameObject());
    Recorder* b = make("b");
    auto* h = scene->createObject("h")->addComponent<Holder>();
    h->object = &kid->gameObject();
    h->peer = b;
    // Three live objects and one null. The null is skipped, so the count reads 3 now and 0 once
    // the three are gone.
    h->list = {&a->gameObject(), &kid->gameObject(), &b->gameObject(), nullptr};
    Ref<Recorder> copyOfPeer = h->peer;
    // A button's binding that passes an object to its handler.
    EventBinding look{h, engine.types().find<Holder>()->findHandler("look"), HandlerArg{Ref<GameObject>(&kid->gameObject())}};
    engine.frame(1.0 / 60);
    look.invoke();
    EXPECT_EQ(h->looked, "kid");

    // Neither Holder nor its list is told about this. The references have to find out for
    // themselves when they are read.
    scene->destroy(&a->gameObject());  // takes kid with it
    scene->destroy(&b->gameObject());
    engine.frame(1.0 / 60);  // still there during this frame, freed at its end
    engine.frame(1.0 / 60);
    // The binding was built with a reference to the kid, not its bare address, so the handler
    // receives null after the kid is freed.
    look.invoke();
    EXPECT_EQ(h->seen, (std::vector<std::string>{"kid/b/3", "kid/b/3", "-/-/0"}));
    EXPECT_EQ(h->object.get(), nullptr);
    EXPECT_EQ(h->peer, nullptr);
    EXPECT_EQ(copyOfPeer, nullptr) << "a copy made before the target went reads empty too";
    EXPECT_EQ(h->looked, "null") << "the handler is given null, not the freed object";

    // A reference pointed at a live target again reads it.
    Recorder* c = make("c");
    h->peer = c;
    engine.frame(1.0 / 60);
    // Only the peer was pointed at something new; object and the list stay empty, and the counter
    // shows one update through the new reference.
    EXPECT_EQ(h->seen.back(), "-/c/0");
    EXPECT_EQ(c->counter, 1);
}

TEST_F(LifecycleTest, LookupsSeeOnlyActiveObjectsAndMatchTagsExactly) {
    Recorder* a = make("Tractor");
    a->gameObject().setTag("Player");
    Recorder* hidden = make("Hidden");
    hidden->gameObject().setTag("Player");
    hidden->gameObject().setActive(false);
    Recorder* child = make("Wheel", &a->gameObject());

    EXPECT_EQ(scene->find("Tractor"), &a->gameObject());
    EXPECT_EQ(scene->find("Tractor/Wheel"), &child->gameObject());
    // find() passes over inactive objects, while findPath() below returns them. Code that must
    // reach a hidden object needs the latter.
    EXPECT_EQ(scene->find("Hidden"), nullptr);
    EXPECT_EQ(scene->findPath("Hidden"), &hidden->gameObject());
    EXPECT_EQ(scene->findWithTag("Player"), &a->gameObject());
    EXPECT_EQ(scene->findWithTag("player"), nullptr);
    EXPECT_EQ(scene->findAllWithTag("Player").size(), 1u);
    // Both searches begin with the object itself: the wheel finds its own recorder before the
    // tractor's, and the tractor its own before the wheel's.
    EXPECT_EQ(child->gameObject().getComponentInParent<Recorder>(), child);
    EXPECT_EQ(a->gameObject().getComponentInChildren<Recorder>(), a);
    // The object stays active and only its component is switched off, so the type search skips the
    // component and goes on to the child.
    a->setEnabled(false);
    EXPECT_EQ(scene->findObjectOfType<Recorder>(), child) << "first active and enabled";
}

TEST_F(LifecycleTest, InstantiateCopiesFieldsRemapsInnerReferencesAndWakesAtOnce) {
    Recorder* templ = make("Template");
    Recorder* part = make("Part", &templ->gameObject());
    Recorder* outside = make("Outside");
    templ->gameObject().setTag("Player");
    templ->counter = 7;
    // The references cover three directions: from parent to inner part, from parent to an outside
    // object, and from the part back to its parent. The first and last must point into the copy,
    // the second must not change.
    templ->other = &part->gameObject();
    templ->peer = outside;
    part->peer = templ;
    g_log.clear();

    GameObject* copy = scene->instantiate(templ->gameObject(), {1, 2, 3}, fromEuler({0, 90, 0}));
    auto* c = copy->getComponent<Recorder>();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, templ);
    EXPECT_EQ(c->counter, 7);
    EXPECT_EQ(copy->tag(), "Player");
    ASSERT_EQ(copy->transform().childCount(), 1);
    GameObject* copiedPart = &copy->transform().child(0)->gameObject();
    EXPECT_EQ(c->other, copiedPart) << "a reference inside the copy points at the copy";
    EXPECT_EQ(c->peer, outside) << "a reference outside stays";
    EXPECT_EQ(copiedPart->getComponent<Recorder>()->peer, c);
    EXPECT_NEAR(copy->transform().position().z, 3.f, 1e-5f);
    // The labels show that fields are filled in before waking; otherwise these lines would begin
    // with "r". The parent wakes and is enabled before its part does either.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Template.awake", "Template.enable", "Part.awake", "Part.enable"}));
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeWakesImmediately) {
    GameObject* o = scene->createObject("o");
    // No frame is run here: both hooks have to be logged by the time addComponent returns. The
    // label is still the default one.
    auto* r = o->addComponent<Recorder>();
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.awake", "r.enable"}));
    ASSERT_NE(r->type(), nullptr);
    EXPECT_EQ(r->type()->name, "Recorder");
}

TEST(EngineScenes, UnknownSceneIsRefusedAndCurrentStays) {
    Engine e;
    e.setSceneTable({{0, "Home", "scenes/home.json"}});
    e.setSceneLoader([](Engine& en, const SceneEntry& entry, LoadResult& res) -> std::unique_ptr<Scene> {
        // The loader gives the new scene to the engine, or returns null and puts the reason in
        // res.
        if (entry.name == "Home") return std::make_unique<Scene>(en, entry.name, entry.buildIndex);
        res = LoadResult::fail(LoadCode::MissingFile, "none");
        return nullptr;
    });
    e.newScene("Start");
    // Index 5 and the name "Nowhere" are not in the table, so the request itself returns false and
    // the following frame has nothing to load.
    EXPECT_FALSE(e.loadScene(5));
    EXPECT_FALSE(e.loadScene("Nowhere"));
    e.frame(1.0 / 60);
    EXPECT_EQ(e.activeSceneName(), "Start");
    EXPECT_TRUE(e.loadScene(0));
    EXPECT_EQ(e.activeSceneName(), "Start") << "loads happen at the end of the frame";
    e.frame(1.0 / 60);
    EXPECT_EQ(e.activeSceneName(), "Home");
}

TEST(EngineScenes, ASceneWhoseContentIsNotHereWaitsWhileTheCurrentOneRuns) {
    Engine e;
    e.setSceneTable({{0, "Home", "scenes/home.json"}, {2, "Level", "scenes/level.json"}});
    e.setSceneLoader([](Engine& en, const SceneEntry& entry, LoadResult&) -> std::unique_ptr<Scene> {
        return std::make_unique<Scene>(en, entry.name, entry.buildIndex);
    });
    bool levelHere = false;
    std::vector<std::string> asked;
    e.setSceneReady([&](const SceneEntry& entry) {
        asked.push_back(entry.name);
        // Every scene but "Level" is ready at once. The flag is captured by reference, so the test
        // can let the content arrive between two frames.
        return entry.name != "Level" || levelHere;
    });
    e.newScene("Menu");
    ASSERT_TRUE(e.loadScene("Level"));
    for (int i = 0; i < 3; ++i) e.frame(1.0 / 60);
    EXPECT_EQ(e.activeSceneName(), "Menu");
    EXPECT_TRUE(e.loadPending());
    // Three frames give exactly three questions, so the request itself asks nothing. Meanwhile the
    // load stays pending and the menu keeps running.
    EXPECT_EQ(asked, (std::vector<std::string>{"Level", "Level", "Level"})) << "asked again each frame";
    levelHere = true;
    e.frame(1.0 / 60);
    EXPECT_EQ(e.activeSceneName(), "Level");
    EXPECT_FALSE(e.loadPending());

    // Asking for another scene while one waits replaces the wait (going back from a failed fetch).
    levelHere = false;
    e.newScene("Menu");
    ASSERT_TRUE(e.loadScene("Level"));
    e.frame(1.0 / 60);
    ASSERT_TRUE(e.loadScene("Home"));
    e.frame(1.0 / 60);
    EXPECT_EQ(e.activeSceneName(), "Home");
    EXPECT_FALSE(e.loadPending());
    // Had the wait for "Level" survived, it would now be ready and would replace "Home" in the
    // next frame.
    levelHere = true;
    e.frame(1.0 / 60);
    EXPECT_EQ(e.activeSceneName(), "Home") << "the replaced wait must not load later";
}

namespace {
// Counts in an int owned by the test, so the total can still be read after the engine has dropped
// the service.
struct CountingService : EngineService {
    int* frames;
    explicit CountingService(int* f) : frames(f) {}
    void beginFrame() override { ++*frames; }
};
}  // namespace

TEST(EngineServices, ASecondServiceOfATypeReplacesTheFirstInTheFrame) {
    Engine e;
    int first = 0, second = 0;
    e.addService(std::make_unique<CountingService>(&first));
    e.addService(std::make_unique<CountingService>(&second));
    e.frame(1.0 / 60);
    // Services are kept by type, so adding the second takes the first out before any frame has
    // run.
    EXPECT_EQ(first, 0) << "the replaced service is gone and never called";
    EXPECT_EQ(second, 1);
    EXPECT_EQ(e.service<CountingService>()->frames, &second);
}

namespace {
// Each Probe<N> is its own service type; it logs its hooks and its destruction.
template <int N>
struct Probe : EngineService {
    std::vector<std::string>* log;
    explicit Probe(std::vector<std::string>* l) : log(l) {}
    ~Probe() override { log->push_back("~" + std::to_string(N)); }
    void beginFrame() override { log->push_back("begin" + std::to_string(N)); }
    void sceneChanged(Scene&) override { log->push_back("scene" + std::to_string(N)); }
};

// On a scene change it adds eight services (more than the list had room for); at the start of a
// frame it takes the next service out, and at the end of the frame itself.
struct Churner : EngineService {
    Engine& e;
    std::vector<std::string>* log;
    Churner(Engine& engine, std::vector<std::string>* l) : e(engine), log(l) {}
    ~Churner() override { log->push_back("~churner"); }
    void sceneChanged(Scene&) override {
        // Unpacks 0 to 7 into Probe<10> to Probe<17>, adding them while the engine is still going
        // through its services for this very scene change.
        [this]<int... N>(std::integer_sequence<int, N...>) {
            (e.addService(std::make_unique<Probe<10 + N>>(log)), ...);
        }(std::make_integer_sequence<int, 8>{});
    }
    // Works as a test only because this service was added before Probe<1> and so has its turn
    // first: the probe must lose its call in the same pass.
    void beginFrame() override { e.removeService<Probe<1>>(); }
    void endFrame() override {
        // After this the engine no longer finds the service, yet the next line still uses one of
        // its members. It relies on removal during a pass not destroying the object until that
        // pass has ended.
        e.removeService<Churner>();
        log->push_back("churner still here");  // the pass keeps it alive until it is over
    }
};

// Matches whole entries, so "scene1" does not also count "scene10" to "scene17".
size_t count(const std::vector<std::string>& log, const std::string& entry) {
    return size_t(std::count(log.begin(), log.end(), entry));
}
}  // namespace

TEST(EngineServices, ServicesAddedOrRemovedDuringAPassJoinOrLeaveSafely) {
    // Declared before the engine so that it is destroyed after it: the services write to the log
    // from their destructors.
    std::vector<std::string> log;
    Engine e;
    e.addService(std::make_unique<Churner>(e, &log));
    e.addService(std::make_unique<Probe<1>>(&log));
    e.newScene("First");
    // The eight that joined during the scene-change pass are not part of that pass.
    EXPECT_EQ(count(log, "scene10"), 0u);
    EXPECT_EQ(count(log, "scene1"), 1u);
    ASSERT_NE(e.service<Probe<10>>(), nullptr);
    ASSERT_NE(e.service<Probe<17>>(), nullptr);
    log.clear();

    e.frame(1.0 / 60);
    EXPECT_EQ(count(log, "begin1"), 0u) << "taken out earlier in the same pass";
    // The probe is not merely skipped but freed within the frame, and exactly once.
    EXPECT_EQ(count(log, "~1"), 1u);
    EXPECT_EQ(count(log, "begin10"), 1u);
    EXPECT_EQ(count(log, "begin17"), 1u);
    EXPECT_EQ(count(log, "churner still here"), 1u);
    EXPECT_EQ(count(log, "~churner"), 1u);
    EXPECT_EQ(e.service<Churner>(), nullptr);
    EXPECT_EQ(e.service<Probe<1>>(), nullptr);

    log.clear();
    // The churner is gone by now, so no further services are added. Each of the eight logs one
    // line, and Probe<1> adds none.
    e.newScene("Second");
    EXPECT_EQ(count(log, "scene10"), 1u);
    EXPECT_EQ(log.size(), 8u) << "only the eight that joined are left";
}

TEST(EngineServices, EachServiceRunsInItsDeclaredPlaceWhenEverItWasAdded) {
    std::vector<std::string> log;
    Engine e;
    e.addService(std::make_unique<Probe<1>>(&log));                         // the game's
    e.addService(std::make_unique<Probe<2>>(&log), ServiceOrder::Input);    // used first later on
    e.addService(std::make_unique<Probe<3>>(&log), ServiceOrder::Store);
    e.addService(std::make_unique<Probe<4>>(&log), ServiceOrder::Input);
    e.frame(1.0 / 60);
    // Store comes before Input, and a service added without a place comes last. Within one place
    // arrival decides, so 2 runs before 4.
    EXPECT_EQ(log, (std::vector<std::string>{"begin3", "begin2", "begin4", "begin1"}));
    log.clear();
    {
        Engine scoped;
        scoped.addService(std::make_unique<Probe<1>>(&log));
        scoped.addService(std::make_unique<Probe<2>>(&log), ServiceOrder::Store);
    }
    // The declared place counts for running, not for freeing. Probe<2> would run first, but it
    // arrived last and so is freed first.
    EXPECT_EQ(log, (std::vector<std::string>{"~2", "~1"})) << "freed in reverse order of arrival: later ones may use earlier ones";
}
