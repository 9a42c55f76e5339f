#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// The argument a bound call carries from scene data (a button's press, say): none, a number or text.
using MethodArg = std::variant<std::monostate, int, float, std::string>;

// A component lists the methods that scene data may call by name, each taking at most one argument.
class MethodList {
public:
    using Call = std::function<void(const MethodArg&)>;

    void Add(std::string name, std::function<void()> fn) {
        entries.push_back({std::move(name), [fn = std::move(fn)](const MethodArg&) { fn(); }});
    }
    void AddInt(std::string name, std::function<void(int)> fn) {
        entries.push_back({std::move(name), [fn = std::move(fn)](const MethodArg& a) {
                               if (auto* i = std::get_if<int>(&a)) {
                                   fn(*i);
                               } else if (auto* f = std::get_if<float>(&a)) {
                                   fn(static_cast<int>(*f));
                               } else {
                                   fn(0);
                               }
                           }});
    }
    void AddString(std::string name, std::function<void(const std::string&)> fn) {
        entries.push_back({std::move(name), [fn = std::move(fn)](const MethodArg& a) {
                               auto* s = std::get_if<std::string>(&a);
                               fn(s ? *s : std::string{});
                           }});
    }
    const Call* Find(std::string_view name) const {
        for (const auto& e : entries) {
            if (e.name == name) {
                return &e.call;
            }
        }
        return nullptr;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : entries) {
            out.push_back(e.name);
        }
        return out;
    }

private:
    struct Entry {
        std::string name;
        Call call;
    };
    std::vector<Entry> entries;
};

} // namespace engine
