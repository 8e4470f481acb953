// Per-engine lists of the components a system draws or plays, kept up to date
// by the components' attach and detach hooks, so that a frame never has to
// search every object of the scene for them.
#pragma once

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace lap {

class Engine;

template <class T>
class ComponentIndex {
public:
    // The components of type T attached in `engine`, in attach order.
    static const std::vector<T*>& of(const Engine& engine) {
        static const std::vector<T*> none;
        auto& m = map();
        auto it = m.find(&engine);
        return it == m.end() ? none : it->second;
    }
    static void add(const Engine& engine, T* c) { map()[&engine].push_back(c); }
    static void remove(const Engine& engine, T* c) {
        auto& m = map();
        auto it = m.find(&engine);
        if (it == m.end()) return;
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), c), v.end());
        if (v.empty()) m.erase(it);
    }

private:
    static std::unordered_map<const Engine*, std::vector<T*>>& map() {
        static std::unordered_map<const Engine*, std::vector<T*>> m;
        return m;
    }
};

}  // namespace lap
