#pragma once

#include "CoordinatorFixture.h"
#include "RecordingPorts.h"

// The coordinator fixture with a recording stage host attached and the chart open;
// the host's record starts empty.
struct StageHostFixture : CoordinatorFixture {
    FakeStageHost* host = nullptr;

    void SetUp() override
    {
        CoordinatorFixture::SetUp();
        host = new FakeStageHost(session.get());
        session->attachStageMediaHost(host);
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(openChart());
        host->calls.clear();
    }
};
