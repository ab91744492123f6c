#include "app/services/progress/JobProgressService.h"

#include <algorithm>

namespace vorlane {

JobProgressService::JobProgressService(QObject* parent)
    : QObject(parent)
{
}

JobProgressService::~JobProgressService() = default;

qulonglong JobProgressService::begin(const LocalizedText& title, const LocalizedText& label, bool cancellable,
    TaskType taskType, Presentation presentation)
{
    m_cancellable = cancellable;
    m_taskType = taskType;
    m_presentation = presentation;
    m_active = true;
    m_cancelRequested = false;
    m_indeterminate = false;
    m_percent = 0;
    ++m_token; // never reset: every task of the run has its own token
    m_title = title;
    m_label = label;
    emit changed();
    return m_token;
}

void JobProgressService::setProgress(int percent, const LocalizedText& label)
{
    if (!m_active)
        return;
    const int clamped = std::clamp(percent, 0, 100);
    if (clamped == m_percent && !m_indeterminate && label.toString() == m_label.toString())
        return;
    m_indeterminate = false;
    m_percent = clamped;
    m_label = label;
    emit changed();
}

void JobProgressService::setIndeterminate(const LocalizedText& label)
{
    if (!m_active)
        return;
    if (m_indeterminate && label.toString() == m_label.toString())
        return;
    m_indeterminate = true;
    m_label = label;
    emit changed();
}

void JobProgressService::finish(qulonglong token, const LocalizedText& completionMessage)
{
    if (!m_active || token != m_token)
        return;
    const QString message = completionMessage.toString();
    m_active = false;
    m_cancellable = false;
    m_cancelRequested = false;
    m_indeterminate = false;
    m_percent = 0;
    m_taskType = Generic;
    m_presentation = Dialog;
    m_title = {};
    m_label = {};
    emit changed();
    emit finished(m_token, message);
}

void JobProgressService::requestCancel()
{
    if (!m_active || !m_cancellable || m_cancelRequested)
        return;
    m_cancelRequested = true;
    emit changed();
    emit cancellationRequested(m_token);
}

void JobProgressService::retranslate()
{
    if (m_active)
        emit changed();
}

} // namespace vorlane
