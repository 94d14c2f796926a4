// The exception firewall of every interface method and exported function: nothing thrown
// inside crosses into the host, which gets the operation's failure value instead.
#pragma once

#include <type_traits>

template <class R, class F>
R CatchAll(R failure, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

template <class F>
void CatchAll(F&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}
