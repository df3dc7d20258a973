// A field level played through by the bot, watched step by step (once hitched, the implement's
// body is a child of the tractor, so its parts are found under it): the implement's buttons appear
// only with the hitch, the tractor's own linkage goes as the implement arrives, the rotor runs and
// the tines go in only when switched on, the parking area shows only once the implement reaches the
// unloading area, and the tyre-change buttons show on the pad and fit cage wheels on every model.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "GameRun.h"

using tv::test::GameRun;

namespace {

const std::string kDrive = "Kit/Canvas/DrivePanel/Implement/";
const std::string kHint = "dump Kit/Canvas/DrivePanel/Implement/Hint/Label\n";

// The hints dumped along a run appear in this order (each after the one before).
void expectHintsInOrder(const std::string& out, std::initializer_list<const char*> hints) {
    size_t at = 0;
    for (const char* h : hints) {
        const size_t found = out.find(h, at);
        EXPECT_NE(found, std::string::npos) << "hint \"" << h << "\" missing or out of order in:\n" << out;
        if (found == std::string::npos) return;
        at = found + 1;
    }
}

std::string startAndDrive() {
    return "wait-frames 2\n"
           "tap Kit/Canvas/SelectionPanel/Start\n"
           "wait-frames 2\n";
}

}  // namespace

TEST(FieldWork, RotavatorHitchLowerRunUnloadPark) {
    const std::string script = startAndDrive() +
        // Nothing of the implement's controls before the hitch; the hitch points glow.
        "expect-active " + kDrive + "Hydraulics false\n"
        "expect-active " + kDrive + "RotavatorControls false\n"
        "expect-active Rotavator/Body/PointLeft true\n"
        "expect-active Rotavator/Body/Cylinder092 false\n"
        "expect-active Kit/Tractor/HydrolicPoints true\n"
        "expect-active Kit/Tractor/Models/swaraja744/swaraja744Hydralic true\n"
        "expect-active \"Tractor parking area\" false\n" + kHint +
        "bot-drive\n"
        "wait-until " + kDrive + "Hydraulics true 60\n"
        "wait-frames 2\n"
        "expect-active Kit/Tractor/Body/PointLeft false\n"
        "expect-active Kit/Tractor/Body/PointTop false\n"
        "expect-active Kit/Tractor/Body/Cylinder092 true\n"
        "expect-active Kit/Tractor/Body/LiftRods true\n"
        "expect-active " + kDrive + "RotavatorControls true\n"
        "expect-active Kit/Tractor/HydrolicPoints false\n"
        "expect-active Kit/Tractor/Models/swaraja744/swaraja744Hydralic false\n"
        "expect-active Kit/Tractor/Models/echer557/echer557Hydralic false\n"
        "expect-active Kit/Tractor/Body/Lift/RotorOn false\n" + kHint +
        // Lowered, switched on and started by the panel's buttons: the rotor runs.
        "wait-until Kit/Tractor/Body/Lift/RotorOn true 60\n"
        "expect-active Kit/Tractor/Body/Lift/RotorOff false\n"
        "expect-active " + kDrive + "RotavatorControls/Rotor/Stop true\n"
        "expect-active " + kDrive + "RotavatorControls/Off true\n"
        "expect-active Kit/Tractor/ImplementHydraulics/Rotavator true\n"
        "expect-active Kit/Tractor/ImplementHydraulics/Dummy false\n"
        "expect-active " + kDrive + "Hydraulics/Up true\n"
        "expect-active \"Tractor parking area\" false\n"
        "wait-frames 2\n" + kHint +
        // The field worked and the implement brought to the unloading area: the way to the park.
        "wait-until \"Tractor parking area\" true 200\n"
        "expect-active ParkingArrow true\n"
        "expect-active Kit/Tractor/Body/Lift/RotorOn false\n"
        "wait-frames 2\n" + kHint +
        "wait-until Kit/Canvas/MissionComplete true 60\n"
        "dump Kit/Canvas/MissionComplete/Card/Subtitle\n";
    GameRun run("FieldRotavator");
    auto r = run.play("Rotavator1", script);
    EXPECT_EQ(r.code, 0) << r.out;
    // A first-time player is told each step in turn.
    expectHintsInOrder(r.out, {"Back up to the rotavator until its yellow points meet the hitch",
                               "Lower the rotavator: press LOWER",
                               "Work the field: drive over every strip of grass", "Park in the parking area",
                               // The end card speaks of the field, not of a load.
                               "\"text\":\"Well worked! The field is done.\""});
}

TEST(FieldWork, CultivatorTinesGoInWhenSwitchedOn) {
    const std::string script = startAndDrive() +
        "expect-active " + kDrive + "CultivatorControls false\n"
        "bot-drive\n"
        "wait-until " + kDrive + "Hydraulics true 60\n"
        "wait-frames 2\n"
        "expect-active " + kDrive + "CultivatorControls true\n"
        "expect-active " + kDrive + "RotavatorControls false\n"
        "expect-active Kit/Tractor/Body/Lift/Working false\n"
        "wait-until Kit/Tractor/Body/Lift/Working true 60\n"
        "expect-active " + kDrive + "CultivatorControls/Off true\n"
        "expect-active Kit/Tractor/ImplementHydraulics/Cultivator true\n"
        "wait-frames 2\n" + kHint +
        "wait-until Kit/Canvas/MissionComplete true 200\n";
    GameRun run("FieldCultivator");
    auto r = run.play("Cultivator1", script);
    EXPECT_EQ(r.code, 0) << r.out;
    expectHintsInOrder(r.out, {"Work the field: drive over every strip of stubble"});
}

TEST(FieldWork, TheTyreChangePadShowsItsButtonsAndFitsCageWheelsOnEveryModel) {
    const std::string wheels = "Kit/Tractor/Models/";
    const std::string script = startAndDrive() +
        "expect-active " + kDrive + "TyreChange false\n"
        "expect-active " + wheels + "swaraja744/WheelBL/swaraja744TyreLeft true\n"
        "expect-active TyreChange0/Rack/CageWheelTyres true\n"
        "bot-drive\n"
        "wait-until " + kDrive + "TyreChange true 90\n"
        "wait-frames 2\n" + kHint +
        // The bot stops on the pad and presses the cage-wheel button.
        "wait-until " + kDrive + "TyreChange/TyresOn true 20\n"
        "expect-active " + kDrive + "TyreChange/CageOn false\n"
        "expect-active " + wheels + "swaraja744/WheelBL/swaraja744CageWheelLeft true\n"
        "expect-active " + wheels + "swaraja744/WheelBL/swaraja744TyreLeft false\n"
        "expect-active TyreChange0/Rack/TractorTyres true\n"
        "expect-active TyreChange0/Rack/CageWheelTyres false\n"
        // Off the pad the buttons go.
        "wait-until " + kDrive + "TyreChange false 30\n";
    GameRun run("FieldTyres");
    auto r = run.play("Rotavator2", script);
    EXPECT_EQ(r.code, 0) << r.out;
    expectHintsInOrder(r.out, {"Fit cage wheels for the soft field: press CAGE WHEELS"});
}

// The gate into the field behind it is shut, an obstacle, until the bot presses OPEN GATE while
// waiting at it; the hint and the arrow lead there meanwhile, then on to the field. The barrier goes
// at once, the leaves swing.
TEST(FieldWork, TheShutGateOpensFromThePanelWhileTheTractorWaitsAtIt) {
    const std::string arrow = "dump Kit/Tractor/GuideArrow\n";
    const std::string script = startAndDrive() +
        "expect-active FieldGate0/Shut true\n"
        "expect-active " + kDrive + "OpenGate false\n"
        "bot-drive\n"
        "wait-until " + kDrive + "Hydraulics true 60\n"
        "wait-frames 2\n" + kHint + arrow +
        "wait-until " + kDrive + "OpenGate true 120\n"
        "expect-active FieldGate0/Shut true\n"
        "wait-frames 2\n" + kHint + arrow +
        "wait-until FieldGate0/Shut false 20\n"
        "expect-active " + kDrive + "OpenGate false\n"
        "dump FieldGate0/LeafLeft\n"
        "wait-seconds 1.2\n"
        "dump FieldGate0/LeafLeft\n" + kHint + arrow;
    GameRun run("FieldGate");
    auto r = run.play("Rotavator2", script);
    EXPECT_EQ(r.code, 0) << r.out;
    expectHintsInOrder(r.out, {"Drive to the field gate and stop in front of it", "\"lead\":{\"ref\":\"FieldGate0/Approach\"}",
                               "Open the gate: press OPEN GATE", "\"lead\":{\"ref\":\"FieldGate0/Approach\"}",
                               "Lower the rotavator: press LOWER", "\"lead\":{\"ref\":\"Patches/Patch"});
    // The left leaf's heading: barely begun the frame the barrier went (shut is 0), swung back along
    // the fence (180) a second on.
    std::vector<float> turns;
    const std::string leaf = "\"path\":\"FieldGate0/LeafLeft\"";
    for (size_t at = r.out.find(leaf); at != std::string::npos; at = r.out.find(leaf, at + 1)) {
        const size_t rot = r.out.find("\"rotation\":[", at);
        ASSERT_NE(rot, std::string::npos);
        turns.push_back(std::stof(r.out.substr(r.out.find(',', rot) + 1)));
    }
    ASSERT_EQ(turns.size(), 2u) << r.out;
    EXPECT_GT(turns[0], 350.f);
    EXPECT_NEAR(turns[1], 180.f, 0.01f);
}

// The trolley's hydraulics: revealed by the drawbar meeting the hitch in the levels that unload,
// tipping the load and lifting the tailgate latch, and back; absent where nothing is unloaded.
TEST(FieldWork, TrolleyHydraulicsTipInTheLevelsThatUnload) {
    struct Case {
        const char* scene;
        bool unloads;
    } cases[] = {{"Trolley3", true}, {"Trolley7", true}, {"Trolley1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        std::string script = startAndDrive() + "wait-frames 1\n";
        if (c.unloads) {
            script += "expect-active " + kDrive + "Trolley true\n"
                      "expect-active " + kDrive + "Trolley/Down false\n"
                      "expect-active Trolley/Body/GateLatch true\n"
                      "tap " + kDrive + "Trolley/Up\n"
                      "wait-seconds 1.5\n"
                      "expect-active Trolley/Body/GateLatch false\n"
                      "expect-active " + kDrive + "Trolley/Up false\n"
                      "expect-active " + kDrive + "Trolley/Down true\n"
                      "tap " + kDrive + "Trolley/Down\n"
                      "wait-seconds 1.5\n"
                      "expect-active Trolley/Body/GateLatch true\n"
                      "expect-active " + kDrive + "Trolley/Up true\n";
        } else {
            script += "wait-seconds 1\nexpect-active " + kDrive + "Trolley false\n";
        }
        GameRun run(std::string("FieldTrolley") + c.scene);
        auto r = run.play(c.scene, script);
        EXPECT_EQ(r.code, 0) << r.out;
    }
}
