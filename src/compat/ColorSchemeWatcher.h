#pragma once

#include <QObject>
#include <QTimer>

namespace vorlane::compat {

// Qt 6.4 has no colour-scheme change signal: the platform announces a new scheme
// with a ThemeChange event to every window. This watcher filters those events on
// the application and emits `changed` once per burst, on the next event-loop turn.
class ColorSchemeWatcher : public QObject {
    Q_OBJECT
public:
    explicit ColorSchemeWatcher(QObject* parent = nullptr);
    ~ColorSchemeWatcher() override;

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer m_coalesce;
};

} // namespace vorlane::compat
