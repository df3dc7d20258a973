#pragma once
// The player's sign that progress is not being kept: once the store cannot save (full disk,
// file-size limit, read-only or newer store), a banner across the top of the screen says so on
// every frame, over everything else, while the game goes on.
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Painter2D.h"

namespace tv {

class KeyValueStore;
class RenderService;

class StoreNotice : public EngineService, public OverlayDrawer {
public:
    static constexpr const char* kText = "Progress cannot be saved";

    StoreNotice(KeyValueStore& store, RenderService& render);
    ~StoreNotice() override;
    StoreNotice(const StoreNotice&) = delete;
    StoreNotice& operator=(const StoreNotice&) = delete;

    bool showing() const;
    int overlayOrder() const override { return 1000; }
    void drawOverlay(Painter2D& painter) override;

private:
    KeyValueStore& store_;
    RenderService& render_;
};

}  // namespace tv
