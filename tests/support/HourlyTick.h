#pragma once

#include "app/uBrolavi.h"
#include "backup/BackupJobs.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Lets events through until the hourly backup running has ended and told its outcome.
inline void waitForHourlyBackup() {
    const QDeadlineTimer deadline(120000);
    while (BackupJobs::running() && !deadline.hasExpired())
        QTest::qWait(10);
    EXPECT_FALSE(BackupJobs::running()) << "the hourly backup ended within two minutes";
}

// The hourly timer's own signal, so that an error takes the way a real tick takes. The backup it starts runs
// on a thread of its own: this returns once it has ended and its outcome has been told, unless a job was
// already running when the tick came (the tick then does nothing, and that job may be the caller's own).
inline void hourlyTick() {
    const bool busy = BackupJobs::running();
    QMetaObject::invokeMethod(TelaInicial->Timer1, "timeout");
    if (!busy)
        waitForHourlyBackup();
}
