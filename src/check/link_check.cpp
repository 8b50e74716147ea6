/*
 * Checks the links of one page, or of every page in a folder, and words the summary itself.
 * resolveLink sorts each link: into this page, off the site, unresolvable on an unsaved page, or
 * to a file. Files are looked up through LinkFiles, and a folder is followed to its index page.
 * Fragments are matched against the target page's id and NAME anchors. LinkReport turns each
 * finding into a Problem, stopping at kMaxProblems, and summaryOf counts links and problems into
 * the text the checker shows.
 */
#include "check/link_check.h"

#include "check/link_extraction.h"
#include "check/link_files.h"
#include "check/link_target.h"

#include <QDir>
#include <QFileInfo>

namespace mh
{

namespace
{
// What a fragment finds among a page's names.
enum class FragmentMatch { Found, CaseDiffers, Missing };

// An exact match comes first, then a case-insensitive scan. If several anchors differ only in
// case, the one named is whichever the set yields first.
FragmentMatch matchFragment(const QString& fragment, const QSet<QString>& anchors, QString* actual)
{
    // "#" and "#top" go to the top of any page.
    if (fragment.isEmpty() || anchors.contains(fragment) ||
        fragment.compare(QLatin1String("top"), Qt::CaseInsensitive) == 0)
        return FragmentMatch::Found;
    for (const QString& anchor : anchors) {
        if (anchor.compare(fragment, Qt::CaseInsensitive) == 0) {
            *actual = anchor;
            return FragmentMatch::CaseDiffers;
        }
    }
    return FragmentMatch::Missing;
}

// Adds one page's problems to a result that several reports may share, so the cap counts every
// page's problems together.
class LinkReport
{
public:
    // With a folder, each problem names its page: by its path, and in its
    // message by the path from the folder.
    LinkReport(const QString& pagePath, CheckResult& result, const QString& folder = QString())
        : m_folder(pagePath.isEmpty() ? QString() : QFileInfo(pagePath).absolutePath()),
          m_result(result)
    {
        // Without a folder, the path and prefix stay empty, so problems point at the page in the
        // editor and messages have no prefix.
        if (!folder.isEmpty()) {
            m_path = pagePath;
            m_lead = QDir(folder).relativeFilePath(pagePath) + QStringLiteral(": ");
        }
    }

    void add(const PageLink& link, Problem::Kind kind, const QString& message)
    {
        // Problems past the cap only mark the result truncated; the 100001st is dropped.
        if (m_result.problems.size() >= std::size_t(kMaxProblems)) {
            m_result.truncated = true;
            return;
        }
        Problem problem;
        problem.line = link.line;
        problem.column = link.column;
        problem.offset = link.offset;
        problem.kind = kind;
        problem.message = m_lead + message;
        problem.path = m_path;
        m_result.problems.push_back(std::move(problem));
    }

    // A path as the page's author would write it: from the page's folder.
    QString shown(const QString& path) const
    {
        // An unsaved page shows paths as they are.
        return m_folder.isEmpty() ? path : QDir(m_folder).relativeFilePath(path);
    }

    void fragment(const PageLink& link, const QString& fragment, const QSet<QString>& anchors,
                  const QString& page)
    {
        QString actual;
        switch (matchFragment(fragment, anchors, &actual)) {
        case FragmentMatch::Found:
            return;
        case FragmentMatch::CaseDiffers:
            add(link, Problem::Kind::Warning,
                QStringLiteral("「#%1」は大文字と小文字が違います（ページにあるのは「#%2」）")
                    .arg(fragment, actual));
            return;
        case FragmentMatch::Missing:
            // An empty page name means the link's own page.
            add(link, Problem::Kind::Error,
                page.isEmpty() ? QStringLiteral("このページに「#%1」という id も NAME もありません")
                                     .arg(fragment)
                               : QStringLiteral("「%1」に「#%2」という id も NAME もありません")
                                     .arg(page, fragment));
            return;
        }
    }

private:
    QString m_folder;
    CheckResult& m_result;
    QString m_path;
    QString m_lead;
};

// pages: how many pages were checked, -1 for the page alone.
QString summaryOf(const CheckResult& result, int links, bool withoutFolder, int pages = -1)
{
    // Unchecked links are listed but are not counted as problems; they get their own count.
    std::size_t unchecked = 0;
    for (const Problem& problem : result.problems)
        unchecked += problem.kind == Problem::Kind::Unchecked;
    const std::size_t problems = result.problems.size() - unchecked;
    QString text =
        links == 0 ? QStringLiteral("リンクはありません")
        : problems == 0
            ? QStringLiteral("リンク %1 本に問題は見つかりませんでした").arg(links)
            : QStringLiteral("リンク %1 本に問題が %2 件見つかりました").arg(links).arg(problems);
    // The file count goes first, the unchecked count and the cap note follow, and the unsaved-page
    // note goes in front of all.
    if (pages >= 0)
        text = QStringLiteral("%1 ファイルの").arg(pages) + text;
    if (unchecked > 0)
        text += QStringLiteral("（確かめていないリンク %1 本）").arg(unchecked);
    if (result.truncated)
        text += QStringLiteral("（最初の %1 件を示します）").arg(kMaxProblems);
    if (withoutFolder)
        text =
            QStringLiteral("ページが保存されていないため、相対リンクは確かめられません。") + text;
    return text;
}
} // namespace

namespace
{
// Reports the problems of one page's links; returns how many links it has.
int addPageLinks(QStringView page, const QString& pagePath, LinkFiles& files, LinkReport& report,
                 bool& withoutFolder)
{
    const PageLinks read = readPageLinks(page);
    // Relative files are looked up from the page's folder, which is empty for an unsaved page.
    const QString nearFolder = pagePath.isEmpty() ? QString() : QFileInfo(pagePath).absolutePath();
    for (const PageLink& link : read.links) {
        const LinkTarget target = resolveLink(link.url, pagePath, read.hasBase, read.base);
        switch (target.kind) {
        case LinkTarget::Kind::ThisPage:
            // Only a fragment can be wrong in a link to this page.
            if (target.hasFragment)
                report.fragment(link, target.fragment, read.anchors, QString());
            continue;
        case LinkTarget::Kind::Remote:
            // An empty scheme, http or https gets the plain off-site message; any other scheme is
            // named in it.
            report.add(link, Problem::Kind::Unchecked,
                       target.scheme.isEmpty() || target.scheme == QLatin1String("http") ||
                               target.scheme == QLatin1String("https")
                           ? QStringLiteral("ほかのサーバーへのリンクは確かめていません")
                           : QStringLiteral("%1: のリンクは確かめていません").arg(target.scheme));
            continue;
        case LinkTarget::Kind::NoFolder:
            // Noted so the summary can say why relative links went unchecked.
            withoutFolder = true;
            report.add(link, Problem::Kind::Unchecked,
                       QStringLiteral("ページが保存されていないため、確かめられません"));
            continue;
        case LinkTarget::Kind::File:
            break;
        }

        FoundPath found = files.find(target.path, nearFolder);
        if (found.kind == FoundPath::Kind::Missing) {
            report.add(link, Problem::Kind::Error,
                       QStringLiteral("リンク先の「%1」がありません").arg(found.missing));
            continue;
        }
        // A case difference is only a warning, and the check goes on with the file as found.
        if (found.kind == FoundPath::Kind::CaseDiffers)
            report.add(link, Problem::Kind::Warning,
                       QStringLiteral("大文字と小文字だけが違う名前です（あるのは「%1」）")
                           .arg(report.shown(found.actual)));
        // The folder's index page stands in for the folder from here on, including for its
        // fragment.
        if (found.folder) {
            const FoundPath index = files.folderPage(found.actual);
            if (index.kind == FoundPath::Kind::Missing) {
                report.add(link, Problem::Kind::Warning,
                           QStringLiteral("フォルダー「%1」に index.html も index.htm もありません")
                               .arg(report.shown(found.actual)));
                continue;
            }
            if (index.kind == FoundPath::Kind::CaseDiffers)
                report.add(link, Problem::Kind::Warning,
                           QStringLiteral("大文字と小文字だけが違う名前です（あるのは「%1」）")
                               .arg(report.shown(index.actual)));
            found = index;
        }
        // Fragments are matched only in page files; an empty fragment goes to the top of the page.
        if (!target.hasFragment || target.fragment.isEmpty() || !isPageFile(found.actual))
            continue;
        // A link back to this page by path uses the anchors already read from the text in hand.
        if (!pagePath.isEmpty() && found.actual == QDir::cleanPath(pagePath)) {
            report.fragment(link, target.fragment, read.anchors, QString());
            continue;
        }
        QString why;
        // A target that cannot be read gives a warning with the reason, not a missing-anchor
        // error.
        if (const std::optional<QSet<QString>> anchors = files.anchorsOf(found.actual, &why))
            report.fragment(link, target.fragment, *anchors, report.shown(found.actual));
        else
            report.add(link, Problem::Kind::Warning,
                       QStringLiteral("「%1」を読めないため「#%2」を確かめられません: %3")
                           .arg(report.shown(found.actual), target.fragment, why));
    }
    return int(read.links.size());
}
} // namespace

CheckResult checkLinks(QStringView page, const QString& pagePath, LinkFiles& files)
{
    CheckResult result;
    // No folder is given, so the problems carry no path and F8 moves by caret place.
    LinkReport report(pagePath, result);
    bool withoutFolder = false;
    const int links = addPageLinks(page, pagePath, files, report, withoutFolder);
    result.summary = summaryOf(result, links, withoutFolder);
    return result;
}

CheckResult checkFolderLinks(const QString& folder, const QStringList& pages,
                             const QString& openPath, QStringView openText, LinkFiles& files,
                             const std::function<bool()>& cancelled)
{
    CheckResult result;
    int links = 0;
    bool withoutFolder = false;
    // The open page is matched by canonical path, so the editor's text is checked in place of the
    // file on disk.
    const QString open = openPath.isEmpty() ? QString() : QFileInfo(openPath).canonicalFilePath();
    for (const QString& path : pages) {
        // Cancellation is checked between pages; the pages already done are still summarised.
        if (cancelled && cancelled())
            break;
        LinkReport report(path, result, folder);
        if (!open.isEmpty() && QFileInfo(path).canonicalFilePath() == open) {
            links += addPageLinks(openText, path, files, report, withoutFolder);
            continue;
        }
        QString why;
        const std::optional<QString> text = files.readPage(path, &why);
        if (!text) {
            // A page that cannot be read has no place for its problem, so a default-constructed
            // link stands in.
            PageLink top;
            report.add(top, Problem::Kind::Warning, QStringLiteral("読めません: %1").arg(why));
            continue;
        }
        links += addPageLinks(*text, path, files, report, withoutFolder);
    }
    result.summary = summaryOf(result, links, withoutFolder, int(pages.size()));
    return result;
}

} // namespace mh
