#pragma once
// Base of everything that can be the target of a weak handle or own signal connections.
// Liveness is a shared token: a Ref<T> holds a weak_ptr to it, so "does it still exist"
// needs no global registry.
#include <atomic>
#include <cstdint>
#include <memory>

namespace engine {

class Object {
 public:
  Object() : m_life(std::make_shared<char>(0)), m_instanceId(nextId()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  uint64_t instanceId() const { return m_instanceId; }
  std::weak_ptr<const void> lifeToken() const { return m_life; }

 private:
  static uint64_t nextId() {
    static std::atomic<uint64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
  }
  std::shared_ptr<char> m_life;
  uint64_t m_instanceId;
};

// Weak handle: answers whether the object still exists and gives it only then.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* obj) : m_ptr(obj), m_life(obj ? obj->lifeToken() : std::weak_ptr<const void>{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : m_ptr(o.get()), m_life(o.get() ? o.get()->lifeToken() : std::weak_ptr<const void>{}) {}

  T* get() const { return (m_ptr && !m_life.expired()) ? m_ptr : nullptr; }
  bool valid() const { return get() != nullptr; }
  explicit operator bool() const { return valid(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  void reset() { m_ptr = nullptr; m_life.reset(); }
  // Identity comparison; a dead handle still compares by the address it held.
  bool operator==(const Ref& o) const { return m_ptr == o.m_ptr; }
  bool operator==(const T* p) const { return m_ptr == p; }

 private:
  T* m_ptr = nullptr;
  std::weak_ptr<const void> m_life;
};

}  // namespace engine
