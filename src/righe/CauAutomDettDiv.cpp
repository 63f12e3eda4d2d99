#include "righe/frmPNDettDiv.h"

#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/ui/OrdineTab.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>

namespace pn {

namespace {

QString unito(const QString &gruppo, const QString &mastro, const QString &conto)
{
    return (gruppo + mastro + conto).trimmed();
}

} // namespace

void frmPNDettDiv::proponiConto(const QString &gruppo, const QString &mastro, const QString &conto)
{
    txt(20)->setText(ggUtil().FormattaCodice(gruppo + mastro + conto, QStringLiteral("Conto")));
    MostraConto(true);
    if (PuoRicevereFuoco(txt(30)))
        txt(30)->setFocus();
}

// The steps: 0 the causal's own account (else, on a credit line, its counter-account), 1 the
// counter-account, 2 and on the guide rows one by one; -1 once they are exhausted. The step
// moves on only when a line is saved, so an abandoned line gets the same proposal again.
void frmPNDettDiv::CauAutom()
{
    if (miPassoCauAutom < 0)
        return;
    if (miPassoCauAutom == 0) {
        if (!unito(osPartGruppo, osPartMastro, osPartConto).isEmpty()) {
            proponiConto(osPartGruppo, osPartMastro, osPartConto);
            return;
        }
        if (UgualeTesto(txt(40)->text().trimmed(), "D")
            && !unito(osCoPartGruppo, osCoPartMastro, osCoPartConto).isEmpty())
            return;
        miPassoCauAutom = 1;
    }
    if (miPassoCauAutom == 1) {
        if (!unito(osCoPartGruppo, osCoPartMastro, osCoPartConto).isEmpty()) {
            proponiConto(osCoPartGruppo, osCoPartMastro, osCoPartConto);
            return;
        }
        miPassoCauAutom = 2;
    }
    try {
        if (!mRigheGuida) {
            QList<RigaGuida> righe;
            QSqlQuery q = ctx_.Db().Interroga(ctx_.gsConnessione,
                QStringLiteral("SELECT Segno, Gruppo, Mastro, Conto, Iva FROM CauGuida WHERE Causale = %1 "
                               "ORDER BY Riga")
                    .arg(ggUtil().FormatSql(osCausale, tiposql::Testo)));
            while (q.next())
                righe << RigaGuida { q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString(), q.value(4).toString() };
            mRigheGuida = righe;
        }
        // Step s shows the guide's row s - 1.
        const int posizione = miPassoCauAutom - 2;
        if (posizione >= mRigheGuida->size()) {
            miPassoCauAutom = -1;
            mRigheGuida.reset();
            if (PuoRicevereFuoco(txt(10)))
                txt(10)->setFocus();
            return;
        }
        const RigaGuida &r = mRigheGuida->at(posizione);
        if (UgualeTesto(r.segno.trimmed(), "D"))
            OptDare->setChecked(true);
        else
            OptAvere->setChecked(true);
        proponiConto(r.gruppo, r.mastro, r.conto);
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
    }
}

void frmPNDettDiv::LostTxtActive()
{
    const int attivo = txt.IndiceDi(QApplication::focusWidget());
    if (attivo < 0) {
        miTxtNoVerif = -1;
        return;
    }
    try {
        txt_LostFocus(attivo);
    } catch (...) { }
}

void frmPNDettDiv::GotTxtActive()
{
    const int attivo = txt.IndiceDi(QApplication::focusWidget());
    if (attivo < 0)
        return;
    try {
        txt_GotFocus(attivo);
    } catch (...) { }
}

} // namespace pn
