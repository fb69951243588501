#pragma once
// An element for the container tests that counts its live instances, so that leaks and double
// destruction show.
namespace ContainerTest {

struct Tracked {
    static inline int live = 0;
    Tracked(int v = 0) : value(v) { ++live; }
    Tracked(const Tracked& other) : value(other.value) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
    int value;
};

}
