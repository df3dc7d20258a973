// Field patches: which implement works which patch, on which hook, and that the change sticks.
#include "ImplementFixture.h"
#include "implements/FieldPatches.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

using namespace tv;
using namespace tv::test;

namespace {

// One implement tag tried on one hook of one patch behaviour; worked says whether the patch must
// change.
struct PatchCase {
    const char* type;
    const char* hook;  // "enter" or "stay"
    const char* tag;
    bool worked;
};

// The rows cross the hooks on purpose: RGroundGrass answers to "stay" and not "enter", the other
// two the reverse, so moving the work to another hook breaks a row.
const PatchCase kPatches[] = {
    {"RGroundGrass", "stay", "Rotavator", true},     {"RGroundGrass", "stay", "Cultivator", false},
    {"RGroundGrass", "enter", "Rotavator", false},   {"RGroundGrass", "stay", "Player", false},
    {"PlantsUseless", "enter", "Rotavator", true},   {"PlantsUseless", "enter", "Cultivator", true},
    {"PlantsUseless", "stay", "Rotavator", false},   {"PlantsUseless", "enter", "Player", false},
    {"PlantsUseless", "enter", "rotavator", false},  {"RotarCultivatorWorking", "enter", "Rotavator", true},
    {"RotarCultivatorWorking", "enter", "Cultivator", true}, {"RotarCultivatorWorking", "enter", "Player", false},
    {"RotarCultivatorWorking", "stay", "Cultivator", false}, {"RotarCultivatorWorking", "enter", "Trailer", false},
};

class PatchTable : public ImplementTest, public testing::WithParamInterface<PatchCase> {};

}  // namespace

// Calls a single hook directly, so that a change can be pinned to that hook, then repeats it to
// show that the result does not toggle.
TEST_P(PatchTable, OnlyTheRightImplementOnTheRightHookWorksThePatch) {
    const PatchCase& c = GetParam();
    auto* patch = add<Behaviour>(scene->createObject("Patch"), c.type);
    auto objects = wire(*patch);
    ASSERT_EQ(objects.size(), 1u);
    GameObject* target = objects.begin()->second;
    // This type is worked by enabling a mesh renderer, the others by switching their object off,
    // so setup and check both branch on it.
    const bool renderer = std::string(c.type) == "RotarCultivatorWorking";
    MeshRenderer* mesh = nullptr;
    if (renderer) {
        mesh = target->addComponent<MeshRenderer>();
        // Starts disabled, since being worked means becoming visible here; an enabled mesh would
        // pass without any work.
        mesh->setEnabled(false);
    }
    Collider& implement = collider("Implement", c.tag);
    auto work = [&] {
        if (std::string(c.hook) == "enter") patch->onTriggerEnter(implement);
        else patch->onTriggerStay(implement);
    };
    // The two kinds read in opposite senses: worked is an enabled mesh for one and an inactive
    // object for the others.
    auto isWorked = [&] { return renderer ? mesh->enabled() : !target->activeSelf(); };
    work();
    EXPECT_EQ(isWorked(), c.worked);
    EXPECT_TRUE(target->activeSelf() || !renderer) << "the worked mesh's object is left as it was";
    // Passing again changes nothing either way.
    work();
    // Leaving must not restore the patch, nor work one that the hook had left alone.
    patch->onTriggerExit(implement);
    EXPECT_EQ(isWorked(), c.worked);
}

// The lower-case tag is spelt "lower" in the test name, giving PlantsUseless_enter_lower, so it
// differs from PlantsUseless_enter_Rotavator by more than the case of a letter.
INSTANTIATE_TEST_SUITE_P(Patches, PatchTable, testing::ValuesIn(kPatches), [](const auto& i) {
    return std::string(i.param.type) + "_" + i.param.hook + "_" + (i.param.tag[0] == 'r' ? "lower" : i.param.tag);
});

TEST_F(ImplementTest, ARotavatorRestingInAGrassPatchClearsItOnTheFirstStepOfItsStay) {
    // The real events: a patch volume on the ground and the rotavator's tagged box already in it.
    GameObject* patch = scene->createObject("Patch");
    auto* volume = patch->addComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = Vec3(3, 0.4f, 4);
    // The grass is a separate object from the volume, so switching it off leaves the trigger and
    // its behaviour active.
    auto* grass = add<RGroundGrass>(patch, "RGroundGrass");
    grass->Grass = scene->createObject("Grass");
    GameObject* rotor = scene->createObject("Rotor");
    rotor->setTag("Rotavator");
    rotor->transform().setPosition(Vec3(0.5f, 0.1f, 0));
    rotor->addComponent<BoxCollider>()->size = Vec3(2, 0.3f, 0.6f);
    auto* body = rotor->addComponent<Rigidbody>();
    // Kinematic, so gravity does not pull the rotor out of the patch while the frames run; it
    // overlaps the volume from the start and never has to drive in.
    body->isKinematic = true;
    engine.runFrames(1, 0.02);
    engine.runFrames(1, 0.02);
    EXPECT_FALSE(grass->Grass->activeSelf());
}
