#pragma once

#include <type_traits>
#include <utility>

// Lends an engine global (a published pointer, a setting, a whole services
// table) to one scope: remembers its value, optionally sets a new one, and
// puts the remembered value back when the scope ends, also when a failed
// assertion leaves the test early. The test programs run several tests in
// one process, so a global left set would reach the next test.
template <typename T>
class ScopedGlobal {
public:
    explicit ScopedGlobal(T& global) : target(global), saved(global) {}
    ScopedGlobal(T& global, std::type_identity_t<T> value) : ScopedGlobal(global) {
        target = std::move(value);
    }
    ~ScopedGlobal() { target = std::move(saved); }
    ScopedGlobal(const ScopedGlobal&) = delete;
    ScopedGlobal& operator=(const ScopedGlobal&) = delete;

private:
    T& target;
    T saved;
};
