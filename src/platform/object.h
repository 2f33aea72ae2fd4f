#pragma once
// Every scene object (node or component) has an id in one registry. Destroying the object bumps the
// generation of its slot, which is how every Ref to it learns that it is gone.

#include <cstdint>
#include <string>
#include <vector>

namespace chiselry {

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    friend bool operator==(ObjectId, ObjectId) = default;
};

class ObjectRegistry {
public:
    [[nodiscard]] static ObjectId Register();
    static void Unregister(ObjectId id);
    [[nodiscard]] static bool Alive(ObjectId id) {
        return id.generation != 0 && id.index < generations().size() && generations()[id.index] == id.generation;
    }

private:
    // Inline so a liveness check (every Ref use, every tween update) is a couple of loads.
    static std::vector<uint32_t>& generations() { return generations_; }
    static inline std::vector<uint32_t> generations_;
};

class Object {
public:
    Object() : id_(ObjectRegistry::Register()) {}
    virtual ~Object() { ObjectRegistry::Unregister(id_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] ObjectId id() const { return id_; }
    // A fresh identity for an object kept for reuse: every Ref to it so far turns falsy, as if it had gone.
    void Renew() {
        ObjectRegistry::Unregister(id_);
        id_ = ObjectRegistry::Register();
    }

private:
    ObjectId id_;
};

}  // namespace chiselry
