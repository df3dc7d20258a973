/*
 * Answers advert loads locally: each request waits in a queue until its due time, then the
 * per-frame hook hands its callback an advert or an error. Showing an advert stops game time,
 * draws a cover and takes pointer input until the close button, Escape, a script command or
 * destroying the advert ends it, which restores the time scale. Load handles and adverts keep a
 * raw service pointer guarded by a weak reference to a flag the service owns, so they stop calling
 * the service once it is gone.
 */
#include "platform/ads/Ads.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/RenderService.h"
#include "platform/ui/UiSystem.h"

namespace tv {

// The match is exact and case-sensitive; any other text, the empty string included, gives nullopt
// and leaves the choice to the caller.
std::optional<AdMode> adModeFromName(std::string_view n) {
    if (n == "fill") return AdMode::Fill;
    if (n == "fail") return AdMode::Fail;
    if (n == "off") return AdMode::Off;
    return std::nullopt;
}

const char* adModeName(AdMode m) {
    switch (m) {
        case AdMode::Fill: return "fill";
        case AdMode::Fail: return "fail";
        case AdMode::Off: return "off";
    }
    // Reached only by a value outside the enum.
    return "fill";
}

// ---- InterstitialAd ----

bool InterstitialAd::canShow() const { return !shown_ && !destroyed_ && !serviceAlive_.expired(); }

void InterstitialAd::show() {
    if (!canShow()) return;
    // Needs the advert to be owned by a shared_ptr, as beginFrame creates it; the service then
    // shares ownership while it is on screen.
    service_->show(shared_from_this());
}

void InterstitialAd::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // The service may hold the last reference, so nothing touches this advert's members after the
    // close.
    if (!serviceAlive_.expired() && service_->showingAd() == this) service_->closeShowing();
}

// ---- AdLoad ----

AdLoad& AdLoad::operator=(AdLoad&& o) noexcept {
    if (this != &o) {
        // The load this handle already held is dropped before it takes over the other one.
        cancel();
        service_ = o.service_;
        alive_ = std::move(o.alive_);
        id_ = o.id_;
        // The source is emptied so that its destructor does not cancel the load that has just
        // moved here.
        o.service_ = nullptr;
        o.id_ = 0;
    }
    return *this;
}

void AdLoad::cancel() {
    if (service_ && !alive_.expired()) service_->cancel(id_);
    // Clearing the handle makes a second cancel, such as the destructor's, do nothing.
    service_ = nullptr;
    id_ = 0;
}

bool AdLoad::pending() const { return service_ && !alive_.expired() && service_->isPending(id_); }

// ---- AdService ----

AdService::AdService(Engine& engine, AdMode mode) : engine_(engine), mode_(mode) {
    pending_.reserve(8);
    due_.reserve(8);
}

AdService::~AdService() {
    // Game time would stay stopped if the service went away under a showing advert.
    if (showing_) engine_.time().timeScale = savedTimeScale_;
    // Either may already be gone when the engine is shutting down.
    if (overlayRegistered_)
        if (auto* rs = engine_.service<RenderService>()) rs->removeOverlay(this);
    if (Scene* s = engine_.scene())
        if (auto* ui = s->findSystem<UiSystem>()) ui->removePointerFilter(this);
}

AdService& AdService::of(Engine& engine) {
    if (AdService* a = engine.service<AdService>()) return *a;
    AdService& a = engine.addService(std::make_unique<AdService>(engine), ServiceOrder::Ads);
    // A scene that is already loaded sends no change notice to a service added late, so it is
    // passed on by hand.
    if (engine.scene()) a.sceneChanged(*engine.scene());
    return a;
}

void AdService::initialize(std::function<void()> onComplete) {
    initCallbacks_.push_back(std::move(onComplete));
}

AdLoad AdService::loadInterstitial(std::string adUnitId, const AdRequest&, InterstitialLoadCallback callback) {
    Pending p;
    p.id = nextId_++;
    p.unit = std::move(adUnitId);
    p.callback = std::move(callback);
    const double now = engine_.time().unscaledTime;
    // The mode is read when the load is made, so a later setMode does not alter loads already
    // waiting.
    switch (mode_) {
        case AdMode::Fill:
            p.fill = true;
            p.dueAt = now + delay_;
            break;
        case AdMode::Fail:
            p.fill = false;
            p.dueAt = now + delay_;
            p.error = {AdError::NoFill, "no fill"};
            break;
        case AdMode::Off:
            p.fill = false;
            // Even with no delay the answer waits for beginFrame, so the caller has its handle
            // before the callback runs.
            p.dueAt = now;
            p.error = {AdError::Disabled, "adverts are off"};
            break;
    }
    pending_.push_back(std::move(p));
    return AdLoad(this, alive_, pending_.back().id);
}

void AdService::cancel(uint64_t id) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; }),
                   pending_.end());
    // Entries in due_ lose their callback but keep their place, because beginFrame may be walking
    // that list by index when a callback cancels another load.
    for (Pending& p : due_)
        if (p.id == id) p.callback = nullptr;
}

bool AdService::isPending(uint64_t id) const {
    for (const Pending& p : pending_)
        if (p.id == id) return true;
    for (const Pending& p : due_)
        if (p.id == id && p.callback) return true;
    return false;
}

void AdService::beginFrame() {
    if (!initCallbacks_.empty()) {
        // Set before the calls, so a callback already sees initialized() as true.
        initialized_ = true;
        std::vector<std::function<void()>> calls;
        // Swapping the list out lets a callback call initialize again; the new entry waits for the
        // next frame.
        calls.swap(initCallbacks_);
        for (auto& c : calls)
            if (c) c();
    }

    if (!pending_.empty()) {
        const double now = engine_.time().unscaledTime + Time::kEpsilon;
        // Answers due now leave the queue first, so a callback may load again or drop another load.
        for (size_t i = 0; i < pending_.size();) {
            // With the default delay of 1, a load made at 5.0 is due at 6.0: a frame at 5.9 leaves
            // it waiting, one at 6.0 answers it.
            if (pending_[i].dueAt <= now) {
                due_.push_back(std::move(pending_[i]));
                pending_.erase(pending_.begin() + std::ptrdiff_t(i));
            } else {
                // Advances only when nothing was erased, since erasing moves the next entry into
                // slot i. Request order is kept.
                ++i;
            }
        }
        // Loads made by these callbacks go to pending_, so due_ does not grow here and they wait
        // for a later frame.
        for (size_t i = 0; i < due_.size(); ++i) {
            InterstitialLoadCallback cb = std::move(due_[i].callback);
            if (!cb) continue;
            if (due_[i].fill) {
                std::shared_ptr<InterstitialAd> ad(new InterstitialAd(this, due_[i].unit));
                ad->serviceAlive_ = alive_;
                cb(std::move(ad), nullptr);
            } else {
                // The callback gets a pointer to this local copy, so it must copy the error if it
                // wants to keep it.
                const AdError err = due_[i].error;
                cb(nullptr, &err);
            }
        }
        due_.clear();
    }

    if (showing_)
        if (Input* in = engine_.service<Input>(); in && in->getKeyDown(Key::Escape)) {
            // Escape answers the advert alone: the HOME or QUIT it covers must not hear it too.
            in->consumeKeyDown(Key::Escape);
            closeShowing();
        }
}

void AdService::sceneChanged(Scene& scene) {
    // The cover must see pointers before any canvas of the new scene, also while it stays up across a
    // scene load.
    scene.system<UiSystem>().addPointerFilter(this);
}

void AdService::show(const std::shared_ptr<InterstitialAd>& ad) {
    if (showing_) {
        logInfo("ads: an advert is already showing; not showing another");
        return;
    }
    // Marked only once the advert really goes up, so one refused above can still be shown later.
    ad->shown_ = true;
    showing_ = ad;
    ++shownCount_;
    closePointer_ = INT32_MIN;
    Time& t = engine_.time();
    // Saved before zeroing, so a game running at 0.5 returns to 0.5 and not to 1.
    savedTimeScale_ = t.timeScale;
    t.timeScale = 0;
    if (!overlayRegistered_)
        if (auto* rs = engine_.service<RenderService>()) {
            // The overlay stays registered after the advert closes; drawOverlay draws nothing
            // while none is showing.
            rs->addOverlay(this);
            overlayRegistered_ = true;
        }
    if (Scene* s = engine_.scene()) s->system<UiSystem>().addPointerFilter(this);
}

void AdService::closeShowing() {
    // Without this check a stray close would write an old saved scale over the game's current one.
    if (!showing_) return;
    showing_.reset();
    closePointer_ = INT32_MIN;
    engine_.time().timeScale = savedTimeScale_;
}

Vec4 AdService::safeInsets() const {
    if (auto* rs = engine_.service<RenderService>()) return rs->safeInsets();
    return Vec4(0);
}

// Falls back from the renderer to the input service and then to the reference size, so the close
// button has a position even without a renderer.
Vec2 AdService::screenSize() const {
    if (auto* rs = engine_.service<RenderService>()) return rs->screenSize();
    if (auto* in = engine_.service<Input>()) return in->screenSize();
    return {1280, 720};
}

namespace {

// Laid out like a canvas on the 1280 x 720 reference, halfway between matching width and height.
float coverScale(Vec2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return 1;
    // The geometric mean of both ratios: 1920 x 1080 gives sqrt(1.5 * 1.5) = 1.5, and 1280 x 1440
    // gives sqrt(1 * 2), about 1.41.
    return std::sqrt((screen.x / 1280.f) * (screen.y / 720.f));
}

// Corner 0 holds the smallest x and y and corner 2 the largest; filterPointer relies on that order
// for its hit test.
std::array<Vec2, 4> box(Vec2 centre, Vec2 size) {
    const Vec2 h = size * 0.5f;
    return {centre + Vec2(-h.x, -h.y), centre + Vec2(-h.x, h.y), centre + Vec2(h.x, h.y), centre + Vec2(h.x, -h.y)};
}

void centredText(Painter2D& p, std::string_view s, Vec2 centre, float px, Color c) {
    const Vec2 m = p.measureText(s, px);
    // Width is centred by measurement, but height by a fixed share of the size: 36 pixel text is
    // placed 12.96 below the centre.
    p.text(s, Vec2(centre.x - m.x * 0.5f, centre.y - px * 0.36f), px, c);
}

// No picture of anyone's: a card with an empty frame and grey bars where a title and a line go.
void plainCard(Painter2D& p, const AdCardFrame& f) {
    p.sprite(Sprite::RoundedRect, f.box({0, 0}, {780, 460}), {0.93f, 0.93f, 0.91f, 1});
    p.sprite(Sprite::RoundedRect, f.box({0, 50}, {700, 260}), {0.78f, 0.80f, 0.82f, 1});
    p.sprite(Sprite::Ring, f.box({0, 50}, {90, 90}), {0.66f, 0.68f, 0.70f, 1});
    p.sprite(Sprite::RoundedRect, f.box({0, -130}, {420, 34}), {0.62f, 0.63f, 0.64f, 1});
    p.sprite(Sprite::RoundedRect, f.box({0, -180}, {300, 20}), {0.74f, 0.75f, 0.76f, 1});
}

}  // namespace

// At scale 1.5 about (960, 540), centre (0, 50) lands on (960, 615) and size 700 x 260 becomes
// 1050 x 390.
std::array<Vec2, 4> AdCardFrame::box(Vec2 centre, Vec2 size) const { return tv::box(at(centre), size * scale_); }

void AdCardFrame::centredText(Painter2D& p, std::string_view s, Vec2 centre, float px, Color c) const {
    tv::centredText(p, s, at(centre), px * scale_, c);
}

Vec2 AdService::closeButtonCentre(Vec2 screen) const {
    const float s = coverScale(screen);
    // Inside the edges a notch or rounded corners cover, where a finger can still reach it.
    const Vec4 in = safeInsets();
    // On 1920 x 1080 without insets the scale is 1.5, so the centre is (1830, 990).
    return screen - Vec2(in.z, in.w) - Vec2(60 * s);
}

std::array<Vec2, 4> AdService::closeButtonCorners(Vec2 screen) const {
    // Shared by drawing and hit testing. The half size of 36 against the 60 offset leaves 24
    // reference pixels to the safe edge.
    return box(closeButtonCentre(screen), Vec2(72 * coverScale(screen)));
}

bool AdService::filterPointer(const PointerSample& s) {
    const std::array<Vec2, 4> c = closeButtonCorners(screenSize());
    const bool inside = s.position.x >= c[0].x && s.position.x <= c[2].x && s.position.y >= c[0].y &&
                        s.position.y <= c[2].y;
    // A tap counts only if the same pointer goes down and comes up inside the button; sliding off
    // before release cancels it. INT32_MIN means no press is being followed.
    if (s.action == PointerAction::Down && inside) closePointer_ = s.pointerId;
    if (s.action == PointerAction::Up && s.pointerId == closePointer_) {
        if (inside) closeShowing();
        closePointer_ = INT32_MIN;
    }
    if (s.action == PointerAction::Cancel && s.pointerId == closePointer_) closePointer_ = INT32_MIN;
    // The whole screen belongs to the advert while it shows.
    return true;
}

void AdService::drawOverlay(Painter2D& p) {
    if (!showing_) return;
    const Vec2 screen = p.screenSize();
    const float s = coverScale(screen);
    const Vec2 mid = screen * 0.5f;
    const AdCardFrame frame(mid, s);

    p.sprite(Sprite::Rect, box(mid, screen), {0.04f, 0.06f, 0.04f, 0.94f});
    if (card_) card_(p, frame);
    else plainCard(p, frame);
    // Drawn after the card so that a game's own card cannot paint over the label; the same holds
    // for the button below.
    p.text("Advert", frame.at({-375, 200}), 18 * s, {0.35f, 0.35f, 0.3f, 1});

    const std::array<Vec2, 4> close = closeButtonCorners(screen);
    const Vec2 cc = closeButtonCentre(screen);
    p.sprite(Sprite::Circle, close, {1, 1, 1, 1});
    p.sprite(Sprite::Ring, close, {0.2f, 0.2f, 0.2f, 1});
    centredText(p, "X", cc, 36 * s, {0.15f, 0.15f, 0.15f, 1});
}

namespace {

bool closeAd(Engine& engine, const std::vector<std::string>&, std::string& error) {
    AdService* ads = engine.service<AdService>();
    // Closing with nothing on screen is reported as an error, so a script notices that its advert
    // never appeared.
    if (!ads || !ads->showing()) {
        error = "no advert is showing";
        return false;
    }
    ads->closeShowing();
    return true;
}

}  // namespace

const ModuleCommands& adCommands() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const ModuleCommands table = {{"close-ad", 0, 0, closeAd}};
    return table;
}

}  // namespace tv
