#pragma once
// The scene tree: the root node, the current scene, pausing, the per-frame callbacks,
// the end-of-frame queue (deferred calls, frees, scene change) and input routing.
// The main loop drives it; unit tests drive it by hand with processFrame/physicsFrame.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Tween.h"

namespace engine {

class Canvas;
struct InputEvent;

class SceneTree {
 public:
  using SceneBuilder = std::function<std::unique_ptr<Node>()>;

  SceneTree();
  ~SceneTree();
  SceneTree(const SceneTree&) = delete;
  SceneTree& operator=(const SceneTree&) = delete;

  Node* root() const { return m_root.get(); }
  // Null once the scene is freed or taken out of the root by other code.
  Node* currentScene() const {
    Node* n = m_currentScene.get();
    return n && n->parent() == m_root.get() ? n : nullptr;
  }
  const std::string& currentSceneName() const { return m_currentSceneName; }

  void setPaused(bool p) { m_paused = p; }
  bool isPaused() const { return m_paused; }

  // One rendered frame: frame-start hook, process() in tree order, tweens, then the end of frame.
  void processFrame(double delta);
  // One fixed physics step: physicsProcess() in tree order.
  void physicsFrame(double delta);
  // Thread posts and onFlush receivers (pool drains), deferred calls, queued frees and a
  // pending scene change, in that order.
  void flushEndOfFrame();
  // First thing in every end of frame: owners of worker pools drain their results here,
  // so what the results queue or free is done in the same flush.
  Signal<> onFlush;

  // A tween owned by the tree; keep a Ref<Tween> to reach it later. Freed when it ends.
  Tween& createTween();
  size_t tweenCount() const { return m_tweens.size(); }

  // Runs at the end of the current frame. Calls queued while flushing run in the same flush.
  void callDeferred(std::function<void()> fn);
  // Skipped when `owner` no longer exists by then.
  void callDeferred(const Object* owner, std::function<void()> fn);
  // Safe from any thread; runs on the main thread at the end of the frame.
  void postFromThread(std::function<void()> fn);

  void queueDelete(Node* node);

  // Scenes are built by registered builders, never loaded as code.
  void registerScene(const std::string& name, SceneBuilder builder);
  bool hasScene(const std::string& name) const { return m_scenes.count(name) > 0; }
  // A fresh copy of a registered scene, not added anywhere; null when none has that name.
  std::unique_ptr<Node> instantiate(const std::string& name) const;
  // Applied at the end of the frame: the old scene is freed, the root's other children stay.
  bool changeScene(const std::string& name);
  // Replaces the current scene right away (tests, boot).
  void setCurrentScene(std::unique_ptr<Node> scene, const std::string& name = "");
  Signal<const std::string&> onSceneChanged;

  // Input: the UI hook sees the event first, then input() and unhandledInput() of the
  // nodes, front-most (last in tree order) first, until one marks it handled.
  void pushInput(const InputEvent& e);
  void setInputAsHandled() { m_inputHandled = true; }
  bool isInputHandled() const { return m_inputHandled; }
  std::function<void(const InputEvent&)> guiInputHook;

  std::vector<Node*> getNodesInGroup(const std::string& group) const;

  // Draws every visible canvas item, layer by layer, sorted by z then tree order.
  void render(Canvas& canvas);
  // World (layer 0) transform, set by the current camera.
  const Transform2D& canvasTransform() const { return m_canvasTransform; }
  void setCanvasTransform(const Transform2D& t) { m_canvasTransform = t; }
  Vec2 viewportSize() const { return m_viewportSize; }
  void setViewportSize(Vec2 s) { m_viewportSize = s; }

  Signal<> onFrameStart;
  Signal<> onFrameEnd;
  Signal<> onQuitRequest;
  void quit(int code = 0) { m_quitRequested = true; m_exitCode = code; }
  bool quitRequested() const { return m_quitRequested; }
  int exitCode() const { return m_exitCode; }

  uint64_t processFrames() const { return m_processFrames; }

  // The object that owns this tree (the game's App), for code that has only a node.
  void setContext(void* context) { m_context = context; }
  void* context() const { return m_context; }
  uint64_t physicsFrames() const { return m_physicsFrames; }

 private:
  void collect(Node* n, std::vector<Ref<Node>>& out) const;
  void applySceneChange();
  void processTweens(double delta);

  std::unique_ptr<Node> m_root;
  Ref<Node> m_currentScene;
  std::string m_currentSceneName;
  std::string m_pendingScene;
  std::map<std::string, SceneBuilder> m_scenes;
  std::vector<std::pair<std::weak_ptr<const void>, std::function<void()>>> m_deferred;
  std::mutex m_threadMutex;
  std::vector<std::function<void()>> m_fromThreads;
  std::vector<Ref<Node>> m_toFree;
  std::vector<std::unique_ptr<Tween>> m_tweens;
  void* m_context = nullptr;
  Transform2D m_canvasTransform;
  Vec2 m_viewportSize{480, 270};
  bool m_paused = false;
  bool m_inputHandled = false;
  bool m_quitRequested = false;
  int m_exitCode = 0;
  uint64_t m_processFrames = 0;
  uint64_t m_physicsFrames = 0;
};

}  // namespace engine
