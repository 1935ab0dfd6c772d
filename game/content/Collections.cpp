/*
 * Runs content loads from start to finish and owns the systems and, through them, the records. A
 * full load drops the old systems, reads the record-type list, gathers packages, loads their data,
 * then links all records and rebuilds tile sets; a partial load re-reads named packages and links
 * again only if one changed. Both finish by deferring the loaded signal, whose handler starts the
 * next waiting load. Raw pointers to systems or records, here and in the package manager, hold
 * only until the next full load, so they are reset with it.
 */
#include "game/content/Collections.h"

#include "engine/core/CanvasItem.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Utf8.h"
#include "engine/input/InputEvent.h"
#include "game/content/PackageData.h"
#include "game/content/Utils.h"
#include "game/content/WorkshopSource.h"
#include "game/packages/PackageManager.h"

namespace game {

namespace files = engine::files;
using engine::Log;

namespace {
// Used for log lines: {"a", "b"} gives "[a, b]" and an empty list gives "[]".
std::string joinNames(const std::vector<std::string>& names) {
  std::string s = "[";
  for (size_t i = 0; i < names.size(); ++i) s += (i ? ", " : "") + names[i];
  return s + "]";
}
}  // namespace

// The named pointers take the address of m_none before that member is constructed, which is fine
// because nothing reads through them yet. They are never null from here on, so callers can look
// things up before the first load and simply find nothing.
Collections::Collections(PackageManager& packages, WorkshopSource* workshop)
    : blocks(&m_none),
      biomes(&m_none),
      scenarios(&m_none),
      templates(&m_none),
      masterTemplates(&m_none),
      sounds(&m_none),
      spritesheets(&m_none),
      stats(&m_none),
      m_packages(packages),
      m_steam(workshop) {
  m_packages.collections = this;
  onCollectionsLoaded.connect(this, [this] { onLoadedHandler(); });
}

// Clears the manager's pointers only if it still refers to this object; another instance may have
// registered itself since. The installed-package map holds raw record pointers that die with
// m_systems, so it is emptied too.
Collections::~Collections() {
  if (m_packages.collections == this) {
    m_packages.collections = nullptr;
    m_packages.packageSystemData = nullptr;
    m_packages.installedWorkshopPackages.clear();
  }
}

engine::Node* Collections::warmUpEffectsIn(engine::Node& root, const std::vector<std::string>& scenes,
                                           const std::function<void(engine::Node&)>& stop) {
  // The old layer goes before the tree check, so a call that returns null still leaves no earlier
  // layer behind.
  if (engine::Node* old = m_warmUpLayer.get()) {
    if (engine::Node* p = old->parent()) p->removeChild(old);
    m_warmUpLayer.reset();
  }
  engine::SceneTree* tree = root.tree();
  if (!tree) return nullptr;
  auto* layer = root.makeChild<engine::CanvasLayer>(WARM_UP_LAYER, -100);
  auto* tint = layer->makeChild<engine::Node2D>("Tint");
  tint->setModulate({0.01f, 0.01f, 0.01f, 0.01f});
  // Everything drawn lands in a 2 x 2 pixel corner: the effect shrunk to nearly nothing.
  tint->setScale({0.01f, 0.01f});
  for (const std::string& name : scenes) {
    std::unique_ptr<engine::Node> effect = tree->instantiate(name);
    if (!effect) continue;
    // The effect joins the tree first, so `stop` receives a node that already has its parent.
    engine::Node* made = tint->addChild(std::move(effect));
    if (stop) stop(*made);
  }
  m_warmUpLayer = engine::Ref<engine::Node>(layer);
  return layer;
}

// Only the first call has an effect. Loading begins at once when there is no Workshop source, no
// Steam object, or Steam is already initialised; otherwise the ready signal and the timeout in
// update() compete, and m_waitingForSteam lets just one of them load.
void Collections::start() {
  if (m_started) return;
  m_started = true;
  if (warmUpEffects) warmUpEffects();
  if (!m_steam || !m_steam->getSteam() || m_steam->initReady) {
    loadCollections(false);
    return;
  }
  m_waitingForSteam = true;
  m_steamWait = 0;
  m_steam->onSteamServiceReady.connectOnce(this, [this] {
    // The timeout may already have loaded the content; a late ready signal must not load it a
    // second time.
    if (!m_waitingForSteam) return;
    m_waitingForSteam = false;
    loadCollections(false);
  });
}

void Collections::update(double delta) {
  if (!m_waitingForSteam) return;
  m_steamWait += delta;
  // With a delta of 0.5 the tenth call reaches 5.0 and loads without Steam.
  if (m_steamWait >= STEAM_WAIT_SECONDS) {
    m_waitingForSteam = false;
    Log::warn("Steam did not report ready - loading content without it");
    loadCollections(false);
  }
}

// An empty `onlyPackageData` means a full load. The work is synchronous, so the `loading` check
// catches requests made from inside it, for example by a listener of the start signal; those are
// counted and return at once.
void Collections::loadCollections(bool includeDefaultData, const std::vector<std::string>& onlyPackageData) {
  if (loading) {
    Log::warn("Warning - trying to trigger Collections.loadCollections() while a load was already happening!");
    if (onlyPackageData.empty()) ++pendingCleanCollectionReloads;
    else ++pendingCollectionReloads;
    return;
  }
  Log::info("Loading systems and collections");
  if (includeDefaultData) Log::info("Including default collection data");
  auto t0 = std::chrono::steady_clock::now();
  loading = true;
  loaded = false;
  onCollectionsLoadStart.emit();

  if (onlyPackageData.empty()) {
    Log::info("Loading all collections");
    // Records die with their systems; the named collections must not point into them.
    m_systems.clear();
    m_retired.clear();
    // With m_systems empty every lookup fails, so this points all named collections at m_none
    // until postLoadPasses() finds the new systems.
    pointNamedCollections();
    m_packages.installedWorkshopPackages.clear();
    m_packages.installedWorkshopPackagePaths.clear();
    m_packages.workshopSubscribedPackageInfos = Json::object();
    m_packages.packageSystemData = nullptr;
    readAllContent(includeDefaultData);
    postLoadPasses();
  } else {
    Log::info("Only loading packages " + joinNames(onlyPackageData));
    bool changed = false;
    for (const auto& name : onlyPackageData) {
      auto* pkg = m_packages.packageSystemData
                      ? dynamic_cast<PackageData*>(m_packages.packageSystemData->collection.get(name))
                      : nullptr;
      // The load call comes before any look at `changed`, so every named package that exists is
      // loaded even after one has reported a change.
      if (pkg && m_packages.loadPackageData(*pkg)) changed = true;
    }
    if (changed) postLoadPasses();
    else Log::info("No change in data");
  }

  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  Log::info("Loading duration: " + std::to_string(ms) + "ms");
  loading = false;
  loaded = true;
  // `loading` is already false here, so a load requested before the deferred signal fires runs
  // straight away instead of being counted.
  deferLoadedSignal();
}

// Fills m_systems and the package collection in a fixed order: record types, built-in packages,
// Workshop packages, user packages, then the content of the packages. Without a Package system it
// stops early and leaves the other systems empty.
void Collections::readAllContent(bool includeDefaultData) {
  Utils& utils = m_packages.utils();
  std::string listPath = files::join(utils.paths().resDir, "Data/system.json");
  Json list = Json::object();
  if (!Utils::readAddFile(listPath, list)) Log::error("No record-type list at " + listPath + " - no content loaded");
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!it.value().is_object()) {
      Log::warn("System " + it.key() + " in " + listPath + " is not an object - skipped");
      continue;
    }
    auto sys = std::make_unique<SystemData>();
    std::vector<std::string> problems;
    sys->readFields(it.value(), &problems);
    if (!problems.empty()) Log::warn("System " + it.key() + " in " + listPath + " has fields of the wrong type");
    // Set after readFields() so that the key in the list decides the name, whatever the entry
    // itself contains. A field of the wrong type only causes a warning; the system is still added.
    sys->name = sys->pan = it.key();
    sys->postLoad();
    m_systems.push_back(std::move(sys));
  }

  SystemData* pkgSys = getSystem("Package");
  m_packages.packageSystemData = pkgSys;
  if (!pkgSys) {
    Log::error("The record-type list has no Package system - no packages loaded");
    return;
  }

  // Built-in package records.
  m_packages.builtin_package_names.clear();
  std::vector<RecordFile> builtin;
  utils.readAddFiles(utils.getResourcePath(pkgSys->path_resource), builtin, nullptr);
  for (auto& f : builtin) {
    auto rec = Utils::convertToObject(f, [] { return std::unique_ptr<Record>(new PackageData); }, "Package");
    // The cast relies on the factory above, which creates nothing but PackageData.
    static_cast<PackageData*>(rec.get())->manager = &m_packages;
    // The default external package is kept out of the built-in names but still enters the
    // collection like the others.
    if (f.name != PackageManager::DEFAULT_EXTERNAL_PACKAGE_NAME) m_packages.builtin_package_names.push_back(f.name);
    pkgSys->collection.put(f.name, std::move(rec));
  }
  Log::info("Builtin package names: " + joinNames(m_packages.builtin_package_names));

  // Workshop packages.
  if (m_steam) {
    Json infos = m_steam->getSubscribedItemInfos();
    // Anything but an object becomes an empty one, so the loop below has nothing to visit.
    m_packages.workshopSubscribedPackageInfos = infos.is_object() ? infos : Json::object();
  }
  std::vector<std::pair<std::string, std::string>> workshopDirs;
  for (auto it = m_packages.workshopSubscribedPackageInfos.begin();
       it != m_packages.workshopSubscribedPackageInfos.end(); ++it) {
    std::string folder = engine::json::get(it.value(), "folder", "");
    if (folder.empty()) continue;
    folder += "/";
    std::string name = Utils::getWorkshopDirPackageName(folder);
    if (name.empty()) continue;
    workshopDirs.emplace_back(name, folder);
  }
  if (!workshopDirs.empty()) m_packages.loadPackageSystems(workshopDirs);

  // User packages.
  std::string userRoot = utils.getUserPath(pkgSys->path_user, "");
  // Warns only if the folder exists but no usable path came back; a folder that is simply absent
  // is normal and stays silent.
  if (userRoot.empty() && !pkgSys->path_user.empty() && files::exists(files::join(utils.paths().modsDir, pkgSys->path_user)))
    Log::warn("User packages not read: " + files::join(utils.paths().modsDir, pkgSys->path_user) +
              " is a symbolic link that leads out of " + utils.paths().modsDir);
  std::vector<std::pair<std::string, std::string>> userDirs;
  if (!userRoot.empty())
    for (const auto& name : Utils::listDirectoryItems(userRoot, true)) {
      if (!engine::utf8::valid(name)) {
        Log::warn("Skipping package folder " + files::join(userRoot, name) + ": its name is not valid UTF-8");
        continue;
      }
      if (!files::confine(userRoot, name)) {
        Log::warn("Skipping package folder " + files::join(userRoot, name) + ": a symbolic link that leads out of " +
                  userRoot);
        continue;
      }
      userDirs.emplace_back(name, utils.getUserPath(pkgSys->path_user, name));
    }
  if (!userDirs.empty()) m_packages.loadPackageSystems(userDirs);

  for (auto [name, rec] : pkgSys->collection)
    if (auto* pkg = dynamic_cast<PackageData*>(rec); pkg && pkg->isDownloadedFromWorkshop()) {
      // If two packages carry the same Workshop id, the later one in collection order replaces the
      // earlier in both maps, which therefore stay in step.
      m_packages.installedWorkshopPackages[pkg->steam_workshop_id] = pkg;
      m_packages.installedWorkshopPackagePaths[pkg->steam_workshop_id] = pkg->steam_workshop_download_path;
    }

  // Needs all three package sources in the collection, and must come before the content loop
  // below.
  m_packages.updateAllPackagesEnabled(pkgSys->collection);

  Log::info("Loading package data for all items");
  // Package records may be replaced while content loads; walk a copy of the names.
  for (const auto& name : pkgSys->collection.keys()) {
    auto* pkg = dynamic_cast<PackageData*>(pkgSys->collection.get(name));
    if (!pkg) continue;
    if (name == PackageManager::DEFAULT_EXTERNAL_PACKAGE_NAME && !includeDefaultData) {
      Log::info("Skipping data loading for default package (not in editor)");
      continue;
    }
    m_packages.loadPackageData(*pkg);
  }
}

void Collections::pointNamedCollections() {
  auto point = [&](OrderedRecords*& target, std::string_view sysname) {
    SystemData* s = getSystem(sysname);
    target = s ? &s->collection : &m_none;
  };
  point(blocks, "Block");
  point(biomes, "Biome");
  point(scenarios, "Scenario");
  point(templates, "Template");
  point(masterTemplates, "MasterTemplate");
  point(sounds, "Sound");
  point(spritesheets, "Spritesheet");
  point(stats, "Stat");
}

// Shared by full and partial loads. Linking covers every system, not just the changed packages,
// because any record may link to one that was replaced.
void Collections::postLoadPasses() {
  std::vector<std::string> names = systemNames();
  bool firstLoad = !systemDependenciesLoaded;
  if (firstLoad)
    for (const auto& n : names) systemDependencies[n] = Json::object();
  pointNamedCollections();
  if (firstLoad) {
    for (const auto& sys : m_systems)
      if (Record* first = sys->collection.first())
        m_packages.findSystemDependentOn(sys->name, *first, names, systemDependencies);
    systemDependenciesLoaded = true;
  }

  // The first pass finishes for all systems before the second begins, so postConnectData() can
  // count on other records having had connectData().
  for (const auto& sys : m_systems)
    for (auto [key, r] : sys->collection) r->connectData(*this);
  for (const auto& sys : m_systems)
    for (auto [key, r] : sys->collection) r->postConnectData(*this);

  std::string modsDir = m_packages.utils().paths().modsDir;
  if (writeDependencyFile && !modsDir.empty())
    Utils::writeToFile(files::join(modsDir, "debugDependencies.json"), engine::json::dump(systemDependencies, 2));

  SystemData* blockSys = getSystem("Block");
  defaultBlock = blockSys ? blockSys->newRecord() : nullptr;
  // Rebuilds without the tile-set signal; the loaded signal that follows tells listeners about the
  // new content.
  updateAllTilesets(false);
}

void Collections::updateAllTilesets(bool notify) {
  if (tilesetBuilder) tilesetBuilder(notify);
  if (notify) onTilesetsUpdated.emit();
}

void Collections::deferLoadedSignal() {
  // The call may fire after this object is gone, so the token is tested before `this` is touched.
  std::weak_ptr<const void> life = lifeToken();
  auto fire = [this, life] {
    if (life.expired()) return;
    onCollectionsLoaded.emit();
  };
  if (deferToFrameEnd) deferToFrameEnd(fire);
  else m_frameEnd.push_back(fire);
}

void Collections::flushFrameEnd() {
  // Calls queued while flushing (the next pending reload's signal) run in the same flush.
  for (size_t i = 0; i < m_frameEnd.size(); ++i) {
    auto fn = m_frameEnd[i];
    fn();
  }
  m_frameEnd.clear();
}

// Starts at most one load per signal, and that load defers the next signal, so waiting requests
// drain step by step. A full reload covers the partial ones: with 2 clean and 3 partial waiting,
// two loads run in total.
void Collections::onLoadedHandler() {
  loaded = true;
  loading = false;
  if (pendingCleanCollectionReloads > 0) {
    --pendingCleanCollectionReloads;
    pendingCollectionReloads = 0;
    loadCollections(false);
  } else if (pendingCollectionReloads > 0) {
    --pendingCollectionReloads;
    loadCollections(false);
  }
}

bool Collections::retireRecord(std::string_view sysname, std::string_view pan) {
  SystemData* sys = getSystem(sysname);
  if (!sys) return false;
  std::unique_ptr<Record> r = sys->collection.take(pan);
  if (!r) return false;
  // Moving the owner here keeps the record's address valid for existing links, while lookups no
  // longer find it.
  m_retired.push_back(std::move(r));
  return true;
}

Record* Collections::findData(std::string_view sysname, std::string_view dataName) const {
  if (dataName.empty()) return nullptr;
  SystemData* s = getSystem(sysname);
  return s ? s->collection.get(dataName) : nullptr;
}

const OrderedRecords& Collections::collection(std::string_view sysname) const {
  SystemData* s = getSystem(sysname);
  // Yields a reference to the live collection, not a copy; one taken from a system is invalid
  // after the next full load.
  return s ? s->collection : m_none;
}

SystemData* Collections::getSystem(std::string_view sysname) const {
  for (const auto& s : m_systems)
    if (s->name == sysname) return s.get();
  return nullptr;
}

std::vector<std::string> Collections::systemNames() const {
  std::vector<std::string> out;
  for (const auto& s : m_systems) out.push_back(s->name);
  return out;
}

void Collections::playSound(std::string_view soundName, std::optional<Vec2> location, float volume, float pitch) {
  if (soundPlayer) soundPlayer(sounds->get(soundName), location, volume, pitch);
}

// Toggles once per press: press, repeated press, release gives a single toggle, because the flag
// stays down until an event that is not a press arrives.
void Collections::handleInput(const engine::InputEvent& e) {
  bool press = isFullscreenPress ? isFullscreenPress(e) : (e.action == "FULLSCREEN" && e.pressed);
  if (press && m_fullscreenArmed && toggleFullscreen) toggleFullscreen();
  m_fullscreenArmed = !press;
}

}  // namespace game
