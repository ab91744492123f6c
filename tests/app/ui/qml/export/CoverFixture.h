#pragma once

#include "EnglishTexts.h"
#include "QmlHarness.h"
#include "export/CoverScene.h"
#include "export/FakeCoverSession.h"
#include "support/QStringPrinting.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTest>

#include <memory>

namespace vorlane::test {

// The cover scene over a fresh stand-in session, with the lookups and the
// real input the cover tests share.
class CoverFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        installEnglishTexts();
        root = qml.create(kCoverScene);
        ASSERT_NE(root, nullptr);
        root->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        qml.settle();
    }
    void TearDown() override
    {
        EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(QLatin1Char('\n')).toStdString();
    }

    QQuickItem* part(const char* alias) const { return root->property(alias).value<QQuickItem*>(); }
    QObject* object(const char* alias) const { return root->property(alias).value<QObject*>(); }
    QQuickItem* item(const char* name) const { return childItem(root, name); }
    QQuickItem* item(QObject* in, const char* name) const { return childItem(in, name); }
    bool shown(const char* name) const
    {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    bool enabled(const char* name) const
    {
        QQuickItem* found = item(name);
        return found && found->isEnabled();
    }
    QString readout(QQuickItem* row) const { return childProperty(row, "readout", "text").toString(); }
    QString readout(const char* rowName) const { return readout(item(rowName)); }

    // Shows a tab of the stand-in page's inspector: 0 Canvas, 1 Layer.
    void showTab(int index)
    {
        root->setProperty("tab", index);
        qml.settle();
    }
    void select(const QString& key)
    {
        session->selectLayer(key);
        qml.settle();
    }

    // Types into a field as a user would: focus by click, replace, then Enter.
    void typeInto(QQuickItem* field, const QString& text, bool confirm = true)
    {
        ASSERT_NE(field, nullptr);
        qml.click(field);
        qml.key(Qt::Key_A, Qt::ControlModifier);
        qml.typeText(text);
        if (confirm)
            qml.key(Qt::Key_Return);
    }
    // Opens a slider row's read-out editor by a double-click and types a value into it.
    void typeIntoReadout(QQuickItem* row, const QString& text, bool confirm = true)
    {
        QQuickItem* value = childItem(row, "readout");
        ASSERT_NE(value, nullptr);
        const QPoint at = value->mapToScene(QPointF(value->width() / 2, value->height() / 2)).toPoint();
        QTest::mouseDClick(&qml.window(), Qt::LeftButton, Qt::NoModifier, at);
        qml.settle();
        qml.typeText(text);
        if (confirm)
            qml.key(Qt::Key_Return);
    }
    // A key event as the platform sends it, auto-repeat flag included.
    void sendKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
    {
        QString text;
        if (key == Qt::Key_Space)
            text = QStringLiteral(" ");
        QKeyEvent event(type, key, modifiers, text, autoRepeat);
        QCoreApplication::sendEvent(&qml.window(), &event);
    }
    void tap(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        sendKey(QEvent::KeyPress, key, modifiers);
        sendKey(QEvent::KeyRelease, key, modifiers);
        qml.settle();
    }
    QVariantList passedKeys() const { return root->property("passedKeys").toList(); }

    // Outlives the scene, which holds it.
    std::unique_ptr<FakeCoverSession> session = std::make_unique<FakeCoverSession>();
    QmlHarness qml { QSize(560, 1500) };
    QQuickItem* root = nullptr;
};

} // namespace vorlane::test
