/*
 * Reads and keeps the one backup-folder setting on the data module's TabBackup dataset. store asks
 * stored() first: if a row exists it is updated by statement, and otherwise a row is appended.
 */
#include "data/BackupFolder.h"

#include "data/uDM.h"
#include "platform/core/Query.h"

std::optional<QString> BackupFolder::stored() {
    TableDataset& setting = m_dm.TabBackup;
    setting.open();
    setting.refresh();
    if (setting.isEmpty())
        return std::nullopt;
    return m_dm.TabBackupDIRETORIO.asString();
}

void BackupFolder::store(const QString& folder) {
    TableDataset& setting = m_dm.TabBackup;
    if (stored()) {
        Query update(m_dm.FDConnection1);
        // There is no where clause, so every row of TabBackup gets the folder.
        update.setSql(QStringLiteral("update TabBackup set Diretorio = :qDir"));
        update.setParam(QStringLiteral("qDir"), folder);
        update.execSql();
        // The dataset is read again so that it shows the folder just written.
        setting.refresh();
        return;
    }
    setting.append();
    try {
        m_dm.TabBackupDIRETORIO.setValue(folder);
        setting.post();
    } catch (...) {
        // Not stored: the table stays without a row, as it was.
        setting.cancel();
        throw;
    }
}
