#include "platform/UrlOpener.h"

#include "platform/Notifier.h"

#include <QDesktopServices>

namespace {

class DesktopUrlOpener : public UrlOpener {
protected:
    bool openChecked(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

DesktopUrlOpener defaultOpener;
UrlOpener* installed = nullptr;

}  // namespace

bool UrlOpener::isOpenable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool UrlOpener::open(const QUrl& url)
{
    if (isOpenable(url) && openChecked(url))
        return true;
    // With no browser set up the desktop opens nothing and says nothing:
    // the user is told which address could not be shown.
    if (!url.isEmpty())
        beepAndMessage(QStringLiteral("Unable to open %1 in a web browser.").arg(url.toDisplayString()));
    return false;
}

UrlOpener& UrlOpener::instance() { return installed ? *installed : defaultOpener; }

void UrlOpener::install(UrlOpener* o) { installed = o; }
