#pragma once
// Small node helpers the panels share.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/CanvasItem.h"
#include "engine/core/Node.h"

namespace game::hud {

// Frees a node at once (rebuilt lists must not count a child that is only queued).
inline void freeNow(engine::Node* n) {
  if (!n) return;
  if (engine::Node* p = n->parent()) p->removeChild(n);
}

// Hides every child of `n` from index `from` on and frees it at the end of the frame: for
// children that may be the sender of the signal being handled.
inline void discardChildren(engine::Node* n, size_t from = 0) {
  if (!n) return;
  for (size_t i = from; i < n->childCount(); ++i) {
    engine::Node* c = n->child(i);
    if (auto* item = dynamic_cast<engine::CanvasItem*>(c)) item->hide();
    c->queueFree();
  }
}

// Frees every child of `n` from index `from` on.
inline void freeChildren(engine::Node* n, size_t from = 0) {
  if (!n) return;
  while (n->childCount() > from) n->removeChild(n->child(n->childCount() - 1));
}

// A number as a plain text: whole numbers without ".0", others without trailing zeros.
inline std::string plainNumber(double v) {
  if (v == double(static_cast<long long>(v)) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace game::hud
