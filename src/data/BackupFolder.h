#pragma once

#include <QString>
#include <optional>

class TDM;

// Where the shop's backups go: the one row of TabBackup, on the data module's dataset.
class BackupFolder {
public:
    explicit BackupFolder(TDM& dm)
        : m_dm(dm) {}

    // The folder chosen, read again from the database (another till may have changed it); nothing when no
    // folder was ever chosen.
    std::optional<QString> stored();
    // Keeps the folder: the row is changed, or written when there is none yet. Nothing is written if it
    // fails.
    void store(const QString& folder);

private:
    TDM& m_dm;
};
