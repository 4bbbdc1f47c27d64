#pragma once

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// A folder in which no file can be made while the scope lives, as for a
// user without write permission on it, also when the tests run as root:
// the folder loses its write permission, and the calling thread gives up
// the capability with which root passes over permissions. The files in it
// keep their own permissions, so that a file there may still be written.
// Everything is put back at the end of the scope.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString& folder) : m_folder(folder)
    {
        m_permissions = QFile::permissions(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther);
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (syscall(SYS_capget, &m_header, m_caps) != 0)
            return;
        __user_cap_data_struct dropped[2] = {m_caps[0], m_caps[1]};
        dropped[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
        m_dropped = syscall(SYS_capset, &m_header, dropped) == 0;
    }
    ~UnwritableFolder()
    {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_caps);
        QFile::setPermissions(m_folder, m_permissions);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // Whether a new file in the folder is really refused.
    bool isSet() const
    {
        QFile probe(m_folder + QStringLiteral("/.probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            return false;
        }
        return true;
    }

private:
    QString m_folder;
    QFile::Permissions m_permissions;
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_caps[2]{};
    bool m_dropped = false;
};
