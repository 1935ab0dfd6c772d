#pragma once
// Scene-tree node. A node owns its children; a node detached from the tree (for example
// an entity of an inactive chunk) is owned by whoever holds its unique_ptr.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"

namespace engine {

class SceneTree;
class Canvas;
class Tween;
struct InputEvent;

enum class ProcessMode { Inherit, Pausable, WhenPaused, Always, Disabled };

class Node : public Object {
 public:
  explicit Node(std::string name = "Node");
  ~Node() override;

  const std::string& name() const { return m_name; }
  void setName(std::string name);

  Node* parent() const { return m_parent; }
  // Takes ownership; a name already used by a sibling gets a numbered suffix.
  Node* addChild(std::unique_ptr<Node> child);
  template <class T, class... A>
  T* makeChild(A&&... args) {
    return static_cast<T*>(addChild(std::make_unique<T>(std::forward<A>(args)...)));
  }
  // Detaches the child (exit-tree callbacks run) and hands back ownership without freeing it.
  std::unique_ptr<Node> removeChild(Node* child);
  // Moves this node under `newParent`; canvas items keep their global transform.
  void reparent(Node* newParent, bool keepGlobalTransform = true);
  void moveChild(Node* child, size_t index);
  size_t childCount() const { return m_children.size(); }
  Node* child(size_t i) const { return i < m_children.size() ? m_children[i].get() : nullptr; }
  const std::vector<std::unique_ptr<Node>>& children() const { return m_children; }
  size_t indexInParent() const;

  // "A/B", "../C", "/root/Game/X" (absolute from the tree root). Null when not found.
  Node* getNode(std::string_view path) const;
  template <class T>
  T* getNodeAs(std::string_view path) const { return dynamic_cast<T*>(getNode(path)); }
  Node* findChild(std::string_view name, bool recursive = false) const;
  std::string path() const;
  // Nearest ancestor (or this) of type T.
  template <class T>
  T* findAncestor() {
    for (Node* n = this; n; n = n->m_parent)
      if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
  }

  bool isInsideTree() const { return m_tree != nullptr; }
  SceneTree* tree() const { return m_tree; }
  bool isReady() const { return m_readyDone; }
  bool isAncestorOf(const Node* n) const;

  // Freed at the end of the frame. Out of the tree it is only marked: its owner frees it
  // with its subtree, or it goes at the end of the frame in which it enters a tree again.
  void queueFree();
  bool isQueuedForDeletion() const { return m_queuedFree; }

  void setProcessMode(ProcessMode m) { m_processMode = m; }
  ProcessMode processMode() const { return m_processMode; }
  // Resolved against the pause state and inherited modes.
  bool canProcess() const;
  void setProcessing(bool on) { m_processing = on; }
  void setPhysicsProcessing(bool on) { m_physicsProcessing = on; }
  void setProcessingInput(bool on) { m_processingInput = on; }
  bool isProcessing() const { return m_processing; }
  bool isPhysicsProcessing() const { return m_physicsProcessing; }
  bool isProcessingInput() const { return m_processingInput; }

  // A tween of the tree bound to this node: it waits while the node is outside the tree
  // or paused and dies with it. Needs the node to be inside a tree.
  Tween* createTween();

  void addToGroup(const std::string& g) { m_groups.insert(g); }
  void removeFromGroup(const std::string& g) { m_groups.erase(g); }
  bool isInGroup(const std::string& g) const { return m_groups.count(g) > 0; }

  // Callbacks, overridden by subclasses.
  virtual void enterTree() {}
  virtual void exitTree() {}
  // The kinds the tree tells apart on every frame (drawing, layout, themes), marked once by
  // their constructors, so that telling them apart costs a bit test and not a dynamic_cast.
  enum Kind : uint8_t { KindCanvasItem = 1, KindCanvasLayer = 2, KindControl = 4, KindUiRoot = 8 };
  bool isKind(Kind k) const { return (m_kinds & k) != 0; }

  virtual void ready() {}  // once, after the children are ready
  virtual void process(double delta) {}
  virtual void physicsProcess(double delta) {}
  virtual void input(const InputEvent& e) {}
  virtual void unhandledInput(const InputEvent& e) {}

  Signal<> onTreeEntered;
  Signal<> onTreeExiting;
  Signal<> onReady;

 protected:
  void addKind(Kind k) { m_kinds = uint8_t(m_kinds | k); }
  // Hook for canvas items to keep their place on screen when reparented.
  virtual void onReparented(const Transform2D* oldGlobal) {}

 private:
  uint8_t m_kinds = 0;
  friend class SceneTree;
  void propagateEnter(SceneTree* tree);
  void propagateReady();
  void propagateExit();
  std::string uniqueChildName(const std::string& base);
  void forgetChildName(const std::string& name);

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Numbered names handed out for one base: `next` is the lowest suffix never tried since,
  // `freed` the suffixes below it whose child has gone or been renamed.
  struct Suffixes {
    int next = 2;
    std::set<int> freed;
  };

  std::string m_name;
  Node* m_parent = nullptr;
  std::vector<std::unique_ptr<Node>> m_children;
  // Children by name (sibling names are unique), so a crowded parent names and finds a
  // child without comparing it against every sibling.
  std::unordered_map<std::string, Node*, NameHash, std::equal_to<>> m_childByName;
  std::unordered_map<std::string, Suffixes, NameHash, std::equal_to<>> m_suffixes;
  SceneTree* m_tree = nullptr;
  ProcessMode m_processMode = ProcessMode::Inherit;
  std::set<std::string> m_groups;
  bool m_readyDone = false;
  bool m_queuedFree = false;
  bool m_processing = true;
  bool m_physicsProcessing = true;
  bool m_processingInput = true;
};

// `n` as a canvas item, canvas layer or control (T::KIND), or null: dynamic_cast for those kinds.
template <class T, class N>
T* kindCast(N* n) {
  return n && n->isKind(std::remove_const_t<T>::KIND) ? static_cast<T*>(n) : nullptr;
}

}  // namespace engine
