#pragma once
#include "platform/core/Component.h"

namespace tv {

class AudioDevice;

/// Where the player's ears are: 3D sources are panned and attenuated relative to this object's
/// pose. Put one on the main camera; with several, the first enabled one is used.
class AudioListener final : public Component {
public:
    static void describe(Describe<AudioListener>&) {}

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void detachFromDevice() { device_ = nullptr; }

private:
    AudioDevice* device_ = nullptr;
};

}  // namespace tv
