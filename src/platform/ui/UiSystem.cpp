#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusArea.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/KeyBinding.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiPointerFilter.h"

namespace tv {

namespace {

bool objectHandles(const GameObject& o, PointerEventKind kind) {
    if (!o.activeInHierarchy()) return false;
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<const PointerHandler*>(c.get()); h && h->handlesPointer(kind)) return true;
    }
    return false;
}

GameObject* parentOf(GameObject* o) {
    return o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr;
}

// The nearest object from `hit` up its parents that takes `kind`.
GameObject* handlerUp(GameObject* hit, PointerEventKind kind) {
    for (GameObject* o = hit; o; o = parentOf(o))
        if (objectHandles(*o, kind)) return o;
    return nullptr;
}

// The object a press belongs to: the nearest that cares about the pointer being down or coming up.
GameObject* pressHandlerUp(GameObject* hit) {
    for (GameObject* o = hit; o; o = parentOf(o))
        if (objectHandles(*o, PointerEventKind::Down) || objectHandles(*o, PointerEventKind::Up) ||
            objectHandles(*o, PointerEventKind::Held))
            return o;
    return nullptr;
}

template <class T>
void addOnce(std::vector<T*>& v, T* p) {
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}

}  // namespace

UiSystem::UiSystem(Scene& scene) : scene_(scene), input_(&Input::of(scene.engine())) {
    canvases_.reserve(16);
    keyBindings_.reserve(32);
    filters_.reserve(4);
    focusAreas_.reserve(8);
    candidates_.reserve(64);
    paintKinds_.reserve(64);
    input_->setPointerTargetListener(this);
    scene.system<RenderSystem>().addOverlay(this);
    registered_ = true;
}

UiSystem::~UiSystem() {
    if (input_->pointerTargetListener() == this) input_->setPointerTargetListener(nullptr);
}

void UiSystem::sceneUnloading() {
    // Components leave after this; nothing of theirs should reach a system that is going away.
    if (input_->pointerTargetListener() == this) input_->setPointerTargetListener(nullptr);
    if (registered_)
        if (auto* rs = scene_.findSystem<RenderSystem>()) rs->removeOverlay(this);
    registered_ = false;
    for (PointerState& p : pointers_) p = PointerState{};
    focusAreas_.clear();
    focusArea_ = nullptr;
    focus_ = nullptr;
}

Vec2 UiSystem::screenSizeOf(Scene& scene) {
    if (auto* rs = scene.engine().service<RenderService>()) return rs->screenSize();
    return Input::of(scene.engine()).screenSize();
}

Vec2 UiSystem::screenSize() const { return screenSizeOf(scene_); }

// ---- membership ----

void UiSystem::addCanvas(Canvas* c) { addOnce(canvases_, c); }
void UiSystem::removeCanvas(Canvas* c) { canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end()); }

void UiSystem::addKeyBinding(KeyBinding* k) { addOnce(keyBindings_, k); }

void UiSystem::removeKeyBinding(KeyBinding* k) {
    // Cleared, not erased: this may run while dispatchKeys walks the list.
    for (KeyBinding*& p : keyBindings_)
        if (p == k) p = nullptr;
    if (PointerState* st = findKey(k)) end(*st, st->position, false);
}

void UiSystem::addPointerFilter(UiPointerFilter* f) { addOnce(filters_, f); }
void UiSystem::removePointerFilter(UiPointerFilter* f) {
    filters_.erase(std::remove(filters_.begin(), filters_.end(), f), filters_.end());
}

void UiSystem::addFocusArea(FocusArea* a) {
    addOnce(focusAreas_, a);
    focusAreasChanged_ = true;
}

void UiSystem::removeFocusArea(FocusArea* a) {
    focusAreas_.erase(std::remove(focusAreas_.begin(), focusAreas_.end(), a), focusAreas_.end());
    if (focusArea_ == a) focusArea_ = nullptr;
    focusAreasChanged_ = true;
}

void UiSystem::pointerTargetGone(GameObject& o) {
    for (PointerState& p : pointers_) {
        if (!p.active) continue;
        if (p.press == &o) p.press = nullptr;
        if (p.click == &o) p.click = nullptr;
        if (p.drag == &o) {
            p.drag = nullptr;
            p.dragging = false;
        }
    }
}

bool UiSystem::filtersActive() const {
    for (const UiPointerFilter* f : filters_)
        if (f->filterActive()) return true;
    return false;
}

// ---- hit testing ----

void UiSystem::sortCanvases() {
    // Insertion sort: stable (equal orders stay in the order they came) and never allocates.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j]->sortingOrder < canvases_[j - 1]->sortingOrder; --j)
            std::swap(canvases_[j], canvases_[j - 1]);
}

namespace {
// Where an object's own graphics draw and take touches: its frame, or out to the screen's edges
// for a bleeding one.
UiFrame ownFrame(const GameObject& o, const UiFrame& frame) {
    const RectTransform* rt = o.getComponent<RectTransform>();
    return rt && rt->bleed ? frame.bled() : frame;
}
}  // namespace

GameObject* UiSystem::hitWalk(GameObject& o, const UiFrame& frame, Vec2 p) const {
    if (!o.activeInHierarchy()) return nullptr;
    // Later siblings draw over earlier ones and children over their parent, so they are hit first.
    const auto& kids = o.transform().children();
    for (size_t i = kids.size(); i-- > 0;) {
        GameObject& child = kids[i]->gameObject();
        if (GameObject* hit = hitWalk(child, childFrame(frame, child), p)) return hit;
    }
    const UiFrame own = ownFrame(o, frame);
    for (const auto& c : o.components()) {
        auto* g = dynamic_cast<const Graphic*>(c.get());
        if (g && g->raycastTarget && g->isActiveAndEnabled() && own.contains(p)) return &o;
    }
    return nullptr;
}

GameObject* UiSystem::raycast(Vec2 screen) const {
    const_cast<UiSystem*>(this)->sortCanvases();
    const Vec2 size = screenSize();
    for (size_t i = canvases_.size(); i-- > 0;) {
        Canvas* c = canvases_[i];
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        GameObject& o = c->gameObject();
        if (GameObject* hit = hitWalk(o, frameOf(o, size), screen)) return hit;
    }
    return nullptr;
}

Vec2 UiSystem::centreOf(const GameObject& o) const {
    const UiFrame f = frameOf(o, screenSize());
    return f.toScreenPoint((f.min + f.max) * 0.5f);
}

// ---- pointers ----

UiSystem::PointerState* UiSystem::find(int id) {
    for (PointerState& p : pointers_)
        if (p.active && p.id == id) return &p;
    return nullptr;
}
const UiSystem::PointerState* UiSystem::find(int id) const { return const_cast<UiSystem*>(this)->find(id); }

UiSystem::PointerState* UiSystem::findKey(const KeyBinding* k) {
    for (PointerState& p : pointers_)
        if (p.active && p.fromKey && p.binding == k) return &p;
    return nullptr;
}

bool UiSystem::pointerHeld(int id) const { return find(id) != nullptr; }

GameObject* UiSystem::pressedObject(int id) const {
    const PointerState* st = find(id);
    return st ? st->press : nullptr;
}

int UiSystem::heldPointerCount() const {
    int n = 0;
    for (const PointerState& p : pointers_) n += p.active ? 1 : 0;
    return n;
}

PointerEventData UiSystem::eventFor(const PointerState& st, Vec2 pos, Vec2 delta) const {
    PointerEventData ev;
    ev.pointerId = st.id;
    ev.position = pos;
    ev.delta = delta;
    ev.pressPosition = st.pressPosition;
    ev.pointerPress = st.press;
    ev.pointerDrag = st.drag;
    ev.dragging = st.dragging;
    ev.fromKey = st.fromKey;
    return ev;
}

void UiSystem::deliver(GameObject* target, PointerEventKind kind, const PointerEventData& ev) {
    if (!target || !target->activeInHierarchy()) return;
    const PointerEventData* saved = current_;
    current_ = &ev;
    // By index: a handler may add components.
    const auto& comps = target->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c); h && h->handlesPointer(kind)) h->onPointerEvent(kind, ev);
    }
    current_ = saved;
}

UiSystem::PointerState* UiSystem::begin(int id, GameObject* hit, Vec2 pos, bool fromKey, const KeyBinding* binding) {
    PointerState* st = nullptr;
    for (PointerState& p : pointers_)
        if (!p.active) {
            st = &p;
            break;
        }
    if (!st) {
        logWarning("ui: too many pointers held at once; ignoring a press");
        return nullptr;
    }
    *st = PointerState{};
    st->active = true;
    st->id = id;
    st->fromKey = fromKey;
    st->binding = binding;
    st->pressPosition = st->position = pos;
    st->press = pressHandlerUp(hit);
    st->click = handlerUp(hit, PointerEventKind::Click);
    if (!st->press) st->press = st->click;
    if (!fromKey) {
        st->drag = handlerUp(hit, PointerEventKind::Drag);
        if (!st->drag) st->drag = handlerUp(hit, PointerEventKind::BeginDrag);
    }
    PointerEventData ev = eventFor(*st, pos, Vec2(0));
    ev.hovered = hit;
    deliver(st->press, PointerEventKind::Down, ev);
    return st;
}

void UiSystem::move(PointerState& st, Vec2 pos) {
    const Vec2 delta = pos - st.position;
    st.position = pos;
    if (!st.drag) return;
    if (!st.dragging) {
        st.dragging = true;
        deliver(st.drag, PointerEventKind::BeginDrag, eventFor(st, pos, delta));
    }
    // The begin-drag handler may have hidden the target.
    if (st.active && st.drag) deliver(st.drag, PointerEventKind::Drag, eventFor(st, pos, delta));
}

void UiSystem::end(PointerState& st, Vec2 pos, bool allowClick) {
    const Vec2 delta = pos - st.position;
    st.position = pos;
    PointerEventData ev = eventFor(st, pos, delta);
    GameObject* press = st.press;
    GameObject* click = st.click;
    GameObject* drag = st.dragging ? st.drag : nullptr;
    const bool fromKey = st.fromKey;
    // Free the slot first: handlers may press again or make this pointer's targets go away.
    st = PointerState{};

    if (!fromKey) ev.hovered = raycast(pos);
    deliver(press, PointerEventKind::Up, ev);
    if (allowClick && click) {
        GameObject* over = fromKey ? click : handlerUp(ev.hovered, PointerEventKind::Click);
        if (over == click) deliver(click, PointerEventKind::Click, ev);
    }
    if (drag) deliver(drag, PointerEventKind::EndDrag, ev);
}

void UiSystem::dispatch(const PointerSample& s) {
    PointerState* st = find(s.pointerId);
    for (UiPointerFilter* f : filters_) {
        if (!f->filterActive() || !f->filterPointer(s)) continue;
        // A press held from before the cover came up ends without a click.
        if (st && (s.action == PointerAction::Up || s.action == PointerAction::Cancel)) end(*st, s.position, false);
        return;
    }
    switch (s.action) {
        case PointerAction::Down:
            if (st) end(*st, s.position, false);
            begin(s.pointerId, raycast(s.position), s.position, false, nullptr);
            break;
        case PointerAction::Move:
            if (st) move(*st, s.position);
            break;
        case PointerAction::Up:
            if (st) end(*st, s.position, true);
            break;
        case PointerAction::Cancel:
            if (st) end(*st, s.position, false);
            break;
    }
}

namespace {
// Sibling indices from the root down: a later path is painted later, so on top.
void paintPath(const GameObject& o, std::vector<int>& out) {
    out.clear();
    for (const Transform* t = &o.transform(); t; t = t->parent()) out.push_back(t->siblingIndex());
    std::reverse(out.begin(), out.end());
}
}  // namespace

bool UiSystem::paintsAbove(const GameObject& a, const GameObject& b) const {
    auto rootCanvas = [this](const GameObject& o) -> int {
        for (size_t i = 0; i < canvases_.size(); ++i)
            if (canvases_[i]->isRootCanvas() && o.transform().isChildOf(canvases_[i]->transform())) return int(i);
        return -1;
    };
    const int ca = rootCanvas(a), cb = rootCanvas(b);
    if (ca != cb) return ca > cb;
    std::vector<int> pa, pb;
    paintPath(a, pa);
    paintPath(b, pb);
    return pa > pb;
}

bool UiSystem::keyTakenAbove(const KeyBinding& k, size_t index) const {
    // One key press presses one button: the one drawn on top, so an open panel's BACK never also
    // presses the QUIT beneath it.
    const int key = k.keyCode(), pad = k.gamepadCode();
    for (size_t j = 0; j < keyBindings_.size(); ++j) {
        const KeyBinding* other = keyBindings_[j];
        if (j == index || !other || !other->isActiveAndEnabled()) continue;
        const bool same = (key && other->keyCode() == key) || (pad >= 0 && other->gamepadCode() == pad);
        if (same && paintsAbove(other->gameObject(), k.gameObject())) return true;
    }
    return false;
}

void UiSystem::dispatchKeys() {
    const bool blocked = filtersActive();
    // Bindings enabled by this frame's clicks wait for the next frame, so one key tap never presses
    // the button that replaced the one it pressed.
    const size_t n = keyBindings_.size();
    for (size_t i = 0; i < n; ++i) {
        KeyBinding* k = keyBindings_[i];
        if (!k) continue;
        PointerState* st = findKey(k);
        if (blocked) {
            if (st) end(*st, st->position, false);
            continue;
        }
        const int key = k->keyCode(), pad = k->gamepadCode();
        const bool down = (key && input_->getKeyDown(key)) || (pad >= 0 && input_->gamepadButtonDown(pad));
        const bool held = (key && input_->getKey(key)) || (pad >= 0 && input_->gamepadButton(pad));
        // While the focus shows, Enter and the pad's A press the focused widget instead.
        const bool confirm = key == Key::Return || pad == GamepadButton::A;
        if (!st && down && !(focusShown_ && confirm) && !keyTakenAbove(*k, i)) {
            GameObject& o = k->gameObject();
            st = begin(kKeyPointerBase + int(k->id()), &o, centreOf(o), true, k);
        }
        if (st && st->active && st->binding == k && !held) end(*st, st->position, true);
    }
    keyBindings_.erase(std::remove(keyBindings_.begin(), keyBindings_.end(), nullptr), keyBindings_.end());
}

void UiSystem::beforeFixedSteps() {
    for (const PointerSample& s : input_->pointerSamples()) dispatch(s);
    updateFocus();
    dispatchKeys();
    navigate();
    // What this frame's presses opened or closed leads from now on.
    updateFocus();
    // Held buttons that act every frame (arrow steering) hear about it once per frame.
    for (PointerState& st : pointers_)
        if (st.active && st.press && objectHandles(*st.press, PointerEventKind::Held))
            deliver(st.press, PointerEventKind::Held, eventFor(st, st.position, Vec2(0)));
}

// ---- focus ----

namespace {
constexpr Vec2 kDirections[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};  // up, down, left, right

bool under(const GameObject& o, const GameObject& root) {
    return &o == &root || o.transform().isChildOf(root.transform());
}
}  // namespace

bool UiSystem::focusable(const GameObject& o) const {
    if (!focusArea_ || !o.activeInHierarchy() || !under(o, focusArea_->gameObject())) return false;
    const Selectable* s = o.getComponent<Selectable>();
    return s && s->acceptsInput();
}

void UiSystem::gatherCandidates() {
    candidates_.clear();
    if (!focusArea_) return;
    const Vec2 size = screenSize();
    // Every pressable widget of the area that a finger on its centre would press: on the screen and
    // not under a card.
    auto walk = [&](auto&& self, GameObject& o) -> void {
        if (!o.activeInHierarchy()) return;
        if (focusable(o)) {
            const Vec2 c = centreOf(o);
            if (c.x >= 0 && c.y >= 0 && c.x <= size.x && c.y <= size.y) {
                GameObject* hit = raycast(c);
                while (hit && hit != &o) hit = parentOf(hit);
                if (hit) candidates_.push_back(&o);
            }
        }
        for (Transform* t : o.transform().children()) self(self, t->gameObject());
    };
    walk(walk, focusArea_->gameObject());
}

GameObject* UiSystem::firstFocus() {
    gatherCandidates();
    if (candidates_.empty()) return nullptr;
    for (const Ref<GameObject>& r : focusArea_->preferred)
        if (GameObject* f = r.get(); f && std::find(candidates_.begin(), candidates_.end(), f) != candidates_.end())
            return f;
    for (GameObject* o : candidates_)
        if (const KeyBinding* k = o->getComponent<KeyBinding>();
            k && k->isActiveAndEnabled() && (k->keyCode() == Key::Return || k->gamepadCode() == GamepadButton::A))
            return o;
    return candidates_.front();
}

GameObject* UiSystem::nearest(Vec2 from, Vec2 direction) const {
    GameObject* best = nullptr;
    float bestScore = 0;
    for (GameObject* o : candidates_) {
        if (o == focus_.get()) continue;
        const Vec2 v = centreOf(*o) - from;
        float score;
        if (direction == Vec2(0)) {
            score = glm::length(v);
        } else {
            // Ahead of the focus (within about 70 degrees of the push, so not the button just
            // above), and the straighter the nearer: a button beside it in a row before one a row down.
            const float along = glm::dot(v, direction);
            const float across = glm::length(v - along * direction);
            if (along < 1.f || across > 3.f * along) continue;
            score = along + 2.f * across;
        }
        if (!best || score < bestScore) {
            best = o;
            bestScore = score;
        }
    }
    return best;
}

void UiSystem::setFocus(GameObject* o) {
    focus_ = o;
    if (o) focusAt_ = centreOf(*o);
}

void UiSystem::updateFocus() {
    if (focusAreasChanged_) {
        focusAreasChanged_ = false;
        // The area drawn on top leads: a card over its screen.
        FocusArea* top = nullptr;
        for (FocusArea* a : focusAreas_)
            if (!top || paintsAbove(a->gameObject(), top->gameObject())) top = a;
        if (top != focusArea_) {
            focusArea_ = top;
            focus_ = nullptr;
            focusAt_ = Vec2(-1);
        }
    }
    const bool wanted = focusArea_ && input_->navigationInUse() && !filtersActive();
    const bool was = focusShown_;
    if (!wanted) {
        focusShown_ = false;
        return;
    }
    if (!focus_ || !focusable(*focus_)) {
        // A new area starts at its first widget; a widget that went away hands on to its nearest.
        GameObject* next = nullptr;
        if (focusAt_.x < 0) {
            next = firstFocus();
        } else {
            gatherCandidates();
            focus_ = nullptr;
            next = nearest(focusAt_, Vec2(0));
        }
        setFocus(next);
    }
    focusShown_ = focus_.get() != nullptr;
    if (focusShown_) {
        // Not over a card that has no focus of its own (the key help): hidden, kept for later.
        GameObject* hit = raycast(centreOf(*focus_));
        while (hit && hit != focus_.get()) hit = parentOf(hit);
        focusShown_ = hit != nullptr;
    }
    // The press that brings the focus up shows where it is before it moves it.
    focusRevealed_ = focusShown_ && !was;
}

void UiSystem::navigate() {
    if (!focusShown_) {
        stickDirection_ = -1;
        return;
    }
    static constexpr int kKeys[4] = {Key::Up, Key::Down, Key::Left, Key::Right};
    static constexpr int kPad[4] = {GamepadButton::DPadUp, GamepadButton::DPadDown, GamepadButton::DPadLeft,
                                    GamepadButton::DPadRight};
    // The stick moves once per push past half way; it reports down as positive.
    const float sx = input_->gamepadAxis(GamepadAxis::LeftX), sy = -input_->gamepadAxis(GamepadAxis::LeftY);
    int stick = -1;
    if (std::max(std::fabs(sx), std::fabs(sy)) > 0.5f)
        stick = std::fabs(sx) > std::fabs(sy) ? (sx < 0 ? 2 : 3) : (sy > 0 ? 0 : 1);
    int direction = stick != stickDirection_ ? stick : -1;
    stickDirection_ = stick;
    int heldDirection = stick;
    for (int d = 0; d < 4; ++d) {
        if (direction < 0 && (input_->getKeyDown(kKeys[d]) || input_->gamepadButtonDown(kPad[d]))) direction = d;
        if (heldDirection < 0 && (input_->getKey(kKeys[d]) || input_->gamepadButton(kPad[d]))) heldDirection = d;
    }
    // Held, a push repeats: along a long row of buttons, or a slider end to end.
    const double now = scene_.engine().time().unscaledTime;
    if (direction >= 0) {
        repeatDirection_ = direction;
        repeatAt_ = now + 0.45;
    } else if (heldDirection >= 0 && heldDirection == repeatDirection_ && now >= repeatAt_) {
        direction = heldDirection;
        repeatAt_ = now + 0.12;
    } else if (heldDirection < 0) {
        repeatDirection_ = -1;
    }

    GameObject* focus = focus_.get();
    if (direction >= 0 && focus && !focusRevealed_) {
        auto* slider = focus->getComponent<Slider>();
        const bool horizontal = direction >= 2;
        const bool sliderAxis =
            slider && (horizontal == (slider->direction == Slider::Direction::LeftToRight ||
                                      slider->direction == Slider::Direction::RightToLeft));
        if (sliderAxis) {
            // Along its track a push moves a slider's value a tenth of the way (a whole step).
            const float step = slider->wholeNumbers ? 1.f : (slider->maxValue - slider->minValue) * 0.1f;
            const bool reversed = slider->direction == Slider::Direction::RightToLeft ||
                                  slider->direction == Slider::Direction::TopToBottom;
            const bool towardsMax = (direction == 0 || direction == 3) != reversed;
            slider->setValue(slider->value + (towardsMax ? step : -step));
        } else {
            gatherCandidates();
            if (GameObject* next = nearest(centreOf(*focus), kDirections[direction])) setFocus(next);
        }
    }

    const bool down = input_->getKeyDown(Key::Return) || input_->gamepadButtonDown(GamepadButton::A);
    const bool held = input_->getKey(Key::Return) || input_->gamepadButton(GamepadButton::A);
    PointerState* st = find(kFocusPointer);
    // A slider is moved, not pressed: a press would set it to where its centre is.
    if (!st && down && focus_ && !focus_->getComponent<Slider>()) st = begin(kFocusPointer, focus_.get(), centreOf(*focus_), true, nullptr);
    if (st && st->active && st->id == kFocusPointer && !held) end(*st, st->position, true);
}

void UiSystem::paintFocus(Painter2D& painter) {
    // As the frame's updates have left the screens.
    updateFocus();
    GameObject* o = focus_.get();
    if (!focusShown_ || !o || !o->activeInHierarchy() || !focusArea_) return;
    const UiFrame f = frameOf(*o, painter.screenSize());
    const auto c = f.corners();
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // A bright frame just outside the widget with a dark edge, seen on any colour behind it.
    const float s = std::max(f.scale(), 0.35f);
    auto frame = [&](float gap, float width, Color tint) {
        const Vec2 a = lo - Vec2(gap + width), b = hi + Vec2(gap + width);
        const Vec2 i0 = lo - Vec2(gap), i1 = hi + Vec2(gap);
        auto bar = [&](Vec2 p0, Vec2 p1) {
            painter.sprite(Sprite::Rect, {Vec2(p0.x, p0.y), Vec2(p0.x, p1.y), Vec2(p1.x, p1.y), Vec2(p1.x, p0.y)},
                           tint);
        };
        bar({a.x, a.y}, {b.x, i0.y});
        bar({a.x, i1.y}, {b.x, b.y});
        bar({a.x, i0.y}, {i0.x, i1.y});
        bar({i1.x, i0.y}, {b.x, i1.y});
    };
    frame(3.f * s, 10.f * s, Color{0.05f, 0.07f, 0.1f, 0.75f});
    frame(5.f * s, 6.f * s, focusArea_->highlightColor);
}

// ---- automation ----

int UiSystem::press(GameObject& target) {
    const int id = kScriptPointerBase + (nextScriptPointer_++ % (1 << 20));
    PointerState* st = begin(id, &target, centreOf(target), true, nullptr);
    return st ? id : -1;
}

void UiSystem::release(int pointerId, bool click) {
    if (PointerState* st = find(pointerId)) end(*st, st->position, click);
}

bool UiSystem::holdObject(GameObject& target) {
    for (auto& [o, id] : scriptHolds_)
        if (o == &target && pointerHeld(id)) return true;
    const int id = press(target);
    if (id < 0) return false;
    scriptHolds_.emplace_back(&target, id);
    return true;
}

bool UiSystem::releaseObject(GameObject& target, bool click) {
    for (size_t i = 0; i < scriptHolds_.size(); ++i) {
        if (scriptHolds_[i].first != &target) continue;
        const int id = scriptHolds_[i].second;
        scriptHolds_.erase(scriptHolds_.begin() + std::ptrdiff_t(i));
        if (!pointerHeld(id)) return false;
        release(id, click);
        return true;
    }
    return false;
}

void UiSystem::tap(GameObject& target) {
    const int id = press(target);
    if (id >= 0) release(id, true);
}

// ---- drawing ----

uint8_t UiSystem::paintKind(Component& c) {
    const TypeInfo* type = c.type();
    if (type)
        for (const auto& [t, kind] : paintKinds_)
            if (t == type) return kind;
    const uint8_t kind =
        uint8_t((dynamic_cast<Selectable*>(&c) ? kSelectable : 0) | (dynamic_cast<Graphic*>(&c) ? kGraphic : 0));
    if (type) paintKinds_.emplace_back(type, kind);
    return kind;
}

void UiSystem::paintWalk(GameObject& o, const UiFrame& frame, Painter2D& painter) {
    if (!o.activeInHierarchy()) return;
    const auto& comps = o.components();
    // Widgets first, so a slider moves its fill and a button tints its graphic before they draw.
    uint8_t kinds = 0;
    for (const auto& c : comps) {
        const uint8_t kind = paintKind(*c);
        kinds |= kind;
        if ((kind & kSelectable) && c->isActiveAndEnabled()) static_cast<Selectable*>(c.get())->refreshVisuals();
    }
    const UiFrame own = (kinds & kGraphic) ? ownFrame(o, frame) : frame;
    for (size_t i = 0; (kinds & kGraphic) && i < comps.size(); ++i) {
        Component& c = *comps[i];
        if (!(paintKind(c) & kGraphic) || !c.isActiveAndEnabled()) continue;
        auto& g = static_cast<Graphic&>(c);
        // A graphic that draws what it drew last time has its kept quads drawn again.
        PaintRecord& kept = g.paintRecord();
        const uint64_t key = g.paintKey(own);
        if (kept.key == key && painter.replay(kept)) continue;
        painter.beginRecord();
        g.paint(painter, own);
        kept.key = painter.endRecord(kept) ? key : 0;
    }
    for (Transform* t : o.transform().children()) {
        GameObject& child = t->gameObject();
        paintWalk(child, childFrame(frame, child), painter);
    }
}

void UiSystem::warmWalk(GameObject& o, const UiFrame& frame, Painter2D& painter) {
    const auto& comps = o.components();
    bool graphics = false;
    for (const auto& c : comps) graphics = graphics || (paintKind(*c) & kGraphic);
    const UiFrame own = graphics ? ownFrame(o, frame) : frame;
    for (const auto& c : comps) {
        if (!(paintKind(*c) & kGraphic)) continue;
        auto& g = static_cast<Graphic&>(*c);
        PaintRecord& kept = g.paintRecord();
        const uint64_t key = g.paintKey(own);
        if (kept.key == key && kept.maker) continue;  // painted as it is this frame
        painter.beginRecord();
        g.paint(painter, own);
        kept.key = painter.endRecord(kept) ? key : 0;
    }
    for (Transform* t : o.transform().children()) {
        GameObject& child = t->gameObject();
        warmWalk(child, childFrame(frame, child), painter);
    }
}

void UiSystem::warmOverlay(Painter2D& painter) {
    sortCanvases();
    const Painter2D::Mark from = painter.mark();
    const Vec2 size = painter.screenSize();
    for (Canvas* c : canvases_) {
        if (!c->isRootCanvas()) continue;
        GameObject& o = c->gameObject();
        warmWalk(o, frameOf(o, size), painter);
    }
    // A label that changes (a clock, a speed, a count) comes to show characters drawn nowhere yet:
    // every printable character is made ready now. The painter keeps glyphs whatever their size.
    static constexpr std::string_view kPrintable =
        " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
    painter.text(kPrintable, Vec2(0), 16.f, Color{1, 1, 1, 1});
    painter.rewind(from);
}

void UiSystem::refreshWalk(GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components())
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled()) s->refreshVisuals();
    for (Transform* t : o.transform().children()) refreshWalk(t->gameObject());
}

void UiSystem::overlayHidden() {
    sortCanvases();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) refreshWalk(c->gameObject());
}

void UiSystem::paint(Painter2D& painter) {
    sortCanvases();
    const Vec2 size = painter.screenSize();
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        GameObject& o = c->gameObject();
        paintWalk(o, frameOf(o, size), painter);
    }
    paintFocus(painter);
}

}  // namespace tv
