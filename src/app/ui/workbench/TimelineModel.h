#pragma once

#include <QObject>
#include <QString>

namespace vorlane {
class ShellNotifications;
class TimelineSurface;
} // namespace vorlane

namespace vorlane::ui {

// The bottom panel's tabs and the timeline item's commands, read from and passed
// to the runtime's timeline surface with a fresh command token each time. Keeps
// no state: without a surface the reads give defaults and commands do nothing.
// GUI thread only.
class TimelineModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* stateBridge READ stateBridge CONSTANT)
    Q_PROPERTY(QString currentTabId READ currentTabId NOTIFY tabsChanged)
    Q_PROPERTY(bool panelVisible READ panelVisible NOTIFY tabsChanged)
    Q_PROPERTY(bool timelineTabVisible READ timelineTabVisible NOTIFY tabsChanged)
    Q_PROPERTY(bool validationTabVisible READ validationTabVisible NOTIFY tabsChanged)
    Q_PROPERTY(bool muriTabVisible READ muriTabVisible NOTIFY tabsChanged)
    Q_PROPERTY(QString timelineTabLabel READ timelineTabLabel NOTIFY localeLabelsChanged)
    Q_PROPERTY(QString validationTabLabel READ validationTabLabel NOTIFY localeLabelsChanged)
    Q_PROPERTY(QString muriTabLabel READ muriTabLabel NOTIFY localeLabelsChanged)
    Q_PROPERTY(QString followCodeLabel READ followCodeLabel NOTIFY localeLabelsChanged)

public:
    // `surfaceSlot` is the service container's slot, read at every use.
    TimelineModel(ShellNotifications* shell, TimelineSurface* const* surfaceSlot, QObject* parent = nullptr);

    QObject* stateBridge() const;
    QString currentTabId() const;
    bool panelVisible() const;
    bool timelineTabVisible() const;
    bool validationTabVisible() const;
    bool muriTabVisible() const;
    QString timelineTabLabel() const;
    QString validationTabLabel() const;
    QString muriTabLabel() const;
    QString followCodeLabel() const;

    // Sends nothing for a blank id or the id that is already current (compared untrimmed).
    Q_INVOKABLE void setCurrentTabId(const QString& tabId);
    Q_INVOKABLE void headerNavigate(double second);
    Q_INVOKABLE void wheelNavigate(double second);
    Q_INVOKABLE void centerNavigate(double second);
    Q_INVOKABLE void dragStarted();
    Q_INVOKABLE void dragFinished(double second);
    Q_INVOKABLE void userInteractionStarted();
    Q_INVOKABLE void surfaceReady();
    Q_INVOKABLE void followPreviewToggled(bool enabled);

signals:
    void tabsChanged();
    void localeLabelsChanged();

private:
    TimelineSurface* surface() const;

    TimelineSurface* const* m_surfaceSlot;
};

} // namespace vorlane::ui
