#pragma once
#include <array>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/input/PointerEventData.h"
#include "platform/input/Touch.h"
#include "platform/render/Painter2D.h"
#include "platform/ui/RectTransform.h"

namespace tv {

class Canvas;
class FocusArea;
class Input;
class KeyBinding;
class UiPointerFilter;

// The scene's UI: delivers this frame's pointers to widgets (frame step 2) and paints the canvases
// over the 3D view (it is one of the scene render system's overlays).
//
// Each pointer (finger, mouse, bound key, automation press) is tracked on its own. A press goes to the
// nearest object, from the topmost raycast target upwards, that takes pointer downs, ups or holds
// (else the nearest clickable one); it gets the pointer's up wherever that happens, and a click when the pointer comes up over the same clickable
// object it went down on. Moves are drags for the nearest object that takes drags.
class UiSystem : public SceneSystem, public OverlayDrawer, public PointerTargetListener {
public:
    explicit UiSystem(Scene& scene);
    ~UiSystem() override;
    int order() const override { return -100; }
    void beforeFixedSteps() override;
    void sceneUnloading() override;

    // ---- drawing ----
    void paint(Painter2D& painter);
    void drawOverlay(Painter2D& painter) override { paint(painter); }
    // Paints every graphic not painted as it is now, hidden ones too, and takes it back.
    void warmOverlay(Painter2D& painter) override;
    void overlayHidden() override;

    // The screen the UI lays out on: the render service's, else the input's.
    Vec2 screenSize() const;
    static Vec2 screenSizeOf(Scene& scene);

    // The pointer event being delivered to a handler now; null outside a delivery.
    const PointerEventData* currentPointerEvent() const { return current_; }
    // The topmost raycast target under a screen point, or null.
    GameObject* raycast(Vec2 screen) const;

    // ---- automation: press a UI object as a finger on its centre would, without hit testing ----
    // Returns the pointer id to release with, or -1 when the object is not on a canvas.
    int press(GameObject& target);
    void release(int pointerId, bool click = true);
    void tap(GameObject& target);
    bool pointerHeld(int pointerId) const;
    // The object a pointer went down on and still holds, or null (a pointer on no widget).
    GameObject* pressedObject(int pointerId) const;
    int heldPointerCount() const;
    // The same, keyed by the object (scripts name objects, not pointers). Holding an object twice
    // keeps the first press; releasing one not held returns false.
    bool holdObject(GameObject& target);
    bool releaseObject(GameObject& target, bool click = true);

    // ---- the focus that arrow keys and a gamepad move (see FocusArea) ----
    // The widget focused in the area in charge, or null; drawn highlighted while focusShown().
    GameObject* focused() const { return focus_.get(); }
    bool focusShown() const { return focusShown_; }

    // ---- membership (the components call these) ----
    void addCanvas(Canvas* c);
    void removeCanvas(Canvas* c);
    void addKeyBinding(KeyBinding* k);
    void removeKeyBinding(KeyBinding* k);
    void addPointerFilter(UiPointerFilter* f);
    void removePointerFilter(UiPointerFilter* f);
    void addFocusArea(FocusArea* a);
    void removeFocusArea(FocusArea* a);
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    void pointerTargetGone(GameObject& object) override;

    static constexpr int kMaxPointers = 32;
    static constexpr int kKeyPointerBase = 1 << 20;
    static constexpr int kScriptPointerBase = 1 << 21;
    static constexpr int kFocusPointer = 1 << 22;

private:
    struct PointerState {
        bool active = false;
        bool fromKey = false;
        bool dragging = false;
        int id = 0;
        const KeyBinding* binding = nullptr;
        GameObject* press = nullptr;
        GameObject* click = nullptr;
        GameObject* drag = nullptr;
        Vec2 pressPosition{0}, position{0};
    };
    PointerState* find(int pointerId);
    const PointerState* find(int pointerId) const;
    PointerState* findKey(const KeyBinding* k);
    PointerState* begin(int pointerId, GameObject* hit, Vec2 pos, bool fromKey, const KeyBinding* binding);
    void move(PointerState& st, Vec2 pos);
    void end(PointerState& st, Vec2 pos, bool allowClick);
    void dispatch(const PointerSample& s);
    void dispatchKeys();
    bool keyTakenAbove(const KeyBinding& k, size_t index) const;
    bool paintsAbove(const GameObject& a, const GameObject& b) const;
    void deliver(GameObject* target, PointerEventKind kind, const PointerEventData& ev);
    PointerEventData eventFor(const PointerState& st, Vec2 pos, Vec2 delta) const;
    bool filtersActive() const;
    void sortCanvases();
    GameObject* hitWalk(GameObject& o, const UiFrame& frame, Vec2 p) const;
    void paintWalk(GameObject& o, const UiFrame& frame, Painter2D& painter);
    void warmWalk(GameObject& o, const UiFrame& frame, Painter2D& painter);
    void refreshWalk(GameObject& o);
    // What a component is to the painting walk (kSelectable, kGraphic), cast once per type.
    static constexpr uint8_t kSelectable = 1, kGraphic = 2;
    uint8_t paintKind(Component& c);
    Vec2 centreOf(const GameObject& o) const;
    // Focus: which area leads and whether the focus shows (before the keys, which it takes Enter
    // from), then this frame's moves and presses (after them).
    void updateFocus();
    void navigate();
    bool focusable(const GameObject& o) const;
    void gatherCandidates();
    GameObject* firstFocus();
    GameObject* nearest(Vec2 from, Vec2 direction) const;
    void setFocus(GameObject* o);
    void paintFocus(Painter2D& painter);

    Scene& scene_;
    Input* input_;
    std::vector<Canvas*> canvases_;
    std::vector<KeyBinding*> keyBindings_;
    std::vector<UiPointerFilter*> filters_;
    std::vector<FocusArea*> focusAreas_;
    FocusArea* focusArea_ = nullptr;  // the area in charge
    bool focusAreasChanged_ = false;
    Ref<GameObject> focus_;
    Vec2 focusAt_{0};  // where the focus was, to pick the nearest when its widget goes
    bool focusShown_ = false;
    bool focusRevealed_ = false;  // shown from this frame on
    int stickDirection_ = -1;  // the left stick's pushed direction last frame, -1 for none
    int repeatDirection_ = -1;  // the direction held, and when it next repeats (unscaled time)
    double repeatAt_ = 0;
    std::vector<GameObject*> candidates_;
    std::vector<std::pair<const TypeInfo*, uint8_t>> paintKinds_;
    std::array<PointerState, kMaxPointers> pointers_{};
    std::vector<std::pair<const GameObject*, int>> scriptHolds_;  // compared, never followed
    const PointerEventData* current_ = nullptr;
    int nextScriptPointer_ = 0;
    bool registered_ = false;
};

}  // namespace tv
