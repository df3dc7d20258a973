// The menus and panels as a player sees them on phone and desktop shapes: every button that is on
// screen lies wholly inside it and no two of them cover each other, so a tap always lands on the
// button drawn where the finger is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/Keys.h"
#include "platform/render/HeadlessPainter2D.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/scene_io/ContentSource.h"
#include "platform/scene_io/SceneFileLoader.h"
#include "platform/scene_io/SceneTable.h"
#include "platform/setup/PlatformSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

using namespace tv;

namespace {

struct Box {
    std::string path;
    Vec2 lo, hi;
};

// One screen of the game: a scene with some of its panels switched on or off.
struct Screen {
    const char* scene;
    std::vector<std::pair<const char*, bool>> shown;
    const char* within = nullptr;  // a page over the others: only its own buttons count
};

const Vec2 kSizes[] = {{1280, 720}, {2340, 1080}, {1024, 768}, {800, 600}};

const char* const kKitOff[] = {"Kit/Canvas/SelectionPanel", "Kit/Canvas/DrivePanel", "Kit/Canvas/MissionComplete",
                               "Kit/Canvas/GameOver"};

// A level's kit with just `on` of its four panels shown.
Screen kitScreen(const char* scene, const char* on) {
    Screen s{scene, {}};
    for (const char* p : kKitOff) s.shown.emplace_back(p, std::string(p) == on);
    return s;
}

// Shown as the scene stands: the object and every parent switched on (the loaded scene has not
// been activated, so active-in-hierarchy is not worked out yet).
bool shown(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

bool isAncestor(const GameObject& a, const GameObject& b) {
    for (const Transform* t = b.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &a) return true;
    return false;
}

class ScreenLayout : public ::testing::Test {
protected:
    ScreenLayout() : content_(TV_CONTENT_DIR) {
        registerPlatformTypes(engine_.types());
        registerGameTypes(engine_.types());
        registerPlatformAssets(engine_);
        registerGameAssets(engine_);
        std::vector<LoadError> errors;
        EXPECT_TRUE(readSceneTable(content_, table_, errors));
    }

    std::unique_ptr<Scene> load(const std::string& name) {
        for (const SceneEntry& e : table_)
            if (e.name == name) {
                std::vector<LoadError> errors;
                SceneFileLoader loader(engine_, content_);
                auto s = loader.load(e, errors);
                EXPECT_NE(s, nullptr) << name << (errors.empty() ? "" : ": " + errors.front().text());
                return s;
            }
        ADD_FAILURE() << "no scene " << name;
        return nullptr;
    }

    // Every button a finger can reach on this screen, with its rectangle in pixels.
    static std::vector<std::pair<const Button*, Box>> visibleButtons(const Scene& scene, const GameObject* within) {
        std::vector<std::pair<const Button*, Box>> out;
        scene.forEachObject([&](GameObject& o) {
            if (!shown(o) || (within && !isAncestor(*within, o))) return;
            const auto* b = o.getComponent<Button>();
            const auto* rt = o.getComponent<RectTransform>();
            if (!b || !rt || !b->enabled()) return;
            const auto c = rt->frame().corners();
            Box box{o.path(), c[0], c[0]};
            for (const Vec2& p : c) {
                box.lo = glm::min(box.lo, p);
                box.hi = glm::max(box.hi, p);
            }
            out.emplace_back(b, box);
        });
        return out;
    }

    void check(const Screen& s) {
        auto scene = load(s.scene);
        ASSERT_NE(scene, nullptr);
        for (const auto& [path, on] : s.shown) {
            GameObject* o = scene->findPath(path);
            ASSERT_NE(o, nullptr) << s.scene << " has no " << path;
            o->setActive(on);
        }
        for (const Vec2 size : kSizes) {
            Input::of(engine_).setScreenSize(size);
            SCOPED_TRACE(std::string(s.scene) + " at " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
            const auto buttons = visibleButtons(*scene, s.within ? scene->findPath(s.within) : nullptr);
            EXPECT_FALSE(buttons.empty());
            for (size_t i = 0; i < buttons.size(); ++i) {
                const Box& a = buttons[i].second;
                EXPECT_TRUE(a.lo.x >= -0.5f && a.lo.y >= -0.5f && a.hi.x <= size.x + 0.5f && a.hi.y <= size.y + 0.5f)
                    << a.path << " reaches off screen: (" << a.lo.x << ", " << a.lo.y << ") - (" << a.hi.x << ", "
                    << a.hi.y << ")";
                for (size_t j = i + 1; j < buttons.size(); ++j) {
                    const Box& b = buttons[j].second;
                    const GameObject& ga = buttons[i].first->gameObject();
                    const GameObject& gb = buttons[j].first->gameObject();
                    if (isAncestor(ga, gb) || isAncestor(gb, ga)) continue;  // a button on a card it belongs to
                    const float w = std::min(a.hi.x, b.hi.x) - std::max(a.lo.x, b.lo.x);
                    const float h = std::min(a.hi.y, b.hi.y) - std::max(a.lo.y, b.lo.y);
                    EXPECT_FALSE(w > 1.f && h > 1.f) << a.path << " and " << b.path << " overlap by " << w << " x " << h;
                }
            }
        }
    }

    static Box boxOf(const GameObject& o) {
        const auto c = o.getComponent<RectTransform>()->frame().corners();
        Box box{o.path(), c[0], c[0]};
        for (const Vec2& p : c) {
            box.lo = glm::min(box.lo, p);
            box.hi = glm::max(box.hi, p);
        }
        return box;
    }

    Engine engine_;
    DirectoryContent content_;
    std::vector<SceneEntry> table_;
};

std::vector<Screen> menuScreens() {
    return {
        {"Home", {{"Canvas/ControlChoice", false}, {"Canvas/SettingsPanel", false}}},
        {"Home", {{"Canvas/ControlChoice", true}}, "Canvas/ControlChoice"},
        {"Home", {{"Canvas/SettingsPanel", true}}, "Canvas/SettingsPanel"},
        {"Levels", {}},
        {"Garage", {{"Canvas/LevelList", true}, {"Canvas/Garage", false}, {"Canvas/Shop", false}}},
        {"Garage", {{"Canvas/LevelList", false}, {"Canvas/Garage", true}, {"Canvas/Garage/Upgrades", false},
                    {"Canvas/Shop", false}}},
        {"Garage", {{"Canvas/LevelList", false}, {"Canvas/Garage", true}, {"Canvas/Garage/Upgrades", true},
                    {"Canvas/Shop", false}}},
    };
}

std::vector<Screen> drivingScreens() {
    return {
        {"DriveYard", {{"Canvas/DriveScreen/SteeringWheel", true}, {"Canvas/DriveScreen/ArrowKeys", false}}},
        {"DriveYard", {{"Canvas/DriveScreen/SteeringWheel", false}, {"Canvas/DriveScreen/ArrowKeys", true}}},
        {"MainLevel", {{"Canvas/DriveScreen/SteeringWheel", false}, {"Canvas/DriveScreen/ArrowKeys", true}}},
        {"MainLevelNight", {{"Canvas/DriveScreen/SteeringWheel", true}, {"Canvas/DriveScreen/ArrowKeys", false}}},
        {"MainLevel", {{"Canvas/PausePanel", true}}, "Canvas/PausePanel"},
        {"DriveYard", {{"Canvas/SettingsPanel", true}}, "Canvas/SettingsPanel"},
        {"DriveYard", {{"Canvas/ConfirmHome", true}}, "Canvas/ConfirmHome"},
    };
}

std::vector<Screen> levelScreens() {
    std::vector<Screen> out;
    for (const char* level : {"Trolley1", "Rotavator1", "Cultivator1"})
        for (const char* panel : kKitOff) out.push_back(kitScreen(level, panel));
    // The pause menu and its settings page over a drive.
    Screen pause = kitScreen("Trolley1", "Kit/Canvas/DrivePanel");
    pause.shown.emplace_back("Kit/Canvas/PausePanel", true);
    pause.within = "Kit/Canvas/PausePanel";
    out.push_back(pause);
    Screen settings = kitScreen("Trolley1", "Kit/Canvas/DrivePanel");
    settings.shown.emplace_back("Kit/Canvas/SettingsPanel", true);
    settings.within = "Kit/Canvas/SettingsPanel";
    out.push_back(settings);
    // A field level at work: the implement's buttons in their row under the top bar.
    Screen rotavator = kitScreen("Rotavator1", "Kit/Canvas/DrivePanel");
    Screen cultivator = kitScreen("Cultivator1", "Kit/Canvas/DrivePanel");
    for (Screen* work : {&rotavator, &cultivator})
        for (const char* part : {"Kit/Canvas/DrivePanel/Implement/Hydraulics", "Kit/Canvas/DrivePanel/Implement/Meter",
                                 "Kit/Canvas/DrivePanel/Implement/Hint"})
            work->shown.emplace_back(part, true);
    rotavator.shown.emplace_back("Kit/Canvas/DrivePanel/Implement/RotavatorControls", true);
    rotavator.shown.emplace_back("Kit/Canvas/DrivePanel/Implement/RotavatorControls/Rotor", true);
    cultivator.shown.emplace_back("Kit/Canvas/DrivePanel/Implement/CultivatorControls", true);
    // On the way: a tyre pad and a field gate.
    rotavator.shown.emplace_back("Kit/Canvas/DrivePanel/Implement/TyreChange", true);
    rotavator.shown.emplace_back("Kit/Canvas/DrivePanel/Implement/OpenGate", true);
    out.push_back(rotavator);
    out.push_back(cultivator);
    Screen leave = kitScreen("Trolley1", "Kit/Canvas/DrivePanel");
    leave.shown.emplace_back("Kit/Canvas/ConfirmHome", true);
    leave.within = "Kit/Canvas/ConfirmHome";
    out.push_back(leave);
    return out;
}

TEST_F(ScreenLayout, MenusKeepEveryButtonOnScreenAndApart) {
    for (const Screen& s : menuScreens()) check(s);
}

TEST_F(ScreenLayout, DrivingScreensKeepEveryButtonOnScreenAndApart) {
    for (const Screen& s : drivingScreens()) check(s);
}

TEST_F(ScreenLayout, LevelPanelsKeepEveryButtonOnScreenAndApart) {
    for (const Screen& s : levelScreens()) check(s);
}

// On a phone held sideways (844 x 390 CSS pixels, less a notch's 47 at each side and 21 at the
// bottom: a 750 x 369 safe area) every control a finger presses is at least 44 pixels each way,
// the least a fingertip hits reliably.
TEST_F(ScreenLayout, EveryControlIsAFingertipWideOnAPhone) {
    const Vec2 phone{750, 369};
    constexpr float kFingertip = 44;
    std::vector<Screen> screens = menuScreens();
    for (const auto& list : {drivingScreens(), levelScreens()}) screens.insert(screens.end(), list.begin(), list.end());
    for (const Screen& s : screens) {
        auto scene = load(s.scene);
        ASSERT_NE(scene, nullptr);
        for (const auto& [path, on] : s.shown) scene->findPath(path)->setActive(on);
        Input::of(engine_).setScreenSize(phone);
        const GameObject* within = s.within ? scene->findPath(s.within) : nullptr;
        int controls = 0;
        scene->forEachObject([&](GameObject& o) {
            if (!shown(o) || (within && !isAncestor(*within, o))) return;
            const auto* c = o.getComponent<Selectable>();
            if (!c || !c->enabled() || !o.getComponent<RectTransform>()) return;
            ++controls;
            const Box b = boxOf(o);
            EXPECT_GE(std::min(b.hi.x - b.lo.x, b.hi.y - b.lo.y), kFingertip)
                << s.scene << ": " << b.path << " is " << b.hi.x - b.lo.x << " x " << b.hi.y - b.lo.y;
        });
        EXPECT_GT(controls, 0) << s.scene;
    }
}

// A finished level's tile shows its best time in the top right corner: clear of the picture of the
// series' work and of the level's number, on every screen shape.
TEST_F(ScreenLayout, ALevelTilesBestTimeKeepsClearOfItsPictureAndNumber) {
    auto scene = load("Levels");
    ASSERT_NE(scene, nullptr);
    for (const Vec2 size : kSizes) {
        Input::of(engine_).setScreenSize(size);
        int tiles = 0;
        scene->forEachObject([&](GameObject& best) {
            if (best.name() != "Best" || !best.transform().parent()) return;
            GameObject& tile = best.transform().parent()->gameObject();
            const Box b = boxOf(best);
            ++tiles;
            std::vector<const GameObject*> others;
            for (Transform* c : tile.transform().children())
                if (c->gameObject().name() == "Number") others.push_back(&c->gameObject());
            scene->forEachObject([&](GameObject& o) {
                for (const Transform* t = o.transform().parent(); t; t = t->parent())
                    if (t->gameObject().name() == "Picture" && t->parent() == &tile.transform()) {
                        others.push_back(&o);
                        break;
                    }
            });
            EXPECT_GT(others.size(), 2u) << tile.path();
            for (const GameObject* o : others) {
                if (!o->getComponent<RectTransform>()) continue;
                const Box a = boxOf(*o);
                const float w = std::min(a.hi.x, b.hi.x) - std::max(a.lo.x, b.lo.x);
                const float h = std::min(a.hi.y, b.hi.y) - std::max(a.lo.y, b.lo.y);
                EXPECT_FALSE(w > 0.5f && h > 0.5f) << a.path << " under the best time at " << size.x << "x" << size.y
                                                   << " by " << w << " x " << h;
            }
        });
        EXPECT_EQ(tiles, 20);
    }
}

// The key printed in a control's corner is for a keyboard: a touch screen never sees it, on any
// screen of the game.
TEST_F(ScreenLayout, KeyLabelsShowOnlyOnceAKeyboardIsUsed) {
    for (const SceneEntry& e : table_) {
        auto scene = load(e.name);
        ASSERT_NE(scene, nullptr);
        int keys = 0;
        scene->forEachObject([&](GameObject& o) {
            const auto* text = o.getComponent<Text>();
            if (o.name() != "Key" || !text) return;
            ++keys;
            EXPECT_TRUE(text->keyboardHint) << e.name << ": " << o.path() << " shows \"" << text->text << "\" to a finger";
        });
        if (e.name == "Home" || e.name == "Garage") {
            EXPECT_GT(keys, 0) << e.name;
        }
    }
}

// The key in a button's corner is drawn faint, over the button's own colour: it must still read
// there, on a yellow or green button as on a dark one (at least 2 : 1 in luminance contrast).
static double luminance(Color c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

TEST_F(ScreenLayout, AButtonsKeyHintReadsAgainstTheButton) {
    int hints = 0;
    for (const SceneEntry& e : table_) {
        auto scene = load(e.name);
        ASSERT_NE(scene, nullptr);
        scene->forEachObject([&](GameObject& o) {
            const auto* text = o.getComponent<Text>();
            if (o.name() != "Key" || !text || !o.transform().parent()) return;
            const GameObject& button = o.transform().parent()->gameObject();
            const auto* back = button.getComponent<UiImage>();
            if (!back || !button.getComponent<Button>()) return;
            ++hints;
            const Color b = back->color, t = text->color;
            const Color drawn{t.a * t.r + (1 - t.a) * b.r, t.a * t.g + (1 - t.a) * b.g, t.a * t.b + (1 - t.a) * b.b, 1};
            const double l1 = luminance(drawn), l2 = luminance(b);
            const double contrast = (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
            EXPECT_GE(contrast, 2.0) << e.name << ": \"" << text->text << "\" on " << button.path();
        });
    }
    EXPECT_GT(hints, 20);
}

// Where words and boxes are drawn, measured with the game's own font.
class WordsPainter : public HeadlessPainter2D {
public:
    std::vector<Box> words, boxes;
    void text(std::string_view s, Vec2 at, float px, Color c) override {
        HeadlessPainter2D::text(s, at, px, c);
        words.push_back({std::string(s), at, at + measureText(s, px)});
    }
    void sprite(Sprite s, const std::array<Vec2, 4>& c, Color t) override {
        HeadlessPainter2D::sprite(s, c, t);
        Box b{"", c[0], c[0]};
        for (const Vec2& p : c) {
            b.lo = glm::min(b.lo, p);
            b.hi = glm::max(b.hi, p);
        }
        boxes.push_back(b);
    }
};

class WordsRenderer : public NullRenderer {
public:
    WordsPainter words;
    Painter2D& painter() override { return words; }
};

// The frame counter (the FRAME RATE setting) is drawn over every screen: it covers no word of
// any of them, the field meter's, a task's card and the settings page included.
TEST_F(ScreenLayout, TheFrameCounterCoversNoWordOnAnyScreen) {
    std::vector<Screen> screens = menuScreens();
    for (const auto& list : {drivingScreens(), levelScreens()}) screens.insert(screens.end(), list.begin(), list.end());
    Screen field = kitScreen("Cultivator1", "Kit/Canvas/DrivePanel");
    field.shown.emplace_back("Kit/Canvas/DrivePanel/Implement/Meter", true);
    field.shown.emplace_back("Kit/Canvas/DrivePanel/Implement/Hint", true);
    screens.push_back(field);
    auto renderer = std::make_unique<WordsRenderer>();
    WordsPainter& painter = renderer->words;
    RenderService render(std::move(renderer));
    DisplayOptions counterOn;
    counterOn.showFrameRate = true;
    render.setDisplayOptions(counterOn);
    for (const Screen& s : screens) {
        auto scene = load(s.scene);
        ASSERT_NE(scene, nullptr);
        for (const auto& [path, on] : s.shown) scene->findPath(path)->setActive(on);
        const GameObject* within = s.within ? scene->findPath(s.within) : nullptr;
        for (const Vec2 size : kSizes) {
            SCOPED_TRACE(std::string(s.scene) + " at " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
            Input::of(engine_).setScreenSize(size);
            painter.setScreenSize(size);
            render.setScreenSize(int(size.x), int(size.y));
            painter.boxes.clear();
            render.beginDraw();
            render.endDraw();
            ASSERT_EQ(painter.boxes.size(), 1u);
            const Box counter = painter.boxes[0];
            int words = 0;
            scene->forEachObject([&](GameObject& o) {
                auto* text = o.getComponent<Text>();
                if (!text || text->keyboardHint || !shown(o) || (within && !isAncestor(*within, o))) return;
                const auto* rt = o.getComponent<RectTransform>();
                if (!rt) return;
                // A label filled in while playing (a task's name, a time) holds a word of its height.
                if (text->text.empty()) text->text = "Wg";
                painter.words.clear();
                text->paint(painter, rt->frame());
                for (const Box& w : painter.words) {
                    ++words;
                    const float across = std::min(w.hi.x, counter.hi.x) - std::max(w.lo.x, counter.lo.x);
                    const float down = std::min(w.hi.y, counter.hi.y) - std::max(w.lo.y, counter.lo.y);
                    EXPECT_FALSE(across > 0.5f && down > 0.5f)
                        << o.path() << " \"" << w.path << "\" at (" << w.lo.x << ", " << w.lo.y << ") - (" << w.hi.x
                        << ", " << w.hi.y << ") under the counter at (" << counter.lo.x << ", " << counter.lo.y
                        << ") - (" << counter.hi.x << ", " << counter.hi.y << ")";
                }
            });
            EXPECT_GT(words, 0);
        }
    }
}

// The help page with its keys shown (a keyboard in use): no two of its words lie on each other, so
// each key reads beside its own control, on every screen shape.
TEST_F(ScreenLayout, TheHelpPagesWordsAndKeysNeverLieOnEachOther) {
    Input& input = Input::of(engine_);
    input.pushEvent({InputEventType::KeyDown, Key::F1});
    input.beginFrame();
    ASSERT_TRUE(input.keyboardInUse());
    WordsPainter painter;
    for (const char* level : {"Trolley1", "Cultivator1"}) {
        auto scene = load(level);
        ASSERT_NE(scene, nullptr);
        GameObject* help = scene->findPath("Kit/Canvas/Help");
        ASSERT_NE(help, nullptr);
        help->setActive(true);
        for (const Vec2 size : kSizes) {
            SCOPED_TRACE(std::string(level) + " at " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
            input.setScreenSize(size);
            painter.setScreenSize(size);
            std::vector<std::pair<const GameObject*, Box>> words;
            int keys = 0;
            scene->forEachObject([&](GameObject& o) {
                auto* text = o.getComponent<Text>();
                const auto* rt = o.getComponent<RectTransform>();
                if (!text || !rt || !isAncestor(*help, o)) return;
                painter.words.clear();
                text->paint(painter, rt->frame());
                keys += text->keyboardHint && !painter.words.empty();
                for (const Box& w : painter.words) words.emplace_back(&o, w);
            });
            EXPECT_GT(keys, 20) << "the keys are shown";
            for (size_t i = 0; i < words.size(); ++i)
                for (size_t j = i + 1; j < words.size(); ++j) {
                    if (words[i].first == words[j].first) continue;  // lines of one label
                    const Box& a = words[i].second;
                    const Box& b = words[j].second;
                    const float across = std::min(a.hi.x, b.hi.x) - std::max(a.lo.x, b.lo.x);
                    // Line boxes of neighbouring rows may share their leading.
                    const float down = std::min(a.hi.y, b.hi.y) - std::max(a.lo.y, b.lo.y);
                    EXPECT_FALSE(across > 0.5f && down > 0.25f * std::min(a.hi.y - a.lo.y, b.hi.y - b.lo.y))
                        << "\"" << a.path << "\" and \"" << b.path << "\" lie on each other by " << across << " x " << down;
                }
        }
    }
}

}  // namespace
