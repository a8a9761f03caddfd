// Asset cache: named assets freed by reference count, prefabs, label loads through the main-thread queue,
// and the download folder.
#include "engine/platform/assets.h"

#include <algorithm>
#include <system_error>

#include "engine/core/console.h"

namespace engine {

namespace fs = std::filesystem;

// --- Named assets ------------------------------------------------------------------------------------------

std::shared_ptr<void> AssetCache::get_erased(std::type_index type, const std::string& name) {
    // The type is half of the key, so one name can hold a separate asset per type, and the static
    // cast in get() is correct because of it.
    auto it = entries_.find(Key{type, name});
    if (it == entries_.end()) return nullptr;
    Entry& e = it->second;
    // A maker that throws leaves `made` null, so the entry stays unloaded and the next request
    // runs the maker again. The maker may define or load other assets, since inserting into a
    // std::map leaves `e` valid.
    if (!e.asset && e.make) {
        std::shared_ptr<void> made;
        Engine::guarded(("making asset \"" + name + "\"").c_str(), nullptr, [&] { made = e.make(); });
        e.asset = std::move(made);
    }
    return e.asset;
}

std::size_t AssetCache::loaded_count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const auto& kv) { return kv.second.asset != nullptr; }));
}

// Works in one pass in key order. If one asset holds another, the inner one goes in the same call
// only when its key sorts after its holder; otherwise its count is still 2 when visited and it
// waits for the next call.
std::size_t AssetCache::unload_unused() {
    std::size_t freed = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        // use_count 1: the cache's own pointer is the only owner left.
        if (e.asset && e.asset.use_count() == 1) {
            e.asset.reset();
            ++freed;
        }
        if (!e.asset && !e.make)
            it = entries_.erase(it);
        else
            ++it;
    }
    return freed;
}

// --- Prefabs -----------------------------------------------------------------------------------------------

void AssetCache::register_prefab(std::string name, PrefabBuilder builder) {
    // Storing an empty builder would make instantiate() find a prefab it cannot call, so the name
    // is erased instead.
    if (!builder) {
        prefabs_.erase(name);
        return;
    }
    prefabs_[std::move(name)] = std::move(builder);
}

SceneObject* AssetCache::instantiate(std::string_view name) {
    // The map's transparent std::less<> lets a string_view be looked up without building a
    // std::string.
    auto it = prefabs_.find(name);
    if (it == prefabs_.end()) {
        console::error("instantiate: no prefab is registered as \"" + std::string(name) + "\"");
        return nullptr;
    }
    const PrefabBuilder builder = it->second;  // a copy: the builder may register prefabs itself
    // Assigned only after the builder returns, so a throwing builder leaves it null.
    SceneObject* made = nullptr;
    Engine::guarded("prefab builder", nullptr, [&] { made = &builder(); });
    return made;
}

// --- Labels ------------------------------------------------------------------------------------------------

void AssetCache::register_label(std::string label, std::vector<PrefabBuilder> prefabs) {
    labels_[std::move(label)] = std::move(prefabs);
}

std::size_t AssetCache::load_assets_by_label(std::string_view label, LoadedCallback on_loaded) {
    auto it = labels_.find(label);
    if (it == labels_.end()) {
        console::warning("load_assets_by_label: no assets are registered under the label \"" +
                         std::string(label) + "\"");
        return 0;
    }
    if (it->second.empty()) return 0;
    auto load = std::make_shared<LabelLoad>();
    load->prefabs = it->second;
    load->on_loaded = std::move(on_loaded);
    // Ties the load to the current scene. A load started at epoch 3 is dropped once an unload
    // moves the counter to 4.
    load->scene_epoch = scene_epoch_;
    // The posted closure owns the load and loads_ only observes it, so finished loads leave
    // expired pointers. Sweeping them here keeps the vector from growing with every request.
    std::erase_if(loads_, [](const std::weak_ptr<LabelLoad>& w) { return w.expired(); });
    loads_.push_back(load);
    Engine::current().post([load] { deliver(load); });
    return load->prefabs.size();
}

// One step of a chain: builds one prefab, reports it, then posts itself again. Three prefabs take
// three deliveries, and the last posts nothing, which releases the load. The epoch is tested again
// before reposting because the builder or callback may have unloaded the scene.
void AssetCache::deliver(const std::shared_ptr<LabelLoad>& load) {
    // Looked up afresh: the posted call may outlive nothing but the engine itself.
    AssetCache* cache = Engine::current().find_service<AssetCache>();
    if (!cache || cache->scene_epoch_ != load->scene_epoch) return;  // its scene is gone: dropped
    if (load->next >= load->prefabs.size()) return;
    // `next` advances before the builder runs, so a failing prefab is skipped rather than retried,
    // and pending_label_assets() no longer counts it.
    const PrefabBuilder& builder = load->prefabs[load->next++];
    SceneObject* made = nullptr;
    Engine::guarded("asset by label", nullptr, [&] { made = &builder(); });
    // A builder may return an object that is already destroyed; the callback must not receive it.
    if (made && !made->destroyed() && load->on_loaded)
        Engine::guarded("asset loaded callback", nullptr, [&] { load->on_loaded(*made); });
    // Posted from inside the queue's delivery, so it arrives with the next frame: one asset per frame.
    if (load->next < load->prefabs.size() && cache->scene_epoch_ == load->scene_epoch)
        Engine::current().post([load] { deliver(load); });
}

std::size_t AssetCache::pending_label_assets() const {
    // Loads from an older epoch can still sit in the queue but will deliver nothing, so they are
    // left out. With five prefabs and `next` at 2, a load adds 3.
    std::size_t n = 0;
    for (const auto& w : loads_)
        if (auto load = w.lock(); load && load->scene_epoch == scene_epoch_)
            n += load->prefabs.size() - load->next;
    return n;
}

void AssetCache::scene_unloading(const Scene& scene) {
    // Unloading a scene other than the active one leaves the loads running.
    if (&scene == &Engine::current().active_scene()) ++scene_epoch_;
}

// --- Download folder ---------------------------------------------------------------------------------------

fs::path AssetCache::download_cache_dir() const {
    const fs::path& data = Engine::current().data_dir();
    // Without this test the join would give the relative path "download-cache", and clearing would
    // act on the working directory.
    if (data.empty()) return {};
    return data / "download-cache";
}

fs::path AssetCache::ensure_download_cache() {
    const fs::path dir = download_cache_dir();
    if (dir.empty()) return {};
    std::error_code ec;
    fs::create_directories(dir, ec);
    // create_directories accepts an existing link to a directory, so symlink_status, which does
    // not follow links, is what refuses it.
    if (ec || !fs::is_directory(fs::symlink_status(dir, ec))) {
        console::error("download cache: cannot use the folder " + dir.string() +
                       (ec ? ": " + ec.message() : ": it is not a plain folder"));
        return {};
    }
    return dir;
}

std::size_t AssetCache::clear_download_cache() {
    const fs::path dir = ensure_download_cache();
    if (dir.empty()) return 0;
    std::size_t removed = 0;
    std::error_code ec;
    // Collected before anything is deleted, because a directory_iterator need not reflect changes
    // made while it runs.
    std::vector<fs::path> children;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        children.push_back(it->path());
    if (ec) {
        console::error("download cache: cannot list " + dir.string() + ": " + ec.message());
        return 0;
    }
    // remove_all removes a symbolic link itself and never follows it, so nothing outside the folder goes.
    for (const fs::path& child : children) {
        // The count includes the child itself, so a folder with three files adds 4. On failure
        // remove_all returns the largest uintmax_t, so `ec` must be checked before adding.
        const auto n = fs::remove_all(child, ec);
        if (ec) {
            console::error("download cache: cannot remove " + child.string() + ": " + ec.message());
            return removed;
        }
        removed += static_cast<std::size_t>(n);
    }
    return removed;
}

}  // namespace engine
