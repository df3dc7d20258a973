/*
 * Checks which objects each lamp behaviour shows, hides or leaves alone when one of its handlers
 * is called. A test attaches the behaviour, has wire fill its object fields with plain named
 * objects, and hands the result to checkSwitchTable with one row per handler. Wiring has to come
 * before the first call, since the handlers act on the wired objects. The last test looks at the
 * registered field lists instead, because those names and their order are what scenes and the pair
 * lookups depend on.
 */
#include <gtest/gtest.h>

#include "WiredFixture.h"
#include "tractors/BackLights.h"
#include "tractors/HeadLights.h"
#include "tractors/HeadLightsOnOff.h"
#include "tractors/ReverseLights.h"

using namespace tv;
using namespace tv::test;

namespace {

// The per-model fields every lamp behaviour must expose, by the scene's names.
std::vector<std::string> perModelFieldNames(const Component& c) {
    std::vector<std::string> out;
    // An index of 0 or more marks an element of the per-model array; single fields have a negative
    // one and are skipped. The registration order is kept, which the position checks below rely
    // on.
    for (const FieldInfo& f : c.type()->fields)
        if (f.index >= 0) out.push_back(f.name);
    return out;
}

class LightsTest : public WiredTest {};

}  // namespace

TEST_F(LightsTest, HeadLightsSwitchTable) {
    GameObject* host = scene->createObject("Tractor");
    auto* c = add<HeadLights>(host, "HeadLights");
    ASSERT_NE(c, nullptr);
    auto objects = wire(*c);
    // Ten single objects, then an off and an on object for each of 18 models.
    ASSERT_EQ(objects.size(), 10u + 36u);
    // Patterns are case-sensitive: "*HeadLightsOn" finds the 18 model objects but not
    // MainHeadLightsON. The single ON and OFF objects show the opposite of the lamp's state, so
    // HighBeemOFF is visible while the high beam is on.
    checkSwitchTable(*c, objects,
                     {
                         {"HeadLightsON", {"*HeadLightsOn"}, {"*HeadLightsOff"}},
                         {"HeadLightsOFF", {"*HeadLightsOff"}, {"*HeadLightsOn"}},
                         {"HeadlightsMainON", {"MainHeadLightsOFF", "HeadLightsall", "BeemLights"}, {"MainHeadLightsON"}},
                         // The beams themselves are left as they are.
                         {"HeadlightsMainOFF", {"MainHeadLightsON"}, {"MainHeadLightsOFF", "HeadLightsall", "BeemLights"}},
                         {"HighBeemLightON",
                          {"HeadLightsHighBeem", "HighBeemOFF", "LowBeemON"},
                          {"HeadLightsLowBeem", "HighBeemON", "LowBeemOFF"}},
                         {"LowBeemLightON",
                          {"HeadLightsLowBeem", "HighBeemON", "LowBeemOFF"},
                          {"HeadLightsHighBeem", "HighBeemOFF", "LowBeemON"}},
                     });
}

// Handlers set a state and do not toggle it, so a second press must change nothing.
TEST_F(LightsTest, HeadLightsOnTwiceStaysOnAndBeamsWorkWithMainSwitchOff) {
    auto* c = add<HeadLights>(scene->createObject("Tractor"), "HeadLights");
    auto objects = wire(*c);
    call(*c, "HeadLightsON");
    call(*c, "HeadLightsON");
    for (int k = 0; k < kModelCount; ++k) {
        EXPECT_TRUE(pairOn(c->lamps, k)->activeSelf());
        EXPECT_FALSE(pairOff(c->lamps, k)->activeSelf());
    }
    // This hides HeadLightsall, which neither beam handler touches, so the beams can be swapped
    // while it stays hidden. The wired objects have no parent in common, and activeSelf reads each
    // one's own flag.
    call(*c, "HeadlightsMainOFF");
    call(*c, "LowBeemLightON");
    EXPECT_TRUE(objects["HeadLightsLowBeem"]->activeSelf());
    EXPECT_FALSE(objects["HeadLightsHighBeem"]->activeSelf());
    EXPECT_FALSE(objects["HeadLightsall"]->activeSelf());  // the main switch still says off
    call(*c, "HighBeemLightON");
    EXPECT_TRUE(objects["HeadLightsHighBeem"]->activeSelf());
    EXPECT_FALSE(objects["HeadLightsLowBeem"]->activeSelf());
}

TEST_F(LightsTest, HeadLightsOnOffSwitchTable) {
    auto* c = add<HeadLightsOnOff>(scene->createObject("Tractor"), "HeadLightsOnOff");
    auto objects = wire(*c);
    // Both rows name all four objects, so here nothing may keep its starting state.
    ASSERT_EQ(objects.size(), 4u);
    checkSwitchTable(*c, objects,
                     {
                         {"HeadlightsOn", {"LightsOn", "LightsoffButton"}, {"Lightsoff", "LightsOnButton"}},
                         {"HeadlightsOff", {"Lightsoff", "LightsOnButton"}, {"LightsOn", "LightsoffButton"}},
                     });
}

TEST_F(LightsTest, BackLightsSwitchTable) {
    auto* c = add<BackLights>(scene->createObject("Tractor"), "BackLights");
    auto objects = wire(*c);
    ASSERT_EQ(objects.size(), 3u + 36u);
    // "BackLight" has no star and so means that one object, not the per-model ones that contain
    // the same word.
    checkSwitchTable(*c, objects,
                     {
                         {"BackLightsON", {"BackLight", "BackLightOFFbutton", "*BackLightsOn"},
                          {"BackLightONbutton", "*BackLightsOff"}},
                         {"BackLightsOFF", {"BackLightONbutton", "*BackLightsOff"},
                          {"BackLight", "BackLightOFFbutton", "*BackLightsOn"}},
                     });
}

TEST_F(LightsTest, ReverseLightsSwitchTable) {
    auto* c = add<ReverseLights>(scene->createObject("Tractor"), "ReverseLights");
    auto objects = wire(*c);
    // There are no single fields: each handler sets all 36 objects, 18 shown and 18 hidden.
    ASSERT_EQ(objects.size(), 36u);
    checkSwitchTable(*c, objects,
                     {
                         {"ReverseLightsON", {"*ReverseLightsOn"}, {"*ReverseLightsOff"}},
                         {"ReverseLightsOFF", {"*ReverseLightsOff"}, {"*ReverseLightsOn"}},
                     });
}

// The scene names each lamp object by model stem; the order of the fields is the table's, each
// model's off object before its on object, and the non-model fields come first.
TEST_F(LightsTest, PerModelFieldsAreNamedFromTheModelTable) {
    GameObject* host = scene->createObject("Tractor");
    struct Case {
        const char* type;
        const char* first;
        const char* second;
        const char* fifthModelOn;
        const char* last;
        size_t leading;
    };
    // The last number is how many single fields come before the per-model ones, the same 10, 3 and
    // 0 as in the wired counts above.
    const Case cases[] = {
        {"HeadLights", "saraj744HeadLightsOff", "saraj744HeadLightsOn", "Mahindar475HeadLightsOn", "Eher557HeadLightsOn", 10},
        {"BackLights", "saraj744BackLightsOff", "saraj744BackLightsOn", "Mahindar475BackLightsOn", "Eher557BackLightsOn", 3},
        {"ReverseLights", "saraj744ReverseLightsOff", "saraj744ReverseLightsOn", "Mahindar475ReverseLightsOn",
         "Eher557ReverseLightsOn", 0},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.type);
        Component* c = add(host, cs.type);
        ASSERT_NE(c, nullptr);
        auto names = perModelFieldNames(*c);
        ASSERT_EQ(names.size(), 36u);
        EXPECT_EQ(names[0], cs.first);
        EXPECT_EQ(names[1], cs.second);
        // Model k, counted from 0, has its off object at 2k and its on object at 2k + 1: the fifth
        // model's on object is 2 * 4 + 1 = 9, the last one's 2 * 17 + 1 = 35.
        EXPECT_EQ(names[9], cs.fifthModelOn);
        EXPECT_EQ(names[35], cs.last);
        const auto& fields = c->type()->fields;
        ASSERT_EQ(fields.size(), cs.leading + 36);
        // The index counts array elements from 0 to 35, not models, and starts at 0 after the
        // single fields.
        for (size_t i = 0; i < 36; ++i) EXPECT_EQ(fields[cs.leading + i].index, int(i));
    }
}
