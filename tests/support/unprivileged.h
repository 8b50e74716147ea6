#pragma once

#include <QString>

#include <sys/types.h>
#include <vector>

// Permissions mean nothing to root. While one of these lives, a test run as
// root acts as the user "nobody" (effective ids only, given back on
// destruction), so a read-only folder refuses it as it refuses a user; run
// as anyone else it changes nothing.
class Unprivileged
{
public:
    Unprivileged();
    ~Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    // The user the test acts as inside the scope, and its group.
    static uid_t user();
    static gid_t group();
    // Gives path to that user (with the given mode), so the test can prepare
    // files and folders it may use.
    static void hand(const QString& path, mode_t mode);

private:
    bool m_switched = false;
    std::vector<gid_t> m_groups;
};
