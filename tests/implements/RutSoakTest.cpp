// Ten minutes of driving back and forth over the same ruts: the ground keeps holding the tractor.
#include <algorithm>
#include <cmath>

#include "RutFixture.h"

using namespace tv;
using namespace tv::test;

TEST_F(RutTest, TenMinutesOverItsOwnRutsNeverFallsThrough) {
    makeTerrain({120, 20, 120}, 257, 256, 4, {0, 0, 0}, 0.5f);
    WheelRig r = rig(60, 60);
    // Rear wheels only, tuned as the field levels tune them.
    for (size_t i = 0; i < 4; ++i) {
        LB_Wheel_Deformer* d = r.deformers[i];
        d->updateTexture = true;
        d->widthMultiplier = 0.2f;
        d->intensityDivide = 25;
        d->setEnabled(false);
    }
    // Settled on its springs before the first rut, so the drop at the start presses nothing.
    frames(100, 1.0 / 50.0);
    for (size_t i = 2; i < 4; ++i) r.deformers[i]->setEnabled(true);
    const float base = terrain->origin().y;
    const float top = base + terrain->terrainData().size().y;
    float sign = 1;
    int requests = 0, passes = 0;
    struct Count : TerrainListener {
        int* n;
        void heightsChanged(const TerrainRect&, bool) override { ++*n; }
    } count;
    count.n = &requests;
    terrain->terrainData().addListener(&count);
    for (double t = 0; t < 600.0; t += 1.0 / 50.0) {
        // Forwards and backwards over the same 30 m strip, at up to 4 m/s.
        const Vec3 at = r.rb->position();
        if (at.z > 75.f && sign > 0) sign = -1, ++passes;
        if (at.z < 45.f && sign < 0) sign = 1, ++passes;
        const float along = r.rb->velocity().z * sign;
        for (size_t i = 2; i < 4; ++i) r.wheels[i]->motorTorque = along < 4.f ? sign * 2500.f : 0.f;
        // A driver keeping to a line near x = 60, a little to one side each pass, so the tyres
        // climb in and out of the ruts as well as run along them (front wheels steer; reversing
        // turns the other way).
        const float line = 60.f + 0.35f * float(passes % 5 - 2);
        const Vec3 f = r.rb->rotation() * Vec3(0, 0, 1);
        const float yaw = std::atan2(f.x, f.z), dx = at.x - line;
        const float steer = std::clamp(-10.f * dx - sign * 80.f * yaw, -25.f, 25.f);
        r.wheels[0]->steerAngle = r.wheels[1]->steerAngle = steer;
        frames(1, 1.0 / 50.0);
        const Vec3 p = r.rb->position();
        const Vec3 v = r.rb->velocity();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "at " << t << " s";
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << "at " << t << " s";
        // The body's underside (0.3 m above its origin) never sinks into the ground under it, and
        // nothing flings it above the terrain.
        const float ground = terrain->worldHeight(p.x, p.z);
        ASSERT_GT(p.y + 0.3f, ground - 0.1f) << "fell through at " << t << " s";
        ASSERT_LT(p.y, top + 3.f) << "at " << t << " s";
        ASSERT_GE(ground, base - 1e-4f);
    }
    terrain->terrainData().removeListener(&count);
    // It really drove over its ruts, up and down the strip, and pressed it below the authored height.
    EXPECT_GT(passes, 20);
    EXPECT_GT(requests, 1000);
    float lowest = 1;
    for (float h : terrain->terrainData().heightArray()) lowest = std::min(lowest, h);
    EXPECT_LT(lowest, 0.5f - 0.05f);
    EXPECT_GE(lowest, 0.f);
}
