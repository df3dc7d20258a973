#pragma once
// The advertising SDK as gameplay sees it, and the stand-in behind it: no network, a house advert
// drawn on a card (a plain one unless the game sets its own, setCard). Loads fill after a short delay of unscaled time, or fail, by the mode
// (`--ads fill|fail|off`, default fill). A shown advert covers the screen with a close button and
// pauses game time (Time::timeScale = 0) until it is closed.
//
// Headless runs and automation scripts close it with AdService::closeShowing() (script command
// "close-ad", see adCommands), or with Escape, or by tapping the close button at
// closeButtonCentre().
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/ModuleCommand.h"
#include "platform/render/Painter2D.h"
#include "platform/ui/UiPointerFilter.h"

namespace tv {

class AdService;

enum class AdMode { Fill, Fail, Off };
// "fill", "fail" or "off".
std::optional<AdMode> adModeFromName(std::string_view name);
const char* adModeName(AdMode m);

struct AdError {
    enum Code { NoFill = 3, Disabled = 100, Destroyed = 101 };
    int code = NoFill;
    std::string message;
};

// An ad request; the game asks for nothing special, so it carries no options.
class AdRequest {
public:
    class Builder {
    public:
        AdRequest build() const { return AdRequest(); }
    };
};

// One loaded interstitial advert. It can be shown once.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    const std::string& adUnitId() const { return unit_; }
    // Loaded, not yet shown and not destroyed.
    bool canShow() const;
    // Covers the screen until closed; does nothing if it cannot be shown or another advert is up.
    void show();
    // Releases it; a showing advert closes.
    void destroy();
    bool destroyed() const { return destroyed_; }
    bool shown() const { return shown_; }

private:
    friend class AdService;
    InterstitialAd(AdService* s, std::string unit) : service_(s), unit_(std::move(unit)) {}
    AdService* service_;
    std::weak_ptr<bool> serviceAlive_;
    std::string unit_;
    bool shown_ = false;
    bool destroyed_ = false;
};

using InterstitialLoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, const AdError* error)>;

// A pending load. Dropping it (or the behaviour holding it) drops the callback, so a load that
// completes after its scene is gone calls nobody.
class AdLoad {
public:
    AdLoad() = default;
    AdLoad(AdLoad&& o) noexcept { *this = std::move(o); }
    AdLoad& operator=(AdLoad&& o) noexcept;
    AdLoad(const AdLoad&) = delete;
    AdLoad& operator=(const AdLoad&) = delete;
    ~AdLoad() { cancel(); }
    void cancel();
    bool pending() const;

private:
    friend class AdService;
    AdLoad(AdService* s, std::weak_ptr<bool> alive, uint64_t id) : service_(s), alive_(std::move(alive)), id_(id) {}
    AdService* service_ = nullptr;
    std::weak_ptr<bool> alive_;
    uint64_t id_ = 0;
};

// Where an advert's card is drawn. The cover scales with the screen like a canvas laid out on the
// 1280 x 720 reference, so a card works in reference pixels about the screen's middle: the card is
// 780 x 460 of them; the cover writes "Advert" in its top-left corner and keeps the close button
// outside it.
class AdCardFrame {
public:
    AdCardFrame(Vec2 middle, float scale) : middle_(middle), scale_(scale) {}
    float scale() const { return scale_; }
    // Screen pixels of a point given in reference pixels from the middle.
    Vec2 at(Vec2 reference) const { return middle_ + reference * scale_; }
    // Sprite corners of a box `size` reference pixels across, centred on at(centre).
    std::array<Vec2, 4> box(Vec2 centre, Vec2 size) const;
    // One line centred on at(centre), `px` reference pixels high.
    void centredText(Painter2D& p, std::string_view s, Vec2 centre, float px, Color c) const;

private:
    Vec2 middle_;
    float scale_;
};
using AdCard = std::function<void(Painter2D& painter, const AdCardFrame& frame)>;

class AdService : public EngineService, public OverlayDrawer, public UiPointerFilter {
public:
    explicit AdService(Engine& engine, AdMode mode = AdMode::Fill);
    ~AdService() override;
    // The engine's advert service. The set-up installs it; a bare engine (a test's) gets one, in
    // fill mode, on first use.
    static AdService& of(Engine& engine);

    void setMode(AdMode m) { mode_ = m; }
    AdMode mode() const { return mode_; }
    // Unscaled seconds from a load to its answer in fill and fail modes (default 1).
    void setFillDelay(double seconds) { delay_ = seconds; }
    // What the card of every advert shows from now on; empty: the plain card.
    void setCard(AdCard card) { card_ = std::move(card); }

    // ---- the SDK operations ----
    // The callback comes at the start of the next frame.
    void initialize(std::function<void()> onComplete);
    bool initialized() const { return initialized_; }
    AdRequest makeRequest() const { return AdRequest::Builder().build(); }
    // The callback comes later with an advert and no error, or no advert and an error.
    [[nodiscard]] AdLoad loadInterstitial(std::string adUnitId, const AdRequest& request,
                                          InterstitialLoadCallback callback);

    // ---- what is on screen ----
    bool showing() const { return showing_ != nullptr; }
    const InterstitialAd* showingAd() const { return showing_.get(); }
    // The close button; restores game time.
    void closeShowing();
    int shownCount() const { return shownCount_; }
    int pendingLoads() const { return int(pending_.size()); }

    // The close button in screen pixels (bottom-left, top-left, top-right, bottom-right), in the top
    // right corner of the screen's safe area.
    std::array<Vec2, 4> closeButtonCorners(Vec2 screen) const;
    Vec2 closeButtonCentre(Vec2 screen) const;

    // ---- engine hooks ----
    void beginFrame() override;
    void sceneChanged(Scene& scene) override;
    int overlayOrder() const override { return 1000; }
    void drawOverlay(Painter2D& painter) override;
    bool filterActive() const override { return showing(); }
    bool filterPointer(const PointerSample& sample) override;

private:
    friend class InterstitialAd;
    friend class AdLoad;
    struct Pending {
        uint64_t id;
        double dueAt;
        bool fill;
        AdError error;
        std::string unit;
        InterstitialLoadCallback callback;
    };
    void show(const std::shared_ptr<InterstitialAd>& ad);
    void cancel(uint64_t id);
    bool isPending(uint64_t id) const;
    Vec2 screenSize() const;
    Vec4 safeInsets() const;

    Engine& engine_;
    AdMode mode_;
    double delay_ = 1.0;
    bool initialized_ = false;
    std::vector<std::function<void()>> initCallbacks_;
    std::vector<Pending> pending_;
    uint64_t nextId_ = 1;
    std::vector<Pending> due_;
    std::shared_ptr<InterstitialAd> showing_;
    AdCard card_;
    double savedTimeScale_ = 1;
    int shownCount_ = 0;
    int closePointer_ = INT32_MIN;
    bool overlayRegistered_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Script command "close-ad": closes the advert on screen; fails when none is showing.
const ModuleCommands& adCommands();

}  // namespace tv
