// The asset cache: named shared assets, prefab builders, sets of prefabs by label, and the download folder.
//
// One AssetCache exists per engine (assets() or Engine::service<AssetCache>()). Named assets of any type are
// held by std::shared_ptr; unload_unused() frees those only the cache still holds, and an asset defined with
// a maker is made again the next time it is asked for. Prefabs are builder functions that create an object
// (with its children and components) in the current scene, so every instance is a fresh copy.
//
// Loading by label is asynchronous like a download: the call returns at once, and the label's prefabs arrive
// one per frame, starting with the next frame, through the engine's main-thread queue; each is built into the
// scene active at that moment and handed to the caller's callback. A load belongs to the scene that was
// active when it was asked for: once that scene unloads, its remaining (and undelivered) assets are dropped
// without a callback. The callback runs inside the engine's exception boundary; it should hold Refs, not raw
// pointers, since the object that asked may be gone by then.
//
// The download folder is "download-cache" under the engine's data folder; clear_download_cache() empties it
// and never deletes anything outside it (it refuses a folder that is a symbolic link). Without a data folder
// there is no download folder. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

// Creates one object (and whatever it needs below it) in the current scene and returns it.
using PrefabBuilder = std::function<SceneObject&()>;
// Receives an object loaded by label.
using LoadedCallback = std::function<void(SceneObject&)>;

class AssetCache : public FrameService {
  public:
    // --- Named assets --------------------------------------------------------------------------------------
    // Stores `asset` under (T, name), replacing an earlier one and its maker. A nullptr removes the entry.
    template <class T>
    void put(std::string name, std::shared_ptr<T> asset) {
        if (!asset) {
            entries_.erase(Key{typeid(T), std::move(name)});
            return;
        }
        entries_[Key{typeid(T), std::move(name)}] = Entry{std::move(asset), nullptr};
    }
    // Defines (T, name) by a maker, run when the asset is first asked for and again after it was freed.
    template <class T>
    void define(std::string name, std::function<std::shared_ptr<T>()> make) {
        Entry& e = entries_[Key{typeid(T), std::move(name)}];
        e.asset.reset();
        e.make = make ? [make = std::move(make)]() -> std::shared_ptr<void> { return make(); }
                      : std::function<std::shared_ptr<void>()>();
    }
    // The asset (T, name), made when it is defined but not loaded; nullptr when unknown (or its maker failed,
    // which writes one error line).
    template <class T>
    std::shared_ptr<T> get(const std::string& name) {
        return std::static_pointer_cast<T>(get_erased(typeid(T), name));
    }
    // Whether (T, name) is in memory now.
    template <class T>
    bool is_loaded(const std::string& name) const {
        auto it = entries_.find(Key{typeid(T), name});
        return it != entries_.end() && it->second.asset != nullptr;
    }
    // Named assets in memory now.
    std::size_t loaded_count() const;
    // Frees every named asset only the cache references; entries without a maker are forgotten, defined
    // ones stay defined. Returns how many assets were freed.
    std::size_t unload_unused();

    // --- Prefabs -------------------------------------------------------------------------------------------
    // Registers (or replaces) the prefab `name`; an empty builder removes it.
    void register_prefab(std::string name, PrefabBuilder builder);
    // A fresh copy of prefab `name` in the current scene; nullptr with an error line when unknown or when the
    // builder fails.
    SceneObject* instantiate(std::string_view name);

    // --- Labels --------------------------------------------------------------------------------------------
    // Sets the prefabs under `label` (replacing any earlier set; loads already running keep theirs).
    void register_label(std::string label, std::vector<PrefabBuilder> prefabs);
    // Starts loading every prefab under `label`; returns how many will arrive (see the top of the file).
    // An unknown label writes a warning line; an unknown or empty label never calls `on_loaded`. A prefab
    // whose builder fails writes one error line and is skipped; the others still arrive.
    std::size_t load_assets_by_label(std::string_view label, LoadedCallback on_loaded);
    // Labelled assets still to arrive, over all running loads.
    std::size_t pending_label_assets() const;

    // --- Download folder -----------------------------------------------------------------------------------
    // data folder / "download-cache"; empty when the engine has no data folder.
    std::filesystem::path download_cache_dir() const;
    // The download folder, created when missing; empty (with an error line) when it cannot be made.
    std::filesystem::path ensure_download_cache();
    // Creates the folder when missing and removes everything inside it; returns how many files and folders
    // were removed. Failures write one error line and stop; nothing outside the folder is touched.
    std::size_t clear_download_cache();

    // Frame hook: the active scene's unload ends the label loads it started.
    void scene_unloading(const Scene& scene) override;

  private:
    struct Key {
        std::type_index type;
        std::string name;
        bool operator<(const Key& o) const {
            if (type != o.type) return type < o.type;
            return name < o.name;
        }
    };
    struct Entry {
        std::shared_ptr<void> asset;
        std::function<std::shared_ptr<void>()> make;
    };
    struct LabelLoad {
        std::vector<PrefabBuilder> prefabs;
        LoadedCallback on_loaded;
        uint64_t scene_epoch = 0;
        std::size_t next = 0;
    };

    std::shared_ptr<void> get_erased(std::type_index type, const std::string& name);
    static void deliver(const std::shared_ptr<LabelLoad>& load);

    std::map<Key, Entry> entries_;
    std::map<std::string, PrefabBuilder, std::less<>> prefabs_;
    std::map<std::string, std::vector<PrefabBuilder>, std::less<>> labels_;
    std::vector<std::weak_ptr<LabelLoad>> loads_;  // for pending_label_assets
    uint64_t scene_epoch_ = 0;                     // bumped when the active scene unloads
};

// The current engine's asset cache.
inline AssetCache& assets() {
    return Engine::current().service<AssetCache>();
}

}  // namespace engine
