// TEMPORARY memory-only stand-in until the SQLite store lands.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
namespace lap {
class Store {
public:
    Store() = default;
    bool open(const std::filesystem::path&) { return false; }
    int getInt(std::string_view key) const { auto it = ints_.find(std::string(key)); return it == ints_.end() ? 0 : it->second; }
    float getFloat(std::string_view key) const { auto it = floats_.find(std::string(key)); return it == floats_.end() ? 0 : it->second; }
    void setInt(std::string_view key, int v) { auto& x = ints_[std::string(key)]; if (x != v) { x = v; if (l_) l_(key, std::to_string(v)); } }
    void setFloat(std::string_view key, float v) { auto& x = floats_[std::string(key)]; if (x != v) { x = v; if (l_) l_(key, std::to_string(v)); } }
    void commit() {}
    void flush() {}
    bool persistent() const { return false; }
    void setChangeListener(std::function<void(std::string_view, std::string_view)> l) { l_ = std::move(l); }
    void setMessageSink(std::function<void(std::string_view)>) {}
private:
    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    std::function<void(std::string_view, std::string_view)> l_;
};
}
