#pragma once

#include "support/TestSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

namespace vorlane::test {

// Asks `item` for a pass and waits until its window swaps the frame; false when
// none came. Mesa's software renderer compiling a pass's shaders on a busy
// machine may take many seconds for one frame.
inline bool drawNextFrame(QQuickItem& item)
{
    QSignalSpy swapped(item.window(), &QQuickWindow::frameSwapped);
    item.update();
    return swapped.wait(loadScaledMs(10000));
}

} // namespace vorlane::test
