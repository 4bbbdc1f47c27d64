#pragma once

#include <QObject>
#include <functional>
#include <vector>

// Test classes register themselves here so that one program per area can
// run every class of its folder.
struct TestRegistry {
    struct Entry {
        const char* name;
        std::function<QObject*()> make;
    };
    static std::vector<Entry>& entries();
    static bool add(const char* name, std::function<QObject*()> make);
};

#define TV_TEST(Class) \
    static const bool Class##_registered = TestRegistry::add(#Class, [] { return new Class; });
