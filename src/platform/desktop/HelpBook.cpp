/*
 * Builds file URLs to the help's index page, with an anchor as the fragment where one is named,
 * and hands them to an opener that can be replaced at construction. Both ways of opening look for
 * the page on disk first, at each call, so the opener is not called while the page is missing.
 */
#include "platform/desktop/HelpBook.h"

#include "platform/system/Bundle.h"
#include "platform/desktop/DesktopServices.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kIndexPage = QStringLiteral("index.html");
const QString kAnchorPrefix = QStringLiteral("anchor=");

} // namespace

HelpBook::HelpBook(const QString& folder, Opener opener)
    : m_folder(folder)
    , m_opener(std::move(opener))
{
}

QString HelpBook::DefaultFolder() { return Bundle::ResourcesPath() + QStringLiteral("/help"); }

bool HelpBook::OpenWithSystem(const QUrl& url)
{
    return DesktopServices::Current().OpenURL(url.toString(QUrl::FullyEncoded),
                                              QStringLiteral("the help"));
}

bool HelpBook::IsRegistered() const { return QFileInfo(QDir(m_folder).filePath(kIndexPage)).isFile(); }

QUrl HelpBook::IndexUrl() const { return QUrl::fromLocalFile(QDir(m_folder).absoluteFilePath(kIndexPage)); }

QUrl HelpBook::AnchorUrl(const QString& anchor) const
{
    QUrl url = IndexUrl();
    url.setFragment(anchor);
    return url;
}

bool HelpBook::OpenIndex() const { return IsRegistered() && m_opener(IndexUrl()); }

bool HelpBook::Open(const QString& helpLink) const
{
    const QUrl link(helpLink.trimmed());
    if (link.scheme().compare(QLatin1String("help"), Qt::CaseInsensitive) != 0)
        return false;
    // With no slashes after the scheme, QUrl takes the rest as the path: "help:anchor=print" has
    // the path "anchor=print" and opens index.html#print. A link with no name after "=" is
    // refused.
    const QString path = link.path();
    if (!path.startsWith(kAnchorPrefix, Qt::CaseInsensitive) || path.size() == kAnchorPrefix.size())
        return false;
    if (!IsRegistered())
        return false;
    return m_opener(AnchorUrl(path.mid(kAnchorPrefix.size())));
}
