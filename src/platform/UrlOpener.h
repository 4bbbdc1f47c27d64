#pragma once

#include <QList>
#include <QUrl>

// Opens an address in the user's web browser. Only http and https addresses
// are handed on: an address read from a file or a web page must never start
// a local program. Tests install a RecordingUrlOpener.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // True when the address was handed to the browser. Otherwise the user
    // is told, naming the address (a beep and a message).
    bool open(const QUrl& url);

    static bool isOpenable(const QUrl& url);

    static UrlOpener& instance();
    // Installs o (not owned); nullptr restores the default (the desktop's browser).
    static void install(UrlOpener* o);

protected:
    virtual bool openChecked(const QUrl& url) = 0;
};

// Opens an address as a text, as the program keeps addresses.
inline bool openUrlInBrowser(const QString& address)
{
    return UrlOpener::instance().open(QUrl(address.trimmed()));
}

class RecordingUrlOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    // false: as a desktop without a browser, nothing opens.
    bool succeeds = true;

protected:
    bool openChecked(const QUrl& url) override
    {
        opened << url;
        return succeeds;
    }
};
