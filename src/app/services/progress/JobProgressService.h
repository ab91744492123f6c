#pragma once

#include "task/LocalizedText.h"

#include <QObject>

namespace vorlane {

// The single foreground progress indicator: one task at a time shows a title, a
// label, a percentage or an indeterminate bar and optionally a cancel action.
// A new begin() replaces whatever is shown. Texts stay unrendered so that they
// follow the UI language. GUI thread only.
class JobProgressService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(qulonglong token READ token NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(int percent READ percent NOTIFY changed)
    Q_PROPERTY(bool indeterminate READ indeterminate NOTIFY changed)
    Q_PROPERTY(bool cancellable READ cancellable NOTIFY changed)
    Q_PROPERTY(bool cancelRequested READ cancelRequested NOTIFY changed)
    Q_PROPERTY(bool chartExport READ chartExport NOTIFY changed)
    Q_PROPERTY(bool toastPresentation READ toastPresentation NOTIFY changed)

public:
    enum TaskType { Generic = 0, ChartExport = 1 };
    Q_ENUM(TaskType)
    enum Presentation { Dialog = 0, Toast = 1 };
    Q_ENUM(Presentation)

    explicit JobProgressService(QObject* parent = nullptr);
    ~JobProgressService() override;

    bool active() const { return m_active; }
    qulonglong token() const { return m_token; }
    QString title() const { return m_title.toString(); }
    QString label() const { return m_label.toString(); }
    int percent() const { return m_percent; }
    bool indeterminate() const { return m_indeterminate; }
    bool cancellable() const { return m_cancellable; }
    bool cancelRequested() const { return m_cancelRequested; }
    bool chartExport() const { return m_taskType == ChartExport; }
    bool toastPresentation() const { return m_presentation == Toast; }

    // Shows a new task (replacing any shown one without `finished`) and returns its token.
    qulonglong begin(const LocalizedText& title, const LocalizedText& label, bool cancellable,
        TaskType taskType = Generic, Presentation presentation = Dialog);
    // Determinate progress, clamped to 0..100.
    void setProgress(int percent, const LocalizedText& label);
    void setIndeterminate(const LocalizedText& label);
    // Ends the task that `token` names; a finish from a task that has since been
    // replaced is ignored, so it cannot hide the live one.
    void finish(qulonglong token, const LocalizedText& completionMessage = {});
    // Re-reads the texts after a language change.
    void retranslate();

    Q_INVOKABLE void requestCancel();

signals:
    void changed();
    void cancellationRequested(qulonglong token);
    void finished(qulonglong token, const QString& completionMessage);

private:
    bool m_active = false;
    bool m_cancellable = false;
    bool m_cancelRequested = false;
    bool m_indeterminate = false;
    int m_percent = 0;
    qulonglong m_token = 0;
    TaskType m_taskType = Generic;
    Presentation m_presentation = Dialog;
    LocalizedText m_title;
    LocalizedText m_label;
};

} // namespace vorlane
