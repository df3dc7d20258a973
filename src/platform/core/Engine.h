#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/EngineDesc.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

class Scene;

// Where a service stands in every pass over the services (frame start, frame end, scene change):
// the order of this list, then within one place the order they were added in. The set-up creates
// each service explicitly in this order; one added later (a test's bare engine) still takes its
// place instead of whatever place its first use happened to give it.
enum class ServiceOrder : uint8_t {
    Store,    // durable state the others read as they start
    Display,  // the render service, then the window that pumps this frame's events
    Input,    // applies the events the window pumped in the same frame
    Audio,
    Ads,
    Overlay,  // drawn over everything else
    Game,     // the game's own services
};

// Engine-wide machinery that outlives scenes (input, audio device, window, store).
class EngineService {
public:
    virtual ~EngineService() = default;
    // Frame step 1: platform events into input state.
    virtual void beginFrame() {}
    // After the frame's render (present, audio update).
    virtual void endFrame() {}
    // A new scene became active (the old one is already gone).
    virtual void sceneChanged(Scene& scene) { (void)scene; }
};

// One row of the scene table.
struct SceneEntry {
    int buildIndex = -1;
    std::string name;
    std::string file;  // relative to the content folder
};

class Engine {
public:
    explicit Engine(EngineDesc desc = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineDesc& desc() const { return desc_; }
    // The data folder is found (and made) only once everything a command line names has been
    // checked, after the engine exists; set it before the services that use it are installed.
    void setDataDir(std::string dir) { desc_.dataDir = std::move(dir); }
    TypeRegistry& types() { return types_; }
    const TypeRegistry& types() const { return types_; }
    AssetRegistry& assets() { return assets_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    bool isDevelopmentBuild() const { return time_.developmentBuild; }

    template <class T>
    T* service() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    // Adding a second service of a type replaces the first, in its place in the frame order.
    // Safe during a pass over the services (a service's own hook adding one): a new one joins
    // from the next pass, a replaced one is freed when the pass ends.
    template <class T>
    T& addService(std::unique_ptr<T> s, ServiceOrder order = ServiceOrder::Game) {
        T& ref = *s;
        addServiceAs(typeid(T), std::move(s), order);
        return ref;
    }
    // Takes the service of type T out of the frame; it is freed at once, or when the pass over
    // the services that asked for it ends. False when there is none.
    template <class T>
    bool removeService() {
        return removeServiceAs(typeid(T));
    }

    // ---- scenes ----
    Scene* scene() const { return scene_.get(); }
    std::string activeSceneName() const;
    // Replaces the current scene at once with an empty live one (tests, tools).
    Scene& newScene(std::string name, int buildIndex = -1);
    // Replaces the current scene at once with a built one and activates it.
    Scene& setScene(std::unique_ptr<Scene> scene);

    using SceneLoader = std::function<std::unique_ptr<Scene>(Engine&, const SceneEntry&, LoadResult&)>;
    void setSceneLoader(SceneLoader loader) { loader_ = std::move(loader); }
    void setSceneTable(std::vector<SceneEntry> table) { table_ = std::move(table); }
    const std::vector<SceneEntry>& sceneTable() const { return table_; }
    const SceneEntry* sceneEntry(int buildIndex) const;
    const SceneEntry* sceneEntry(std::string_view name) const;

    // Asks for a scene to replace the current one at the end of this frame. False (and a log
    // line) when the table has no such scene.
    bool loadScene(int buildIndex);
    bool loadScene(std::string_view name);
    // Loads at once; on failure the current scene stays and the error is returned.
    LoadResult loadSceneNow(const SceneEntry& entry);
    // Says whether a scene's content is here yet. Where content arrives on demand (a browser
    // fetching a level's files) a scene asked for with loadScene waits, and the current scene
    // keeps running, until this says yes. Without one every scene is ready.
    using SceneReady = std::function<bool(const SceneEntry&)>;
    void setSceneReady(SceneReady ready) { ready_ = std::move(ready); }
    // A scene asked for with loadScene has not replaced the current one yet.
    bool loadPending() const { return pendingLoad_ >= 0; }

    // ---- frames ----
    // One frame of `dt` seconds of wall time, in the engine's fixed order.
    void frame(double dt);
    void runFrames(int count, double dt);

    // Calls every behaviour's quit hook once, then asks the frame loop to stop.
    void quit();
    bool quitRequested() const { return quitRequested_; }

private:
    EngineDesc desc_;
    TypeRegistry types_;
    AssetRegistry assets_;
    Time time_;
    double owed_ = 0;
    struct ServiceSlot {
        EngineService* service;  // null once removed during a pass
        ServiceOrder order;
        uint64_t arrival;
    };
    void addServiceAs(std::type_index type, std::unique_ptr<EngineService> s, ServiceOrder order);
    bool removeServiceAs(std::type_index type);
    void placeService(const ServiceSlot& slot);
    // Calls `hook` on every service in frame order. Services added meanwhile wait in joining_,
    // removed ones in retired_, so the list walked never moves under the walk.
    template <class F>
    void eachService(F hook);
    void settleServices();

    std::map<std::type_index, std::unique_ptr<EngineService>> services_;
    std::vector<ServiceSlot> serviceOrder_;
    std::vector<ServiceSlot> joining_;
    std::vector<std::unique_ptr<EngineService>> retired_;
    uint64_t arrivals_ = 0;
    int servicePasses_ = 0;
    std::unique_ptr<Scene> scene_;
    SceneLoader loader_;
    SceneReady ready_;
    std::vector<SceneEntry> table_;
    int pendingLoad_ = -1;  // build index; the table may be replaced meanwhile
    bool quitRequested_ = false;
};

}  // namespace tv
