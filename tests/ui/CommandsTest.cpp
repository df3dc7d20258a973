/*
 * Runs UI commands by name through the module's table and checks what a button and its pointer
 * relay report to one shared recorder. A release by path has done its work when the command
 * returns, while touches and fingers are given in screen pixels, hit tested and checked after a
 * frame. The last test covers the hooks that set an axis or push a key by name.
 */
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEventRelay.h"
#include "platform/ui/UiCommands.h"

namespace tv::test {
namespace {

struct CommandFixture : UiFixture {
    Recorder* rec = nullptr;
    GameObject* race = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        GameObject* panel = rect(canvas, "DrivePanel", {0, 0}, {1280, 720});
        // The panel fills the canvas, so as a raycast target it would catch the touches that miss
        // Race.
        panel->getComponent<UiImage>()->raycastTarget = false;
        race = rect(panel, "Race", {400, 0}, {100, 100});
        rec = recorder();
        auto* relay = add<PointerEventRelay>(race);
        relay->pointerDown.push_back(bind(rec, "pressed"));
        relay->pointerUp.push_back(bind(rec, "released"));
        // Relay and button share one object and one recorder, so the call list also fixes the
        // order between them: released comes before clicked.
        add<Button>(race)->onClick.push_back(bind(rec, "clicked"));
    }
    // Runs the line through its row of the module's table, as the script does.
    bool run(std::vector<std::string> words, std::string* errOut = nullptr) {
        std::string err;
        const ModuleCommand* row = nullptr;
        for (const ModuleCommand& c : uiCommands())
            if (words[0] == c.name) row = &c;
        if (!row) {
            ADD_FAILURE() << words[0] << " is no command of the table";
            return false;
        }
        const bool ok = row->run(engine, words, err);
        if (errOut) *errOut = err;
        // Result and message must agree: success leaves the error empty, and a failure has to give
        // a reason.
        EXPECT_EQ(ok, err.empty()) << err;
        return ok;
    }
};

TEST_F(CommandFixture, PressHoldAndReleaseByPath) {
    ASSERT_TRUE(run({"press", "Canvas/DrivePanel/Race"}));
    frames(3);
    EXPECT_EQ(rec->calls, std::vector<std::string>{"pressed"});
    EXPECT_TRUE(run({"press", "Canvas/DrivePanel/Race"}));  // already held: one press only
    ASSERT_TRUE(run({"release", "Canvas/DrivePanel/Race"}));
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"pressed", "released", "clicked"}));
    std::string err;
    EXPECT_FALSE(run({"release", "Canvas/DrivePanel/Race"}, &err));
    EXPECT_NE(err.find("not held"), std::string::npos);
    EXPECT_FALSE(run({"tap", "Canvas/Nothing"}, &err));
    EXPECT_NE(err.find("no object"), std::string::npos);
}

TEST_F(CommandFixture, TouchesAreHitTestedLikeFingers) {
    // Race is centred 400 right of the middle of a 1280 x 720 screen: 640 + 400 = 1040, and 360
    // up.
    ASSERT_TRUE(run({"touch", "1040", "360"}));
    frame();
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"pressed", "released", "clicked"}));
    rec->calls.clear();
    ASSERT_TRUE(run({"touch", "100", "100"}));  // beside it
    frame();
    EXPECT_TRUE(rec->calls.empty());

    ASSERT_TRUE(run({"finger-down", "1", "1040", "360"}));
    ASSERT_TRUE(run({"finger-down", "2", "100", "100"}));
    frame();
    // Both fingers count as touches, though only the first is on Race.
    EXPECT_EQ(input->touchCount(), 2);
    ASSERT_TRUE(run({"finger-up", "1", "1040", "360"}));
    ASSERT_TRUE(run({"finger-up", "2", "100", "100"}));
    frame();
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"pressed", "released", "clicked"}));
    std::string err;
    EXPECT_FALSE(run({"touch", "x", "1"}, &err));
}

TEST_F(CommandFixture, AxisAndKeyHooks) {
    EXPECT_TRUE(setAxisByName(engine, "Vertical", -1));
    EXPECT_EQ(input->virtualAxis("Vertical")->value(), -1.f);
    EXPECT_FALSE(setAxisByName(engine, "Throttle", 1));
    EXPECT_TRUE(pushKeyByName(engine, "H", true));
    EXPECT_FALSE(pushKeyByName(engine, "Hyper", true));
    // The key is looked up after a frame has run; the axis above already holds its value without
    // one.
    frame();
    EXPECT_TRUE(input->getKeyDown(Key::H));
}

}  // namespace
}  // namespace tv::test
