// A UI button's click handler as the scene file binds it: a public handler of
// a behaviour on some object, optionally with one int argument.
#pragma once

#include "platform/core/Ref.h"

#include <functional>
#include <optional>
#include <string>

namespace lap {

struct Handler {
    ObjectRef target;
    std::string component;  // registered type name, e.g. "Menu"
    std::string method;     // handler name, e.g. "SceneChanger"
    std::optional<int> arg;
    std::function<void()> call;  // bound by the loader; empty when unset

    bool empty() const { return !call; }
    void operator()() const {
        if (call && target) call();
    }
};

}  // namespace lap
