/*
 * Lowers a test run as root to fixed unprivileged effective ids for one scope and restores root
 * afterwards. user() and group() report the ids a scope acts as, which hand() uses to give a path
 * to that user.
 */
#include "support/unprivileged.h"

#include <QFile>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
} // namespace

Unprivileged::Unprivileged()
{
    if (geteuid() != 0)
        return;
    // The groups first: once the user is not root, it may not change them.
    // Root's supplementary groups would otherwise go along.
    m_groups.resize(getgroups(0, nullptr));
    QVERIFY(getgroups(int(m_groups.size()), m_groups.data()) == int(m_groups.size()));
    QVERIFY(setgroups(0, nullptr) == 0);
    QVERIFY(setegid(kNogroup) == 0);
    QVERIFY(seteuid(kNobody) == 0);
    m_switched = true;
}

Unprivileged::~Unprivileged()
{
    if (!m_switched)
        return;
    // The effective user must be root again before the group ids can be restored; a failure aborts
    // rather than letting later tests run with the wrong ids.
    if (seteuid(0) != 0 || setegid(0) != 0 || setgroups(m_groups.size(), m_groups.data()) != 0)
        qFatal("could not become root again");
}

uid_t Unprivileged::user()
{
    // A root run reports the scope's user even before switching, so hand() can prepare paths
    // first.
    return geteuid() == 0 ? kNobody : geteuid();
}

gid_t Unprivileged::group()
{
    return geteuid() == 0 ? kNogroup : getegid();
}

void Unprivileged::hand(const QString& path, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(chown(name.constData(), user(), group()), 0);
    QCOMPARE(chmod(name.constData(), mode), 0);
}
