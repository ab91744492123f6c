/*
 * Turns a skin folder into named note pictures and answers questions about their sizes, rotations
 * and hold parts. One table, loadSkin, maps names to files with fallbacks; it runs either over
 * decoded images or over header sizes alone, so both follow the same choices. NoteSkinStore
 * decodes each folder on one background thread and shares the result through a future, which the
 * free functions start, poll or wait for. NoteSkinPixmapSet then converts the finished images to
 * pixmaps, since QPixmap belongs to the GUI thread while QImage can be decoded off it.
 */
#include "timeline/NoteSkinPixmaps.h"

#include "app/ui/assets/AssetPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QTransform>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <initializer_list>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace vorlane::timeline {

namespace {

// A blank directory selects the application's own skin. Cleaning the path makes "a/b/" and "a/b"
// the same key in the store, so they share one decoding.
QString skinFolder(const QString& skinDirectory)
{
    return skinDirectory.trimmed().isEmpty() ? ui::assetFilePath(u"skin/skinSD"_s) : QDir::cleanPath(skinDirectory);
}

// The folder's files by case-folded name, listed once: the first of equal
// names in the folder's name order, as findFolderEntryIgnoringCase finds it.
class SkinFolderFiles {
public:
    explicit SkinFolderFiles(const QString& folder)
    {
        // An empty path would make QDir list the current directory.
        if (folder.isEmpty())
            return;
        const QDir dir(folder);
        const QStringList entries = dir.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
        m_paths.reserve(entries.size());
        for (const QString& entry : entries) {
            // On a case-sensitive file system "Tap.png" and "tap.png" can both exist; the check
            // below keeps the one listed first.
            const QString key = entry.toCaseFolded();
            if (!m_paths.contains(key))
                m_paths.insert(key, QDir::cleanPath(folder + u'/' + entry));
        }
    }

    // A name that is not in the folder gives an empty string, which load() turns into a null
    // picture.
    QString path(const QString& fileName) const { return m_paths.value(fileName.toCaseFolded()); }

private:
    QHash<QString, QString> m_paths;
};

// Decoded pictures, composed as QPainter puts pixmaps together.
struct DecodedPictures {
    using Picture = QImage;

    static Picture read(const QString& path)
    {
        QImageReader reader(path);
        return reader.read();
    }
    static bool isNull(const Picture& picture) { return picture.isNull(); }

    // Stacks the pictures in list order, the last on top, on a canvas as wide as the widest and as
    // high as the highest. Null ones are skipped. For example, 100x40 and 60x80 give a 100x80
    // canvas, with the first drawn at (0, 20) and the second at (20, 0).
    static Picture centered(std::initializer_list<Picture> pictures)
    {
        int w = 0;
        int h = 0;
        for (const Picture& p : pictures) {
            if (p.isNull())
                continue;
            w = std::max(w, p.width());
            h = std::max(h, p.height());
        }
        if (w <= 0 || h <= 0)
            return Picture();
        Picture canvas(w, h, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        for (const Picture& p : pictures)
            if (!p.isNull())
                painter.drawImage((w - p.width()) / 2, (h - p.height()) / 2, p);
        return canvas;
    }

    // Four copies turned to the four sides, each 30 pixels out from the middle.
    static Picture fourfold(const Picture& image)
    {
        if (image.isNull())
            return Picture();
        const int w = image.width();
        const int h = image.height();
        // The side must hold an arm's outer end (half the height plus the 30 pixel offset) and its
        // half width, on both sides of the middle. A 60x40 picture needs max(50, 30) each way, so
        // 100x100.
        const int s = std::max(1, int(std::lround(2.0 * std::max(h / 2.0 + 30.0, w / 2.0))));
        Picture canvas(s, s, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // The picture as stored is the lower arm; the others are turned about their own middle.
        // The offsets are in canvas directions because the translation comes before the rotation.
        const struct {
            double dx, dy, angle;
        } arms[] = { { 0, -30, 180 }, { 30, 0, -90 }, { 0, 30, 0 }, { -30, 0, 90 } };
        for (const auto& arm : arms) {
            // Each arm starts from the untouched transform; without save and restore the offsets
            // and angles would add up.
            painter.save();
            painter.translate(s / 2.0 + arm.dx, s / 2.0 + arm.dy);
            painter.rotate(arm.angle);
            painter.drawImage(QPointF(-w / 2.0, -h / 2.0), image);
            painter.restore();
        }
        return canvas;
    }
};

// The sizes alone, from the files' headers: what DecodedPictures would make.
struct PictureSizes {
    using Picture = QSize;

    static Picture read(const QString& path)
    {
        QImageReader reader(path);
        const QSize size = reader.size();
        // Some formats or files do not tell their size in the header; those are decoded in full
        // just to measure them.
        if (size.isValid())
            return size;
        return reader.canRead() ? reader.read().size() : QSize();
    }
    static bool isNull(const Picture& size) { return size.isEmpty(); }

    static Picture centered(std::initializer_list<Picture> sizes)
    {
        int w = 0;
        int h = 0;
        for (const Picture& s : sizes) {
            if (isNull(s))
                continue;
            w = std::max(w, s.width());
            h = std::max(h, s.height());
        }
        return w <= 0 || h <= 0 ? Picture() : Picture(w, h);
    }
    // Must use the same formula as DecodedPictures::fourfold, or the sizes probed from headers
    // would differ from those of the decoded skin.
    static Picture fourfold(const Picture& size)
    {
        if (isNull(size))
            return Picture();
        const int s = std::max(1, int(std::lround(2.0 * std::max(size.height() / 2.0 + 30.0, size.width() / 2.0))));
        return Picture(s, s);
    }
};

// Reads each file of the folder at most once.
template <class Pictures>
class SkinFileReader {
public:
    using Picture = typename Pictures::Picture;

    // Keeps only a reference, so the file list must outlive the reader; loadSkin declares the list
    // first for that.
    explicit SkinFileReader(const SkinFolderFiles& files)
        : m_files(files)
    {
    }

    Picture load(const QString& fileName)
    {
        const auto cached = m_cache.constFind(fileName);
        // Null results are cached too, so a missing or unreadable file that many names fall back
        // through is tried once.
        if (cached != m_cache.cend())
            return *cached;
        const QString path = m_files.path(fileName);
        const Picture picture = path.isEmpty() ? Picture() : Pictures::read(path);
        m_cache.insert(fileName, picture);
        return picture;
    }

    // Returns the first candidate that gives a picture. A file that exists but cannot be read
    // counts as missing, and the search goes on; if no candidate works the result is null.
    Picture first(std::initializer_list<const char16_t*> candidates)
    {
        for (const char16_t* candidate : candidates) {
            Picture picture = load(QString::fromUtf16(candidate));
            if (!Pictures::isNull(picture))
                return picture;
        }
        return Picture();
    }

private:
    const SkinFolderFiles& m_files;
    QHash<QString, Picture> m_cache;
};

// Enters every name of the skin, in table order, through `enter`.
template <class Pictures, class Enter>
void loadSkin(const QString& folder, Enter&& enter)
{
    using Picture = typename Pictures::Picture;
    const SkinFolderFiles folderFiles(folder);
    // tap.png is the mark of a usable skin: without it no name is entered, even if other pictures
    // are there.
    if (folderFiles.path(u"tap.png"_s).isEmpty())
        return;
    SkinFileReader<Pictures> files(folderFiles);
    const auto isNull = [](const Picture& p) { return Pictures::isNull(p); };
    // Border and fill are both required, while a null point is left out by centered(). The fill
    // covers the border and the point lies on top.
    const auto touchHoldOf = [&](const Picture& border, const Picture& fill, const Picture& point) {
        if (isNull(border) || isNull(fill))
            return Picture();
        return Pictures::centered({ border, fill, point });
    };
    // A null picture leaves its name absent, so lookups can fall back to another name. `base` is
    // the side, at scale 1, of the square the picture is later fitted into.
    const auto put = [&](const char16_t* name, const Picture& image, int base) {
        if (!isNull(image))
            enter(QString::fromUtf16(name), image, base);
    };
    put(u"tap", files.first({ u"tap.png" }), 14);
    put(u"tap_break", files.first({ u"tap_break.png", u"tap.png" }), 14);
    // Candidates run from the most specific to the most general. With each.png and tap.png but no
    // tap_each.png, this name gets each.png.
    put(u"tap_each", files.first({ u"tap_each.png", u"each.png", u"tap.png" }), 14);
    put(u"hold", files.first({ u"hold.png" }), 14);
    put(u"hold_break", files.first({ u"hold_break.png", u"hold.png" }), 14);
    put(u"hold_each", files.first({ u"hold_each.png", u"hold.png" }), 14);
    // The names slide and wifi show star.png; slide.png itself serves the slide_track names below.
    put(u"slide", files.first({ u"star.png" }), 17);
    put(u"wifi", files.first({ u"star.png" }), 17);
    put(u"star_break", files.first({ u"star_break.png", u"star.png" }), 17);
    put(u"star_break_double", files.first({ u"star_break_double.png", u"star_break.png", u"star.png" }), 17);
    put(u"star_each", files.first({ u"star_each.png", u"star.png" }), 17);
    put(u"star_double", files.first({ u"star_double.png", u"star.png" }), 17);
    put(u"star_each_double",
        files.first({ u"star_each_double.png", u"star_double.png", u"star_each.png", u"star.png" }), 17);
    put(u"slide_track", files.first({ u"slide.png" }), 11);
    put(u"slide_track_each", files.first({ u"slide_each.png", u"slide.png" }), 11);
    put(u"slide_track_break", files.first({ u"slide_break.png", u"slide.png" }), 11);
    put(u"wifi_track", files.first({ u"wifi_0.png", u"slide.png" }), 11);
    put(u"wifi_track_each", files.first({ u"wifi_each_0.png", u"wifi_0.png", u"slide_each.png", u"slide.png" }), 11);
    put(u"wifi_track_break",
        files.first({ u"wifi_break_0.png", u"wifi_0.png", u"slide_break.png", u"slide.png" }), 11);
    put(u"tap_mine", files.first({ u"tap_mine.png", u"tap.png" }), 14);
    put(u"hold_mine", files.first({ u"hold_mine.png", u"hold.png" }), 14);
    put(u"star_mine", files.first({ u"star_mine.png", u"star.png" }), 17);
    put(u"slide_track_mine", files.first({ u"slide_mine.png", u"slide.png" }), 11);

    // The base is tested first because centered() would otherwise enter the overlay on its own. A
    // missing overlay is harmless: the name then gets the plain base picture.
    const auto ex = [&](const char16_t* name, const Picture& base, const Picture& overlay, int size) {
        if (!isNull(base))
            put(name, Pictures::centered({ base, overlay }), size);
    };
    const Picture tapEx = files.first({ u"tap_ex.png" });
    ex(u"tap_ex", files.first({ u"tap.png" }), tapEx, 14);
    ex(u"tap_break_ex", files.first({ u"tap_break.png", u"tap.png" }), tapEx, 14);
    ex(u"tap_each_ex", files.first({ u"tap_each.png", u"each.png", u"tap.png" }), tapEx, 14);
    const Picture holdEx = files.first({ u"hold_ex.png" });
    ex(u"hold_ex", files.first({ u"hold.png" }), holdEx, 14);
    ex(u"hold_break_ex", files.first({ u"hold_break.png", u"hold.png" }), holdEx, 14);
    ex(u"hold_each_ex", files.first({ u"hold_each.png", u"hold.png" }), holdEx, 14);
    const Picture starEx = files.first({ u"star_ex.png" });
    ex(u"star_ex", files.first({ u"star.png" }), starEx, 17);
    ex(u"star_break_ex", files.first({ u"star_break.png", u"star.png" }), starEx, 17);
    ex(u"star_each_ex", files.first({ u"star_each.png", u"star.png" }), starEx, 17);
    const Picture starExDouble = files.first({ u"star_ex_double.png", u"star_ex.png" });
    ex(u"star_ex_double", files.first({ u"star_double.png", u"star.png" }), starExDouble, 17);
    ex(u"star_break_ex_double", files.first({ u"star_break_double.png", u"star_break.png", u"star.png" }),
        starExDouble, 17);
    ex(u"star_each_ex_double",
        files.first({ u"star_each_double.png", u"star_double.png", u"star_each.png", u"star.png" }), starExDouble,
        17);

    // Kept in a variable because touch_mine falls back to this composed picture further down.
    const Picture touch
        = Pictures::fourfold(files.first({ u"touch.png", u"touch_each.png", u"each.png", u"tap.png" }));
    put(u"touch", touch, 17);
    put(u"touch_each",
        Pictures::fourfold(files.first({ u"touch_each.png", u"touch.png", u"each.png", u"tap.png" })), 17);
    put(u"touch_break",
        Pictures::fourfold(
            files.first({ u"touch_break.png", u"touch.png", u"touch_each.png", u"each.png", u"tap.png" })),
        17);
    const Picture border
        = files.first({ u"touchhold_border.png", u"touch_border_2.png", u"touch.png", u"tap.png" });
    const Picture fill = files.first({ u"touchhold_1.png", u"tap.png" });
    const Picture touchHold = touchHoldOf(border, fill, files.first({ u"touch_point.png", u"tap.png" }));
    put(u"touch_hold", touchHold, 17);
    put(u"touch_hold_border_only", border, 17);
    put(u"touch_hold_border_only_each", border, 17);
    // A fallback is still needed after chains that end in tap.png: that file is known to be listed
    // in the folder, but it may fail to decode.
    const auto orElse = [&](const Picture& image, const Picture& fallback) { return isNull(image) ? fallback : image; };
    put(u"touch_hold_each",
        orElse(touchHoldOf(border, fill, files.first({ u"touch_point_each.png", u"touch_point.png", u"tap.png" })),
            touchHold),
        17);
    // Prefers the two spellings of a break border, then the ordinary border, then the touch
    // pictures and at last tap.png, so a skin without break art still gets this name.
    const Picture breakBorder = files.first({ u"touchhold_break_border.png", u"touchhold_border_break.png",
        u"touchhold_border.png", u"touch_break.png", u"touch_border_2.png", u"touch.png", u"tap.png" });
    put(u"touch_hold_break",
        orElse(touchHoldOf(breakBorder,
                   files.first({ u"touchhold_break_1.png", u"touchhold_1_break.png", u"touchhold_1.png", u"tap.png" }),
                   files.first({ u"touch_break_point.png", u"touch_point_break.png", u"touch_point.png", u"tap.png" })),
            touchHold),
        17);
    put(u"touch_hold_border_only_break", orElse(breakBorder, border), 17);
    put(u"touch_mine",
        orElse(Pictures::fourfold(files.first({ u"touch_mine.png", u"touch.png", u"tap.png" })), touch), 17);
    put(u"touch_hold_mine",
        orElse(touchHoldOf(
                   files.first({ u"touchhold_border_mine.png", u"touchhold_border.png", u"touch.png", u"tap.png" }),
                   files.first({ u"touchhold_1_mine.png", u"touchhold_1.png", u"tap.png" }),
                   files.first({ u"touch_point_mine.png", u"touch_point.png", u"tap.png" })),
            touchHold),
        17);
}

// Runs on the store's worker thread and so builds QImages only. Both tables receive the same
// names. A folder without a usable skin gives an empty object, not a null pointer.
SharedNoteSkinImages decodeNoteSkin(const QString& folder)
{
    auto decoded = std::make_shared<NoteSkinImages>();
    loadSkin<DecodedPictures>(folder, [&](const QString& name, const QImage& image, int base) {
        decoded->images.insert(name, image);
        decoded->baseSizes.insert(name, base);
    });
    return decoded;
}

// The decoded skins by folder. A folder's pictures are decoded on the store's
// own thread; whoever waits for them waits for that one decoding.
class NoteSkinStore {
public:
    static NoteSkinStore& instance()
    {
        static NoteSkinStore store;
        return store;
    }

    // Returns the folder's future, starting the decoding on the first request. Lookup and
    // insertion happen under one lock, so two threads asking at once cannot start it twice.
    std::shared_future<SharedNoteSkinImages> decoding(const QString& folder)
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_slots.find(folder); it != m_slots.end())
            return it->second->decoded;
        dropFinishedSlots();
        auto slot = std::make_shared<Slot>();
        // std::promise can only be moved; holding it through a shared pointer keeps the job
        // copyable.
        auto promise = std::make_shared<std::promise<SharedNoteSkinImages>>();
        slot->decoded = promise->get_future().share();
        m_slots.emplace(folder, slot);
        m_worker.start([this, folder, slot, promise] {
            // The value is set before the waiters are told, so a callback that asks for the skin
            // finds the future ready.
            promise->set_value(decodeNoteSkin(folder));
            finish(*slot);
        });
        return slot->decoded;
    }

    // The folder's pictures if their decoding has finished; starts nothing.
    SharedNoteSkinImages decodedIfAny(const QString& folder)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_slots.find(folder);
        // A zero wait only polls, so get() below cannot block while the lock is held.
        if (it == m_slots.end() || it->second->decoded.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return nullptr;
        return it->second->decoded.get();
    }

    // Has `done` run on the application's thread once the folder is decoded, starting the decoding
    // if needed. Even when the pictures are ready, the call is queued and not made from inside
    // this function.
    void whenReady(const QString& folder, QObject* context, std::function<void()> done)
    {
        // Must come before the lock is taken here: decoding() locks the same mutex, which is not
        // recursive.
        const std::shared_future<SharedNoteSkinImages> future = decoding(folder);
        std::lock_guard lock(m_mutex);
        const auto it = m_slots.find(folder);
        // Between the two locks another thread may have dropped the slot. Only finished slots are
        // dropped, so a missing one means the pictures are done.
        if (it == m_slots.end() || it->second->finished) {
            post(QPointer<QObject>(context), std::move(done));
            return;
        }
        it->second->waiters.emplace_back(QPointer<QObject>(context), std::move(done));
    }

private:
    struct Slot {
        std::shared_future<SharedNoteSkinImages> decoded;
        // Set under the mutex in the same step that takes the waiters. The future may be ready a
        // moment earlier, so this flag, not the future, tells whether a new waiter would still be
        // served.
        bool finished = false;
        std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiters;
    };

    NoteSkinStore()
    {
        // With one thread, folders are decoded one after another.
        m_worker.setMaxThreadCount(1);
        // A decoding still running when the program ends would read Qt's image
        // plugins while they are destroyed: the application waits for it first.
        qAddPostRoutine([] { instance().m_worker.waitForDone(); });
    }

    // Closes the slot to new waiters and posts the callbacks of those it had. whenReady() tests
    // the flag and appends under the same mutex, so a waiter is either taken here or posted there,
    // never lost.
    void finish(Slot& slot)
    {
        std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiters;
        {
            std::lock_guard lock(m_mutex);
            slot.finished = true;
            waiters.swap(slot.waiters);
        }
        for (auto& [context, done] : waiters)
            post(context, std::move(done));
    }

    // On the application's thread, where the contexts live.
    static void post(QPointer<QObject> context, std::function<void()> done)
    {
        // Without an application object there is no event loop to post to, and the callback is
        // dropped.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [context, done = std::move(done)] {
                    // Tested when the call is run, not when it is queued: a context destroyed in
                    // between cancels its callback. A null context means the callback does not
                    // run.
                    if (context)
                        done();
                },
                Qt::QueuedConnection);
    }

    // Keeps a few folders (the skin in use and the last ones switched from).
    void dropFinishedSlots()
    {
        constexpr size_t kKeptFolders = 4;
        // Called before an insertion, so it stops at three slots and leaves room for the fourth.
        // Unfinished slots are skipped, and the map can therefore grow past the limit while
        // several decodings are pending. Dropped pictures live on with whoever still shares them.
        for (auto it = m_slots.begin(); it != m_slots.end() && m_slots.size() >= kKeptFolders;)
            it = it->second->finished ? m_slots.erase(it) : std::next(it);
    }

    // Guards the map and, in each slot, the finished flag and the waiters.
    std::mutex m_mutex;
    std::map<QString, std::shared_ptr<Slot>> m_slots;
    // Declared last and so destroyed first: the pool's destructor waits for its jobs while the
    // mutex and the slots still exist.
    QThreadPool m_worker;
};

// Fits the picture into a square of side baseSize times scale, keeping its proportions. A 100x50
// picture with base 14 at scale 2 gets a side of 28 and becomes 28x14. A scale that is not
// positive counts as 1.
QSize fitted(const QSize& image, int baseSize, double scale)
{
    if (image.isEmpty())
        return QSize();
    const double s = scale > 0.0 ? scale : 1.0;
    const int side = std::max(1, int(std::lround(s * baseSize)));
    QSize size = image.scaled(side, side, Qt::KeepAspectRatio);
    // Very flat pictures can round down to nothing: 200x2 fitted into 14 gives 14x0, which is
    // raised to 14x1.
    return QSize(std::max(1, size.width()), std::max(1, size.height()));
}

} // namespace

// Loads five raw pictures at once on the calling thread, bypassing the store and its table. Here
// "slide" is slide.png rather than the star, and "touch" is the single picture, not the fourfold
// one. Keys whose file does not load are absent.
QHash<QString, QPixmap> loadNoteSkinPixmaps(const QString& skinDirectory)
{
    const QString folder = skinFolder(skinDirectory);
    QHash<QString, QPixmap> pixmaps;
    if (folder.isEmpty())
        return pixmaps;
    const QDir dir(folder);
    const QString tapFile = dir.filePath(u"tap.png"_s);
    if (!QFileInfo(tapFile).isFile())
        return pixmaps;
    const auto load = [&](const QString& key, const QString& file) {
        QPixmap pixmap;
        if (pixmap.load(file) && !pixmap.isNull())
            pixmaps.insert(key, pixmap);
    };
    for (const QString& key : { u"tap"_s, u"hold"_s, u"slide"_s, u"touch"_s })
        load(key, dir.filePath(key + u".png"_s));
    const QString breakFile = dir.filePath(u"tap_break.png"_s);
    // tap.png stands in only when the break file is missing; one that exists but does not load
    // leaves the key out.
    load(u"tap_break"_s, QFileInfo(breakFile).isFile() ? breakFile : tapFile);
    return pixmaps;
}

QSize NoteSkinSizeHint::scaledSize(double scale) const
{
    return fitted(size, baseSize, scale);
}

void prepareNoteSkin(const QString& skinDirectory)
{
    // The returned future is dropped on purpose; a future made from a promise does not block when
    // it is destroyed.
    NoteSkinStore::instance().decoding(skinFolder(skinDirectory));
}

// Returns null until the pictures are ready, without waiting. Unlike decodedIfAny(), it also
// starts the decoding, so polling it is enough to get the skin in the end.
SharedNoteSkinImages readyNoteSkin(const QString& skinDirectory)
{
    const std::shared_future<SharedNoteSkinImages> decoding
        = NoteSkinStore::instance().decoding(skinFolder(skinDirectory));
    return decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready ? decoding.get() : nullptr;
}

// Blocks the caller until the folder is decoded. After an earlier prepareNoteSkin() it waits only
// for what is left of that decoding.
SharedNoteSkinImages noteSkinImages(const QString& skinDirectory)
{
    return NoteSkinStore::instance().decoding(skinFolder(skinDirectory)).get();
}

void whenNoteSkinReady(const QString& skinDirectory, QObject* context, std::function<void()> done)
{
    NoteSkinStore::instance().whenReady(skinFolder(skinDirectory), context, std::move(done));
}

// Waits for the decoding. The temporary shared pointer lives until the delegated constructor
// returns, so the reference passed to it stays valid.
NoteSkinPixmapSet::NoteSkinPixmapSet(const QString& skinDirectory)
    : NoteSkinPixmapSet(*noteSkinImages(skinDirectory))
{
}

NoteSkinPixmapSet::NoteSkinPixmapSet(const NoteSkinImages& decoded)
    : baseSizes(decoded.baseSizes)
{
    images.reserve(decoded.images.size());
    for (auto it = decoded.images.cbegin(); it != decoded.images.cend(); ++it)
        images.insert(it.key(), QPixmap::fromImage(it.value()));
}

// Uses the decoded pictures if they are there; otherwise it reads the headers on the calling
// thread. It neither waits for a decoding nor starts one.
NotePixmapMetricsTable probeNoteSkinSizes(const QString& skinDirectory)
{
    NotePixmapMetricsTable table;
    if (const SharedNoteSkinImages decoded = NoteSkinStore::instance().decodedIfAny(skinFolder(skinDirectory))) {
        for (auto it = decoded->images.cbegin(); it != decoded->images.cend(); ++it)
            table.insert(it.key(), NoteSkinSizeHint { it.value().size(), decoded->baseSizes.value(it.key()) });
        return table;
    }
    return probeNoteSkinSizesFromHeaders(skinDirectory);
}

NotePixmapMetricsTable probeNoteSkinSizesFromHeaders(const QString& skinDirectory)
{
    NotePixmapMetricsTable table;
    loadSkin<PictureSizes>(skinFolder(skinDirectory), [&table](const QString& name, const QSize& size, int base) {
        table.insert(name, NoteSkinSizeHint { size, base });
    });
    return table;
}

// Looks for the exact name, then its lower-case form, then "tap". The reference points into
// `images` or to the static empty pixmap, so it must not be kept across a change of the table.
const QPixmap& NoteSkinPixmapSet::pixmap(const QString& name) const
{
    static const QPixmap none;
    if (auto it = images.constFind(name); it != images.cend())
        return *it;
    const QString lower = name.toLower();
    if (lower != name)
        if (auto it = images.constFind(lower); it != images.cend())
            return *it;
    if (auto it = images.constFind(u"tap"_s); it != images.cend())
        return *it;
    return none;
}

// Searches in the same order as pixmap(), so a name that falls back to the tap picture also gets
// the tap's base size. The default counts only when not even "tap" is entered.
int NoteSkinPixmapSet::baseSizeFor(const QString& name, int defaultBaseSize) const
{
    if (auto it = baseSizes.constFind(name); it != baseSizes.cend())
        return *it;
    if (auto it = baseSizes.constFind(name.toLower()); it != baseSizes.cend())
        return *it;
    if (auto it = baseSizes.constFind(u"tap"_s); it != baseSizes.cend())
        return *it;
    return std::max(1, defaultBaseSize);
}

QSize NoteSkinPixmapSet::displaySize(const QString& name, int defaultBaseSize, double scale) const
{
    const QPixmap& p = pixmap(name);
    if (p.isNull())
        return QSize();
    return fitted(p.size(), baseSizeFor(name, defaultBaseSize), scale);
}

// Normalizes an angle to whole tenths of a degree from 0 to 3599: -90 gives -900 and then 2700,
// 450 gives 900, and 359.96 rounds to 3600 and wraps to 0. Infinite and NaN angles count as 0.
int rotationTenths(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    const long long tenths = std::llround(degrees * 10.0) % 3600;
    return int(tenths < 0 ? tenths + 3600 : tenths);
}

// Scales, then mirrors, then rotates. `size` is thus the size before the turn: 14x40 at 90 degrees
// comes out 40 wide and 14 high. An invalid size keeps the picture's own.
QPixmap NoteSkinPixmapSet::render(const QString& name, const QSize& size, quint8 variant, double degrees) const
{
    QPixmap p = pixmap(name);
    if (p.isNull())
        return p;
    if (size.isValid())
        p = p.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Only the lowest bit has an effect here; it mirrors the picture left to right.
    if (variant & 1)
        p = p.transformed(QTransform::fromScale(-1, 1), Qt::SmoothTransformation);
    if (rotationTenths(degrees) != 0)
        p = p.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
    return p;
}

// Two requests share a key when their angles round to the same tenth. "tap" at 28x14, -90 degrees
// and variant 1 gives "tap|28|14|2700|1". Sides below 1 are written as 1.
QString NoteSkinPixmapSet::renderKey(const QString& name, const QSize& size, quint8 variant, double degrees)
{
    return u"%1|%2|%3|%4|%5"_s.arg(name, QString::number(std::max(size.width(), 1)),
        QString::number(std::max(size.height(), 1)), QString::number(rotationTenths(degrees)),
        QString::number(variant));
}

// Scales are told apart to a thousandth: "tap" at 1.25 gives "tap|1250".
QString NoteSkinPixmapSet::sizeKey(const QString& name, double scale)
{
    return u"%1|%2"_s.arg(name, QString::number(std::max(1LL, std::llround(scale * 1000.0))));
}

// Finds the scale at which the hold, turned on its side, is 60/61 as high as the tap is at the
// given scale. With a tap 61 high and a hold 30 high at scale 1, the result is 60 / 30 = 2. If
// either picture is missing, the scale comes back unchanged, or as 1 if it was not positive.
double NoteSkinPixmapSet::holdThicknessScale(const QString& name, int defaultBaseSize, double scale) const
{
    const double s = scale > 0.0 ? scale : 1.0;
    const QPixmap tap = render(u"tap"_s, displaySize(u"tap"_s, defaultBaseSize, s), 0, 0.0);
    const QPixmap hold = render(name, displaySize(name, defaultBaseSize, s), 0, 90.0);
    if (tap.isNull() || hold.isNull() || hold.height() <= 0)
        return s;
    return tap.height() * 60.0 / 61.0 / hold.height() * s;
}

// Cuts a hold into two end caps and a one-pixel column from its middle. The quarter turn is
// clockwise, so the stored picture's lower end lies on the left and becomes the head cap. An
// invalid size or a missing picture gives empty slices.
HoldPixmapSlices NoteSkinPixmapSet::holdSlices(const QString& name, const QSize& size) const
{
    HoldPixmapSlices slices;
    if (!size.isValid())
        return slices;
    const QPixmap turned = render(name, size, 0, 90.0);
    if (turned.isNull())
        return slices;
    const QImage image = turned.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = turned.width();
    const int h = turned.height();
    const int middle = std::min(w - 1, w / 2);
    // A cap is 71/200 of the length, at most half and at least one pixel. At w = 200 the head
    // takes columns 0 to 70, the body column 100 and the tail 129 to 199. At w = 1 all three are
    // the same column.
    const int cap = std::max(1, std::min(std::max(1, w / 2), int(std::lround(w * 71.0 / 200.0))));
    slices.bodyColumn = image.copy(std::max(middle, 0), 0, 1, h);
    slices.headCap = turned.copy(0, 0, cap, h);
    slices.tailCap = turned.copy(std::max(w - cap, 0), 0, cap, h);
    return slices;
}

} // namespace vorlane::timeline
