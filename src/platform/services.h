#pragma once
// The services of one scene, found by their type: the game's engine, the player's values, the sound
// engine, the interface controller. Each registers itself when it wakes and is gone once it is destroyed,
// so two scenes (two tests) never share one and nothing outlives its scene.
//
//   scene.services().Provide<SoundEngine>(*this);        // in Awake
//   if (auto* sound = scene().services().Find<SoundEngine>()) sound->PlayAddons(AddonsEffect::Pop);
//   scene().services().Get<PlayerValues>()               // asserts that there is one

#include <vector>

#include "platform/assert.h"
#include "platform/object.h"

namespace chiselry {

class Services {
public:
    // `service` is found as a T while `lifetime` lives (by default the service itself).
    template <class T>
    void Provide(T& service, const Object& lifetime);
    template <class T>
    void Provide(T& service) { Provide<T>(service, service); }

    template <class T>
    [[nodiscard]] T* Find() const;
    template <class T>
    [[nodiscard]] T& Get() const {
        T* service = Find<T>();
        CHISELRY_ASSERT(service != nullptr, "Services: the scene has no service of this type");
        return *service;
    }

private:
    struct Entry {
        const void* type;
        void* service;
        ObjectId lifetime;
    };
    template <class T>
    static const void* TypeKey() {
        static const char key = 0;
        return &key;
    }
    std::vector<Entry> entries_;
};

template <class T>
void Services::Provide(T& service, const Object& lifetime) {
    for (Entry& e : entries_)
        if (e.type == TypeKey<T>()) {
            e = {TypeKey<T>(), &service, lifetime.id()};
            return;
        }
    entries_.push_back({TypeKey<T>(), &service, lifetime.id()});
}

template <class T>
T* Services::Find() const {
    for (const Entry& e : entries_)
        if (e.type == TypeKey<T>()) return ObjectRegistry::Alive(e.lifetime) ? static_cast<T*>(e.service) : nullptr;
    return nullptr;
}

}  // namespace chiselry
