#pragma once

#include "support/testdb.h"
#include "widgets/guardedapplication.h"

// A GUI test under the program's own application, with its barrier for uncaught errors.
#define GARAGE_GUARDED_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        GuardedApplication app(argc, argv);                                                        \
        TestClass t;                                                                               \
        return runOnEveryEngine(&t, argc, argv);                                                   \
    }
