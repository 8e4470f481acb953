// Named bool parameters that drive simple motions set in the scene file.
#pragma once

#include "platform/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace lap {

class Animator : public Component {
public:
    void setBool(std::string_view name, bool value) {
        for (auto& p : params_)
            if (p.first == name) {
                p.second = value;
                return;
            }
        params_.emplace_back(std::string(name), value);
    }
    bool getBool(std::string_view name) const {
        for (auto& p : params_)
            if (p.first == name) return p.second;
        return false;
    }

private:
    std::vector<std::pair<std::string, bool>> params_;
};

}  // namespace lap
