#pragma once
// A component the whole run shares one of. `instance()` gives the stored one, else one already
// in the loaded scenes, else a fresh object named after the type carrying a new one; whichever it
// settles on is kept across scene loads. The handle reads as unset once that object is gone, so
// the next request finds or makes another.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace cb {

template <class T>
class Singletons : public Component {
public:
    static T* instance() {
        if (T* t = _instance.get()) return t;
        World* world = World::Current();
        if (!world) return nullptr;
        T* found = world->template FindObjectOfType<T>();
        if (!found) found = world->CreateObject(TypeName())->template AddComponent<T>();
        _instance = found;
        world->DontDestroyOnLoad(found->gameObject());
        return found;
    }

protected:
    static inline Ref<T> _instance;

private:
    // "SoundManager" for cb::SoundManager: the object is named after the class alone.
    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string name = (status == 0 && demangled) ? demangled.get() : typeid(T).name();
        if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
        return name;
    }
};

}  // namespace cb
