#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/CanvasItem.h"
#include "engine/core/SceneTree.h"

namespace engine {

Node::Node(std::string name) : m_name(std::move(name)) {}

Node::~Node() {
  // Children go first, deepest first, while this node is still whole.
  while (!m_children.empty()) {
    m_childByName.erase(m_children.back()->m_name);
    m_children.pop_back();
  }
}

void Node::setName(std::string name) {
  if (m_parent) {
    if (name == m_name) return;
    m_parent->forgetChildName(m_name);
    m_name = m_parent->uniqueChildName(name);
    m_parent->m_childByName.emplace(m_name, this);
  } else {
    m_name = std::move(name);
  }
}

// The first of base, base2, base3, ... that no sibling has. Each base remembers how far it
// has counted and which lower numbers came free again, so the answer is the same as
// counting up from 2 while each child costs a few lookups, however many share its name.
std::string Node::uniqueChildName(const std::string& base) {
  if (!m_childByName.count(base)) return base;
  Suffixes& s = m_suffixes[base];
  while (!s.freed.empty()) {
    const int k = *s.freed.begin();
    s.freed.erase(s.freed.begin());
    std::string n = base + std::to_string(k);
    if (!m_childByName.count(n)) return n;
  }
  for (;; ++s.next) {
    std::string n = base + std::to_string(s.next);
    if (!m_childByName.count(n)) return n;
  }
}

void Node::forgetChildName(const std::string& name) {
  m_childByName.erase(name);
  if (m_suffixes.empty()) return;
  // Any numbered form the name may have been handed out as: "Layer12" is base "Layer1"
  // with 2 as well as "Layer" with 12.
  size_t digits = 0;
  while (digits < name.size() && digits < 9 && name[name.size() - 1 - digits] >= '0' &&
         name[name.size() - 1 - digits] <= '9')
    ++digits;
  for (size_t d = 1; d <= digits; ++d) {
    const size_t at = name.size() - d;
    if (name[at] == '0') continue;
    const int k = std::stoi(name.substr(at));
    if (k < 2) continue;
    auto it = m_suffixes.find(std::string_view(name).substr(0, at));
    if (it != m_suffixes.end() && k < it->second.next) it->second.freed.insert(k);
  }
}

Node* Node::addChild(std::unique_ptr<Node> child) {
  if (!child) return nullptr;
  Node* c = child.get();
  c->m_name = uniqueChildName(c->m_name);
  m_childByName.emplace(c->m_name, c);
  c->m_parent = this;
  m_children.push_back(std::move(child));
  if (m_tree) {
    c->propagateEnter(m_tree);
    c->propagateReady();
  }
  return c;
}

std::unique_ptr<Node> Node::removeChild(Node* child) {
  // From the back: short-lived children (effects, debris) are the recent ones.
  auto rit = std::find_if(m_children.rbegin(), m_children.rend(), [&](auto& c) { return c.get() == child; });
  if (rit == m_children.rend()) return nullptr;
  auto it = std::next(rit).base();
  if (m_tree) child->propagateExit();
  std::unique_ptr<Node> out = std::move(*it);
  m_children.erase(it);
  forgetChildName(out->m_name);
  out->m_parent = nullptr;
  return out;
}

void Node::reparent(Node* newParent, bool keepGlobalTransform) {
  if (!newParent || newParent == m_parent || isAncestorOf(newParent) || newParent == this) return;
  Transform2D old;
  bool had = false;
  if (keepGlobalTransform) {
    if (auto* ci = kindCast<CanvasItem>(this)) {
      old = ci->globalTransform();
      had = true;
    }
  }
  std::unique_ptr<Node> self = m_parent ? m_parent->removeChild(this) : nullptr;
  if (!self) return;  // a root cannot be reparented this way
  Node* me = newParent->addChild(std::move(self));
  me->onReparented(had ? &old : nullptr);
}

void Node::moveChild(Node* child, size_t index) {
  auto it = std::find_if(m_children.begin(), m_children.end(), [&](auto& c) { return c.get() == child; });
  if (it == m_children.end()) return;
  std::unique_ptr<Node> c = std::move(*it);
  m_children.erase(it);
  index = std::min(index, m_children.size());
  m_children.insert(m_children.begin() + long(index), std::move(c));
}

size_t Node::indexInParent() const {
  if (!m_parent) return 0;
  for (size_t i = 0; i < m_parent->m_children.size(); ++i)
    if (m_parent->m_children[i].get() == this) return i;
  return 0;
}

Node* Node::getNode(std::string_view path) const {
  const Node* cur = this;
  if (!path.empty() && path[0] == '/') {
    if (!m_tree) return nullptr;
    cur = nullptr;  // the first element must name the root
    path.remove_prefix(1);
  }
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") {
      if (!cur) return nullptr;
      continue;
    }
    if (!cur) {
      Node* root = m_tree->root();
      if (part != root->name()) return nullptr;
      cur = root;
      continue;
    }
    if (part == "..") {
      cur = cur->m_parent;
      if (!cur) return nullptr;
      continue;
    }
    auto next = cur->m_childByName.find(part);
    if (next == cur->m_childByName.end()) return nullptr;
    cur = next->second;
  }
  return const_cast<Node*>(cur);
}

Node* Node::findChild(std::string_view name, bool recursive) const {
  if (auto it = m_childByName.find(name); it != m_childByName.end()) return it->second;
  if (recursive)
    for (auto& c : m_children)
      if (Node* f = c->findChild(name, true)) return f;
  return nullptr;
}

std::string Node::path() const {
  if (!m_parent) return m_tree ? "/" + m_name : m_name;
  return m_parent->path() + "/" + m_name;
}

bool Node::isAncestorOf(const Node* n) const {
  for (const Node* p = n ? n->m_parent : nullptr; p; p = p->m_parent)
    if (p == this) return true;
  return false;
}

void Node::queueFree() {
  if (m_queuedFree) return;
  if (m_tree) {
    m_queuedFree = true;
    m_tree->queueDelete(this);
  } else {
    // Out of the tree (a detached subtree or its root): never freed under the caller's
    // feet. The mark makes callers skip it; the owner frees it with the subtree, or the
    // tree frees it at the end of the frame in which it enters a tree again.
    m_queuedFree = true;
  }
}

Tween* Node::createTween() {
  if (!m_tree) return nullptr;
  return &m_tree->createTween().bindNode(this);
}

bool Node::canProcess() const {
  if (!m_tree) return false;
  ProcessMode mode = ProcessMode::Pausable;
  for (const Node* n = this; n; n = n->m_parent)
    if (n->m_processMode != ProcessMode::Inherit) {
      mode = n->m_processMode;
      break;
    }
  switch (mode) {
    case ProcessMode::Disabled: return false;
    case ProcessMode::Always: return true;
    case ProcessMode::WhenPaused: return m_tree->isPaused();
    default: return !m_tree->isPaused();
  }
}

void Node::propagateEnter(SceneTree* tree) {
  m_tree = tree;
  if (m_queuedFree) tree->queueDelete(this);  // queued while out of the tree
  enterTree();
  onTreeEntered.emit();
  // Index loop: enterTree may add children.
  for (size_t i = 0; i < m_children.size(); ++i)
    if (m_children[i]->m_tree != tree) m_children[i]->propagateEnter(tree);  // added in enterTree: entered already
}

void Node::propagateReady() {
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->propagateReady();
  if (!m_readyDone && m_tree) {
    m_readyDone = true;
    ready();
    onReady.emit();
  }
}

void Node::propagateExit() {
  // exitTree of one child may remove a sibling: re-check the index and skip exited ones.
  for (size_t i = m_children.size(); i-- > 0;)
    if (i < m_children.size() && m_children[i]->m_tree) m_children[i]->propagateExit();
  onTreeExiting.emit();
  exitTree();
  m_tree = nullptr;
}

}  // namespace engine
