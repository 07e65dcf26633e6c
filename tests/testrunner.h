#pragma once
// Lets several QtTest classes live in one executable per area.
#include <QObject>
#include <functional>
#include <vector>

namespace TestRunner {
using Factory = std::function<QObject *()>;
int registerTest(const char *name, Factory factory);
}

#define LUMO_TEST(Class) \
    static const int lumoTestRegistration_##Class = TestRunner::registerTest(#Class, [] { return new Class; });
