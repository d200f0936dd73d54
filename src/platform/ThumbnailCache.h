#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>

// The desktop's shared cache of picture thumbnails, the one that file managers and
// image viewers use (the freedesktop Thumbnail Managing Standard): PNG files under
// $XDG_CACHE_HOME/thumbnails/<size>/, named after the MD5 of the picture's file URI and
// carrying that URI and the picture's time of change (Thumb::URI, Thumb::MTime). A
// thumbnail another program made is used as it is; one made here is written there for
// the others. It is a cache and nothing more: a missing, full or unwritable cache only
// means that thumbnails are made again, never that a picture is not shown.
//
// Every function may run on any thread: the cache keeps no state of its own beyond its
// folder, and two threads (or two programs) writing the same thumbnail each write a
// temporary file and rename it into place, so that a reader sees a whole file or none.
class ThumbnailCache {
  public:
    // The standard's sizes: a thumbnail fits in a square of this many pixels.
    enum class Size { Normal, Large, XLarge, XXLarge };
    static int edge(Size size);
    static QString folderName(Size size);

    // $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails where that variable is unset or
    // not an absolute path; empty when neither can be known.
    static QString defaultRoot();
    explicit ThumbnailCache(QString root = defaultRoot());
    const QString& root() const { return m_root; }

    // The absolute file URI of a local file, as the standard keys it: file:// and the
    // absolute path, its bytes outside the characters a URI path may hold percent-encoded.
    static QByteArray fileUri(const QString& path);
    // The thumbnail's file name without ".png": the MD5 of the URI in lower-case hex.
    static QByteArray key(const QByteArray& uri);
    QString thumbnailPath(Size size, const QByteArray& uri) const;
    // Where this program marks a picture it could not make a thumbnail of.
    QString failurePath(const QByteArray& uri) const;

    struct Thumbnail {
        enum class Source {
            Cache,      // a valid thumbnail was in the cache (ours or another program's)
            Made,       // made now from the picture
            Unreadable, // the picture does not decode (now, or when it was last tried)
            Missing,    // no such file, or not a file that can be read
            Cancelled,  // the caller gave up while it was being made
        };
        Source source = Source::Missing;
        QImage image; // the thumbnail: null unless Cache or Made
        // Made or Unreadable: whether the cache took the new thumbnail or failure mark.
        bool stored = false;
    };
    // The thumbnail of the picture at `path`, fitted within edge(size) with its
    // proportions kept and never enlarged: from the cache when a valid one is there
    // (one of a larger size scaled down will do), otherwise made from the picture (a
    // JPEG is reduced by its decoder, so a camera photo never exists at full size) and
    // written to the cache. A picture that does not decode, or that would need more
    // than kMaxDecodedPixels decoded at once, is marked as failed so that it is not
    // tried again until it changes. `cancel`, when set, stops the decoding early.
    Thumbnail thumbnail(const QString& path, Size size, const std::atomic<bool>* cancel = nullptr) const;

    // The most pixels a thumbnail is decoded from: a JPEG that its decoder reduces to
    // this or less is fine whatever its size; another format is decoded whole.
    static constexpr qint64 kMaxDecodedPixels = 50'000'000;

  private:
    QString m_root;
};
