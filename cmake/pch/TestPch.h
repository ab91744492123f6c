// The library headers plus the test framework, compiled once for every test.
#pragma once

#include "LibraryPch.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
