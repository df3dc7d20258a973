// The horn: which stored horn sounds, what a press does while something still sounds, the air
// brake on release, and the horn object shown while held.
#include <gtest/gtest.h>

#include "WiredFixture.h"
#include "game/StorageKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "vehicle/VehicleHorn.h"

using namespace tv;
using namespace tv::test;

namespace {

constexpr double kDt = 1.0 / 60;

class HornTest : public WiredTest {
protected:
    KeyValueStore* kv = nullptr;
    std::vector<std::shared_ptr<AudioClip>> clips;  // four horns of 1 s, then a 0.5 s air brake
    VehicleHorn* vh = nullptr;
    AudioSource* source = nullptr;

    HornTest() {
        kv = &engine.addService(KeyValueStore::openInMemory());
        for (int i = 0; i < 4; ++i) clips.push_back(AudioClip::fromFloats(8000, std::vector<float>(8000, 0.1f * (i + 1))));
        clips.push_back(AudioClip::fromFloats(8000, std::vector<float>(4000, 0.05f)));
        GameObject* o = scene->createObject(VehicleHorn::kSourceName);
        source = o->addComponent<AudioSource>();
        source->playOnAwake = false;
        vh = add<VehicleHorn>(scene->createObject("HornButton"), "VehicleHorn");
        for (int i = 0; i < 4; ++i) vh->horn.push_back(clips[size_t(i)].get());
        vh->airBrake = clips[4].get();
        frames(2);  // the source is found at the end of the first frame
    }
    void frames(int n) { engine.runFrames(n, kDt); }
    void seconds(double s) { frames(int(s / kDt + 0.5)); }
    const AudioClip* sounding() { return source->isPlaying() ? source->clip : nullptr; }
};

}  // namespace

TEST_F(HornTest, StoredNumbersPickTheHorn) {
    struct Case {
        const char* what;
        int truck;   // -100: nothing stored
        int key;     // index the horn number is stored under; -1: none
        int stored;
        int sounds;  // horn index heard
        bool logs;
    };
    const Case cases[] = {
        {"nothing stored", -100, -1, 0, 0, false},
        {"vehicle 0 by default", -100, 0, 2, 2, false},
        {"vehicle 11 reads 11HornID", 11, 11, 3, 3, false},
        {"vehicle 11 ignores 1HornID", 11, 1, 3, 0, false},
        {"vehicle 2", 2, 2, 1, 1, false},
        {"horn number past the list", 0, 0, 4, 0, true},
        {"negative horn number", 0, 0, -1, 0, true},
        {"negative vehicle number", -3, -1, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kv->deleteAll();
        if (c.truck != -100) GameStore(*kv).setInt(StoreKey::TruckID, c.truck);
        if (c.key >= 0) GameStore(*kv).setInt(StoreKey::HornID, c.stored, c.key);
        source->stop();
        LogCapture log;
        call(*vh, "HornOn");
        EXPECT_EQ(sounding(), clips[size_t(c.sounds)].get());
        EXPECT_EQ(log.lines() > 0, c.logs) << log.text();
    }
    EXPECT_EQ(storeKeyText(StoreKey::HornID, 11), "11HornID");
}

TEST_F(HornTest, PressesWhileSomethingSoundsDoNothingAndReleaseAlwaysLetsTheAirOut) {
    call(*vh, "HornOn");
    ASSERT_EQ(sounding(), clips[0].get());
    seconds(0.6);
    call(*vh, "HornOn");  // still sounding: not restarted
    seconds(0.5);
    EXPECT_EQ(sounding(), nullptr) << "a second press restarted the horn";

    call(*vh, "HornOn");
    seconds(0.2);
    call(*vh, "HornOff");  // cuts the horn
    EXPECT_EQ(sounding(), clips[4].get());
    seconds(0.2);
    call(*vh, "HornOn");  // the air brake is still hissing
    EXPECT_EQ(sounding(), clips[4].get());
    call(*vh, "HornOff");  // release after a press that did nothing
    EXPECT_EQ(sounding(), clips[4].get());
    seconds(0.6);
    EXPECT_EQ(sounding(), nullptr);
    call(*vh, "HornOn");  // the next press after the air brake has ended
    EXPECT_EQ(sounding(), clips[0].get());
}

TEST_F(HornTest, HornObjectShowsWhileHeld) {
    auto* ht = add<HornTractor>(scene->createObject("HornTractor"), "HornTractor");
    auto objects = wire(*ht);
    checkSwitchTable(*ht, objects, {{"onpressed", {"horn"}, {}}, {"notpressed", {}, {"horn"}}});
}
