#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace vorlane::ui {

// The pictures of one folder of the asset directory in a fresh random order on
// each refresh, stepped through by the job overlay's slideshow. GUI thread only.
class ImageResourceModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currentImageUrl READ currentImageUrl NOTIFY currentChanged)
    Q_PROPERTY(int resourceCount READ resourceCount NOTIFY resourcesChanged)

public:
    explicit ImageResourceModel(const QString& relativeFolder, QObject* parent = nullptr);

    QString currentImageUrl() const;
    int resourceCount() const { return int(m_resources.size()); }
    QStringList resources() const { return m_resources; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void selectNextResource();
    Q_INVOKABLE void selectPreviousResource();

signals:
    void currentChanged();
    void resourcesChanged();

private:
    QString m_relativeFolder;
    QStringList m_resources;
    int m_currentIndex = -1;
};

} // namespace vorlane::ui
