#pragma once
// Synchronous signals: receivers run in connection order. Connecting or disconnecting
// while an emit runs is safe: new receivers wait for the next emit, removed ones are
// skipped at once. A receiver bound to an owner is dropped when the owner dies.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

using ConnectionId = uint64_t;

template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  ConnectionId connect(Fn fn) { return add(std::move(fn), {}, false, false); }
  // Dropped automatically when `owner` is destroyed.
  ConnectionId connect(const Object* owner, Fn fn) { return add(std::move(fn), owner->lifeToken(), true, false); }
  ConnectionId connectOnce(Fn fn) { return add(std::move(fn), {}, false, true); }
  ConnectionId connectOnce(const Object* owner, Fn fn) { return add(std::move(fn), owner->lifeToken(), true, true); }

  void disconnect(ConnectionId id) {
    for (auto& s : m_slots)
      if (s.id == id) s.alive = false;
    compact();
  }
  // Drops every receiver bound to `owner`.
  void disconnectOwner(const Object* owner) {
    auto tok = owner->lifeToken().lock();
    for (auto& s : m_slots)
      if (s.hasOwner && !s.owner.owner_before(tok) && !tok.owner_before(s.owner)) s.alive = false;
    compact();
  }
  void disconnectAll() {
    for (auto& s : m_slots) s.alive = false;
    compact();
  }
  bool isConnected(ConnectionId id) const {
    for (auto& s : m_slots)
      if (s.id == id && s.alive && !(s.hasOwner && s.owner.expired())) return true;
    return false;
  }
  size_t connectionCount() const {
    size_t n = 0;
    for (auto& s : m_slots)
      if (s.alive && !(s.hasOwner && s.owner.expired())) ++n;
    return n;
  }

  void emit(Args... args) {
    // The slot vector may grow during the emit; index, never hold references.
    const size_t n = m_slots.size();
    ++m_emitting;
    for (size_t i = 0; i < n; ++i) {
      if (!m_slots[i].alive) continue;
      if (m_slots[i].hasOwner && m_slots[i].owner.expired()) {
        m_slots[i].alive = false;
        continue;
      }
      if (m_slots[i].once) m_slots[i].alive = false;
      Fn fn = m_slots[i].fn;  // copy: the receiver may disconnect itself
      fn(args...);
    }
    --m_emitting;
    compact();
  }
  void operator()(Args... args) { emit(args...); }

 private:
  struct Slot {
    ConnectionId id;
    Fn fn;
    std::weak_ptr<const void> owner;
    bool hasOwner;
    bool once;
    bool alive;
  };
  ConnectionId add(Fn fn, std::weak_ptr<const void> owner, bool hasOwner, bool once) {
    ConnectionId id = ++m_nextId;
    m_slots.push_back(Slot{id, std::move(fn), std::move(owner), hasOwner, once, true});
    return id;
  }
  void compact() {
    if (m_emitting) return;
    std::erase_if(m_slots, [](const Slot& s) { return !s.alive || (s.hasOwner && s.owner.expired()); });
  }

  std::vector<Slot> m_slots;
  ConnectionId m_nextId = 0;
  int m_emitting = 0;
};

}  // namespace engine
