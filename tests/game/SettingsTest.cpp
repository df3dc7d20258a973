// The settings screen: what it shows on opening, what it stores, and that every choice reaches the
// engine's services.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/MainUtility.h"
#include "game/Settings.h"
#include "game/SettingsEffects.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioDevice.h"
#include "platform/render/RenderService.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace tv;
using namespace tv::test;

namespace {

// Drives a settings screen built from bare widgets and compares the widgets, the stored values and
// the engine's services. The constructor registers the services; open builds a new scene with a
// new screen and runs one frame so that it starts. A test then changes a widget, calls the handler
// itself and reads back the store or the service. Toggle handlers need a further frame first,
// while slider, quality and resolution handlers act at once. The store and the services outlive a
// screen, so opening again shows what was kept.
struct SettingsTest : GameTest {
    Application* app = nullptr;
    AudioDevice* audio = nullptr;
    Toggle *ambient = nullptr, *fps = nullptr, *bloom = nullptr, *colour = nullptr, *fog = nullptr;
    Slider *distance = nullptr, *sound = nullptr, *music = nullptr;
    Text *quality = nullptr, *resolution = nullptr;

    SettingsTest() {
        std::string error;
        app = Application::install(engine, error);
        // EXPECT and not ASSERT, because the ASSERT macros return from the function, which does
        // not compile in a constructor.
        EXPECT_NE(app, nullptr) << error;
        AudioDeviceDesc desc;
        desc.backend = AudioDeviceDesc::Backend::Null;
        audio = &engine.addService(std::make_unique<AudioDevice>(engine, desc));
        engine.addService(std::make_unique<SettingsEffects>(engine));
    }
    // A fresh screen in a fresh scene, its widgets at the editor's values.
    Settings* open(float sliderMin = 0, float sliderMax = 1000) {
        // The new scene replaces the previous one, so the widget fields are assigned again below,
        // and a Settings pointer from an earlier call must not be used after this.
        engine.newScene("SettingsScreen");
        auto toggle = [&](const char* n) {
            auto* t = make(n)->addComponent<Toggle>();
            t->isOn = true;  // the editor's value, which the start step replaces
            return t;
        };
        ambient = toggle("Ambient");
        fps = toggle("Fps");
        bloom = toggle("Bloom");
        colour = toggle("Colour");
        fog = toggle("Fog");
        auto slider = [&](const char* n, float lo, float hi, float v) {
            auto* s = make(n)->addComponent<Slider>();
            s->minValue = lo;
            s->maxValue = hi;
            s->value = v;
            return s;
        };
        // No test expects to see 777 or 0.3, so a slider that shows 430, 300 or 1 was set by the
        // screen.
        distance = slider("Distance", sliderMin, sliderMax, 777);
        sound = slider("Sound", 0, 1, 0.3f);
        music = slider("Music", 0, 1, 0.3f);
        quality = make("Quality")->addComponent<Text>();
        quality->text = "Editor quality";
        resolution = make("Resolution")->addComponent<Text>();
        resolution->text = "Editor resolution";
        GameObject* screen = make("Settings");
        // The screen stays inactive while its references are filled in, so that its start step,
        // run by the frame below, finds them set.
        screen->setActive(false);
        auto* s = screen->addComponent<Settings>();
        s->AmbientSound = ambient;
        s->ShowFPS = fps;
        s->Bloom = bloom;
        s->amplifyColor = colour;
        s->fog = fog;
        s->viewDistance = distance;
        s->soundVolume = sound;
        s->musicVolume = music;
        s->qualityState = quality;
        s->resolutionState = resolution;
        screen->setActive(true);
        engine.frame(kFrame);
        return s;
    }
    std::string toggles() const {
        std::string out;
        for (Toggle* t : {ambient, fps, bloom, colour, fog}) out += t->isOn ? '1' : '0';
        return out;
    }
};

}  // namespace

TEST_F(SettingsTest, FirstRunOpensWithTheDefaults) {
    GameObject* wake = make("Utility");
    wake->setActive(false);
    wake->addComponent<MainUtility>();
    wake->setActive(true);  // its wake stores the first-run defaults
    open(100, 900);
    EXPECT_EQ(toggles(), "10010") << "ambient sound and colour effect on; fps, bloom and fog off";
    EXPECT_FLOAT_EQ(distance->value, 430);
    EXPECT_EQ(quality->text, "Fastest");
    EXPECT_EQ(resolution->text, "720P");
    EXPECT_EQ(store().getInt(StoreKey::Resolution), 720);
    // Volumes never chosen read full.
    EXPECT_FLOAT_EQ(sound->value, 1);
    EXPECT_FLOAT_EQ(music->value, 1);
    // A slider whose range stops short shows its nearest end, and opening writes nothing.
    open(0, 300);
    EXPECT_FLOAT_EQ(distance->value, 300);
    // The store must still hold 430. Had the clamped 300 been written back, a later screen with a
    // wider range would have lost the chosen distance.
    EXPECT_FLOAT_EQ(store().getFloat(StoreKey::ViewDistance), 430);
}

TEST_F(SettingsTest, WithoutDefaultsEverythingOpensOffAndTheResolutionBecomes720) {
    // No utility has run, so the keys are missing and read 0. The toggles were built on and the
    // distance at 777, so the zeros below come from the screen's start step.
    open(0, 1000);
    EXPECT_EQ(toggles(), "00000");
    EXPECT_FLOAT_EQ(distance->value, 0);
    EXPECT_EQ(quality->text, "Fastest") << "a missing quality reads 0, which the screen names";
    EXPECT_EQ(store().getInt(StoreKey::Resolution), 720);
}

TEST_F(SettingsTest, QualityAndResolutionOutsideTheButtonsAreStoredButLeaveTheLabels) {
    Settings* s = open();
    // Level 4 has no label here: it is stored and passed to the application, and the text keeps
    // what opening wrote for the missing quality.
    s->SetQualityLevel(4);
    EXPECT_EQ(store().getInt(StoreKey::Quality), 4);
    EXPECT_EQ(app->qualityLevel(), 4);
    EXPECT_EQ(quality->text, "Fastest");
    s->SetResolution(480);
    EXPECT_EQ(store().getInt(StoreKey::Resolution), 480);
    EXPECT_EQ(resolution->text, "720P");
    open();
    // On reopening, 4 and 480 match no label, so the start step leaves both texts as they were
    // built.
    EXPECT_EQ(quality->text, "Editor quality");
    EXPECT_EQ(resolution->text, "Editor resolution");
    EXPECT_EQ(store().getInt(StoreKey::Resolution), 480) << "480 is kept, not replaced by 720";

    struct Case {
        int quality;
        const char* label;
        int resolution;
        const char* resolutionLabel;
    } cases[] = {{0, "Fastest", 506, "506"}, {3, "Good", 720, "720P"}, {5, "Fantastic", 1080, "1080P"}};
    for (const Case& c : cases) {
        s = open();
        s->SetQualityLevel(c.quality);
        s->SetResolution(c.resolution);
        EXPECT_EQ(quality->text, c.label);
        EXPECT_EQ(resolution->text, c.resolutionLabel);
        // The handlers change the labels at once. This second open builds new texts, so a matching
        // label there must have come from the store.
        open();
        EXPECT_EQ(quality->text, c.label);
        EXPECT_EQ(resolution->text, c.resolutionLabel);
    }
}

TEST_F(SettingsTest, AStoredQualityWaitsForThePlayerToChooseAgain) {
    // The application is at 2 and the 5 goes straight into the store, past SetQualityLevel.
    // Neither opening the screen nor loading a scene applies it; only the handler, as in the test
    // above, does.
    app->setQualityLevel(2);
    store().setInt(StoreKey::Quality, 5);
    open();
    engine.loadSceneNow(*engine.sceneEntry(0));
    EXPECT_EQ(app->qualityLevel(), 2);
}

TEST_F(SettingsTest, TogglesStoreTheirStateAtTheEndOfTheFrame) {
    Settings* s = open();
    // The handler runs on the toggle's change; the value stored is the one the frame ends with.
    fog->setIsOnWithoutNotify(true);
    s->SetFog();
    EXPECT_EQ(store().getInt(StoreKey::Fog), 0) << "nothing before the frame ends";
    // SetFog has already run when the toggle goes back off. A value taken at the call would be 3;
    // the one taken at the end of the frame is 0.
    fog->setIsOnWithoutNotify(false);
    fps->setIsOnWithoutNotify(true);
    s->SetFPS();
    engine.frame(kFrame);
    EXPECT_EQ(store().getInt(StoreKey::Fog), 0);
    // On is stored as 3. This also shows that the frame did store something, which the 0 for fog
    // alone could not.
    EXPECT_EQ(store().getInt(StoreKey::ShowFPS), 3);
    struct Case {
        void (Settings::*handler)();
        Ref<Toggle> Settings::*toggle;
        StoreKey key;
    } cases[] = {{&Settings::Set_AmbientSound, &Settings::AmbientSound, StoreKey::AmbientSound},
                 {&Settings::SetBloom, &Settings::Bloom, StoreKey::Bloom},
                 {&Settings::SetAmplifyColor, &Settings::amplifyColor, StoreKey::AmplifyColor},
                 {&Settings::SetFog, &Settings::fog, StoreKey::Fog}};
    for (const Case& c : cases) {
        // On comes first, so that the 0 expected in the second round has to overwrite a stored 3.
        for (bool on : {true, false}) {
            (s->*c.toggle)->setIsOnWithoutNotify(on);
            (s->*c.handler)();
            engine.frame(kFrame);
            EXPECT_EQ(store().getInt(c.key), on ? 3 : 0) << storeKeyText(c.key);
        }
    }
}

TEST_F(SettingsTest, EveryChoiceReachesTheEngine) {
    Settings* s = open(100, 900);
    RenderService& render = app->renderService();

    fog->setIsOnWithoutNotify(true);
    fps->setIsOnWithoutNotify(true);
    colour->setIsOnWithoutNotify(true);
    bloom->setIsOnWithoutNotify(true);
    ambient->setIsOnWithoutNotify(false);
    for (auto h : {&Settings::SetFog, &Settings::SetFPS, &Settings::SetAmplifyColor, &Settings::SetBloom,
                   &Settings::Set_AmbientSound})
        (s->*h)();
    engine.frame(kFrame);
    EXPECT_TRUE(render.displayOptions().fog);
    EXPECT_TRUE(render.displayOptions().showFrameRate);
    EXPECT_TRUE(render.displayOptions().colourGrade);
    EXPECT_TRUE(render.displayOptions().bloom);
    EXPECT_FLOAT_EQ(audio->groupVolume(AudioSource::Group::Ambience), 0) << "ambience muted";

    // The slider handlers act at once: the store and the renderer are read with no frame in
    // between.
    distance->setValueWithoutNotify(250);
    s->SaveViewDistance();
    EXPECT_FLOAT_EQ(store().getFloat(StoreKey::ViewDistance), 250);
    EXPECT_FLOAT_EQ(render.displayOptions().viewDistance, 250);

    sound->setValueWithoutNotify(0.4f);
    s->SaveSoundVolume();
    music->setValueWithoutNotify(0.6f);
    s->SaveMusicVolume();
    EXPECT_FLOAT_EQ(audio->groupVolume(AudioSource::Group::Effects), 0.4f);
    EXPECT_FLOAT_EQ(audio->groupVolume(AudioSource::Group::Music), 0.6f);
    // Ambience has no slider of its own. With the toggle on it takes the music volume, 0.6 here;
    // with it off it was 0. The frame is needed because a toggle's state is stored at its end.
    ambient->setIsOnWithoutNotify(true);
    s->Set_AmbientSound();
    engine.frame(kFrame);
    EXPECT_FLOAT_EQ(audio->groupVolume(AudioSource::Group::Ambience), 0.6f) << "ambience under the music volume";

    // The render height follows "Resolution"; the width keeps the screen's shape.
    struct Case {
        int id;
        Vec2 screen;
    } heights[] = {{506, {900, 506}}, {1080, {1920, 1080}}, {720, {1280, 720}}, {100, {1280, 720}}};
    // The widths follow 16:9: 506 * 16 / 9 is 899.6, which gives 900. The row with 100 depends on
    // its place, since it expects the 1280 by 720 that the row before it set.
    for (const Case& c : heights) {
        s->SetResolution(c.id);
        EXPECT_EQ(app->screenSize(), c.screen) << c.id;
    }
    // Off again, and the choices hold in the next scene, applied before its first frame.
    fog->setIsOnWithoutNotify(false);
    s->SetFog();
    engine.frame(kFrame);
    EXPECT_FALSE(render.displayOptions().fog);
    // Resetting the options wipes what the screen applied, so the values read after the load must
    // have been set again.
    render.setDisplayOptions(DisplayOptions{});
    engine.loadSceneNow(*engine.sceneEntry(0));
    EXPECT_FALSE(render.displayOptions().fog);
    EXPECT_TRUE(render.displayOptions().showFrameRate);
    EXPECT_FLOAT_EQ(render.displayOptions().viewDistance, 250);
}

TEST_F(SettingsTest, BloomIsShownUnavailableAtAQualityThatDrawsNoGlow) {
    store().setOn(StoreKey::Bloom, true);
    Settings* s = open();
    GameObject* note = make("Unavailable");  // in the screen's own scene
    s->bloomUnavailable = note;
    // "Fastest" draws no glow: the toggle is inert and says why; the stored choice stays.
    s->SetQualityLevel(0);
    // The renderer has to agree that this level draws no glow, or the checks on the toggle would
    // prove nothing.
    ASSERT_FALSE(engine.service<RenderService>()->bloomAvailable());
    EXPECT_FALSE(bloom->interactable);
    EXPECT_TRUE(note->activeSelf());
    EXPECT_TRUE(store().isOn(StoreKey::Bloom));
    // "Fantastic" draws it: the toggle works again.
    s->SetQualityLevel(5);
    ASSERT_TRUE(engine.service<RenderService>()->bloomAvailable());
    EXPECT_TRUE(bloom->interactable);
    EXPECT_FALSE(note->activeSelf());
}
