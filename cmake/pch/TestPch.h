// The library headers plus the test framework, compiled once for every test.
// No Qt Test header: they read QT_TESTCASE_BUILDDIR, which differs per test folder
// and would make the header unusable everywhere else.
#pragma once

#include "LibraryPch.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
