/*
 * LedgerTest opens the ledger screen FDividas for a customer through the FPesquisaCli picker. It
 * inserts TABDIVIDAS rows directly with SQL and reads single values. It queues Yes or No answers
 * for message boxes.
 */
#pragma once

#include "ScreenTest.h"
#include "credit/uDividas.h"
#include "customers/uPesquisaCli.h"
#include "data/uDM.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataWidgets.h"

// The ledger screen open with a customer chosen through the picker, as the shopkeeper gets there.
class LedgerTest : public ScreenTest {
protected:
    // The picker's script is queued before BPesquisarClick opens it; it fails if the name is not
    // in TabCadCli. Making the ledger active again afterwards sends later key presses back to it.
    void openLedgerFor(const QString& name) {
        showActive(FDividas);
        modal.onShow(QStringLiteral("FPesquisaCli"), [name](QDialog*) {
            ASSERT_TRUE(DM->TabCadCli.locate(QStringLiteral("NOME"), name));
            FPesquisaCli->DBGrid1DblClick();
        });
        FDividas->BPesquisarClick();
        QApplication::setActiveWindow(FDividas);
    }
    // By default an entry is open ("NP") on credit ("N"). Its quantity is 1, so the value is both
    // unit and total, and account "V" sets the instalment text to "À Vista".
    void addEntry(int code, int customer, const QString& value, const QDate& due, const char* status = "NP",
                  const char* account = "N", const QVariant& paidAt = {}) {
        sql(QStringLiteral(
                "insert into TABDIVIDAS (CODIGO, CLIENTE, DATA, DESCRICAO, QUANTIDADE, VALOR_UN, VALOR, "
                "DATA_VENC, STATUS_PAG, CONTA, DATA_PAG, PARCELA) values (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, "
                "?)"),
            {code, customer, clock.currentDateTime().date(), QStringLiteral("ITEM %1").arg(code),
             QVariant::fromValue(Currency::parse(value)), QVariant::fromValue(Currency::parse(value)), due,
             QString::fromUtf8(status), QString::fromUtf8(account), paidAt,
             QString::fromUtf8(account) == u"V" ? QStringLiteral("À Vista") : QStringLiteral("À Prazo")});
    }
    QString column(const QString& sqlText) { return sqlValue(sqlText).toString(); }
    // Answers are taken in order by the next questions shown.
    void messagesAnswerYes() { messages.answers.enqueue(QMessageBox::Yes); }
    void messagesAnswerNo() { messages.answers.enqueue(QMessageBox::No); }
};
