/*
 * Keeps a shown and activated window alive for the length of a test, with the item focused so that
 * keys sent to the window reach it. The destructor deletes the item while the window that holds it
 * still exists.
 */
#pragma once

#include "editor/item/ScintillaQuick_item.h"

#include "Scintilla.h"

#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vorlane::test {

// A real window (offscreen in tests) holding one editor item.
template <typename Item = ScintillaQuick_item> struct Editor_window {
    explicit Editor_window(QSizeF size = QSizeF(400, 300))
    {
        window = std::make_unique<QQuickWindow>();
        window->resize(static_cast<int>(size.width()) + 20, static_cast<int>(size.height()) + 20);
        item = new Item(window->contentItem());
        item->setSize(size);
        window->show();
        window->requestActivate();
        item->forceActiveFocus();
    }
    ~Editor_window()
    {
        delete item;
        window.reset();
    }
    void set_text(const char* text) { item->sends(SCI_SETTEXT, 0, text); }
    // Lets the window polish and render once.
    void frame()
    {
        window->update();
        QTest::qWait(0);
        QCoreApplication::processEvents();
        // The returned image is dropped; the call is here because a grab renders the scene before
        // it returns.
        window->grabWindow();
    }

    std::unique_ptr<QQuickWindow> window;
    Item* item = nullptr;
};

} // namespace vorlane::test
