#pragma once

#include "app/services/workspace/ChartFileOps.h"

#include <QBuffer>
#include <QString>

#include <functional>
#include <memory>

namespace vorlane::test {

// How an injected writer fails.
enum class WriterFault { None, Open, Write, Commit };

// A device that accepts only part of every write, like a full disk.
class ShortWriteDevice : public QBuffer {
public:
protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        setErrorString(QStringLiteral("No space left on device"));
        return length > 1 ? QBuffer::writeData(data, length / 2) : -1;
    }
};

// A device whose reads fail once `okBytes` bytes have been read.
class FailingReadDevice : public QIODevice {
public:
    FailingReadDevice(QByteArray bytes, qint64 okBytes)
        : m_bytes(std::move(bytes))
        , m_okBytes(okBytes)
    {
    }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_pos >= m_bytes.size() && QIODevice::atEnd(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_pos >= m_okBytes) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        const qint64 count = qMin(maxSize, qMin<qint64>(m_okBytes, m_bytes.size()) - m_pos);
        memcpy(data, m_bytes.constData() + m_pos, static_cast<size_t>(count));
        m_pos += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_okBytes;
    qint64 m_pos = 0;
};

// Real QSaveFile writers, except those that `faultFor` picks, which fail at
// the step it names. The real writer is opened all the same, so a test sees
// whether its temporary file is cleaned up.
class FaultyWriter final : public AtomicFileWriter {
public:
    FaultyWriter(const QString& path, WriterFault fault)
        : m_real(makeSaveFileWriter(path))
        , m_fault(fault)
    {
    }
    bool open(QIODevice::OpenMode mode) override
    {
        if (m_fault == WriterFault::Open) {
            m_failed = true;
            return false;
        }
        if (m_fault == WriterFault::Write) {
            m_short.open(QIODevice::WriteOnly);
            m_failed = true;
        }
        return m_real->open(mode);
    }
    QIODevice& device() override { return m_fault == WriterFault::Write ? m_short : m_real->device(); }
    bool commit() override
    {
        if (m_fault == WriterFault::Commit || m_fault == WriterFault::Write) {
            m_real->cancelWriting();
            m_failed = true;
            return false;
        }
        return m_real->commit();
    }
    void cancelWriting() override { m_real->cancelWriting(); }
    QFileDevice::FileError error() const override { return m_failed ? QFileDevice::WriteError : m_real->error(); }
    QString errorString() const override
    {
        return m_failed ? QStringLiteral("injected %1 failure").arg(int(m_fault)) : m_real->errorString();
    }

private:
    std::unique_ptr<AtomicFileWriter> m_real;
    ShortWriteDevice m_short;
    WriterFault m_fault;
    bool m_failed = false;
};

// File operations with injectable faults: `writerFault` is asked for every
// writer created (with its target path and a running count from 0), `failRename`
// for every rename attempt. Retries pause 0 ms.
struct FaultyFileOps {
    std::function<WriterFault(const QString& path, int index)> writerFault
        = [](const QString&, int) { return WriterFault::None; };
    std::function<bool(const QString& from, const QString& to)> failRename
        = [](const QString&, const QString&) { return false; };
    int writersCreated = 0;
    int renameAttempts = 0;

    ChartFileOps ops()
    {
        ChartFileOps result;
        result.createWriter = [this](const QString& path) -> std::unique_ptr<AtomicFileWriter> {
            return std::make_unique<FaultyWriter>(path, writerFault(path, writersCreated++));
        };
        result.rename = [this](const QString& from, const QString& to) {
            ++renameAttempts;
            return !failRename(from, to) && QFile::rename(from, to);
        };
        result.renameRetryDelayMs = 0;
        return result;
    }
};

} // namespace vorlane::test
