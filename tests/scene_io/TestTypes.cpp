/*
 * Ties test components to the type names scene JSON uses, and must run before scenes using them
 * are loaded.
 */
#include "TestTypes.h"

namespace tv::test {

void registerTestTypes(Engine& engine) {
    TypeRegistry& r = engine.types();
    r.add<Wheel>("Wheel");
    r.add<BigWheel>("BigWheel");
    r.add<Radar>("Radar");
    r.add<Brakes>("Brakes");
    r.add<Button>("Button");
    r.add<Probe>("Probe");
    r.add<Axle>("Axle");
    engine.assets().add<TestMesh>("cube", std::make_shared<TestMesh>());
}

}  // namespace tv::test
