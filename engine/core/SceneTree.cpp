/*
 * Drives a tree of nodes through frames, input and drawing. Each pass over the nodes first takes a
 * flat list of weak handles in tree order, then runs callbacks from it, so a callback may add,
 * detach or free nodes without upsetting the walk. Deletions, deferred calls and scene changes
 * asked for meanwhile wait in queues that flushEndOfFrame empties in a fixed order. Drawing is a
 * separate walk that gathers visible items with their accumulated transform, colour and z, sorts
 * them and draws.
 */
#include "engine/core/SceneTree.h"

#include <algorithm>

#include "engine/core/CanvasItem.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Canvas.h"

namespace engine {

SceneTree::SceneTree() : m_root(std::make_unique<Node>("root")) {
  m_root->propagateEnter(this);
  m_root->propagateReady();
}

SceneTree::~SceneTree() {
  // Exit callbacks still see a whole tree.
  m_root->propagateExit();
  // Freed by hand because m_root is declared before the queues and tweens and would otherwise be
  // destroyed after them.
  m_root.reset();
}

void SceneTree::collect(Node* n, std::vector<Ref<Node>>& out) const {
  out.emplace_back(n);
  for (auto& c : n->children()) collect(c.get(), out);
}

void SceneTree::processFrame(double delta) {
  onFrameStart.emit();
  std::vector<Ref<Node>> nodes;
  nodes.reserve(256);
  collect(m_root.get(), nodes);
  for (auto& r : nodes) {
    Node* n = r.get();
    // An earlier callback in this pass may have freed, detached or queued this node, so its state
    // is checked just before its turn. Nodes added during the pass are not in the list and start
    // next frame.
    if (!n || !n->isInsideTree() || n->isQueuedForDeletion() || !n->isProcessing() || !n->canProcess()) continue;
    n->process(delta);
  }
  processTweens(delta);
  ++m_processFrames;
  flushEndOfFrame();
  onFrameEnd.emit();
}

// Nothing is flushed here: a node queued for deletion in a physics step is skipped by later steps
// and freed at the next end of frame.
void SceneTree::physicsFrame(double delta) {
  std::vector<Ref<Node>> nodes;
  nodes.reserve(256);
  collect(m_root.get(), nodes);
  for (auto& r : nodes) {
    Node* n = r.get();
    if (!n || !n->isInsideTree() || n->isQueuedForDeletion() || !n->isPhysicsProcessing() || !n->canProcess())
      continue;
    n->physicsProcess(delta);
  }
  ++m_physicsFrames;
}

void SceneTree::callDeferred(std::function<void()> fn) { m_deferred.emplace_back(std::weak_ptr<const void>{}, std::move(fn)); }

void SceneTree::callDeferred(const Object* owner, std::function<void()> fn) {
  auto tok = owner->lifeToken();
  // Wrap so a plain (ownerless) entry and an owned one share the queue.
  m_deferred.emplace_back(std::weak_ptr<const void>{}, [tok, fn = std::move(fn)] {
    // Tested when the call runs, so an owner destroyed earlier in the same flush cancels it too.
    if (!tok.expired()) fn();
  });
}

void SceneTree::postFromThread(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(m_threadMutex);
  m_fromThreads.push_back(std::move(fn));
}

void SceneTree::queueDelete(Node* node) { m_toFree.emplace_back(node); }

Tween& SceneTree::createTween() {
  m_tweens.push_back(std::make_unique<Tween>(this));
  return *m_tweens.back();
}

void SceneTree::processTweens(double delta) {
  // Tweens made during this pass start next frame; finished ones are dropped after it.
  const size_t n = m_tweens.size();
  for (size_t i = 0; i < n; ++i) {
    // The pointer stays good even if step() creates tweens and m_tweens reallocates, since each
    // tween is held by its own unique_ptr.
    Tween* t = m_tweens[i].get();
    if (t->isBoundNodeGone()) t->kill();
    else if (t->shouldProcess()) t->step(delta);
  }
  std::erase_if(m_tweens, [](const std::unique_ptr<Tween>& t) { return !t->isValid(); });
}

void SceneTree::flushEndOfFrame() {
  {
    std::vector<std::function<void()>> posted;
    {
      std::lock_guard<std::mutex> lock(m_threadMutex);
      // Only the swap happens under the lock. A posted function can therefore post again without
      // deadlock, and that new post waits for the next flush.
      posted.swap(m_fromThreads);
    }
    for (auto& f : posted) m_deferred.emplace_back(std::weak_ptr<const void>{}, std::move(f));
  }
  onFlush.emit();
  // Calls queued while flushing run in this same flush.
  for (size_t i = 0; i < m_deferred.size(); ++i) {
    // Moved out before the call, because the function may queue another and reallocate m_deferred
    // under itself.
    auto fn = std::move(m_deferred[i].second);
    fn();
  }
  m_deferred.clear();

  while (!m_toFree.empty()) {
    std::vector<Ref<Node>> batch;
    // Exit callbacks may queue more deletions while this batch is freed; they land in the emptied
    // m_toFree and the outer loop takes them next.
    batch.swap(m_toFree);
    for (auto& r : batch) {
      Node* n = r.get();
      if (!n) continue;  // freed with an ancestor already
      if (n == m_root.get()) continue;
      // A node without a parent was detached after being queued and stays with its holder;
      // propagateEnter queues it again if it returns to a tree.
      if (Node* p = n->parent()) {
        if (n == m_currentScene.get()) m_currentScene.reset();
        p->removeChild(n).reset();
      }
    }
  }
  applySceneChange();
}

void SceneTree::registerScene(const std::string& name, SceneBuilder builder) { m_scenes[name] = std::move(builder); }

std::unique_ptr<Node> SceneTree::instantiate(const std::string& name) const {
  auto it = m_scenes.find(name);
  return it == m_scenes.end() ? nullptr : it->second();
}

bool SceneTree::changeScene(const std::string& name) {
  if (!m_scenes.count(name)) return false;
  m_pendingScene = name;
  return true;
}

void SceneTree::applySceneChange() {
  if (m_pendingScene.empty()) return;
  std::string name;
  // Cleared before the builder runs, so a changeScene made while the new scene is built or entered
  // is kept for the next flush.
  name.swap(m_pendingScene);
  auto it = m_scenes.find(name);
  if (it == m_scenes.end()) return;
  setCurrentScene(it->second(), name);
}

void SceneTree::setCurrentScene(std::unique_ptr<Node> scene, const std::string& name) {
  if (Node* old = currentScene()) {
    m_currentScene.reset();
    // The old scene leaves before the new one is added, or a new "Game" beside the old "Game"
    // would be renamed "Game2".
    m_root->removeChild(old).reset();
  }
  m_currentScene.reset();
  m_currentSceneName = name;
  if (scene) m_currentScene = Ref<Node>(m_root->addChild(std::move(scene)));
  onSceneChanged.emit(name);
}

void SceneTree::pushInput(const InputEvent& e) {
  m_inputHandled = false;
  if (guiInputHook) guiInputHook(e);
  if (m_inputHandled) return;
  std::vector<Ref<Node>> nodes;
  collect(m_root.get(), nodes);
  for (auto it = nodes.rbegin(); it != nodes.rend() && !m_inputHandled; ++it) {
    Node* n = it->get();
    if (n && n->isInsideTree() && !n->isQueuedForDeletion() && n->isProcessingInput() && n->canProcess()) n->input(e);
  }
  // A second full pass, so every eligible node has had input() before the first unhandledInput().
  for (auto it = nodes.rbegin(); it != nodes.rend() && !m_inputHandled; ++it) {
    Node* n = it->get();
    if (n && n->isInsideTree() && !n->isQueuedForDeletion() && n->isProcessingInput() && n->canProcess()) n->unhandledInput(e);
  }
}

std::vector<Node*> SceneTree::getNodesInGroup(const std::string& group) const {
  std::vector<Ref<Node>> nodes;
  collect(m_root.get(), nodes);
  std::vector<Node*> out;
  for (auto& r : nodes)
    if (r->isInGroup(group)) out.push_back(r.get());
  return out;
}

namespace {
struct DrawItem {
  int layer;
  int z;
  size_t order;
  CanvasItem* item;
  Transform2D xform;
  Color modulate;
};

void gatherDraw(Node* n, int layer, const Transform2D& parentXform, Color parentMod, int parentZ,
                std::vector<DrawItem>& out, const Transform2D& worldXform) {
  // One cast for the many canvas items (a canvas layer is none): a frame walks every node.
  auto* ci = kindCast<CanvasItem>(n);
  if (!ci) {
    if (auto* cl = kindCast<CanvasLayer>(n)) {
      if (!cl->isVisible()) return;
      Transform2D base = cl->followViewport() ? worldXform * cl->layerTransform() : cl->layerTransform();
      // A layer starts afresh: colour, z and transform from its ancestors do not reach its
      // children.
      for (auto& c : n->children()) gatherDraw(c.get(), cl->layer(), base, Color{}, 0, out, worldXform);
      return;
    }
    // A plain node adds nothing of its own: its children go on from its parent's transform.
    for (auto& c : n->children()) gatherDraw(c.get(), layer, parentXform, parentMod, parentZ, out, worldXform);
    return;
  }
  if (!ci->isVisible()) return;
  const Transform2D xform = parentXform * ci->localTransform();
  // With a parent z of 5, a zIndex of 2 gives 7 when relative and 2 when not.
  const int z = ci->zAsRelative() ? parentZ + ci->zIndex() : ci->zIndex();
  const Color mod = parentMod * ci->modulate();
  // selfModulate tints this item alone; the children inherit `mod` without it.
  out.push_back({layer, z, out.size(), ci, xform, mod * ci->selfModulate()});
  for (auto& c : n->children()) gatherDraw(c.get(), layer, xform, mod, z, out, worldXform);
}
}  // namespace

void SceneTree::render(Canvas& canvas) {
  std::vector<DrawItem> items;
  items.reserve(512);
  gatherDraw(m_root.get(), 0, m_canvasTransform, Color{}, 0, items, m_canvasTransform);
  // Stable, so items equal in layer and z keep the order they were gathered in: parents before
  // children, earlier siblings before later ones.
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.z < b.z;
  });
  for (auto& d : items) {
    canvas.setTransform(d.xform);
    canvas.setModulate(d.modulate);
    if (Canvas::DrawTally* t = canvas.tally()) t->drawer = d.item->path();
    d.item->draw(canvas);
  }
  canvas.setTransform({});
  canvas.setModulate({});
}

}  // namespace engine
