#pragma once
// A level-sized farm built in code: terrain with fields and roads, trees, fences, a barn and a
// silo, hay bales, a tractor with lamps, eight lights and a drive-panel-like overlay.
#include <memory>

#include "platform/render/Painter2D.h"

namespace tv {

class Engine;
class Scene;
class GameObject;

struct DemoScene {
    GameObject* camera = nullptr;
    GameObject* tractor = nullptr;
    std::unique_ptr<OverlayDrawer> hud;  // registered with the scene's render system
    int triangles = 0;                   // of the meshes placed (terrain not counted)
};

// Fills `scene` (live, empty) and returns handles the caller moves around.
DemoScene buildDemoScene(Engine& engine, Scene& scene);

}  // namespace tv
